// One desk of the race tests: connects as the program does (settings of $HOME), then for
// every line on stdin does one write and answers "won", "lost" or "error <text>":
//   jie               lends book 1 to its own name
//   shan              deletes book 1
//   zeng <title>      adds a book with that title under the next id (as the add form shows it)
//   gai <id> <title>  gives book <id> that title
//   du <book> <reader> lends book <book> to reader <reader> under the reader's rules
//   pan <stocktake> <code>  scans the code into the stocktake (answered once it is committed)
#include "books.h"
#include "circulation.h"
#include "database.h"
#include "pandian.h"
#include "password.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTextStream>

#include <cstdio>

namespace {

store::JieGuo zhiXing(const QString& ming, const QString& hang)
{
    const QDate tian(2026, 1, 1);
    const QStringList ci = hang.split(QLatin1Char(' '));
    if (ci.value(0) == QLatin1String("jie"))
        return jiehuan::jieChu(1, ming, tian);
    if (ci.value(0) == QLatin1String("du") && ci.size() == 3)
        return jiehuan::jieGeiDuZhe(ci[1].toLongLong(), ci[2].toLongLong(), tian);
    if (ci.value(0) == QLatin1String("pan") && ci.size() == 3)
        return pandian::saoMa(ci[1].toLongLong(), ci[2], ming, QDateTime::currentDateTime());
    if (ci.value(0) == QLatin1String("shan"))
        return shuji::shanChu(1, tian);
    shuji::ShuJi s;
    s.zhuangTai = QStringLiteral("未借");
    if (ci.value(0) == QLatin1String("zeng") && ci.size() == 2) {
        const store::ZhiJieGuo zuiDa = shuji::zuiDaId();
        if (!zuiDa.wan())
            return zuiDa;
        s.shuMing = ci[1];
        return shuji::zengJia(zuiDa.zhi.toLongLong() + 1, s, tian);
    }
    if (ci.value(0) == QLatin1String("gai") && ci.size() == 3)
        return shuji::gengXinLie(ci[1].toLongLong(), QStringLiteral("shuMing"), ci[2], tian);
    store::JieGuo jg;
    jg.cuoWu = QStringLiteral("unknown command");
    return jg;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || !mima::chuShiHua())
        return 2;
    const QString ming = QString::fromLocal8Bit(argv[1]);
    store::tianJiaLianJie();
    const store::DaKaiJieGuo kai = store::daKai();
    QTextStream out(stdout);
    if (!kai.wan()) {
        out << "error " << kai.cuoWu << Qt::endl;
        return 1;
    }
    out << "ready" << Qt::endl;
    char hang[256];
    while (std::fgets(hang, sizeof hang, stdin)) {
        const store::JieGuo jg = zhiXing(ming, QString::fromUtf8(hang).trimmed());
        if (jg.wan())
            out << "won" << Qt::endl;
        else if (jg.jieJu == store::JieJu::BeiZhan)
            out << "lost" << Qt::endl;
        else
            out << "error " << jg.cuoWu.simplified() << Qt::endl;
    }
    return 0;
}
