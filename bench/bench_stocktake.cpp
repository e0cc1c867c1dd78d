// Stocktaking at 100,000 books on 20 shelves of 5,000, late in a stocktake of everything: 90,000
// books scanned already. It times one scan (by id, as a label gives it, and by ISBN) against the
// floor of a plain lookup of the book by its key plus one row inserted and committed, and the
// report and the progress against the floor of a plain read of every book with its holdings
// row; the report also for a stocktake of one shelf.
//
// Build and run (offscreen, in a temporary home; the real database is not touched):
//   cmake --build <build> --target inkskiff_bench_stocktake
//   <build>/bench/inkskiff_bench_stocktake [--runs N]
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "pandian.h"

#include "bench_common.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <random>

namespace {

constexpr int SHU = 100000;
constexpr int JIA = 20;          // shelves
constexpr int YI_SAO = 90000;    // books scanned before the timing
constexpr int SAO_MA_CI = 300;   // scans timed per round

QString weiZhi(int id)
{
    return QStringLiteral("%1号架").arg((id - 1) % JIA + 1);
}

bool zhiXing(QSqlQuery& q)
{
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// Books 1..SHU, one in ten lent; each with a call number and its shelf, one in fifty lost.
// Stocktake 1 of everything with the first YI_SAO books scanned, stocktake 2 of shelf 1.
bool jianShuJu()
{
    bool hao = true;
    store::yongLianJie([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= SHU && hao; ++i) {
            const bool jie = i % 10 == 0;
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("书名%1").arg(i));
            q.addBindValue(QStringLiteral("978-7-%1").arg(i));
            q.addBindValue(jie ? YI_JIE : WEI_JIE);
            q.addBindValue(jie ? QStringLiteral("读者%1").arg(i % 977) : QString());
            hao = zhiXing(q);
        }
        q.prepare(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, suoShuHao, weiZhi, kuCunZhuangTai)"
                                 " VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= SHU && hao; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("I%1/%2").arg(200 + i % 97).arg(i));
            q.addBindValue(weiZhi(i));
            q.addBindValue(i % 50 == 7 ? pandian::YI_SHI : QString());
            hao = zhiXing(q);
        }
        q.prepare(QStringLiteral("INSERT INTO panDian (fanWeiLeiXing, fanWei, kaiShiShiJian, kaiShiRen)"
                                 " VALUES (?, ?, '2026-12-15 08:00:00', 'admin')"));
        for (const auto& [lei, fan] : {std::pair<QString, QString>{pandian::QUAN_BU, QStringLiteral("")},
                                       std::pair<QString, QString>{pandian::WEI_ZHI, weiZhi(1)}}) {
            q.addBindValue(lei);
            q.addBindValue(fan);
            hao = hao && zhiXing(q);
        }
        q.prepare(QStringLiteral("INSERT INTO panDianSaoMa (panDianId, ma, shuJiId, shiJian, saoMaRen, biaoJi)"
                                 " VALUES (?, ?, ?, '2026-12-15 09:00:00', 'admin', '')"));
        for (int i = 1; i <= YI_SAO && hao; ++i) {
            q.addBindValue(1);
            q.addBindValue(QString::number(i));
            q.addBindValue(i);
            hao = zhiXing(q);
        }
        hao = hao && db.commit();
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
    });
    return hao;
}

void hang(const char* ming, double ms, double beiShu, qlonglong hangShu)
{
    std::printf("%-7d %-44s %8.2f %8s %8lld\n", SHU, ming, ms,
                beiShu > 0 ? qPrintable(QString::number(beiShu, 'f', 1)) : "", hangShu);
}

}  // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir jia;
    bench::linShiJia(jia);
    QCoreApplication app(argc, argv);
    const int ci = bench::lunShu(app.arguments(), 5);
    store::tianJiaLianJie();
    if (!store::daKai().wan() || !jianShuJu())
        return 1;
    std::mt19937 r(20261215u);
    std::uniform_int_distribution<int> shu(1, SHU);

    std::printf("SQLite, %d rounds, medians\nbooks   figure                                             ms  x floor     rows\n",
                ci);
    QVector<double> diId, diXie, anMa, saoId, saoIsbn, diShu, baoGao, baoGaoJia, jinDu;
    qlonglong queShi = 0, queShiJia = 0;
    for (int k = 0; k < ci; ++k) {
        // A scan, each round SAO_MA_CI of them, every one a different book; the floor reads the
        // same books by their key.
        QVector<int> id(SAO_MA_CI);
        for (int& i : id)
            i = shu(r);
        diId << bench::haoMiao([&] {
            for (int i : id)
                store::duHang({QStringLiteral("SELECT id, shuMing, ISBN, zhuangTai FROM shuJi WHERE id = ?"), {i}}, 4);
        }) / SAO_MA_CI;
        // The floor of the scan's write: the same row by a plain INSERT, committed on its own.
        diXie << bench::haoMiao([&] {
            store::yongLianJie([&](QSqlDatabase& db) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("INSERT INTO panDianSaoMa (panDianId, ma, shuJiId, shiJian, saoMaRen, biaoJi)"
                                         " VALUES (3, ?, ?, '2026-12-15 09:00:00', 'admin', '')"));
                for (int i : id) {
                    q.addBindValue(QString::number(i));
                    q.addBindValue(i);
                    zhiXing(q);
                }
            });
        }) / SAO_MA_CI;
        anMa << bench::haoMiao([&] {
            for (int i : id)
                jiehuan::anMa(QStringLiteral("978-7-%1").arg(i));
        }) / SAO_MA_CI;
        saoId << bench::haoMiao([&] {
            for (int i : id)
                pandian::saoMa(2, QString::number(i), QStringLiteral("admin"), QDateTime::currentDateTime());
        }) / SAO_MA_CI;
        saoIsbn << bench::haoMiao([&] {
            for (int i : id)
                pandian::saoMa(2, QStringLiteral("978-7-%1").arg(i), QStringLiteral("admin"),
                               QDateTime::currentDateTime());
        }) / SAO_MA_CI;
        diShu << bench::haoMiao([] {
            store::duHang({QStringLiteral("SELECT s.id, k.weiZhi FROM shuJi s LEFT JOIN shuJiKuoZhan k"
                                          " ON k.shuJiId = s.id"),
                           {}},
                          2);
        });
        baoGao << bench::haoMiao([&] { queShi = pandian::baoGao(1).queShi.size(); });
        baoGaoJia << bench::haoMiao([&] { queShiJia = pandian::baoGao(2).queShi.size(); });
        jinDu << bench::haoMiao([] { pandian::jinDu(1); });
    }
    const double di = bench::zhongWei(diId), dShu = bench::zhongWei(diShu);
    hang("floor: one book by its key", di, 0, 1);
    hang("the desk's code lookup by ISBN (jiehuan::anMa)", bench::zhongWei(anMa), bench::zhongWei(anMa) / di, 1);
    const double dx = bench::zhongWei(diXie);
    hang("floor: one row INSERTed and committed", dx, 0, 1);
    hang("stocktake scan by id (pandian::saoMa)", bench::zhongWei(saoId), bench::zhongWei(saoId) / (di + dx), 1);
    hang("stocktake scan by ISBN", bench::zhongWei(saoIsbn), bench::zhongWei(saoIsbn) / (di + dx), 1);
    hang("floor: every book with its holdings row", dShu, 0, SHU);
    hang("report, everything (pandian::baoGao)", bench::zhongWei(baoGao), bench::zhongWei(baoGao) / dShu, queShi);
    hang("report, one shelf of 5,000", bench::zhongWei(baoGaoJia), bench::zhongWei(baoGaoJia) / dShu, queShiJia);
    hang("progress, everything (pandian::jinDu)", bench::zhongWei(jinDu), bench::zhongWei(jinDu) / dShu, 1);
    return 0;
}
