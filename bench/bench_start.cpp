// How long opening the database takes at a start: on a new (empty) catalogue and on one of
// 100,000 books with 50,000 loan records, every open after the first (the first one of a
// file may bring it up to the program's schema).
//
// Build and run (offscreen, in a temporary home; the real database is not touched):
//   cmake --build <build> --target inkskiff_bench_start
//   <build>/bench/inkskiff_bench_start [--runs N]
#include "cihui.h"
#include "database.h"

#include "bench_common.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

namespace {

// 100,000 books, one in five lent, each lent one with its open record; 30,000 returned records.
void jianShuJu()
{
    store::yongLianJie([](QSqlDatabase& db) {
        QSqlQuery q(db);
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= 100000; ++i) {
            const bool jie = i % 5 == 0;
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("书名%1").arg(i));
            q.addBindValue(QStringLiteral("978-7-%1").arg(i));
            q.addBindValue(jie ? YI_JIE : WEI_JIE);
            q.addBindValue(jie ? QStringLiteral("张伟") : QString());
            q.exec();
        }
        q.prepare(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi,"
                                 " guiHuan) VALUES (?, ?, ?, ?, '2026-01-01', '2026-02-01', ?)"));
        for (int k = 0; k < 50000; ++k) {
            const bool kai = k < 20000;
            const int shu = kai ? (k + 1) * 5 : k + 1;
            q.addBindValue(shu);
            q.addBindValue(QStringLiteral("书名%1").arg(shu));
            q.addBindValue(QStringLiteral("978-7-%1").arg(shu));
            q.addBindValue(QStringLiteral("张伟"));
            q.addBindValue(kai ? 0 : 1);
            q.exec();
        }
        db.commit();
    });
}

// The median of `lun` opens of the live file, each on a closed connection.
double daKai(int lun)
{
    QVector<double> t;
    for (int i = 0; i < lun; ++i) {
        store::lianJie().close();
        bool hao = false;
        t << bench::haoMiao([&] { hao = store::daKai().wan(); });
        if (!hao) {
            std::fprintf(stderr, "open failed\n");
            return -1;
        }
    }
    return bench::zhongWei(t);
}

}  // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir jia;
    bench::linShiJia(jia);
    QCoreApplication a(argc, argv);
    const int lun = bench::lunShu(a.arguments(), 9);
    store::tianJiaLianJie();
    if (!store::daKai().wan()) {
        std::fprintf(stderr, "first open failed\n");
        return 1;
    }
    std::printf("catalogue                          open ms (median of %d)\n", lun);
    std::printf("%-34s %8.2f\n", "new, empty", daKai(lun));
    std::fflush(stdout);
    jianShuJu();
    daKai(1);  // the first open after the rows came
    std::printf("%-34s %8.2f\n", "100,000 books, 50,000 records", daKai(lun));
    return 0;
}
