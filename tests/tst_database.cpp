// The database file, its schema, the password rule and the prompt kinds.
#include "biaoge.h"
#include "ceshi.h"
#include "chongzhianniu.h"
#include "database.h"
#include "mainwindow.h"
#include "password.h"
#include "quanju.h"
#include "tishi.h"
#include "wenjianduihua.h"

#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <unistd.h>

using namespace ceshi;

// Each slot is one Qt Test case; a slot ending in _data adds the rows that QtTest runs the
// same-named slot with, once per row, and the slot reads each row back through QFETCH.
class tst_database : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCreatesSchemaAndHashedAdmin();
    void secondStartRunsNoSchemaStatement();
    void zeroByteFileOpensAsNewDatabase();
    void unusableFileIsReportedAtStart_data();
    void unusableFileIsReportedAtStart();
    void settingsFileProblemsAreReported_data();
    void settingsFileProblemsAreReported();
    void missingDocumentsFolderGivesDriverError_data();
    void missingDocumentsFolderGivesDriverError();
    void unwritableFileIsExplained();
    void passwordRule_data();
    void passwordRule();
    void initialPasswordSetting();
    void keyboardCharacterCheck_data();
    void keyboardCharacterCheck();
    void ensureOpenCheckRefusesMissingFile();
    void promptKinds();
    void confirmationCountsEscAndCloseAsCancel_data();
    void confirmationCountsEscAndCloseAsCancel();
    void yesNoPrompt();
    void fillTextKeepsPlaceholdersLiteral();
};

// The database file must be absent beforehand, so this case runs the start that creates the file.
// That start reports success in exactly one non-modal prompt, creates both tables, and stores a
// single admin row with id 1 and kind admin. Its password is an argon2id hash that accepts "tulip"
// but not "tulip " with a trailing space.
void tst_database::firstStartCreatesSchemaAndHashedAdmin()
{
    JiaYuan jia;
    TiShi tishi;
    QVERIFY(!QFile::exists(jia.shuJuKu()));
    auto w = xinChuangKou();
    QVERIFY(QFile::exists(jia.shuJuKu()));
    QCOMPARE(tishi.jiLu.size(), 1);
    QCOMPARE(tishi.jiLu[0].biaoTi, QStringLiteral("提示"));
    QCOMPARE(tishi.jiLu[0].wenBen, QStringLiteral("打开数据库成功。"));
    QCOMPARE(tishi.jiLu[0].moTai, Qt::NonModal);

    // Only the two expected names are selected, so any other table in the file leaves the count at
    // 2.
    const auto tables = hang(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name IN ('users','shuJi') ORDER BY name"));
    QCOMPARE(tables.size(), 2);
    const auto users = hang(QStringLiteral("SELECT id, user, password, leiXing FROM users"));
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0][0].toInt(), 1);
    QCOMPARE(users[0][1].toString(), QStringLiteral("admin"));
    QCOMPARE(users[0][3].toString(), QStringLiteral("admin"));
    const QString stored = users[0][2].toString();
    // On failure, QVERIFY2 prints the stored value, so a password kept in clear text shows up in
    // the log.
    QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
    QVERIFY(mima::yanZheng(stored, QStringLiteral("tulip")));
    QVERIFY(!mima::yanZheng(stored, QStringLiteral("tulip ")));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), 0);
    // The exact schema statements.
    QVERIFY(zhi(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='shuJi'"))
                .toString()
                .contains(QStringLiteral("beiZhu VARCHAR(200)")));
}

void tst_database::secondStartRunsNoSchemaStatement()
{
    JiaYuan jia;
    TiShi tishi;
    {
        // Leaving the block destroys the first window before the file is changed underneath it.
        auto w = xinChuangKou();
    }
    // A marker row would be duplicated, and the admin re-hashed, if the schema ran again.
    QVERIFY(zhiXing(QStringLiteral("UPDATE users SET password = 'clear1' WHERE id = 1")));
    // The prompts of the first start are dropped, so the compare below sees only what the second
    // start reported.
    tishi.qingKong();
    auto w = xinChuangKou();
    QCOMPARE(tishi.wenBen(), QStringList{QStringLiteral("打开数据库成功。")});
    QCOMPARE(zhi(QStringLiteral("SELECT password FROM users WHERE id = 1")).toString(), QStringLiteral("clear1"));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
}

// Opening the file WriteOnly and closing it at once leaves a file of length 0. The start must
// treat that file like a missing one: one admin row, an empty shuJi and a login that succeeds.
void tst_database::zeroByteFileOpensAsNewDatabase()
{
    // What a first start killed before its commit leaves behind.
    JiaYuan jia;
    TiShi tishi;
    QFile f(jia.shuJuKu());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    auto w = xinChuangKou();
    QCOMPARE(tishi.wenBen(), QStringList{QStringLiteral("打开数据库成功。")});
    QCOMPARE(hang(QStringLiteral("SELECT id, user, leiXing FROM users")),
             (QList<QVariantList>{{1, QStringLiteral("admin"), QStringLiteral("admin")}}));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), 0);
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    QCOMPARE(w->yiDengLu, 1);
}

// Each row lists statements run on the file between two starts, and a text that the second start's
// single error prompt must contain. A trigger that aborts every insert into users stops the start
// from putting the admin back. A view named shuJi that has only an id column stands where the
// table was. Dropping leiXing from users takes away a column the start needs.
void tst_database::unusableFileIsReportedAtStart_data()
{
    QTest::addColumn<QStringList>("yuJu");  // run on the live file between two starts
    QTest::addColumn<QString>("yuanYin");   // in the start prompt
    QTest::newRow("administrator cannot be put back")
        << QStringList{"DELETE FROM users WHERE id = 1",
                       "CREATE TRIGGER ju BEFORE INSERT ON users BEGIN SELECT RAISE(ABORT, 'users are frozen'); END"}
        << "users are frozen";
    QTest::newRow("a table cannot be made")
        << QStringList{"DROP TABLE shuJi", "CREATE VIEW shuJi AS SELECT 1 AS id"} << "shuMing";
    QTest::newRow("a column is missing") << QStringList{"ALTER TABLE users DROP COLUMN leiXing"} << "leiXing";
}

void tst_database::unusableFileIsReportedAtStart()
{
    QFETCH(QStringList, yuJu);
    QFETCH(QString, yuanYin);
    JiaYuan jia;
    TiShi tishi;
    // The returned window is a temporary, destroyed at the end of this statement, so the
    // statements below run on a file no window holds.
    xinChuangKou();
    for (const QString& s : yuJu)
        QVERIFY(zhiXing(s));
    tishi.qingKong();
    auto w = xinChuangKou();
    QCOMPARE(tishi.jiLu.size(), 1);
    QCOMPARE(tishi.jiLu[0].biaoTi, QStringLiteral("错误"));
    const QString t = tishi.jiLu[0].wenBen;
    QVERIFY2(t.startsWith(QStringLiteral("打开数据库错误。error：")) && t.contains(yuanYin), qPrintable(t));
}

// Each row gives the raw bytes of the settings file, the line markers the error must name, and
// whether opening any database is refused. Rows whose problems touch the database section block
// the opening. Rows whose problems lie only in top-level or General keys still let the local file
// open.
void tst_database::settingsFileProblemsAreReported_data()
{
    QTest::addColumn<QByteArray>("nei");
    QTest::addColumn<QStringList>("hang");  // the lines named, as "第n行“text”"
    QTest::addColumn<bool>("zuDuan");       // no database may be opened
    // Every line to correct is named at once, those under the misspelt section as well.
    QTest::newRow("[Database] capitalised")
        << QByteArray("[Database]\nHost=db.example\nport=abc\nname=library\n")
        << QStringList{"第1行“[Database]”", "第2行“Host=db.example”", "第3行“port=abc”"} << true;
    QTest::newRow("Host= typo") << QByteArray("# desk 2\n[database]\nHost=db.example\nname=library\n")
                                << QStringList{"第3行“Host=db.example”"} << true;
    QTest::newRow("port=abc") << QByteArray("[database]\r\nhost=db.example\r\nport=abc\r\n")
                              << QStringList{"第3行“port=abc”"} << true;
    QTest::newRow("port out of range") << QByteArray("[database]\nhost=db.example\nport=65536\n")
                                       << QStringList{"第3行“port=65536”"} << true;
    QTest::newRow("database key at the top")
        << QByteArray("host=db.example\n") << QStringList{"第1行“host=db.example”"} << true;
    QTest::newRow("neither section nor key")
        << QByteArray("[database]\nhost db.example\n") << QStringList{"第2行“host db.example”"} << true;
    // The UTF-16LE bytes are built by hand: the mark FF FE, then the low byte of each character
    // followed by a zero byte. This encoding holds only because every character here is ASCII.
    QByteArray utf16("\xff\xfe", 2);
    for (const QChar c : QStringLiteral("[database]\nhost=db.example\n"))
        utf16.append(char(c.unicode())).append('\0');
    QTest::newRow("UTF-16 file") << utf16 << QStringList{"第1行"} << true;
    // Without a byte-order mark QSettings reads UTF-8 bytes as Latin-1 and gets another name.
    QTest::newRow("Chinese without a BOM")
        << QByteArray("[database]\nname=图书馆\n") << QStringList{"第2行“name=图书馆”"} << true;
    // With one, the mark sticks to the first line's name.
    QTest::newRow("BOM before a key") << QByteArray("\xef\xbb\xbfkeepBackups=5\n")
                                      << QStringList{"第1行“keepBackups=5”"} << false;
    QTest::newRow("unknown key at the top")
        << QByteArray("keepBackup=5\n") << QStringList{"第1行“keepBackup=5”"} << false;
    QTest::newRow("keepBackups=abc") << QByteArray("[General]\nkeepBackups=abc\n")
                                     << QStringList{"第2行“keepBackups=abc”"} << false;
    // The password itself is never shown.
    QTest::newRow("password read as a list")
        << QByteArray("initialPassword=a,b\n") << QStringList{"第1行“initialPassword=******”"} << false;
    // A well-formed file that uses a BOM, a comment line, a quoted value containing a comma,
    // spaces around "=" and an empty host. It must produce no error at all.
    QTest::newRow("every key as the program reads it")
        << QByteArray("\xef\xbb\xbf; kept by hand\n[General]\ninitialPassword=\"a,b\"\nkeepBackups = 7\n"
                      "[database]\nhost=\nport=5432\n")
        << QStringList{} << false;
}

void tst_database::settingsFileProblemsAreReported()
{
    QFETCH(QByteArray, nei);
    QFETCH(QStringList, hang);
    QFETCH(bool, zuDuan);
    JiaYuan jia;
    TiShi tishi;
    // The path comes from a QSettings with the same organisation and application names, so the
    // bytes land in the file such a QSettings reads.
    const QString lu = QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff")).fileName();
    QVERIFY(QDir().mkpath(QFileInfo(lu).absolutePath()));
    // The destructor removes the file on every way out of this slot, including the early return of
    // a failing QVERIFY, so later rows start without it.
    struct ShanChu {
        QString lu;
        ~ShanChu() { QFile::remove(lu); }
    } shanChu{lu};
    {
        QFile f(lu);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(nei), qint64(nei.size()));
    }
    auto w = xinChuangKou();
    const QString kaiShiBai = QStringLiteral("打开数据库错误。error：");
    if (hang.isEmpty()) {
        QCOMPARE(tishi.wenBen(), QStringList{QStringLiteral("打开数据库成功。")});
        return;
    }
    // One error prompt names the file and each line.
    QStringList cuoWu;
    // Only prompts titled 错误 are collected. The settings problems must come as exactly one of
    // them, naming the file and every listed line, and the password text "a,b" must never appear
    // in it.
    for (const JiLu& j : tishi.jiLu)
        if (j.biaoTi == QStringLiteral("错误"))
            cuoWu << j.wenBen;
    QCOMPARE(cuoWu.size(), 1);
    const QString t = cuoWu.first();
    QVERIFY2(t.contains(QStringLiteral("设置文件“%1”有误").arg(lu)), qPrintable(t));
    for (const QString& h : hang)
        QVERIFY2(t.contains(h), qPrintable(t));
    QVERIFY(!t.contains(QStringLiteral("a,b")));
    // Non-blocking rows: one error prompt plus one success prompt, and the local database file
    // exists.
    if (!zuDuan) {
        // Nothing in it concerns the database: the local file opens as always.
        QCOMPARE(tishi.jiLu.size(), 2);
        QVERIFY(tishi.wenBen().contains(QStringLiteral("打开数据库成功。")));
        QVERIFY(QFile::exists(jia.shuJuKu()));
        return;
    }
    // Blocking rows: the settings text is part of the open-error prompt itself, it is the only
    // prompt, and no local file was created.
    QVERIFY2(t.startsWith(kaiShiBai), qPrintable(t));
    QCOMPARE(tishi.jiLu.size(), 1);
    QVERIFY(!QFile::exists(jia.shuJuKu()));
    // Logged out, and every way to a database is refused without touching a local file.
    tishi.qingKong();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    QCOMPARE(w->yiDengLu, 0);
    QVERIFY2(tishi.zuiHouWenBen().startsWith(QStringLiteral("读取数据库失败。error：设置文件")),
             qPrintable(tishi.zuiHouWenBen()));
    tishi.qingKong();
    QVERIFY(!liebiao::jianChaShuJuKu(w.get()));
    QVERIFY2(tishi.zuiHouWenBen().startsWith(kaiShiBai + QStringLiteral("设置文件")), qPrintable(tishi.zuiHouWenBen()));
    // The backup is built with the program's own schema statements on a separately named
    // connection. The block ends so that db is destroyed before removeDatabase, which Qt requires
    // for a connection to be removed cleanly.
    const QString beiFen = jia.lu() + QStringLiteral("/backup.dat");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("beifen"));
        db.setDatabaseName(beiFen);
        QVERIFY(db.open());
        for (const QString& s : store::wenJianMoShi())
            QVERIFY(QSqlQuery(db).exec(s));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("beifen"));
    // The file dialog is replaced so that the import runs without a window, and the real one is
    // put back right after the click.
    beifen::daKaiDuiHua = [](QWidget*, const QString&, const QString&, const QString&) {
        return QDir::homePath() + QStringLiteral("/backup.dat");
    };
    tishi.qingKong();
    tishi.daFu(QStringLiteral("确定"));
    w->qpb_DaoRuShuJuKu->click();
    beifen::daKaiDuiHua = beifen::zhenDaKaiDuiHua;
    // value(1) yields a default record when there is no second prompt, so a missing prompt fails
    // this compare instead of indexing out of range.
    QCOMPARE(tishi.jiLu.value(1).wenBen, QStringLiteral("导入数据库文件失败。"));
    tishi.qingKong();
    for (const char* a : {"确定", "是", "再次确定"})
        tishi.daFu(QString::fromUtf8(a));
    // The three answers accept each question the reset asks. The reset must still fail on the
    // unopened database, and it must leave no database, no pre-reset copy and no backup folder.
    QTest::mouseDClick(w->qpb_ChongZhi, Qt::LeftButton);
    QVERIFY2(tishi.wenBen().contains(QStringLiteral("重置失败。error：") + peizhi::WEI_DA_KAI),
             qPrintable(tishi.wenBen().join(QLatin1Char('\n'))));
    QVERIFY(!QFile::exists(jia.shuJuKu()));
    QVERIFY(!QFile::exists(jia.wenDang() + QStringLiteral("/墨舟-ink-skiff-数据库文件-重置前.dat")));
    QVERIFY(!QDir(jia.wenDang() + QStringLiteral("/墨舟-ink-skiff-备份")).exists());
}

// Each row gives the answer to the offer to create the missing documents folder.
void tst_database::missingDocumentsFolderGivesDriverError_data()
{
    QTest::addColumn<QString>("daAn");  // to the offer to create the folder
    QTest::newRow("declined") << "取消";
    QTest::newRow("accepted") << "确定";
}

void tst_database::missingDocumentsFolderGivesDriverError()
{
    QFETCH(QString, daAn);
    JiaYuan jia(false);
    TiShi tishi;
    tishi.daFu(daAn);
    auto w = xinChuangKou();
    // The first prompt is the open error and carries driver text after its prefix. The second is a
    // confirmation that explains what is missing and where.
    QVERIFY(tishi.jiLu.size() >= 2);
    QCOMPARE(tishi.jiLu[0].biaoTi, QStringLiteral("错误"));
    const QString t = tishi.jiLu[0].wenBen;
    QVERIFY2(t.startsWith(QStringLiteral("打开数据库错误。error：")), qPrintable(t));
    QVERIFY(t.size() > QStringLiteral("打开数据库错误。error：").size());
    // Then, in words: what is missing, where, and what to do, with the offer to create it.
    QCOMPARE(miaoShu(tishi.jiLu[1]), QStringLiteral("queRen:提示"));
    const QString shuoMing = tishi.jiLu[1].wenBen;
    QVERIFY2(shuoMing.contains(QStringLiteral("找不到存放数据库的文件夹")), qPrintable(shuoMing));
    QVERIFY(shuoMing.contains(QDir::toNativeSeparators(jia.wenDang())));
    QVERIFY(shuoMing.contains(QStringLiteral("点击“确定”，程序会创建这个文件夹")));
    QVERIFY(w->qle_YongHuMing);
    // Declined: exactly two prompts, and the error ends with the connection's last error text.
    // Accepted: a third prompt reports success, the folder and the file exist, and the admin can
    // log in.
    if (daAn == QStringLiteral("取消")) {
        QCOMPARE(tishi.jiLu.size(), 2);
        QVERIFY(t.endsWith(shuJuKu.lastError().text()));
        // Nothing is created without the user's yes.
        QVERIFY(!QDir(jia.wenDang()).exists());
        return;
    }
    QCOMPARE(tishi.jiLu.size(), 3);
    QCOMPARE(miaoShu(tishi.jiLu[2]), QStringLiteral("xinXi:提示:打开数据库成功。"));
    QVERIFY(QDir(jia.wenDang()).exists());
    QVERIFY(QFile::exists(jia.shuJuKu()));
    tishi.qingKong();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QCOMPARE(w->yiDengLu, 1);
}

// Permission bits do not stop root, so as root the start would open the file for writing and the
// expected explanation would never appear.
void tst_database::unwritableFileIsExplained()
{
    if (::geteuid() == 0)
        QSKIP("root writes any file");
    JiaYuan jia;
    TiShi tishi;
    // A first start creates the file, and its window is dropped at once so the file can be made
    // read-only before the next start.
    xinChuangKou().reset();
    QVERIFY(QFile::setPermissions(jia.shuJuKu(), QFile::ReadOwner));
    tishi.qingKong();
    auto w = xinChuangKou();
    // Write permission is restored before any check, so a failing check cannot leave a read-only
    // file behind.
    QVERIFY(QFile::setPermissions(jia.shuJuKu(), QFile::ReadOwner | QFile::WriteOwner));
    const QStringList t = tishi.wenBen();
    QVERIFY2(t.size() == 2, qPrintable(t.join(QLatin1Char('\n'))));
    QVERIFY2(t[1].startsWith(QStringLiteral("数据库文件不允许当前用户写入：\n") + QDir::toNativeSeparators(jia.shuJuKu())),
             qPrintable(t[1]));
    QVERIFY(t[1].contains(QStringLiteral("允许当前用户读写")));
}

// "stored" is either a hash from haXi or a legacy clear-text value, and "typed" is what the user
// enters. A hash typed in as text is rejected, clear text compares case-sensitively, and an empty
// password matches both in clear text and when hashed.
void tst_database::passwordRule_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    const QString h = mima::haXi(QStringLiteral("s3cret!"));
    QTest::newRow("hash, right") << h << "s3cret!" << true;
    QTest::newRow("hash, wrong") << h << "s3cret" << false;
    QTest::newRow("hash typed as clear text") << h << h << false;
    QTest::newRow("legacy clear, right") << "abc"
                                         << "abc" << true;
    QTest::newRow("legacy clear, case differs") << "abc"
                                                << "ABC" << false;
    QTest::newRow("legacy empty") << ""
                                  << "" << true;
    QTest::newRow("hash of empty") << mima::haXi(QString()) << "" << true;
}

void tst_database::passwordRule()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(mima::yanZheng(stored, typed), matches);
    // Two hashes of one password differ (salted), and both are recognised as hashes.
    if (mima::shiHaXi(stored))
        QVERIFY(mima::haXi(typed) != stored);
}

// The initial password comes from the default "tulip" until the settings file sets
// initialPassword, and the environment variable overrides the settings file. A first start hashes
// whichever value wins.
void tst_database::initialPasswordSetting()
{
    JiaYuan jia;
    QCOMPARE(mima::chuShiMiMa(), QStringLiteral("tulip"));
    QVERIFY(mima::chuShiMiMaShiMoRen());
    {
        // The QSettings object is destroyed at the end of the block, which writes the value to
        // disk before chuShiMiMa reads it.
        QSettings s(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
        s.setValue(QStringLiteral("initialPassword"), QStringLiteral("fromfile"));
    }
    QCOMPARE(mima::chuShiMiMa(), QStringLiteral("fromfile"));
    qputenv("INKSKIFF_INITIAL_PASSWORD", "fromenv");
    QCOMPARE(mima::chuShiMiMa(), QStringLiteral("fromenv"));
    QVERIFY(!mima::chuShiMiMaShiMoRen());
    TiShi tishi;
    auto w = xinChuangKou();
    const QString stored = zhi(QStringLiteral("SELECT password FROM users WHERE id = 1")).toString();
    QVERIFY(mima::yanZheng(stored, QStringLiteral("fromenv")));
    QVERIFY(!mima::yanZheng(stored, QStringLiteral("tulip")));
    qunsetenv("INKSKIFF_INITIAL_PASSWORD");
    QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff")).remove(QStringLiteral("initialPassword"));
}

// The accepted rows are the empty text and printable ASCII, space and quotes included. A Chinese
// word, a tab, DEL, a full-width space and a Latin-1 letter are each rejected.
void tst_database::keyboardCharacterCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("printable ascii") << " !~azAZ09'%_\"" << true;
    QTest::newRow("chinese") << QStringLiteral("管理") << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("DEL") << QString(QChar(0x7F)) << false;
    QTest::newRow("full-width space") << QStringLiteral("a　b") << false;
    QTest::newRow("latin-1 letter") << QStringLiteral("é") << false;
}

void tst_database::keyboardCharacterCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(mima::jianPanZiFu(text), ok);
}

// After a successful start the check passes. Once the file is deleted, the check fails with one
// error prompt that carries no style sheet, and it does not create the file again.
void tst_database::ensureOpenCheckRefusesMissingFile()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    QVERIFY(liebiao::jianChaShuJuKu(w.get()));
    QVERIFY(QFile::remove(jia.shuJuKu()));
    tishi.qingKong();
    QVERIFY(!liebiao::jianChaShuJuKu(w.get()));
    QCOMPARE(tishi.jiLu.size(), 1);
    QCOMPARE(tishi.jiLu[0].biaoTi, QStringLiteral("错误"));
    QVERIFY(tishi.jiLu[0].wenBen.startsWith(QStringLiteral("数据库文件不存在。error：")));
    // A plain prompt keeps the theme's colours.
    QCOMPARE(tishi.jiLu[0].yangShi, QString());
    QVERIFY(!QFile::exists(jia.shuJuKu()));  // not re-created by the check
}

// The four helpers return their boxes without waiting for an answer. xinXi is non-modal unless its
// last argument is true, cuoWu is titled 错误, and only puTong leaves the label colour unset.
void tst_database::promptKinds()
{
    QWidget parent;
    TiShi tishi;
    QMessageBox* info = tishi::xinXi(&parent, QStringLiteral("提示"), QStringLiteral("a"));
    QMessageBox* modal = tishi::xinXi(&parent, QStringLiteral("提示"), QStringLiteral("b"), true);
    QMessageBox* err = tishi::cuoWu(&parent, QStringLiteral("c"));
    QMessageBox* plain = tishi::puTong(&parent, QStringLiteral("信息"), QStringLiteral("d"));
    // None of them blocks the caller.
    QCOMPARE(tishi.jiLu.size(), 4);
    QCOMPARE(info->windowModality(), Qt::NonModal);
    QCOMPARE(modal->windowModality(), Qt::ApplicationModal);
    QCOMPARE(err->windowTitle(), QStringLiteral("错误"));
    QCOMPARE(info->styleSheet(), QStringLiteral("QLabel{color:black}"));
    QCOMPARE(err->styleSheet(), QStringLiteral("QLabel{color:black}"));
    QCOMPARE(plain->styleSheet(), QString());
    QCOMPARE(info->parent(), &parent);
    // Centred on the whole desktop.
    const QRect d = QGuiApplication::primaryScreen()->virtualGeometry();
    QCOMPARE(info->pos(), QPoint((d.width() - info->width()) / 2, (d.height() - info->height()) / 2));
    // Closed boxes are deleted, so a long day does not pile them up.
    QPointer<QMessageBox> p = info;
    info->close();
    QTRY_VERIFY(p.isNull());
    tishi.guanBi();
}

// Only 确定 accepts. 取消, Esc and the title-bar close all count as a refusal.
void tst_database::confirmationCountsEscAndCloseAsCancel_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("确定") << "确定" << true;
    QTest::newRow("取消") << "取消" << false;
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("title-bar close") << "X" << false;
}

// Whatever the answer, exactly one prompt is recorded: application-modal, with black label text,
// and with the buttons 确定 then 取消 in that order.
void tst_database::confirmationCountsEscAndCloseAsCancel()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    TiShi tishi;
    tishi.daFu(answer);
    QCOMPARE(tishi::queRen(nullptr, QStringLiteral("提示"), QStringLiteral("问")), accepted);
    QCOMPARE(tishi.jiLu.size(), 1);
    const JiLu j = tishi.jiLu[0];
    QCOMPARE(j.anNiu, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    QCOMPARE(j.moTai, Qt::ApplicationModal);
    QCOMPARE(j.yangShi, QStringLiteral("QLabel{color:black}"));
}

// Each case gets a fresh recorder, so jiLu[0] is that case's prompt. Both lists are sorted before
// the compare, so only which buttons appear is checked, not their order.
void tst_database::yesNoPrompt()
{
    const struct {
        const char* answer;
        tishi::DaAn expected;
    } cases[] = {{"是", tishi::DaAn::Shi},
                 {"否", tishi::DaAn::Fou},
                 {"取消", tishi::DaAn::QuXiao},
                 {"Esc", tishi::DaAn::QuXiao}};
    for (const auto& c : cases) {
        TiShi tishi;
        tishi.daFu(QString::fromUtf8(c.answer));
        QCOMPARE(tishi::shiFou(nullptr, QStringLiteral("警告"), QStringLiteral("问")), c.expected);
        QStringList buttons = tishi.jiLu[0].anNiu;
        buttons.sort();
        QStringList wanted{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")};
        wanted.sort();
        QCOMPARE(buttons, wanted);
    }
    // A reset's last question: Enter cancels.
    TiShi tishi;
    // queRen does not return until its box is answered, so the key comes from a timer. If no modal
    // widget is active when the timer fires, no key is sent.
    QTimer::singleShot(50, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(!tishi::queRen(nullptr, QStringLiteral("提示"), QStringLiteral("再问"), QStringLiteral("再次确定"), true));
    QCOMPARE(tishi.jiLu[0].anNiu, (QStringList{QStringLiteral("再次确定"), QStringLiteral("取消")}));
}

// tianChong fills %1 and %2 in one pass, so a placeholder inside an argument stays as text.
// Chained QString::arg would give "名:【y%1x】 类:【y%1】": the first arg turns %1 into "%2x", and the
// second arg then fills both %2s with "y%1".
void tst_database::fillTextKeepsPlaceholdersLiteral()
{
    QCOMPARE(tishi::tianChong(QStringLiteral("名:【%1】 类:【%2】"), {QStringLiteral("%2x"), QStringLiteral("y%1")}),
             QStringLiteral("名:【%2x】 类:【y%1】"));
}

// QTEST_MAIN builds the application object and runs every private slot in order.
QTEST_MAIN(tst_database)
#include "tst_database.moc"
