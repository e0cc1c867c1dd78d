// The register of readers at school size: 5,000 readers in classes of 40, 100,000 books and
// 100,000 loan records. It times what a desk and the readers' list do most: a card lookup, the
// list of all readers and a search that finds about 1 % of them (each against the plain read of
// every reader's row), a reader's page, and a lend to a reader with its rules and the return
// against the plain lend and return of the same book.
//
// Build and run (offscreen, in a temporary home; the real database is not touched):
//   cmake --build <build> --target inkskiff_bench_readers
//   <build>/bench/inkskiff_bench_readers [--runs N] [--server HOST DATABASE USER]
// With --server the same figures are taken on that PostgreSQL server too (its books, readers
// and loan records are replaced) and printed beside the file's.
#include "circulation.h"
#include "cihui.h"
#include "database.h"
#include "duzhe.h"

#include "bench_common.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <random>

namespace {

const QDate JIN(2026, 12, 15);
constexpr int DU_ZHE = 5000;
constexpr int BAN = 40;  // readers per class
constexpr int SHU = 100000;
constexpr int JI_LU = 100000;

const char* const XING[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡"};
const char* const MING[] = {"小明", "子涵", "欣怡", "梓轩", "雨泽", "浩然", "一诺", "思远", "佳怡", "宇航",
                            "诗涵", "俊杰", "若曦", "天佑", "可馨", "梓萱", "文博", "嘉怡", "子墨", "晨阳"};
const char* const NIAN_JI[] = {"一", "二", "三", "四", "五", "六"};

QString riQi(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString kaHao(int r)
{
    return QStringLiteral("DZ%1").arg(r, 5, 10, QLatin1Char('0'));
}

// Reader r (1-based) sits in class (r - 1) / 40: "一年级1班" … "六年级21班".
QString banJi(int r)
{
    const int b = (r - 1) / BAN;
    return QString::fromUtf8(NIAN_JI[b % 6]) + QStringLiteral("年级%1班").arg(b / 6 + 1);
}

bool zhiXing(QSqlQuery& q)
{
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// Replaces books, readers and records. One reader in three has no open loan, the others one or
// two, of which one in six is overdue; every book of an open loan is lent to its reader's name.
// The closed records (about 19 a reader) and 2 % of the open ones to free names fill the rest.
bool jianShuJu()
{
    bool hao = true;
    store::yongLianJie([&](QSqlDatabase& db) {
        std::mt19937 r(20261215u);
        QSqlQuery q(db);
        for (const char* biao : {"jieYueJiLu", "duZhe", "shuJi"})
            q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(biao)));
        db.transaction();
        QVector<QString> xingMing(DU_ZHE + 1);
        q.prepare(QStringLiteral("INSERT INTO duZhe (id, kaHao, xingMing, banJi, leiBie, lianXi, beiZhu, zhuangTai,"
                                 " chuangJian) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= DU_ZHE && hao; ++i) {
            xingMing[i] = QString::fromUtf8(XING[r() % 15]) + QString::fromUtf8(MING[r() % 20]);
            q.addBindValue(i);
            q.addBindValue(kaHao(i));
            q.addBindValue(xingMing[i]);
            q.addBindValue(banJi(i));
            q.addBindValue(i % 50 == 0 ? duzhe::JIAO_SHI : duzhe::XUE_SHENG);
            q.addBindValue(i % 4 == 0 ? QStringLiteral("139%1").arg(10000000 + int(r() % 89999999)) : QString());
            q.addBindValue(QString());
            q.addBindValue(duzhe::ZAI_YONG);
            q.addBindValue(QStringLiteral("2026-09-01"));
            hao = zhiXing(q);
        }
        // Open loans: books 1, 2, … in reader order.
        struct Kai {
            int shu, duZhe;
            bool yuQi;
        };
        QVector<Kai> kai;
        for (int i = 1; i <= DU_ZHE; ++i)
            for (int k = 0; k < i % 3; ++k)
                kai.append({kai.size() + 1, i, (kai.size() % 6) == 0});
        const int ziYou = kai.size() / 50;  // open loans to free names, on the books after
        q.prepare(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= SHU && hao; ++i) {
            const bool jie = i <= kai.size() + ziYou;
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("书名%1").arg(i));
            q.addBindValue(QStringLiteral("978-7-%1").arg(i));
            q.addBindValue(jie ? YI_JIE : WEI_JIE);
            q.addBindValue(i <= kai.size() ? xingMing[kai[i - 1].duZhe]
                                           : (jie ? QStringLiteral("访客%1").arg(i % 40) : QString()));
            hao = zhiXing(q);
        }
        q.prepare(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi,"
                                 " guiHuan, guiHuanRiQi, duZheId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int k = 0; k < JI_LU && hao; ++k) {
            int shu, duZhe = 0;
            QDate jie;
            const bool kaiZhe = k < kai.size() + ziYou;
            if (k < kai.size()) {
                shu = kai[k].shu;
                duZhe = kai[k].duZhe;
                jie = kai[k].yuQi ? JIN.addDays(-45) : JIN.addDays(-10);
            } else if (kaiZhe) {
                shu = k + 1;
            } else {
                shu = kai.size() + ziYou + 1 + int(r() % (SHU - kai.size() - ziYou));
                duZhe = k % 50 == 0 ? 0 : 1 + int(r() % DU_ZHE);
                jie = JIN.addDays(-40 - int(r() % 700));
            }
            if (!jie.isValid())
                jie = JIN.addDays(-5);
            q.addBindValue(shu);
            q.addBindValue(QStringLiteral("书名%1").arg(shu));
            q.addBindValue(QStringLiteral("978-7-%1").arg(shu));
            q.addBindValue(duZhe ? xingMing[duZhe] : QStringLiteral("访客%1").arg(shu % 40));
            q.addBindValue(riQi(jie));
            q.addBindValue(riQi(jie.addDays(30)));
            q.addBindValue(kaiZhe ? 0 : 1);
            q.addBindValue(kaiZhe ? QVariant() : QVariant(riQi(jie.addDays(20))));
            q.addBindValue(duZhe ? QVariant(duZhe) : QVariant());
            hao = zhiXing(q);
        }
        hao = db.commit() && hao;
        // The planner's figures as the server's autovacuum soon has them; a file keeps none.
        if (hao && db.driverName() == QLatin1String("QPSQL"))
            q.exec(QStringLiteral("ANALYZE"));
    });
    return hao;
}

// The floor of a list: every reader's row in card order through the same connection, each value
// turned into text, no model.
qint64 diXian()
{
    qint64 zi = 0;
    store::yongLianJie([&zi](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT id, kaHao, xingMing, banJi, leiBie, lianXi, beiZhu, zhuangTai, chuangJian"
                              " FROM duZhe ORDER BY kaHao"));
        while (q.next())
            for (int c = 0; c < duzhe::LIE_SHU; ++c)
                zi += q.value(c).toString().size();
    });
    return zi;
}

struct ZhiBiao {
    const char* ming;
    double ms;
    double bei;  // 0: no ratio
    const char* mubiao;
};

void shuChu(const ZhiBiao& z)
{
    if (z.bei > 0)
        std::printf("%-44s %9.2f %8.2f   %s\n", z.ming, z.ms, z.bei, z.mubiao);
    else
        std::printf("%-44s %9.2f %8s   %s\n", z.ming, z.ms, "", z.mubiao);
    std::fflush(stdout);
}

QVector<ZhiBiao> ceLiang(const char* ku, int ci)
{
    QVector<ZhiBiao> jg;
    auto ji = [&](const ZhiBiao& z) {
        shuChu(z);
        jg.append(z);
    };
    std::printf("%s: %d readers, %d books, %d loan records\n", ku, DU_ZHE, SHU, JI_LU);
    QElapsedTimer jian;
    jian.start();
    if (!jianShuJu()) {
        std::fprintf(stderr, "could not build the data\n");
        return jg;
    }
    std::printf("(built in %.1f s; medians of %d rounds)\n", jian.elapsed() / 1000.0, ci);
    std::printf("%-44s %9s %8s   %s\n", "figure", "ms", "x floor", "goal");
    std::mt19937 r(7u);

    // A card at the desk: each round looks up 50 cards at random.
    diXian();  // warm the page cache
    QVector<double> ka;
    for (int i = 0; i < ci * 50; ++i) {
        const QString k = kaHao(1 + int(r() % DU_ZHE));
        ka << bench::haoMiao([&] {
            if (!duzhe::anKaHao(k).youHang)
                std::fprintf(stderr, "card %s not found\n", qPrintable(k));
        });
    }
    ji({"card lookup (duzhe::anKaHao)", bench::zhongWei(ka), 0, "<= 20 ms"});

    // Lists, each round against the floor of the same round, so the ratio holds under load.
    QVector<double> di, lie, lieBei, sou, souBei, ka2, ka2Bei;
    int souHang = 0, kaHang = 0;
    for (int i = 0; i < ci; ++i) {
        const double d = bench::haoMiao([] { diXian(); });
        di << d;
        const double l = bench::haoMiao([] {
            if (duzhe::suoYou().hang.size() != DU_ZHE)
                std::fprintf(stderr, "list short\n");
        });
        lie << l;
        lieBei << l / d;
        const double s = bench::haoMiao([&] { souHang = duzhe::souSuo(QStringLiteral("三年级2班")).hang.size(); });
        sou << s;
        souBei << s / d;
        // Letters in the text: every column compared with its letters folded.
        const double k = bench::haoMiao([&] { kaHang = duzhe::souSuo(QStringLiteral("dz012")).hang.size(); });
        ka2 << k;
        ka2Bei << k / d;
    }
    ji({"floor: plain read of every reader", bench::zhongWei(di), 0, ""});
    ji({"list all readers (duzhe::suoYou)", bench::zhongWei(lie), bench::zhongWei(lieBei), "<= 3 x floor"});
    std::printf("  (the search below finds %d readers, %.1f %%)\n", souHang, 100.0 * souHang / DU_ZHE);
    ji({"search matching ~1 % (duzhe::souSuo)", bench::zhongWei(sou), bench::zhongWei(souBei), "<= 3 x floor"});
    std::printf("  (the search below, \"dz012\", finds %d readers, %.1f %%)\n", kaHang, 100.0 * kaHang / DU_ZHE);
    ji({"search with letters ~2 % (duzhe::souSuo)", bench::zhongWei(ka2), bench::zhongWei(ka2Bei), "<= 3 x floor"});

    // A reader's page: readers with one or two open loans and about 19 closed ones.
    QVector<double> ye;
    for (int i = 0; i < ci * 10; ++i) {
        int id = 1 + int(r() % DU_ZHE);
        if (id % 3 == 0)
            ++id;
        ye << bench::haoMiao([&] {
            if (duzhe::ye(id, JIN).dangQian.isEmpty())
                std::fprintf(stderr, "reader %d has no open loan\n", id);
        });
    }
    ji({"reader's page (duzhe::ye)", bench::zhongWei(ye), 0, "<= 50 ms"});

    // Lend and return: books on the shelf, readers without open loans (ids divisible by 3).
    QVector<double> luo, gui;
    for (int i = 0; i < ci * 8; ++i) {
        const store::Id shu = SHU - 2 * i;
        const store::Id du = 3 * (1 + int(r() % (DU_ZHE / 3)));
        luo << bench::haoMiao([&] {
            if (!jiehuan::jieChu(shu, QStringLiteral("赵六"), JIN).wan() || !jiehuan::huanHui(shu, JIN).wan())
                std::fprintf(stderr, "plain lend of %lld failed\n", shu);
        });
        gui << bench::haoMiao([&] {
            if (!jiehuan::jieGeiDuZhe(shu - 1, du, JIN).wan() || !jiehuan::huanHui(shu - 1, JIN).wan())
                std::fprintf(stderr, "lend of %lld to reader %lld failed\n", shu - 1, du);
        });
    }
    const double l = bench::zhongWei(luo), g = bench::zhongWei(gui);
    ji({"lend + return to a name (jieChu)", l, 0, ""});
    ji({"lend + return to a reader (jieGeiDuZhe)", g, g / l, "a few ms more at most"});
    std::printf("%-44s %9.2f\n\n", "  difference", g - l);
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
    const QVector<ZhiBiao> wenJian = ceLiang("SQLite file", ci);

    const int f = can.indexOf(QStringLiteral("--server"));
    if (f > 0 && f + 3 < can.size()) {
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
        const QVector<ZhiBiao> fuWuQi = ceLiang("PostgreSQL server", ci);
        std::printf("%-44s %9s %9s %8s\n", "figure", "file ms", "server ms", "server/file");
        for (int i = 0; i < wenJian.size() && i < fuWuQi.size(); ++i)
            std::printf("%-44s %9.2f %9.2f %8.2f\n", wenJian[i].ming, wenJian[i].ms, fuWuQi[i].ms,
                        wenJian[i].ms > 0 ? fuWuQi[i].ms / wenJian[i].ms : 0.0);
    }
    return 0;
}
