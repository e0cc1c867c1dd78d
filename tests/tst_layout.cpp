// Every panel and form at the opening size and at the smallest window: no text cut, no
// control under one line of text, nothing out of reach; the keyboard walks each form in
// visual order; the toolkit's own texts are Chinese.
#include "ceshi.h"
#include "chongzhianniu.h"
#include "jiehuangongnenglan.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shujigongnenglan.h"
#include "tishi.h"
#include "yonghugongnenglanzuo.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

using namespace ceshi;

namespace {

// What to open: a function (1 users, 2 books, 3 lending, 4 backup, 5 loan records, 0 none) and a form
// (the button that shows it, empty for the bare panel).
struct MianBan {
    int gongNeng;
    QString anNiu;
};

// Selects the function button whose slot in `gn` matches `gongNeng`, then clicks the form button
// found by its text. `gongNeng` must be 0 to 5, because a larger value reads past the array.
// QVERIFY2 returns from this helper only, so a missing form button fails the test while the caller
// goes on.
void daKai(MainWindow& w, const MianBan& m)
{
    // Slot 0 holds nullptr so that each index equals its `gongNeng` value; the `> 0` test below
    // keeps that slot from being used.
    QPushButton* gn[6] = {nullptr, w.qpb_YongHu, w.qpb_ShuJi, w.qpb_JieHuan, w.qpb_BeiFeng, w.qpb_JieYueJiLu};
    if (m.gongNeng > 0)
        xuanZeGongNeng(w, gn[m.gongNeng]);
    if (!m.anNiu.isEmpty()) {
        QAbstractButton* b = anNiu(&w, m.anNiu);
        QVERIFY2(b, qPrintable(m.anNiu));
        b->click();
    }
}

QString ming(QWidget* w, const QString& wenBen)
{
    // Builds a label for failure messages, such as `QPushButton "增加用户"`, so a report names both
    // the control type and the text it shows.
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + wenBen + QStringLiteral("\"");
}

// The room a control gives its text, and the text it must show whole.
bool kongJian(QWidget* w, QRect* neiRong, QString* wenBen, int* hangGao)
{
    // Only four control types are measured. A label with no text or with word wrap is skipped,
    // because its height follows its text. A button with no text is skipped too, and so is any
    // other widget. Line edits and combo boxes are always measured, even when they are empty. The
    // font's line height is returned for every control, as the least height its content may have.
    const QFontMetrics fm = w->fontMetrics();
    *hangGao = fm.height();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap())
            return false;
        *wenBen = l->text();
        *neiRong = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        return true;
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        if (b->text().isEmpty())
            return false;
        // The option carries the button's state and text, so the style works out the contents rect
        // it would really paint into.
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        *wenBen = b->text();
        *neiRong = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QStyleOptionFrame o;
        o.initFrom(e);
        // Setting the frame width makes the style take the frame off the rect it returns.
        o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
        *wenBen = e->text().isEmpty() ? e->placeholderText() : e->displayText();
        // 2 px either side are the line edit's own inner margins.
        *neiRong = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).adjusted(2, 0, -2, 0);
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox o;
        o.initFrom(c);
        // The edit-field sub-control leaves out the drop-down arrow, so the current text must fit
        // beside it.
        o.currentText = c->currentText();
        *wenBen = c->currentText();
        *neiRong = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
        return true;
    }
    return false;
}

// Whether the whole of `w` is on screen or can be brought there by a scroll area.
QString keJian(QWidget* w, QWidget* chuang)
{
    // `r` starts in the widget's own coordinates and is moved into each ancestor's coordinates on
    // the way up. An empty result means the widget is reachable; otherwise the result gives the
    // reason.
    QRect r = w->rect();
    QWidget* x = w;
    // A chain of parents that ends before reaching `chuang` means `w` is not in this window.
    while (x != chuang) {
        QWidget* p = x->parentWidget();
        if (!p)
            return QStringLiteral("no window");
        // The scroll-area case holds only when `x` is the scrolled widget and `p` is that area's
        // viewport, which is `x`'s direct parent.
        QScrollArea* sa = p->parentWidget() ? qobject_cast<QScrollArea*>(p->parentWidget()) : nullptr;
        if (sa && sa->widget() == x && p == sa->viewport()) {
            // Inside a scroll area: reachable if inside its widget, and the overflow lies
            // along a direction that scrolls.
            if (!x->rect().contains(r))
                return QStringLiteral("outside the scrolled widget");
            const QSize vp = sa->viewport()->size();
            // `r` is still in the scrolled widget's coordinates here. Its bottom is reachable if
            // the scroll maximum plus the viewport height passes it. For example, a 300 px
            // viewport with a maximum of 100 reaches 400, so a bottom edge at 450 fails.
            if (r.bottom() >= vp.height() && sa->verticalScrollBar()->maximum() + vp.height() <= r.bottom())
                return QStringLiteral("below the reach of the scroll area");
            if (r.right() >= vp.width() && sa->horizontalScrollBar()->maximum() + vp.width() <= r.right())
                return QStringLiteral("right of the reach of the scroll area");
            // After a scroll area the walk goes on from the area itself, using its whole rect, so
            // the area must also fit inside its own ancestors.
            x = sa;
            r = sa->rect();
            continue;
        }
        // Moves `r` from `x`'s coordinates into `p`'s, so it can be tested against `p->rect()`.
        r.translate(x->pos());
        // Any part of `r` outside its parent counts as cut. The message gives the rect and the
        // parent's size to show by how much.
        if (!p->rect().contains(r))
            return QStringLiteral("cut by its parent %1 (%2 in %3)")
                .arg(QString::fromLatin1(p->metaObject()->className()))
                .arg(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()))
                .arg(QStringLiteral("%1x%2").arg(p->width()).arg(p->height()));
        x = p;
    }
    return QString();
}

QStringList queXian(QWidget* chuang)
{
    QStringList cuo;
    // Each descendant is checked, and every problem found is collected rather than stopping at the
    // first, so one failure lists them all.
    for (QWidget* w : chuang->findChildren<QWidget*>()) {
        // Hidden controls are skipped, and so are controls whose top-level is another window, such
        // as a popup or dialog parented to `chuang`.
        if (!w->isVisibleTo(chuang) || w->window() != chuang)
            continue;
        QRect neiRong;
        QString wenBen;
        int hangGao = 0;
        if (!kongJian(w, &neiRong, &wenBen, &hangGao))
            continue;
        // TextShowMnemonic keeps a shortcut `&` from being counted as a character, so "&OK" is
        // measured as "OK".
        const QSize xuYao = w->fontMetrics().size(Qt::TextShowMnemonic, wenBen);
        if (neiRong.width() < xuYao.width())
            cuo << ming(w, wenBen)
                       + QStringLiteral(": text %1 px wide in %2 px").arg(xuYao.width()).arg(neiRong.width());
        // The required height is never less than one line. Empty text needs exactly one line
        // height.
        const int gao = qMax(hangGao, wenBen.isEmpty() ? hangGao : xuYao.height());
        if (neiRong.height() < gao)
            cuo << ming(w, wenBen) + QStringLiteral(": %1 px tall, text needs %2 px").arg(neiRong.height()).arg(gao);
        // Reachability is checked only for controls that show text, since only those pass the
        // `kongJian` filter above.
        const QString k = keJian(w, chuang);
        if (!k.isEmpty())
            cuo << ming(w, wenBen) + QStringLiteral(": ") + k;
    }
    return cuo;
}

// There are 14 panels, and the data function uses each one at both window sizes. The form texts
// must match the buttons' texts exactly, because `daKai` finds the buttons by text.
const MianBan SUO_YOU[] = {
    {0, QString()},
    {1, QString()},
    {1, QStringLiteral("增加用户")},
    {1, QStringLiteral("删除用户")},
    {1, QStringLiteral("修改用户")},
    {1, QStringLiteral("查询用户")},
    {2, QString()},
    {2, QStringLiteral("新增书籍记录")},
    {2, QStringLiteral("删除书籍记录")},
    {2, QStringLiteral("修改书籍记录")},
    {2, QStringLiteral("查询书籍记录")},
    {3, QString()},
    {4, QString()},
    {5, QString()},
};

// Created in initTestCase and deleted in cleanupTestCase, so every test function in between shares
// the same object.
GongXiang* gongXiang = nullptr;

QWidget* jiaoDian()
{
    // Can be null when no widget has focus, which is why `mingOf` handles null.
    return QApplication::focusWidget();
}

}  // namespace

class tst_layout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { gongXiang = new GongXiang(true); }
    void cleanup()
    {
        // Only a failed test function calls `fangQi`; after a pass, the shared object carries over
        // to the next function unchanged.
        if (QTest::currentTestFailed())
            gongXiang->fangQi();
    }
    void cleanupTestCase()
    {
        delete gongXiang;
        gongXiang = nullptr;
    }
    void openingSizeCoversEveryPanel();
    void everyControlWholeAndReachable_data();
    void everyControlWholeAndReachable();
    void tabFollowsTheForm_data();
    void tabFollowsTheForm();
    void pictureButtonsTakeNoFocus();
    void enterRunsTheSearch_data();
    void enterRunsTheSearch();
    void refusalShowsTheField();
    void wheelOverAFullRemarkScrollsTheForm();
    void wheelChangesAChoiceOnlyWithTheFocus_data();
    void wheelChangesAChoiceOnlyWithTheFocus();
    void toolkitTextsAreChinese();
};

void tst_layout::openingSizeCoversEveryPanel()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    const QSize chiCun = w->kaiChuangChiCun();
    // The available geometry leaves out areas the desktop reserves, so the opening size is
    // compared against the space a window can really take.
    const QSize keYong = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY2(chiCun.width() >= 800 && chiCun.height() >= 550,
             qPrintable(QStringLiteral("%1x%2").arg(chiCun.width()).arg(chiCun.height())));
    // `qMax` lets the 800 x 550 minimum win on a screen smaller than that; otherwise the size must
    // fit the screen. For example, a 1366 x 728 available area caps the size at 1366 x 728.
    QVERIFY(chiCun.width() <= qMax(800, keYong.width()) && chiCun.height() <= qMax(550, keYong.height()));
    // The book modify form alone (451 px of fields) does not fit 550 px: the size grew.
    QVERIFY(chiCun.height() > 550 || keYong.height() <= 550);
    // Measuring leaves the login form as it was.
    QCOMPARE(dangQianGongNeng, 0);
    QVERIFY(w->qle_YongHuMing && w->qle_MiMa && w->qpb_DengLu);
    QVERIFY(qgb_GongNengLan[0]->isEnabled() && !qgb_GongNengLan[2]->isEnabled());
    QCOMPARE(qlb_GongNengLanBiaoTi->text(), QStringLiteral("请登录"));
    QVERIFY(dangQianLeiXing.isEmpty());
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
}

void tst_layout::everyControlWholeAndReachable_data()
{
    QTest::addColumn<bool>("kaiChuang");  // the opening size, else 800 x 550
    QTest::addColumn<int>("gongNeng");
    QTest::addColumn<QString>("anNiu");
    // This gives 28 rows, named like "opening 2 新增书籍记录" or "800x550 0 " for the bare login panel.
    for (bool k : {true, false})
        for (const MianBan& m : SUO_YOU)
            QTest::addRow("%s %d %s", k ? "opening" : "800x550", m.gongNeng, qPrintable(m.anNiu))
                << k << m.gongNeng << m.anNiu;
}

void tst_layout::everyControlWholeAndReachable()
{
    QFETCH(bool, kaiChuang);
    QFETCH(int, gongNeng);
    QFETCH(QString, anNiu);
    TiShi tishi;
    // The login panel needs a window nobody logged in to; every other one the shared window.
    MainWindow* w = gongNeng > 0 ? &gongXiang->guanLiYuan() : &gongXiang->duLi(true);
    const QSize chiCun = kaiChuang ? w->kaiChuangChiCun() : QSize(800, 550);
    // The resize comes before the window is exposed and the panel is opened, so layout happens at
    // the size being tested.
    w->resize(chiCun);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    daKai(*w, {gongNeng, anNiu});
    // Confirms that opening the panel did not resize the window, so the measurements are made at
    // `chiCun`.
    QCOMPARE(w->size(), chiCun);
    // The event loop lays the new panel and the status bar out, later on a loaded machine.
    QStringList cuo;
    // QTRY retries until the list is empty or the timeout ends. The assignment inside keeps the
    // last list for the failure message.
    QTRY_VERIFY2((cuo = queXian(w)).isEmpty(), qPrintable(cuo.join(QLatin1Char('\n'))));
}

void tst_layout::tabFollowsTheForm_data()
{
    QTest::addColumn<int>("gongNeng");
    QTest::addColumn<QString>("anNiu");
    QTest::addColumn<QStringList>("shunXu");  // object names given below, in Tab order
    QTest::newRow("login") << 0 << QString()
                           << QStringList{"qle_YongHuMing", "qle_MiMa", "qpb_DengLu", "qpb_DaoRuShuJuKu"};
    QTest::newRow("user add") << 1 << QStringLiteral("增加用户")
                              << QStringList{"qle_Zeng_YongHuMing", "qle_Zeng_MiMa", "qcb_Zeng_LeiXing",
                                             "qpb_Zeng_ZengJia"};
    QTest::newRow("user delete") << 1 << QStringLiteral("删除用户") << QStringList{"qle_Shan_ID", "qpb_Shan_ShanChu"};
    QTest::newRow("user modify") << 1 << QStringLiteral("修改用户")
                                 << QStringList{"qle_Gai_ID", "qle_Gai_YongHuMing", "qle_Gai_MiMa", "qcb_Gai_LeiXing",
                                                "qpb_Gai_XiuGai"};
    QTest::newRow("user query") << 1 << QStringLiteral("查询用户") << QStringList{"qle_Cha_NeiRong", "qpb_Cha_ChaXun"};
    // The fields are shared by the book add and modify forms. The modify form puts its ID field
    // first, and each form ends with its own button.
    const QStringList ziDuan = {"qle_ShuJi_ShuMing",    "qle_ShuJi_ZuoZhe",
                                "qle_ShuJi_ISBN",       "qle_ShuJi_YeShu",
                                "qle_ShuJi_JiaGe",      "qle_ShuJi_ChuBanShe",
                                "qle_ShuJi_ChuBanRiQi", "qcb_ShuJi_ZhuangTai",
                                "qle_ShuJi_JieYueReng", "qte_ShuJi_GongNengLan_Zuo_BeiZhu"};
    QTest::newRow("book add") << 2 << QStringLiteral("新增书籍记录") << ziDuan + QStringList{"qpb_ShuJi_XinZeng"};
    QTest::newRow("book modify") << 2 << QStringLiteral("修改书籍记录")
                                 << QStringList{"qle_ShuJi_Gai_ID"} + ziDuan + QStringList{"qpb_ShuJi_XiuGai"};
    QTest::newRow("book delete") << 2 << QStringLiteral("删除书籍记录")
                                 << QStringList{"qle_ShuJi_Shan_ID", "qpb_ShuJi_ShanChu"};
    QTest::newRow("book query") << 2 << QStringLiteral("查询书籍记录")
                                << QStringList{"qle_ShuJi_Cha_NeiRong", "qpb_ShuJi_ChaXun"};
    QTest::newRow("lending") << 3 << QString()
                             << QStringList{"qtv_JieHuan_TuShuGuan",
                                            "qle_JieHuan_TuShuGuan_ChaXun",
                                            "qpb_JieHuan_TuShuGuan_ChaXun",
                                            "qpb_JieHuan_TuShuGuan_Jie",
                                            "qle_JieHuan_JieYueReng",
                                            "qpb_JieHuan_JieShuReng_Huan",
                                            "qtv_JieHuan_JieShuReng",
                                            "qle_JieHuan_JieShuReng_ChaXun",
                                            "qpb_JieHuan_JieShuReng_ChaXun",
                                            "qpb_JieHuan_LieChuSuoYouShuJi",
                                            "qte_JieHuan_ChaXun",
                                            "qpb_JieHuan_ChaXun"};
}

void tst_layout::tabFollowsTheForm()
{
    QFETCH(int, gongNeng);
    QFETCH(QString, anNiu);
    QFETCH(QStringList, shunXu);
    JiaYuan jia;
    TiShi tishi;
    // The window is made active so that key clicks and `setFocus` reach it.
    auto w = xianShiChuangKou();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // The login panel is checked before anyone logs in; every other panel needs the login first.
    if (gongNeng > 0)
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    daKai(*w, {gongNeng, anNiu});

    // Name every member the rows refer to, wherever it lives.
    QMap<QString, QWidget*> mingZi{{"qle_YongHuMing", w->qle_YongHuMing},
                                   {"qle_MiMa", w->qle_MiMa},
                                   {"qpb_DengLu", w->qpb_DengLu},
                                   {"qpb_DaoRuShuJuKu", w->qpb_DaoRuShuJuKu}};
    // Null unless a user form is open, so the user-form names are added only then.
    if (auto* f = w->dangQianZiBiaoDan) {
        mingZi.insert({{"qle_Zeng_YongHuMing", f->qle_Zeng_YongHuMing},
                       {"qle_Zeng_MiMa", f->qle_Zeng_MiMa},
                       {"qcb_Zeng_LeiXing", f->qcb_Zeng_LeiXing},
                       {"qpb_Zeng_ZengJia", f->qpb_Zeng_ZengJia},
                       {"qle_Shan_ID", f->qle_Shan_ID},
                       {"qpb_Shan_ShanChu", f->qpb_Shan_ShanChu},
                       {"qle_Gai_ID", f->qle_Gai_ID},
                       {"qle_Gai_YongHuMing", f->qle_Gai_YongHuMing},
                       {"qle_Gai_MiMa", f->qle_Gai_MiMa},
                       {"qcb_Gai_LeiXing", f->qcb_Gai_LeiXing},
                       {"qpb_Gai_XiuGai", f->qpb_Gai_XiuGai},
                       {"qle_Cha_NeiRong", f->qle_Cha_NeiRong},
                       {"qpb_Cha_ChaXun", f->qpb_Cha_ChaXun}});
    }
    // The cast fails for any other panel, so only the book panel's names are added. Several of its
    // line edits are looked up through `shuRu` by key.
    if (auto* p = qobject_cast<shuJiGongNengLan*>(w->qgb_GongNengMianBan)) {
        mingZi.insert({{"qle_ShuJi_ShuMing", p->qle_ShuJi_ShuMing},
                       {"qle_ShuJi_ZuoZhe", p->shuRu(QStringLiteral("zuoZhe"))},
                       {"qle_ShuJi_ISBN", p->shuRu(QStringLiteral("ISBN"))},
                       {"qle_ShuJi_YeShu", p->shuRu(QStringLiteral("yeShu"))},
                       {"qle_ShuJi_JiaGe", p->shuRu(QStringLiteral("jiaGe"))},
                       {"qle_ShuJi_ChuBanShe", p->shuRu(QStringLiteral("chuBanShe"))},
                       {"qle_ShuJi_ChuBanRiQi", p->shuRu(QStringLiteral("chuBanRiQi"))},
                       {"qcb_ShuJi_ZhuangTai", p->qcb_ShuJi_ZhuangTai},
                       {"qle_ShuJi_JieYueReng", p->shuRu(QStringLiteral("jieYueReng"))},
                       {"qte_ShuJi_GongNengLan_Zuo_BeiZhu", p->qte_ShuJi_GongNengLan_Zuo_BeiZhu},
                       {"qpb_ShuJi_XinZeng", p->qpb_ShuJi_XinZeng},
                       {"qpb_ShuJi_XiuGai", p->qpb_ShuJi_XiuGai},
                       {"qle_ShuJi_Gai_ID", p->qle_ShuJi_Gai_ID},
                       {"qle_ShuJi_Shan_ID", p->qle_ShuJi_Shan_ID},
                       {"qpb_ShuJi_ShanChu", p->qpb_ShuJi_ShanChu},
                       {"qle_ShuJi_Cha_NeiRong", p->qle_ShuJi_Cha_NeiRong},
                       {"qpb_ShuJi_ChaXun", p->qpb_ShuJi_ChaXun}});
    }
    if (auto* p = qobject_cast<JieHuanGongNengLan*>(w->qgb_GongNengMianBan)) {
        mingZi.insert({{"qtv_JieHuan_TuShuGuan", p->qtv_JieHuan_TuShuGuan},
                       {"qle_JieHuan_TuShuGuan_ChaXun", p->qle_JieHuan_TuShuGuan_ChaXun},
                       {"qpb_JieHuan_TuShuGuan_ChaXun", p->qpb_JieHuan_TuShuGuan_ChaXun},
                       {"qpb_JieHuan_TuShuGuan_Jie", p->qpb_JieHuan_TuShuGuan_Jie},
                       {"qle_JieHuan_JieYueReng", p->qle_JieHuan_JieYueReng},
                       {"qpb_JieHuan_JieShuReng_Huan", p->qpb_JieHuan_JieShuReng_Huan},
                       {"qtv_JieHuan_JieShuReng", p->qtv_JieHuan_JieShuReng},
                       {"qle_JieHuan_JieShuReng_ChaXun", p->qle_JieHuan_JieShuReng_ChaXun},
                       {"qpb_JieHuan_JieShuReng_ChaXun", p->qpb_JieHuan_JieShuReng_ChaXun},
                       {"qpb_JieHuan_LieChuSuoYouShuJi", p->qpb_JieHuan_LieChuSuoYouShuJi},
                       {"qte_JieHuan_ChaXun", p->qte_JieHuan_ChaXun},
                       {"qpb_JieHuan_ChaXun", p->qpb_JieHuan_ChaXun}});
    }
    // Turns a focus widget back into the name used in the rows. Null entries are skipped so they
    // never match. A widget not in the map falls back to its class and object name, and no focus
    // gives "(none)", so a mismatch shows where focus actually went.
    auto mingOf = [&](QWidget* x) {
        for (auto it = mingZi.cbegin(); it != mingZi.cend(); ++it)
            if (it.value() && it.value() == x)
                return it.key();
        return x ? QString::fromLatin1(x->metaObject()->className()) + QLatin1Char(' ') + x->objectName()
                 : QStringLiteral("(none)");
    };

    // Once the prompt is closed, the main window must be active again before focus is set, or the
    // Tab keys could go elsewhere.
    tishi.guanBi();
    QTRY_VERIFY(QApplication::activeWindow() == w.get());
    // `value` gives nullptr for a name missing from the map, which the QVERIFY2 then reports by
    // name.
    QWidget* diYi = mingZi.value(shunXu.first());
    QVERIFY2(diYi, qPrintable(shunXu.first()));
    QTRY_VERIFY(diYi->isVisible());  // a panel built while shown appears on the next loop
    // TabFocusReason makes the start look like arriving by Tab, as if the chain had reached the
    // first control.
    diYi->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(jiaoDian(), diYi);
    QStringList zouGuo{mingOf(jiaoDian())};
    // Tab is pressed once fewer times than there are names, and each stop is recorded, so `zouGuo`
    // ends with as many entries as `shunXu`.
    for (int i = 1; i < shunXu.size(); ++i) {
        QTest::keyClick(jiaoDian(), Qt::Key_Tab);
        zouGuo << mingOf(jiaoDian());
    }
    QCOMPARE(zouGuo, shunXu);
    // A remark or search box is left by Tab and keeps no tab character.
    for (QTextEdit* te : w->findChildren<QTextEdit*>())
        QVERIFY(!te->toPlainText().contains(QLatin1Char('\t')));
}

void tst_layout::pictureButtonsTakeNoFocus()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    dengDaiJianXian(*w);  // clicked as a user sees them
    // The cast gives the initializer list its element type.
    const QList<QWidget*> tuPian = {static_cast<QWidget*>(w->qpb_ChongZhi),
                                    w->qpb_BangZhu,
                                    w->qpb_YongHu,
                                    w->qpb_ShuJi,
                                    w->qpb_JieHuan,
                                    w->qpb_BeiFeng,
                                    w->qpb_YinCangXianShi};
    for (QWidget* b : tuPian)
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    // Choosing a function by click leaves no focus frame on another function button, and
    // a walk through the whole Tab chain never stops on a picture button.
    tishi.guanBi();
    QTRY_VERIFY(QApplication::activeWindow() == w.get());
    // Focus is first put on the table, so any focus move caused by the click below can be seen.
    qtv_BiaoGe->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(jiaoDian() == qtv_BiaoGe);
    QTest::mouseClick(w->qpb_ShuJi, Qt::LeftButton);
    // The chosen function's button is disabled after the click.
    QVERIFY(!w->qpb_ShuJi->isEnabled());
    QVERIFY(!tuPian.contains(jiaoDian()));
    anNiu(w.get(), QStringLiteral("新增书籍记录"))->click();
    auto* p = qobject_cast<shuJiGongNengLan*>(w->qgb_GongNengMianBan);
    QTRY_VERIFY(p->qle_ShuJi_ShuMing->isVisible());
    p->qle_ShuJi_ShuMing->setFocus();
    // Pressing Tab 60 times goes around the chain many times. The index in the message tells at
    // which press focus landed on a picture button.
    for (int i = 0; i < 60; ++i) {
        // With no focus widget, the key is sent to the window itself.
        QTest::keyClick(jiaoDian() ? jiaoDian() : w.get(), Qt::Key_Tab);
        QVERIFY2(!tuPian.contains(jiaoDian()), qPrintable(QString::number(i)));
    }
}

void tst_layout::enterRunsTheSearch_data()
{
    QTest::addColumn<int>("gongNeng");
    QTest::addColumn<QString>("anNiu");
    QTest::addColumn<QString>("chang");  // which field: "user", "book", "shelf", "borrower"
    QTest::newRow("user query") << 1 << QStringLiteral("查询用户") << QStringLiteral("user");
    QTest::newRow("book query") << 2 << QStringLiteral("查询书籍记录") << QStringLiteral("book");
    QTest::newRow("shelf search") << 3 << QString() << QStringLiteral("shelf");
    QTest::newRow("borrower search") << 3 << QString() << QStringLiteral("borrower");
}

void tst_layout::enterRunsTheSearch()
{
    QFETCH(int, gongNeng);
    QFETCH(QString, anNiu);
    QFETCH(QString, chang);
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    // Two books with "三" in their titles are added with different `zhuangTai` values. The lending
    // rows below expect exactly one match on each side.
    zhiXing(QStringLiteral("INSERT INTO shuJi (shuMing, ISBN, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("三体"), QStringLiteral("978-1"), WEI_JIE, QString()});
    zhiXing(QStringLiteral("INSERT INTO shuJi (shuMing, ISBN, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("三国"), QStringLiteral("978-2"), YI_JIE, QStringLiteral("老周")});
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    daKai(*w, {gongNeng, anNiu});
    // Prompts and the shared table are emptied, so the counts below come only from the Enter
    // press.
    tishi.qingKong();
    qsim_BiaoGe->clear();

    QLineEdit* e = nullptr;
    // User and book queries fill `qsim_BiaoGe`; the two lending searches fill their own models,
    // chosen below.
    QAbstractItemModel* m = qsim_BiaoGe;
    QString yao = QStringLiteral("三");
    if (chang == QLatin1String("user")) {
        e = w->dangQianZiBiaoDan->qle_Cha_NeiRong;
        // The user search uses "adm", which matches the "admin" account just logged in with.
        yao = QStringLiteral("adm");
    } else if (chang == QLatin1String("book")) {
        e = qobject_cast<shuJiGongNengLan*>(w->qgb_GongNengMianBan)->qle_ShuJi_Cha_NeiRong;
    } else {
        auto* p = qobject_cast<JieHuanGongNengLan*>(w->qgb_GongNengMianBan);
        const bool tuShuGuan = chang == QLatin1String("shelf");
        e = tuShuGuan ? p->qle_JieHuan_TuShuGuan_ChaXun : p->qle_JieHuan_JieShuReng_ChaXun;
        m = tuShuGuan ? p->qsim_JieHuan_TuShuGuan : p->qsim_JieHuan_JieShuReng;
    }
    QVERIFY(e);
    QCOMPARE(m->rowCount(), 0);
    e->setText(yao);
    // Key_Return is tested here and the keypad's Key_Enter is tested below, so both keys must
    // start the search.
    QTest::keyClick(e, Qt::Key_Return);
    // A successful search raises no prompt at all.
    QCOMPARE(tishi.wenBen(), QStringList());
    QVERIFY(m->rowCount() >= 1);
    if (chang == QLatin1String("book"))
        QCOMPARE(m->rowCount(), 2);
    if (chang == QLatin1String("shelf") || chang == QLatin1String("borrower"))
        QCOMPARE(m->rowCount(), 1);
    // An empty field refuses on Enter just as the button does.
    e->clear();
    QTest::keyClick(e, Qt::Key_Enter);
    QCOMPARE(tishi.wenBen(), QStringList({QStringLiteral("要查询的内容不能为空。")}));
}

void tst_layout::refusalShowsTheField()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    // At 800 x 550 the book add form is taller than its scroll area, which the wait for a positive
    // maximum confirms.
    w->resize(800, 550);
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    daKai(*w, {2, QStringLiteral("新增书籍记录")});
    tishi.qingKong();
    auto* p = qobject_cast<shuJiGongNengLan*>(w->qgb_GongNengMianBan);
    QScrollArea* nei = p->qsa_ShuJi_GongNengLan_Zuo;
    QTRY_VERIFY(p->qle_ShuJi_ShuMing->isVisible());
    // Scroll the form to its button, as a user filling it from the bottom would.
    QTRY_VERIFY(nei->verticalScrollBar()->maximum() > 0);
    nei->ensureWidgetVisible(p->qpb_ShuJi_XinZeng);
    // Waiting for a nonzero value confirms the scroll happened before the field is checked.
    QTRY_VERIFY(nei->verticalScrollBar()->value() > 0);
    auto kanDeJian = [](QWidget* ziDuan, QScrollArea* sa) {
        // Maps the field's origin into the viewport and requires the whole field rect to lie
        // inside the viewport.
        const QRect r(ziDuan->mapTo(sa->viewport(), QPoint(0, 0)), ziDuan->size());
        return sa->viewport()->rect().contains(r);
    };
    QVERIFY(!kanDeJian(p->qle_ShuJi_ShuMing, nei));
    // Only one other field is filled, so `qle_ShuJi_ShuMing` stays empty and is what the refusal
    // below concerns.
    qobject_cast<QLineEdit*>(p->shuRu(QStringLiteral("zuoZhe")))->setText(QStringLiteral("刘"));
    p->qpb_ShuJi_XinZeng->click();
    QCOMPARE(tishi.wenBen(), QStringList({QStringLiteral("书名不能为空。")}));
    QVERIFY(kanDeJian(p->qle_ShuJi_ShuMing, nei));
    QVERIFY(kanDeJian(p->qle_ShuJi_ShuMing, w->qsa_GongNengLan));  // and the bar around it
    tishi.guanBi();
    // QTRY is used because focus reaches the field through the event loop, after the prompt
    // closes.
    QTRY_COMPARE(jiaoDian(), static_cast<QWidget*>(p->qle_ShuJi_ShuMing));
}

void tst_layout::wheelOverAFullRemarkScrollsTheForm()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    w->resize(800, 550);
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    daKai(*w, {2, QStringLiteral("新增书籍记录")});
    auto* p = qobject_cast<shuJiGongNengLan*>(w->qgb_GongNengMianBan);
    QScrollArea* nei = p->qsa_ShuJi_GongNengLan_Zuo;
    QTextEdit* te = p->qte_ShuJi_GongNengLan_Zuo_BeiZhu;
    QTRY_VERIFY(nei->verticalScrollBar()->maximum() > 0);
    QCOMPARE(nei->verticalScrollBar()->value(), 0);
    // Sends a synthetic wheel event to the remark's viewport at its center. A dy of -120 is one
    // notch down and +120 is one notch up.
    auto gunLun = [&](QTextEdit* t, int dy) {
        const QPoint c = t->viewport()->rect().center();
        QWheelEvent e(c, t->viewport()->mapToGlobal(c), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(t->viewport(), &e);
    };
    // A remark with lines to scroll takes the wheel itself...
    te->setPlainText(QStringLiteral("一\n二\n三\n四\n五\n六\n七\n八\n九\n十\n十一\n十二"));
    QTRY_VERIFY(te->verticalScrollBar()->maximum() > 0);
    te->verticalScrollBar()->setValue(0);
    gunLun(te, -120);
    QVERIFY(te->verticalScrollBar()->value() > 0);
    QCOMPARE(nei->verticalScrollBar()->value(), 0);
    // ...until it reaches its end; then the form scrolls.
    te->verticalScrollBar()->setValue(te->verticalScrollBar()->maximum());
    gunLun(te, -120);
    QVERIFY(nei->verticalScrollBar()->value() > 0);
    const int formHou = nei->verticalScrollBar()->value();
    // And back up: the remark first, the form once the remark is at its top.
    gunLun(te, 120);
    // One notch up from the remark's bottom scrolls the remark itself, so the form stays at
    // `formHou`.
    QCOMPARE(nei->verticalScrollBar()->value(), formHou);
    te->verticalScrollBar()->setValue(0);
    gunLun(te, 120);
    QVERIFY(nei->verticalScrollBar()->value() < formHou);
}

void tst_layout::wheelChangesAChoiceOnlyWithTheFocus_data()
{
    QTest::addColumn<int>("gongNeng");
    QTest::addColumn<QString>("anNiu");
    QTest::addColumn<bool>("shuZi");  // the choice is a spin box, not a list
    QTest::newRow("book add: status") << 2 << "新增书籍记录" << false;
    QTest::newRow("book modify: status") << 2 << "修改书籍记录" << false;
    QTest::newRow("user add: type") << 1 << "增加用户" << false;
    QTest::newRow("user modify: type") << 1 << "修改用户" << false;
    // An empty form text means `daKai` clicks no form button, leaving the bare loan records panel.
    QTest::newRow("loan records: loan period") << 5 << "" << true;
}

void tst_layout::wheelChangesAChoiceOnlyWithTheFocus()
{
    QFETCH(int, gongNeng);
    QFETCH(QString, anNiu);
    QFETCH(bool, shuZi);
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    daKai(*w, {gongNeng, anNiu});
    // The first spin box or combo box found in the panel is the choice under test.
    QWidget* xuanZe = shuZi ? static_cast<QWidget*>(w->qgb_GongNengMianBan->findChild<QAbstractSpinBox*>())
                            : w->qgb_GongNengMianBan->findChild<QComboBox*>();
    QVERIFY(xuanZe);
    QTRY_VERIFY(xuanZe->isVisible());
    // Gives a combo box's current index or a spin box's value, so one comparison works for both
    // kinds.
    auto zhi = [&] {
        if (auto* c = qobject_cast<QComboBox*>(xuanZe))
            return c->currentIndex();
        return qobject_cast<QSpinBox*>(xuanZe)->value();
    };
    // Towards a value that exists: down the list from its first item, up from its last.
    auto* c = qobject_cast<QComboBox*>(xuanZe);
    // A combo box already at its last item is scrolled up and any other is scrolled down, so the
    // wheel always has a value to move to. For example, with 2 items at index 1, dy is +120. A
    // spin box always gets -120.
    const int dy = c && c->currentIndex() == c->count() - 1 ? 120 : -120;
    auto gunLun = [&] {
        const QPoint p = xuanZe->rect().center();
        QWheelEvent e(p, xuanZe->mapToGlobal(p), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(xuanZe, &e);
        // An unaccepted event is what lets the surrounding scroll area receive the wheel.
        return e.isAccepted();
    };
    const int qian = zhi();
    // Passing over it: nothing changes, and the wheel is left to what is around it.
    QVERIFY(!xuanZe->hasFocus());
    QVERIFY(!gunLun());
    QCOMPARE(zhi(), qian);
    // A wheel gives it no focus; a click or Tab still does.
    QVERIFY(!(xuanZe->focusPolicy() & Qt::WheelFocus & ~Qt::StrongFocus));
    QVERIFY(xuanZe->focusPolicy() & Qt::TabFocus);
    QVERIFY(xuanZe->focusPolicy() & Qt::ClickFocus);
    // With the focus, the wheel changes it as usual.
    QVERIFY(QTest::qWaitFor([&] {
        if (QApplication::activeWindow() != w.get())
            QApplication::setActiveWindow(w.get());
        xuanZe->setFocus(Qt::TabFocusReason);
        return xuanZe->hasFocus();
    }));
    QVERIFY(gunLun());
    QVERIFY(zhi() != qian);
}

void tst_layout::toolkitTextsAreChinese()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    // The standard OK button of an information prompt.
    QMessageBox* box = tishi::xinXi(w.get(), tishi::TI_SHI, QStringLiteral("好"));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().first()->text(), QStringLiteral("确定"));
    box->close();
    // The toolkit's own file dialog: no English label or button is left.
    QFileDialog d(w.get());
    // The non-native dialog is built from Qt widgets, so its labels and buttons can be found with
    // findChildren.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QStringList yingWen;
    // Matches text that is printable ASCII throughout and has a run of at least two Latin letters.
    // "File name:" matches, while "文件名" and "C:" do not.
    const QRegularExpression ascii(QStringLiteral("^[ -~]*[A-Za-z]{2,}[ -~]*$"));
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l->isVisible() && ascii.match(l->text()).hasMatch())
            yingWen << l->text();
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
        if (b->isVisible() && ascii.match(b->text()).hasMatch())
            yingWen << b->text();
    QCOMPARE(yingWen, QStringList());
    // Makes sure buttons were found at all, so an empty `yingWen` cannot come from finding
    // nothing.
    QVERIFY(!d.findChildren<QAbstractButton*>().isEmpty());
    d.close();
}

QTEST_MAIN(tst_layout)
#include "tst_layout.moc"
