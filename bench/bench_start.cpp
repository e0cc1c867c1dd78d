// How long a start takes on a new (empty) catalogue and on large ones: opening the database
// (every open after the first; the first one of a file may bring it up to the program's
// schema) and the whole start as the user has it, from building the window to its first
// paint. The check of every page of the file runs after that paint; its time is shown too.
//
// Build and run (offscreen, in a temporary home; the real database is not touched):
//   cmake --build <build> --target inkskiff_bench_start
//   <build>/bench/inkskiff_bench_start [--runs N] [--books N,N,...]
//
// The catalogues have the given numbers of books (default 0, 100,000 and 1,000,000), one in
// five lent; a school's loans follow its readers, not its catalogue: at most 20,000 open and
// 30,000 returned loan records (a start reads every open one). The floor of the ratios is
// the start on the empty catalogue.
#include "cihui.h"
#include "database.h"
#include "mainwindow.h"
#include "quanju.h"

#include "bench_common.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

namespace {

const int KAI_JIE_YUE = 20000;
const int GUI_HUAN = 30000;

// Books 1..n added to the live database, one in five lent, the first 20,000 of those with
// their open records, and up to 30,000 returned records (three in ten books where fewer).
void jianShuJu(int n)
{
    store::yongLianJie([n](QSqlDatabase& db) {
        QSqlQuery q(db);
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= n; ++i) {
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
        // Loans follow the readers, not the size of the catalogue.
        const int kaiShu = qMin(n / 5, KAI_JIE_YUE);
        for (int k = 0; k < kaiShu + qMin(n / 10 * 3, GUI_HUAN); ++k) {
            const bool kai = k < kaiShu;
            const int shu = kai ? (k + 1) * 5 : k - kaiShu + 1;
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
        store::dengZhengTiJianCha();  // a start has no check of a start before it under way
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

// Sees the first paint of the window.
class HuaLe : public QObject
{
public:
    bool huaLe = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()
            && qobject_cast<MainWindow*>(o))
            huaLe = true;
        return false;
    }
};

// The window's connection and the shared model go with the window that made them.
void fangQiLianJie()
{
    store::dengZhengTiJianCha();
    shuJuKu.close();
    shuJuKu = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    qsim_BiaoGe->clear();
}

struct QiDong {
    double ms = 0;       // window built, shown and painted
    double jianCha = 0;  // the check of every page, from the paint until it is done
};

// Medians of `lun` starts: a new window on the live file up to its first paint.
QiDong qiDong(int lun)
{
    QVector<double> t, j;
    HuaLe hua;
    qApp->installEventFilter(&hua);
    for (int i = 0; i < lun; ++i) {
        fangQiLianJie();
        hua.huaLe = false;
        MainWindow* w = nullptr;
        t << bench::haoMiao([&] {
            w = new MainWindow;
            w->kaiChuang();
            while (!hua.huaLe)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        });
        j << bench::haoMiao([] { store::dengZhengTiJianCha(); });
        delete w;
        QCoreApplication::processEvents();
    }
    qApp->removeEventFilter(&hua);
    fangQiLianJie();
    return {bench::zhongWei(t), bench::zhongWei(j)};
}

}  // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir jia;
    bench::linShiJia(jia);
    QApplication a(argc, argv);
    const QStringList can = a.arguments();
    const int lun = bench::lunShu(can, 9);
    QVector<int> shuMu{0, 100000, 1000000};
    const int k = can.indexOf(QStringLiteral("--books"));
    if (k > 0 && k + 1 < can.size()) {
        shuMu.clear();
        for (const QString& s : can[k + 1].split(QLatin1Char(',')))
            shuMu << s.toInt();
    }
    store::tianJiaLianJie();
    if (!store::daKai().wan()) {
        std::fprintf(stderr, "first open failed\n");
        return 1;
    }
    std::printf("medians of %d\nbooks     figure                                      ms   x floor     rows\n", lun);
    auto hang = [](int n, const char* ming, double ms, double diXian) {
        if (diXian > 0)
            std::printf("%7d   %-38s %8.1f %8.2f %8d\n", n, ming, ms, ms / diXian, n);
        else
            std::printf("%7d   %-38s %8.1f %17d\n", n, ming, ms, n);
        std::fflush(stdout);
    };
    double diXian = 0;
    int you = 0;
    for (const int n : shuMu) {
        fangQiLianJie();
        store::tianJiaLianJie();
        if (!store::daKai().wan()) {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        if (n > you) {
            store::dengZhengTiJianCha();
            store::yongLianJie([](QSqlDatabase& db) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("DELETE FROM jieYueJiLu"));
                q.exec(QStringLiteral("DELETE FROM shuJi"));
            });
            jianShuJu(n);
            you = n;
        }
        daKai(1);  // the first open after the rows came
        hang(n, "open", daKai(lun), 0);
        fangQiLianJie();
        store::tianJiaLianJie();
        const QiDong q = qiDong(lun);
        if (diXian <= 0)
            diXian = q.ms;
        hang(n, n == shuMu.first() ? "start to first paint (floor)" : "start to first paint", q.ms, diXian);
        hang(n, "check of every page, after the paint", q.jianCha, 0);
        store::tianJiaLianJie();
    }
    return 0;
}
