// How long the loan lists take with 100,000 books and 50,000 loan records, against the
// plain read of the same rows, and what the records add to one lending and return.
//
// Build and run (offscreen, in a temporary home; the real database is not touched):
//   cmake --build <build> --target inkskiff_bench_loans
//   <build>/bench/inkskiff_bench_loans [--runs N]
#include "biaoge.h"
#include "circulation.h"
#include "loans.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shizhong.h"

#include "bench_common.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QDate JIN(2026, 12, 15);
const char* const REN[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "Alice", "Bob"};

// 100,000 books, one in five lent; 50,000 records: the 20,000 open loans of the lent
// books (about a third overdue) and 30,000 returned ones.
void jianShuJu()
{
    QSqlQuery q;
    shuJuKu.transaction();
    q.prepare(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 1; i <= 100000; ++i) {
        const bool jie = i % 5 == 0;
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("书名%1").arg(i));
        q.addBindValue(QStringLiteral("978-7-%1").arg(i));
        q.addBindValue(jie ? YI_JIE : WEI_JIE);
        q.addBindValue(jie ? QString::fromUtf8(REN[i % 7]) : QString());
        q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi,"
                             " guiHuan, guiHuanRiQi) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int k = 0; k < 50000; ++k) {
        const bool kai = k < 20000;
        const int shu = kai ? (k + 1) * 5 : (k % 100000) + 1;
        const QDate jie = JIN.addDays(-(k % 90));
        q.addBindValue(shu);
        q.addBindValue(QStringLiteral("书名%1").arg(shu));
        q.addBindValue(QStringLiteral("978-7-%1").arg(shu));
        q.addBindValue(QString::fromUtf8(REN[k % 7]));
        q.addBindValue(jie.toString(QStringLiteral("yyyy-MM-dd")));
        q.addBindValue(jie.addDays(60).toString(QStringLiteral("yyyy-MM-dd")));
        q.addBindValue(kai ? 0 : 1);
        q.addBindValue(kai ? QVariant() : QVariant(jie.addDays(20).toString(QStringLiteral("yyyy-MM-dd"))));
        q.exec();
    }
    shuJuKu.commit();
}

// The floor of a list: the program's own statement (the same columns, the reader join and
// the overdue days) read with a plain QSqlQuery as texts, no model.
qint64 diXian(jieyue::LieBiao lb, const QString& souSuo)
{
    const store::YuJu y = jieyue::lieBiaoYuJu(lb, JIN, souSuo, QString());
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare(y.sql);
    for (const QVariant& v : y.bangDing)
        q.addBindValue(v);
    q.exec();
    const int lie = q.record().count();
    qint64 zi = 0;
    while (q.next())
        for (int c = 0; c < lie; ++c)
            zi += q.value(c).toString().size();
    return zi;
}

}  // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir jia;
    bench::linShiJia(jia);

    QApplication app(argc, argv);
    const int ci = bench::lunShu(app.arguments());

    MainWindow w;
    w.resize(1280, 800);
    w.show();
    QCoreApplication::processEvents();
    shizhong::sheZhi(JIN);
    jianShuJu();

    struct Xiang {
        const char* ming;
        jieyue::LieBiao lb;
        QString souSuo;
    };
    const Xiang xiang[] = {
        {"current loans", jieyue::LieBiao::DangQian, QString()},
        {"overdue list", jieyue::LieBiao::YuQi, QString()},
        {"history search (one borrower)", jieyue::LieBiao::LiShi, QStringLiteral("王芳")},
    };
    std::printf("100,000 books, 50,000 loan records   ms (median of %d)   floor ms   x floor     rows\n", ci);
    for (const Xiang& x : xiang) {
        diXian(x.lb, x.souSuo);  // warm the page cache
        QVector<double> ms, di, bei;
        for (int i = 0; i < ci; ++i) {
            const double d = bench::haoMiao([&] { diXian(x.lb, x.souSuo); });
            const double t = bench::haoMiao([&] {
                liebiao::lieChuJieYue(&w, x.lb, x.souSuo);
                QCoreApplication::processEvents();
            });
            di << d;
            ms << t;
            bei << t / d;
        }
        std::printf("%-36s %10.1f %10.1f %9.2f %8d\n", x.ming, bench::zhongWei(ms), bench::zhongWei(di),
                    bench::zhongWei(bei), qsim_BiaoGe->rowCount());
        std::fflush(stdout);
    }

    // One lending and its return: the book's update alone, and with the record kept.
    QVector<double> luo, jiLu;
    for (int i = 0; i < ci * 4; ++i) {
        const int id = 1 + i * 5 + 1;  // books on the shelf
        luo << bench::haoMiao([&] {
            QSqlQuery q;
            q.prepare(QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ?"));
            q.addBindValue(YI_JIE);
            q.addBindValue(QStringLiteral("赵六"));
            q.addBindValue(id);
            q.exec();
            q.prepare(QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ?"));
            q.addBindValue(WEI_JIE);
            q.addBindValue(QString());
            q.addBindValue(id);
            q.exec();
        });
        jiLu << bench::haoMiao([&] {
            jiehuan::jieChu(id, QStringLiteral("赵六"), JIN);
            jiehuan::huanHui(id, JIN);
        });
    }
    std::printf("%-36s %10.2f\n", "lend + return, book row only", bench::zhongWei(luo));
    std::printf("%-36s %10.2f\n", "lend + return, with the record", bench::zhongWei(jiLu));
    return 0;
}
