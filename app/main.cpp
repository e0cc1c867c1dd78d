#include "fanyi.h"
#include "mainwindow.h"
#include "tingzhi.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication a(argc, argv);
    anZhuangTingZhiXinHao(&a);
    anZhuangFanYi(&a);
    MainWindow w;
    w.kaiChuang();
    return a.exec();
}
