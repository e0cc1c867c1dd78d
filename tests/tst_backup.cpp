// Export of the database file and import of a backup over it.
#include "beifenggongnenglan.h"
#include "biaoge.h"
#include "ceshi.h"
#include "database.h"
#include "filecopy.h"
#include "fuwuqibeifen.h"
#include "mainwindow.h"
#include "password.h"
#include "qianyi.h"
#include "quanju.h"
#include "wenjianduihua.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace ceshi;

namespace {

// Label of the export button in the backup panel; daKaiBeiFeng finds the button by this exact
// text, line break included, so it must match the button's text character for character.
const QString DAO_CHU = QStringLiteral("导出数据库\n（多备份哈！）");
// File name, in the documents folder, under which an import keeps the data it replaced; the tests
// read this file to check that the replaced data was kept.
const QString BAO_LIU_MING = QStringLiteral("墨舟-ink-skiff-数据库文件-导入前.dat");

// Hash of a file's bytes; "missing" when there is no readable file.
QByteArray haXi(const QString& lu)
{
    // The QFile is built before the checks, but it is opened only after QFileInfo has confirmed a
    // file, because of the short-circuit in the test below.
    QFile f(lu);
    // An absent path, a folder or an unopenable file all give the same marker, so a before/after
    // comparison still works when the file is gone or was never there.
    if (!QFileInfo(lu).isFile() || !f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("missing");
    // The whole file is read into memory and hashed as SHA-256, giving 64 hex characters; equal
    // hashes stand for equal bytes.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Writes `nei` over the file, truncating what was there; it is true only if the open succeeds and
// every byte is written.
bool xie(const QString& lu, const QByteArray& nei)
{
    QFile f(lu);
    // An empty array writes 0 bytes, and 0 equals its size, so this creates an empty file; the
    // "empty" import case relies on that.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(nei) == nei.size();
}

// Adds a book so that the live data differs from a backup taken earlier; the return value is the
// result of zhiXing.
bool tianShu(const QString& shuMing)
{
    // The id is computed in the statement, so no auto-increment is needed: with ids up to 3 the
    // new row gets 4, and on an empty table COALESCE turns the NULL maximum into 0, which gives id
    // 1.
    return zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai, jieYueReng)"
                                  " VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi), ?, ?, '')"),
                   {shuMing, WEI_JIE});
}

// Every row of the program's tables in a fixed order, one text per row: the catalogue, which a
// backup holds; a server's schema version is the server's own and in no backup.
const QStringList SUO_YOU_HANG{
    QStringLiteral("SELECT id, \"user\", password, leiXing FROM users ORDER BY id"),
    QStringLiteral("SELECT id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai, jieYueReng,"
                   " beiZhu FROM shuJi ORDER BY id"),
    QStringLiteral("SELECT id, shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi, guiHuan, guiHuanRiQi,"
                   " shuYiShanChu FROM jieYueJiLu ORDER BY id"),
    QStringLiteral("SELECT ming, zhi FROM sheZhi WHERE ming <> 'moShiBanBen' ORDER BY ming"),
};

// Joins a table label and the row's values with '|'. NULL is written as <NULL> so that it differs
// from empty text: label "1" with {3, NULL, "x"} gives "1|3|<NULL>|x".
QString hangWenBen(const QString& biao, const QVariantList& hang)
{
    QStringList ge{biao};
    for (const QVariant& v : hang)
        ge << (v.isNull() ? QStringLiteral("<NULL>") : v.toString());
    return ge.join(QLatin1Char('|'));
}

// The rows of a database file, read on a read-only connection of its own; a file that
// SQLite cannot open or finds damaged reads as that.
QStringList wenJianHang(const QString& lu)
{
    // A fixed connection name that is added and removed on each call, so calls must not overlap;
    // it differs from jianKu's name, so the two never clash.
    const QString ming = QStringLiteral("tst_backup_wenjianhang");
    QStringList r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming);
        db.setDatabaseName(lu);
        // Read-only, so reading a backup or the safety copy cannot change the bytes that other
        // checks hash.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // SQLite opens most paths lazily, so a text file usually opens here and fails at the first
        // query instead, which the integrity check below then reports as damaged.
        if (!db.open()) {
            r << QStringLiteral("cannot open");
        } else {
            QSqlQuery q(db);
            // quick_check answers a single row "ok" for a sound file. A failed query, no row, or a
            // list of problems all count as not sound.
            const bool hao = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next()
                             && q.value(0).toString() == QLatin1String("ok");
            if (!hao)
                r << QStringLiteral("damaged");
            // Rows are read only from a sound file, so a damaged file yields the single entry
            // "damaged".
            for (int i = 0; hao && i < SUO_YOU_HANG.size(); ++i) {
                // A missing table or column stops reading at that query and names it; the queries
                // after it are skipped.
                if (!q.exec(SUO_YOU_HANG[i])) {
                    r << QStringLiteral("cannot read: ") + SUO_YOU_HANG[i];
                    break;
                }
                // The column count is taken once per query, before iterating, and used for every
                // row.
                const int lieShu = q.record().count();
                while (q.next()) {
                    QVariantList h;
                    for (int c = 0; c < lieShu; ++c)
                        h << q.value(c);
                    // The label is the query's index in SUO_YOU_HANG, the same label huoShuJu
                    // uses, so the two lists compare line for line.
                    r << hangWenBen(QString::number(i), h);
                }
            }
        }
        // Closed inside the scope so that no open handle remains when the connection is removed.
        db.close();
    }
    // Removed after every handle has left scope; this frees the name for the next call.
    QSqlDatabase::removeDatabase(ming);
    return r;
}

// What a backup must equal: the live file's bytes, or on a server the server's rows.
QStringList huoShuJu()
{
    // On a single-file store a backup must equal the live file byte for byte, so the result is one
    // line holding the hash, or "missing".
    if (!fuWuQi())
        return {QString::fromLatin1(haXi(store::shuJuKuLuJing()))};
    QStringList r;
    // On a server, every query runs through hang with the same index labels wenJianHang uses, so a
    // backup's rows can be compared with the server's rows.
    for (int i = 0; i < SUO_YOU_HANG.size(); ++i)
        for (const QVariantList& h : hang(SUO_YOU_HANG[i]))
            r << hangWenBen(QString::number(i), h);
    return r;
}

// The same of a backup file: its bytes, or on a server the rows it holds as a sound database.
QStringList wenJianShuJu(const QString& lu)
{
    // Mirrors huoShuJu: a hash on a file store, and on a server the rows read from the backup as
    // an SQLite file.
    if (!fuWuQi())
        return {QString::fromLatin1(haXi(lu))};
    return wenJianHang(lu);
}

// An SQLite file written on a connection of its own.
bool jianKu(const QString& lu, const QStringList& yuJu)
{
    // A connection name of its own, distinct from wenJianHang's.
    const QString ming = QStringLiteral("tst_backup_jianku");
    bool hao = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming);
        db.setDatabaseName(lu);
        // If the open fails, hao is false, and the && in the loop skips every statement.
        hao = db.open();
        QSqlQuery q(db);
        // Statements run in order and stop at the first failure; the result is true only if the
        // open and every statement succeeded.
        for (const QString& s : yuJu)
            hao = hao && q.exec(s);
        // The query is released before close so that no statement still holds the connection.
        q = QSqlQuery();
        db.close();
    }
    // Removal happens after the scope, once the database handle is gone.
    QSqlDatabase::removeDatabase(ming);
    return hao;
}

// A backup from elsewhere: two administrators and two other accounts with clear passwords
// (one NULL, as an old file may hold), one book.
QString waiLaiKu(const JiaYuan& jia)
{
    // The file lies in the test's home folder, outside the documents folder that holds the live
    // file.
    const QString lu = jia.lu() + QStringLiteral("/wailai.dat");
    // The schema statements come from store::wenJianMoShi and run before the rows, so the file has
    // the program's own tables.
    QStringList yuJu = store::wenJianMoShi();
    // Passwords are stored as clear text, and 'nul' holds NULL; importHashesClearPasswords checks
    // that an import hashes them. fileadmin is an administrator only in this file, which the
    // server tests use.
    yuJu << QStringLiteral(
        "INSERT INTO users (id, user, password, leiXing) VALUES (1, 'admin', 'known', 'admin'),"
        " (2, 'fileadmin', 'fa', 'admin'), (3, 'bob', 'bobpw', 'normal'), (4, 'nul', NULL, 'normal')")
         << QStringLiteral(
                "INSERT INTO shuJi (id, shuMing, zhuangTai, jieYueReng) VALUES (1, '文件里的书', '未借', '')");
    // Returns an empty path when any statement failed; callers check isEmpty.
    return jianKu(lu, yuJu) ? lu : QString();
}

// The server's safety copies, newest first, as "kind/who", and the newest one's bytes.
QStringList fuWuQiFuBen()
{
    // Newest first by id; each entry reads as the kind, a slash and the operator, and the list is
    // empty when the server holds no copy.
    QStringList l;
    for (const QVariantList& h : hang(QStringLiteral("SELECT zhongLei, caoZuoRen FROM anQuanFuBen ORDER BY id DESC")))
        l << h.value(0).toString() + QLatin1Char('/') + h.value(1).toString();
    return l;
}

bool zuiXinFuBenDao(const QString& lu)
{
    // With no row the value is null and its byte array empty, so the function returns false
    // instead of writing an empty file.
    const QByteArray b = zhi(QStringLiteral("SELECT shuJu FROM anQuanFuBen ORDER BY id DESC LIMIT 1")).toByteArray();
    return !b.isEmpty() && xie(lu, b);
}

// Stand-ins for the two file dialogs: each call takes the next queued answer (the empty
// text cancels) and records what the dialog was asked to show.
struct DuiHuaJiLu {
    // The fields record what each dialog call received: parent widget, title, proposed path,
    // filter and options. The open dialog takes no options, so they are recorded empty.
    QWidget* fu = nullptr;
    QString biaoTi, lu, guoLv;
    QFileDialog::Options xuanXiang;
};
// Queue of answers shared by both recording dialogs; each call takes the first one, and an empty
// queue gives the empty text, which cancels.
QStringList daAn;
// Every dialog call in order; tests count the calls or look at a given one, such as the second
// save call's options.
QList<DuiHuaJiLu> wenWen;
std::function<void(const QString&)> xuanHou;  // runs once a file has been chosen

// Installed as beifen::baoCunDuiHua. It records the call and returns the next queued answer;
// unlike the open dialog, it never runs xuanHou.
QString jiaBaoCun(QWidget* fu, const QString& t, const QString& lu, const QString& g, QFileDialog::Options o)
{
    wenWen << DuiHuaJiLu{fu, t, lu, g, o};
    return daAn.isEmpty() ? QString() : daAn.takeFirst();
}

// Installed as beifen::daKaiDuiHua. The chosen text is passed to xuanHou, even when empty, before
// the caller sees it; this lets the "vanish" case delete the file between choice and import.
QString jiaDaKai(QWidget* fu, const QString& t, const QString& lu, const QString& g)
{
    wenWen << DuiHuaJiLu{fu, t, lu, g, {}};
    const QString x = daAn.isEmpty() ? QString() : daAn.takeFirst();
    if (xuanHou)
        xuanHou(x);
    return x;
}

// Resets the shared queues and installs the recording dialogs for its lifetime. Tests declare it
// before the window, so the window is destroyed first while the recording dialogs are still
// installed.
struct JiaDuiHua {
    JiaDuiHua()
    {
        // Clears answers and records left over from an earlier test, so the queue starts empty.
        daAn.clear();
        wenWen.clear();
        xuanHou = nullptr;
        beifen::baoCunDuiHua = jiaBaoCun;
        beifen::daKaiDuiHua = jiaDaKai;
    }
    ~JiaDuiHua()
    {
        // Restores the real dialog functions, so a later test with real dialogs, such as
        // roundTripThroughRealDialogs, is not answered from the queue.
        beifen::baoCunDuiHua = beifen::zhenBaoCunDuiHua;
        beifen::daKaiDuiHua = beifen::zhenDaKaiDuiHua;
        xuanHou = nullptr;
    }
};

// Answers the next real QFileDialog: records it, then chooses `lu` (as proposed when
// empty) and accepts. Armed before the click that opens the dialog.
class ZhenDuiHua : public QObject
{
public:
    // A click that opens a modal dialog returns only when the dialog closes. The timer therefore
    // fires from inside the dialog's own event loop, every 10 ms, until it finds the dialog.
    explicit ZhenDuiHua(const QString& lu) : lu_(lu)
    {
        connect(&t_, &QTimer::timeout, this, [this] { lunXun(); });
        t_.start(10);
    }
    // Set only once a visible QFileDialog has been found and accepted; tests check it to know the
    // dialog appeared at all.
    bool daFuLe = false;
    // The window title, directory, first selected file (the dialog's proposal), name filters, view
    // mode, overwrite option, modality and parent, read before the choice changes any of them.
    QString biaoTi, muLu, tiYi;
    QStringList guoLv;
    QFileDialog::ViewMode shiTu = QFileDialog::List;
    bool buWen = false, moTai = false;
    QWidget* fu = nullptr;

private:
    // Looks at every top-level widget and skips anything that is not a visible QFileDialog.
    void lunXun()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d || !d->isVisible())
                continue;
            // The timer stops first, so one object answers exactly one dialog.
            t_.stop();
            biaoTi = d->windowTitle();
            muLu = d->directory().absolutePath();
            // value(0) gives empty text when nothing is selected, instead of failing.
            tiYi = d->selectedFiles().value(0);
            guoLv = d->nameFilters();
            shiTu = d->viewMode();
            buWen = d->testOption(QFileDialog::DontConfirmOverwrite);
            moTai = d->isModal();
            fu = d->parentWidget();
            // An empty lu_ leaves the proposed file selected, so the dialog accepts its own
            // proposal.
            if (!lu_.isEmpty())
                d->selectFile(lu_);
            // Set before accept, because accept ends the dialog's loop and the click returns right
            // after.
            daFuLe = true;
            static_cast<QDialog*>(d)->accept();  // QFileDialog::accept, with its checks
            return;
        }
    }
    QString lu_;
    QTimer t_;
};

// The backup button shows the panel, and the export button is then found by its label; the result
// may be null, so callers QVERIFY it.
QAbstractButton* daKaiBeiFeng(MainWindow& w)
{
    w.qpb_BeiFeng->click();
    return anNiu(&w, DAO_CHU);
}

// Files only, hidden and system files included, so a leftover temporary file with a leading dot is
// counted too.
QStringList wenDangLiDe(const JiaYuan& jia)
{
    return QDir(jia.wenDang()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// On a server an import first asks for an administrator of the server's catalogue: the
// built-in one answers. Nothing is asked on a file.
std::unique_ptr<GuanLiYuan> guanLiYuan()
{
    // On a file store nothing is asked, so null is returned; callers test `!guanLi ||
    // guanLi->daFuLe`.
    if (!fuWuQi())
        return nullptr;
    // Made with the built-in administrator's name and password. The returned object must stay
    // alive across the click, and tests check its daFuLe afterwards.
    return std::make_unique<GuanLiYuan>(QStringLiteral("admin"), QStringLiteral("tulip"));
}

}  // namespace

// Every test function builds its own JiaYuan and windows; the _data functions supply rows to the
// function of the same name.
class tst_backup : public QObject
{
    Q_OBJECT
private slots:
    void roundTripThroughRealDialogs();
    void suffixRule_data();
    void suffixRule();
    void sameNameTwiceReplacesTarget();
    void exportRefusesLiveFile_data();
    void exportRefusesLiveFile();
    void exportFailureKeepsTarget_data();
    void exportFailureKeepsTarget();
    void cancelOrDeclineChangesNothing_data();
    void cancelOrDeclineChangesNothing();
    void badImportLeavesLiveFile_data();
    void badImportLeavesLiveFile();
    void importOfLiveFileItself_data();
    void importOfLiveFileItself();
    void safetyCopyUndoesImport();
    void serverImportNeedsAdministrator_data();
    void serverImportNeedsAdministrator();
    void serverSafetyCopyOnServerRestores();
    void importHashesClearPasswords();
    void olderBackupIsBroughtUp();
};

void tst_backup::roundTripThroughRealDialogs()
{
    JiaYuan jia;
    // The desktop folder must exist, because the import dialog is checked to open there and the
    // export's proposed name starts there.
    QVERIFY(QDir(jia.lu()).mkpath(QStringLiteral("Desktop")));
    TiShi tishi;
    QString beiFen;
    {
        // This scope destroys the first window before the import starts from a fresh one.
        auto w = xinChuangKou();
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        QAbstractButton* b = daKaiBeiFeng(*w);
        QVERIFY(b);
        QCOMPARE(qobject_cast<BeiFengGongNengLan*>(b->parentWidget()), w->qgb_GongNengMianBan);

        // The times before and after the click bracket the proposal's timestamp; either second is
        // accepted if the click crosses a second boundary.
        const QDateTime qian = QDateTime::currentDateTime();
        // An empty path keeps the dialog's proposal, so the export goes to the proposed name.
        ZhenDuiHua duiHua{QString()};
        // The confirmation's answer must be queued before the click, because the message box
        // appears during it.
        tishi.daFu(QStringLiteral("确定"));
        b->click();
        const QDateTime hou = QDateTime::currentDateTime();
        QVERIFY(duiHua.daFuLe);
        QCOMPARE(duiHua.biaoTi, QStringLiteral("保存文件"));
        QCOMPARE(duiHua.guoLv, QStringList{QStringLiteral("dat文件 (*.dat)")});
        QVERIFY(duiHua.buWen);
        QCOMPARE(duiHua.fu, static_cast<QWidget*>(w->qgb_GongNengMianBan));
        // The proposal: the desktop, the time of the click, the fixed tail.
        beiFen = duiHua.tiYi;
        const QString zhuoMian = jia.lu() + QStringLiteral("/Desktop/");
        QVERIFY2(beiFen.startsWith(zhuoMian), qPrintable(beiFen));
        // 19 is the length of "yyyy-MM-dd_hh_mm_ss": 4+1+2+1+2+1+2+1+2+1+2; the fixed tail follows
        // at that offset.
        const QString shiJian = beiFen.mid(zhuoMian.size(), 19);
        QCOMPARE(beiFen.mid(zhuoMian.size() + 19), QStringLiteral("_图书馆数据库备份文件.dat"));
        QVERIFY2(shiJian == qian.toString(QStringLiteral("yyyy-MM-dd_hh_mm_ss"))
                     || shiJian == hou.toString(QStringLiteral("yyyy-MM-dd_hh_mm_ss")),
                 qPrintable(shiJian));

        QCOMPARE(tishi.jiLu.size(), 3);  // database opened, confirmation, success
        QCOMPARE(tishi.jiLu[1].wenBen, QStringLiteral("确定导出:【") + beiFen + QStringLiteral("】吗？"));
        QCOMPARE(tishi.jiLu[1].anNiu, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
        QCOMPARE(tishi.jiLu[2].biaoTi, QStringLiteral("提示"));
        QCOMPARE(tishi.jiLu[2].wenBen, QStringLiteral("导出成功。"));
        // The new backup must equal the live data: the same bytes on a file store, or the same
        // rows on a server.
        QCOMPARE(wenJianShuJu(beiFen), huoShuJu());
    }

    // Adding a book after the export makes the live data differ from the backup, so the import
    // visibly replaces it.
    QVERIFY(tianShu(QStringLiteral("导出后才加的书")));
    const QStringList jiaShuHou = huoShuJu();
    // Recorded so that the import is checked to keep the live file's permissions.
    const QFile::Permissions quanXian = QFile::permissions(jia.shuJuKu());

    // A fresh start: nobody is logged in, so the import button is usable.
    tishi.qingKong();
    auto w = xinChuangKou();
    QVERIFY(w->qpb_DaoRuShuJuKu->isEnabled());
    ZhenDuiHua duiHua{beiFen};
    // Made before the click, like the dialog answer, because the administrator question comes
    // during it.
    const auto guanLi = guanLiYuan();
    tishi.daFu(QStringLiteral("确定"));
    w->qpb_DaoRuShuJuKu->click();
    QVERIFY(duiHua.daFuLe);
    QVERIFY(!guanLi || guanLi->daFuLe);
    QCOMPARE(duiHua.biaoTi, QStringLiteral("选择文件"));
    QCOMPARE(duiHua.muLu, jia.lu() + QStringLiteral("/Desktop"));
    QCOMPARE(duiHua.guoLv, QStringList{QStringLiteral("数据库文件(*dat)")});
    QCOMPARE(duiHua.shiTu, QFileDialog::Detail);
    QVERIFY(duiHua.moTai);
    QCOMPARE(duiHua.fu, static_cast<QWidget*>(w.get()));
    // Four messages in order: the database opened, the confirmation naming the chosen file, the
    // import's success, and the database reopened.
    QCOMPARE(tishi.wenBen(), (QStringList{QStringLiteral("打开数据库成功。"),
                                          QStringLiteral("确定要导入数据库文件      ") + beiFen
                                              + QStringLiteral("      吗？（会替换原文件）"),
                                          QStringLiteral("导入数据库文件成功。"), QStringLiteral("打开数据库成功。")}));
    // After the import the live data equals the backup, so the book added after the export is
    // gone.
    QCOMPARE(huoShuJu(), wenJianShuJu(beiFen));
    QCOMPARE(QFile::permissions(jia.shuJuKu()), quanXian);
    // The safety copy holds the data as it was just before the import, with the added book.
    QCOMPARE(wenJianShuJu(jia.wenDang() + QLatin1Char('/') + BAO_LIU_MING), jiaShuHou);
    // Live file (none on a server) and safety copy, no leftovers.
    QCOMPARE(wenDangLiDe(jia).size(), fuWuQi() ? 1 : 2);

    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY(liebiao::lieChuSuoYouShuJi(w.get()));
    // Zero rows, because the backup was taken before tianShu added the only book.
    QCOMPARE(qsim_BiaoGe->columnCount(), 11);
    QCOMPARE(qsim_BiaoGe->rowCount(), 0);
}

void tst_backup::suffixRule_data()
{
    // Rows pair the chosen name with the name the export must write: ".dat" is appended unless the
    // name already ends in lowercase ".dat".
    QTest::addColumn<QString>("xuan");
    QTest::addColumn<QString>("mu");
    QTest::newRow("no suffix") << "beifen"
                               << "beifen.dat";
    // The check is case-sensitive, so ".DAT" does not count as the suffix and gets ".dat" after
    // it.
    QTest::newRow("capital suffix") << "beifen.DAT"
                                    << "beifen.DAT.dat";
    QTest::newRow("other suffix") << "beifen.db"
                                  << "beifen.db.dat";
    QTest::newRow("suffix present") << "beifen.dat"
                                    << "beifen.dat";
}

void tst_backup::suffixRule()
{
    QFETCH(QString, xuan);
    QFETCH(QString, mu);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QAbstractButton* b = daKaiBeiFeng(*w);
    QVERIFY(b);
    // The home folder's absolute path is joined with the chosen name, so the suffix rule sees only
    // the file name.
    daAn << jia.lu() + QLatin1Char('/') + xuan;
    tishi.daFu(QStringLiteral("确定"));
    b->click();
    const QString muLu = jia.lu() + QLatin1Char('/') + mu;
    // value(1) rather than [1]: the confirmation is the second record after the login's message,
    // and a short list fails the comparison instead of crashing.
    QCOMPARE(tishi.jiLu.value(1).wenBen, QStringLiteral("确定导出:【") + muLu + QStringLiteral("】吗？"));
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导出成功。"));
    QCOMPARE(wenJianShuJu(muLu), huoShuJu());
    // When a suffix was added, nothing may be written under the name as chosen.
    if (xuan != mu)
        QVERIFY(!QFile::exists(jia.lu() + QLatin1Char('/') + xuan));
}

void tst_backup::sameNameTwiceReplacesTarget()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QAbstractButton* b = daKaiBeiFeng(*w);
    QVERIFY(b);
    const QString mu = jia.lu() + QStringLiteral("/同一秒.dat");
    daAn << mu << mu;  // two exports in one second are proposed the same name
    tishi.daFu(QStringLiteral("确定"));
    b->click();
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导出成功。"));
    // The first export's hash, to prove the second export wrote over it.
    const QByteArray diYi = haXi(mu);

    // The added book makes the second export's bytes differ from the first.
    QVERIFY(tianShu(QStringLiteral("第二次导出前加的书")));
    tishi.qingKong();
    tishi.daFu(QStringLiteral("确定"));
    b->click();
    // The dialog is told not to ask; the confirmation is the only question.
    QVERIFY(wenWen.value(1).xuanXiang.testFlag(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(tishi.wenBen(), (QStringList{QStringLiteral("确定导出:【") + mu + QStringLiteral("】吗？"),
                                          QStringLiteral("导出成功。")}));
    // A different hash shows that the target was replaced and not kept.
    QVERIFY(haXi(mu) != diYi);
    QCOMPARE(wenJianShuJu(mu), huoShuJu());
    // Exactly one file matching the name, hidden ones included, so no renamed or temporary file is
    // left beside it.
    QCOMPARE(QDir(jia.lu()).entryList({QStringLiteral("*同一秒*")}, QDir::Files | QDir::Hidden).size(), 1);
}

void tst_backup::exportRefusesLiveFile_data()
{
    // How the live file is spelled: {H} the home folder, {D} the documents folder, {N} the
    // file name; {H}/L.dat is a symbolic link to the live file, {H}/F one to {D}.
    QTest::addColumn<QString>("xieFa");
    QTest::newRow("exact") << "{D}/{N}";
    // The export adds ".dat" to this path, which makes it exactly the live file's path.
    QTest::newRow("without suffix") << QStringLiteral("{D}/墨舟-ink-skiff-数据库文件");
    QTest::newRow("dot-dot") << "{D}/../Documents/{N}";
    QTest::newRow("doubled slash") << "{D}//{N}";
    QTest::newRow("dot") << "{D}/./{N}";
    QTest::newRow("link to the file") << "{H}/L.dat";
    QTest::newRow("link to the folder") << "{H}/F/{N}";
}

// Each row spells the live file differently, and the export must refuse them all before any
// confirmation.
void tst_backup::exportRefusesLiveFile()
{
    QFETCH(QString, xieFa);
    // Only a file store has a live SQLite file, so these rows are skipped on a server.
    if (fuWuQi())
        QSKIP("the live SQLite file, spelled here in several ways, has no counterpart on a server");
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    // Both links are made after login and before the export, in the home folder, outside the
    // documents folder that wenDangLiDe lists.
    QVERIFY(QFile::link(jia.shuJuKu(), jia.lu() + QStringLiteral("/L.dat")));
    QVERIFY(QFile::link(jia.wenDang(), jia.lu() + QStringLiteral("/F")));
    // The placeholders are filled in the order file name, documents folder, home folder.
    const QString lu = QString(xieFa)
                           .replace(QLatin1String("{N}"), QStringLiteral("墨舟-ink-skiff-数据库文件.dat"))
                           .replace(QLatin1String("{D}"), jia.wenDang())
                           .replace(QLatin1String("{H}"), jia.lu());
    // The live file's hash before the export, compared after the refusal.
    const QByteArray qian = haXi(jia.shuJuKu());
    QAbstractButton* b = daKaiBeiFeng(*w);
    QVERIFY(b);
    tishi.qingKong();
    daAn << lu;
    tishi.daFu(QStringLiteral("取消"));  // declines a confirmation that must not come
    b->click();
    // The queued cancel must still be waiting, which shows the confirmation never appeared.
    QVERIFY(tishi.daiDaFu());
    QCOMPARE(tishi.jiLu.size(), 1);
    QCOMPARE(tishi.jiLu[0].biaoTi, QStringLiteral("提示"));
    QCOMPARE(tishi.jiLu[0].wenBen, QStringLiteral("无法替换数据库文件本身。"));
    QCOMPARE(haXi(jia.shuJuKu()), qian);
    // The live file is still a regular file; it was not replaced by, or turned into, a link.
    QVERIFY(QFileInfo(jia.shuJuKu()).isFile() && !QFileInfo(jia.shuJuKu()).isSymLink());
    // The documents folder holds only the live file: no temporary file and no copy.
    QCOMPARE(wenDangLiDe(jia), QStringList{QStringLiteral("墨舟-ink-skiff-数据库文件.dat")});
}

void tst_backup::exportFailureKeepsTarget_data()
{
    QTest::addColumn<QString>("mu");    // relative to the home folder
    QTest::addColumn<bool>("youJiu");   // an older backup sits at the target
    QTest::addColumn<bool>("shanHuo");  // the live file is gone (on a server: a table cannot be read)
    // Tests run as root, for whom a read-only folder is still writable, so an unwritable
    // folder is made by putting the target below a regular file.
    QTest::newRow("folder is a file") << "wenjian/x.dat" << false << false;
    QTest::newRow("missing folder") << "meiyou/x.dat" << false << false;
    QTest::newRow("target is a folder") << "mulu.dat" << false << false;
    // With the live file gone the export has nothing to copy, and the older backup at the target
    // must survive the failure.
    QTest::newRow("live file missing, old backup kept") << "jiu.dat" << true << true;
}

void tst_backup::exportFailureKeepsTarget()
{
    QFETCH(QString, mu);
    QFETCH(bool, youJiu);
    QFETCH(bool, shanHuo);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    // A plain file named like a folder, so "wenjian/x.dat" cannot be created even for root.
    QVERIFY(xie(jia.lu() + QStringLiteral("/wenjian"), "a plain file"));
    // A folder sits at the target name, so no file can be written there.
    QVERIFY(QDir(jia.lu()).mkdir(QStringLiteral("mulu.dat")));
    // A desktop user's home has its configuration folder, where the program notes the
    // folders it exports to.
    QVERIFY(QDir(jia.lu()).mkpath(QStringLiteral(".config")));
    const QString muLu = jia.lu() + QLatin1Char('/') + mu;
    if (youJiu)
        QVERIFY(xie(muLu, "an older backup"));
    // On a file store the live file is removed before huoQian is taken, so the expected value is
    // the "missing" marker.
    if (shanHuo && !fuWuQi())
        QVERIFY(QFile::remove(jia.shuJuKu()));
    const QStringList huoQian = huoShuJu();
    // On a server the table is renamed after huoQian is taken, so the export's read fails while
    // the expected rows still include it.
    if (shanHuo && fuWuQi())
        QVERIFY(zhiXing(QStringLiteral("ALTER TABLE sheZhi RENAME TO sheZhiBuZai")));
    // The target's hash before the export; "missing" when nothing is there.
    const QByteArray muQian = haXi(muLu);
    // The home folder's full listing, hidden entries included, to detect anything the failed
    // export leaves behind.
    const QStringList jiaLi = QDir(jia.lu()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QAbstractButton* b = daKaiBeiFeng(*w);
    QVERIFY(b);
    tishi.qingKong();
    daAn << muLu;
    tishi.daFu(QStringLiteral("确定"));
    b->click();
    // The table is renamed back before the rows are compared, so huoShuJu can read it again.
    if (shanHuo && fuWuQi())
        QVERIFY(zhiXing(QStringLiteral("ALTER TABLE sheZhiBuZai RENAME TO sheZhi")));
    // The records were cleared after the panel opened, so the two entries are the confirmation and
    // the failure.
    QCOMPARE(tishi.jiLu.size(), 2);
    QCOMPARE(tishi.jiLu[1].biaoTi, QStringLiteral("失败"));
    QCOMPARE(tishi.jiLu[1].wenBen, QStringLiteral("导出数据库文件失败。"));
    QCOMPARE(huoShuJu(), huoQian);
    QCOMPARE(haXi(muLu), muQian);
    // No half-written temporary file is left beside the target.
    QCOMPARE(QDir(jia.lu()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), jiaLi);
}

void tst_backup::cancelOrDeclineChangesNothing_data()
{
    QTest::addColumn<bool>("daoRu");   // import (else export)
    QTest::addColumn<bool>("quXiao");  // cancel the dialog (else decline the confirmation)
    QTest::newRow("export, dialog cancelled") << false << true;
    QTest::newRow("export, confirmation declined") << false << false;
    QTest::newRow("import, dialog cancelled") << true << true;
    QTest::newRow("import, confirmation declined") << true << false;
}

void tst_backup::cancelOrDeclineChangesNothing()
{
    QFETCH(bool, daoRu);
    QFETCH(bool, quXiao);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    const QString beiFen = jia.lu() + QStringLiteral("/beifen.dat");
    // A minimal SQLite file; its content does not matter, because neither action may read or
    // change it.
    QVERIFY(jianKu(beiFen, {QStringLiteral("CREATE TABLE users (id INTEGER)"),
                            QStringLiteral("CREATE TABLE shuJi (id INTEGER)")}));
    const QStringList huoQian = huoShuJu();
    const QByteArray beiFenQian = haXi(beiFen);
    // Without a cancel, the dialog gets the path and the confirmation is declined. With a cancel,
    // the queue stays empty and the dialog returns the empty text.
    if (!quXiao) {
        daAn << beiFen;
        tishi.daFu(QStringLiteral("取消"));
    }
    QStringList qiWang;
    // The import runs before login. On both paths it ends by reopening the database, whose message
    // is expected even when nothing was imported.
    if (daoRu) {
        tishi.qingKong();
        const auto guanLi = guanLiYuan();
        w->qpb_DaoRuShuJuKu->click();
        QVERIFY(!guanLi || guanLi->daFuLe);
        if (!quXiao)
            qiWang << QStringLiteral("确定要导入数据库文件      ") + beiFen
                          + QStringLiteral("      吗？（会替换原文件）");
        qiWang << QStringLiteral("打开数据库成功。");
    } else {
        // The export needs a logged-in administrator to reach the backup panel.
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        QAbstractButton* b = daKaiBeiFeng(*w);
        QVERIFY(b);
        tishi.qingKong();
        b->click();
        if (!quXiao)
            qiWang << QStringLiteral("确定导出:【") + beiFen + QStringLiteral("】吗？");
    }
    // Exactly one dialog on every path; a cancel or a decline opens no second one.
    QCOMPARE(wenWen.size(), 1);
    QCOMPARE(tishi.wenBen(), qiWang);
    // Every queued message-box answer was used, so no expected question was skipped.
    QVERIFY(!tishi.daiDaFu());
    QCOMPARE(huoShuJu(), huoQian);
    // The chosen backup is unchanged in all four cases.
    QCOMPARE(haXi(beiFen), beiFenQian);
    QCOMPARE(wenDangLiDe(jia).size(), fuWuQi() ? 0 : 1);  // the live file, none on a server
}

void tst_backup::badImportLeavesLiveFile_data()
{
    QTest::addColumn<QString>("zhong");
    QTest::newRow("empty file") << "empty";
    QTest::newRow("text file") << "text";
    QTest::newRow("truncated database") << "truncated";
    QTest::newRow("damaged page") << "damaged";
    QTest::newRow("SQLite with other tables") << "other";
    QTest::newRow("SQLite without shuJi") << "nobooks";
    QTest::newRow("nonexistent path") << "missing";
    // As root, mode 000 does not stop reading; a FIFO stands in for a file that cannot
    // be read (and must not hang the import).
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("mode 000") << "mode000";
    QTest::newRow("vanishes after it was chosen") << "vanish";
    QTest::newRow("a database of a newer program") << "newer";
}

void tst_backup::badImportLeavesLiveFile()
{
    QFETCH(QString, zhong);
    // For root, mode 000 does not stop reading, so that row would not test anything.
    if (zhong == QLatin1String("mode000") && ::geteuid() == 0)
        QSKIP("root reads files of mode 000");
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    // A known book makes the old data recognisable after the failed import.
    QVERIFY(tianShu(QStringLiteral("原有的书")));
    const QString lu = jia.lu() + QStringLiteral("/xuan.dat");
    // A sound database of the program to spoil: the live file, or a backup of the server.
    QString yuanKu = jia.shuJuKu();
    // On a server a sound SQLite file to spoil is made by exporting the server with
    // store::fuWuQiDaoChu.
    if (fuWuQi()) {
        yuanKu = jia.lu() + QStringLiteral("/kuaizhao.dat");
        const store::JieGuo jg = store::fuWuQiDaoChu(yuanKu);
        QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    }
    QFile huo(yuanKu);
    QVERIFY(huo.open(QIODevice::ReadOnly));
    const QByteArray ku = huo.readAll();
    huo.close();
    // At least four 4096-byte blocks, so that halving the file and overwriting the second block
    // both hit database content.
    QVERIFY(ku.size() >= 4 * 4096);

    if (zhong == QLatin1String("empty")) {
        QVERIFY(xie(lu, QByteArray()));
    } else if (zhong == QLatin1String("text")) {
        QVERIFY(xie(lu, "id,shuMing\n1,not a database\n"));
    } else if (zhong == QLatin1String("truncated")) {
        // The first half of a sound database.
        QVERIFY(xie(lu, ku.left(ku.size() / 2)));
    } else if (zhong == QLatin1String("damaged")) {
        QByteArray huai = ku;
        // Bytes 4096 to 8191, the second block, are overwritten with one fixed byte; the header in
        // the first block stays valid.
        for (int i = 4096; i < 2 * 4096; ++i)
            huai[i] = char(0xA5);
        QVERIFY(xie(lu, huai));
    } else if (zhong == QLatin1String("other")) {
        QVERIFY(jianKu(lu, {QStringLiteral("CREATE TABLE books (id INTEGER, title TEXT)"),
                            QStringLiteral("INSERT INTO books VALUES (1, 'x')")}));
    } else if (zhong == QLatin1String("nobooks")) {
        // Only the users table, so the file has the program's shape but no book table.
        QVERIFY(jianKu(lu, {QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT,user VARCHAR(10) "
                                           "NOT NULL,password VARCHAR(10),leiXing VARCHAR(10))")}));
    } else if (zhong == QLatin1String("fifo")) {
        // mkfifo returns 0 on success; the FIFO has no writer, so reading it would block.
        QCOMPARE(::mkfifo(QFile::encodeName(lu).constData(), 0600), 0);
    } else if (zhong == QLatin1String("mode000")) {
        QVERIFY(QFile::copy(yuanKu, lu));
        // Removes every permission bit, so a non-root user cannot open the file.
        QVERIFY(QFile::setPermissions(lu, {}));
    } else if (zhong == QLatin1String("vanish")) {
        QVERIFY(QFile::copy(yuanKu, lu));
        // Deletes the file right after the open dialog returns it, before the import reads it.
        xuanHou = [](const QString& x) { QFile::remove(x); };
    } else if (zhong == QLatin1String("newer")) {
        QVERIFY(QFile::copy(yuanKu, lu));
        // The file's user_version is set one above the program's version, as a database from a
        // newer program would have.
        QVERIFY(jianKu(lu, {QStringLiteral("PRAGMA user_version = %1").arg(qianyi::BAN_BEN + 1)}));
    }

    // Taken after the setup, so that only the import itself is measured.
    const QStringList huoQian = huoShuJu();
    tishi.qingKong();
    daAn << lu;
    tishi.daFu(QStringLiteral("确定"));
    const auto guanLi = guanLiYuan();
    w->qpb_DaoRuShuJuKu->click();
    QVERIFY(!guanLi || guanLi->daFuLe);
    // Three messages: the confirmation naming the file, the failure, and the database reopened.
    QCOMPARE(tishi.jiLu.size(), 3);
    QCOMPARE(tishi.jiLu[0].wenBen,
             QStringLiteral("确定要导入数据库文件      ") + lu + QStringLiteral("      吗？（会替换原文件）"));
    QCOMPARE(tishi.jiLu[1].biaoTi, QStringLiteral("失败"));
    QCOMPARE(tishi.jiLu[1].wenBen, QStringLiteral("导入数据库文件失败。"));
    QCOMPARE(tishi.jiLu[2].wenBen, QStringLiteral("打开数据库成功。"));
    // The live data is unchanged by the failed import.
    QCOMPARE(huoShuJu(), huoQian);
    // Neither a safety copy nor a temporary file was left behind.
    QCOMPARE(wenDangLiDe(jia), fuWuQi() ? QStringList() : QStringList{QStringLiteral("墨舟-ink-skiff-数据库文件.dat")});
    // The reopened connection works on the old data.
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY(liebiao::lieChuSuoYouShuJi(w.get()));
    QCOMPARE(qsim_BiaoGe->rowCount(), 1);
    // The old book is still there, at column 1 of the listing.
    QCOMPARE(qsim_BiaoGe->index(0, 1).data().toString(), QStringLiteral("原有的书"));
}

void tst_backup::importOfLiveFileItself_data()
{
    QTest::addColumn<QString>("xieFa");
    QTest::newRow("exact") << "exact";
    QTest::newRow("dot-dot") << "dotdot";
    QTest::newRow("doubled slash") << "slash";
    QTest::newRow("symbolic link") << "link";
}

// Choosing the live file itself must succeed without changing it or replacing the older safety
// copy.
void tst_backup::importOfLiveFileItself()
{
    QFETCH(QString, xieFa);
    // Only a file store has a live SQLite file.
    if (fuWuQi())
        QSKIP("the live SQLite file, chosen here in several spellings, has no counterpart on a server");
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    QVERIFY(tianShu(QStringLiteral("原有的书")));
    const QString ming = QStringLiteral("墨舟-ink-skiff-数据库文件.dat");
    // An older safety copy must survive: nothing is replaced, so nothing is kept.
    const QString baoLiu = jia.wenDang() + QLatin1Char('/') + BAO_LIU_MING;
    QVERIFY(xie(baoLiu, "older safety copy"));
    QString lu = jia.shuJuKu();
    // Each spelling names the same live file, through "..", a doubled slash, or a link in the home
    // folder.
    if (xieFa == QLatin1String("dotdot"))
        lu = jia.wenDang() + QStringLiteral("/../Documents/") + ming;
    else if (xieFa == QLatin1String("slash"))
        lu = jia.wenDang() + QStringLiteral("//") + ming;
    else if (xieFa == QLatin1String("link")) {
        lu = jia.lu() + QStringLiteral("/lianjie.dat");
        QVERIFY(QFile::link(jia.shuJuKu(), lu));
    }
    const QByteArray qian = haXi(jia.shuJuKu());
    const QByteArray baoLiuQian = haXi(baoLiu);
    tishi.qingKong();
    daAn << lu;
    tishi.daFu(QStringLiteral("确定"));
    w->qpb_DaoRuShuJuKu->click();
    // mid(1) skips the confirmation, whose text contains the path as spelled, and checks the
    // success and reopen messages.
    QCOMPARE(tishi.wenBen().mid(1),
             (QStringList{QStringLiteral("导入数据库文件成功。"), QStringLiteral("打开数据库成功。")}));
    // The live file's bytes are unchanged, and it is still not a link.
    QCOMPARE(haXi(jia.shuJuKu()), qian);
    QCOMPARE(haXi(baoLiu), baoLiuQian);
    QVERIFY(!QFileInfo(jia.shuJuKu()).isSymLink());
    // Two files: the live file and the older safety copy, with nothing new beside them.
    QCOMPARE(wenDangLiDe(jia).size(), 2);
    // The book added before the import is still readable on the current connection.
    QCOMPARE(zhi(QStringLiteral("SELECT shuMing FROM shuJi")).toString(), QStringLiteral("原有的书"));
}

void tst_backup::safetyCopyUndoesImport()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    const QString beiFen = jia.lu() + QStringLiteral("/kong.dat");
    const QString baoLiu = jia.wenDang() + QLatin1Char('/') + BAO_LIU_MING;
    {
        // A backup of a database without books.
        auto w = xinChuangKou();
        // The backup is taken before any book exists, so importing it empties the catalogue.
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        QAbstractButton* b = daKaiBeiFeng(*w);
        QVERIFY(b);
        daAn << beiFen;
        tishi.daFu(QStringLiteral("确定"));
        b->click();
        QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导出成功。"));
    }
    QVERIFY(tianShu(QStringLiteral("误导入前的书")));
    // The data as it stands before the mistaken import, book included.
    const QStringList youShu = huoShuJu();

    auto w = xinChuangKou();
    tishi.qingKong();
    daAn << beiFen;
    tishi.daFu(QStringLiteral("确定"));
    auto guanLi = guanLiYuan();
    w->qpb_DaoRuShuJuKu->click();
    QVERIFY(!guanLi || guanLi->daFuLe);
    QVERIFY(tishi.wenBen().contains(QStringLiteral("导入数据库文件成功。")));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), 0);
    // The safety copy holds exactly the data the import replaced.
    QCOMPARE(wenJianShuJu(baoLiu), youShu);

    // Importing the safety copy brings the books back; the copy now holds what it replaced.
    tishi.qingKong();
    // The safety copy itself is chosen as the next import's file.
    daAn << baoLiu;
    tishi.daFu(QStringLiteral("确定"));
    guanLi = guanLiYuan();
    w->qpb_DaoRuShuJuKu->click();
    QVERIFY(!guanLi || guanLi->daFuLe);
    QVERIFY(tishi.wenBen().contains(QStringLiteral("导入数据库文件成功。")));
    QCOMPARE(huoShuJu(), youShu);
    // The safety copy now holds what the second import replaced, which is the empty backup's data;
    // on a file store its bytes equal kong.dat's.
    QCOMPARE(wenJianShuJu(baoLiu), wenJianShuJu(beiFen));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY(liebiao::lieChuSuoYouShuJi(w.get()));
    QCOMPARE(qsim_BiaoGe->rowCount(), 1);
    QCOMPARE(qsim_BiaoGe->index(0, 1).data().toString(), QStringLiteral("误导入前的书"));
}

void tst_backup::serverImportNeedsAdministrator_data()
{
    QTest::addColumn<QString>("ming");
    QTest::addColumn<QString>("miMa");
    QTest::addColumn<QString>("anNiu");
    // The last three rows give credentials that must all be refused: an empty name, a wrong
    // password, and an account that is not an administrator of the server's catalogue.
    QTest::newRow("cancelled") << "admin"
                               << "tulip"
                               << "取消";
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "确定";
    QTest::newRow("wrong password") << "admin"
                                    << "tulip2"
                                    << "确定";
    QTest::newRow("an ordinary account") << "clerk"
                                         << "clerkpw"
                                         << "确定";
    QTest::newRow("an administrator of the imported file only") << "fileadmin"
                                                                << "fa"
                                                                << "确定";
}

void tst_backup::serverImportNeedsAdministrator()
{
    QFETCH(QString, ming);
    QFETCH(QString, miMa);
    QFETCH(QString, anNiu);
    // Only a server asks for an administrator before an import.
    if (!fuWuQi())
        QSKIP("a single file's import before login is its recovery path and asks for nobody");
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    QVERIFY(tianShu(QStringLiteral("原有的书")));
    // The password is stored hashed, as the program stores it, so clerk is a working ordinary
    // account.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES ('clerk', ?, 'normal')"),
                    {mima::haXi(QStringLiteral("clerkpw"))}));
    // The imported file's own administrator, fileadmin, must not count, because only the server's
    // current accounts are checked.
    const QString lu = waiLaiKu(jia);
    QVERIFY(!lu.isEmpty());
    const QStringList huoQian = huoShuJu();
    tishi.qingKong();
    daAn << lu;
    tishi.daFu(QStringLiteral("确定"));
    GuanLiYuan guanLi(ming, miMa, 0, anNiu);
    w->qpb_DaoRuShuJuKu->click();
    QVERIFY(guanLi.daFuLe);
    QCOMPARE(guanLi.biaoTi, QStringLiteral("导入数据库"));
    QStringList qiWang{QStringLiteral("打开数据库成功。")};
    // The refusal message appears only when the credentials are confirmed; a cancel ends the
    // import silently apart from the reopen message.
    if (anNiu == QStringLiteral("确定"))
        qiWang.prepend(QStringLiteral("需要当前数据库的管理员：\n用户名或密码错误，或这个用户不是管理员。未导入。"));
    QCOMPARE(tishi.wenBen(), qiWang);
    QVERIFY(wenWen.isEmpty());  // no file was even asked for
    // The server's rows are unchanged.
    QCOMPARE(huoShuJu(), huoQian);
    // No safety copy was made on the server, because nothing was imported.
    QVERIFY(fuWuQiFuBen().isEmpty());
    // Nothing was written to the documents folder.
    QCOMPARE(wenDangLiDe(jia), QStringList());
}

void tst_backup::serverSafetyCopyOnServerRestores()
{
    if (!fuWuQi())
        QSKIP("a single file keeps its safety copy beside itself; only a server is shared by desks");
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    const QString lu = waiLaiKu(jia);
    QVERIFY(!lu.isEmpty());
    const QString fuBen = jia.lu() + QStringLiteral("/fuben.dat");
    QStringList huoQian;
    {
        auto w = xinChuangKou();
        QVERIFY(tianShu(QStringLiteral("原有的书")));
        huoQian = huoShuJu();
        tishi.qingKong();
        daAn << lu;
        tishi.daFu(QStringLiteral("确定"));
        // Both the built-in administrator's credentials and the file choice are answered.
        GuanLiYuan guanLi(QStringLiteral("admin"), QStringLiteral("tulip"));
        w->qpb_DaoRuShuJuKu->click();
        QVERIFY(guanLi.daFuLe);
        // With no copy on the server yet, the only source offered is the file choice.
        QCOMPARE(guanLi.laiYuanXiang, QStringList{QStringLiteral("选择文件……")});
        QCOMPARE(tishi.wenBen().mid(1),
                 (QStringList{QStringLiteral("导入数据库文件成功。"), QStringLiteral("打开数据库成功。")}));
        // The imported file's only book is now the server's.
        QCOMPARE(zhi(QStringLiteral("SELECT shuMing FROM shuJi")).toString(), QStringLiteral("文件里的书"));
        // The server as it was: on the server, for every desk, and on this desk.
        QCOMPARE(fuWuQiFuBen(), QStringList{QStringLiteral("导入前/admin")});
        // The newest server copy is written to a file, so that its rows can be read as SQLite.
        QVERIFY(zuiXinFuBenDao(fuBen));
        QCOMPARE(wenJianHang(fuBen), huoQian);
        // This desk also keeps the same rows in its documents folder.
        QCOMPARE(wenJianHang(jia.wenDang() + QLatin1Char('/') + BAO_LIU_MING), huoQian);
    }
    // Another desk, without this desk's file: an administrator of the catalogue now in use
    // (the imported one) puts the server's copy back.
    QVERIFY(QFile::remove(jia.wenDang() + QLatin1Char('/') + BAO_LIU_MING));
    // The imported data, which the restore must keep as a new safety copy.
    const QStringList daoRuHou = huoShuJu();
    auto w = xinChuangKou();
    tishi.qingKong();
    // Cleared so that the later check shows no file dialog was opened during the restore.
    wenWen.clear();
    tishi.daFu(QStringLiteral("确定"));
    // fileadmin exists only in the imported catalogue, which is now the server's, so it is
    // accepted as an administrator.
    GuanLiYuan guanLi(QStringLiteral("fileadmin"), QStringLiteral("fa"), 1);
    w->qpb_DaoRuShuJuKu->click();
    QVERIFY(guanLi.daFuLe);
    // Two sources are offered: the file choice, then the server's copy, labelled with its kind and
    // operator.
    QCOMPARE(guanLi.laiYuanXiang.size(), 2);
    QVERIFY2(guanLi.laiYuanXiang[1].startsWith(QStringLiteral("服务器上的安全副本："))
                 && guanLi.laiYuanXiang[1].endsWith(QStringLiteral("　导入前　admin")),
             qPrintable(guanLi.laiYuanXiang[1]));
    QVERIFY(wenWen.isEmpty());
    QCOMPARE(tishi.jiLu.size(), 3);
    QVERIFY2(tishi.jiLu[0].wenBen.startsWith(QStringLiteral("确定要恢复服务器上的安全副本【"))
                 && tishi.jiLu[0].wenBen.endsWith(QStringLiteral("　导入前】吗？（会替换服务器上的数据）")),
             qPrintable(tishi.jiLu[0].wenBen));
    QCOMPARE(tishi.jiLu[1].wenBen, QStringLiteral("恢复安全副本成功。"));
    QCOMPARE(tishi.jiLu[2].wenBen, QStringLiteral("打开数据库成功。"));
    // The restore brings back the server's rows from before the import.
    QCOMPARE(huoShuJu(), huoQian);
    // What the restore replaced is kept as well.
    QCOMPARE(fuWuQiFuBen(), (QStringList{QStringLiteral("导入前/fileadmin"), QStringLiteral("导入前/admin")}));
    // The newest copy is now the one the restore made, holding the imported data.
    QVERIFY(zuiXinFuBenDao(fuBen));
    QCOMPARE(wenJianHang(fuBen), daoRuHou);
}

void tst_backup::importHashesClearPasswords()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    const QString lu = waiLaiKu(jia);
    QVERIFY(!lu.isEmpty());
    tishi.qingKong();
    daAn << lu;
    tishi.daFu(QStringLiteral("确定"));
    const auto guanLi = guanLiYuan();
    w->qpb_DaoRuShuJuKu->click();
    QVERIFY(!guanLi || guanLi->daFuLe);
    QVERIFY(tishi.wenBen().contains(QStringLiteral("导入数据库文件成功。")));
    QList<QVariantList> yongHu = hang(QStringLiteral("SELECT \"user\", password FROM users ORDER BY id"));
    // All four accounts from the imported file are kept.
    QCOMPARE(yongHu.size(), 4);
    // Every stored password, the NULL one included, must now be in hashed form.
    for (const QVariantList& h : yongHu)
        QVERIFY2(mima::shiHaXi(h.value(1).toString()), qPrintable(h.value(0).toString()));
    // The same passwords still open the accounts; an empty one stays empty.
    for (const auto& [ming, miMa] :
         {std::pair<const char*, const char*>{"admin", "known"}, {"bob", "bobpw"}, {"nul", ""}})
        QVERIFY2(mima::yanZheng(
                     zhi(QStringLiteral("SELECT password FROM users WHERE \"user\" = ?"), {QString::fromLatin1(ming)})
                         .toString(),
                     QString::fromLatin1(miMa)),
                 ming);
    // An ordinary account logs in with its original clear password after the import.
    dengLu(*w, QStringLiteral("bob"), QStringLiteral("bobpw"));
    QCOMPARE(dangQianLeiXing, QStringLiteral("normal"));
}

void tst_backup::olderBackupIsBroughtUp()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = xinChuangKou();
    // A backup of the first program: two tables, a lent book without a loan record, no version.
    const QString lu = jia.lu() + QStringLiteral("/jiu.dat");
    // Only the first program's two tables and no version number; book 1 is lent with no loan
    // record.
    QVERIFY(jianKu(lu, {QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT,user VARCHAR(10) NOT"
                                       " NULL,password VARCHAR(10),leiXing VARCHAR(10))"),
                        QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY AUTOINCREMENT,shuMing VARCHAR(100)"
                                       " NOT NULL,zuoZhe VARCHAR(100),ISBN VARCHAR(100),yeShu VARCHAR(100),jiaGe"
                                       " VARCHAR(100),chuBanShe VARCHAR(100),chuBanRiQi VARCHAR(100),zhuangTai"
                                       " VARCHAR(100),jieYueReng VARCHAR(100),beiZhu VARCHAR(200))"),
                        QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES ('admin', 'tulip', 'admin')"),
                        QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai, jieYueReng) VALUES"
                                       " (1, '旧书', '已借', '老王'), (2, '新书', '未借', '')")}));
    // The chosen file's hash, to prove the upgrade ran on the imported copy and not on the file
    // itself.
    const QByteArray jiu = haXi(lu);
    tishi.qingKong();
    daAn << lu;
    tishi.daFu(QStringLiteral("确定"));
    const auto guanLi = guanLiYuan();
    w->qpb_DaoRuShuJuKu->click();
    QVERIFY(!guanLi || guanLi->daFuLe);
    QCOMPARE(tishi.wenBen().mid(1),
             (QStringList{QStringLiteral("导入数据库文件成功。"), QStringLiteral("打开数据库成功。")}));
    // In place at this program's version, its lent book with its record; the chosen file as it was.
    QCOMPARE(zhi(fuWuQi() ? QStringLiteral("SELECT zhi FROM sheZhi WHERE ming = 'moShiBanBen'")
                          : QStringLiteral("PRAGMA user_version"))
                 .toString(),
             QString::number(qianyi::BAN_BEN));
    QStringList jiLu;
    for (const QVariantList& h : hang(QStringLiteral("SELECT shuId, jieYueRen, guiHuan FROM jieYueJiLu")))
        jiLu << QStringLiteral("%1|%2|%3").arg(h.value(0).toString(), h.value(1).toString(), h.value(2).toString());
    // The lent book gets exactly one loan record: book 1, its borrower from jieYueReng, not
    // returned.
    QCOMPARE(jiLu, QStringList{"1|老王|0"});
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), 2);
    // The chosen file's bytes are unchanged.
    QCOMPARE(haXi(lu), jiu);
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    // The upgraded users table lets the imported administrator log in.
    QCOMPARE(w->yiDengLu, 1);
}

// Creates the application object and runs every private slot of tst_backup in declaration order;
// the moc include that follows is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_backup)
#include "tst_backup.moc"
