#pragma once
// Shared test helper: a fresh home per test, a recorder and answerer of prompts,
// widget finders and a second database connection.
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <memory>

class MainWindow;
class QAbstractButton;
class QLineEdit;
class QWidget;

namespace ceshi {

// A temporary home with a documents folder (unless `wenDang` is false) and no
// initial-password override. HOME points at it until the object is destroyed.
class JiaYuan
{
public:
    explicit JiaYuan(bool wenDang = true);
    ~JiaYuan();
    QString lu() const { return dir_.path(); }
    QString wenDang() const { return dir_.path() + QStringLiteral("/Documents"); }
    QString shuJuKu() const;  // the live database file path

private:
    QTemporaryDir dir_;
    QByteArray jiuHome_;
};

// Resets the globals and the default connection, then builds a window (not shown).
std::unique_ptr<MainWindow> xinChuangKou();
// Same, and shows it (needed where visibility or geometry matters).
std::unique_ptr<MainWindow> xianShiChuangKou();

struct JiLu {
    QString biaoTi;
    QString wenBen;
    Qt::WindowModality moTai = Qt::NonModal;
    QString yangShi;
    QStringList anNiu;  // custom button texts in order
    QPointer<QMessageBox> kuang;
};

// Records every QMessageBox that is shown, and answers modal ones on request.
class TiShi : public QObject
{
    Q_OBJECT
public:
    TiShi();
    ~TiShi() override;

    // Click the button with this text on the next prompt that has it ("Esc" presses Escape,
    // "Enter" presses Return on the next modal box, "X" closes the box through its title-bar close).
    void daFu(const QString& anNiu);
    bool daiDaFu() const { return !daAn_.isEmpty(); }

    QList<JiLu> jiLu;
    QStringList wenBen() const;    // the texts of all recorded prompts
    QString zuiHouWenBen() const;  // text of the last prompt, empty when none
    JiLu zuiHou() const;
    void qingKong();  // forget the records and close every open prompt
    void guanBi();    // close every open prompt

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void lunXun();
    QStringList daAn_;
    QTimer timer_;
};

// "kind:title:text" of a prompt, kind one of xinXi (information), moTai (modal
// information), puTong (plain); confirmations only as "queRen:title".
QString miaoShu(const JiLu& j);
QStringList miaoShu(const TiShi& t);

// Finders. Widgets are searched below `gen` (all top-level widgets when null).
QAbstractButton* anNiu(QWidget* gen, const QString& wenBen);
QLineEdit* shuRuKuang(QWidget* gen, const QString& tiShiWenZi);  // by placeholder
QWidget* biaoQianPang(QWidget* gen, const QString& biaoQian);    // the widget laid out right after a label
template <typename T>
T* biaoQianPangDe(QWidget* gen, const QString& biaoQian)
{
    return qobject_cast<T*>(biaoQianPang(gen, biaoQian));
}

// Answers the next dialog that asks for an administrator (on a server, before an import or
// a reset): records it, chooses source `laiYuan` when it offers sources, fills in name and
// password and clicks `anNiu`. Armed before the click that opens the dialog.
class GuanLiYuan : public QObject
{
public:
    GuanLiYuan(const QString& ming, const QString& miMa, int laiYuan = 0,
               const QString& anNiu = QStringLiteral("确定"));
    bool daFuLe = false;
    QString biaoTi;
    QStringList laiYuanXiang;  // the sources offered, in order

private:
    void lunXun();
    QString ming_, miMa_, anNiu_;
    int laiYuan_;
    QTimer timer_;
};

// The cases of a test program that need no more than an administrator's window share one
// home and one logged-in window: a first start and a login each hash a password, which is
// most of a short case's time. Each use puts the rows back to those of the first start.
// A case that needs another account or a start of its own takes a new window in the same
// home (duLi); the next shared use then starts and logs in the shared window again.
class GongXiang
{
public:
    explicit GongXiang(bool xianShi = false);
    ~GongXiang();
    // The administrator's window, logged in, with the rows of a first start.
    MainWindow& guanLiYuan();
    // A new window (shown with `xianShi`), not logged in, with the rows of a first start.
    MainWindow& duLi(bool xianShi = false);
    // Forgets the window, e.g. after a failed case that may have left an editor open.
    void fangQi();
    // Keeps the window for the running case alone (one that shows it or cuts its signals):
    // the next shared use starts a new one.
    void duZhan() { guanLiYuan_ = false; }
    // Puts the rows, counters and settings back to those of the first start.
    void chongZhiShuJu();
    MainWindow* chuangKou() const { return w_.get(); }
    const JiaYuan& jia() const { return *jia_; }

private:
    std::unique_ptr<JiaYuan> jia_;
    std::unique_ptr<MainWindow> w_;
    bool xianShi_;
    bool guanLiYuan_ = false;  // w_ is the administrator's logged-in window
    QVariantList admin_;
    QList<QVariantList> sheZhi_, jiShuQi_;
    friend std::unique_ptr<MainWindow> xinChuangKou();
    static GongXiang* dangQian_;  // the live one: any new window takes the place of its window
};

// Chooses the function of button `b` with a fresh panel, also when it is the chosen one.
void xuanZeGongNeng(MainWindow& w, QAbstractButton* b);

// Log in through the login form; with `dengDai`, check that it went through. The login is
// done when the click returns (on a server the window waits inside the click), while the
// function buttons go on fading in for 1.2 s: see dengDaiJianXian.
void dengLu(MainWindow& w, const QString& ming, const QString& miMa, bool dengDai = true);
// Wait until the function buttons have faded in, for a test that looks at their visibility,
// style or enabled state: until then each fade-in step sets them anew.
void dengDaiJianXian(MainWindow& w);

// True when the program runs on the test cluster's server (INKSKIFF_TEST_PG) rather than
// on the SQLite file; JiaYuan then empties a database of this program's own there and
// points the settings at it.
bool fuWuQi();

// A second connection on the live database (the file, or the server), for checking what
// was stored. Statements meant for both kinds quote "user" and give shuJi its id.
QVariant zhi(const QString& sql, const QVariantList& bangDing = {});
QList<QVariantList> hang(const QString& sql, const QVariantList& bangDing = {});
bool zhiXing(const QString& sql, const QVariantList& bangDing = {});

// The rows `sql` reads from a database file on a read-only connection of its own (one row
// "error: …" when the statement fails; nothing when the file cannot be opened).
QList<QVariantList> wenJianHang(const QString& lu, const QString& sql);

// The id counter of `biao` ("users" or "shuJi") as the next add will see it: SQLite's
// sqlite_sequence; on the server the users sequence and, for books, the highest id.
qlonglong jiShuQi(const QString& biao);

// Makes every `caoZuo` ("INSERT", "UPDATE" or "DELETE") on `biao` fail with the text
// `yuanYin` until jieChuZuSe(biao) is called; in either kind of database.
bool zuSe(const QString& biao, const QString& caoZuo, const QString& yuanYin);
bool jieChuZuSe(const QString& biao);

// A scanner, or a typist as fast: each line and its Enter go to whatever widget has the focus
// at that moment, one line per turn of the event loop, never waiting for the program. A prompt
// that opens meanwhile catches the following lines, as on a real desk; one still open at the
// end is closed with Esc, so a desk that prompts fails the test instead of hanging it.
class SaoMaQiang : public QObject
{
public:
    void da(const QStringList& hang);
    bool wan() const { return wan_; }

private:
    void yiHang();

    QStringList sheng_;
    bool wan_ = true;
};


}  // namespace ceshi

namespace ceshi {

// After rows were put into `biao` with ids of their own: SQLite's counter has followed by
// itself, the server's sequence is moved up here to the highest id (never down).
bool jiShuQiZhuiShang(const QString& biao);

}  // namespace ceshi
