// Real faults against the library's data: a writer killed inside its transaction, WAL files,
// foreign schemas, a second program holding the write lock, foreign files at start, a first
// start killed or out of disk, leftover temporary files of imports and killed exports, id texts
// SQLite would bend, login timing and old clear passwords, the copy before a reset, the dated
// automatic backups and who may read the files.
#include "biaogedaochu.h"
#include "ceshi.h"
#include "changgongzuo.h"
#include "chongzhianniu.h"
#include "daochu.h"
#include "database.h"
#include "filecopy.h"
#include "jiehuangongnenglan.h"
#include "kuaizhao.h"
#include "mainwindow.h"
#include "password.h"
#include "qianyi.h"
#include "quanju.h"
#include "shujigongnenglan.h"
#include "wenjianduihua.h"
#include "yonghugongnenglanzuo.h"
#include "zidongbeifen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ceshi;

namespace {

// keepBackups in the settings for one case, removed again at its end.
struct BaoLiu {
    explicit BaoLiu(int shu)
    {
        QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"))
            .setValue(QStringLiteral("keepBackups"), shu);
    }
    ~BaoLiu()
    {
        QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff")).remove(QStringLiteral("keepBackups"));
    }
};

// Schema of the books table as the first program created it; the upgrade, import and start cases
// build old or foreign files from it, alone or beside a changed companion table.
const QString SHU_JI_BIAO = QStringLiteral(
    "CREATE TABLE shuJi (id INTEGER PRIMARY KEY AUTOINCREMENT,shuMing VARCHAR(100) NOT NULL,zuoZhe VARCHAR(100),"
    "ISBN VARCHAR(100),yeShu VARCHAR(100),jiaGe VARCHAR(100),chuBanShe VARCHAR(100),chuBanRiQi VARCHAR(100),"
    "zhuangTai VARCHAR(100),jieYueReng VARCHAR(100),beiZhu VARCHAR(200))");
// Schema of the accounts table as the first program created it, with no room for a hash in its
// short password column; paired with SHU_JI_BIAO it makes a file at user_version 0.
const QString YONG_HU_BIAO = QStringLiteral(
    "CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT,user VARCHAR(10) NOT NULL,password VARCHAR(10),"
    "leiXing VARCHAR(10))");
// Name prefix that temporary files carry in the documents folder; linShi matches `LIN_SHI*`, so
// any leftover beginning with it, companion files included, counts as litter.
const QString LIN_SHI = QStringLiteral("墨舟-ink-skiff-临时-");

// ---- the child process: a second program writing the live file ----

// "kill": a transaction whose pages already went to the file, then waits to be killed.
// "wal": the file goes to WAL mode with five committed books, then the same.
// "hold <ms>": the same transaction, committed after <ms>.
int xieZhe(int argc, char** argv)
{
    // A core application only, with no widgets: the child writes through its own QSQLITE
    // connection, named "xiezhe" so it never shares a connection with anything else in the
    // process.
    QCoreApplication app(argc, argv);
    const QString moShi = QString::fromLatin1(argv[2]);
    const QString lu = QString::fromLocal8Bit(argv[3]);
    // The parent's launcher always passes a fourth argument, so for "kill" and "wal" haoMiao is
    // simply unused; only "hold" sleeps on it.
    const int haoMiao = argc > 4 ? std::atoi(argv[4]) : 0;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("xiezhe"));
    db.setDatabaseName(lu);
    if (!db.open())
        return 2;
    QSqlQuery q(db);
    if (moShi == QLatin1String("wal")) {
        // With automatic checkpoints off, the five committed books stay in the -wal file and never
        // reach the main file, so only WAL recovery can bring them back after the kill.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
            || !q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")))
            return 3;
        for (int i = 0; i < 5; ++i)
            q.exec(QStringLiteral("INSERT INTO shuJi (shuMing, zhuangTai, jieYueReng) VALUES ('wal-%1', '未借', '')")
                       .arg(i));
    }
    // A tiny cache spills the transaction into the file before the commit.
    q.exec(QStringLiteral("PRAGMA cache_size=1"));
    // IMMEDIATE takes the write lock at once, before any insert, so from here on every other
    // writer and the import or export under test meets a locked file.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return 4;
    q.prepare(QStringLiteral("INSERT INTO shuJi (shuMing, zhuangTai, jieYueReng, beiZhu) VALUES (?, '未借', '', ?)"));
    // 2000 rows of 200-character notes are far more than a one-page cache holds, so SQLite has to
    // write changed pages out: into the main file behind a hot -journal in rollback mode, or as
    // uncommitted frames in -wal.
    for (int i = 0; i < 2000; ++i) {
        q.addBindValue(QStringLiteral("held-%1").arg(i));
        q.addBindValue(QString(200, QLatin1Char('x')));
        if (!q.exec())
            return 5;
    }
    // Printed only after every insert succeeded, so the parent's qiDong knows the lock is held and
    // pages have spilled; the flush matters because stdout to a pipe is block-buffered.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // In "hold" mode the lock is released by a real COMMIT after the delay; exit code 0 then tells
    // dengJieShu that the held rows were committed.
    if (moShi == QLatin1String("hold")) {
        QThread::msleep(haoMiao);
        return q.exec(QStringLiteral("COMMIT")) ? 0 : 6;
    }
    // "kill" and "wal" children never commit: they sleep in pause until the parent's SIGKILL,
    // leaving the uncommitted transaction in the files exactly as a crash would.
    for (;;)
        ::pause();
}

// ---- the child process: an export killed in the middle of writing ----

// "xlsx <target>": a large table through the spreadsheet writer; "dat <target> <database>":
// the database export. A file-size limit stops the first write past 64 KiB, and the process
// then dies by SIGKILL, with no chance to clean up, as under kill -9 or a power cut.
int daoChuZhe(int argc, char** argv)
{
    // Crossing RLIMIT_FSIZE raises SIGXFSZ; the handler turns it into SIGKILL, so no destructor,
    // atexit handler or cleanup in the writer runs before the process dies.
    QCoreApplication app(argc, argv);
    std::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
    struct rlimit xian;
    // Soft and hard limits are both 64 KiB, so the child cannot raise the soft limit again;
    // setrlimit failing is reported as exit code 2 instead of a kill.
    xian.rlim_cur = xian.rlim_max = 64 * 1024;
    if (::setrlimit(RLIMIT_FSIZE, &xian) != 0)
        return 2;
    const QString mu = QString::fromLocal8Bit(argv[3]);
    if (std::strcmp(argv[2], "xlsx") == 0) {
        liebiaowenjian::BiaoGeNeiRong n;
        n.biaoTou = QStringList{QStringLiteral("书名"), QStringLiteral("作者"), QStringLiteral("备注")};
        n.shuZi = {false, false, false};
        // 20000 rows of three short texts make the spreadsheet far larger than 64 KiB, so the
        // writer is sure to cross the size limit partway through.
        for (int i = 0; i < 20000; ++i)
            n.hang << QStringList{QStringLiteral("书名%1").arg(i), QStringLiteral("作者%1").arg(i),
                                  QStringLiteral("备注%1").arg(i)};
        QString cuoWu;
        liebiaowenjian::xieXlsx(mu, n, &cuoWu);
    } else if (argc > 4) {
        // In "dat" mode argv[4] is the source database and argv[3] the target; the parent passes a
        // WAL-mode file of about 1000 rows with 200-character notes, again well past the limit.
        store::daoChu(QString::fromLocal8Bit(argv[4]), mu);
    }
    return 0;  // only when nothing was killed
}

// Drives a second copy of this test binary in "--xiezhe" mode, so another process, not another
// connection of this one, holds SQLite's locks on the live file; the destructor kills any child
// still running.
class XieZhe
{
public:
    // Starts the child and waits up to 30 s for its "ready" line; it returns false if the child
    // exits first, for example with one of its error codes, so a test never runs its fault against
    // a writer that holds no lock.
    bool qiDong(const QString& moShi, const QString& lu, int haoMiao = 0)
    {
        p_.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--xiezhe"), moShi, lu, QString::number(haoMiao)});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            if (p_.canReadLine() && p_.readLine().startsWith("ready"))
                return true;
            // waitForReadyRead returning false with the child still running is only a 200 ms poll
            // timeout; the loop goes on until the overall 30 s pass.
            if (!p_.waitForReadyRead(200) && p_.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    // Sends SIGKILL directly so the writer dies inside its transaction with no chance to commit or
    // roll back; the journal or WAL it leaves is what the tests then check.
    void shaSi()
    {
        if (p_.state() != QProcess::NotRunning) {
            ::kill(pid_t(p_.processId()), SIGKILL);
            p_.waitForFinished(10000);
        }
    }
    // A prompt's event loop may already have seen the child end: waitForFinished is false then.
    bool dengJieShu()
    {
        // Success needs a normal exit with code 0, which the "hold" child gives only after its
        // COMMIT went through; a kill or exit code 6 reads as failure.
        return (p_.state() == QProcess::NotRunning || p_.waitForFinished(30000))
               && p_.exitStatus() == QProcess::NormalExit && p_.exitCode() == 0;
    }
    ~XieZhe() { shaSi(); }

private:
    // One process per XieZhe: calling qiDong twice on the same object would reuse this QProcess,
    // so each test case makes its own writer.
    QProcess p_;
};

// ---- the child process: a first start that is killed or runs out of disk ----

int shengXiaYuJu = 0;  // statements still allowed to begin

int genZong(unsigned leiXing, void*, void*, void*)
{
    if (leiXing == SQLITE_TRACE_STMT && --shengXiaYuJu == 0)
        ::raise(SIGKILL);
    return 0;
}

// Has the signature of an SQLite extension entry point so sqlite3_auto_extension can call it on
// every connection opened afterwards; it only installs the statement trace.
int anZhuangGenZong(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, genZong, nullptr);
    return SQLITE_OK;
}

// "kill <n>": killed as the n-th SQL statement of the process begins.
// "disk <bytes>": no file may grow past <bytes>, as on a full disk.
// Prints the start's prompts, one a line.
int diYiCi(int argc, char** argv)
{
    // A full QApplication because the child builds the real main window, whose start opens or
    // creates the database and may show prompts.
    QApplication app(argc, argv);
    const QByteArray moShi(argv[2]);
    const long n = std::atol(argv[3]);
    if (moShi == "kill") {
        shengXiaYuJu = int(n);
        // The driver plug-in uses this same SQLite library: every connection it opens is traced.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(anZhuangGenZong));
    } else {
        // Ignoring SIGXFSZ means a write past the limit fails with an error instead of killing the
        // process, so SQLite sees a failed write, like a full disk, and the program's error path
        // runs.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit xian{rlim_t(n), rlim_t(n)};
        if (::setrlimit(RLIMIT_FSIZE, &xian) != 0)
            return 3;
    }
    // TiShi is set up before the window so the start's prompts are recorded; each one is then
    // printed as a line for the parent to compare.
    TiShi tishi;
    auto w = xinChuangKou();
    for (const QString& t : miaoShu(tishi))
        std::puts(t.toUtf8().constData());
    return 0;
}

struct DiYiCiJieGuo {
    bool shaSi = false;  // the child died by its kill
    QStringList tiShi;
};

// Runs this binary as a "--diyici" child and collects its printed prompts; a CrashExit marks the
// SIGKILL of "kill" mode, and an unexpected exit code or a 60 s timeout is appended as a line so
// comparisons on tiShi fail with the reason visible.
DiYiCiJieGuo yunXingDiYiCi(const QString& moShi, long n)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--diyici"), moShi, QString::number(n)});
    DiYiCiJieGuo jg;
    // A child stuck past 60 s is killed and reported with shaSi left false, which the kill tests'
    // QVERIFY2 then show with this message.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        jg.tiShi << QStringLiteral("child did not finish");
        return jg;
    }
    jg.shaSi = p.exitStatus() == QProcess::CrashExit;
    jg.tiShi = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!jg.shaSi && p.exitCode() != 0)
        jg.tiShi << QStringLiteral("child exit code %1").arg(p.exitCode());
    return jg;
}

// ---- files checked on connections of their own ----

QString zhengTi(const QString& lu)
{
    // A missing path is reported as "missing" rather than opened, because opening would create an
    // empty database file that passes the check.
    if (!QFileInfo(lu).isFile())
        return QStringLiteral("missing");
    const auto r = wenJianHang(lu, QStringLiteral("PRAGMA integrity_check"));
    // integrity_check gives a single row "ok" for a sound file and one row per problem otherwise;
    // more than one row collapses to "several lines", so any damage compares unequal to "ok".
    return r.size() == 1 ? r.first().first().toString() : QStringLiteral("several lines");
}

QStringList shuMing(const QString& lu)
{
    QStringList t;
    // Read through wenJianHang on the given path, not through the program's own connection, so
    // these helpers see what is actually in a file on disk, including copies and exports.
    for (const QVariantList& h : wenJianHang(lu, QStringLiteral("SELECT shuMing FROM shuJi ORDER BY id")))
        t << h.first().toString();
    return t;
}

QStringList yongHu(const QString& lu)
{
    QStringList t;
    for (const QVariantList& h : wenJianHang(lu, QStringLiteral("SELECT user FROM users ORDER BY id")))
        t << h.first().toString();
    return t;
}

// Byte 18 of the header: 1 rollback journal, 2 WAL.
int riZhiMoShi(const QString& lu)
{
    // Reads the raw header without SQLite, so opening cannot change the journal mode or replay a
    // WAL before it is seen.
    QFile f(lu);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray tou = f.read(20);
    // Files shorter than 20 bytes, as well as unreadable ones, give -1; a rollback-journal file
    // gives 1 and a WAL file 2 at offset 18.
    return tou.size() == 20 ? int(tou.at(18)) : -1;
}

QByteArray haXi(const QString& lu)
{
    QFile f(lu);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("missing");
    // SHA-256 over the whole file compares two files byte for byte; a missing file hashes to the
    // fixed text "missing", so two missing files compare equal.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Builds or changes a file on a connection of its own: every statement is tried even after one
// fails, each failure is logged, and the result is false if the open or any statement failed.
bool jianKu(const QString& lu, const QStringList& yuJu)
{
    const QString ming = QStringLiteral("tst_faults_jianku");
    bool hao = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming);
        db.setDatabaseName(lu);
        hao = db.open();
        QSqlQuery q(db);
        for (const QString& s : yuJu) {
            if (!q.exec(s)) {
                qWarning() << s << q.lastError().text();
                hao = false;
            }
        }
        // The query is released and the connection closed inside the block so no QSqlDatabase or
        // QSqlQuery copy is alive when removeDatabase runs; otherwise the connection would still
        // be in use.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(ming);
    return hao;
}

// What a first start left: "none" (no file, or a file without tables), "whole" (every table
// and the administrator), or the tables found. Opened read-write, so a hot journal is rolled
// back as the next start would.
QString diYiCiNeiRong(const QString& lu)
{
    if (!QFileInfo::exists(lu))
        return QStringLiteral("none");
    const QString ming = QStringLiteral("tst_faults_neirong");
    QStringList biao;
    bool guanLiYuan = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming);
        db.setDatabaseName(lu);
        if (db.open()) {
            QSqlQuery q(db);
            // sqlite_sequence is left out because AUTOINCREMENT tables create it on their own, and
            // the names come sorted so they can be compared with a fixed list.
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"
                                  " ORDER BY name"));
            while (q.next())
                biao << q.value(0).toString();
            // If users is missing or lacks a column this query fails and guanLiYuan stays false;
            // the administrator must be row 1, named and typed admin.
            guanLiYuan = q.exec(QStringLiteral("SELECT count(*) FROM users WHERE id = 1 AND user = 'admin'"
                                               " AND leiXing = 'admin'"))
                         && q.next() && q.value(0).toInt() == 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(ming);
    if (biao.isEmpty())
        return QStringLiteral("none");
    // The expected list is in the same order as SQLite's ORDER BY name; any other set gives e.g.
    // "shuJi,users with admin", which the upgrade test matches for an untouched first-version
    // file.
    if (biao
            == QStringList{"duZhe", "jieYueJiLu", "panDian", "panDianSaoMa", "sheZhi", "shuJi", "shuJiKuoZhan", "users"}
        && guanLiYuan)
        return QStringLiteral("whole");
    return biao.join(QLatin1Char(',')) + (guanLiYuan ? QStringLiteral(" with admin") : QStringLiteral(" no admin"));
}

int moShi(const QString& lu)
{
    struct stat xinXi;
    // The mask keeps permission bits and the set-id and sticky bits but drops the file type, so a
    // private file reads as 0600 and a private folder as 0700; -1 means stat failed.
    return ::stat(QFile::encodeName(lu).constData(), &xinXi) == 0 ? int(xinXi.st_mode & 07777) : -1;
}

bool sheShiJian(const QString& lu, const QDateTime& shiJian)
{
    QFile f(lu);
    // Opening ReadWrite also creates a missing file, so this both makes the empty backup files and
    // sets their modification time, which the rotation cases use to stand for the age of a backup.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(shiJian, QFileDevice::FileModificationTime);
}

QStringList banSheng(const QString& lu)
{
    QStringList you;
    // Reports the companion files in a fixed order; an empty list means no hot journal, WAL or
    // shared-memory file is left beside the database.
    for (const char* h : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(lu + QLatin1String(h)))
            you << QLatin1String(h);
    return you;
}

QStringList linShi(const QString& muLu)
{
    return QDir(muLu).entryList({LIN_SHI + QStringLiteral("*")}, QDir::Files);
}

bool tianShu(const QString& ming)
{
    // Writes through zhiXing, the program's own data path, as opposed to jianKu's separate
    // connection; a book gets the status and borrower columns the listings compare.
    return zhiXing(QStringLiteral("INSERT INTO shuJi (shuMing, zhuangTai, jieYueReng) VALUES (?, '未借', '')"), {ming});
}

// The file dialogs answer with queued paths.
QStringList daAn;
QString jiaDaKai(QWidget*, const QString&, const QString&, const QString&)
{
    return daAn.isEmpty() ? QString() : daAn.takeFirst();
}
QString jiaBaoCun(QWidget*, const QString&, const QString&, const QString&, QFileDialog::Options)
{
    return daAn.isEmpty() ? QString() : daAn.takeFirst();
}

void daoRu(MainWindow& w, TiShi& tishi, const QString& lu)
{
    // The answer to the confirmation is queued before the click because the click runs the whole
    // import, prompts included, before returning.
    tishi.qingKong();
    daAn = QStringList{lu};
    tishi.daFu(QStringLiteral("确定"));
    w.qpb_DaoRuShuJuKu->click();
}

// Exports through the backup panel; the last prompt's description.
QString daoChu(MainWindow& w, TiShi& tishi, const QString& lu)
{
    // The export button is looked up by its exact label, newline included, on the backup panel
    // this click shows; without it the function returns a text that no expected prompt matches.
    w.qpb_BeiFeng->click();
    QAbstractButton* b = anNiu(w.qgb_GongNengMianBan, QStringLiteral("导出数据库\n（多备份哈！）"));
    if (!b)
        return QStringLiteral("no export button");
    tishi.qingKong();
    daAn = QStringList{lu};
    tishi.daFu(QStringLiteral("确定"));
    b->click();
    // Only the last prompt is returned, so a confirmation shown before the result does not hide
    // the outcome; no prompt at all gives an empty string.
    return tishi.jiLu.isEmpty() ? QString() : miaoShu(tishi.jiLu.last());
}

shuJiGongNengLan* shuJiMianBan(MainWindow& w)
{
    w.qpb_ShuJi->click();
    // Null when the panel shown is not a shuJiGongNengLan; callers QVERIFY the result before using
    // it.
    return qobject_cast<shuJiGongNengLan*>(w.qgb_GongNengMianBan);
}

QStringList huoShuMing()
{
    QStringList t;
    // Goes through hang, the program's side, where shuMing opens the file itself; comparing both
    // shows the program and the file agree.
    for (const QVariantList& h : hang(QStringLiteral("SELECT shuMing FROM shuJi ORDER BY id")))
        t << h.first().toString();
    return t;
}

}  // namespace

class tst_faults : public QObject
{
    Q_OBJECT
private slots:
    // Runs once: store::mangDengDaiHaoMiao set here decides how long the lock cases wait, and
    // exportWhileWriting and shortLockIsWaitedFor pick their hold times of 300 ms and 30 s on
    // either side of it.
    void initTestCase();
    void init();
    void cleanup();

    void startAfterCrash();
    void firstStartKilledAtEachStatement();
    void firstStartOnAFullDisk_data();
    void firstStartOnAFullDisk();
    void upgradeKilledAtEachStatement();
    void importAfterCrash_data();
    void importAfterCrash();
    void walImportKeepsLaterWrites();
    void importRefusesForeignSchema_data();
    void importRefusesForeignSchema();
    void exportWhileWriting_data();
    void exportWhileWriting();
    void lockedReadIsAFailure_data();
    void lockedReadIsAFailure();
    void shortLockIsWaitedFor();
    void foreignFileAtStart_data();
    void foreignFileAtStart();
    void leftoverTemporaryFiles();
    void killedExportsLeaveNothing_data();
    void killedExportsLeaveNothing();
    void bookIdTexts_data();
    void bookIdTexts();
    void unknownNameCostsAPasswordCheck();
    void clearPasswordIsHashedAtLogin_data();
    void clearPasswordIsHashedAtLogin();
    void resetKeepsUndoCopy();
    void resetWithoutCopyDeletesNothing();
    void resetWithLiveFileGone_data();
    void resetWithLiveFileGone();
    void dailyBackupKeepsNewest();
    void datedBackupRunsOffTheWindowThread();
    void rotationGoesByTheAgeOfTheFiles_data();
    void rotationGoesByTheAgeOfTheFiles();
    void damagedBackupIsKeptApart_data();
    void damagedBackupIsKeptApart();
    void failedBackupDoesNotBlockLogin();
    void filesArePrivate();
};

void tst_faults::initTestCase()
{
    // Lock cases wait this long instead of the program's five seconds.
    store::mangDengDaiHaoMiao = 2000;
}

// Before each case the file dialogs are replaced by the queue answerers and the queue is emptied,
// so no real dialog opens and no answer carries over from the case before.
void tst_faults::init()
{
    daAn.clear();
    beifen::daKaiDuiHua = jiaDaKai;
    beifen::baoCunDuiHua = jiaBaoCun;
}

// Puts the real dialog functions back after every case, so later code in the process gets the real
// dialogs.
void tst_faults::cleanup()
{
    beifen::daKaiDuiHua = beifen::zhenDaKaiDuiHua;
    beifen::baoCunDuiHua = beifen::zhenBaoCunDuiHua;
}

// A writer killed mid-transaction leaves a hot journal; the next start must open the file without
// a prompt beyond the success one, roll the half transaction back and keep just the one committed
// book.
void tst_faults::startAfterCrash()
{
    JiaYuan jia;
    TiShi tishi;
    xinChuangKou();
    QVERIFY(tianShu(QStringLiteral("旧书")));
    {
        XieZhe x;
        QVERIFY(x.qiDong(QStringLiteral("kill"), jia.shuJuKu()));
        x.shaSi();
    }
    // Checked first, so the case really starts from a hot journal and not from a file the writer
    // never touched.
    QVERIFY(QFileInfo::exists(jia.shuJuKu() + QStringLiteral("-journal")));
    tishi.qingKong();
    auto w = xinChuangKou();
    QCOMPARE(miaoShu(tishi), QStringList{"xinXi:提示:打开数据库成功。"});
    QCOMPARE(zhengTi(jia.shuJuKu()), QStringLiteral("ok"));
    QCOMPARE(huoShuMing(), QStringList{"旧书"});
    // After opening and rolling back, no -journal, -wal or -shm may be left beside the file.
    QCOMPARE(banSheng(jia.shuJuKu()), QStringList());
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QCOMPARE(w->yiDengLu, 1);
}

void tst_faults::firstStartKilledAtEachStatement()
{
    // Kill points from the first statement until the first one after which the database is
    // whole: what runs later cannot take a committed database apart.
    int n = 1;
    // Counts the kill points that left no database at all; each loop pass uses a fresh JiaYuan, so
    // every start really is a first start.
    int kong = 0;
    for (; n < 200; ++n) {
        JiaYuan jia;
        const DiYiCiJieGuo zi = yunXingDiYiCi(QStringLiteral("kill"), n);
        QVERIFY2(zi.shaSi, qPrintable(zi.tiShi.join(QLatin1Char('\n'))));
        // Nothing or everything, whatever statement the kill hit.
        const QString nei = diYiCiNeiRong(jia.shuJuKu());
        // A half-made schema, or tables without the administrator, would fail here with the kill
        // point and what was found in the message.
        QVERIFY2(nei == QLatin1String("none") || nei == QLatin1String("whole"),
                 qPrintable(QStringLiteral("killed at statement %1: %2").arg(n).arg(nei)));
        kong += nei == QLatin1String("none");
        TiShi tishi;
        // Whatever the kill left, the start that follows must end with the whole schema, only the
        // admin account, and a working admin login.
        auto w = xinChuangKou();
        QCOMPARE(miaoShu(tishi), QStringList{"xinXi:提示:打开数据库成功。"});
        QCOMPARE(diYiCiNeiRong(jia.shuJuKu()), QStringLiteral("whole"));
        QCOMPARE(yongHu(jia.shuJuKu()), QStringList{"admin"});
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
        QVERIFY2(w->yiDengLu == 1, qPrintable(QStringLiteral("killed at statement %1").arg(n)));
        // The first kill point that leaves a whole database ends the loop: later statements come
        // after the commit and cannot take it apart, so trying them adds nothing.
        if (nei == QLatin1String("whole"))
            break;
    }
    // The schema and the administrator take several statements; each was a kill point.
    QVERIFY2(kong > 5 && n < 200, qPrintable(QStringLiteral("%1 kills left nothing").arg(kong)));
}

void tst_faults::firstStartOnAFullDisk_data()
{
    // Sizes from 0, where no file may grow at all, up to 32768 bytes; the case accepts either
    // outcome at each size but never a half-made database.
    QTest::addColumn<long>("zuiDa");  // bytes any file may hold
    for (long b : {0L, 512L, 4096L, 8192L, 16384L, 24576L, 32768L})
        QTest::addRow("%ld bytes", b) << b;
}

void tst_faults::firstStartOnAFullDisk()
{
    QFETCH(long, zuiDa);
    JiaYuan jia;
    // The child must end by itself, not by a signal, because SIGXFSZ is ignored in disk mode, and
    // print exactly one prompt.
    const DiYiCiJieGuo zi = yunXingDiYiCi(QStringLiteral("disk"), zuiDa);
    QVERIFY(!zi.shaSi);
    QCOMPARE(zi.tiShi.size(), 1);
    const QString nei = diYiCiNeiRong(jia.shuJuKu());
    // A start that could not write everything says so and leaves nothing half made.
    if (zi.tiShi.first() == QLatin1String("xinXi:提示:打开数据库成功。")) {
        QCOMPARE(nei, QStringLiteral("whole"));
    } else {
        // Any prompt other than success must be the open error with SQLite's reason appended, and
        // the file must hold no tables, so the failed start left nothing half made.
        QVERIFY2(zi.tiShi.first().startsWith(QStringLiteral("xinXi:错误:打开数据库错误。error：")),
                 qPrintable(zi.tiShi.first()));
        QCOMPARE(nei, QStringLiteral("none"));
    }
    // With room again, the next start makes the whole database.
    TiShi tishi;
    auto w = xinChuangKou();
    QCOMPARE(miaoShu(tishi), QStringList{"xinXi:提示:打开数据库成功。"});
    QCOMPARE(diYiCiNeiRong(jia.shuJuKu()), QStringLiteral("whole"));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    QCOMPARE(w->yiDengLu, 1);
}

void tst_faults::upgradeKilledAtEachStatement()
{
    // A file of the first program: its two tables, the administrator with the clear password
    // such a file holds, a lent book that has no loan record yet.
    const QStringList jiu{YONG_HU_BIAO, SHU_JI_BIAO,
                          QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('admin', 'tulip', 'admin')"),
                          QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai, jieYueReng)"
                                         " VALUES (1, '旧书', '已借', '老王')")};
    const auto banBen = [](const QString& lu) {
        // user_version read on its own connection; value(0).value(0) gives an empty string if no
        // row comes back, which then falls into the version check below and fails it.
        return wenJianHang(lu, QStringLiteral("PRAGMA user_version")).value(0).value(0).toString();
    };
    const auto jiLu = [](const QString& lu) {
        QStringList r;
        // shuId and jieYueRen are joined into one text, so the single loan of book 1 to 老王 reads
        // as "1|老王".
        for (const QVariantList& h : wenJianHang(lu, QStringLiteral("SELECT shuId || '|' || jieYueRen FROM jieYueJiLu")))
            r << h.value(0).toString();
        return r;
    };
    // Kill points from the first statement of the start until the upgrade has committed.
    int n = 1;
    // Counts kill points that left the file at version 0, i.e. hit before the first upgrade step
    // committed.
    int jiuDe = 0;
    for (; n < 200; ++n) {
        JiaYuan jia;
        QVERIFY(jianKu(jia.shuJuKu(), jiu));
        const DiYiCiJieGuo zi = yunXingDiYiCi(QStringLiteral("kill"), n);
        QVERIFY2(zi.shaSi, qPrintable(zi.tiShi.join(QLatin1Char('\n'))));
        // The old version as it was, or the new one whole, whatever statement the kill hit.
        const QString nei = diYiCiNeiRong(jia.shuJuKu());
        const QString ban = banBen(jia.shuJuKu());
        const QString dian = QStringLiteral("killed at statement %1: %2, version %3").arg(n).arg(nei, ban);
        // The expected tables and loan row for each user_version tell which step's commit a kill
        // came after; version 0 must be the untouched first-version file.
        if (ban == QLatin1String("0")) {
            QVERIFY2(nei == QLatin1String("shuJi,users with admin"), qPrintable(dian));
            ++jiuDe;
        } else if (ban == QLatin1String("1")) {
            // Each step is a transaction of its own: the first one whole, the second not begun.
            QVERIFY2(nei == QLatin1String("jieYueJiLu,sheZhi,shuJi,users with admin"), qPrintable(dian));
            QCOMPARE(jiLu(jia.shuJuKu()), QStringList{"1|老王"});
        } else if (ban.toInt() < 4) {
            // Version 2 has every table but those of the holdings and stocktakes; step 3 adds
            // nothing a file keeps.
            QVERIFY2(ban.toInt() >= 2 && nei == QLatin1String("duZhe,jieYueJiLu,sheZhi,shuJi,users with admin"),
                     qPrintable(dian));
            QCOMPARE(jiLu(jia.shuJuKu()), QStringList{"1|老王"});
        } else {
            // Anything from version 4 on must be exactly qianyi::BAN_BEN with the whole schema, so
            // a higher or in-between version is a failure.
            QVERIFY2(ban.toInt() == qianyi::BAN_BEN && nei == QLatin1String("whole"), qPrintable(dian));
            QCOMPARE(jiLu(jia.shuJuKu()), QStringList{"1|老王"});
        }
        // The book itself survives every kill point and every version.
        QCOMPARE(shuMing(jia.shuJuKu()), QStringList{"旧书"});
        // The next start brings it up, and the library works.
        TiShi tishi;
        auto w = xinChuangKou();
        QCOMPARE(miaoShu(tishi), QStringList{"xinXi:提示:打开数据库成功。"});
        QCOMPARE(banBen(jia.shuJuKu()), QString::number(qianyi::BAN_BEN));
        QCOMPARE(diYiCiNeiRong(jia.shuJuKu()), QStringLiteral("whole"));
        QCOMPARE(jiLu(jia.shuJuKu()), QStringList{"1|老王"});
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
        QVERIFY2(w->yiDengLu == 1, qPrintable(dian));
        // The loop stops at the first kill point that left the current version; its start, like
        // every one before it, has already been checked.
        if (ban == QString::number(qianyi::BAN_BEN))
            break;
    }
    // Reading the file and every statement of both steps were kill points.
    QVERIFY2(jiuDe > 5 && n < 200, qPrintable(QStringLiteral("%1 kills left the old version").arg(jiuDe)));
}

void tst_faults::importAfterCrash_data()
{
    // Which child mode kills the writer: "kill" leaves a hot journal, "wal" a -wal file with five
    // committed books and an uncommitted transaction.
    QTest::addColumn<QString>("moShi");
    QTest::addColumn<QString>("banShengWenJian");  // what the killed writer leaves
    QTest::addColumn<QStringList>("huiFuHou");     // books SQLite recovers from the live file
    const QStringList jiu{QStringLiteral("旧书1"), QStringLiteral("旧书2"), QStringLiteral("旧书3")};
    QTest::newRow("hot journal") << "kill"
                                 << "-journal" << jiu;
    // In WAL mode the five wal-N books were committed before the kill, so recovery keeps them; the
    // 2000 held rows of the killed transaction must not appear either way.
    QStringList wal = jiu;
    for (int i = 0; i < 5; ++i)
        wal << QStringLiteral("wal-%1").arg(i);
    QTest::newRow("wal") << "wal"
                         << "-wal" << wal;
}

void tst_faults::importAfterCrash()
{
    QFETCH(QString, moShi);
    QFETCH(QString, banShengWenJian);
    QFETCH(QStringList, huiFuHou);
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    // huo is the live database; the three books go in through the program before it is copied.
    const QString huo = jia.shuJuKu();
    for (const char* m : {"旧书1", "旧书2", "旧书3"})
        QVERIFY(tianShu(QString::fromUtf8(m)));
    // The import source is a copy of the live file with 旧书2 removed and 备份书 added, so after the
    // import the book list shows exactly which file the program took.
    const QString beiFen = jia.lu() + QStringLiteral("/yesterday.dat");
    QVERIFY(QFile::copy(huo, beiFen));
    QVERIFY(jianKu(
        beiFen, {QStringLiteral("DELETE FROM shuJi WHERE shuMing = '旧书2'"),
                 QStringLiteral("INSERT INTO shuJi (shuMing, zhuangTai, jieYueReng) VALUES ('备份书', '未借', '')")}));

    {
        XieZhe x;
        QVERIFY(x.qiDong(moShi, huo));
        x.shaSi();
    }
    // Checked first, so the import really meets the companion file the killed writer left, not a
    // clean file.
    QVERIFY2(QFileInfo::exists(huo + banShengWenJian), "the killed writer left no companion file");

    daoRu(*w, tishi, beiFen);
    // Expected prompts: the confirmation, the import success, then the reopen.
    QCOMPARE(miaoShu(tishi),
             (QStringList{"queRen:提示", "xinXi:提示:导入数据库文件成功。", "xinXi:提示:打开数据库成功。"}));
    QCOMPARE(zhengTi(huo), QStringLiteral("ok"));
    QCOMPARE(shuMing(huo), (QStringList{"旧书1", "旧书3", "备份书"}));
    QCOMPARE(huoShuMing(), (QStringList{"旧书1", "旧书3", "备份书"}));
    QCOMPARE(banSheng(huo), QStringList());
    // The imported file is in rollback-journal mode, 1 at header byte 18, and has no companion
    // files.
    QCOMPARE(riZhiMoShi(huo), 1);

    // The safety copy holds what SQLite recovers: committed writes, nothing of the killed one.
    const QString baoLiu = beifen::baoLiuLuJing();
    QCOMPARE(zhengTi(baoLiu), QStringLiteral("ok"));
    QCOMPARE(shuMing(baoLiu), huiFuHou);
    QCOMPARE(banSheng(baoLiu), QStringList());
    // So does the dated backup taken before the import.
    const QStringList beiFenJi = QDir(beifen::beiFenMuLu()).entryList(QDir::Files);
    // Exactly one dated backup is written by the import, and it holds the same recovered books as
    // the safety copy.
    QCOMPARE(beiFenJi.size(), 1);
    QCOMPARE(shuMing(beifen::beiFenMuLu() + QLatin1Char('/') + beiFenJi.first()), huiFuHou);
    QCOMPARE(linShi(jia.wenDang()), QStringList());
}

void tst_faults::walImportKeepsLaterWrites()
{
    JiaYuan jia;
    TiShi tishi;
    // A WAL-mode source file, checked by header byte 18 being 2 before the import.
    const QString beiFen = jia.lu() + QStringLiteral("/wal.dat");
    QVERIFY(jianKu(
        beiFen, {QStringLiteral("PRAGMA journal_mode=WAL"), YONG_HU_BIAO, SHU_JI_BIAO,
                 QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('admin', 'tulip', 'admin')"),
                 QStringLiteral("INSERT INTO shuJi (shuMing, zhuangTai, jieYueReng) VALUES ('WAL书', '未借', '')")}));
    QCOMPARE(riZhiMoShi(beiFen), 2);
    auto w = xinChuangKou();
    daoRu(*w, tishi, beiFen);
    QVERIFY(tishi.wenBen().contains(QStringLiteral("导入数据库文件成功。")));
    // After the import the live file reads 1 at byte 18, rollback-journal mode, even though the
    // source was in WAL mode.
    QCOMPARE(riZhiMoShi(jia.shuJuKu()), 1);

    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    shuJiGongNengLan* p = shuJiMianBan(*w);
    QVERIFY(p);
    anNiu(p, QStringLiteral("新增书籍记录"))->click();
    biaoQianPangDe<QLineEdit>(p, QStringLiteral("书名:"))->setText(QStringLiteral("导入后的书"));
    tishi.qingKong();
    // ignoreMessage both silences the debug line "2" the add prints and fails the case if that
    // line is not printed.
    QTest::ignoreMessage(QtDebugMsg, "2");
    tishi.daFu(QStringLiteral("确定"));
    anNiu(p, QStringLiteral("新增书籍"))->click();
    QVERIFY(tishi.wenBen().contains(QStringLiteral("添加成功。")));

    // The export must hold the imported book and the one added after, so writes made after a WAL
    // import reach the exported file.
    const QString mu = jia.lu() + QStringLiteral("/after.dat");
    QCOMPARE(daoChu(*w, tishi, mu), QStringLiteral("xinXi:提示:导出成功。"));
    QCOMPARE(shuMing(mu), (QStringList{"WAL书", "导入后的书"}));
    // Nobody else writes: the export is the live file byte for byte.
    QCOMPARE(haXi(mu), haXi(jia.shuJuKu()));
}

void tst_faults::importRefusesForeignSchema_data()
{
    QTest::addColumn<QStringList>("yuJu");
    const QString admin =
        QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('admin', 'tulip', 'admin')");
    // Each row builds a file whose tables look usable but break the program later: a trigger, a
    // missing column, a view in a table's place. The import must refuse every one.
    QTest::newRow("trigger emptying users")
        << QStringList{YONG_HU_BIAO, SHU_JI_BIAO, admin,
                       QStringLiteral("CREATE TRIGGER qing AFTER UPDATE ON shuJi BEGIN DELETE FROM users; END")};
    QTest::newRow("users without leiXing")
        << QStringList{QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY, user TEXT, password TEXT)"),
                       SHU_JI_BIAO, QStringLiteral("INSERT INTO users (user, password) VALUES ('admin', 'tulip')")};
    QTest::newRow("shuJi without beiZhu") << QStringList{
        YONG_HU_BIAO, admin,
        QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY, shuMing TEXT, zuoZhe TEXT, ISBN TEXT,"
                       " yeShu TEXT, jiaGe TEXT, chuBanShe TEXT, chuBanRiQi TEXT, zhuangTai TEXT,"
                       " jieYueReng TEXT)")};
    QTest::newRow("users is a view") << QStringList{
        QStringLiteral("CREATE TABLE u (id INTEGER PRIMARY KEY, user TEXT, password TEXT, leiXing TEXT)"),
        QStringLiteral("CREATE VIEW users AS SELECT * FROM u"), SHU_JI_BIAO};
    // Lending and deleting would fail on each of these after the import.
    const QString jiLu = QStringLiteral(
        "CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, shuId INTEGER NOT NULL, shuMing TEXT, ISBN TEXT,"
        " jieYueRen TEXT, jieChuRiQi TEXT, yingHuanRiQi TEXT,%2 guiHuanRiQi TEXT,"
        " shuYiShanChu INTEGER NOT NULL DEFAULT 0)");
    const QString guiHuan = QStringLiteral(" guiHuan INTEGER NOT NULL DEFAULT 0,");
    QTest::newRow("loan records are a view")
        << QStringList{YONG_HU_BIAO, SHU_JI_BIAO, admin, jiLu.arg(QStringLiteral("j"), guiHuan),
                       QStringLiteral("CREATE VIEW jieYueJiLu AS SELECT * FROM j")};
    QTest::newRow("loan records without guiHuan")
        << QStringList{YONG_HU_BIAO, SHU_JI_BIAO, admin, jiLu.arg(QStringLiteral("jieYueJiLu"), QString())};
    QTest::newRow("settings without zhi")
        << QStringList{YONG_HU_BIAO, SHU_JI_BIAO, admin, QStringLiteral("CREATE TABLE sheZhi (ming TEXT PRIMARY KEY)")};
}

void tst_faults::importRefusesForeignSchema()
{
    QFETCH(QStringList, yuJu);
    JiaYuan jia;
    TiShi tishi;
    const QString beiFen = jia.lu() + QStringLiteral("/foreign.dat");
    QVERIFY(jianKu(beiFen, yuJu));
    auto w = xinChuangKou();
    QVERIFY(tianShu(QStringLiteral("原有的书")));
    // Hash of the live file before the import, compared afterwards to show a refused import
    // changed no byte.
    const QByteArray qian = haXi(jia.shuJuKu());
    daoRu(*w, tishi, beiFen);
    // Expected prompts: the confirmation, the import failure, then the reopen of the untouched
    // file.
    QCOMPARE(miaoShu(tishi),
             (QStringList{"queRen:提示", "xinXi:失败:导入数据库文件失败。", "xinXi:提示:打开数据库成功。"}));
    QCOMPARE(haXi(jia.shuJuKu()), qian);
    // A refused import leaves no safety copy and no temporary file, and the admin can still log
    // in.
    QVERIFY(!QFileInfo::exists(beifen::baoLiuLuJing()));
    QCOMPARE(linShi(jia.wenDang()), QStringList());
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QCOMPARE(w->yiDengLu, 1);
}

void tst_faults::exportWhileWriting_data()
{
    // Hold times on either side of the 2000 ms wait set in initTestCase: 300 ms ends while the
    // export waits, 30000 ms outlasts it.
    QTest::addColumn<int>("haoMiao");  // how long the writer holds its lock
    QTest::addColumn<bool>("chengGong");
    QTest::newRow("writer commits while the export waits") << 300 << true;
    QTest::newRow("writer holds past the wait") << 30000 << false;
}

void tst_faults::exportWhileWriting()
{
    QFETCH(int, haoMiao);
    QFETCH(bool, chengGong);
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    QVERIFY(tianShu(QStringLiteral("原有的书")));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    const QString mu = jia.lu() + QStringLiteral("/export.dat");
    XieZhe x;
    QVERIFY(x.qiDong(QStringLiteral("hold"), jia.shuJuKu(), haoMiao));
    // The export starts while the child holds its write lock with 2000 spilled rows uncommitted.
    const QString jieGuo = daoChu(*w, tishi, mu);
    if (chengGong) {
        QCOMPARE(jieGuo, QStringLiteral("xinXi:提示:导出成功。"));
        QVERIFY(x.dengJieShu());
        QCOMPARE(zhengTi(mu), QStringLiteral("ok"));
        // 2001 = the one book added before the writer + the 2000 rows the writer committed while
        // the export waited; an export taken before that commit would hold only one.
        QCOMPARE(shuMing(mu).size(), 2001);
        // Once the writer has exited nobody writes, so the export must be the live file byte for
        // byte.
        QCOMPARE(haXi(mu), haXi(jia.shuJuKu()));
    } else {
        QCOMPARE(jieGuo, QStringLiteral("xinXi:失败:导出数据库文件失败。"));
        // A failed export leaves no target file, and in both rows no temporary file stays in the
        // folder.
        QVERIFY(!QFileInfo::exists(mu));
        x.shaSi();
    }
    QCOMPARE(linShi(jia.lu()), QStringList());
}

void tst_faults::lockedReadIsAFailure_data()
{
    // Each row prepares a different read or write in the interface, then runs it while another
    // process holds the write lock for 30 s.
    QTest::addColumn<QString>("caoZuo");
    QTest::newRow("login") << "login";
    QTest::newRow("add") << "add";
    QTest::newRow("delete") << "delete";
    QTest::newRow("modify") << "modify";
    QTest::newRow("lend") << "lend";
    QTest::newRow("user add") << "user add";
    QTest::newRow("user delete") << "user delete";
    QTest::newRow("user query") << "user query";
    QTest::newRow("book query") << "book query";
    QTest::newRow("cell edit of a title") << "cell edit";
}

void tst_faults::lockedReadIsAFailure()
{
    QFETCH(QString, caoZuo);
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    QVERIFY(tianShu(QStringLiteral("三体")));
    // The prepared action, run only after the lock is taken, so every setup read finishes before
    // the lock.
    std::function<void()> dong;
    if (caoZuo == QLatin1String("login")) {
        w->qle_YongHuMing->setText(QStringLiteral("admin"));
        w->qle_MiMa->setText(QStringLiteral("tulip"));
        dong = [&] { anNiu(w.get(), QStringLiteral("登录"))->click(); };
    } else if (caoZuo == QLatin1String("lend")) {
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        w->qpb_JieHuan->click();
        auto* p = qobject_cast<JieHuanGongNengLan*>(w->qgb_GongNengMianBan);
        QVERIFY(p);
        p->qle_JieHuan_TuShuGuan_ChaXun->setText(QStringLiteral("三"));
        p->qpb_JieHuan_TuShuGuan_ChaXun->click();
        QCOMPARE(p->qsim_JieHuan_TuShuGuan->rowCount(), 1);
        QTableView* v = p->qtv_JieHuan_TuShuGuan;
        // Waits until the first row's cell lies inside the viewport, so the mouse click lands on
        // the row and selects book 1.
        QTRY_VERIFY(v->viewport()->rect().contains(v->visualRect(v->model()->index(0, 1)).center()));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier,
                          v->visualRect(v->model()->index(0, 1)).center());
        QCOMPARE(p->tuShuGuanId, 1);
        p->qle_JieHuan_JieYueReng->setText(QStringLiteral("老王"));
        dong = [p] { p->qpb_JieHuan_TuShuGuan_Jie->click(); };
    } else if (caoZuo.startsWith(QLatin1String("user"))) {
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        w->qpb_YongHu->click();
        const QString biaoDan = caoZuo == QLatin1String("user add")      ? QStringLiteral("增加用户")
                                : caoZuo == QLatin1String("user delete") ? QStringLiteral("删除用户")
                                                                         : QStringLiteral("查询用户");
        anNiu(w.get(), biaoDan)->click();
        yonghugongnenglanzuo* f = w->dangQianZiBiaoDan;
        QVERIFY(f);
        if (caoZuo == QLatin1String("user add")) {
            f->qle_Zeng_YongHuMing->setText(QStringLiteral("li"));
            f->qle_Zeng_MiMa->setText(QStringLiteral("pw"));
            dong = [f] { f->qpb_Zeng_ZengJia->click(); };
        } else if (caoZuo == QLatin1String("user delete")) {
            f->qle_Shan_ID->setText(QStringLiteral("2"));
            dong = [f] { f->qpb_Shan_ShanChu->click(); };
        } else {
            f->qle_Cha_NeiRong->setText(QStringLiteral("ad"));
            dong = [f] { f->qpb_Cha_ChaXun->click(); };
        }
    } else if (caoZuo == QLatin1String("cell edit")) {
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        shuJiGongNengLan* p = shuJiMianBan(*w);
        QVERIFY(p);
        anNiu(p, QStringLiteral("列出所有书籍"))->click();
        QCOMPARE(qsim_BiaoGe->rowCount(), 1);
        const QModelIndex i = qsim_BiaoGe->index(0, 1);
        // The answer is queued before the action because the edit asks for confirmation before it
        // reads the database.
        tishi.daFu(QStringLiteral("确定"));  // the question comes before the check
        dong = [i] {
            // Emitting doubleClicked opens the cell's editor; Return commits the new text, which
            // starts the confirmation and then the locked read.
            emit qtv_BiaoGe->doubleClicked(i);
            auto* bianJi = qobject_cast<QLineEdit*>(qtv_BiaoGe->indexWidget(i));
            QVERIFY(bianJi);
            bianJi->setText(QStringLiteral("改名"));
            QTest::keyClick(bianJi, Qt::Key_Return);
        };
    } else {
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        shuJiGongNengLan* p = shuJiMianBan(*w);
        QVERIFY(p);
        if (caoZuo == QLatin1String("book query")) {
            anNiu(p, QStringLiteral("查询书籍记录"))->click();
            p->qle_ShuJi_Cha_NeiRong->setText(QStringLiteral("三"));
            dong = [p] { p->qpb_ShuJi_ChaXun->click(); };
        } else if (caoZuo == QLatin1String("add")) {
            anNiu(p, QStringLiteral("新增书籍记录"))->click();
            biaoQianPangDe<QLineEdit>(p, QStringLiteral("书名:"))->setText(QStringLiteral("新书"));
            dong = [p] { anNiu(p, QStringLiteral("新增书籍"))->click(); };
        } else if (caoZuo == QLatin1String("delete")) {
            anNiu(p, QStringLiteral("删除书籍记录"))->click();
            biaoQianPangDe<QLineEdit>(p, QStringLiteral("要删除的书籍ID:"))->setText(QStringLiteral("1"));
            dong = [p] { anNiu(p, QStringLiteral("删除书籍"))->click(); };
        } else {
            anNiu(p, QStringLiteral("修改书籍记录"))->click();
            p->qle_ShuJi_Gai_ID->setText(QStringLiteral("1"));
            biaoQianPangDe<QLineEdit>(p, QStringLiteral("书名:"))->setText(QStringLiteral("改名"));
            dong = [p] { anNiu(p, QStringLiteral("修改书籍"))->click(); };
        }
    }
    XieZhe x;
    QVERIFY(x.qiDong(QStringLiteral("hold"), jia.shuJuKu(), 30000));
    // In the cell-edit case two prompts come, the confirmation and then the error; the first is
    // dropped so the checks below see only the error.
    const bool wenGuo = caoZuo == QLatin1String("cell edit");  // a confirmation comes first
    tishi.qingKong();
    dong();
    if (wenGuo) {
        // Waits until the queued answer was used and both prompts are recorded, since they may
        // come from the event loop after dong returns.
        QTRY_VERIFY(!tishi.daiDaFu());
        QTRY_COMPARE(tishi.jiLu.size(), 2);
        tishi.jiLu.removeFirst();
    }
    QCOMPARE(tishi.jiLu.size(), 1);
    QCOMPARE(tishi.jiLu.first().biaoTi, QStringLiteral("错误"));
    // Whichever action ran, the user gets one error prompt starting with the read failure and
    // SQLite's "database is locked" text.
    QVERIFY2(tishi.jiLu.first().wenBen.startsWith(QStringLiteral("读取数据库失败。error：database is locked")),
             qPrintable(tishi.jiLu.first().wenBen));
    if (wenGuo)
        QCOMPARE(qsim_BiaoGe->index(0, 1).data().toString(), QStringLiteral("三体"));  // the old value is back
    x.shaSi();
    // A login that hit the lock must leave the window logged out and keep the typed user name.
    if (caoZuo == QLatin1String("login")) {
        QCOMPARE(w->yiDengLu, 0);
        QCOMPARE(w->qle_YongHuMing->text(), QStringLiteral("admin"));
    }
    // After the writer is killed its rollback leaves the book table exactly as before: one book,
    // unchanged, not lent.
    QCOMPARE(hang(QStringLiteral("SELECT id, shuMing, zhuangTai FROM shuJi")),
             (QList<QVariantList>{{1, QStringLiteral("三体"), QStringLiteral("未借")}}));
}

void tst_faults::shortLockIsWaitedFor()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    XieZhe x;
    // A 300 ms hold ends well inside the 2000 ms wait, so the login must wait for it instead of
    // failing.
    QVERIFY(x.qiDong(QStringLiteral("hold"), jia.shuJuKu(), 300));
    tishi.qingKong();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    // No prompt at all: the wait was silent, the login succeeded, and the child then committed
    // normally.
    QCOMPARE(miaoShu(tishi), QStringList());
    QCOMPARE(w->yiDengLu, 1);
    QVERIFY(x.dengJieShu());
}

void tst_faults::foreignFileAtStart_data()
{
    // Kinds of file put where the live database belongs before the start; only the empty file may
    // be used.
    QTest::addColumn<QString>("zhong");
    QTest::addColumn<bool>("chengGong");
    QTest::newRow("garbage") << "garbage" << false;
    QTest::newRow("truncated copy") << "truncated" << false;
    QTest::newRow("zero length") << "empty" << true;
    QTest::newRow("a database of a newer program") << "newer" << false;
}

void tst_faults::foreignFileAtStart()
{
    QFETCH(QString, zhong);
    QFETCH(bool, chengGong);
    JiaYuan jia;
    TiShi tishi;
    QByteArray nei;
    if (zhong == QLatin1String("garbage")) {
        // 8192 bytes of a fixed byte pattern, enough to fill two 4096-byte pages, with nothing
        // that could pass as a database header.
        for (int i = 0; i < 8192; ++i)
            nei.append(char((i * 37 + 11) & 0xff));
    } else if (zhong == QLatin1String("truncated")) {
        const QString quan = jia.lu() + QStringLiteral("/full.dat");
        QStringList yuJu{YONG_HU_BIAO, SHU_JI_BIAO};
        // 300 books with 400-character notes make the file several pages long, so cutting it in
        // half loses pages the header still counts.
        for (int i = 0; i < 300; ++i)
            yuJu << QStringLiteral("INSERT INTO shuJi (shuMing, beiZhu) VALUES ('书%1', '%2')")
                        .arg(i)
                        .arg(QString(400, QLatin1Char('y')));
        QVERIFY(jianKu(quan, yuJu));
        QFile f(quan);
        QVERIFY(f.open(QIODevice::ReadOnly));
        nei = f.readAll();
        nei.truncate(nei.size() / 2);
    } else if (zhong == QLatin1String("newer")) {
        const QString xin = jia.lu() + QStringLiteral("/xin.dat");
        // A file from a newer program: same tables, but user_version one above qianyi::BAN_BEN.
        QVERIFY(jianKu(xin, {YONG_HU_BIAO, SHU_JI_BIAO,
                             QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('admin', 'x', 'admin')"),
                             QStringLiteral("PRAGMA user_version = %1").arg(qianyi::BAN_BEN + 1)}));
        QFile f(xin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        nei = f.readAll();
    }
    {
        // The chosen bytes replace the live file before the window opens; an empty nei leaves a
        // zero-length file.
        QFile f(jia.shuJuKu());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(nei), qint64(nei.size()));
    }
    auto w = xinChuangKou();
    QCOMPARE(tishi.jiLu.size(), 1);
    if (chengGong) {
        QCOMPARE(miaoShu(tishi.jiLu.first()), QStringLiteral("xinXi:提示:打开数据库成功。"));
    } else {
        QCOMPARE(tishi.jiLu.first().biaoTi, QStringLiteral("错误"));
        QVERIFY2(tishi.jiLu.first().wenBen.startsWith(QStringLiteral("打开数据库错误。error：")),
                 qPrintable(tishi.jiLu.first().wenBen));
        // The error text must go on after the prefix, so a reason follows it, not just the bare
        // heading.
        QVERIFY(tishi.jiLu.first().wenBen.size() > QStringLiteral("打开数据库错误。error：").size());
        // Said in words, with both versions.
        if (zhong == QLatin1String("newer"))
            QVERIFY2(tishi.jiLu.first().wenBen.contains(QStringLiteral("第%1版").arg(qianyi::BAN_BEN + 1)),
                     qPrintable(tishi.jiLu.first().wenBen));
    }
    // A zero-length file is taken over as a new database with every table and the administrator.
    if (nei.isEmpty()) {
        // No byte to lose: what a first start killed before its commit leaves is a new database.
        QCOMPARE(diYiCiNeiRong(jia.shuJuKu()), QStringLiteral("whole"));
        return;
    }
    // The file itself is left for the user to replace by an import.
    QFile f(jia.shuJuKu());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), nei);
}

void tst_faults::leftoverTemporaryFiles()
{
    JiaYuan jia;
    TiShi tishi;
    const QString d = jia.wenDang() + QLatin1Char('/');
    // Names after the prefix are arbitrary; AAAAAA.tmp comes with its -wal and -shm, BBBBBB exists
    // only as a -journal, and CCCCCC.tmp is the one held by a "running" import.
    const QString jiu = d + LIN_SHI + QStringLiteral("AAAAAA.tmp");
    const QString yongZhe = d + LIN_SHI + QStringLiteral("CCCCCC.tmp");
    for (const QString& lu : {jiu, jiu + QStringLiteral("-wal"), jiu + QStringLiteral("-shm"),
                              d + LIN_SHI + QStringLiteral("BBBBBB.tmp-journal"), yongZhe}) {
        QFile f(lu);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
    }
    // A running import holds its file locked.
    const int fd = ::open(QFile::encodeName(yongZhe).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

    auto w = xinChuangKou();
    // The start removes every leftover except the locked one.
    QCOMPARE(linShi(jia.wenDang()), QStringList{LIN_SHI + QStringLiteral("CCCCCC.tmp")});
    ::close(fd);
    // The next import attempt, even a cancelled one, removes it once its owner is gone.
    tishi.qingKong();
    // The queue is empty, so the import dialog returns an empty path, a cancel; even so the
    // attempt clears the file whose lock was just dropped.
    w->qpb_DaoRuShuJuKu->click();
    QCOMPARE(linShi(jia.wenDang()), QStringList());
    QCOMPARE(zhengTi(jia.shuJuKu()), QStringLiteral("ok"));
}

void tst_faults::killedExportsLeaveNothing_data()
{
    QTest::addColumn<QString>("zhong");  // "xlsx" (导出表格) or "dat" (导出数据库)
    // True: the leftover is cleared by restarting the program; false: by the next export into the
    // same folder.
    QTest::addColumn<bool>("qiDong");    // removed by the next start, else by the next export there
    QTest::newRow("spreadsheet, next export") << "xlsx" << false;
    QTest::newRow("spreadsheet, next start") << "xlsx" << true;
    QTest::newRow("database, next export") << "dat" << false;
    QTest::newRow("database, next start") << "dat" << true;
}

void tst_faults::killedExportsLeaveNothing()
{
    QFETCH(QString, zhong);
    QFETCH(bool, qiDong);
    JiaYuan jia;
    TiShi tishi;
    const QString muLu = jia.lu() + QStringLiteral("/导出处");
    QVERIFY(QDir().mkpath(muLu));
    const auto wenJian = [&] {
        // Hidden and system entries are listed too, so a dot-file left by a killed writer cannot
        // escape the comparison.
        return QDir(muLu).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QString houZhui = QLatin1Char('.') + (zhong == QLatin1String("xlsx") ? QStringLiteral("xlsx") : zhong);
    // The child exports a database in WAL mode, which SQLite itself copies into a named
    // temporary file. (A file in rollback-journal mode is copied into an unnamed one where the
    // file system offers them, which a kill leaves nothing of.)
    const QString wal = jia.lu() + QStringLiteral("/wal.dat");
    // 1000 rows with 200-character hex notes, from randomblob(100), make the file far larger than
    // the child's 64 KiB limit; header byte 18 is then checked to be 2.
    QVERIFY(jianKu(wal, {QStringLiteral("PRAGMA journal_mode=WAL"), SHU_JI_BIAO,
                         QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1000)"
                                        " INSERT INTO shuJi (shuMing, beiZhu) SELECT 'x' || i, hex(randomblob(100))"
                                        " FROM k")}));
    QCOMPARE(riZhiMoShi(wal), 2);
    auto w = xinChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY(tianShu(QStringLiteral("一本书")));
    // Exports into lu by the chosen route: the database export, or listing all books and exporting
    // the table through the backup panel; the result is the last prompt's description.
    const auto daoChuDao = [&](const QString& lu) {
        if (zhong == QLatin1String("dat"))
            return daoChu(*w, tishi, lu);
        w->qpb_ShuJi->click();
        anNiu(w->qgb_GongNengMianBan, QStringLiteral("列出所有书籍"))->click();
        w->qpb_BeiFeng->click();
        tishi.qingKong();
        daAn = QStringList{lu};
        anNiu(w->qgb_GongNengMianBan, QStringLiteral("导出表格"))->click();
        return tishi.jiLu.isEmpty() ? QString() : miaoShu(tishi.jiLu.last());
    };
    // The table export names its target in the success prompt; the database export does not.
    const QString chengGong =
        zhong == QLatin1String("dat")
            ? QStringLiteral("xinXi:提示:导出成功。")
            : QStringLiteral("xinXi:提示:导出成功：【") + muLu + QStringLiteral("/yi") + houZhui + QStringLiteral("】");
    // An earlier export into the folder.
    QCOMPARE(daoChuDao(muLu + QStringLiteral("/yi") + houZhui), chengGong);
    QStringList qiWang = wenJian();

    QProcess zi;
    zi.start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--daochu"), zhong, muLu + QStringLiteral("/bei_sha") + houZhui, wal});
    QVERIFY(zi.waitForFinished(60000));
    // The child must have died by signal, with no target file left, yet something new must be in
    // the folder; otherwise the case would not test any cleanup.
    QCOMPARE(zi.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFileInfo::exists(muLu + QStringLiteral("/bei_sha") + houZhui));
    QVERIFY2(wenJian() != qiWang, "the killed export left nothing behind");

    if (qiDong) {
        // The old window is destroyed before the new one is made, so this really is a fresh start
        // of the program.
        w.reset();
        tishi.qingKong();
        w = xinChuangKou();
        QCOMPARE(miaoShu(tishi), QStringList{"xinXi:提示:打开数据库成功。"});
    } else {
        const QString er = muLu + QStringLiteral("/er") + houZhui;
        // A second export must succeed, name its own target in the prompt, and add only that file.
        QCOMPARE(daoChuDao(er), QString(chengGong).replace(QStringLiteral("/yi"), QStringLiteral("/er")));
        qiWang << QStringLiteral("er") + houZhui;
        qiWang.sort();
    }
    // After either route the folder holds exactly the finished exports, nothing left by the killed
    // one.
    QCOMPARE(wenJian(), qiWang);
}

void tst_faults::bookIdTexts_data()
{
    QTest::addColumn<QString>("biaoDan");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("tiShi");
    const QString wuShan = QStringLiteral("xinXi:信息:无此ID记录。");
    const QString wuGai = QStringLiteral("xinXi:提示:要修改的书籍ID不存在。");
    // None of these texts may match a book, although books 1 to 5 exist: each delete says no such
    // ID and each modify says the ID is missing.
    for (const char* id : {" 5", "5 ", "5.0", "4e0", "+5", "0x5", "５"}) {
        QTest::addRow("delete '%s'", id) << "delete" << QString::fromUtf8(id) << wuShan;
        QTest::addRow("modify '%s'", id) << "modify" << QString::fromUtf8(id) << wuGai;
    }
    // "03" is accepted as ID 3 and reaches the confirmation, which the case then cancels.
    QTest::newRow("delete 03") << "delete"
                               << "03"
                               << "queRen:提示";
    QTest::newRow("modify 03") << "modify"
                               << "03"
                               << "queRen:提示";
}

void tst_faults::bookIdTexts()
{
    QFETCH(QString, biaoDan);
    QFETCH(QString, id);
    QFETCH(QString, tiShi);
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    for (const char* m : {"一", "二", "三", "四", "五"})
        QVERIFY(tianShu(QString::fromUtf8(m)));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    shuJiGongNengLan* p = shuJiMianBan(*w);
    QVERIFY(p);
    if (biaoDan == QLatin1String("delete")) {
        anNiu(p, QStringLiteral("删除书籍记录"))->click();
        biaoQianPangDe<QLineEdit>(p, QStringLiteral("要删除的书籍ID:"))->setText(id);
    } else {
        anNiu(p, QStringLiteral("修改书籍记录"))->click();
        p->qle_ShuJi_Gai_ID->setText(id);
        biaoQianPangDe<QLineEdit>(p, QStringLiteral("书名:"))->setText(QStringLiteral("改名"));
    }
    tishi.qingKong();
    // Only the "03" rows are answered, with cancel; the delete path also prints the title "三",
    // which ignoreMessage both expects and silences.
    const bool queRen = tiShi.startsWith(QLatin1String("queRen"));
    if (queRen) {
        if (biaoDan == QLatin1String("delete"))
            QTest::ignoreMessage(QtDebugMsg, "三");
        tishi.daFu(QStringLiteral("取消"));
    }
    anNiu(p, biaoDan == QLatin1String("delete") ? QStringLiteral("删除书籍") : QStringLiteral("修改书籍"))->click();
    // Exactly one prompt per row: the expected refusal or the confirmation.
    QCOMPARE(miaoShu(tishi), QStringList{tiShi});
    if (queRen)  // "03" is book 3
        QVERIFY2(tishi.jiLu.first().wenBen.contains(QStringLiteral("书名:【三】")),
                 qPrintable(tishi.jiLu.first().wenBen));
    // Refused or cancelled, every row leaves all five books as they were.
    QCOMPARE(huoShuMing(), (QStringList{"一", "二", "三", "四", "五"}));
}

void tst_faults::unknownNameCostsAPasswordCheck()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    // zhang has a real hash of "right"; nobody has no account at all.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('zhang', ?, 'normal')"),
                    {mima::haXi(QStringLiteral("right"))}));
    tishi.qingKong();
    // Smallest of three timed failed logins per name, so a single slow run from scheduling cannot
    // decide the comparison.
    auto ceLiang = [&](const QString& ming) {
        qint64 zuiShao = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            w->qle_YongHuMing->setText(ming);
            w->qle_MiMa->setText(QStringLiteral("wrong"));
            QElapsedTimer t;
            t.start();
            anNiu(w.get(), QStringLiteral("登录"))->click();
            zuiShao = qMin(zuiShao, t.nsecsElapsed());
        }
        return zuiShao;
    };
    const qint64 you = ceLiang(QStringLiteral("zhang"));
    const qint64 wu = ceLiang(QStringLiteral("nobody"));
    // An unknown name must cost more than half of a known name's failed check, so it cannot answer
    // much faster than a real password check.
    QVERIFY2(wu * 2 > you, qPrintable(QStringLiteral("unknown %1 ns, known %2 ns").arg(wu).arg(you)));
    for (const QString& t : tishi.wenBen())
        QCOMPARE(t, QStringLiteral("账号或密码错误。"));
    // Six prompts, three per name, all the same text, so the wording does not tell whether the
    // name exists.
    QCOMPARE(tishi.jiLu.size(), 6);
}

void tst_faults::clearPasswordIsHashedAtLogin_data()
{
    QTest::addColumn<bool>("xieShiBai");
    QTest::newRow("write succeeds") << false;
    QTest::newRow("write refused") << true;
}

void tst_faults::clearPasswordIsHashedAtLogin()
{
    QFETCH(bool, xieShiBai);
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    // li's password is stored in clear, as files of the first version hold it.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('li', 'abc123', 'normal')")));
    // The trigger aborts every UPDATE on users, so rewriting the password as a hash fails while
    // the login itself can still go through.
    if (xieShiBai)
        QVERIFY(
            zhiXing(QStringLiteral("CREATE TRIGGER ju BEFORE UPDATE ON users BEGIN SELECT RAISE(ABORT, 'no'); END")));
    tishi.qingKong();
    dengLu(*w, QStringLiteral("li"), QStringLiteral("abc123"), false);
    QCOMPARE(w->yiDengLu, 1);
    QCOMPARE(dangQianLeiXing, QStringLiteral("normal"));
    const QString cun = zhi(QStringLiteral("SELECT password FROM users WHERE user = 'li'")).toString();
    // With the write refused the clear text stays; otherwise it has become a hash that checks
    // against abc123.
    if (xieShiBai) {
        QCOMPARE(cun, QStringLiteral("abc123"));
    } else {
        QVERIFY(mima::shiHaXi(cun));
        QVERIFY(mima::yanZheng(cun, QStringLiteral("abc123")));
    }
    // Either way the accounts are unchanged: no row lost, added or retyped.
    QCOMPARE(hang(QStringLiteral("SELECT id, user, leiXing FROM users ORDER BY id")),
             (QList<QVariantList>{{1, QStringLiteral("admin"), QStringLiteral("admin")},
                                  {2, QStringLiteral("li"), QStringLiteral("normal")}}));
}

void tst_faults::resetKeepsUndoCopy()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    QVERIFY(tianShu(QStringLiteral("甲")) && tianShu(QStringLiteral("乙")));
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('li', 'x', 'normal')")));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    tishi.qingKong();
    // Three answers queued for the reset's three questions; the second, 是, picks clearing the
    // books.
    for (const char* a : {"确定", "是", "再次确定"})
        tishi.daFu(QString::fromUtf8(a));
    // The reset button takes a double click.
    QTest::mouseDClick(w->qpb_ChongZhi, Qt::LeftButton);
    QVERIFY(tishi.wenBen().contains(QStringLiteral("重置成功")));
    QCOMPARE(huoShuMing(), QStringList());
    const QString qian = beifen::chongZhiQianLuJing();
    // The copy before the reset has a fixed name in the documents folder, next to the live
    // database.
    QCOMPARE(QFileInfo(qian).fileName(), QStringLiteral("墨舟-ink-skiff-数据库文件-重置前.dat"));
    QCOMPARE(QFileInfo(qian).absolutePath(), jia.wenDang());
    QCOMPARE(zhengTi(qian), QStringLiteral("ok"));
    // The copy holds the books and both accounts as they were just before the reset, and a dated
    // backup was written too.
    QCOMPARE(shuMing(qian), (QStringList{"甲", "乙"}));
    QCOMPARE(yongHu(qian), (QStringList{"admin", "li"}));
    QVERIFY(!QDir(beifen::beiFenMuLu()).entryList(QDir::Files).isEmpty());

    // Importing the copy undoes the reset.
    daoRu(*w, tishi, qian);
    QVERIFY(tishi.wenBen().contains(QStringLiteral("导入数据库文件成功。")));
    QCOMPARE(huoShuMing(), (QStringList{"甲", "乙"}));
    QCOMPARE(yongHu(jia.shuJuKu()), (QStringList{"admin", "li"}));
}

void tst_faults::resetWithoutCopyDeletesNothing()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    QVERIFY(tianShu(QStringLiteral("甲")));
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('li', 'x', 'normal')")));
    // A folder that is not empty cannot be replaced by the copy.
    QVERIFY(QDir().mkpath(beifen::chongZhiQianLuJing() + QStringLiteral("/zhan")));
    tishi.qingKong();
    for (const char* a : {"确定", "是", "再次确定"})
        tishi.daFu(QString::fromUtf8(a));
    QTest::mouseDClick(w->qpb_ChongZhi, Qt::LeftButton);
    QStringList cuoWu;
    for (const JiLu& j : tishi.jiLu)
        if (j.wenBen.startsWith(QStringLiteral("重置")))
            cuoWu << j.biaoTi + QLatin1Char(':') + j.wenBen.left(11);
    QCOMPARE(cuoWu, QStringList{QStringLiteral("错误:重置失败。error：")});
    QCOMPARE(huoShuMing(), QStringList{"甲"});
    QCOMPARE(yongHu(jia.shuJuKu()), (QStringList{"admin", "li"}));
}

void tst_faults::resetWithLiveFileGone_data()
{
    QTest::addColumn<QString>("daAn");
    QTest::addColumn<QString>("chengGong");
    QTest::newRow("clear books") << "是"
                                 << "重置成功";
    QTest::newRow("keep books") << "否"
                                << "重置成功（保留书籍记录）";
}

void tst_faults::resetWithLiveFileGone()
{
    QFETCH(QString, daAn);
    QFETCH(QString, chengGong);
    JiaYuan jia;
    TiShi tishi;
    // The copy of an earlier reset stays as it is: with no live file there is nothing to keep.
    const QString qian = beifen::chongZhiQianLuJing();
    {
        QFile f(qian);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier copy");
    }
    auto w = xinChuangKou();
    QVERIFY(tianShu(QStringLiteral("甲")));
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('li', 'x', 'normal')")));
    // The live file is deleted while the window still runs, so the reset finds no file to copy.
    QVERIFY(QFile::remove(jia.shuJuKu()));
    tishi.qingKong();
    for (const QString& a : {QStringLiteral("确定"), daAn, QStringLiteral("再次确定")})
        tishi.daFu(a);
    QTest::mouseDClick(w->qpb_ChongZhi, Qt::LeftButton);
    // The first three prompts are the questions; after them come the reset success and the reopen.
    QCOMPARE(miaoShu(tishi).mid(3),
             (QStringList{QStringLiteral("xinXi:提示:") + chengGong, QStringLiteral("xinXi:提示:打开数据库成功。")}));
    // The database is rebuilt with only the admin and no books, and the window is left logged out.
    QCOMPARE(yongHu(jia.shuJuKu()), QStringList{"admin"});
    QCOMPARE(shuMing(jia.shuJuKu()), QStringList());
    QCOMPARE(haXi(qian), QCryptographicHash::hash("earlier copy", QCryptographicHash::Sha256).toHex());
    QCOMPARE(w->yiDengLu, 0);
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    QCOMPARE(w->yiDengLu, 1);
}

void tst_faults::dailyBackupKeepsNewest()
{
    JiaYuan jia;
    TiShi tishi;
    // keepBackups is 3 for this case only.
    const BaoLiu baoLiu(3);
    QCOMPARE(beifen::baoLiuShu(), 3);
    const QString muLu = beifen::beiFenMuLu();
    QVERIFY(QDir().mkpath(muLu));
    // Four empty backups named 2020-01-01 to 2020-01-04, all created just now.
    for (int i = 1; i <= 4; ++i) {
        QFile f(muLu + QStringLiteral("/墨舟-ink-skiff-2020-01-0%1-120000.dat").arg(i));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString jinTian =
        QStringLiteral("墨舟-ink-skiff-") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    {
        auto w = xinChuangKou();
        QVERIFY(tianShu(QStringLiteral("甲")));
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        const QStringList you = QDir(muLu).entryList(QDir::Files, QDir::Name);
        // Three stay: the two newest old names and today's, so 01-01 and 01-02 were removed.
        QCOMPARE(you.size(), 3);
        QCOMPARE(you.mid(0, 2),
                 (QStringList{"墨舟-ink-skiff-2020-01-03-120000.dat", "墨舟-ink-skiff-2020-01-04-120000.dat"}));
        // Today's name is the prefix and date plus 11 more characters, e.g. "-120000.dat" as in
        // the old names: a dash, six time digits and ".dat".
        QVERIFY2(you.at(2).startsWith(jinTian) && you.at(2).size() == jinTian.size() + 11, qPrintable(you.at(2)));
        QCOMPARE(zhengTi(muLu + QLatin1Char('/') + you.at(2)), QStringLiteral("ok"));
        QCOMPARE(shuMing(muLu + QLatin1Char('/') + you.at(2)), QStringList{"甲"});
        // An empty status bar means the backup reported no problem.
        QCOMPARE(w->statusBar()->currentMessage(), QString());
    }
    // A second login the same day, after a restart, writes none.
    QVERIFY(tianShu(QStringLiteral("乙")));
    const QStringList qian = QDir(muLu).entryList(QDir::Files, QDir::Name);
    auto w = xinChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    // The second login on the same day writes no new backup and removes none.
    QCOMPARE(QDir(muLu).entryList(QDir::Files, QDir::Name), qian);
}

// The daily backup after a login copies the file off the window's thread: while its worker is
// held, the window's timers run and the job's dialog shows, without a cancel button (the backup
// before an import or a reset must be whole).
void tst_faults::datedBackupRunsOffTheWindowThread()
{
    JiaYuan jia;
    TiShi tishi;
    const QString muLu = beifen::beiFenMuLu();
    auto w = xinChuangKou();
    QVERIFY(tianShu(QStringLiteral("甲")));
    // Its two arguments are passed as shown; the timer below reads its worker state through zhuZhu
    // and releases it through ting.fang.
    ChangGongZuo chang(0, true);
    bool kanDao = false, youQuXiao = true;
    int tiaoDong = 0;
    QTimer miaoBiao;
    // Runs every 10 ms on the window's thread; that it runs at all while dengLu waits shows the
    // thread is not blocked by the backup.
    connect(&miaoBiao, &QTimer::timeout, [&] {
        QProgressDialog* d = jinDuDuiHua();
        if (!d || !chang.zhuZhu() || kanDao)
            return;
        // The backup has not begun while its worker is held.
        if (++tiaoDong < 3 || !QDir(muLu).entryList(QDir::Files).isEmpty())
            return;
        kanDao = true;
        // The cancel button is looked up while the dialog is up; it must not exist.
        youQuXiao = quXiaoAnNiu(d) != nullptr;
        chang.ting.fang.release();
    });
    miaoBiao.start(10);
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY(kanDao);
    QVERIFY(!youQuXiao);
    // Exactly one backup holding the book, and the progress dialog is gone once the login returns.
    const QStringList you = QDir(muLu).entryList(QDir::Files);
    QCOMPARE(you.size(), 1);
    QCOMPARE(shuMing(muLu + QLatin1Char('/') + you.first()), QStringList{"甲"});
    QVERIFY(!jinDuDuiHua());
}

void tst_faults::rotationGoesByTheAgeOfTheFiles_data()
{
    // Backups in the folder before the login: name and how many days ago the file was written
    // (negative: "in the future", written while the clock was ahead).
    QTest::addColumn<QStringList>("ming");
    // Days before now for each file's modification time, in the same order as the names.
    QTest::addColumn<QList<int>>("tianQian");
    QTest::addColumn<QStringList>("liuXia");  // the old ones that stay beside today's
    // Four future names written 4 to 1 days ago; with keepBackups 3, today's and the two most
    // recently written stay: 01-03, 2 days, and 01-04, 1 day.
    QTest::newRow("future names, written in order")
        << QStringList{"2031-01-01-120000", "2031-01-02-120000", "2031-01-03-120000", "2031-01-04-120000"}
        << QList<int>{4, 3, 2, 1} << QStringList{"2031-01-03-120000", "2031-01-04-120000"};
    // Written 3, 2 and 1 days ago, so 2020-05-01 goes first, although by name 2019 would be
    // oldest.
    QTest::newRow("names out of order") << QStringList{"2020-05-01-120000", "2019-01-01-120000", "2021-01-01-120000"}
                                        << QList<int>{3, 2, 1} << QStringList{"2019-01-01-120000", "2021-01-01-120000"};
    // Backups written while the clock was ten years ahead must not outlive yesterday's.
    const QString zuoTian = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd-120000"));
    // Yesterday's file and three written up to 3652 days "in the future"; what must stay beside
    // today's is yesterday's and 2036-01-03.
    QTest::newRow("clock was ahead") << QStringList{zuoTian, "2036-01-01-120000", "2036-01-02-120000",
                                                    "2036-01-03-120000"}
                                     << QList<int>{1, -3650, -3651, -3652} << QStringList{zuoTian, "2036-01-03-120000"};
}

void tst_faults::rotationGoesByTheAgeOfTheFiles()
{
    QFETCH(QStringList, ming);
    QFETCH(QList<int>, tianQian);
    QFETCH(QStringList, liuXia);
    JiaYuan jia;
    TiShi tishi;
    const BaoLiu baoLiu(3);
    const QString muLu = beifen::beiFenMuLu();
    QVERIFY(QDir().mkpath(muLu));
    const QString qian = QStringLiteral("墨舟-ink-skiff-");
    // Each file is created empty with its set modification time; the name's own date plays no part
    // in the setup.
    for (int i = 0; i < ming.size(); ++i)
        QVERIFY(sheShiJian(muLu + QLatin1Char('/') + qian + ming.at(i) + QStringLiteral(".dat"),
                           QDateTime::currentDateTime().addDays(-tianQian.at(i))));
    const QString jinTian = qian + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    auto w = xinChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    QStringList you = QDir(muLu).entryList(QDir::Files, QDir::Name);
    QStringList xin;
    for (const QString& m : you)
        if (m.startsWith(jinTian))
            xin << m;
    // Exactly one file carries today's date: the new backup, not one of the set-up files.
    QCOMPARE(xin.size(), 1);  // today's, never the one removed
    QCOMPARE(zhengTi(muLu + QLatin1Char('/') + xin.first()), QStringLiteral("ok"));
    you.removeOne(xin.first());
    QStringList yuanLai;
    for (const QString& m : liuXia)
        yuanLai << qian + m + QStringLiteral(".dat");
    yuanLai.sort();
    QCOMPARE(you, yuanLai);
    // The folder holds today's backup plus the listed ones, and the status bar has no message.
    QCOMPARE(w->statusBar()->currentMessage(), QString());
    // Still one a day, whatever dates the other names carry.
    const QStringList qianHou = QDir(muLu).entryList(QDir::Files, QDir::Name);
    // A restart and a second login the same day change nothing in the folder.
    w.reset();
    w = xinChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    QCOMPARE(QDir(muLu).entryList(QDir::Files, QDir::Name), qianHou);
}

void tst_faults::damagedBackupIsKeptApart_data()
{
    QTest::addColumn<QString>("sunHuai");
    QTest::newRow("a damaged page") << "page";
    QTest::newRow("a column gone") << "column";
    QTest::newRow("a trigger") << "trigger";
}

void tst_faults::damagedBackupIsKeptApart()
{
    QFETCH(QString, sunHuai);
    JiaYuan jia;
    TiShi tishi;
    // keepBackups 2 for this case.
    const BaoLiu baoLiu(2);
    auto w = xinChuangKou();
    // 300 books with 300-character notes make the file long enough that its last page holds book
    // rows and not the accounts table.
    for (int i = 0; i < 300; ++i)
        QVERIFY(zhiXing(
            QStringLiteral("INSERT INTO shuJi (shuMing, zhuangTai, jieYueReng, beiZhu) VALUES (?, '未借', '', ?)"),
            {QStringLiteral("书%1").arg(i), QString(300, QLatin1Char('z'))}));
    // Two good backups from earlier days.
    const QString muLu = beifen::beiFenMuLu();
    QVERIFY(QDir().mkpath(muLu));
    const QStringList hao{QStringLiteral("墨舟-ink-skiff-2020-01-01-120000.dat"),
                          QStringLiteral("墨舟-ink-skiff-2020-01-02-120000.dat")};
    // Two good backups with modification times 2 days and 1 day ago, since i - 2 gives -2 and -1.
    for (int i = 0; i < hao.size(); ++i) {
        QVERIFY(QFile::copy(jia.shuJuKu(), muLu + QLatin1Char('/') + hao.at(i)));
        QVERIFY(sheShiJian(muLu + QLatin1Char('/') + hao.at(i), QDateTime::currentDateTime().addDays(i - 2)));
    }
    // Three kinds of damage to the live file before the login: its final 4096 bytes overwritten, a
    // column dropped, or a foreign trigger added.
    if (sunHuai == QLatin1String("page")) {
        // The last page holds books; the accounts the login reads stay whole.
        QFile f(jia.shuJuKu());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() - 4096));
        QCOMPARE(f.write(QByteArray(4096, '\x5a')), qint64(4096));
    } else if (sunHuai == QLatin1String("column")) {
        QVERIFY(zhiXing(QStringLiteral("ALTER TABLE shuJi DROP COLUMN beiZhu")));
    } else {
        QVERIFY(zhiXing(QStringLiteral("CREATE TRIGGER qing AFTER UPDATE ON shuJi BEGIN DELETE FROM users; END")));
    }
    tishi.qingKong();
    // The login must succeed despite the damaged file.
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    QCOMPARE(w->yiDengLu, 1);
    // Told at once, with the copy's name and what to do.
    QCOMPARE(tishi.jiLu.size(), 1);
    QCOMPARE(tishi.jiLu.first().biaoTi, QStringLiteral("错误"));
    const QString t = tishi.jiLu.first().wenBen;
    QStringList sunHuaiMing;
    QStringList qiTa;
    for (const QString& m : QDir(muLu).entryList(QDir::Files, QDir::Name))
        (m.endsWith(QStringLiteral("-损坏.dat")) ? sunHuaiMing : qiTa) << m;
    QCOMPARE(sunHuaiMing.size(), 1);
    // The prompt names the damaged copy, the newest good backup and the import to use.
    for (const QString& yao : {sunHuaiMing.first(), hao.last(), QStringLiteral("导入数据库")})
        QVERIFY2(t.contains(yao), qPrintable(t));
    // It counts for nothing: both good backups stay, and no good one of today appears.
    QCOMPARE(qiTa, hao);
    // The status bar also names the damaged copy.
    QVERIFY(w->statusBar()->currentMessage().contains(sunHuaiMing.first()));
}

void tst_faults::failedBackupDoesNotBlockLogin()
{
    JiaYuan jia;
    TiShi tishi;
    {
        // An empty regular file at the backup folder's path, so the backup cannot create its
        // folder.
        QFile f(beifen::beiFenMuLu());  // a regular file where the folder belongs
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    auto w = xinChuangKou();
    tishi.qingKong();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QCOMPARE(w->yiDengLu, 1);
    // The failed backup shows no prompt; the login succeeds and the failure appears only in the
    // status bar.
    QCOMPARE(miaoShu(tishi), QStringList());
    QVERIFY2(w->statusBar()->currentMessage().startsWith(QStringLiteral("自动备份失败：")),
             qPrintable(w->statusBar()->currentMessage()));
}

void tst_faults::filesArePrivate()
{
    JiaYuan jia;
    TiShi tishi;
    // With umask 022 new files would be 0644 and folders 0755, so the 0600 and 0700 checks below
    // show the program sets the modes itself.
    const mode_t jiuYanMa = ::umask(022);
    // Restores the old umask when the case ends, even when a QCOMPARE returns early.
    struct HuanYuan {
        mode_t m;
        ~HuanYuan() { ::umask(m); }
    } huanYuan{jiuYanMa};
    // The documents folder is opened to 0755, and that mode must still be there at the end.
    QCOMPARE(::chmod(QFile::encodeName(jia.wenDang()).constData(), 0755), 0);
    {
        auto w = xinChuangKou();
        // After the first start: the database 0600, the backup folder 0700, the single backup
        // 0600.
        QCOMPARE(moShi(jia.shuJuKu()), 0600);
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
        QCOMPARE(moShi(beifen::beiFenMuLu()), 0700);
        const QStringList beiFen = QDir(beifen::beiFenMuLu()).entryList(QDir::Files);
        QCOMPARE(beiFen.size(), 1);
        QCOMPARE(moShi(beifen::beiFenMuLu() + QLatin1Char('/') + beiFen.first()), 0600);
    }
    // A file and a folder of an older version are made private at the next start and backup.
    QCOMPARE(::chmod(QFile::encodeName(jia.shuJuKu()).constData(), 0664), 0);
    QCOMPARE(::chmod(QFile::encodeName(beifen::beiFenMuLu()).constData(), 0755), 0);
    auto w = xinChuangKou();
    // The next start reopens the loosened file and makes it 0600 again.
    QCOMPARE(miaoShu(tishi).last(), QStringLiteral("xinXi:提示:打开数据库成功。"));
    QCOMPARE(moShi(jia.shuJuKu()), 0600);
    tishi.qingKong();
    // A reset answering 否 keeps the books; it tightens the backup folder to 0700 and writes the
    // copy and the live file at 0600.
    for (const char* a : {"确定", "否", "再次确定"})
        tishi.daFu(QString::fromUtf8(a));
    QTest::mouseDClick(w->qpb_ChongZhi, Qt::LeftButton);
    QCOMPARE(moShi(beifen::beiFenMuLu()), 0700);
    QCOMPARE(moShi(beifen::chongZhiQianLuJing()), 0600);
    QCOMPARE(moShi(jia.shuJuKu()), 0600);
    // The documents folder is the user's own business.
    QCOMPARE(moShi(jia.wenDang()), 0755);
}

int main(int argc, char** argv)
{
    // Each helper mode needs its flag in argv[1] and at least one more argument; these are checked
    // before QApplication is built for the tests.
    if (argc >= 4 && std::strcmp(argv[1], "--xiezhe") == 0)
        return xieZhe(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--daochu") == 0)
        return daoChuZhe(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--diyici") == 0)
        return diYiCi(argc, argv);
    QApplication app(argc, argv);
    // AA_Use96Dpi fixes the DPI, so clicks at cell centres land alike on any display.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_faults t;
    // Test names and options on the command line pass on to QTest.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_faults.moc"
