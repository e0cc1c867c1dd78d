// How long the central table takes to list and search the book table, and how much
// memory a large listing holds.
//
// Build and run (offscreen, in a temporary home; the real database is not touched):
//   cmake --build <build> --target inkskiff_bench
//   <build>/bench/inkskiff_bench [--runs N]
//
// For 10,000, 100,000 and 1,000,000 books it prints one line per figure, with the median
// of N rounds (default 5; at most 3 for a million) and its ratio to the floor of the same
// round: the plain read of all rows without a model (the floor), listing all books into
// the central table (the first time in the process, after a 1 % result, and again over a
// full listing), a search matching every book, a search matching about 1 %, the bytes the
// listing holds per row, a sort by price, a scroll to the last row, the time the window
// is busy when a book is added, modified or deleted (the write and the table following
// it), and the process's peak resident memory. Times include the repaint that follows.
#include "biaoge.h"
#include "books.h"
#include "database.h"
#include "mainwindow.h"
#include "quanju.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

const char* const SHU_MING[] = {"红楼梦",
                                "三体",
                                "活着",
                                "围城",
                                "骆驼祥子",
                                "平凡的世界",
                                "边城",
                                "呐喊",
                                "朝花夕拾",
                                "白鹿原",
                                "The Art of Computer Programming",
                                "Dune",
                                "Clean Code",
                                "Moby-Dick",
                                "Structure and Interpretation",
                                "Pride and Prejudice",
                                "数据库系统概念",
                                "算法导论",
                                "深入理解计算机系统",
                                "C++ Primer"};
const char* const ZUO_ZHE[] = {"曹雪芹",          "刘慈欣",        "余华",
                               "钱钟书",          "老舍",          "路遥",
                               "沈从文",          "鲁迅",          "陈忠实",
                               "Donald Knuth",    "Frank Herbert", "Robert Martin",
                               "Herman Melville", "Jane Austen",   "Abraham Silberschatz",
                               "Thomas Cormen"};
const char* const CHU_BAN_SHE[] = {"人民文学出版社", "重庆出版社",     "作家出版社",       "机械工业出版社",
                                   "高等教育出版社", "Addison-Wesley", "Penguin Classics", "Prentice Hall",
                                   "MIT Press",      "O'Reilly Media"};
const char* const JIE_YUE_REN[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "Alice", "Bob"};

template <size_t N>
QString xuan(const char* const (&a)[N], std::mt19937& r)
{
    return QString::fromUtf8(a[r() % N]);
}

// Replaces the book table by n varied books; one in five is lent. The remark carries a
// shelf mark "R000".."R099", so searching one mark finds 1 % of the books.
void jianShuJu(QSqlDatabase& db, int n)
{
    std::mt19937 r(20240611u + n);
    QSqlQuery q(db);
    q.exec(QStringLiteral("DELETE FROM shuJi"));
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO shuJi (id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi,"
                             " zhuangTai, jieYueReng, beiZhu) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= n; ++i) {
        const bool jieChu = i % 5 == 0;
        q.addBindValue(i);
        q.addBindValue(xuan(SHU_MING, r) + QStringLiteral("（第") + QString::number(i) + QStringLiteral("册）"));
        q.addBindValue(xuan(ZUO_ZHE, r));
        q.addBindValue(QStringLiteral("978-7-%1-%2-%3").arg(r() % 90000 + 10000).arg(r() % 9000 + 1000).arg(r() % 10));
        q.addBindValue(QString::number(r() % 900 + 100));
        q.addBindValue(QStringLiteral("%1.%2").arg(r() % 200 + 10).arg(r() % 100, 2, 10, QLatin1Char('0')));
        q.addBindValue(xuan(CHU_BAN_SHE, r));
        q.addBindValue(QStringLiteral("%1-%2").arg(r() % 40 + 1985).arg(r() % 12 + 1, 2, 10, QLatin1Char('0')));
        q.addBindValue(jieChu ? YI_JIE : WEI_JIE);
        q.addBindValue(jieChu ? xuan(JIE_YUE_REN, r) : QString());
        q.addBindValue(QStringLiteral("架位 R%1").arg(i % 100, 3, 10, QLatin1Char('0'))
                       + (i % 3 == 0 ? QStringLiteral("，馆藏精装") : QString()));
        q.exec();
    }
    db.commit();
}

qint64 duQuDiXian(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai,"
                          " jieYueReng, beiZhu FROM shuJi ORDER BY id ASC"));
    qint64 zi = 0;
    while (q.next())
        for (int c = 0; c < 11; ++c)
            zi += q.value(c).toString().size();
    return zi;
}

void jianShuJu(int n)
{
    store::yongLianJie([n](QSqlDatabase& db) { jianShuJu(db, n); });
}

// The floor: the same rows read through the same connection, every value turned into
// text, no model.
qint64 duQuDiXian()
{
    qint64 zi = 0;
    store::yongLianJie([&zi](QSqlDatabase& db) { zi = duQuDiXian(db); });
    return zi;
}

double haoMiao(const std::function<void()>& f)
{
    QElapsedTimer e;
    e.start();
    f();
    return e.nsecsElapsed() / 1e6;
}

double zhongWei(QVector<double> t)
{
    std::sort(t.begin(), t.end());
    return t.isEmpty() ? 0 : t[t.size() / 2];
}

long fengZhiKB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& hang : f.readAll().split('\n'))
        if (hang.startsWith("VmHWM:"))
            return hang.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

struct JieGuo {
    QString ming;
    int n;
    double ms;
};

// The listing and search figures of one database behind one window.
QVector<JieGuo> ceLiang(const char* ku, int ci)
{
    QVector<JieGuo> jieGuo;
    MainWindow w;
    w.resize(1280, 800);
    w.show();
    QCoreApplication::processEvents();

    std::printf("%s\nbooks   figure                                 ms   x floor     rows\n", ku);
    auto hang = [&](int n, const char* ming, double ms, double bei) {
        if (bei > 0)
            std::printf("%6d  %-34s %8.1f %8.2f %8d\n", n, ming, ms, bei, qsim_BiaoGe->rowCount());
        else
            std::printf("%6d  %-34s %8.1f\n", n, ming, ms);
        std::fflush(stdout);
        jieGuo.append({QString::fromLatin1(ming), n, ms});
    };
    for (const int n : {10000, 100000, 1000000}) {
        const int lunShu = n >= 1000000 ? qMin(ci, 3) : ci;
        jianShuJu(n);
        liebiao::qingKong();
        duQuDiXian();  // warm the page cache

        // A click as the user has it: the slot's work and the repaint that follows.
        auto dian = [](const std::function<void()>& f) {
            return haoMiao([&] {
                f();
                QCoreApplication::processEvents();
            });
        };
        auto lieChu = [&] { liebiao::lieChuSuoYouShuJi(&w); };
        auto quanBu = [&] { liebiao::moHuChaXunShuJi(&w, QStringLiteral("借")); };
        auto baiFenZhiYi = [&] { liebiao::moHuChaXunShuJi(&w, QStringLiteral("R042")); };

        const double diXian0 = haoMiao([] { duQuDiXian(); });
        const double shouCi = dian(lieChu);
        hang(n, "list all, first in this process", shouCi, shouCi / diXian0);

        // Each round reads the floor again, so the ratios hold under a changing load.
        // The plain listing and the full search follow a 1 % result, so almost every
        // row is new; "again" is the refill after an add, delete or modify, where every
        // cell already exists.
        enum { DI, LIE, ZAI, QUAN, YI, GE };
        QVector<double> ms[GE], bei[GE];
        for (int i = 0; i < lunShu; ++i) {
            const double d = haoMiao([] { duQuDiXian(); });
            ms[DI] << d;
            auto ji = [&](int k, double t) {
                ms[k] << t;
                bei[k] << t / d;
            };
            ji(YI, dian(baiFenZhiYi));
            ji(LIE, dian(lieChu));
            ji(ZAI, dian(lieChu));
            dian(baiFenZhiYi);
            ji(QUAN, dian(quanBu));
        }
        hang(n, "floor: read all rows, no model", zhongWei(ms[DI]), 0);
        {
            QVector<double> kuai;
            for (int i = 0; i < lunShu; ++i)
                kuai << haoMiao([] {
                    store::HangKuai k(shuji::lieBiaoLie().size());
                    store::duKuai(shuji::suoYouYuJu(), &k);
                });
            hang(n, "of which the read into the block", zhongWei(kuai), 0);
        }
        liebiao::lieChuSuoYouShuJi(&w);
        hang(n, "list all", zhongWei(ms[LIE]), zhongWei(bei[LIE]));
        hang(n, "list all again (refill after a write)", zhongWei(ms[ZAI]), zhongWei(bei[ZAI]));
        liebiao::moHuChaXunShuJi(&w, QStringLiteral("借"));
        hang(n, "search matching every book", zhongWei(ms[QUAN]), zhongWei(bei[QUAN]));
        liebiao::moHuChaXunShuJi(&w, QStringLiteral("R042"));
        hang(n, "search matching 1 %", zhongWei(ms[YI]), zhongWei(bei[YI]));

        liebiao::lieChuSuoYouShuJi(&w);
        QCoreApplication::processEvents();
        std::printf("%6d  %-34s %8lld B\n", n, "held per row, all listed",
                    qsim_BiaoGe->zhanYong() / qMax(1, qsim_BiaoGe->rowCount()));

        // What follows a write: the store's write, then the table taking the one row (with
        // the repaint); the second is what the in-place update costs instead of a relisting.
        QVector<double> xieRu, zeng, gai, shan, pai, gun;
        for (int i = 0; i < lunShu; ++i) {
            const QDate jin = QDate::currentDate();
            shuji::ZengJieGuo z;
            xieRu << haoMiao([&] {
                shuji::ShuJi s;
                s.shuMing = QStringLiteral("新书 %1").arg(i);
                s.jiaGe = QStringLiteral("42.00");
                s.zhuangTai = WEI_JIE;
                z = shuji::zengJia(n + 1 + i, s, jin);
            });
            zeng << dian([&] { liebiao::gengXinShuJi(&w, z.id); });
            const store::Id id = 1 + (i * 7919) % n;
            shuji::gengXinLie(id, QStringLiteral("jiaGe"), QStringLiteral("%1.50").arg(i), jin);
            gai << dian([&] { liebiao::gengXinShuJi(&w, id); });
            shuji::shanChu(z.id, jin);
            shan << dian([&] { liebiao::gengXinShuJi(&w, z.id); });
            pai << dian([&] { qtv_BiaoGe->sortByColumn(5, i % 2 ? Qt::DescendingOrder : Qt::AscendingOrder); });
            gun << dian([&] {
                qtv_BiaoGe->scrollToTop();
                QCoreApplication::processEvents();
                qtv_BiaoGe->scrollToBottom();
            });
        }
        const QModelIndex zuiHou = qsim_BiaoGe->index(qsim_BiaoGe->rowCount() - 1, 0);
        const bool kanDao = qtv_BiaoGe->viewport()->rect().intersects(qtv_BiaoGe->visualRect(zuiHou));
        hang(n, "add a book: the store's write", zhongWei(xieRu), 0);
        hang(n, "added book into the table", zhongWei(zeng), 0);
        hang(n, "modified book into the table", zhongWei(gai), 0);
        hang(n, "deleted book out of the table", zhongWei(shan), 0);
        hang(n, "sort by price", zhongWei(pai), 0);
        hang(n, kanDao ? "scroll to the last row (shown)" : "scroll to the last row (NOT shown)", zhongWei(gun), 0);
        std::printf("%6d  %-34s %8.1f MB\n", n, "peak memory (VmHWM), all listed", fengZhiKB() / 1024.0);
        std::fflush(stdout);
    }
    liebiao::qingKong();
    return jieGuo;
}

// The window's connection and the shared model go with the window that made them.
void fangQiLianJie()
{
    shuJuKu.close();
    shuJuKu = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    qsim_BiaoGe->clear();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir jia;
    qputenv("HOME", jia.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    QDir(jia.path()).mkpath(QStringLiteral("Documents"));

    QApplication app(argc, argv);
    int ci = 5;
    const QStringList can = app.arguments();
    const int k = can.indexOf(QStringLiteral("--runs"));
    if (k > 0 && k + 1 < can.size())
        ci = qMax(1, can[k + 1].toInt());
    // --server HOST DATABASE USER: the same figures on that PostgreSQL server (its books
    // are replaced), then the server column beside the file's.
    const int f = can.indexOf(QStringLiteral("--server"));

    const QVector<JieGuo> wenJian = ceLiang("SQLite file", ci);
    if (f > 0 && f + 3 < can.size()) {
        fangQiLianJie();
        QSettings sheZhi(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
        sheZhi.setValue(QStringLiteral("database/host"), can[f + 1]);
        sheZhi.setValue(QStringLiteral("database/name"), can[f + 2]);
        sheZhi.setValue(QStringLiteral("database/user"), can[f + 3]);
        sheZhi.sync();
        const QVector<JieGuo> fuWuQi = ceLiang("PostgreSQL server", ci);
        std::printf("\nbooks   figure                             SQLite ms  server ms  server/SQLite\n");
        for (int i = 0; i < wenJian.size() && i < fuWuQi.size(); ++i)
            std::printf("%6d  %-34s %9.1f %10.1f %10.2f\n", wenJian[i].n, qPrintable(wenJian[i].ming), wenJian[i].ms,
                        fuWuQi[i].ms, wenJian[i].ms > 0 ? fuWuQi[i].ms / wenJian[i].ms : 0.0);
    }
    return 0;
}
