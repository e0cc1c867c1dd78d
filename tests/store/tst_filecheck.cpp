// The check a database file passes before it goes live (an import, on either kind of
// database): every table the program uses is a real table in the form its statements rely on.
// Files are laid with SQLite whatever the program is connected to; on a server a refused file
// leaves the server's rows as they were.
#include "books.h"
#include "circulation.h"
#include "database.h"
#include "fuwuqibeifen.h"
#include "kuaizhao.h"
#include "kujia.h"
#include "loans.h"
#include "password.h"
#include "qianyi.h"
#include "users.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fixed "today" for the lending and deleting that files which pass go through, so the result does
// not depend on the clock.
const QDate D0(2026, 3, 10);

// Lays a database file with `yuJu`: empty when every statement ran, else the first error.
QString puWenJian(const QString& lu, const QStringList& yuJu)
{
    // Stays empty unless the file cannot be opened or a statement fails; the caller compares it
    // with an empty QString.
    QString cuoWu;
    {
        // The handle lives in its own block so that it is destroyed before removeDatabase runs,
        // since Qt warns about a connection still in use otherwise. The named connection keeps it
        // apart from the connection the program opens.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("puwenjian"));
        db.setDatabaseName(lu);
        if (!db.open()) {
            cuoWu = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const QString& s : yuJu) {
                // Stops at the first failing statement, so later ones never run on a half-laid
                // file. The failing statement leads the message, which shows which row of the data
                // went wrong.
                if (!q.exec(s)) {
                    cuoWu = s + QStringLiteral(": ") + q.lastError().text();
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("puwenjian"));
    return cuoWu;
}

// Keeps the statements of qianyi::buZhouBiao(false) that name neither shuJiKuoZhan nor panDian, in
// their order there. The data function relies on that order: it takes the first as the loan
// records table and the last as the settings table.
QStringList chengXuJieYueBiao()
{
    QStringList r;
    for (const store::YuJu& y : qianyi::buZhouBiao(false))
        if (!y.sql.contains(QLatin1String("shuJiKuoZhan")) && !y.sql.contains(QLatin1String("panDian")))
            r << y.sql;
    return r;
}

// The loan records table as the program makes it, with `ti` put in place of `yuan`.
QString jieYueBiao(const QString& yuan, const QString& ti)
{
    // QString::replace swaps every occurrence of `yuan`. If `yuan` is not in the statement, the
    // table comes out unchanged and the row would test the program's own table.
    QString s = chengXuJieYueBiao().first();
    return s.replace(yuan, ti);
}

// Every row of users. It is taken before and after a server import to show that a refused file
// changed nothing.
store::HangJi yongHu()
{
    return yonghu::suoYou().hang;
}

}  // namespace

// One data-driven test. initTestCase must succeed first, because QtTest runs no test function
// after it fails.
class tst_filecheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(mima::chuShiHua()); }
    void everyTableIsChecked_data();
    void everyTableIsChecked();
};

void tst_filecheck::everyTableIsChecked_data()
{
    QTest::addColumn<QStringList>("yuJu");  // after users and shuJi of the program, its administrator and a book
    QTest::addColumn<QString>("yuanYin");   // part of the reason; empty: the file may go live
    // `yuanYin` defaults to empty, so a row given only a name and statements expects the file to
    // pass.
    const auto hang = [](const char* ming, const QStringList& yuJu, const QString& yuanYin = QString()) {
        QTest::newRow(ming) << yuJu << yuanYin;
    };
    const QString jiLu = chengXuJieYueBiao().first();
    const QString sheZhi = chengXuJieYueBiao().last();
    // Stamps the file with the program's current version. The version decides what a missing
    // column means, as the two rows on loan records without readers show.
    const QString banBen = QStringLiteral("PRAGMA user_version = %1").arg(qianyi::BAN_BEN);
    // The statements that create the readers table. Later rows take duZhe.first(), so at least one
    // statement must match.
    QStringList duZhe;
    for (const QString& s : chengXuJieYueBiao())
        if (s.contains(QLatin1String(" duZhe (")))
            duZhe << s;

    // With no statements, the file holds only the program's users and shuJi with one administrator
    // and one book. A file without loan tables still passes.
    hang("older file without loan tables", {});
    hang("loan tables as the program makes them", chengXuJieYueBiao() << banBen);
    // An added column and a view under a name that is not checked are tolerated. Upper-cased
    // statement text is accepted too, as SQLite identifiers are case-insensitive.
    hang("an added column, an unrelated view, names in capitals",
         {jiLu.toUpper(), "ALTER TABLE jieYueJiLu ADD COLUMN biZhu TEXT",
          "CREATE VIEW jieChu AS SELECT * FROM jieYueJiLu WHERE guiHuan = 0", sheZhi, banBen});
    // A file of the first version knows no readers: the steps bring them when it goes live.
    hang("loan records of the first version without readers",
         {QString(jiLu).replace(", duZheId INTEGER, xuJieCiShu INTEGER NOT NULL DEFAULT 0, chaoXianQueRen TEXT, guanBiFangShi TEXT", ""),
          sheZhi, "PRAGMA user_version = 1"});
    // The same column is missing as in the first-version row, but at the current version the file
    // is refused.
    hang("loan records of the current version without their reader",
         {QString(jiLu).replace(" duZheId INTEGER,", ""), banBen}, "no column jieYueJiLu.duZheId");
    hang("readers without a class", QStringList{jiLu} << QString(duZhe.first()).replace(" banJi TEXT NOT NULL DEFAULT '',", "") << banBen,
         "no column duZhe.banJi");
    // A unique index on xingMing would refuse two readers of one name.
    hang("readers unique by name", QStringList{jiLu} << duZhe.first() << "CREATE UNIQUE INDEX m ON duZhe (xingMing)" << banBen,
         "unique index on duZhe");
    // Any object under a checked table's name must be a table; the reason gives its real kind in
    // parentheses.
    hang("readers are a view", {jiLu, "CREATE VIEW duZhe AS SELECT 1 AS id", banBen}, "duZhe is no table (view)");

    hang("loan records are a view",
         {QString(jiLu).replace("jieYueJiLu (", "j ("), "CREATE VIEW jieYueJiLu AS SELECT * FROM j"},
         "jieYueJiLu is no table (view)");
    // An index that holds the loan records' name is refused, although no loan table exists at all.
    hang("an index in the loan records' place", {"CREATE INDEX jieYueJiLu ON shuJi (shuMing)"},
         "jieYueJiLu is no table (index)");
    // jieYueJiLu_shu is expected to be an index, so a table under that name is refused.
    hang("a table in an index's place", {jiLu, "CREATE TABLE jieYueJiLu_shu (x)"},
         "jieYueJiLu_shu is no index (table)");
    hang("loan records without guiHuan", {jieYueBiao(" guiHuan INTEGER NOT NULL DEFAULT 0,", "")},
         "no column jieYueJiLu.guiHuan");
    hang("settings without zhi", {"CREATE TABLE sheZhi (ming TEXT PRIMARY KEY)"}, "no column sheZhi.zhi");
    hang("settings is a view", {"CREATE VIEW sheZhi AS SELECT 'jieQi' AS ming, '30' AS zhi"},
         "sheZhi is no table (view)");
    // Any trigger on the loan records is refused; the one here would empty shuJi on each new loan.
    hang("trigger on the loan records",
         {jiLu, "CREATE TRIGGER qing AFTER INSERT ON jieYueJiLu BEGIN DELETE FROM shuJi; END"}, "trigger");
    // In SQLite only a column declared exactly INTEGER PRIMARY KEY aliases the rowid and is
    // numbered on insert; INT PRIMARY KEY is not.
    hang("record ids not handed out by SQLite",
         {jieYueBiao("id INTEGER PRIMARY KEY AUTOINCREMENT", "id INT PRIMARY KEY")},
         "jieYueJiLu.id is not INTEGER PRIMARY KEY");
    // In a WITHOUT ROWID table even INTEGER PRIMARY KEY is no rowid alias, so it fails the same
    // check.
    hang("records of a table without rowid",
         {jieYueBiao("id INTEGER PRIMARY KEY AUTOINCREMENT", "id INTEGER PRIMARY KEY") + " WITHOUT ROWID"},
         "jieYueJiLu.id is not INTEGER PRIMARY KEY");
    hang("returned flag without default",
         {jieYueBiao("guiHuan INTEGER NOT NULL DEFAULT 0", "guiHuan INTEGER NOT NULL")},
         "jieYueJiLu.guiHuan does not default to 0");
    hang("deleted flag as text",
         {jieYueBiao("shuYiShanChu INTEGER NOT NULL DEFAULT 0", "shuYiShanChu TEXT NOT NULL DEFAULT 0")},
         "jieYueJiLu.shuYiShanChu is not an integer column");
    // An insert that leaves jieChuRiQi out would fail on such a column.
    hang("lending date required", {jieYueBiao("jieChuRiQi TEXT", "jieChuRiQi TEXT NOT NULL")},
         "jieYueJiLu.jieChuRiQi is NOT NULL without a default");
    // A unique index on shuId would allow one record per book for all time, while a book is lent,
    // returned and lent again.
    hang("a book lent once only", {jiLu, "CREATE UNIQUE INDEX yiCi ON jieYueJiLu (shuId)"},
         "unique index on jieYueJiLu");
    hang("a borrower as the key",
         {jieYueBiao("id INTEGER PRIMARY KEY AUTOINCREMENT,", "id INTEGER,")
              .replace("jieYueRen TEXT", "jieYueRen TEXT PRIMARY KEY")},
         "jieYueJiLu.jieYueRen is a key");
    hang("settings without key", {"CREATE TABLE sheZhi (ming TEXT, zhi TEXT)"}, "sheZhi.ming is not the key of sheZhi");
    // The old users rows, the administrator among them, move to yuan; the new users table is empty
    // and numbered by hand.
    hang("users numbered by hand",
         {"ALTER TABLE users RENAME TO yuan",
          "CREATE TABLE users (id INT PRIMARY KEY, user TEXT, password TEXT, leiXing TEXT)"},
         "users.id is not INTEGER PRIMARY KEY");
    // The rows are copied over, so the file still holds its book, only under a text id.
    hang("book ids sorted as text",
         {"ALTER TABLE shuJi RENAME TO yuan",
          "CREATE TABLE shuJi (id TEXT, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai,"
          " jieYueReng, beiZhu)",
          "INSERT INTO shuJi SELECT * FROM yuan"},
         "shuJi.id is not an integer column");
}

void tst_filecheck::everyTableIsChecked()
{
    QFETCH(QStringList, yuJu);
    QFETCH(QString, yuanYin);
    // Built with false; k.kai() runs later, once the file is where the branch needs it.
    // zhunBeiCuoWu must already be empty.
    KuJia k(false);
    QVERIFY2(k.zhunBeiCuoWu.isEmpty(), qPrintable(k.zhunBeiCuoWu));
    // Removed with its files when the test function returns.
    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("beifen.dat"));
    // A clear password, as in a file of an earlier program.
    QCOMPARE(puWenJian(lu, QStringList(store::wenJianMoShi())
                               << QStringLiteral("INSERT INTO users (user, password, leiXing)"
                                                 " VALUES ('admin', 'tulip', 'admin')")
                               << QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai, jieYueReng)"
                                                 " VALUES (1, '一', '未借', '')")
                               << yuJu),
             QString());

    // Judges the laid file itself; it must say yes exactly when the row expects no reason.
    QCOMPARE(store::shiBenChengXuShuJuKu(lu), yuanYin.isEmpty());
    // What an import runs on its copy of the chosen file.
    const QString kaoBei = muLu.filePath(QStringLiteral("kaobei.dat"));
    QVERIFY(QFile::copy(lu, kaoBei));
    // Empty when the copy may go live, else the reason. It is matched case-insensitively against
    // the part the row gives.
    const QString liYou = store::zhunBeiShangXian(kaoBei);
    if (yuanYin.isEmpty())
        QCOMPARE(liYou, QString());
    else
        QVERIFY2(liYou.contains(yuanYin, Qt::CaseInsensitive), qPrintable(liYou));

    // The server branch runs only when pgceshi::kaiQi() says so; otherwise the file goes live
    // under SQLite.
    if (pgceshi::kaiQi()) {
        // The server takes the file's rows only from a file that passes.
        k.kai();
        QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
        const store::HangJi qian = yongHu();
        // Imports the laid file itself, not the copy checked above.
        const store::JieGuo jg = store::fuWuQiDaoRu(lu);
        QCOMPARE(jg.wan(), yuanYin.isEmpty());
        if (!jg.wan()) {
            // After a refusal, the server's users rows must equal those read before the import.
            QCOMPARE(yongHu(), qian);
            return;
        }
    } else {
        // A refused file ends the row here when there is no server.
        if (!yuanYin.isEmpty())
            return;
        // Puts the file where the program opens its database, so k.kai() opens it.
        QVERIFY(QFile::copy(lu, store::shuJuKuLuJing()));
        k.kai();
        QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    }
    // A file that passes lends and deletes.
    store::JieGuo jg = jiehuan::jieChu(1, QStringLiteral("张三"), D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    // The loan just made is the one current loan.
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::DangQian, D0).hang.size(), 1);
    jg = shuji::shanChu(1, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    // Deleting the lent book leaves no current loan.
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::DangQian, D0).hang.size(), 0);
    // Writes the settings and reads them back, so sheZhi is used too.
    QVERIFY(jieyue::sheZhiJieQi(14).wan());
    QCOMPARE(jieyue::jieQi(), 14);
}

QTEST_GUILESS_MAIN(tst_filecheck)
#include "tst_filecheck.moc"
