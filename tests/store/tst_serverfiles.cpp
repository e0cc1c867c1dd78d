// Backups of a server catalogue: the server's data written as the program's own SQLite file
// and read back into the server in one transaction. On the SQLite file there is nothing to
// convert, and every case is skipped.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "fuwuqibeifen.h"
#include "kuaizhao.h"
#include "kujia.h"
#include "loans.h"
#include "password.h"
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
    QVERIFY2(jg.chengGong, qPrintable(jg.cuoWu));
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
};

void tst_serverfiles::snapshotIsAFileOfTheProgram()
{
    KuJia k;
    QVERIFY2(k.jg.chengGong, qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    for (const char* m : {"a", "b"})
        QVERIFY(yonghu::zengJia(QString::fromLatin1(m), QStringLiteral("p"), LEI_XING_NORMAL).chengGong);
    QVERIFY(yonghu::zengJia(QStringLiteral("c"), QStringLiteral("p"), LEI_XING_NORMAL).chengGong);
    QVERIFY(yonghu::shanChu(4).chengGong);  // the server's counter is back at 3
    zengShu(1, QStringLiteral("一"));
    zengShu(2, QStringLiteral("二"));
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("张三"), D0).chengGong);
    QVERIFY(jieyue::sheZhiJieQi(14).chengGong);

    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("beifen.dat"));
    const store::JieGuo jg = store::daoChu(store::shuJuKuLuJing(), lu);
    QVERIFY2(jg.chengGong, qPrintable(jg.cuoWu));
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
    QVERIFY(shuji::shanChu(1, D0).chengGong);
    QVERIFY(!store::fuWuQiHeWenJianBuTong(lu).isEmpty());
}

void tst_serverfiles::importReplacesInOneTransaction()
{
    KuJia k;
    QVERIFY2(k.jg.chengGong, qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("beifen.dat"));
    // A file written by the program on one desk: a lent book, a deleted user (counter 3).
    QVERIFY(store::fuWuQiDaoChu(lu).chengGong);
    QCOMPARE(
        wenJian(lu, {QStringLiteral("INSERT INTO users (id, user, password, leiXing) VALUES (2, 'x', 'p', 'normal'),"
                                    " (3, 'y', 'p', 'normal')"),
                     QStringLiteral("DELETE FROM users WHERE id = 3"),
                     QStringLiteral("UPDATE sqlite_sequence SET seq = 3 WHERE name = 'users'"),
                     QStringLiteral(
                         "INSERT INTO shuJi (id, shuMing, zhuangTai, jieYueReng) VALUES (5, '五', '已借', '李四')")}),
        QStringList());

    const store::JieGuo jg = store::fuWuQiDaoRu(lu);
    QVERIFY2(jg.chengGong, qPrintable(jg.cuoWu));
    // No file is a difference, never a match.
    QVERIFY(!store::fuWuQiHeWenJianBuTong(muLu.filePath(QStringLiteral("meiyou.dat"))).isEmpty());
    // The books and users are the file's; the lent book got its record, as on opening the file.
    QCOMPARE(store::duHang(shuji::suoYouYuJu(), 11).hang.size(), 2);
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::DangQian, D0).hang.size(), 1);
    // The next user id follows the file's counter, as SQLite would hand it out.
    QVERIFY(yonghu::zengJia(QStringLiteral("z"), QStringLiteral("p"), LEI_XING_NORMAL).chengGong);
    QCOMPARE(yonghu::suoYou().hang.last().first(), QStringLiteral("4"));

    // A file whose last row the server refuses changes nothing at all.
    const QString huai = muLu.filePath(QStringLiteral("huai.dat"));
    QVERIFY(store::fuWuQiDaoChu(huai).chengGong);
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
    QVERIFY(!store::fuWuQiDaoRu(huai).chengGong);
    QStringList hou;
    for (const store::Hang& h : yonghu::suoYou().hang)
        hou << h.join(QLatin1Char('|'));
    QCOMPARE(hou, qian);
    QCOMPARE(store::duHang(shuji::suoYouYuJu(), 11).hang.size(), 2);
}

QTEST_GUILESS_MAIN(tst_serverfiles)
#include "tst_serverfiles.moc"
