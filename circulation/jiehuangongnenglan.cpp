#include "jiehuangongnenglan.h"

JieHuanGongNengLan::JieHuanGongNengLan(QWidget* parent) : QGroupBox(parent) {}
