#include "mainwindow.h"
#include "tingzhi.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication a(argc, argv);
    anZhuangTingZhiXinHao(&a);
    MainWindow w;
    w.show();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect d = s->virtualGeometry();
        w.move((d.width() - w.width()) / 2, (d.height() - w.height()) / 2);
    }
    return a.exec();
}
