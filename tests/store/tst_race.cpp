// Two desks, two processes: each round both write at the same moment and exactly one wins,
// the other writes nothing. One book lent twice (the loan records name the winners in
// order), one title added twice, two books given one title. And writes that may both win:
// a lend beside a delete of the same book never leaves an open loan without its book, two
// different titles added at once both get in, under distinct next ids.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "duzhe.h"
#include "kujia.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QStringList MING{QStringLiteral("甲"), QStringLiteral("乙")};

// Both desks' sessions wait for a lock (the table lock or the other desk's lock).
bool liangGeDengDai()
{
    const QString ming = QStringLiteral("jianShi");
    bool dengDao = false;
    {
        QSqlDatabase db = store::tianJiaLianJie(ming);
        if (db.open()) {
            QElapsedTimer ji;
            ji.start();
            while (!dengDao && ji.elapsed() < 30000) {
                QSqlQuery q(db);
                dengDao =
                    q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                          " AND wait_event_type = 'Lock'"))
                    && q.next() && q.value(0).toInt() >= 2;
                if (!dengDao)
                    QTest::qWait(5);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(ming);
    return dengDao;
}

// The two desks; they read the same settings file (the test's home) and so the same database.
class LiangTai
{
public:
    bool qiDong()
    {
        const QString chengXu = QString::fromLocal8Bit(qgetenv("INKSKIFF_RACE_DESK"));
        if (!QFileInfo(chengXu).isExecutable()) {
            qWarning("INKSKIFF_RACE_DESK names no program");
            return false;
        }
        for (int i = 0; i < 2; ++i) {
            tai_[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            tai_[i].start(chengXu, {MING[i]});
            if (!tai_[i].waitForStarted())
                return false;
        }
        for (QProcess& t : tai_)
            if (!t.waitForReadyRead(30000) || t.readLine().trimmed() != "ready")
                return false;
        return true;
    }
    // Both lines written before either answer is read; the answers as "甲's/乙's".
    QByteArray lun(const QByteArray& jia, const QByteArray& yi)
    {
        xie(jia, yi);
        return daAn();
    }
    // The same, but on the server both desks are held inside their transactions (after the
    // write that decides, before their loan-record statements) until both wait, so that
    // they overlap for certain rather than by the luck of timing.
    QByteArray tongShiLun(const QByteArray& jia, const QByteArray& yi)
    {
        if (!store::shiFuWuQi())
            return lun(jia, yi);
        // The test's own session holds the lock.
        const QString ming = QStringLiteral("suoBiao");
        QByteArray da = "lock failed";
        {
            QSqlDatabase db = store::tianJiaLianJie(ming);
            if (db.open() && db.transaction()
                && QSqlQuery(db).exec(QStringLiteral("LOCK TABLE jieYueJiLu IN EXCLUSIVE MODE"))) {
                xie(jia, yi);
                const bool dengDao = liangGeDengDai();
                db.commit();
                da = dengDao ? daAn() : QByteArray("desks never waited");
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(ming);
        return da;
    }
    bool jieShu()
    {
        bool hao = true;
        for (QProcess& t : tai_) {
            t.closeWriteChannel();
            hao = t.waitForFinished(30000) && t.exitCode() == 0 && hao;
        }
        return hao;
    }

private:
    void xie(const QByteArray& jia, const QByteArray& yi)
    {
        tai_[0].write(jia + '\n');
        tai_[1].write(yi + '\n');
        // QProcess sends only when asked to: unflushed, the second desk would get its line
        // after the first desk had answered, and the desks would take turns.
        for (QProcess& t : tai_)
            t.waitForBytesWritten(30000);
    }
    QByteArray daAn()
    {
        QByteArray da[2];
        for (int i = 0; i < 2; ++i) {
            while (!tai_[i].canReadLine())
                if (!tai_[i].waitForReadyRead(30000))
                    return "timeout";
            da[i] = tai_[i].readLine().trimmed();
        }
        return da[0] + '/' + da[1];
    }
    QProcess tai_[2];
};

bool zengShu(store::Id id, const QString& shuMing)
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.zhuangTai = WEI_JIE;
    return shuji::zengJia(id, s, QDate(2026, 1, 1)).wan();
}

QStringList shuMing()
{
    QStringList l;
    for (const store::Hang& h : shuji::suoYouShuMing().hang)
        l << h.first();
    return l;
}

}  // namespace

class tst_race : public QObject
{
    Q_OBJECT
private slots:
    void twoDesksLendOneBook();
    void twoDesksAddOneTitle();
    void twoDesksGiveTwoBooksOneTitle();
    void lendBesideDeleteLeavesNoOpenLoan();
    void twoDesksAddDifferentTitles();
    void twoDesksLendTheLastAllowedLoan();
};

void tst_race::twoDesksLendTheLastAllowedLoan()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    for (int i = 1; i <= 4; ++i)
        QVERIFY(zengShu(i, QStringLiteral("书%1").arg(i)));
    duzhe::DuZhe d;
    d.kaHao = QStringLiteral("K1");
    d.xingMing = QStringLiteral("王小明");
    const duzhe::ZengJieGuo du = duzhe::zengJia(d, QDate(2026, 1, 1));
    QVERIFY(du.wan());
    // Two of three loans taken: the desks race for the last one with two different books.
    QVERIFY(jiehuan::jieGeiDuZhe(1, du.id, QDate(2026, 1, 1)).wan());
    QVERIFY(jiehuan::jieGeiDuZhe(2, du.id, QDate(2026, 1, 1)).wan());
    LiangTai tai;
    QVERIFY(tai.qiDong());
    const QByteArray jia = "du 3 " + QByteArray::number(du.id);
    const QByteArray yi = "du 4 " + QByteArray::number(du.id);
    for (int lun = 0; lun < 30; ++lun) {
        const QByteArray yiDui = tai.tongShiLun(jia, yi);
        QVERIFY2(yiDui == "won/lost" || yiDui == "lost/won", yiDui.constData());
        QCOMPARE(store::duZhi({QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE duZheId = ? AND guiHuan = 0"),
                               {du.id}})
                     .zhi.toInt(),
                 3);
        QVERIFY(jiehuan::huanHui(yiDui.startsWith("won") ? 3 : 4, QDate(2026, 1, 2)).wan());
    }
    QVERIFY(tai.jieShu());
}

void tst_race::twoDesksLendOneBook()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    QVERIFY(zengShu(1, QStringLiteral("一")));
    LiangTai tai;
    QVERIFY(tai.qiDong());

    QStringList yingJia;
    for (int lun = 0; lun < 100; ++lun) {
        const QByteArray yiDui = tai.lun("jie", "jie");
        QVERIFY2(yiDui == "won/lost" || yiDui == "lost/won", yiDui.constData());
        yingJia << MING[yiDui.startsWith("won") ? 0 : 1];
        QCOMPARE(shuji::duQu(1).shu.jieYueReng, yingJia.last());
        QVERIFY(jiehuan::huanHui(1, QDate(2026, 1, 2)).wan());
    }
    QVERIFY(tai.jieShu());
    const store::HangJieGuo jiLu = store::duHang(
        {QStringLiteral("SELECT jieYueRen FROM jieYueJiLu WHERE shuId = 1 AND guiHuan = 1 ORDER BY id"), {}}, 1);
    QVERIFY(jiLu.wan());
    QStringList jiLuMing;
    for (const store::Hang& h : jiLu.hang)
        jiLuMing << h.first();
    QCOMPARE(jiLuMing, yingJia);
    QCOMPARE(store::duZhi({QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE guiHuan = 0"), {}}).zhi.toInt(), 0);
}

void tst_race::twoDesksAddOneTitle()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    LiangTai tai;
    QVERIFY(tai.qiDong());
    QStringList xiang;
    for (int lun = 0; lun < 50; ++lun) {
        const QByteArray ming = "书" + QByteArray::number(lun);
        const QByteArray yiDui = tai.tongShiLun("zeng " + ming, "zeng " + ming);
        QVERIFY2(yiDui == "won/lost" || yiDui == "lost/won", yiDui.constData());
        xiang << QString::fromUtf8(ming);
        QCOMPARE(shuMing(), xiang);
    }
    QVERIFY(tai.jieShu());
}

void tst_race::twoDesksGiveTwoBooksOneTitle()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    QVERIFY(zengShu(1, QStringLiteral("甲的书")));
    QVERIFY(zengShu(2, QStringLiteral("乙的书")));
    LiangTai tai;
    QVERIFY(tai.qiDong());
    for (int lun = 0; lun < 50; ++lun) {
        const QByteArray ming = "同名" + QByteArray::number(lun);
        const QByteArray yiDui = tai.tongShiLun("gai 1 " + ming, "gai 2 " + ming);
        QVERIFY2(yiDui == "won/lost" || yiDui == "lost/won", yiDui.constData());
        // The winner's book has the title, the loser's keeps its own.
        const QStringList xian = shuMing();
        QCOMPARE(xian.count(QString::fromUtf8(ming)), 1);
        QCOMPARE(xian.indexOf(QString::fromUtf8(ming)), yiDui.startsWith("won") ? 0 : 1);
        QVERIFY(shuji::gengXinLie(1, QStringLiteral("shuMing"), QStringLiteral("甲的书"), QDate(2026, 1, 1)).wan());
        QVERIFY(shuji::gengXinLie(2, QStringLiteral("shuMing"), QStringLiteral("乙的书"), QDate(2026, 1, 1)).wan());
    }
    QVERIFY(tai.jieShu());
}

void tst_race::lendBesideDeleteLeavesNoOpenLoan()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    LiangTai tai;
    QVERIFY(tai.qiDong());
    const store::YuJu guEr{QStringLiteral("SELECT count(*) FROM jieYueJiLu j WHERE guiHuan = 0"
                                          " AND NOT EXISTS (SELECT 1 FROM shuJi s WHERE s.id = j.shuId)"),
                           {}};
    int jieLe = 0;
    for (int lun = 0; lun < 100; ++lun) {
        QVERIFY(zengShu(1, QStringLiteral("一")));
        // The delete always goes through; the lend only when it came first.
        const QByteArray yiDui = tai.tongShiLun("jie", "shan");
        QVERIFY2(yiDui == "won/won" || yiDui == "lost/won", qPrintable(QString::number(lun) + ": " + yiDui));
        jieLe += yiDui.startsWith("won");
        QVERIFY(!shuji::idCunZai(1).youHang);
        const store::ZhiJieGuo shu = store::duZhi(guEr);
        QVERIFY2(shu.wan(), qPrintable(shu.cuoWu));
        QVERIFY2(shu.zhi.toInt() == 0, qPrintable(QStringLiteral("round %1: open loan of a deleted book").arg(lun)));
    }
    QVERIFY(tai.jieShu());
    // Every lend that won left its record, closed by the delete.
    QCOMPARE(store::duZhi({QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE shuYiShanChu = 1"), {}}).zhi.toInt(),
             jieLe);
}

void tst_race::twoDesksAddDifferentTitles()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    LiangTai tai;
    QVERIFY(tai.qiDong());
    for (int lun = 0; lun < 200; ++lun) {
        const QByteArray jia = "甲" + QByteArray::number(lun);
        const QByteArray yi = "乙" + QByteArray::number(lun);
        // Both desks read the same highest id before either writes.
        const QByteArray yiDui = tai.tongShiLun("zeng " + jia, "zeng " + yi);
        QVERIFY2(yiDui == "won/won", qPrintable(QString::number(lun) + ": " + yiDui));
        const store::HangJieGuo h =
            store::duHang({QStringLiteral("SELECT id, shuMing FROM shuJi WHERE id > ? ORDER BY id"), {2 * lun}}, 2);
        QVERIFY2(h.wan(), qPrintable(h.cuoWu));
        QCOMPARE(h.hang.size(), 2);
        // The next ids, one each, in the order the desks wrote.
        QCOMPARE(h.hang[0][0].toInt(), 2 * lun + 1);
        QCOMPARE(h.hang[1][0].toInt(), 2 * lun + 2);
        QStringList ming{h.hang[0][1], h.hang[1][1]};
        QStringList yingYou{QString::fromUtf8(jia), QString::fromUtf8(yi)};
        ming.sort();
        yingYou.sort();
        QCOMPARE(ming, yingYou);
    }
    QVERIFY(tai.jieShu());
}

QTEST_GUILESS_MAIN(tst_race)
#include "tst_race.moc"
