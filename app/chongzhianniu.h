#pragma once
#include <QPushButton>

// The reset button: only a left double-click asks for a reset.
class chongZhiAnNiu : public QPushButton
{
    Q_OBJECT
public:
    explicit chongZhiAnNiu(QWidget* parent);
    ~chongZhiAnNiu() override;

signals:
    void Send(QString);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};
