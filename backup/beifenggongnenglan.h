#pragma once
#include <QGroupBox>

// The backup panel of the function bar.
class BeiFengGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit BeiFengGongNengLan(QWidget* parent);
};
