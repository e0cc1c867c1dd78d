// The statistics page at school size: 100,000 books (four in five with a shelf and a date
// added, some lost, damaged or withdrawn), 5,000 readers in classes of 40 and 500,000 loan
// records over two years. It times every figure of the page, and the whole page, for the last
// 12 months of all classes, one class, and one month (by week), each against the plain count of
// the rows it reads.
//
// Build and run (offscreen, in a temporary home; the real database is not touched):
//   cmake --build <build> --target inkskiff_bench_statistics
//   <build>/bench/inkskiff_bench_statistics [--runs N] [--server HOST DATABASE USER]
// With --server the same figures are taken on that PostgreSQL server too (its books, readers,
// loan records and book details are replaced).
#include "cihui.h"
#include "database.h"
#include "duzhe.h"
#include "tongji.h"

#include "bench_common.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <ctime>
#include <random>

namespace {

// The fixed day every date here is built from: records reach back TIAN days from it, and the
// overdue figures are asked against it.
const QDate JIN(2026, 12, 15);
constexpr int DU_ZHE = 5000;
constexpr int BAN = 40;
constexpr int SHU = 100000;
constexpr int JI_LU = 500000;
constexpr int TIAN = 730;  // the records' span, days before JIN

const char* const NIAN_JI[] = {"一", "二", "三", "四", "五", "六"};

QString riQi(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Reader r (1-based) sits in class b = (r - 1) / 40, grade NIAN_JI[b % 6], number b / 6 + 1; for r
// = 2000, b = 49, so grade index 1 and class 9.
QString banJi(int r)
{
    const int b = (r - 1) / BAN;
    return QString::fromUtf8(NIAN_JI[b % 6]) + QStringLiteral("年级%1班").arg(b / 6 + 1);
}

// Runs the prepared statement and prints the driver's error on failure, so the build loops can
// stop at the first bad row through `hao`.
bool zhiXing(QSqlQuery& q)
{
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// Replaces books, their details, readers and records. Loans are spread evenly over the two
// years; those of the last 40 days are still open, one in five of them overdue, and one loan
// in ten came back late. 2 % go to free names.
bool jianShuJu()
{
    bool hao = true;
    store::yongLianJie([&](QSqlDatabase& db) {
        std::mt19937 r(20261215u);
        QSqlQuery q(db);
        // The four tables are emptied, with each result unchecked, before the transaction that
        // refills them begins.
        for (const char* biao : {"jieYueJiLu", "duZhe", "shuJiKuoZhan", "shuJi"})
            q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(biao)));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO duZhe (id, kaHao, xingMing, banJi, leiBie, zhuangTai, chuangJian)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= DU_ZHE && hao; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("DZ%1").arg(i, 5, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("读者%1").arg(i));
            q.addBindValue(banJi(i));
            q.addBindValue(duzhe::XUE_SHENG);
            q.addBindValue(duzhe::ZAI_YONG);
            q.addBindValue(QStringLiteral("2024-09-01"));
            hao = zhiXing(q);
        }
        // One planned loan record; an invalid `huan` means the loan is still open.
        struct JiLu {
            int shu, duZhe;
            QDate jie, huan;
        };
        QVector<JiLu> jiLu;
        jiLu.reserve(JI_LU);
        // Indexed by book id: 0 on the shelf, a reader id while an open loan holds it, -1 for an
        // open loan to a free name; it is set once and never cleared.
        QVector<int> jieGei(SHU + 1, 0);  // the reader of a book's open loan
        for (int k = 0; k < JI_LU; ++k) {
            // Dates rise evenly with k: k = 0 gives JIN - 730, k = 250,000 gives JIN - 365 and the
            // last record JIN - 1.
            const QDate jie = JIN.addDays(-TIAN + int(qint64(k) * TIAN / JI_LU));
            const int shu = 1 + int(r() % SHU);
            const int du = k % 50 == 0 ? 0 : 1 + int(r() % DU_ZHE);
            QDate huan;
            // A loan is closed when it is over 40 days old or its book already has an open loan,
            // so a book has at most one open record. Every tenth closed loan comes back 31 to 60
            // days later, past its due date of borrow + 30; the others within 30 days.
            if (jie.daysTo(JIN) > 40 || jieGei[shu] != 0)
                huan = jie.addDays(k % 10 == 0 ? 31 + int(r() % 30) : 1 + int(r() % 30));
            // A return later than JIN would lie in the future, so it is cut to JIN.
            if (huan.isValid() && huan > JIN)
                huan = JIN;
            // Only open loans mark their book, which then turns later loans of that book into
            // closed ones.
            if (!huan.isValid())
                jieGei[shu] = du ? du : -1;
            jiLu.append({shu, du, jie, huan});
        }
        q.prepare(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= SHU && hao; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("书名%1").arg(i));
            q.addBindValue(QStringLiteral("978-7-%1").arg(i));
            // The book's state and borrower follow the planned open loans, so book rows and open
            // records agree.
            q.addBindValue(jieGei[i] ? YI_JIE : WEI_JIE);
            q.addBindValue(jieGei[i] > 0 ? QStringLiteral("读者%1").arg(jieGei[i])
                                         : (jieGei[i] < 0 ? QStringLiteral("访客") : QString()));
            hao = zhiXing(q);
        }
        q.prepare(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, weiZhi, ruCang, kuCunZhuangTai) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= SHU && hao; ++i) {
            // Every fifth book has no details row, leaving 80,000 rows.
            if (i % 5 == 0)
                continue;  // no details
            q.addBindValue(i);
            // Area letter from i % 6 and shelf i % 12 + 1: book 7 gets area 'B', shelf 8.
            q.addBindValue(QStringLiteral("%1区%2架").arg(QChar(u'A' + i % 6)).arg(i % 12 + 1));
            // Year 2005 to 2026, and a day of at most 28, so each date is valid in any month.
            q.addBindValue(riQi(QDate(2005 + i % 22, 1 + i % 12, 1 + i % 28)));
            // Only z of 1, 2 or 3 gets a stock state; none of these i is a multiple of 5, so each
            // state falls on 500 books.
            const int z = i % 200;
            q.addBindValue(z == 1 ? QStringLiteral("遗失") : z == 2 ? QStringLiteral("损坏")
                                                     : z == 3 ? QStringLiteral("剔除")
                                                              : QString());
            hao = zhiXing(q);
        }
        q.prepare(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi,"
                                 " guiHuan, guiHuanRiQi, duZheId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The first failed insert stops the loop; the commit below still runs and `hao` stays
        // false.
        for (const JiLu& j : jiLu) {
            if (!hao)
                break;
            q.addBindValue(j.shu);
            q.addBindValue(QStringLiteral("书名%1").arg(j.shu));
            q.addBindValue(QStringLiteral("978-7-%1").arg(j.shu));
            q.addBindValue(j.duZhe ? QStringLiteral("读者%1").arg(j.duZhe) : QStringLiteral("访客"));
            q.addBindValue(riQi(j.jie));
            q.addBindValue(riQi(j.jie.addDays(30)));
            q.addBindValue(j.huan.isValid() ? 1 : 0);
            q.addBindValue(j.huan.isValid() ? QVariant(riQi(j.huan)) : QVariant());
            q.addBindValue(j.duZhe ? QVariant(j.duZhe) : QVariant());
            hao = zhiXing(q);
        }
        // The build succeeds only if every insert and the commit succeeded.
        hao = db.commit() && hao;
        // The planner's figures as the server's autovacuum soon has them; a file gets ANALYZE
        // from no one, so it is measured without.
        if (hao && db.driverName() == QLatin1String("QPSQL"))
            q.exec(QStringLiteral("ANALYZE"));
    });
    return hao;
}

// The plain count of the rows a figure reads, on the same connection.
qint64 shu(const QString& sql, const QVariantList& bangDing)
{
    // Stays -1 when the statement fails or returns no row, and is printed as such in the rows
    // column.
    qint64 n = -1;
    store::yongLianJie([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant& v : bangDing)
            q.addBindValue(v);
        if (zhiXing(q) && q.next())
            n = q.value(0).toLongLong();
    });
    return n;
}

// Prints the figure's error so a failing figure is seen in the output while its time is still
// taken.
bool wan(const store::JieGuo& j)
{
    if (!j.wan())
        std::fprintf(stderr, "%s\n", qPrintable(j.cuoWu));
    return j.wan();
}

// One figure of the page: `suan` computes it through tongji, and `diXian` with `bangDing` is the
// plain count of the rows it reads.
struct TuBiao {
    const char* ming;
    std::function<bool()> suan;  // false: failed
    QString diXian;              // the floor's count
    QVariantList bangDing;
};

struct Ye {
    const char* ming;
    tongji::TiaoJian t;
};

// The floor statements bind their values in the order their placeholders appear: with a class, the
// join's class comes before the dates, so `jb` is class, from, to, and a statement with two such
// parts takes `jb + jb`.
QVector<TuBiao> tuBiao(const tongji::TiaoJian& t)
{
    const QString cong = riQi(t.cong), dao = riQi(t.dao);
    QString ban, zai;
    QVariantList b;
    if (!t.banJi.isEmpty()) {
        ban = QStringLiteral(" JOIN duZhe d ON d.id = j.duZheId AND d.banJi = ?");
        b << t.banJi;
    }
    const QString jieChu = QStringLiteral("SELECT count(*) FROM jieYueJiLu j") + ban
                           + QStringLiteral(" WHERE j.jieChuRiQi >= ? AND j.jieChuRiQi <= ?");
    const QVariantList jb = b + QVariantList{cong, dao};
    const QString jin = riQi(JIN);
    return {
        {"loans over time", [=] { return wan(tongji::quShi(t)); },
         QStringLiteral("SELECT (") + jieChu
             + QStringLiteral(") + (SELECT count(*) FROM jieYueJiLu j") + ban
             + QStringLiteral(" WHERE j.guiHuan = 1 AND j.guiHuanRiQi >= ? AND j.guiHuanRiQi <= ?)"),
         jb + jb},
        {"top books", [=] { return wan(tongji::reMenShu(t)); }, jieChu, jb},
        {"books never lent", [=] { return wan(tongji::congWeiJie(t)); },
         QStringLiteral("SELECT count(*) + (") + jieChu + QStringLiteral(") FROM shuJi"), jb},
        {"top readers", [=] { return wan(tongji::reMenDuZhe(t)); }, jieChu, jb},
        {"top readers, no names", [=] { return wan(tongji::reMenDuZheNiMing(t)); }, jieChu, jb},
        {"top classes", [=] { return wan(tongji::reMenBanJi(t)); }, jieChu, jb},
        {"overdue now", [=] { return wan(tongji::yuQi(t, JIN)); },
         QStringLiteral("SELECT count(*) FROM jieYueJiLu j") + ban + QStringLiteral(" WHERE j.guiHuan = 0"), b},
        {"overdue now by class", [=] { return wan(tongji::yuQiBanJi(t, JIN)); },
         QStringLiteral("SELECT count(*) FROM jieYueJiLu j") + ban
             + QStringLiteral(" WHERE j.guiHuan = 0 AND j.yingHuanRiQi < ?"),
         b + QVariantList{jin}},
        {"books by state", [] { return wan(tongji::anZhuangTai()); }, QStringLiteral("SELECT count(*) FROM shuJi"), {}},
        {"books by location", [] { return wan(tongji::anWeiZhi()); }, QStringLiteral("SELECT count(*) FROM shuJi"), {}},
        {"books added per year", [] { return wan(tongji::anRuCangNian()); },
         QStringLiteral("SELECT count(*) FROM shuJi"), {}},
        {"classes", [] { return wan(tongji::banJi()); }, QStringLiteral("SELECT count(*) FROM duZhe"), {}},
    };
}

// CPU time of this process in ms: on the file the engine runs here, so the page's CPU time is
// what it takes on an idle machine, whatever else the machine runs meanwhile.
double cpuHaoMiao()
{
    // Process CPU clock: 2 s and 500,000,000 ns give 2,500 ms.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Per period: the median whole-page time and the median of the floors' sums, kept for the
// file/server table.
struct HeJi {
    QString ming;
    double ms, di;
};

QVector<HeJi> ceLiang(const char* ku, int ci)
{
    QVector<HeJi> jg;
    std::printf("%s: %d books, %d readers, %d loan records\n", ku, SHU, DU_ZHE, JI_LU);
    QElapsedTimer jian;
    jian.start();
    if (!jianShuJu()) {
        std::fprintf(stderr, "could not build the data\n");
        return jg;
    }
    std::printf("(built in %.1f s; medians of %d rounds)\n", jian.elapsed() / 1000.0, ci);
    std::printf("%-7s %-44s %9s %8s %9s\n", "books", "figure", "ms", "x floor", "rows");
    // Both ends are inclusive: the year runs from JIN minus a year plus a day to JIN, the month
    // likewise; the class is reader 2000's, "二年级9班".
    const Ye ye[] = {
        {"last 12 months", {JIN.addYears(-1).addDays(1), JIN, QString()}},
        {"last 12 months, one class", {JIN.addYears(-1).addDays(1), JIN, banJi(2000)}},
        {"one month (by week)", {JIN.addMonths(-1).addDays(1), JIN, QString()}},
    };
    for (const Ye& y : ye) {
        std::printf("-- %s\n", y.ming);
        const QVector<TuBiao> tu = tuBiao(y.t);
        // One untimed pass of every figure and every floor, so the first timed round does not pay
        // for cold reads.
        for (const TuBiao& t : tu) {  // warm the page cache
            t.suan();
            shu(t.diXian, t.bangDing);
        }
        QVector<double> quanYe, quanDi, cpu;
        QVector<QVector<double>> ms(tu.size()), di(tu.size());
        qint64 hangZong = 0;
        QVector<qint64> hang(tu.size());
        // A round's whole page is the sum of its figures' times; the page median is taken over
        // these sums, not added up from the figures' medians.
        for (int i = 0; i < ci; ++i) {
            double ye1 = 0, di1 = 0, cpu1 = 0;
            for (int k = 0; k < tu.size(); ++k) {
                // Each floor is timed just before its figure; `hang[k]` is overwritten each round,
                // so the row count printed is the last round's.
                const double d = bench::haoMiao([&] { hang[k] = shu(tu[k].diXian, tu[k].bangDing); });
                // The CPU reading brackets only the figure, not the floor before it.
                const double c = cpuHaoMiao();
                const double m = bench::haoMiao([&] {
                    if (!tu[k].suan())
                        std::fprintf(stderr, "%s failed\n", tu[k].ming);
                });
                cpu1 += cpuHaoMiao() - c;
                ms[k] << m;
                di[k] << d;
                ye1 += m;
                di1 += d;
            }
            quanYe << ye1;
            quanDi << di1;
            cpu << cpu1;
        }
        for (int k = 0; k < tu.size(); ++k) {
            const double m = bench::zhongWei(ms[k]), d = bench::zhongWei(di[k]);
            std::printf("%-7d %-44s %9.1f %8.2f %9lld\n", SHU, tu[k].ming, m, d > 0 ? m / d : 0.0,
                        static_cast<long long>(hang[k]));
            hangZong += hang[k];
        }
        // The whole page's ratio divides the median page time by the median floor sum.
        const double m = bench::zhongWei(quanYe), d = bench::zhongWei(quanDi);
        std::printf("%-7d %-44s %9.1f %8.2f %9lld\n", SHU, "whole page", m, d > 0 ? m / d : 0.0,
                    static_cast<long long>(hangZong));
        std::printf("%-7d %-44s %9.1f\n", SHU, "  floor: the plain counts", d);
        std::printf("%-7d %-44s %9.1f\n", SHU, "  whole page, CPU time of this process", bench::zhongWei(cpu));
        std::fflush(stdout);
        // Periods are appended in `ye` order, which the comparison table in main relies on to pair
        // rows.
        jg.append({QString::fromUtf8(y.ming), m, d});
    }
    std::printf("\n");
    return jg;
}

}  // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir jia;
    bench::linShiJia(jia);
    QCoreApplication app(argc, argv);
    const QStringList can = app.arguments();
    const int ci = bench::lunShu(can, 5);

    store::tianJiaLianJie();
    if (!store::daKai().wan()) {
        std::fprintf(stderr, "the database file could not be opened\n");
        return 1;
    }
    const QVector<HeJi> wenJian = ceLiang("SQLite file", ci);

    // `--server` counts only after the program name and with host, database and user all following
    // it.
    const int f = can.indexOf(QStringLiteral("--server"));
    if (f > 0 && f + 3 < can.size()) {
        // The file's default connection is closed and removed, and the new host, database and user
        // are written to the settings, before a connection is added again and opened.
        store::lianJie().close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
        QSettings sheZhi(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
        sheZhi.setValue(QStringLiteral("database/host"), can[f + 1]);
        sheZhi.setValue(QStringLiteral("database/name"), can[f + 2]);
        sheZhi.setValue(QStringLiteral("database/user"), can[f + 3]);
        sheZhi.sync();
        store::tianJiaLianJie();
        const store::DaKaiJieGuo k = store::daKai();
        if (!k.wan()) {
            std::fprintf(stderr, "the server could not be opened: %s\n", qPrintable(k.cuoWu));
            return 1;
        }
        const QVector<HeJi> fuWuQi = ceLiang("PostgreSQL server", ci);
        std::printf("%-44s %9s %9s %8s\n", "whole page", "file ms", "server ms", "server/file");
        // Rows are paired by index; if the server's build failed its list is empty and no row is
        // printed, and a zero file time prints a ratio of 0.
        for (int i = 0; i < wenJian.size() && i < fuWuQi.size(); ++i)
            std::printf("%-44s %9.1f %9.1f %8.2f\n", qPrintable(wenJian[i].ming), wenJian[i].ms, fuWuQi[i].ms,
                        wenJian[i].ms > 0 ? fuWuQi[i].ms / wenJian[i].ms : 0.0);
    }
    return 0;
}
