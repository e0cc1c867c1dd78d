#pragma once
#include <QGroupBox>

class QGridLayout;
class QPushButton;

// The backup panel of the function bar: one large button that exports the database file.
class BeiFengGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit BeiFengGongNengLan(QWidget* parent);

    QGridLayout* qgl_BeiFeng = nullptr;
    QPushButton* qpb_BeiFeng_DaoChuShuJuKu = nullptr;

private slots:
    void qpb_BeiFeng_DaoChuShuJuKu_Onclick();
};
