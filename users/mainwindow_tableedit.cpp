// Editing single values in the central table.
#include "mainwindow.h"

void MainWindow::qtv_ShuangJi(QModelIndex) {}

void MainWindow::qsim_YongHu_XiuGaiWanShuJu(QStandardItem*) {}
