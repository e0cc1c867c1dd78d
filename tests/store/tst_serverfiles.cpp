// Backups of a server catalogue: the server's data written as the program's own SQLite file
// and read back into the server in one transaction. On the SQLite file there is nothing to
// convert, and every case is skipped.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "daochu.h"
#include "database.h"
#include "fuwuqibeifen.h"
#include "kuaizhao.h"
#include "kujia.h"
#include "loans.h"
#include "password.h"
#include "qianyi.h"
#include "users.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

const QDate D0(2026, 3, 10);

void zengShu(store::Id id, const QString& shuMing)
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.zhuangTai = WEI_JIE;
    const store::JieGuo jg = shuji::zengJia(id, s, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

// Runs `sql` on a database file of its own connection; the first column of every row.
QStringList wenJian(const QString& lu, const QStringList& sql)
{
    QStringList r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wenjian"));
        db.setDatabaseName(lu);
        if (db.open()) {
            QSqlQuery q(db);
            for (const QString& s : sql) {
                if (!q.exec(s))
                    r << QStringLiteral("error");
                while (q.isSelect() && q.next())
                    r << q.value(0).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("wenjian"));
    return r;
}

// A database file of the program with its administrator (the clear password "mu-lan" of an
// earlier program), then `yuJu`.
QString puWenJian(const QString& lu, const QStringList& yuJu)
{
    QStringList quan = store::wenJianMoShi();
    quan << QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('admin', 'mu-lan', 'admin')");
    quan += yuJu;
    for (const QString& r : wenJian(lu, quan)) {
        if (r == QLatin1String("error"))
            return QStringLiteral("a statement failed");
    }
    return QString();
}

// The loan tables as the program of the first schema version made them: no readers yet.
QStringList chengXuJieYueBiao()
{
    QStringList r;
    for (const store::YuJu& y : qianyi::buZhouBiao(false)) {
        const QString s = QString(y.sql).remove(
            QStringLiteral(", duZheId INTEGER, xuJieCiShu INTEGER NOT NULL DEFAULT 0, chaoXianQueRen TEXT,"
                           " guanBiFangShi TEXT"));
        if (!s.contains(QLatin1String("duZhe")) && !s.contains(QLatin1String("shuJiKuoZhan"))
            && !s.contains(QLatin1String("panDian")))
            r << s;
    }
    return r;
}

// Every row of `biao` on the server, as "a|b|…".
QStringList fuWuQiHang(const QString& biao, int lieShu)
{
    QStringList r;
    const store::HangJieGuo h = store::duHang({QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(biao), {}}, lieShu);
    if (!h.wan())
        return {QStringLiteral("error: ") + h.cuoWu};
    for (const store::Hang& x : h.hang)
        r << x.join(QLatin1Char('|'));
    return r;
}

// Which of the program's tables the server has, and the rows of each.
QStringList fuWuQiZhuangTai()
{
    QStringList r;
    const QList<QPair<QString, int>> biao{{QStringLiteral("users"), 4},
                                          {QStringLiteral("shuJi"), 11},
                                          {QStringLiteral("jieYueJiLu"), 10},
                                          {QStringLiteral("sheZhi"), 2}};
    for (const auto& b : biao) {
        if (!store::duZhi({QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {b.first.toLower()}}).zhi.toBool()) {
            r << b.first + QStringLiteral(": none");
            continue;
        }
        r << b.first + QStringLiteral(":") << fuWuQiHang(b.first, b.second);
    }
    return r;
}

QString pgZhiXing(const QStringList& sql)
{
    return pgceshi::zhiXing(pgceshi::kuMing(), sql);
}

// The server's schema version as its settings row holds it.
QString banBen()
{
    return store::duZhi({QStringLiteral("SELECT zhi FROM sheZhi WHERE ming = 'moShiBanBen'"), {}}).zhi.toString();
}

}  // namespace

class tst_serverfiles : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (!pgceshi::kaiQi())
            QSKIP("the database file is its own backup");
    }
    void initTestCase() { QVERIFY(mima::chuShiHua()); }
    void snapshotIsAFileOfTheProgram();
    void importReplacesInOneTransaction();
    void copyMakesTheRecordsOpeningMakes_data();
    void copyMakesTheRecordsOpeningMakes();
    void failedCopyLeavesTheServerAsItWas_data();
    void failedCopyLeavesTheServerAsItWas();
    void valuesThatAreNoTextAreCopiedAsTheirText_data();
    void valuesThatAreNoTextAreCopiedAsTheirText();
    void newerProgramIsNotCopied_data();
    void newerProgramIsNotCopied();
};

void tst_serverfiles::snapshotIsAFileOfTheProgram()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    for (const char* m : {"a", "b"})
        QVERIFY(yonghu::zengJia(QString::fromLatin1(m), QStringLiteral("p"), LEI_XING_NORMAL).wan());
    QVERIFY(yonghu::zengJia(QStringLiteral("c"), QStringLiteral("p"), LEI_XING_NORMAL).wan());
    QVERIFY(yonghu::shanChu(4).wan());  // the server's counter is back at 3
    zengShu(1, QStringLiteral("一"));
    zengShu(2, QStringLiteral("二"));
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("张三"), D0).wan());
    QVERIFY(jieyue::sheZhiJieQi(14).wan());

    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("beifen.dat"));
    const store::JieGuo jg = store::daoChu(store::shuJuKuLuJing(), lu);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QVERIFY(store::shiBenChengXuShuJuKu(lu));
    QCOMPARE(store::fuWuQiHeWenJianBuTong(lu), QString());
    // The same schema text as a file the program creates, and the counters the server has.
    QCOMPARE(wenJian(lu, {QStringLiteral(
                             "SELECT sql FROM sqlite_master WHERE name IN ('users', 'shuJi') ORDER BY name DESC")}),
             store::wenJianMoShi());
    QCOMPARE(wenJian(lu, {QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'users'"),
                          QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE guiHuan = 0"),
                          QStringLiteral("SELECT zhi FROM sheZhi WHERE ming = 'jieQi'"),
                          QStringLiteral("PRAGMA journal_mode")}),
             QStringList({"3", "1", "14", "delete"}));

    // A later change on the server is not in the file.
    QVERIFY(shuji::shanChu(1, D0).wan());
    QVERIFY(!store::fuWuQiHeWenJianBuTong(lu).isEmpty());
}

void tst_serverfiles::importReplacesInOneTransaction()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("beifen.dat"));
    // A file written by the program on one desk: a lent book, a deleted user (counter 3).
    QVERIFY(store::fuWuQiDaoChu(lu).wan());
    QCOMPARE(
        wenJian(lu, {QStringLiteral("INSERT INTO users (id, user, password, leiXing) VALUES (2, 'x', 'p', 'normal'),"
                                    " (3, 'y', 'p', 'normal')"),
                     QStringLiteral("DELETE FROM users WHERE id = 3"),
                     QStringLiteral("UPDATE sqlite_sequence SET seq = 3 WHERE name = 'users'"),
                     QStringLiteral(
                         "INSERT INTO shuJi (id, shuMing, zhuangTai, jieYueReng) VALUES (5, '五', '已借', '李四')")}),
        QStringList());

    const store::JieGuo jg = store::fuWuQiDaoRu(lu);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    // No file is a difference, never a match.
    QVERIFY(!store::fuWuQiHeWenJianBuTong(muLu.filePath(QStringLiteral("meiyou.dat"))).isEmpty());
    // The books and users are the file's; the lent book got its record, as on opening the file.
    QCOMPARE(store::duHang(shuji::suoYouYuJu(), 11).hang.size(), 2);
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::DangQian, D0).hang.size(), 1);
    // The next user id follows the file's counter, as SQLite would hand it out.
    QVERIFY(yonghu::zengJia(QStringLiteral("z"), QStringLiteral("p"), LEI_XING_NORMAL).wan());
    QCOMPARE(yonghu::suoYou().hang.last().first(), QStringLiteral("4"));

    // A file whose last row the server refuses changes nothing at all.
    const QString huai = muLu.filePath(QStringLiteral("huai.dat"));
    QVERIFY(store::fuWuQiDaoChu(huai).wan());
    QCOMPARE(wenJian(huai, {QStringLiteral("DELETE FROM users WHERE id = 4"),
                            QStringLiteral("INSERT INTO shuJi (id, shuMing) VALUES (9, '九'), (9, '重')")}),
             QStringList({"error"}));
    QCOMPARE(
        wenJian(huai, {QStringLiteral("CREATE TABLE t (x)"), QStringLiteral("DROP TABLE shuJi"),
                       QStringLiteral("CREATE TABLE shuJi (id INTEGER, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe,"
                                      " chuBanRiQi, zhuangTai, jieYueReng, beiZhu)"),
                       QStringLiteral("INSERT INTO shuJi (id, shuMing) VALUES (1, '一'), (1, '重')")}),
        QStringList());
    const QStringList qian = [] {
        QStringList r;
        for (const store::Hang& h : yonghu::suoYou().hang)
            r << h.join(QLatin1Char('|'));
        return r;
    }();
    QVERIFY(!store::fuWuQiDaoRu(huai).wan());
    QStringList hou;
    for (const store::Hang& h : yonghu::suoYou().hang)
        hou << h.join(QLatin1Char('|'));
    QCOMPARE(hou, qian);
    QCOMPARE(store::duHang(shuji::suoYouYuJu(), 11).hang.size(), 2);
}

void tst_serverfiles::copyMakesTheRecordsOpeningMakes_data()
{
    QTest::addColumn<QStringList>("yuJu");      // the file, after users, shuJi and the administrator
    QTest::addColumn<QStringList>("jiLu");      // the loan records on the server afterwards
    QTest::addColumn<QStringList>("shuLiang");  // the counts reported
    const QStringList shu{
        QStringLiteral(
            "INSERT INTO users (user, password, leiXing) VALUES ('zhang', 'p', 'normal'), ('li', 'p', 'normal')"),
        QStringLiteral("DELETE FROM users WHERE user = 'li'"),
        QStringLiteral(
            "INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES"
            " (1, '一', 'I1', '已借', '张三'), (2, '二', 'I2', '已借', '李四'), (3, '三', 'I3', '未借', '')")};
    QTest::newRow("a file of a program that kept no records")
        << shu << QStringList{"1|1|一|I1|张三|||0||0", "2|2|二|I2|李四|||0||0"}
        << QStringList{"users 2", "shuJi 3", "duZhe 0", "jieYueJiLu 2", "sheZhi 0", "shuJiKuoZhan 0", "panDian 0", "panDianSaoMa 0"};
    // Book 1 has its record, book 2 has none, book 3 was returned where no record was kept,
    // and book 1's borrower was renamed there.
    QTest::newRow("a lent book without its record")
        << (QStringList(shu) << chengXuJieYueBiao()
                             << QStringLiteral(
                                    "INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi,"
                                    " yingHuanRiQi) VALUES (1, '一', 'I1', '张', '2026-03-01', '2026-03-31'),"
                                    " (3, '三', 'I3', '王五', '2026-03-02', '2026-04-01')")
                             << QStringLiteral("INSERT INTO sheZhi (ming, zhi) VALUES ('jieQi', '14')"))
        << QStringList{"1|1|一|I1|张三|2026-03-01|2026-03-31|0||0", "2|3|三|I3|王五|2026-03-02|2026-04-01|1||0",
                       "3|2|二|I2|李四|||0||0"}
        << QStringList{"users 2", "shuJi 3", "duZhe 0", "jieYueJiLu 3", "sheZhi 1", "shuJiKuoZhan 0", "panDian 0", "panDianSaoMa 0"};
}

void tst_serverfiles::copyMakesTheRecordsOpeningMakes()
{
    QFETCH(QStringList, yuJu);
    QFETCH(QStringList, jiLu);
    QFETCH(QStringList, shuLiang);
    KuJia k;  // a desk started first: the schema and the built-in administrator only
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("ku.dat"));
    QCOMPARE(puWenJian(lu, yuJu), QString());

    store::FuZhiJieGuo jg = store::fuZhiDaoFuWuQi(lu);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QVERIFY(!jg.yiFuZhiGuo);
    QCOMPARE(jg.shuLiang, shuLiang);
    QCOMPARE(fuWuQiHang(QStringLiteral("jieYueJiLu"), 10), jiLu);
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::DangQian, D0).hang.size(), 2);
    // The file of an earlier program came up to this program's schema on its way.
    QCOMPARE(banBen(), QString::number(qianyi::BAN_BEN));
    QCOMPARE(wenJian(lu, {QStringLiteral("PRAGMA user_version")}), QStringList{"0"});
    const QStringList hou = fuWuQiZhuangTai();

    // Once more: the server holds exactly this copy, says so and is left as it is.
    jg = store::fuZhiDaoFuWuQi(lu);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QVERIFY(jg.yiFuZhiGuo);
    QCOMPARE(jg.shuLiang, shuLiang);
    QCOMPARE(fuWuQiZhuangTai(), hou);
    // The file's users replaced the first start's administrator.
    QVERIFY(yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("mu-lan")).tongGuo);

    // The next ids are those the file would hand out: user 4, after the deleted 3.
    QVERIFY(yonghu::zengJia(QStringLiteral("wang"), QStringLiteral("p"), LEI_XING_NORMAL).wan());
    QCOMPARE(yonghu::suoYou().hang.last().first(), QStringLiteral("4"));
    QVERIFY(jiehuan::jieChu(3, QStringLiteral("赵六"), D0).wan());
    QCOMPARE(fuWuQiHang(QStringLiteral("jieYueJiLu"), 10).last().left(2),
             QString::number(jiLu.size() + 1) + QLatin1Char('|'));

    // A catalogue in use is never overwritten.
    const QStringList zaiYong = fuWuQiZhuangTai();
    jg = store::fuZhiDaoFuWuQi(lu);
    QVERIFY(!jg.wan());
    QVERIFY(!jg.yiFuZhiGuo);
    QVERIFY2(jg.cuoWu.contains(QStringLiteral("not empty")), qPrintable(jg.cuoWu));
    QCOMPARE(fuWuQiZhuangTai(), zaiYong);
}

void tst_serverfiles::failedCopyLeavesTheServerAsItWas_data()
{
    QTest::addColumn<bool>("kaiGuo");              // a desk started on the server before
    QTest::addColumn<QStringList>("fuWuQiHuai");   // on the server before the copy
    QTest::addColumn<QStringList>("wenJianHuai");  // in the file after its 150 books
    QTest::addColumn<QStringList>("fuWuQiXiu");    // mends the server
    QTest::addColumn<QStringList>("wenJianXiu");   // mends the file
    QTest::addColumn<QString>("yuanYin");
    QTest::newRow("no tables yet, the server refuses the file's 150th book")
        << false << QStringList() << QStringList{QStringLiteral("INSERT INTO shuJi (id, shuMing) VALUES (150, '重')")}
        << QStringList() << QStringList{QStringLiteral("DELETE FROM shuJi WHERE shuMing = '重'")}
        << QStringLiteral("shuJi id 150");
    QTest::newRow("after a first start, the server alters the 120th book")
        << true
        << QStringList{QStringLiteral("CREATE FUNCTION gai() RETURNS trigger AS $$ BEGIN IF NEW.id = 120 THEN"
                                      " NEW.zuoZhe := 'x'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"),
                       QStringLiteral("CREATE TRIGGER gai BEFORE INSERT ON shuJi FOR EACH ROW EXECUTE FUNCTION gai()")}
        << QStringList() << QStringList{QStringLiteral("DROP TRIGGER gai ON shuJi")} << QStringList()
        << QStringLiteral("check failed: shuJi: row 120 differs");
}

void tst_serverfiles::failedCopyLeavesTheServerAsItWas()
{
    QFETCH(bool, kaiGuo);
    QFETCH(QStringList, fuWuQiHuai);
    QFETCH(QStringList, wenJianHuai);
    QFETCH(QStringList, fuWuQiXiu);
    QFETCH(QStringList, wenJianXiu);
    QFETCH(QString, yuanYin);
    KuJia k(kaiGuo);
    QVERIFY2(k.zhunBeiCuoWu.isEmpty(), qPrintable(k.zhunBeiCuoWu));
    QVERIFY2(!kaiGuo || k.jg.wan(), qPrintable(k.jg.cuoWu));
    QCOMPARE(pgZhiXing(fuWuQiHuai), QString());
    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("ku.dat"));
    // Book ids may repeat in a file like this one; the server's key refuses them.
    QStringList yuJu{QStringLiteral("DROP TABLE shuJi"),
                     QStringLiteral("CREATE TABLE shuJi (id INTEGER, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe,"
                                    " chuBanRiQi, zhuangTai, jieYueReng, beiZhu)")};
    for (int i = 1; i <= 150; ++i)
        yuJu << QStringLiteral("INSERT INTO shuJi (id, shuMing, zuoZhe, zhuangTai, jieYueReng) VALUES"
                               " (%1, '书%1', '作者', '%2', '%3')")
                    .arg(i)
                    .arg(i % 3 ? WEI_JIE : YI_JIE, i % 3 ? QString() : QStringLiteral("张三"));
    QCOMPARE(puWenJian(lu, yuJu + wenJianHuai), QString());
    QVERIFY(store::lianJie().isOpen() || store::lianJie().open());
    const QStringList qian = fuWuQiZhuangTai();

    store::FuZhiJieGuo jg = store::fuZhiDaoFuWuQi(lu);
    QVERIFY(!jg.wan());
    QVERIFY2(jg.cuoWu.contains(yuanYin), qPrintable(jg.cuoWu));
    QCOMPARE(fuWuQiZhuangTai(), qian);

    // Nothing of the failed copy stands in the way of the next one.
    QCOMPARE(pgZhiXing(fuWuQiXiu), QString());
    QCOMPARE(wenJian(lu, wenJianXiu), QStringList());
    jg = store::fuZhiDaoFuWuQi(lu);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(jg.shuLiang, QStringList({"users 1", "shuJi 150", "duZhe 0", "jieYueJiLu 50", "sheZhi 0", "shuJiKuoZhan 0", "panDian 0", "panDianSaoMa 0"}));
    QCOMPARE(store::fuWuQiHeWenJianBuTong(lu), QString());
    QCOMPARE(fuWuQiHang(QStringLiteral("shuJi"), 11).at(119).section(QLatin1Char('|'), 2, 2), QStringLiteral("作者"));
}

void tst_serverfiles::valuesThatAreNoTextAreCopiedAsTheirText_data()
{
    QTest::addColumn<QString>("lie");
    QTest::addColumn<QString>("zhi");  // SQL literal stored in the file
    QTest::addColumn<QString>("wenBen");
    QTest::newRow("BLOB author") << QStringLiteral("zuoZhe") << QStringLiteral("X'E5BCA0E4B889'")
                                 << QStringLiteral("张三");
    QTest::newRow("BLOB title") << QStringLiteral("shuMing") << QStringLiteral("X'E4B880'") << QStringLiteral("一");
    QTest::newRow("integer ISBN") << QStringLiteral("ISBN") << QStringLiteral("9787111213826")
                                  << QStringLiteral("9787111213826");
    QTest::newRow("real pages") << QStringLiteral("yeShu") << QStringLiteral("1e20") << QStringLiteral("1.0e+20");
}

void tst_serverfiles::valuesThatAreNoTextAreCopiedAsTheirText()
{
    QFETCH(QString, lie);
    QFETCH(QString, zhi);
    QFETCH(QString, wenBen);
    KuJia k(false);
    QVERIFY2(k.zhunBeiCuoWu.isEmpty(), qPrintable(k.zhunBeiCuoWu));
    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("ku.dat"));
    QCOMPARE(puWenJian(lu, {QStringLiteral("DROP TABLE shuJi"),
                            QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY, shuMing, zuoZhe, ISBN, yeShu,"
                                           " jiaGe, chuBanShe, chuBanRiQi, zhuangTai, jieYueReng, beiZhu)"),
                            QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai) VALUES (1, '书', '未借')"),
                            QStringLiteral("UPDATE shuJi SET %1 = %2").arg(lie, zhi)}),
             QString());
    QCOMPARE(wenJian(lu, {QStringLiteral("SELECT typeof(%1) = 'text' FROM shuJi").arg(lie)}), QStringList{"0"});

    const store::FuZhiJieGuo jg = store::fuZhiDaoFuWuQi(lu);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(store::duZhi({QStringLiteral("SELECT %1 FROM shuJi WHERE id = 1").arg(lie), {}}).zhi.toString(), wenBen);
}

void tst_serverfiles::newerProgramIsNotCopied_data()
{
    QTest::addColumn<bool>("kaiGuo");          // a desk started on the server before
    QTest::addColumn<QStringList>("fuWuQi");   // on the server before the copy
    QTest::addColumn<int>("wenJianBanBen");    // the file's version
    QTest::addColumn<QString>("yuanYin");
    const int xin = qianyi::BAN_BEN + 1;
    QTest::newRow("a file of a newer program, a server without tables")
        << false << QStringList() << xin
        << QStringLiteral("comes from a newer version of the program (schema version %1; this program knows up to %2)")
               .arg(xin)
               .arg(qianyi::BAN_BEN);
    QTest::newRow("a file of a newer program, a server a desk started")
        << true << QStringList() << xin << QStringLiteral("schema version %1").arg(xin);
    QTest::newRow("a server of a newer program")
        << true << QStringList{QStringLiteral("UPDATE sheZhi SET zhi = '%1' WHERE ming = 'moShiBanBen'").arg(xin)}
        << qianyi::BAN_BEN << QStringLiteral("第%1版").arg(xin);
}

void tst_serverfiles::newerProgramIsNotCopied()
{
    QFETCH(bool, kaiGuo);
    QFETCH(QStringList, fuWuQi);
    QFETCH(int, wenJianBanBen);
    QFETCH(QString, yuanYin);
    KuJia k(kaiGuo);
    QVERIFY2(k.zhunBeiCuoWu.isEmpty(), qPrintable(k.zhunBeiCuoWu));
    QVERIFY2(!kaiGuo || k.jg.wan(), qPrintable(k.jg.cuoWu));
    QCOMPARE(pgZhiXing(fuWuQi), QString());
    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("ku.dat"));
    QStringList dangQian;  // the tables as this version makes them
    for (const store::YuJu& y : qianyi::buZhouBiao(false))
        dangQian << y.sql;
    QCOMPARE(puWenJian(lu, dangQian
                               << QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai, jieYueReng)"
                                                 " VALUES (1, '一', '已借', '张三')")
                               << QStringLiteral("PRAGMA user_version = %1").arg(wenJianBanBen)),
             QString());
    QVERIFY(store::lianJie().isOpen() || store::lianJie().open());
    const QStringList qian = fuWuQiZhuangTai();
    const QStringList wenJianQian = wenJian(lu, {QStringLiteral("SELECT count(*) FROM jieYueJiLu")});

    const store::FuZhiJieGuo jg = store::fuZhiDaoFuWuQi(lu);
    QVERIFY(!jg.wan());
    QVERIFY2(jg.cuoWu.contains(yuanYin), qPrintable(jg.cuoWu));
    QCOMPARE(fuWuQiZhuangTai(), qian);
    QCOMPARE(wenJian(lu, {QStringLiteral("SELECT count(*) FROM jieYueJiLu")}), wenJianQian);
}

QTEST_GUILESS_MAIN(tst_serverfiles)
#include "tst_serverfiles.moc"
