#include "shujigongnenglan.h"

shuJiGongNengLan::shuJiGongNengLan(QWidget* parent) : QGroupBox(parent) {}
