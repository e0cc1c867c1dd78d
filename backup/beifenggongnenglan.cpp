#include "beifenggongnenglan.h"

BeiFengGongNengLan::BeiFengGongNengLan(QWidget* parent) : QGroupBox(parent) {}
