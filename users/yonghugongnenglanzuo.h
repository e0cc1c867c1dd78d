#pragma once
#include <QWidget>

// One of the four user forms (add, delete, modify, query), chosen by yongHuZiGongNeng.
class yonghugongnenglanzuo : public QWidget
{
    Q_OBJECT
public:
    explicit yonghugongnenglanzuo(QWidget* parent);
    ~yonghugongnenglanzuo() override;
};
