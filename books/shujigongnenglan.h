#pragma once
#include <QGroupBox>

// The books panel of the function bar.
class shuJiGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit shuJiGongNengLan(QWidget* parent);
};
