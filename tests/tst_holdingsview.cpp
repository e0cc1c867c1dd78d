// The holdings function: its list of call numbers, locations and states, searched and
// filtered, the cells an administrator edits in place, and the state set and cleared from it.
#include "ceshi.h"
#include "guancanggongnenglan.h"
#include "mainwindow.h"
#include "quanju.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace ceshi;

namespace {

// Inserts one book straight into shuJi with its state and borrower; a failed insert fails the
// test, though QVERIFY here returns only from this helper, so the caller runs on.
void shu(int id, const QString& ming, const QString& zhuangTai = QStringLiteral("未借"), const QString& ren = {})
{
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?)"),
                    {id, ming, zhuangTai, ren}));
}

// Builds the scene for each test. It makes a window and seeds three books: book 2 is lent with an
// open loan, and only books 1 and 2 get a shuJiKuoZhan row. It then logs in as the administrator
// or as a new user of type leiXing, opens the holdings function and clears the prompt record.
struct HuanJing {
    explicit HuanJing(const QString& leiXing = QStringLiteral("admin"))
    {
        w = xianShiChuangKou();  // the first start makes the database
        w->resize(1280, 800);
        // Seeding comes after the window because that first start makes the tables these inserts
        // fill.
        shu(1, QStringLiteral("呐喊"));
        shu(2, QStringLiteral("彷徨"), QStringLiteral("已借"), QStringLiteral("张三"));
        shu(3, QStringLiteral("野草"));
        // This open loan matches book 2's lent state; setAndClearTheState later expects this same
        // record closed as lost with its reader kept.
        zhiXing(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, jieYueRen, jieChuRiQi, yingHuanRiQi)"
                               " VALUES (2, '彷徨', '张三', '2026-01-01', '2026-01-31')"));
        // Book 3 gets no row here, so in hang() its call number, location and state come out
        // empty, as "3|野草|||".
        zhiXing(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, suoShuHao, weiZhi) VALUES (1, 'I210/1', 'A架'),"
                               " (2, 'I210/2', 'A架')"));
        QString ming = QStringLiteral("admin");
        QString miMa = QStringLiteral("tulip");
        // Any other type needs an account of its own, inserted with that type so the login below
        // succeeds under those credentials.
        if (leiXing != QLatin1String("admin")) {
            ming = QStringLiteral("kanke");
            miMa = QStringLiteral("mima123");
            zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES (?, ?, ?)"),
                    {ming, miMa, leiXing});
        }
        dengLu(*w, ming, miMa, false);
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->toolTip().startsWith(QStringLiteral("【馆藏】功能"))) {
                b->click();  // the bar is built anew: the other buttons of the list may be gone
                break;
            }
        // p stays null when the panel is not a guanCangGongNengLan; every test starts with
        // QVERIFY(h.p), so a missing panel fails there rather than at this wait.
        p = qobject_cast<guanCangGongNengLan*>(w->qgb_GongNengMianBan);
        if (!QTest::qWaitFor([this] { return p && p->isVisible(); }))
            qWarning("the holdings panel was not shown");
        // Prompts raised while logging in are dropped, so jiLu counts in the tests see only their
        // own.
        tishi.qingKong();
    }
    // The listed rows as "id|title|call number|location|state".
    QStringList hang() const
    {
        // Cells are read as strings, so an empty cell leaves two bars side by side: the row for
        // book 3 is id, title, then three empty fields.
        QStringList r;
        for (int i = 0; i < p->qsim_GuanCang->rowCount(); ++i) {
            QStringList h;
            for (int c = 0; c < p->qsim_GuanCang->columnCount(); ++c)
                h << p->qsim_GuanCang->index(i, c).data().toString();
            r << h.join(QLatin1Char('|'));
        }
        return r;
    }
    // The combo keeps its current entry if it has no item with this text; the search runs only on
    // the click.
    void cha(const QString& t, const QString& zhuangTai = QStringLiteral("全部"))
    {
        p->qle_GuanCang_Cha->setText(t);
        p->qcb_GuanCang_ZhuangTai->setCurrentText(zhuangTai);
        p->qpb_GuanCang_Cha->click();
    }
    // Finds a state button by its exact text among qpb_GuanCang_SheZhi; returns null when none
    // matches.
    QPushButton* anNiu(const QString& wenZi) const
    {
        for (QPushButton* b : p->qpb_GuanCang_SheZhi)
            if (b->text() == wenZi)
                return b;
        return nullptr;
    }
    // Types `xin` into the cell (row r, column c) as a user does: double click, text, Enter.
    void bianJi(int r, int c, const QString& xin)
    {
        QTableView* v = p->qtv_GuanCang;
        const QModelIndex i = p->qsim_GuanCang->index(r, c);
        // Scrolling first keeps visualRect inside the viewport, so the clicks land on the cell.
        v->scrollTo(i);
        const QPoint d = v->visualRect(i).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, d);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, d);
        QLineEdit* e = nullptr;
        // The editor is a QLineEdit the view creates inside its viewport; it is polled until it
        // exists and is shown.
        QTRY_VERIFY((e = v->viewport()->findChild<QLineEdit*>()) && e->isVisible());
        e->setText(xin);  // typed CJK text does not go through key events
        // Enter commits the editor, which hands the new value to the model and so starts the
        // panel's confirmation.
        QTest::keyClick(e, Qt::Key_Return);
    }

    // Members are built in this order and destroyed in reverse, so the window w goes before tishi
    // and jia.
    JiaYuan jia;
    TiShi tishi;
    std::unique_ptr<MainWindow> w;
    guanCangGongNengLan* p = nullptr;
};

}  // namespace

class tst_holdingsview : public QObject
{
    Q_OBJECT
private slots:
    void listSearchAndFilter();
    void editCallNumberAndLocationInPlace();
    void setAndClearTheState();
    void normalUserOnlyLooks();
};

void tst_holdingsview::listSearchAndFilter()
{
    HuanJing h;
    QVERIFY(h.p);
    h.cha(QString());
    QCOMPARE(h.hang(), QStringList({"1|呐喊|I210/1|A架|", "2|彷徨|I210/2|A架|", "3|野草|||"}));
    QCOMPARE(h.p->qlb_GuanCang_ShuLiang->text(), QStringLiteral("共3本"));
    // The lower-case query still finds "I210/2", so the search ignores case.
    h.cha(QStringLiteral("i210/2"));
    QCOMPARE(h.hang(), QStringList({"2|彷徨|I210/2|A架|"}));
    // Book 3 now has a state but no call number or location, and the state filter alone picks it
    // out.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, kuCunZhuangTai) VALUES (3, '剔除')")));
    h.cha(QString(), QStringLiteral("剔除"));
    QCOMPARE(h.hang(), QStringList({"3|野草|||剔除"}));
    // With this filter entry only the rows with an empty state stay, and the text filter then
    // drops book 3, whose location is empty.
    h.cha(QStringLiteral("A架"), QStringLiteral("无"));
    QCOMPARE(h.hang(), QStringList({"1|呐喊|I210/1|A架|", "2|彷徨|I210/2|A架|"}));
    QCOMPARE(h.tishi.jiLu.size(), 0);
}

void tst_holdingsview::editCallNumberAndLocationInPlace()
{
    HuanJing h;
    QVERIFY(h.p);
    h.cha(QString());
    h.tishi.daFu(QStringLiteral("确定"));
    // Row 2 is book 3, which has no call number yet, so the question shows the old value as 【】.
    h.bianJi(2, guanCangGongNengLan::SUO_SHU_HAO, QStringLiteral("I216/7"));
    QTRY_COMPARE(h.tishi.jiLu.size(), 1);
    QCOMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("确定把ID:【3】   书名:【野草】   的索书号由【】改为【I216/7】吗？"));
    QCOMPARE(zhi(QStringLiteral("SELECT suoShuHao FROM shuJiKuoZhan WHERE shuJiId = 3")).toString(),
             QStringLiteral("I216/7"));
    // The list is reloaded after the store, so the row is polled rather than read at once.
    QTRY_COMPARE(h.hang().value(2), QStringLiteral("3|野草|I216/7||"));

    // Cancelled: the cell shows what is stored.
    h.tishi.qingKong();
    h.tishi.daFu(QStringLiteral("取消"));
    h.bianJi(0, guanCangGongNengLan::WEI_ZHI, QStringLiteral("B架"));
    QTRY_COMPARE(h.tishi.jiLu.size(), 1);
    QCOMPARE(zhi(QStringLiteral("SELECT weiZhi FROM shuJiKuoZhan WHERE shuJiId = 1")).toString(), QStringLiteral("A架"));
    QCOMPARE(h.hang().value(0), QStringLiteral("1|呐喊|I210/1|A架|"));
    // The title is the books function's.
    QVERIFY(!(h.p->qsim_GuanCang->item(0, guanCangGongNengLan::SHU_MING)->flags() & Qt::ItemIsEditable));
}

void tst_holdingsview::setAndClearTheState()
{
    HuanJing h;
    QVERIFY(h.p);
    h.cha(QString());
    QPushButton* yiShi = h.anNiu(QStringLiteral("登记为遗失"));
    QPushButton* sunHuai = h.anNiu(QStringLiteral("登记为损坏"));
    QPushButton* qing = h.anNiu(QStringLiteral("清除库存状态"));
    QVERIFY(yiShi && sunHuai && qing);
    // With no row chosen every state button is off.
    QVERIFY(!yiShi->isEnabled());  // nothing chosen
    h.p->qtv_GuanCang->selectRow(1);
    // Book 2 has no state yet, so the two setting buttons are on and clearing is off.
    QVERIFY(yiShi->isEnabled() && sunHuai->isEnabled() && !qing->isEnabled());

    // Damaged is refused while lent; lost closes the loan and keeps the reader.
    h.tishi.daFu(QStringLiteral("确定"));
    sunHuai->click();
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("此书已借出，不能登记为损坏：请先还回。"));
    h.tishi.qingKong();
    h.tishi.daFu(QStringLiteral("确定"));
    yiShi->click();
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("已登记为遗失。它的借阅已以遗失结束。"));
    // In SQLite, || with a NULL gives NULL; the result is exactly the unlent state, so the
    // borrower was set to an empty string, not NULL.
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai || jieYueReng FROM shuJi WHERE id = 2")).toString(),
             QStringLiteral("未借"));
    // guiHuan is 1 and the reader stays on the record, while the way it closed is stored as lost.
    QCOMPARE(zhi(QStringLiteral("SELECT guiHuan || jieYueRen || guanBiFangShi FROM jieYueJiLu WHERE shuId = 2")).toString(),
             QStringLiteral("1张三遗失"));
    QTRY_COMPARE(h.hang().value(1), QStringLiteral("2|彷徨|I210/2|A架|遗失"));
    // The refresh keeps row 1 selected, so the buttons can follow the new state without a new
    // click.
    QVERIFY(h.p->qtv_GuanCang->selectionModel()->isRowSelected(1, QModelIndex()));
    QTRY_VERIFY(qing->isEnabled() && !yiShi->isEnabled());

    // Found again.
    h.tishi.qingKong();
    h.tishi.daFu(QStringLiteral("确定"));
    qing->click();
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("已清除库存状态，此书回到书架。"));
    QTRY_COMPARE(h.hang().value(1), QStringLiteral("2|彷徨|I210/2|A架|"));
}

void tst_holdingsview::normalUserOnlyLooks()
{
    // A "normal" user is created and logged in; the list still shows all three books, but the
    // cells and state buttons are shut to this user.
    HuanJing h(QStringLiteral("normal"));
    QVERIFY(h.p);
    h.cha(QString());
    QCOMPARE(h.hang().size(), 3);
    QCOMPARE(h.p->qtv_GuanCang->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (QPushButton* b : h.p->qpb_GuanCang_SheZhi)
        QVERIFY(!b->isVisible());
}

QTEST_MAIN(tst_holdingsview)
#include "tst_holdingsview.moc"
