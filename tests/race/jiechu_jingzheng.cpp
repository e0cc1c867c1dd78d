// One lending desk of the race test: connects as the program does (settings of $HOME), then
// for every line "go" on stdin lends book 1 to its own name and answers "won" or "lost".
#include "circulation.h"
#include "database.h"
#include "password.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || !mima::chuShiHua())
        return 2;
    const QString ming = QString::fromLocal8Bit(argv[1]);
    store::tianJiaLianJie();
    const store::DaKaiJieGuo kai = store::daKai();
    QTextStream out(stdout);
    if (!kai.chengGong) {
        out << "error " << kai.cuoWu << Qt::endl;
        return 1;
    }
    out << "ready" << Qt::endl;
    char hang[64];
    while (std::fgets(hang, sizeof hang, stdin)) {
        const store::JieGuo jg = jiehuan::jieChu(1, ming, QDate(2026, 1, 1));
        if (jg.chengGong)
            out << "won" << Qt::endl;
        else if (jg.chongTu)
            out << "lost" << Qt::endl;
        else
            out << "error " << jg.cuoWu.simplified() << Qt::endl;
    }
    return 0;
}
