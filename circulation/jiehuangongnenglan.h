#pragma once
#include <QGroupBox>

// The lending-and-return panel of the function bar.
class JieHuanGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit JieHuanGongNengLan(QWidget* parent);
};
