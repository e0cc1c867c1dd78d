// The keyboard at the desk: every form opens with the focus in its first field and Enter in
// its last field presses its button; an add hands the focus back to the first field; the
// function, search and help keys; logging out and in as someone else without a restart.
#include "biaoge.h"
#include "ceshi.h"
#include "chongzhianniu.h"
#include "duzhegongnenglan.h"
#include "jiehuangongnenglan.h"
#include "jieyuejilugongnenglan.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shujigongnenglan.h"
#include "yonghugongnenglanzuo.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

using namespace ceshi;

namespace {

// Returns the first button whose tool tip starts with tiShi, or null. This is a prefix match, so a
// longer tip that begins with the same words also matches.
QPushButton* gongNengAnNiu(MainWindow& w, const QString& tiShi)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->toolTip().startsWith(tiShi))
            return b;
    return nullptr;
}

// The first and last field of form `ming`, opened in a logged-in administrator's window.
struct BiaoDan {
    // The field that should hold the focus when the form opens.
    QWidget* diYi = nullptr;
    // The field where Enter should press the form's button; for the delete forms it is the same
    // field as diYi.
    QWidget* zuiHou = nullptr;
};

// ming chooses the function and the button inside it: "users …" and "books …" pick add, delete or
// otherwise modify, and any other name opens readers. An empty result, with both fields null,
// means the panel was not of the expected type; callers QVERIFY the fields.
BiaoDan daKai(MainWindow& w, const QString& ming)
{
    // An empty wenBen only switches the function; a button that is not found is not clicked.
    const auto dian = [&w](const QString& gongNeng, const QString& wenBen) {
        xuanZeGongNeng(w, gongNengAnNiu(w, gongNeng));
        if (wenBen.isEmpty())
            return;
        if (QAbstractButton* b = anNiu(w.qgb_GongNengMianBan, wenBen))
            b->click();
    };
    if (ming.startsWith(QLatin1String("users"))) {
        const bool zeng = ming == QLatin1String("users add"), shan = ming == QLatin1String("users delete");
        dian(QStringLiteral("【用户】功能"),
             zeng ? QStringLiteral("增加用户") : shan ? QStringLiteral("删除用户") : QStringLiteral("修改用户"));
        // The users function builds its forms as a separate sub form, reached through
        // dangQianZiBiaoDan, not through qgb_GongNengMianBan.
        yonghugongnenglanzuo* f = w.dangQianZiBiaoDan;
        if (!f)
            return {};
        if (zeng)
            return {f->qle_Zeng_YongHuMing, f->qcb_Zeng_LeiXing};
        if (shan)
            return {f->qle_Shan_ID, f->qle_Shan_ID};
        return {f->qle_Gai_ID, f->qcb_Gai_LeiXing};
    }
    if (ming.startsWith(QLatin1String("books"))) {
        const bool zeng = ming == QLatin1String("books add"), shan = ming == QLatin1String("books delete");
        dian(QStringLiteral("【书籍】功能"), zeng   ? QStringLiteral("新增书籍记录")
                                           : shan ? QStringLiteral("删除书籍记录")
                                                  : QStringLiteral("修改书籍记录"));
        auto* p = qobject_cast<shuJiGongNengLan*>(w.qgb_GongNengMianBan);
        if (!p)
            return {};
        if (shan)
            return {p->qle_ShuJi_Shan_ID, p->qle_ShuJi_Shan_ID};
        // Adding starts at the title, while modifying starts at the id field; both end at the same
        // field, found by its column name through shuRu.
        return {zeng ? static_cast<QWidget*>(p->qle_ShuJi_ShuMing) : static_cast<QWidget*>(p->qle_ShuJi_Gai_ID),
                p->shuRu(QStringLiteral("jieYueReng"))};
    }
    dian(QStringLiteral("【读者】功能"), QString());
    auto* p = qobject_cast<duZheGongNengLan*>(w.qgb_GongNengMianBan);
    if (!p)
        return {};
    return {p->qle_DuZhe_KaHao, p->qle_DuZhe_BeiZhu};
}

// A key as a typist gives it: to whatever has the focus now.
void jian(MainWindow& w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // Falls back to the window when nothing has the focus, so the key is never dropped.
    QWidget* mu = QApplication::focusWidget();
    QTest::keyClick(mu ? mu : &w, k, m);
}

// The window in front, no prompt left open over it.
void jiHuo(MainWindow& w, TiShi& tishi)
{
    // All rows share one window through gx_, so a message box left open by an earlier row is
    // closed and the old record cleared before this row starts.
    tishi.qingKong();
    for (QWidget* x : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(x) && x->isVisible() && !x->isModal())
            x->close();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    // A QVERIFY failure here returns only from jiHuo; the calling test then goes on and fails on
    // its own checks.
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// True when any recorded prompt begins with the help's opening words.
bool youBangZhu(const TiShi& t)
{
    for (const QString& x : t.wenBen())
        if (x.startsWith(QStringLiteral("欢迎使用墨舟")))
            return true;
    return false;
}

}  // namespace

class tst_keys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void formFocusAndEnter_data();
    void formFocusAndEnter();
    void addHandsFocusBack_data();
    void addHandsFocusBack();
    void remarkKeepsEnterForLineBreaks();
    void functionKeys_data();
    void functionKeys();
    void searchAndHelpKeys_data();
    void searchAndHelpKeys();
    void keysDoNothingBeforeLogin();
    void keysDoNothingBehindAPrompt();
    void helpFitsTheScreen_data();
    void helpFitsTheScreen();

private:
    // Created once in initTestCase and shared by every row of every test; the function chosen and
    // the login carry over, which is why each test calls jiHuo first.
    std::unique_ptr<GongXiang> gx_;
};

void tst_keys::initTestCase()
{
    gx_ = std::make_unique<GongXiang>(true);
}

void tst_keys::cleanupTestCase()
{
    gx_.reset();
}

void tst_keys::formFocusAndEnter_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("told");  // what the form's button says about the empty form
    // Each told text is the message the form's button gives when its first required field is
    // empty, so seeing it proves Enter pressed the button.
    QTest::newRow("users add") << "users add" << "用户名不能为空。";
    QTest::newRow("users delete") << "users delete" << "要删除的记录ID不能为空。";
    QTest::newRow("users modify") << "users modify" << "要修改的记录ID不能为空。";
    QTest::newRow("books add") << "books add" << "书名不能为空。";
    QTest::newRow("books delete") << "books delete" << "要删除的书籍记录ID不能为空。";
    QTest::newRow("books modify") << "books modify" << "要修改的书籍ID不能为空。";
    QTest::newRow("readers") << "readers" << "卡号不能为空。";
}

void tst_keys::formFocusAndEnter()
{
    QFETCH(QString, form);
    QFETCH(QString, told);
    TiShi tishi;
    MainWindow& w = gx_->guanLiYuan();
    jiHuo(w, tishi);
    const BiaoDan b = daKai(w, form);
    QVERIFY(b.diYi && b.zuiHou);
    if (form != QLatin1String("books modify"))  // its id field fills the form when left
        QTRY_COMPARE(QApplication::focusWidget(), b.diYi);
    QTRY_VERIFY(b.zuiHou->isVisible());  // a form is shown a turn after it is built
    tishi.qingKong();
    // The focus is moved straight to the last field, since Tab order is not what is checked here.
    b.zuiHou->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), b.zuiHou);
    jian(w, Qt::Key_Return);
    QTRY_VERIFY(tishi.wenBen().contains(told));
    tishi.qingKong();
}

void tst_keys::addHandsFocusBack_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("users") << "users add";
    QTest::newRow("books") << "books add";
    QTest::newRow("readers") << "readers";
}

void tst_keys::addHandsFocusBack()
{
    QFETCH(QString, form);
    TiShi tishi;
    MainWindow& w = gx_->guanLiYuan();
    jiHuo(w, tishi);
    const BiaoDan b = daKai(w, form);
    QVERIFY(b.diYi);
    QTRY_COMPARE(QApplication::focusWidget(), b.diYi);
    // keyClicks types into whatever has the focus, which the line above proved to be the first
    // field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("k1"));
    jian(w, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("p1"));  // a password, or a reader's name
    b.zuiHou->setFocus();
    // The answer is set before Enter, because the add may ask for confirmation before it saves.
    tishi.daFu(QStringLiteral("确定"));
    jian(w, Qt::Key_Return);
    QTRY_VERIFY(tishi.wenBen().contains(QStringLiteral("添加成功。")));
    // For all three rows the first field is a QLineEdit, so the cast is not null.
    QCOMPARE(qobject_cast<QLineEdit*>(b.diYi)->text(), QString());
    // The listing after the add took the focus for the table; the next add starts here.
    QCOMPARE(w.focusWidget(), b.diYi);
    tishi.qingKong();
}

void tst_keys::remarkKeepsEnterForLineBreaks()
{
    TiShi tishi;
    MainWindow& w = gx_->guanLiYuan();
    jiHuo(w, tishi);
    daKai(w, QStringLiteral("books add"));
    auto* p = qobject_cast<shuJiGongNengLan*>(w.qgb_GongNengMianBan);
    QVERIFY(p && p->qte_ShuJi_GongNengLan_Zuo_BeiZhu);
    QTRY_VERIFY(QApplication::focusWidget() == p->qle_ShuJi_ShuMing);
    tishi.qingKong();
    p->qte_ShuJi_GongNengLan_Zuo_BeiZhu->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
    // Inside the remark box Enter breaks the line and must raise no prompt; jiLu stays empty.
    jian(w, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("b"));
    QCOMPARE(p->qte_ShuJi_GongNengLan_Zuo_BeiZhu->toPlainText(), QStringLiteral("a\nb"));
    QVERIFY(tishi.jiLu.isEmpty());
    // Ctrl+Enter submits from the remark box; the empty title stops the add, and the remark text
    // survives.
    jian(w, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(tishi.wenBen().contains(QStringLiteral("书名不能为空。")));
    QCOMPARE(p->qte_ShuJi_GongNengLan_Zuo_BeiZhu->toPlainText(), QStringLiteral("a\nb"));
    tishi.qingKong();
}

void tst_keys::functionKeys_data()
{
    QTest::addColumn<int>("n");     // Ctrl+n
    QTest::addColumn<int>("hao");   // the function it chooses
    QTest::addColumn<QString>("tip");
    QTest::newRow("Ctrl+1") << 1 << 1 << "【用户】功能";
    QTest::newRow("Ctrl+2") << 2 << 2 << "【书籍】功能";
    QTest::newRow("Ctrl+3") << 3 << 3 << "【借还】功能";
    QTest::newRow("Ctrl+4") << 4 << 4 << "【备份】功能";
    QTest::newRow("Ctrl+5") << 5 << 5 << "【借阅记录】功能";
    QTest::newRow("Ctrl+6") << 6 << 6 << "【读者】功能";
    QTest::newRow("Ctrl+7") << 7 << 7 << "【馆藏】功能";
    QTest::newRow("Ctrl+8") << 8 << 8 << "【盘点】功能";
    QTest::newRow("Ctrl+9") << 9 << 9 << "【统计】功能";
}

void tst_keys::functionKeys()
{
    QFETCH(int, n);
    QFETCH(int, hao);
    QFETCH(QString, tip);
    TiShi tishi;
    MainWindow& w = gx_->guanLiYuan();
    jiHuo(w, tishi);
    // From another function, with the focus in one of its fields.
    xuanZeGongNeng(w, gongNengAnNiu(w, n == 2 ? QStringLiteral("【读者】功能") : QStringLiteral("【书籍】功能")));
    QVERIFY(dangQianGongNeng != hao);
    // Qt::Key_0 to Qt::Key_9 are consecutive codes, so n = 7 gives Qt::Key_7.
    jian(w, Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
    QCOMPARE(dangQianGongNeng, hao);
    // qgb_GongNengLan is indexed by the same function number as dangQianGongNeng.
    QVERIFY(qgb_GongNengLan[hao]->isVisible());
    // Its button keeps its tool tip word for word; the help names the keys.
    QVERIFY(gongNengAnNiu(w, tip));
    // Exact equality here, where gongNengAnNiu matches only a prefix.
    QCOMPARE(gongNengAnNiu(w, tip)->toolTip(), tip);
    tishi.qingKong();
}

void tst_keys::searchAndHelpKeys_data()
{
    QTest::addColumn<QString>("gongNeng");  // its button's tool tip
    QTest::addColumn<QString>("jieMian");   // the help's sentence for it
    QTest::newRow("users") << "【用户】功能" << "此界面为用户功能界面。";
    QTest::newRow("books") << "【书籍】功能" << "此界面为书籍功能界面。";
    QTest::newRow("lending") << "【借还】功能" << "此界面为借还功能界面。";
    QTest::newRow("loan records") << "【借阅记录】功能" << "此界面为借阅记录功能界面。";
    QTest::newRow("readers") << "【读者】功能" << "此界面为读者功能界面。";
}

void tst_keys::searchAndHelpKeys()
{
    QFETCH(QString, gongNeng);
    QFETCH(QString, jieMian);
    TiShi tishi;
    MainWindow& w = gx_->guanLiYuan();
    jiHuo(w, tishi);
    xuanZeGongNeng(w, gongNengAnNiu(w, gongNeng));
    // The table takes the focus first, so Ctrl+F has to move it into the search field.
    qtv_BiaoGe->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(qtv_BiaoGe));
    jian(w, Qt::Key_F, Qt::ControlModifier);
    QWidget* souSuo = nullptr;
    // Each panel type has its own search field; the users function keeps its field on the sub
    // form.
    if (w.dangQianZiBiaoDan)
        souSuo = w.dangQianZiBiaoDan->qle_Cha_NeiRong;
    else if (auto* s = qobject_cast<shuJiGongNengLan*>(w.qgb_GongNengMianBan))
        souSuo = s->qle_ShuJi_Cha_NeiRong;
    else if (auto* j = qobject_cast<JieHuanGongNengLan*>(w.qgb_GongNengMianBan))
        souSuo = j->qle_JieHuan_TuShuGuan_ChaXun;
    else if (auto* r = qobject_cast<jieYueJiLuGongNengLan*>(w.qgb_GongNengMianBan))
        souSuo = r->qle_JiLu_LiShi;
    else if (auto* d = qobject_cast<duZheGongNengLan*>(w.qgb_GongNengMianBan))
        souSuo = d->qle_DuZhe_Cha_NeiRong;
    QVERIFY(souSuo);
    QTRY_COMPARE(QApplication::focusWidget(), souSuo);
    // The search key's own field takes what is typed next.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xy"));
    QCOMPARE(qobject_cast<QLineEdit*>(souSuo)->text(), QStringLiteral("xy"));

    tishi.qingKong();
    jian(w, Qt::Key_F1);
    // F1 raises exactly one prompt: the general help, which also carries the sentence for the
    // current function.
    QCOMPARE(tishi.jiLu.size(), 1);
    QVERIFY(tishi.zuiHouWenBen().startsWith(QStringLiteral("欢迎使用墨舟")));
    QVERIFY(tishi.zuiHouWenBen().contains(jieMian));
    QCOMPARE(w.qpb_BangZhu->toolTip(), QStringLiteral("帮助"));  // the keys are named in the help
    tishi.qingKong();
}

void tst_keys::keysDoNothingBeforeLogin()
{
    TiShi tishi;
    // duLi(true) gives a window of its own that is not logged in, so the shared administrator
    // window stays as it is.
    MainWindow& w = gx_->duLi(true);
    jiHuo(w, tishi);
    tishi.qingKong();
    w.qle_YongHuMing->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.qle_YongHuMing));
    for (int n = 1; n <= 6; ++n)
        jian(w, Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
    jian(w, Qt::Key_F, Qt::ControlModifier);
    jian(w, Qt::Key_F1);
    jian(w, Qt::Key_L, Qt::ControlModifier);
    // None of the keys left function 0 or moved the focus out of the user name field.
    QCOMPARE(dangQianGongNeng, 0);
    QVERIFY(qgb_GongNengLan[0]->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.qle_YongHuMing));
    QVERIFY(!youBangZhu(tishi));
    QVERIFY(w.qle_YongHuMing->isVisible());
}

void tst_keys::keysDoNothingBehindAPrompt()
{
    TiShi tishi;
    MainWindow& w = gx_->guanLiYuan();
    jiHuo(w, tishi);
    xuanZeGongNeng(w, gongNengAnNiu(w, QStringLiteral("【书籍】功能")));
    tishi.qingKong();
    // The reset's first question is modal: the keys typed into it stay its own.
    bool daoLe = false;
    // The modal question runs its own event loop, so this timer is the only way to act while it is
    // open.
    QTimer lun;
    lun.setInterval(10);
    connect(&lun, &QTimer::timeout, this, [&] {
        QWidget* kuang = QApplication::activeModalWidget();
        if (!kuang || daoLe)
            return;
        daoLe = true;
        // The function, search and other keys go to the box's focus widget; afterwards the checks
        // below show none reached the window.
        for (Qt::Key k : {Qt::Key_1, Qt::Key_3, Qt::Key_F, Qt::Key_L})
            QTest::keyClick(QApplication::focusWidget(), k, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        if (QAbstractButton* q = anNiu(kuang, QStringLiteral("取消")))
            q->click();
    });
    lun.start();
    // This call returns only after the modal box is cancelled from the timer, so the timer must be
    // running before it.
    QTest::mouseDClick(w.qpb_ChongZhi, Qt::LeftButton);
    lun.stop();
    QVERIFY(daoLe);
    // Function 2, chosen above, is still current, and the user is still logged in.
    QCOMPARE(dangQianGongNeng, 2);
    QCOMPARE(w.yiDengLu, 1);
    QVERIFY(!youBangZhu(tishi));
    tishi.qingKong();
}

void tst_keys::helpFitsTheScreen_data()
{
    QTest::addColumn<QString>("gongNeng");  // its button's tool tip; empty: logged out
    QTest::newRow("logged out") << "";
    QTest::newRow("backup") << "【备份】功能";
    QTest::newRow("loan records") << "【借阅记录】功能";
}

void tst_keys::helpFitsTheScreen()
{
    QFETCH(QString, gongNeng);
    TiShi tishi;
    // An empty gongNeng means the help shown before login, in the separate window.
    MainWindow& w = gongNeng.isEmpty() ? gx_->duLi(true) : gx_->guanLiYuan();
    jiHuo(w, tishi);
    if (!gongNeng.isEmpty())
        xuanZeGongNeng(w, gongNengAnNiu(w, gongNeng));
    tishi.qingKong();
    w.qpb_BangZhu->click();
    QCOMPARE(tishi.jiLu.size(), 1);
    QMessageBox* kuang = tishi.jiLu[0].kuang;
    QVERIFY(kuang && kuang->isVisible());
    const QString wen = tishi.jiLu[0].wenBen;
    const QRect keYong = kuang->screen()->availableGeometry();
    // Room for the desktop's title bar and frame around it.
    const int biao = kuang->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY2(kuang->height() + biao <= keYong.height(),
             qPrintable(QStringLiteral("%1 + %2 > %3").arg(kuang->height()).arg(biao).arg(keYong.height())));
    QVERIFY(kuang->y() - biao >= keYong.top());
    QVERIFY(kuang->geometry().bottom() <= keYong.bottom());
    QVERIFY(keYong.contains(kuang->geometry()));
    // Its button whole inside it.
    const QList<QAbstractButton*> anNiu = kuang->buttons();
    // A single button, which must lie wholly inside the box.
    QCOMPARE(anNiu.size(), 1);
    QVERIFY(anNiu[0]->isVisible());
    QVERIFY(kuang->rect().contains(QRect(anNiu[0]->mapTo(kuang, QPoint()), anNiu[0]->size())));
    // The whole text is there, word for word, and scrolls to its end.
    auto* gunDong = kuang->findChild<QScrollArea*>();
    QVERIFY(gunDong);
    auto* wenZi = qobject_cast<QLabel*>(gunDong->widget());
    QVERIFY(wenZi);
    // The label holds the recorded text unchanged, so nothing was cut to make it fit.
    QCOMPARE(wenZi->text(), wen);
    // Most of the box is the text, as wide as the box gives it.
    QVERIFY(gunDong->isVisible());
    QVERIFY2(gunDong->height() > kuang->height() / 2, qPrintable(QStringLiteral("%1 of %2").arg(gunDong->height()).arg(kuang->height())));
    QVERIFY(gunDong->width() > kuang->width() / 2);
    // A scroll range above zero and a label taller than the viewport show the text is longer than
    // the view and scrolls.
    QVERIFY(gunDong->verticalScrollBar()->maximum() > 0);
    QVERIFY(wenZi->height() > gunDong->viewport()->height());
    // Wrapped in the area's width, not cut at its right edge.
    QVERIFY2(wenZi->width() <= gunDong->viewport()->width(),
             qPrintable(QStringLiteral("%1 in %2").arg(wenZi->width()).arg(gunDong->viewport()->width())));
    tishi.qingKong();
}

QTEST_MAIN(tst_keys)
#include "tst_keys.moc"
