#include "database.h"
#include "fanyi.h"
#include "fuwuqibeifen.h"
#include "mainwindow.h"
#include "password.h"
#include "peizhi.h"
#include "tingzhi.h"

#include <QApplication>
#include <QTextStream>

namespace {

// ink-skiff --copy-to-server [file]: moves a one-desk library to the configured server,
// without a window.
int fuZhiDaoFuWuQi(int argc, char* argv[], int weiZhi)
{
    QCoreApplication a(argc, argv);
    const QStringList canShu = a.arguments().mid(weiZhi + 1);
    const QString wenJian = canShu.value(0, store::shuJuKuLuJing());
    QTextStream chu(stdout);
    QTextStream cuo(stderr);
    if (!mima::chuShiHua()) {
        cuo << "ink-skiff: libsodium failed to initialise" << Qt::endl;
        return 1;
    }
    // A server named in a spelling the program cannot read is never replaced by nothing.
    const peizhi::JieGuo peiZhi = peizhi::jianCha(peizhi::wenJianLu());
    if (!peiZhi.hao())
        cuo << "ink-skiff: " << peiZhi.baoGao() << Qt::endl;
    if (peiZhi.zuDuan())
        return 1;
    store::tianJiaLianJie();
    // A long copy tells how far it is; Ctrl+C ends it with nothing written (one transaction).
    const store::FuZhiJieGuo jg = store::fuZhiDaoFuWuQi(wenJian, [&chu](const QString& biao, qlonglong hang) {
        if (biao.isEmpty())
            chu << "checking every row on the server ..." << Qt::endl;
        else
            chu << "copying " << biao << ": " << hang << " rows" << Qt::endl;
    });
    if (!jg.wan()) {
        // The copy is one transaction: what failed wrote nothing.
        cuo << "ink-skiff: copy to server failed, nothing was written: " << jg.cuoWu << Qt::endl;
        return 1;
    }
    const QString shuLiang = jg.shuLiang.join(QStringLiteral(", "));
    if (jg.yiFuZhiGuo) {
        chu << "already copied: " << store::fuWuQiMiaoShu() << " holds every row of " << wenJian
            << ", nothing was written: " << shuLiang << Qt::endl;
        return 0;
    }
    chu << "copied " << wenJian << " to " << store::fuWuQiMiaoShu() << " and checked every row: " << shuLiang
        << Qt::endl;
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--copy-to-server") == 0)
            return fuZhiDaoFuWuQi(argc, argv, i);
    }
    QApplication a(argc, argv);
    anZhuangTingZhiXinHao(&a);
    anZhuangFanYi(&a);
    MainWindow w;
    w.kaiChuang();
    return a.exec();
}
