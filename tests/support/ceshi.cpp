/*
 * Test support for driving the program's window: a temporary home directory, fresh or shared
 * windows, a recorder that notes and answers message boxes, lookups of widgets by text or by the
 * label beside them, a login-dialog filler, direct reads and writes through a second database
 * connection, table blocks made of triggers, and a simulated scanner. Only one window exists at a
 * time: xinChuangKou first has the current GongXiang drop its window, then resets the program's
 * globals. GongXiang records the administrator, settings and id counters of a first start and puts
 * them back through chongZhiShuJu before each case that uses it.
 */
#include "ceshi.h"

#include "database.h"
#include "fanyi.h"
#include "mainwindow.h"
#include "pgceshi.h"
#include "quanju.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTest>

namespace ceshi {

// Points HOME at the temporary directory dir_ and clears the XDG config and data variables and
// INKSKIFF_INITIAL_PASSWORD, so the program's paths are built from the temporary HOME alone. In
// server mode a failed pgceshi::zhunBei ends the whole run.
JiaYuan::JiaYuan(bool wenDang)
{
    jiuHome_ = qgetenv("HOME");
    qputenv("HOME", dir_.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("INKSKIFF_INITIAL_PASSWORD");
    if (wenDang)
        QDir(dir_.path()).mkpath(QStringLiteral("Documents"));
    if (fuWuQi()) {
        const QString cuoWu = pgceshi::zhunBei();
        if (!cuoWu.isEmpty())
            qFatal("test server database not ready: %s", qPrintable(cuoWu));
    }
}

// Puts back the HOME value saved at construction.
JiaYuan::~JiaYuan()
{
    qputenv("HOME", jiuHome_);
}

QString JiaYuan::shuJuKu() const
{
    return store::shuJuKuLuJing();
}

// Must run before a new MainWindow is made. The handle is emptied before removeDatabase so no live
// QSqlDatabase still refers to the default connection; the other globals go back to -1 or empty.
static void chongZhiQuanJu()
{
    shuJuKu.close();
    shuJuKu = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    dangQianLeiXing.clear();
    dangQianGongNeng = -1;
    yongHuZiGongNeng = -1;
    zhengZaiTianChong = -1;
    qsim_BiaoGe->clear();
}

std::unique_ptr<MainWindow> xinChuangKou()
{
    // The window and its globals exist once: a shared window a case does not use goes first.
    if (GongXiang::dangQian_)
        GongXiang::dangQian_->fangQi();
    // Translations and a reset of the globals come before the window is constructed.
    anZhuangFanYi(qApp);
    chongZhiQuanJu();
    return std::make_unique<MainWindow>();
}

// A window that never gets exposed only causes a warning; the window is still returned.
std::unique_ptr<MainWindow> xianShiChuangKou()
{
    auto w = xinChuangKou();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

// The application-wide filter sees every message box the program shows; the 10 ms timer is started
// by daFu and stops itself once no answers are queued.
TiShi::TiShi()
{
    qApp->installEventFilter(this);
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &TiShi::lunXun);
}

TiShi::~TiShi()
{
    qApp->removeEventFilter(this);
    guanBi();
}

// Records each QMessageBox on its Show event. The ceshiJiLu property keeps a box that is shown
// again from being recorded twice. The event is never consumed.
bool TiShi::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(o)) {
            if (!box->property("ceshiJiLu").toBool()) {
                box->setProperty("ceshiJiLu", true);
                JiLu j;
                j.biaoTi = box->windowTitle();
                j.wenBen = box->text();
                j.moTai = box->windowModality();
                j.yangShi = box->styleSheet();
                for (QAbstractButton* b : box->buttons())
                    j.anNiu << b->text();
                j.kuang = box;
                jiLu << j;
            }
        }
    }
    return QObject::eventFilter(o, e);
}

// Answers are used in queue order, one per timer tick.
void TiShi::daFu(const QString& anNiu)
{
    daAn_ << anNiu;
    timer_.start();
}

// Each tick tries the first queued answer against the recorded boxes, newest first. "Enter" needs
// a modal box; "Esc" and "X" need a modal box with at least two buttons; any other text must match
// a button's text on a box with at least two buttons. If no box fits, the answer stays queued and
// is tried again on the next tick, so an answer can be queued before its prompt appears.
void TiShi::lunXun()
{
    if (daAn_.isEmpty()) {
        timer_.stop();
        return;
    }
    const QString yao = daAn_.first();
    // The newest open prompt that has the wanted button and was not answered yet.
    for (int i = jiLu.size() - 1; i >= 0; --i) {
        QMessageBox* box = jiLu[i].kuang;
        if (!box || !box->isVisible() || box->property("ceshiDaFu").toBool())
            continue;
        if (yao == QLatin1String("Enter")) {
            // The keyboard's answer: whatever button the box has made its default.
            if (!box->isModal())
                continue;
            // The box is marked before the key or click, so a box that stays visible while the
            // answer is handled is not answered a second time.
            box->setProperty("ceshiDaFu", true);
            daAn_.removeFirst();
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        if (yao == QLatin1String("Esc") || yao == QLatin1String("X")) {
            if (!box->isModal() || box->buttons().size() < 2)
                continue;
            box->setProperty("ceshiDaFu", true);
            daAn_.removeFirst();
            if (yao == QLatin1String("Esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
            return;
        }
        // Only questions are answered: the single standard button of an information
        // prompt reads "确定" too, now that the toolkit speaks Chinese.
        if (box->buttons().size() < 2)
            continue;
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == yao) {
                box->setProperty("ceshiDaFu", true);
                daAn_.removeFirst();
                b->click();
                return;
            }
        }
    }
}

QStringList TiShi::wenBen() const
{
    QStringList t;
    for (const JiLu& j : jiLu)
        t << j.wenBen;
    return t;
}

QString TiShi::zuiHouWenBen() const
{
    return jiLu.isEmpty() ? QString() : jiLu.last().wenBen;
}

JiLu TiShi::zuiHou() const
{
    return jiLu.isEmpty() ? JiLu() : jiLu.last();
}

// Visible non-modal boxes are closed first, then visible boxes with WA_DeleteOnClose; a visible
// modal box without that attribute stays open.
void TiShi::guanBi()
{
    for (const JiLu& j : jiLu)
        if (j.kuang && j.kuang->isVisible() && !j.kuang->isModal())
            j.kuang->close();
    for (const JiLu& j : jiLu)
        if (j.kuang && j.kuang->isVisible() && j.kuang->testAttribute(Qt::WA_DeleteOnClose))
            j.kuang->close();
    // Prompts take the focus; with them gone, a window manager would give it back to the
    // main window. The offscreen platform has none, so do it here.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow*>(w) && w->isVisible())
            QApplication::setActiveWindow(w);
}

// Closes what guanBi closes and then forgets every record, so later wenBen and zuiHou calls see
// only new prompts.
void TiShi::qingKong()
{
    guanBi();
    jiLu.clear();
}

// A box with two or more buttons reads "queRen:" plus its title. Otherwise an empty style sheet
// gives "puTong", and a non-empty one gives "xinXi" when the box is non-modal and "moTai" when it
// is modal. The live box's sheet is used while the box exists. Example: a modal one-button box
// with a sheet, title 提示 and text x gives "moTai:提示:x".
QString miaoShu(const JiLu& j)
{
    if (j.anNiu.size() >= 2)
        return QStringLiteral("queRen:") + j.biaoTi;
    const QString yangShi = j.kuang ? j.kuang->styleSheet() : j.yangShi;
    QString zhong = QStringLiteral("puTong");
    if (!yangShi.isEmpty())
        zhong = j.moTai == Qt::NonModal ? QStringLiteral("xinXi") : QStringLiteral("moTai");
    return zhong + QLatin1Char(':') + j.biaoTi + QLatin1Char(':') + j.wenBen;
}

QStringList miaoShu(const TiShi& t)
{
    QStringList l;
    for (const JiLu& j : t.jiLu)
        l << miaoShu(j);
    return l;
}

// A null root means all top-level widgets are searched.
static QList<QWidget*> genJi(QWidget* gen)
{
    if (gen)
        return {gen};
    return QApplication::topLevelWidgets();
}

// The root itself is checked before its descendants. Text must match exactly, including any
// ampersand mnemonic; the first match wins and nullptr means none.
QAbstractButton* anNiu(QWidget* gen, const QString& wenBen)
{
    for (QWidget* g : genJi(gen)) {
        if (auto* b = qobject_cast<QAbstractButton*>(g); b && b->text() == wenBen)
            return b;
        for (QAbstractButton* b : g->findChildren<QAbstractButton*>())
            if (b->text() == wenBen)
                return b;
    }
    return nullptr;
}

// Matches on placeholder text only, not on the current text.
QLineEdit* shuRuKuang(QWidget* gen, const QString& tiShiWenZi)
{
    for (QWidget* g : genJi(gen))
        for (QLineEdit* e : g->findChildren<QLineEdit*>())
            if (e->placeholderText() == tiShiWenZi)
                return e;
    return nullptr;
}

// Returns the widget of the item right after the label in the same layout, looking through nested
// layouts. If that next item is a spacer or a layout, or the label is last, the result is nullptr
// and no further layouts are searched.
static QWidget* zaiBuJuLi(QLayout* l, QWidget* biaoQian)
{
    if (!l)
        return nullptr;
    const int i = l->indexOf(biaoQian);
    if (i >= 0) {
        QLayoutItem* next = l->itemAt(i + 1);
        return next ? next->widget() : nullptr;
    }
    for (int k = 0; k < l->count(); ++k)
        if (QWidget* w = zaiBuJuLi(l->itemAt(k)->layout(), biaoQian))
            return w;
    return nullptr;
}

// Only the layout of each matching label's parent widget is searched, so a label placed in some
// other widget's layout is not found.
QWidget* biaoQianPang(QWidget* gen, const QString& biaoQian)
{
    for (QWidget* g : genJi(gen)) {
        for (QLabel* l : g->findChildren<QLabel*>()) {
            if (l->text() != biaoQian)
                continue;
            if (QWidget* p = l->parentWidget())
                if (QWidget* w = zaiBuJuLi(p->layout(), l))
                    return w;
        }
    }
    return nullptr;
}

// Starts polling for a login dialog at construction, every 10 ms.
GuanLiYuan::GuanLiYuan(const QString& ming, const QString& miMa, int laiYuan, const QString& anNiu)
    : ming_(ming), miMa_(miMa), anNiu_(anNiu), laiYuan_(laiYuan)
{
    connect(&timer_, &QTimer::timeout, this, [this] { lunXun(); });
    timer_.start(10);
}

// A dialog counts as the login dialog when it has line edits beside "用户名：" and "密码："; message
// boxes and file dialogs are skipped. The timer stops at the first such dialog, so it is filled
// once. The source list is copied before the index laiYuan_ is chosen. daFuLe is set even when no
// button with the text anNiu_ is found and nothing is clicked.
void GuanLiYuan::lunXun()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (!d || !d->isVisible() || qobject_cast<QMessageBox*>(d) || qobject_cast<QFileDialog*>(d))
            continue;
        auto* ming = biaoQianPangDe<QLineEdit>(d, QStringLiteral("用户名："));
        auto* miMa = biaoQianPangDe<QLineEdit>(d, QStringLiteral("密码："));
        if (!ming || !miMa)
            continue;
        timer_.stop();
        biaoTi = d->windowTitle();
        if (auto* laiYuan = biaoQianPangDe<QComboBox>(d, QStringLiteral("来源："))) {
            for (int i = 0; i < laiYuan->count(); ++i)
                laiYuanXiang << laiYuan->itemText(i);
            laiYuan->setCurrentIndex(laiYuan_);
        }
        ming->setText(ming_);
        miMa->setText(miMa_);
        daFuLe = true;
        if (QAbstractButton* b = anNiu(d, anNiu_))
            b->click();
        return;
    }
}

// The QVERIFY checks return early from this function on failure. Only with dengDai does it check
// that the login took effect.
void dengLu(MainWindow& w, const QString& ming, const QString& miMa, bool dengDai)
{
    QVERIFY(w.qle_YongHuMing && w.qle_MiMa);
    w.qle_YongHuMing->setText(ming);
    w.qle_MiMa->setText(miMa);
    QAbstractButton* b = anNiu(&w, QStringLiteral("登录"));
    QVERIFY(b);
    b->click();
    if (dengDai) {
        QVERIFY(w.yiDengLu == 1);
        QVERIFY(w.qpb_JieYueJiLu->isEnabled());
    }
}

void dengDaiJianXian(MainWindow& w)
{
    // Polls for up to 5000 ms until the loan-record button is enabled and dengLuHouBuShu is above
    // 1200.
    QTRY_VERIFY_WITH_TIMEOUT(w.qpb_JieYueJiLu->isEnabled() && w.dengLuHouBuShu > 1200, 5000);
}

static const QString LIAN_JIE = QStringLiteral("ceshi_duqu");

// Each call opens its own named connection to the same server database or SQLite file, runs f on a
// query, and tears everything down. guanBi is declared first so it is destroyed last, after q and
// db; q and db are also emptied by hand before return, so no handle is left when removeDatabase
// runs. A failed open is only a warning: f still runs and its queries fail.
template <typename F>
static auto yongLianJie(F f)
{
    struct GuanBi {
        ~GuanBi() { QSqlDatabase::removeDatabase(LIAN_JIE); }
    } guanBi;
    QSqlDatabase db;
    if (fuWuQi()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), LIAN_JIE);
        db.setHostName(pgceshi::muLu());
        db.setUserName(QStringLiteral("inkskiff"));
        db.setDatabaseName(pgceshi::kuMing());
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), LIAN_JIE);
        db.setDatabaseName(store::shuJuKuLuJing());
    }
    if (!db.open())
        qWarning("second connection: %s", qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    auto r = f(q);
    q.finish();
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    return r;
}

// Without bind values on the server, the statement runs through plain exec. Otherwise it is
// prepared and bound in order. Every failure is logged together with its SQL.
static bool zhunBei(QSqlQuery& q, const QString& sql, const QVariantList& b)
{
    // The server's driver prepares with PREPARE, which takes no CREATE, DROP or ALTER.
    if (fuWuQi() && b.isEmpty()) {
        if (q.exec(sql))
            return true;
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    if (!q.prepare(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    for (const QVariant& v : b)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Returns the first column of the first row. A failed statement and a statement with no rows both
// give an invalid QVariant.
QVariant zhi(const QString& sql, const QVariantList& bangDing)
{
    return yongLianJie([&](QSqlQuery& q) {
        if (zhunBei(q, sql, bangDing) && q.next())
            return q.value(0);
        return QVariant();
    });
}

// A failed statement gives an empty list, the same as a statement with no rows; the failure shows
// only in the log.
QList<QVariantList> hang(const QString& sql, const QVariantList& bangDing)
{
    return yongLianJie([&](QSqlQuery& q) {
        QList<QVariantList> r;
        if (zhunBei(q, sql, bangDing)) {
            while (q.next()) {
                QVariantList h;
                for (int i = 0; i < q.record().count(); ++i)
                    h << q.value(i);
                r << h;
            }
        }
        return r;
    });
}

bool zhiXing(const QString& sql, const QVariantList& bangDing)
{
    return yongLianJie([&](QSqlQuery& q) { return zhunBei(q, sql, bangDing); });
}

// On SQLite a table with no sqlite_sequence row gives 0. On the server shuJi has no sequence, so
// its highest id stands in, with 0 when the table is empty; any other name reads users_id_seq,
// which gives 0 until the sequence has been used.
qlonglong jiShuQi(const QString& biao)
{
    if (!fuWuQi())
        return zhi(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {biao}).toLongLong();
    if (biao == QLatin1String("shuJi"))
        return zhi(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM shuJi")).toLongLong();
    return zhi(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM users_id_seq")).toLongLong();
}

bool fuWuQi()
{
    return pgceshi::kaiQi();
}

// The trigger aborts caoZuo on the table with the text yuanYin. The name is lower case so that
// jieChuZuSe and chongZhiShuJu find it: biao shuJi gives ceshi_zuse_shuji. Since there is one name
// per table, a second block on the same table fails to be created. On the server the trigger calls
// a plpgsql function of the same name.
bool zuSe(const QString& biao, const QString& caoZuo, const QString& yuanYin)
{
    // Names and texts come from the tests themselves.
    const QString ming = QStringLiteral("ceshi_zuse_") + biao.toLower();
    if (!fuWuQi())
        return zhiXing(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                           .arg(ming, caoZuo, biao, yuanYin));
    return zhiXing(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS"
                                  " $$BEGIN RAISE EXCEPTION '%2'; END$$")
                       .arg(ming, yuanYin))
           && zhiXing(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                          .arg(ming, caoZuo, biao));
}

bool jieChuZuSe(const QString& biao)
{
    const QString ming = QStringLiteral("ceshi_zuse_") + biao.toLower();
    if (!fuWuQi())
        return zhiXing(QStringLiteral("DROP TRIGGER %1").arg(ming));
    // CASCADE removes the trigger together with its function.
    return zhiXing(QStringLiteral("DROP FUNCTION %1() CASCADE").arg(ming));
}

// The sequences a first start leaves, by name: on the server each with its last value and
// whether it was used.
static const QStringList XU_LIE = {QStringLiteral("users_id_seq"), QStringLiteral("jieyuejilu_id_seq"),
                                   QStringLiteral("anquanfuben_id_seq"), QStringLiteral("duzhe_id_seq")};

GongXiang* GongXiang::dangQian_ = nullptr;

// The home is in place before the window, whose first start makes the schema and the
// administrator. That start's id 1 row, its settings and its counters are recorded here for
// chongZhiShuJu. dangQian_ is set only after xinChuangKou has abandoned any earlier shared window.
GongXiang::GongXiang(bool xianShi) : jia_(std::make_unique<JiaYuan>()), xianShi_(xianShi)
{
    w_ = xianShi_ ? xianShiChuangKou() : xinChuangKou();
    dangQian_ = this;
    const auto a = hang(QStringLiteral("SELECT \"user\", password, leiXing FROM users WHERE id = 1"));
    if (a.size() != 1)
        qFatal("no administrator after the first start");
    admin_ = a.first();
    sheZhi_ = hang(QStringLiteral("SELECT ming, zhi FROM sheZhi"));
    if (fuWuQi()) {
        // A sequence that cannot be read contributes an empty list.
        for (const QString& x : XU_LIE)
            jiShuQi_ << hang(QStringLiteral("SELECT last_value, is_called FROM %1").arg(x)).value(0);
    } else {
        jiShuQi_ = hang(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
    }
}

// The window is destroyed here, before the home, so HOME goes back only after the window is gone.
GongXiang::~GongXiang()
{
    dangQian_ = nullptr;
    w_.reset();
}

// Restores the first-start state. It drops the table blocks of zuSe, deletes loan records before
// books, and deletes every user above id 1. It then rewrites the administrator row and reinserts
// the recorded settings and counters. On the server, setval gets back both last_value and
// is_called. Any failure rolls back everything and ends the run.
void GongXiang::chongZhiShuJu()
{
    QVector<QPair<QString, QVariantList>> yuJu;
    for (const char* biao : {"users", "shuji", "jieyuejilu"})
        yuJu.append({(fuWuQi() ? QStringLiteral("DROP FUNCTION IF EXISTS ceshi_zuse_%1() CASCADE")
                               : QStringLiteral("DROP TRIGGER IF EXISTS ceshi_zuse_%1"))
                         .arg(QLatin1String(biao)),
                     {}});
    for (const QString& y : {QStringLiteral("DELETE FROM jieYueJiLu"), QStringLiteral("DELETE FROM duZhe"),
                             QStringLiteral("DELETE FROM shuJi"),
                             QStringLiteral("DELETE FROM users WHERE id >= 2"), QStringLiteral("DELETE FROM sheZhi"),
                             fuWuQi() ? QStringLiteral("DELETE FROM anQuanFuBen")
                                      : QStringLiteral("DELETE FROM sqlite_sequence")})
        yuJu.append({y, {}});
    // The holdings of the books.
    yuJu.append({QStringLiteral("DELETE FROM shuJiKuoZhan"), {}});
    yuJu.append({QStringLiteral("UPDATE users SET \"user\" = ?, password = ?, leiXing = ? WHERE id = 1"), admin_});
    for (const QVariantList& h : sheZhi_)
        yuJu.append({QStringLiteral("INSERT INTO sheZhi (ming, zhi) VALUES (?, ?)"), h});
    if (fuWuQi()) {
        for (int i = 0; i < XU_LIE.size(); ++i)
            yuJu.append({QStringLiteral("SELECT setval('%1', ?, ?)").arg(XU_LIE[i]),
                         {jiShuQi_[i].value(0), jiShuQi_[i].value(1)}});
    } else {
        for (const QVariantList& h : jiShuQi_)
            yuJu.append({QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), h});
    }
    // One transaction: one sync of the file instead of one per statement.
    const bool hao = yongLianJie([&](QSqlQuery& q) {
        if (!q.exec(QStringLiteral("BEGIN")))
            return false;
        for (const auto& y : yuJu)
            if (!zhunBei(q, y.first, y.second)) {
                q.exec(QStringLiteral("ROLLBACK"));
                return false;
            }
        return q.exec(QStringLiteral("COMMIT"));
    });
    if (!hao)
        qFatal("reset of the shared home failed");
}

// The first call, or a call after fangQi or duLi, makes a window and logs in as admin. Later calls
// only reset the data and keep the window and its login.
MainWindow& GongXiang::guanLiYuan()
{
    if (!w_ || !guanLiYuan_) {
        // The window first: after a case with a home of its own a server's tables may have
        // to be made again by a first start.
        w_ = xianShi_ ? xianShiChuangKou() : xinChuangKou();
        chongZhiShuJu();
        dengLu(*w_, QStringLiteral("admin"), QStringLiteral("tulip"));
        if (w_->yiDengLu != 1)
            qFatal("the shared window did not log in");
        guanLiYuan_ = true;
    } else {
        chongZhiShuJu();
    }
    return *w_;
}

// The new window is not logged in. Clearing guanLiYuan_ makes the next guanLiYuan call build a
// fresh logged-in window.
MainWindow& GongXiang::duLi(bool xianShi)
{
    // xinChuangKou calls fangQi on this object first, so the old window is destroyed before the
    // new one exists.
    w_ = xianShi ? xianShiChuangKou() : xinChuangKou();
    guanLiYuan_ = false;
    chongZhiShuJu();
    return *w_;
}

void GongXiang::fangQi()
{
    w_.reset();
    guanLiYuan_ = false;
}

void xuanZeGongNeng(MainWindow& w, QAbstractButton* b)
{
    // If no other of the five buttons is enabled, only the disabled b is clicked.
    if (!b->isEnabled()) {
        // Its button is off while it is the chosen function: choose another one first.
        for (QPushButton* q : {w.qpb_YongHu, w.qpb_ShuJi, w.qpb_JieHuan, w.qpb_JieYueJiLu, w.qpb_BeiFeng})
            if (q && q != b && q->isEnabled()) {
                q->click();
                break;
            }
    }
    b->click();
}

}  // namespace ceshi

namespace ceshi {

// Moves users_id_seq up to the highest stored user id only when that id is above the counter;
// otherwise HAVING leaves no row and nothing changes. Example: stored ids up to 5 with the counter
// at 3 set the counter to 5, so the next user gets 6.
bool jiShuQiZhuiShang(const QString& biao)
{
    // Book ids are MAX + 1 on the server: no sequence there.
    if (!fuWuQi() || biao != QLatin1String("users"))
        return true;
    return zhiXing(QStringLiteral("SELECT setval(pg_get_serial_sequence('users', 'id'), MAX(id)) FROM users"
                                  " HAVING MAX(id) > (SELECT CASE WHEN is_called THEN last_value ELSE 0 END"
                                  " FROM users_id_seq)"));
}

// Reads any SQLite file read-only through a connection of its own. A failed query comes back as a
// single row holding "error: " and the driver text; a file that does not open gives an empty list.
// The inner scope ends db before removeDatabase.
QList<QVariantList> wenJianHang(const QString& lu, const QString& sql)
{
    const QString ming = QStringLiteral("ceshi_wenjian");
    QList<QVariantList> r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming);
        db.setDatabaseName(lu);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QVariantList h;
                    for (int i = 0; i < q.record().count(); ++i)
                        h << q.value(i);
                    r << h;
                }
            } else {
                r << QVariantList{QStringLiteral("error: ") + q.lastError().text()};
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(ming);
    return r;
}

// Lines are typed one per event-loop turn, starting after this call returns; wan_ turns true when
// all are typed and no modal widget is left.
void SaoMaQiang::da(const QStringList& hang)
{
    sheng_ = hang;
    wan_ = false;
    QTimer::singleShot(0, this, [this] { yiHang(); });
}

void SaoMaQiang::yiHang()
{
    // With no lines left, Escape goes to each open modal widget in turn before wan_ is set.
    if (sheng_.isEmpty()) {
        if (QWidget* m = QApplication::activeModalWidget()) {
            QTest::keyClick(m, Qt::Key_Escape);
            QTimer::singleShot(0, this, [this] { yiHang(); });
            return;
        }
        wan_ = true;
        return;
    }
    // A keyboard's keys wait while the window waits for the server; only a timer gets in.
    if (store::dengDaiZhong()) {
        QTimer::singleShot(1, this, [this] { yiHang(); });
        return;
    }
    const QString t = sheng_.takeFirst();
    // The next step is scheduled before typing because the Return may open a modal dialog whose
    // nested event loop would block this call; the timer still fires inside that loop.
    QTimer::singleShot(0, this, [this] { yiHang(); });  // whatever this line opens
    bool ascii = true;
    for (const QChar ch : t)
        ascii = ascii && ch.unicode() < 0x80;
    // ASCII text is sent as key clicks, one per character, to whichever widget has focus at that
    // moment. Other text goes in as a single input-method commit. Return follows either way.
    if (ascii) {
        for (const QChar ch : t)
            if (QWidget* f = QApplication::focusWidget())
                QTest::keyClick(f, ch.toLatin1());
    } else if (QWidget* f = QApplication::focusWidget()) {
        QInputMethodEvent e;
        e.setCommitString(t);
        QApplication::sendEvent(f, &e);
    }
    if (QWidget* f = QApplication::focusWidget())
        QTest::keyClick(f, Qt::Key_Return);
}

}  // namespace ceshi
