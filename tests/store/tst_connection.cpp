// The connection to a PostgreSQL server: a session the server ended is opened again once
// and the call goes through, a server that is away is reported with its reason, a commit
// cut off is never repeated, and a statement that waits for a lock gives up after the
// configured time with nothing changed, while the caller's event loop keeps running. The
// SQLite file has no connection to lose or server to wait for: every case is skipped there.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "fuwuqibeifen.h"
#include "kujia.h"
#include "password.h"
#include "users.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using pgceshi::BuJieShou;
using pgceshi::duanKai;
using pgceshi::ZhuLianJie;

const QDate D0(2026, 3, 10);

void zengShu(store::Id id, const QString& shuMing)
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.zhuangTai = WEI_JIE;
    const store::JieGuo jg = shuji::zengJia(id, s, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

QString zhuangTai(store::Id id)
{
    return store::duZhi({QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {id}}).zhi.toString();
}

int kaiFang()
{
    return store::duZhi({QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE guiHuan = 0"), {}}).zhi.toInt();
}

void sheChaoShi(const QString& miao)
{
    QSettings s(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
    s.setValue(QStringLiteral("database/timeout"), miao);
    s.sync();
}

// One call of the program and whether it did what it should; `cuoWu` gets its driver text.
using DiaoYong = std::function<bool(QString* cuoWu)>;

}  // namespace

Q_DECLARE_METATYPE(DiaoYong)

class tst_connection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void endedSessionIsOpenedAgain_data();
    void endedSessionIsOpenedAgain();
    void serverAwayIsReportedWithItsReason();
    void lostWriteIsRepeatedOnlyBeforeItsCommit_data();
    void lostWriteIsRepeatedOnlyBeforeItsCommit();
    void timeoutSetting_data();
    void timeoutSetting();
    void lockedServerGivesUpInTime_data();
    void lockedServerGivesUpInTime();
};

void tst_connection::initTestCase()
{
    if (!pgceshi::kaiQi())
        QSKIP("the SQLite file has no server connection");
    QVERIFY(mima::chuShiHua());
}

void tst_connection::cleanup()
{
    store::sheDengDai(nullptr);
    QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff")).remove(QStringLiteral("database/timeout"));
}

void tst_connection::endedSessionIsOpenedAgain_data()
{
    QTest::addColumn<DiaoYong>("diaoYong");
    QTest::newRow("listing") << DiaoYong([](QString* c) {
        const store::HangJieGuo h = store::duHang(shuji::suoYouYuJu(), 11);
        *c = h.cuoWu;
        return h.wan() && h.hang.size() == 1 && h.hang[0].at(1) == QStringLiteral("一");
    });
    QTest::newRow("one value") << DiaoYong([](QString* c) {
        const store::ZhiJieGuo z = store::duZhi({QStringLiteral("SELECT count(*) FROM shuJi"), {}});
        *c = z.cuoWu;
        return z.wan() && z.zhi.toInt() == 1;
    });
    QTest::newRow("login") << DiaoYong([](QString* c) {
        const yonghu::DengLuJieGuo d = yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip"));
        *c = d.cuoWu;
        return d.wan() && d.tongGuo;
    });
    QTest::newRow("one write") << DiaoYong([](QString* c) {
        const store::JieGuo x = store::xie({QStringLiteral("UPDATE shuJi SET zuoZhe = ? WHERE id = 1"), {"甲"}});
        *c = x.cuoWu;
        return x.wan()
               && store::duZhi({QStringLiteral("SELECT zuoZhe FROM shuJi WHERE id = 1"), {}}).zhi.toString()
                      == QStringLiteral("甲");
    });
    QTest::newRow("lend") << DiaoYong([](QString* c) {
        const store::JieGuo j = jiehuan::jieChu(1, QStringLiteral("张三"), D0);
        *c = j.cuoWu;
        return j.wan() && zhuangTai(1) == YI_JIE && kaiFang() == 1;
    });
    QTest::newRow("edit") << DiaoYong([](QString* c) {
        const shuji::GaiJieGuo g = shuji::gengXinLie(1, QStringLiteral("zuoZhe"), QStringLiteral("乙"), D0);
        *c = g.cuoWu;
        return g.wan();
    });
    QTest::newRow("open") << DiaoYong([](QString* c) {
        const store::DaKaiJieGuo d = store::daKai();
        *c = d.cuoWu;
        return d.wan();
    });
    QTest::newRow("backup") << DiaoYong([](QString* c) {
        QTemporaryDir mu;
        const store::JieGuo b = store::fuWuQiDaoChu(mu.filePath(QStringLiteral("b.dat")));
        *c = b.cuoWu;
        return b.wan() && QFileInfo(mu.filePath(QStringLiteral("b.dat"))).size() > 0;
    });
}

void tst_connection::endedSessionIsOpenedAgain()
{
    QFETCH(DiaoYong, diaoYong);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    zengShu(1, QStringLiteral("一"));
    QCOMPARE(duanKai(), QString());
    QString cuoWu;
    QVERIFY2(diaoYong(&cuoWu), qPrintable(cuoWu));
}

void tst_connection::serverAwayIsReportedWithItsReason()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    zengShu(1, QStringLiteral("一"));
    {
        BuJieShou bu;
        QCOMPARE(bu.cuoWu, QString());
        QCOMPARE(duanKai(), QString());
        // Every attempt says why, not only the first.
        for (int i = 0; i < 2; ++i) {
            const yonghu::DengLuJieGuo d = yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip"));
            QVERIFY(!d.wan());
            QVERIFY2(d.cuoWu.contains(QStringLiteral("not currently accepting connections")), qPrintable(d.cuoWu));
            const store::HangJieGuo h = store::duHang(shuji::suoYouYuJu(), 11);
            QVERIFY(!h.wan());
            QVERIFY2(h.cuoWu.contains(QStringLiteral("not currently accepting connections")), qPrintable(h.cuoWu));
        }
    }
    // The server is back: no restart of the program is needed.
    const yonghu::DengLuJieGuo d = yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY2(d.wan() && d.tongGuo, qPrintable(d.cuoWu));
    QCOMPARE(store::duHang(shuji::suoYouYuJu(), 11).hang.size(), 1);
}

void tst_connection::lostWriteIsRepeatedOnlyBeforeItsCommit_data()
{
    QTest::addColumn<QString>("chuFa");  // how the trigger that ends the session fires
    QTest::addColumn<bool>("chengGong");
    QTest::addColumn<int>("ciShu");  // attempts that reached the server
    QTest::addColumn<QString>("zhuangTai");
    QTest::newRow("within the statement")
        << QStringLiteral("CREATE TRIGGER ceshi_duan AFTER UPDATE ON shuJi FOR EACH ROW EXECUTE FUNCTION ceshi_duan()")
        << true << 2 << YI_JIE;
    // The commit may have happened for all the program knows: it is reported, not repeated.
    QTest::newRow("at the commit") << QStringLiteral(
        "CREATE CONSTRAINT TRIGGER ceshi_duan AFTER UPDATE ON shuJi DEFERRABLE INITIALLY DEFERRED"
        " FOR EACH ROW EXECUTE FUNCTION ceshi_duan()")
                                   << false << 1 << WEI_JIE;
}

void tst_connection::lostWriteIsRepeatedOnlyBeforeItsCommit()
{
    QFETCH(QString, chuFa);
    QFETCH(bool, chengGong);
    QFETCH(int, ciShu);
    QFETCH(QString, zhuangTai);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    zengShu(1, QStringLiteral("一"));
    {
        ZhuLianJie zhu;
        // The first attempt's session ends itself; the count survives its rollback.
        QVERIFY(zhu.zhiXing(QStringLiteral("CREATE SEQUENCE ceshi_cishu")));
        QVERIFY(zhu.zhiXing(
            QStringLiteral("CREATE FUNCTION ceshi_duan() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN"
                           " IF nextval('ceshi_cishu') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF;"
                           " RETURN NULL; END$$")));
        QVERIFY(zhu.zhiXing(chuFa));
    }
    const store::JieGuo jg = jiehuan::jieChu(1, QStringLiteral("张三"), D0);
    QCOMPARE(jg.wan(), chengGong);
    if (!chengGong)
        QVERIFY2(jg.cuoWu.contains(QStringLiteral("无法确定")), qPrintable(jg.cuoWu));
    QCOMPARE(store::duZhi({QStringLiteral("SELECT last_value FROM ceshi_cishu"), {}}).zhi.toInt(), ciShu);
    QCOMPARE(::zhuangTai(1), zhuangTai);
    QCOMPARE(kaiFang(), zhuangTai == YI_JIE ? 1 : 0);
}

void tst_connection::timeoutSetting_data()
{
    QTest::addColumn<QString>("sheZhi");
    QTest::addColumn<QString>("miao");  // as the server shows it
    QTest::newRow("not set") << QString() << QStringLiteral("10s");
    QTest::newRow("3 s") << QStringLiteral("3") << QStringLiteral("3s");
    QTest::newRow("an hour") << QStringLiteral("3600") << QStringLiteral("1h");
    QTest::newRow("zero would wait for ever") << QStringLiteral("0") << QStringLiteral("10s");
    QTest::newRow("past an hour") << QStringLiteral("3601") << QStringLiteral("10s");
    QTest::newRow("no number") << QStringLiteral("abc") << QStringLiteral("10s");
}

void tst_connection::timeoutSetting()
{
    QFETCH(QString, sheZhi);
    QFETCH(QString, miao);
    KuJia k(false);
    if (!sheZhi.isNull())
        sheChaoShi(sheZhi);
    k.kai();
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    for (const char* ming : {"statement_timeout", "lock_timeout"})
        QCOMPARE(
            store::duZhi({QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(ming)}}).zhi.toString(),
            miao);
}

void tst_connection::lockedServerGivesUpInTime_data()
{
    QTest::addColumn<QString>("suo");  // what the other session holds
    QTest::addColumn<bool>("xie");     // the call is the lending, else the listing
    QTest::newRow("listing, table locked") << QStringLiteral("LOCK TABLE shuJi IN ACCESS EXCLUSIVE MODE") << false;
    QTest::newRow("lending, book row locked") << QStringLiteral("SELECT 1 FROM shuJi WHERE id = 1 FOR UPDATE") << true;
}

void tst_connection::lockedServerGivesUpInTime()
{
    QFETCH(QString, suo);
    QFETCH(bool, xie);
    KuJia k(false);
    sheChaoShi(QStringLiteral("1"));
    k.kai();
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    zengShu(1, QStringLiteral("一"));

    QList<bool> gouZi;
    store::sheDengDai([&gouZi](bool d) { gouZi << d; });
    int tiao = 0;
    QTimer shiZhong;
    connect(&shiZhong, &QTimer::timeout, [&tiao] { ++tiao; });
    shiZhong.start(50);

    auto diaoYong = [xie] {
        return xie ? jiehuan::jieChu(1, QStringLiteral("张三"), D0)
                   : static_cast<store::JieGuo>(store::duHang(shuji::suoYouYuJu(), 11));
    };
    store::JieGuo jg;
    qint64 haoMiao = 0;
    {
        ZhuLianJie zhu;
        QVERIFY(zhu.zhiXing(QStringLiteral("BEGIN")));
        QVERIFY(zhu.zhiXing(suo));
        QElapsedTimer ji;
        ji.start();
        jg = diaoYong();
        haoMiao = ji.elapsed();
        zhu.zhiXing(QStringLiteral("ROLLBACK"));
    }
    // A failure like any other, told in words for the user.
    QCOMPARE(jg.jieJu, store::JieJu::ShiBai);
    QVERIFY2(jg.cuoWu.contains(QStringLiteral("1秒内没有回答")) && jg.cuoWu.contains(QStringLiteral("[database]"))
                 && jg.cuoWu.contains(QStringLiteral("timeout")),
             qPrintable(jg.cuoWu));
    QVERIFY2(haoMiao >= 900 && haoMiao < 5000, qPrintable(QString::number(haoMiao)));
    // The caller's timers ran while it waited, and it was told that it waits.
    QVERIFY2(tiao >= 5, qPrintable(QString::number(tiao)));
    QCOMPARE(gouZi, (QList<bool>{true, false}));
    QCOMPARE(zhuangTai(1), WEI_JIE);
    QCOMPARE(kaiFang(), 0);

    // Nothing held: the same call goes through at once, and nobody hears of a wait.
    gouZi.clear();
    jg = diaoYong();
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(gouZi, QList<bool>());
    QCOMPARE(zhuangTai(1), xie ? YI_JIE : WEI_JIE);
}

QTEST_GUILESS_MAIN(tst_connection)
#include "tst_connection.moc"
