#include "yonghugongnenglanzuo.h"

yonghugongnenglanzuo::yonghugongnenglanzuo(QWidget* parent) : QWidget(parent) {}

yonghugongnenglanzuo::~yonghugongnenglanzuo() = default;
