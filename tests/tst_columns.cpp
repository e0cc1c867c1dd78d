// The central table's columns: stretched over the width by default, or sized to their content
// through the header's menu, kept per listing kind across listings and starts; a cell whose
// text is cut shows it whole in a tool tip.
#include "ceshi.h"
#include "liekuan.h"
#include "mainwindow.h"
#include "quanju.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

using namespace ceshi;

namespace {

const QString CHANG_SHU_MING = QStringLiteral("一部关于小城图书馆和它的读者们在四十年里借还书籍的长篇纪实文学作品兼论馆藏目录的编排方法与检索习惯");
const QString CHANG_ZUO_ZHE = QStringLiteral("一位名字长得出奇以至于任何一列都放不下它的作者先生和他的七位合著者与三位译者");

// Book 1 with a long title; books 2 to 600 short, the last one with a long author far below
// the rows in view.
bool tianShu()
{
    return zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi,"
                                  " zhuangTai, jieYueReng, beiZhu) VALUES (1, ?, '张', '9787111000001', 320, '35.5',"
                                  " '人民文学出版社', '2020-01-01', '未借', '', '')"),
                   {CHANG_SHU_MING})
           && zhiXing(QStringLiteral(
               "INSERT INTO shuJi (id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai,"
               " jieYueReng, beiZhu) WITH RECURSIVE k(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM k WHERE i < 600)"
               " SELECT i, '书' || i, '李', '978711100' || i, 100, '10', '社', '2020-01-01', '未借', '', '' FROM k"))
           && zhiXing(QStringLiteral("UPDATE shuJi SET zuoZhe = ? WHERE id = 600"), {CHANG_ZUO_ZHE});
}

void lieChuShu(MainWindow& w)
{
    xuanZeGongNeng(w, w.qpb_ShuJi);
    QAbstractButton* b = anNiu(&w, QStringLiteral("列出所有书籍"));
    QVERIFY(b);
    b->click();
    QTRY_COMPARE(qsim_BiaoGe->rowCount(), 600);
}

void lieChuYongHu(MainWindow& w)
{
    xuanZeGongNeng(w, w.qpb_YongHu);
    QAbstractButton* b = anNiu(&w, QStringLiteral("列出所有用户"));
    QVERIFY(b);
    b->click();
    QTRY_COMPARE(qsim_BiaoGe->headerData(1, Qt::Horizontal).toString(), QStringLiteral("用户"));
}

QHeaderView* tou()
{
    return qtv_BiaoGe->horizontalHeader();
}

// Opens the header's menu as a right click does and answers its one entry.
QAction* caiDanXiang()
{
    QHeaderView* h = tou();
    const QPoint p(h->sectionViewportPosition(0) + 5, h->height() / 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, h->viewport()->mapToGlobal(p));
    QApplication::sendEvent(h->viewport(), &e);
    for (QWidget* t : QApplication::topLevelWidgets()) {
        auto* m = qobject_cast<QMenu*>(t);
        if (m && m->isVisible() && m->actions().size() == 1)
            return m->actions().first();
    }
    return nullptr;
}

void anNeiRong(bool kai)
{
    QAction* a = caiDanXiang();
    QVERIFY(a);
    QCOMPARE(a->text(), QStringLiteral("按内容调整列宽"));
    QVERIFY(a->isCheckable());
    QCOMPARE(a->isChecked(), !kai);
    a->trigger();
    auto* m = qobject_cast<QMenu*>(a->parent());
    if (m)
        m->close();
}

bool laKuan()
{
    for (int c = 0; c < tou()->count(); ++c)
        if (tou()->sectionResizeMode(c) != QHeaderView::Stretch)
            return false;
    return true;
}

// Drags the right border of column `c` with the mouse to make it `kuan` wide.
void tuoBian(int c, int kuan)
{
    QHeaderView* h = tou();
    QWidget* vp = h->viewport();
    const int y = h->height() / 2;
    const int x = h->sectionViewportPosition(c) + h->sectionSize(c) - 1;
    const int dao = x + kuan - h->sectionSize(c);
    QMouseEvent an(QEvent::MouseButtonPress, QPoint(x, y), vp->mapToGlobal(QPoint(x, y)), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &an);
    QMouseEvent yi(QEvent::MouseMove, QPoint(dao, y), vp->mapToGlobal(QPoint(dao, y)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
    QApplication::sendEvent(vp, &yi);
    QMouseEvent fang(QEvent::MouseButtonRelease, QPoint(dao, y), vp->mapToGlobal(QPoint(dao, y)), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &fang);
}

// The width the cell's text needs on one line.
int ziRanKuan(const QModelIndex& i)
{
    QStyleOptionViewItem o;
    o.font = qtv_BiaoGe->font();
    o.fontMetrics = qtv_BiaoGe->fontMetrics();
    return qtv_BiaoGe->itemDelegate(i)->sizeHint(o, i).width();
}

int zongKuan()
{
    int k = 0;
    for (int c = 0; c < tou()->count(); ++c)
        k += tou()->sectionSize(c);
    return k;
}

}  // namespace

class tst_columns : public QObject
{
    Q_OBJECT

private slots:
    void contentWidthsKeptPerListingKind();
    void cutCellsShowTheirText_data();
    void cutCellsShowTheirText();
    void relistKeepsTheStyle();
};

void tst_columns::contentWidthsKeptPerListingKind()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY(tianShu());
    lieChuShu(*w);
    QVERIFY(laKuan());

    anNeiRong(true);
    QCOMPARE(tou()->sectionResizeMode(0), QHeaderView::Interactive);
    // ISBN and dates whole; a long title up to the limit; the rows far below the view unread.
    QVERIFY(tou()->sectionSize(3) >= ziRanKuan(qsim_BiaoGe->index(0, 3)));
    QVERIFY(tou()->sectionSize(7) >= ziRanKuan(qsim_BiaoGe->index(0, 7)));
    QCOMPARE(tou()->sectionSize(1), liekuan::ZUI_DA_KUAN);
    QVERIFY(tou()->sectionSize(2) < liekuan::ZUI_DA_KUAN);
    QVERIFY(tou()->sectionSize(5) < tou()->sectionSize(3));
    QVERIFY(zongKuan() >= qtv_BiaoGe->viewport()->width());

    tuoBian(1, 150);
    QCOMPARE(tou()->sectionSize(1), 150);
    lieChuShu(*w);
    QCOMPARE(tou()->sectionSize(1), 150);
    QCOMPARE(tou()->sectionResizeMode(1), QHeaderView::Interactive);

    // Another kind of listing keeps its own mode.
    lieChuYongHu(*w);
    QVERIFY(laKuan());
    lieChuShu(*w);
    QCOMPARE(tou()->sectionResizeMode(1), QHeaderView::Interactive);
    QCOMPARE(tou()->sectionSize(1), 150);

    // And a new start too.
    w.reset();
    w = xianShiChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    lieChuYongHu(*w);
    QVERIFY(laKuan());
    lieChuShu(*w);
    QCOMPARE(tou()->sectionResizeMode(1), QHeaderView::Interactive);
    QCOMPARE(tou()->sectionSize(1), 150);
    QVERIFY(tou()->sectionSize(3) >= ziRanKuan(qsim_BiaoGe->index(0, 3)));

    // Back to the stretched sections, which a start keeps as well.
    anNeiRong(false);
    QVERIFY(laKuan());
    w.reset();
    w = xianShiChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    lieChuShu(*w);
    QVERIFY(laKuan());
}

void tst_columns::cutCellsShowTheirText_data()
{
    QTest::addColumn<bool>("neiRong");
    QTest::addColumn<int>("lie");
    QTest::addColumn<QString>("tiShi");  // empty: no tool tip
    QTest::newRow("stretched, cut title") << false << 1 << CHANG_SHU_MING;
    QTest::newRow("stretched, id fits") << false << 0 << QString();
    QTest::newRow("content, cut title") << true << 1 << CHANG_SHU_MING;
    QTest::newRow("content, ISBN fits") << true << 3 << QString();
    QTest::newRow("content, date fits") << true << 7 << QString();
}

void tst_columns::cutCellsShowTheirText()
{
    QFETCH(bool, neiRong);
    QFETCH(int, lie);
    QFETCH(QString, tiShi);
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY(tianShu());
    lieChuShu(*w);
    if (neiRong)
        anNeiRong(true);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    // The scroll bars follow the new widths at the next layout.
    const QModelIndex i = qsim_BiaoGe->index(0, lie);
    QTRY_VERIFY((qtv_BiaoGe->scrollTo(i), qtv_BiaoGe->viewport()->rect().contains(qtv_BiaoGe->visualRect(i).center())));
    const QRect r = qtv_BiaoGe->visualRect(i);
    QHelpEvent e(QEvent::ToolTip, r.center(), qtv_BiaoGe->viewport()->mapToGlobal(r.center()));
    QApplication::sendEvent(qtv_BiaoGe->viewport(), &e);
    if (tiShi.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tiShi);
    }
    QToolTip::hideText();
}


// A listing sets the table's alternating colours once: setting the same style sheet again
// polishes the view and all its parts anew, a cost every list would pay before it shows.
void tst_columns::relistKeepsTheStyle()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY(tianShu());
    lieChuShu(*w);
    const QString yangShi = qtv_BiaoGe->styleSheet();
    QVERIFY(yangShi.contains(QStringLiteral("alternate-background-color")));
    QVERIFY(qtv_BiaoGe->alternatingRowColors());
    struct BianHua : QObject {
        int shu = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::StyleChange)
                ++shu;
            return false;
        }
    } bian;
    qtv_BiaoGe->installEventFilter(&bian);
    lieChuShu(*w);
    lieChuYongHu(*w);
    qtv_BiaoGe->removeEventFilter(&bian);
    QCOMPARE(bian.shu, 0);
    QCOMPARE(qtv_BiaoGe->styleSheet(), yangShi);
    QVERIFY(qtv_BiaoGe->alternatingRowColors());
}

QTEST_MAIN(tst_columns)
#include "tst_columns.moc"
