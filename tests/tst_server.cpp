// The catalogue on a PostgreSQL server: choosing it in the settings file, the open step's
// prompts, the schema on first connection, the status bar, and a desk whose server goes
// away or keeps it waiting.
#include "books.h"
#include "ceshi.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "jiehuangongnenglan.h"
#include "mainwindow.h"
#include "pgceshi.h"
#include "users.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace ceshi;

namespace {

// Text of the status bar label qlb_ShuJuKu. An empty result stands for either no label or an empty
// one.
QString zhuangTaiLan(MainWindow& w)
{
    auto* l = w.statusBar()->findChild<QLabel*>(QStringLiteral("qlb_ShuJuKu"));
    return l ? l->text() : QString();
}

// Settings that name a server, removed again at the end of the test.
struct SheZhi {
    // The whole "database" group is dropped first, so keys from an earlier test cannot mix with
    // the ones given. Each key is then stored as database/<key>.
    explicit SheZhi(const QMap<QString, QString>& zhi)
    {
        QSettings s(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
        s.remove(QStringLiteral("database"));
        for (auto i = zhi.begin(); i != zhi.end(); ++i)
            s.setValue(QStringLiteral("database/") + i.key(), i.value());
    }
    ~SheZhi() { pgceshi::qingChuSheZhi(); }
};

using HangJiDui = QPair<store::HangJi, store::HangJi>;

}  // namespace

class tst_server : public QObject
{
    Q_OBJECT
private slots:
    void noSettingKeepsTheFile();
    void unreachableServerIsReported_data();
    void unreachableServerIsReported();
    void firstConnectionCreatesTheSchema();
    void copyToServerMovesALibrary();
    void loginAfterTheServerWasAway();
    void deskWaitingForALockStaysAliveAndGivesUp();
};

// With the server settings cleared, the catalogue stays a file, opening gives a single success
// prompt, and the status bar label stays empty.
void tst_server::noSettingKeepsTheFile()
{
    JiaYuan jia;
    pgceshi::qingChuSheZhi();
    TiShi tishi;
    auto w = xinChuangKou();
    QVERIFY(QFile::exists(jia.shuJuKu()));
    QVERIFY(!store::shiFuWuQi());
    QCOMPARE(tishi.wenBen(), QStringList{QStringLiteral("打开数据库成功。")});
    QCOMPARE(zhuangTaiLan(*w), QString());
}

void tst_server::unreachableServerIsReported_data()
{
    QTest::addColumn<QString>("zhuJi");
    QTest::addColumn<QString>("ku");
    QTest::addColumn<QString>("yuanYin");  // part of the driver's reason
    // A host starting with "/" is a directory that libpq searches for the socket
    // ".s.PGSQL.<port>". The driver's reason therefore names that path.
    QTest::newRow("no server at the socket") << QStringLiteral("/nonexistent-inkskiff") << QStringLiteral("x")
                                             << QStringLiteral("/nonexistent-inkskiff/.s.PGSQL");
    // The second case needs the test cluster, so it is only added when one is set up.
    if (pgceshi::kaiQi())
        QTest::newRow("no such database")
            << pgceshi::muLu() << QStringLiteral("meiyouzhegeku") << QStringLiteral("meiyouzhegeku");
}

void tst_server::unreachableServerIsReported()
{
    QFETCH(QString, zhuJi);
    QFETCH(QString, ku);
    QFETCH(QString, yuanYin);
    JiaYuan jia;
    SheZhi sheZhi({{QStringLiteral("host"), zhuJi},
                   {QStringLiteral("name"), ku},
                   {QStringLiteral("user"), QStringLiteral("inkskiff")}});
    TiShi tishi;
    auto w = xinChuangKou();
    // The server counts as chosen even though it cannot be reached, and exactly one prompt gives
    // the reason.
    QVERIFY(store::shiFuWuQi());
    QCOMPARE(tishi.jiLu.size(), 1);
    const QString wenBen = tishi.jiLu[0].wenBen;
    QVERIFY2(wenBen.startsWith(QStringLiteral("打开数据库错误。error：")), qPrintable(wenBen));
    QVERIFY2(wenBen.contains(yuanYin), qPrintable(wenBen));
    // No file is created in the documents folder when a server is chosen.
    QVERIFY(!QFile::exists(jia.shuJuKu()));
    // The label names the database even when opening it failed.
    QVERIFY(zhuangTaiLan(*w).contains(ku));
}

void tst_server::firstConnectionCreatesTheSchema()
{
    if (!pgceshi::kaiQi())
        QSKIP("no test cluster (INKSKIFF_TEST_PG)");
    JiaYuan jia;
    // zhunBei reports success with an empty string; any other text is a reason and fails the
    // compare.
    QCOMPARE(pgceshi::zhunBei(), QString());
    TiShi tishi;
    {
        auto w = xinChuangKou();
        QCOMPARE(tishi.wenBen(), QStringList{QStringLiteral("打开数据库成功。")});
        QCOMPARE(zhuangTaiLan(*w),
                 QStringLiteral("数据库：PostgreSQL %1 @ %2").arg(pgceshi::kuMing(), pgceshi::muLu()));
        QVERIFY(!QFile::exists(jia.shuJuKu()));
        const store::HangJieGuo u = yonghu::suoYou();
        QVERIFY2(u.wan(), qPrintable(u.cuoWu));
        QCOMPARE(u.hang, store::HangJi{QStringList({"1", "admin", "admin"})});
        QVERIFY(yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip")).tongGuo);
        // The changed password is what the second window must accept, which shows that the stored
        // rows were kept.
        QVERIFY(yonghu::xiuGaiChaoJiMiMa(QStringLiteral("changed")).wan());
    }
    // A second desk, or a restart, creates nothing and keeps what is stored.
    tishi.qingKong();
    auto w = xinChuangKou();
    QCOMPARE(tishi.wenBen(), QStringList{QStringLiteral("打开数据库成功。")});
    QCOMPARE(yonghu::suoYou().hang.size(), 1);
    QVERIFY(yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("changed")).tongGuo);
    // to_regclass yields NULL for a table that does not exist, and it folds an unquoted name to
    // lower case, so the names are given in lower case.
    for (const char* b : {"users", "shuji", "jieyuejilu", "shezhi"})
        QVERIFY2(
            store::duZhi({QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {QString::fromLatin1(b)}}).zhi.toBool(),
            b);
    pgceshi::qingChuSheZhi();
}

void tst_server::copyToServerMovesALibrary()
{
    if (!pgceshi::kaiQi())
        QSKIP("no test cluster (INKSKIFF_TEST_PG)");
    // Settings cleared below, so the library is built in the file first.
    JiaYuan jia;
    pgceshi::qingChuSheZhi();
    TiShi tishi;
    HangJiDui qian;
    {
        // A one-desk library: a user, two books, one of them lent.
        auto w = xinChuangKou();
        QVERIFY(!store::shiFuWuQi());
        // With admin, this makes two users. Book 2 is lent, and that gives the one jieYueJiLu row
        // the copy must report.
        QVERIFY(yonghu::zengJia(QStringLiteral("zhang"), QStringLiteral("p"), LEI_XING_NORMAL).wan());
        for (int i = 1; i <= 2; ++i) {
            shuji::ShuJi s;
            s.shuMing = QStringLiteral("书%1").arg(i);
            s.zhuangTai = WEI_JIE;
            QVERIFY(shuji::zengJia(i, s, QDate(2026, 1, 1)).wan());
        }
        QVERIFY(jiehuan::jieChu(2, QStringLiteral("李四"), QDate(2026, 1, 1)).wan());
        qian = {yonghu::suoYou().hang, store::duHang(shuji::suoYouYuJu(), 11).hang};
    }
    {
        // The lent book's record lost, as in a file of a program that kept none.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wenjian"));
        // A connection of its own name edits the file without touching the program's open
        // connection.
        db.setDatabaseName(jia.shuJuKu());
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DELETE FROM jieYueJiLu")));
        db.close();
    }
    // Removed only after the block has closed, once the QSqlDatabase handle is gone, since Qt
    // warns about removing a connection still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("wenjian"));
    QCOMPARE(pgceshi::zhunBei(), QString());

    const QString exe = QString::fromLocal8Bit(qgetenv("INKSKIFF_EXE"));
    QProcess p;
    // This process keeps its first settings file for good; the program reads the same one.
    QProcessEnvironment huanJing = QProcessEnvironment::systemEnvironment();
    // QSettings keeps this file at <config home>/ink-skiff/ink-skiff.conf. Going up two
    // directories gives the config home: /tmp/x/ink-skiff/ink-skiff.conf yields /tmp/x.
    huanJing.insert(
        QStringLiteral("XDG_CONFIG_HOME"),
        QFileInfo(
            QFileInfo(QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff")).fileName()).absolutePath())
            .absolutePath());
    p.setProcessEnvironment(huanJing);
    p.start(exe, {QStringLiteral("--copy-to-server")});
    QVERIFY(p.waitForFinished(60000));
    // Standard output then standard error, so the order checks see both streams.
    const QString chu = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(p.exitCode() == 0, qPrintable(chu));
    // The loan rows were deleted from the file, yet one is still reported, and the server ends
    // with one open loan for 李四.
    QVERIFY2(chu.contains(QStringLiteral("users 2, shuJi 2, duZhe 0, jieYueJiLu 1")), qPrintable(chu));
    // The terminal hears how far the copy is, table by table, before the check.
    QVERIFY2(chu.contains(QStringLiteral("copying users: 2 rows\ncopying shuJi: 2 rows\n")), qPrintable(chu));
    QVERIFY2(chu.indexOf(QStringLiteral("checking every row on the server")) > chu.indexOf(QStringLiteral("copying shuJi")),
             qPrintable(chu));
    // Run again onto its own copy: said plainly, nothing written.
    p.start(exe, {QStringLiteral("--copy-to-server")});
    QVERIFY(p.waitForFinished(60000));
    const QString zaiChu = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(p.exitCode() == 0, qPrintable(zaiChu));
    QVERIFY2(zaiChu.startsWith(QStringLiteral("already copied: ")), qPrintable(zaiChu));
    QVERIFY2(zaiChu.contains(QStringLiteral("users 2, shuJi 2, duZhe 0, jieYueJiLu 1")), qPrintable(zaiChu));

    auto w = xinChuangKou();
    QVERIFY(store::shiFuWuQi());
    const HangJiDui hou{yonghu::suoYou().hang, store::duHang(shuji::suoYouYuJu(), 11).hang};
    // The users and books read from the server equal those captured from the file.
    QCOMPARE(hou, qian);
    QCOMPARE(jiehuan::jieYueRenMing(), QStringList{QStringLiteral("李四")});
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE guiHuan = 0")).toInt(), 1);
    // A catalogue in use is never overwritten: refused.
    QVERIFY(zhiXing(QStringLiteral("UPDATE shuJi SET beiZhu = 'changed' WHERE id = 1")));
    p.start(exe, {QStringLiteral("--copy-to-server")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("not empty")));
    QCOMPARE(zhi(QStringLiteral("SELECT beiZhu FROM shuJi WHERE id = 1")).toString(), QStringLiteral("changed"));
    // The next user gets the id the file would have given.
    QVERIFY(yonghu::zengJia(QStringLiteral("wang"), QStringLiteral("p"), LEI_XING_NORMAL).wan());
    QCOMPARE(yonghu::suoYou().hang.last().first(), QStringLiteral("3"));
    pgceshi::qingChuSheZhi();
}

void tst_server::loginAfterTheServerWasAway()
{
    if (!pgceshi::kaiQi())
        QSKIP("no test cluster (INKSKIFF_TEST_PG)");
    JiaYuan jia;
    TiShi tishi;
    {
        // A restart of the server ends the desk's session: the next login just works.
        auto w = xinChuangKou();
        tishi.qingKong();
        // duanKai reports success with an empty string. The login that follows must raise no
        // prompt.
        QCOMPARE(pgceshi::duanKai(), QString());
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        QCOMPARE(tishi.wenBen(), QStringList());
    }
    auto w = xinChuangKou();
    tishi.qingKong();
    {
        // While the server is away, every attempt says why.
        pgceshi::BuJieShou bu;
        QCOMPARE(bu.cuoWu, QString());
        QCOMPARE(pgceshi::duanKai(), QString());
        for (int i = 0; i < 2; ++i) {
            dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
            QCOMPARE(w->yiDengLu, 0);
            QCOMPARE(tishi.jiLu.size(), i + 1);
            const QString wenBen = tishi.jiLu.last().wenBen;
            QVERIFY2(wenBen.startsWith(QStringLiteral("读取数据库失败。error：")), qPrintable(wenBen));
            QVERIFY2(wenBen.contains(QStringLiteral("not currently accepting connections")), qPrintable(wenBen));
        }
    }
    // Back again, without a restart of the program.
    tishi.qingKong();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QCOMPARE(tishi.wenBen(), QStringList());
}

void tst_server::deskWaitingForALockStaysAliveAndGivesUp()
{
    if (!pgceshi::kaiQi())
        QSKIP("no test cluster (INKSKIFF_TEST_PG)");
    JiaYuan jia;
    // A short wait for the server, for this test only.
    struct ChaoShi {
        ChaoShi()
        {
            QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff")).setValue(JIAN, QStringLiteral("2"));
        }
        ~ChaoShi() { QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff")).remove(JIAN); }
        const QString JIAN = QStringLiteral("database/timeout");
    } chaoShi;
    TiShi tishi;
    // A shown, enlarged window, so that the table cell has a real place for the mouse click.
    auto w = xianShiChuangKou();
    w->resize(1280, 800);
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng)"
                                   " VALUES (1, '周易', '1', '未借', '')")));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    w->qpb_JieHuan->click();
    auto* p = qobject_cast<JieHuanGongNengLan*>(w->qgb_GongNengMianBan);
    QVERIFY(p);
    p->qle_JieHuan_TuShuGuan_ChaXun->setText(QStringLiteral("周"));
    p->qpb_JieHuan_TuShuGuan_ChaXun->click();
    QTableView* v = p->qtv_JieHuan_TuShuGuan;
    // Layout happens after showing, so the test waits until the cell's centre lies inside the
    // viewport before clicking it.
    QTRY_VERIFY(v->viewport()->rect().contains(v->visualRect(v->model()->index(0, 1)).center()));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(v->model()->index(0, 1)).center());
    QCOMPARE(p->tuShuGuanId, 1);
    tishi.qingKong();

    // What the window shows while the lending waits for the book another session holds.
    QStringList shiJian, xiaoXi;
    // Polled every 50 ms during the blocking click. It only gathers samples if events keep being
    // processed while the lending waits.
    QTimer kan;
    connect(&kan, &QTimer::timeout, [&] {
        if (!shiJian.contains(w->qlb_ShiJian->text()))
            shiJian << w->qlb_ShiJian->text();
        xiaoXi << w->statusBar()->currentMessage();
    });
    {
        // A second session holds book 1 with FOR UPDATE inside an open transaction, so the lending
        // has to wait for it until the 2 s timeout.
        pgceshi::ZhuLianJie zhu;
        QVERIFY(zhu.zhiXing(QStringLiteral("BEGIN")));
        QVERIFY(zhu.zhiXing(QStringLiteral("SELECT 1 FROM shuJi WHERE id = 1 FOR UPDATE")));
        p->qle_JieHuan_JieYueReng->setText(QStringLiteral("孟"));
        // The answer for the confirmation the lending asks first; that confirmation is the first
        // of the two prompts counted below.
        tishi.daFu(QStringLiteral("确定"));
        kan.start(50);
        p->qpb_JieHuan_TuShuGuan_Jie->click();
        kan.stop();
        // Rolling back releases the row lock for the second try.
        zhu.zhiXing(QStringLiteral("ROLLBACK"));
    }
    // The clock kept ticking and the status bar said that the desk waits.
    QVERIFY2(shiJian.size() >= 2, qPrintable(shiJian.join(QLatin1Char(','))));
    QVERIFY(xiaoXi.contains(QStringLiteral("正在等待服务器…")));
    // The waiting message is gone once the call has returned.
    QCOMPARE(w->statusBar()->currentMessage(), QString());
    QCOMPARE(tishi.jiLu.size(), 2);
    QCOMPARE(tishi.jiLu[1].biaoTi, QStringLiteral("错误"));
    const QString wenBen = tishi.jiLu[1].wenBen;
    QVERIFY2(wenBen.startsWith(QStringLiteral("借出书籍失败。error：服务器在2秒内没有回答")), qPrintable(wenBen));
    QVERIFY2(wenBen.contains(QStringLiteral("[database]")) && wenBen.contains(QStringLiteral("timeout")),
             qPrintable(wenBen));
    // The timed-out lending changed nothing: the book is still '未借' and there is no loan record.
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = 1")).toString(), QStringLiteral("未借"));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM jieYueJiLu")).toInt(), 0);

    // Nobody holds the book any more: the same lending goes through.
    tishi.qingKong();
    // The confirmation is asked again, so it is answered again.
    tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("借出书籍成功。"));
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = 1")).toString(), QStringLiteral("已借"));
}

QTEST_MAIN(tst_server)
#include "tst_server.moc"
