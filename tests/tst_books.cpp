// Books: the panel and its forms, the book listing and fuzzy search, add, delete, modify.
#include "biaoge.h"
#include "ceshi.h"
#include "database.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shujigongnenglan.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QToolTip>
#include <QtTest>
#include <functional>

using namespace ceshi;

namespace {

const QStringList BIAO_TOU = {QStringLiteral("ID"),     QStringLiteral("书名"),     QStringLiteral("作者"),
                              QStringLiteral("ISBN"),   QStringLiteral("页数"),     QStringLiteral("价格"),
                              QStringLiteral("出版社"), QStringLiteral("出版日期"), QStringLiteral("状态"),
                              QStringLiteral("借阅人"), QStringLiteral("备注")};

// A book put straight into the file: its id and up to ten columns from the title on;
// a null text is stored as NULL, missing columns too.
struct Shu {
    int id;
    QStringList zhi;
};

// Stores a book with a plain INSERT that goes around the panel, so no checks and no confirmation
// run. It binds the id and then exactly ten values, and returns what zhiXing reports. For example,
// {5, {"x", "", QString()}} stores 5, 'x', '' and eight NULLs. An explicit id still moves the
// table's counter: deleteBookAndSequence expects xuLie() to read 9 after ids 3, 7 and 9 are stored
// this way.
bool cunShu(const Shu& s)
{
    // The id goes first so that the list order matches the placeholder order of the statement.
    QVariantList b{s.id};
    // The loop always yields ten values, however short zhi is, so the eleven placeholders are
    // always filled. Index i lands in the (i+2)-th column: 0 is shuMing and 9 is beiZhu.
    for (int i = 0; i < 10; ++i)
        b << (i < s.zhi.size() && !s.zhi[i].isNull() ? QVariant(s.zhi[i]) : QVariant());
    return zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi,"
                                  " zhuangTai, jieYueReng, beiZhu) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   b);
}

// The eleven stored columns of a book as texts (NULL as empty), or nothing when absent.
QStringList cunDe(int id)
{
    // The columns are selected in the same order as BIAO_TOU, so a result can be compared cell by
    // cell with a row of the central table.
    const auto h = hang(QStringLiteral("SELECT id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi,"
                                       " zhuangTai, jieYueReng, beiZhu FROM shuJi WHERE id = ?"),
                        {id});
    QStringList l;
    // An absent id gives an empty list. Callers that use value(1) then read an empty text rather
    // than failing.
    if (!h.isEmpty())
        for (const QVariant& v : h.first())
            l << v.toString();
    return l;
}

// Ids as texts in ascending numeric order, for example {"1", "5", "7", "8"}. Cases compare this
// list before and after a refused write to show that nothing was stored or removed.
QStringList idLie()
{
    QStringList l;
    for (const auto& h : hang(QStringLiteral("SELECT id FROM shuJi ORDER BY id")))
        l << h.first().toString();
    return l;
}

// No column of the book is NULL.
bool meiYouNull(int id)
{
    // The count is 1 only when the row exists and all ten columns are non-NULL. A missing id
    // counts 0, so it also reads as false.
    return ceshi::zhi(
               QStringLiteral("SELECT count(*) FROM shuJi WHERE id = ? AND shuMing IS NOT NULL AND zuoZhe IS NOT NULL"
                              " AND ISBN IS NOT NULL AND yeShu IS NOT NULL AND jiaGe IS NOT NULL"
                              " AND chuBanShe IS NOT NULL AND chuBanRiQi IS NOT NULL AND zhuangTai IS NOT NULL"
                              " AND jieYueReng IS NOT NULL AND beiZhu IS NOT NULL"),
               {id})
               .toInt()
           == 1;
}

// The table's id counter as reported by jiShuQi, narrowed to int. Delete cases compare it before
// and after to see how the next new id will be chosen.
int xuLie()
{
    return int(jiShuQi(QStringLiteral("shuJi")));
}

// What the central table shows.
QStringList biaoTou()
{
    QStringList l;
    // Reads the labels from the shared model qsim_BiaoGe, which is also what the view displays.
    for (int c = 0; c < qsim_BiaoGe->columnCount(); ++c) {
        l << qsim_BiaoGe->headerData(c, Qt::Horizontal).toString();
    }
    return l;
}
// Every cell's display text, row by row, in the model's current row order. After a sortByColumn on
// the view, that is the sorted order.
QList<QStringList> biaoGe()
{
    QList<QStringList> r;
    // An empty model gives an empty list, which equals an empty expectation such as the "empty
    // table" row of listAll_data.
    for (int i = 0; i < qsim_BiaoGe->rowCount(); ++i) {
        QStringList h;
        for (int c = 0; c < qsim_BiaoGe->columnCount(); ++c)
            h << qsim_BiaoGe->index(i, c).data().toString();
        r << h;
    }
    return r;
}
// Only column 0, the ids, in the row order the table has now.
QStringList biaoGeId()
{
    QStringList l;
    for (int i = 0; i < qsim_BiaoGe->rowCount(); ++i)
        l << qsim_BiaoGe->index(i, 0).data().toString();
    return l;
}
// Every row of the table equal to what is stored, in id order.
bool biaoGeDengYuShuJuKu()
{
    // Stored rows are collected in ascending id order. The check therefore also fails if the table
    // holds the right rows in another order.
    QList<QStringList> cun;
    for (const QString& id : idLie())
        cun << cunDe(id.toInt());
    // Both the cells and the header labels must match. An empty file equals an empty table only
    // while the header still reads BIAO_TOU.
    return biaoGe() == cun && biaoTou() == BIAO_TOU;
}

// Returns the text of the first recorded prompt that offered at least two buttons. In these cases
// that prompt is the add, delete or modify confirmation. When none was shown, the result is an
// empty text.
QString queRenWenBen(const TiShi& t)
{
    for (const JiLu& j : t.jiLu)
        if (j.anNiu.size() >= 2)
            return j.wenBen;
    return QString();
}

// The ten labels of the add and modify forms, in field order.
const char* const ZI_DUAN[10] = {
    "书名:", "作者:", "ISBN:", "页数:", "价格:", "出版社:", "出版日期:", "状态:", "借阅人:", "备注:"};

// Types the ten values into the add or modify form (status by its text).
void tianBiaoDan(QWidget* p, const QStringList& zhi)
{
    // Walks the ten ZI_DUAN labels and finds each widget beside its label, so the order of zhi
    // must follow ZI_DUAN.
    for (int i = 0; i < 10; ++i) {
        const QString biao = QString::fromUtf8(ZI_DUAN[i]);
        // value(i) gives an empty text past the end of the list. A short list such as {"三体",
        // "刘慈欣"} therefore clears the other line edits and the remark.
        const QString z = zhi.value(i);
        // Index 7 is the status combo box. An empty value leaves its current choice alone, so a
        // short list keeps whatever status the form already shows.
        if (i == 7) {
            auto* cb = biaoQianPangDe<QComboBox>(p, biao);
            // QVERIFY returns only from this helper. The calling case is marked failed but goes on
            // to its next line.
            QVERIFY(cb);
            if (!z.isEmpty())
                cb->setCurrentText(z);
        } else if (i == 9) {
            auto* te = biaoQianPangDe<QTextEdit>(p, biao);
            QVERIFY(te);
            te->setPlainText(z);
        } else {
            auto* e = biaoQianPangDe<QLineEdit>(p, biao);
            QVERIFY(e);
            e->setText(z);
        }
    }
}
// Reads the ten fields back in ZI_DUAN order. A widget that is not found reads as "?", so a
// comparison fails and shows which field is missing instead of dereferencing null.
QStringList biaoDanZhi(QWidget* p)
{
    QStringList l;
    for (int i = 0; i < 10; ++i) {
        const QString biao = QString::fromUtf8(ZI_DUAN[i]);
        if (i == 7) {
            auto* cb = biaoQianPangDe<QComboBox>(p, biao);
            l << (cb ? cb->currentText() : QStringLiteral("?"));
        } else if (i == 9) {
            auto* te = biaoQianPangDe<QTextEdit>(p, biao);
            l << (te ? te->toPlainText() : QStringLiteral("?"));
        } else {
            auto* e = biaoQianPangDe<QLineEdit>(p, biao);
            l << (e ? e->text() : QStringLiteral("?"));
        }
    }
    return l;
}
// What the add or modify form reads back once it has been cleared: nine empty texts, and the
// status combo showing the text at index 7.
const QStringList KONG_BIAO_DAN = {QString(""), "", "", "", "", "", "", QStringLiteral("未借"), "", ""};

// Created in initTestCase and deleted in cleanupTestCase. Every HuanJing takes its window from it
// unless it builds a home of its own. cleanup calls fangQi on it after a failed case.
GongXiang* gongXiang = nullptr;

// Whose window a case gets: the program's shared one (an administrator's, hidden), one of
// its own in the shared home (shown, or hidden for a case that cuts the window's signals),
// or one in a home of its own.
enum ChuangKou { GongYong, XianShi, DuLi, ZiJiJia };

// One test's world: the prompt recorder and a window logged in and showing the books panel.
// Any other account than the administrator gets a window of its own.
struct HuanJing {
    // Chooses the window first, then stores the books, logs in if needed, opens the books panel
    // and records where the panel is. Finally it clears the prompt log, so a case sees only the
    // prompts that its own clicks raise.
    explicit HuanJing(const QList<Shu>& shu = {}, const QString& leiXing = QStringLiteral("admin"),
                      ChuangKou ck = GongYong)
    {
        const bool xianShi = ck == XianShi;
        // A case with its own home first calls fangQi on the shared object, then builds the home,
        // then builds a window that ziJi owns.
        if (ck == ZiJiJia) {
            gongXiang->fangQi();
            jia = std::make_unique<JiaYuan>();
            ziJi = xianShi ? xianShiChuangKou() : xinChuangKou();
            w = ziJi.get();
        } else if (leiXing == QLatin1String("admin") && ck == GongYong) {
            w = &gongXiang->guanLiYuan();
        } else {
            w = &gongXiang->duLi(xianShi);
        }
        // Books are stored only after the window, and for ZiJiJia the new home, exist. cunShu's
        // result is not checked here.
        for (const Shu& s : shu)
            cunShu(s);
        // A reused shared window may already be logged in. Login runs only when yiDengLu is not 1,
        // so an existing session is kept.
        if (w->yiDengLu != 1) {
            QString ming = QStringLiteral("admin");
            QString miMa = QStringLiteral("tulip");
            // For a non-administrator, a users row with the requested leiXing (such as "normal" or
            // "guest") is inserted before the login.
            if (leiXing != QLatin1String("admin")) {
                // A password from an earlier file is compared unchanged, so a clear one works.
                ming = QStringLiteral("duzhe");
                miMa = QStringLiteral("mima123");
                zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES (?, ?, ?)"),
                        {ming, miMa, leiXing});
            }
            dengLu(*w, ming, miMa, false);
        }
        // If the login did not take, the books button is never pressed and p can stay null. That
        // is why every case starts with QVERIFY(h.p).
        if (w->yiDengLu == 1)
            xuanZeGongNeng(*w, w->qpb_ShuJi);
        // qobject_cast yields null when the function panel is not a shuJiGongNengLan.
        p = qobject_cast<shuJiGongNengLan*>(w->qgb_GongNengMianBan);
        // The function bar shows its new content from the event loop, as after a click.
        if (xianShi && !QTest::qWaitFor([this] { return p && p->isVisible(); }))
            qWarning("the books panel was not shown");
        // Drops any prompts raised by the login and the panel switch, so h.tishi.jiLu starts empty
        // for the case.
        tishi.qingKong();
    }

    // Looks for the button only inside the books panel. It returns false without clicking when the
    // button is missing or disabled, and several cases assert that false to show that a button is
    // off. click() runs its slots before returning.
    bool dian(const QString& wenBen)
    {
        QAbstractButton* b = anNiu(p, wenBen);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        return true;
    }
    // Finds the line edit placed beside the given label text in the panel. The label must match
    // exactly, including a full-width colon where the form uses one.
    QLineEdit* hangBian(const QString& biaoQian) { return biaoQianPangDe<QLineEdit>(p, biaoQian); }
    // The path of the database file in use, as store reports it. listAllRefusedWhenFileMissing
    // removes this file.
    QString shuJuKu() const { return store::shuJuKuLuJing(); }

    std::unique_ptr<JiaYuan> jia;  // only with a home of its own
    // Records every prompt the program raises. daFu queues the answer that the next confirmation
    // receives, so it must be called before the click that raises that confirmation.
    TiShi tishi;
    // Owns the window only for ZiJiJia. Because it is declared after jia, it is destroyed first,
    // and the window goes before its home.
    std::unique_ptr<MainWindow> ziJi;
    // Points at ziJi's window or at a window owned by gongXiang. It is never deleted through this
    // pointer.
    MainWindow* w = nullptr;
    // The books panel inside w. It is null if the login failed or the panel is of another type.
    shuJiGongNengLan* p = nullptr;
};

// The fixture of the search cases: each case's expected ids follow from these values.
const QList<Shu> SOU_SUO = {
    {1, {"红楼梦", "曹雪芹", "978-7-020", "1606", "59.70", "人民文学出版社", "1996-12", "未借", "", QString()}},
    {2, {"Dune", "Frank Herbert", "978-0-440", "604", "9.99", "Ace Books", "2005-08", "已借", "张伟", ""}},
    {3,
     {"O'Reilly 指南", "Tim  O'Reilly", "978-0-596", "320", "39.00", "O'Reilly Media", "2008-06", "未借", "", "第1版"}},
    {10, {"a_b 手册", "佚名", "978-7-300", "200", "20.00", "作家出版社", "2020-02", "未借", "", "50% off"}},
    {21, {"数据库 SELECT 指南", "Codd", "978-7-111", "480", "88.00", "机械工业出版社", "2019-03", "未借", "", ""}},
};

}  // namespace

// Registering Shu lets QList<Shu> serve as a QTest data column, as in listAll_data.
Q_DECLARE_METATYPE(Shu)
Q_DECLARE_METATYPE(QStandardItem*)

class tst_books : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs these slots in declaration order. Each X_data slot fills the rows that X then
    // fetches one row at a time.
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void panelButtons_data();
    void panelButtons();
    void subForms_data();
    void subForms();
    void formMembersFollowTheShownForm();
    void subFormSwitchResizeAndListing();
    void listAll_data();
    void listAll();
    void refillShowsWhatIsStored();
    void listAllRefusedWhenFileMissing();
    void fuzzySearch_data();
    void fuzzySearch();
    void addNewId_data();
    void addNewId();
    void addStoresTextsExactly_data();
    void addStoresTextsExactly();
    void addRefused_data();
    void addRefused();
    void addConfirmationAndResult_data();
    void addConfirmationAndResult();
    void deleteRefused_data();
    void deleteRefused();
    void deleteBookAndSequence();
    void deleteOnlyBookThenAddGivesOne();
    void modifyRefused_data();
    void modifyRefused();
    void modifyBook_data();
    void modifyBook();
    void modifyFormStartsFromTheStoredBook_data();
    void modifyFormStartsFromTheStoredBook();
    void modifyFormFillRefusals_data();
    void modifyFormFillRefusals();
    void writeFailure_data();
    void writeFailure();
    void remarkLimit_data();
    void remarkLimit();
    void fieldLengthLimits();
    void fillGuard();
    void listedCellsEditLikePlainItems();
    void writesUpdateTheListingInPlace_data();
    void writesUpdateTheListingInPlace();
    void holdingsStateFromTheRowMenu();
};

void tst_books::initTestCase()
{
    // One shared instance serves the whole run, so most cases reuse its logged-in windows instead
    // of building their own.
    gongXiang = new GongXiang;
}

// Runs after every data row, not just after every slot.
void tst_books::cleanup()
{
    // A failed case may leave a form or an editor open.
    if (QTest::currentTestFailed())
        gongXiang->fangQi();
}

void tst_books::cleanupTestCase()
{
    delete gongXiang;
    gongXiang = nullptr;
}

// ---- the panel --------------------------------------------------------------------------

void tst_books::panelButtons_data()
{
    // Each expected entry is built in the same format as fangZhi below, so the two lists can be
    // compared directly.
    QTest::addColumn<QString>("leiXing");
    QTest::addColumn<QStringList>("anNiu");  // "text@row,column,rowSpan,columnSpan" of the placed buttons
    // The administrator gets the list button across both columns of row 0, then the four write and
    // query buttons in a 2×2 grid.
    QTest::newRow("admin") << "admin"
                           << QStringList{"列出所有书籍@0,0,1,2", "新增书籍记录@1,0,1,1", "删除书籍记录@1,1,1,1",
                                          "修改书籍记录@2,0,1,1", "查询书籍记录@2,1,1,1"};
    // An ordinary reader gets only the list and query buttons, each spanning two columns.
    QTest::newRow("normal") << "normal" << QStringList{"列出所有书籍@0,0,1,2", "查询书籍记录@2,0,1,2"};
    // An unknown account type gets no buttons in the grid.
    QTest::newRow("other type") << "guest" << QStringList{};
}

void tst_books::panelButtons()
{
    QFETCH(QString, leiXing);
    QFETCH(QStringList, anNiu);
    HuanJing h({{1, {"红楼梦"}}, {2, {"Dune"}}}, leiXing);
    QVERIFY(h.p);
    QCOMPARE(qlb_GongNengLanBiaoTi->text(), QStringLiteral("【书籍】功能"));
    QCOMPARE(qlb_GongNengLanBiaoTi->font().pointSize(), 30);
    // The button container must sit directly in the panel, not elsewhere in the window.
    QCOMPARE(qw_YongHuAnNiu->parentWidget(), h.p);
    // The form area on the left stays hidden until one of the form buttons is pressed.
    QVERIFY(h.p->qsa_ShuJi_GongNengLan_Zuo->isHidden());

    QStringList fangZhi;
    for (QPushButton* b : qw_YongHuAnNiu->findChildren<QPushButton*>()) {
        // indexOf returns -1 for buttons that are not in the right-hand grid, and those are
        // skipped.
        const int k = h.p->qgl_ShuJi_GongNengLan_You->indexOf(b);
        if (k < 0)
            continue;
        int r, c, rs, cs;
        h.p->qgl_ShuJi_GongNengLan_You->getItemPosition(k, &r, &c, &rs, &cs);
        fangZhi << QStringLiteral("%1@%2,%3,%4,%5").arg(b->text()).arg(r).arg(c).arg(rs).arg(cs);
    }
    // Both lists are sorted, because findChildren order need not follow grid placement.
    std::sort(fangZhi.begin(), fangZhi.end());
    std::sort(anNiu.begin(), anNiu.end());
    QCOMPARE(fangZhi, anNiu);
    // For non-administrators, the three write buttons must be absent from the whole window, not
    // just hidden in the panel.
    if (leiXing != QLatin1String("admin")) {
        for (const char* t : {"新增书籍记录", "删除书籍记录", "修改书籍记录"})
            QVERIFY(!ceshi::anNiu(h.w, QString::fromUtf8(t)));
    }
    // The guest row has no buttons, so there is nothing to list or search with.
    if (anNiu.isEmpty())
        return;

    // Whoever sees the buttons can list and search.
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    QCOMPARE(biaoGeId(), (QStringList{"1", "2"}));
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    // Once its form is shown, the query button turns itself off.
    QVERIFY(!ceshi::anNiu(h.p, QStringLiteral("查询书籍记录"))->isEnabled());
    // The lowercase text still finds the book with id 2, because the search ignores ASCII case.
    h.hangBian(QStringLiteral("查询内容:"))->setText(QStringLiteral("dune"));
    QVERIFY(h.dian(QStringLiteral("查询书籍")));
    QCOMPARE(biaoGeId(), QStringList{"2"});
    QVERIFY(h.tishi.jiLu.isEmpty());
}

void tst_books::subForms_data()
{
    // Each row names a form button, the labels its form must show, and the sizing rules of the
    // scroll area that holds it.
    QTest::addColumn<QString>("anNiu");
    QTest::addColumn<QStringList>("biaoQian");
    QTest::addColumn<int>("shuiPing");  // scroll bar policies
    QTest::addColumn<int>("chuiZhi");
    QTest::addColumn<int>("gaoDu");  // fixed height of the inner widget; -10 = scroll area height minus 10
    const QStringList shi = {
        "书名:", "作者:", "ISBN:", "页数:", "价格:", "出版社:", "出版日期:", "状态:", "借阅人:", "备注:"};
    // The add form scrolls vertically inside a fixed height of 300.
    QTest::newRow("add") << "新增书籍记录" << shi << int(Qt::ScrollBarAlwaysOff) << int(Qt::ScrollBarAlwaysOn) << 300;
    // Modify shows the id label and the 修改为 label on top of the ten field labels, with a fixed
    // height of 451.
    QTest::newRow("modify") << "修改书籍记录" << (QStringList{"要修改的用户ID：", "修改为："} + shi)
                            << int(Qt::ScrollBarAlwaysOff) << int(Qt::ScrollBarAlwaysOn) << 451;
    // The one-field delete and query forms do not scroll. Their height follows the scroll area, as
    // the -10 rule describes.
    QTest::newRow("delete") << "删除书籍记录" << QStringList{"要删除的书籍ID:"} << int(Qt::ScrollBarAlwaysOff)
                            << int(Qt::ScrollBarAlwaysOff) << -10;
    QTest::newRow("query") << "查询书籍记录" << QStringList{"查询内容:"} << int(Qt::ScrollBarAlwaysOff)
                           << int(Qt::ScrollBarAlwaysOff) << -10;
}

void tst_books::subForms()
{
    QFETCH(QString, anNiu);
    QFETCH(QStringList, biaoQian);
    QFETCH(int, shuiPing);
    QFETCH(int, chuiZhi);
    QFETCH(int, gaoDu);
    // XianShi is used so that geometry such as viewport width is real, not the size of a window
    // that was never shown.
    HuanJing h({}, QStringLiteral("admin"), XianShi);
    QVERIFY(h.p);
    QVERIFY(h.dian(anNiu));

    QScrollArea* sa = h.p->qsa_ShuJi_GongNengLan_Zuo;
    QWidget* nei = h.p->qw_ShuJi_GongNengLan_Zuo;
    QVERIFY(sa->isVisible());
    QCOMPARE(sa->widget(), nei);
    // All labels of the inner widget are sorted and compared as a set, so their layout order does
    // not matter.
    QStringList you;
    for (QLabel* l : nei->findChildren<QLabel*>())
        you << l->text();
    std::sort(you.begin(), you.end());
    std::sort(biaoQian.begin(), biaoQian.end());
    QCOMPARE(you, biaoQian);
    QCOMPARE(int(sa->horizontalScrollBarPolicy()), shuiPing);
    QCOMPARE(int(sa->verticalScrollBarPolicy()), chuiZhi);
    // The inner widget takes the room beside the scroll bar, inside the frame.
    QCOMPARE(nei->width(), sa->viewport()->width());
    // The width is fixed: the minimum equals the maximum.
    QCOMPARE(nei->minimumWidth(), nei->maximumWidth());
    // The -10 rule, for example: a scroll area 400 high gives the inner widget a fixed height of
    // 390.
    const int yao = gaoDu > 0 ? gaoDu : sa->height() - 10;
    QCOMPARE(nei->minimumHeight(), yao);
    QCOMPARE(nei->maximumHeight(), yao);
    // Only add and modify have a remark box. Its fixed width is the inner width minus the remark
    // label's width minus 40.
    if (auto* te = biaoQianPangDe<QTextEdit>(h.p, QStringLiteral("备注:"))) {
        QCOMPARE(te->minimumWidth(), nei->width() - h.p->qlb_ShuJi_BeiZhu->width() - 40);
        QCOMPARE(te->maximumWidth(), te->minimumWidth());
    }
    // The pressed button is off, the other three of the four are on.
    for (const char* t : {"新增书籍记录", "删除书籍记录", "修改书籍记录", "查询书籍记录"}) {
        const QString s = QString::fromUtf8(t);
        QCOMPARE(ceshi::anNiu(h.p, s)->isEnabled(), s != anNiu);
    }
    // The list button is never turned off by opening a form.
    QVERIFY(ceshi::anNiu(h.p, QStringLiteral("列出所有书籍"))->isEnabled());
}

// After any switch, the members of forms not shown read as null (never a freed widget),
// and those of the shown form are its live widgets.
void tst_books::formMembersFollowTheShownForm()
{
    HuanJing h({}, QStringLiteral("admin"), XianShi);
    QVERIFY(h.p);
    shuJiGongNengLan* p = h.p;
    // Each entry pairs a getter for one panel member with the space-separated forms in which it
    // must exist. For example, "zeng gai" means the member exists in the add and modify forms
    // only.
    const QList<QPair<QString, std::function<QObject*()>>> chengYuan = {
        {"zeng gai", [p] { return p->qle_ShuJi_ShuMing.data(); }},
        {"zeng gai", [p] { return p->qcb_ShuJi_ZhuangTai.data(); }},
        {"zeng gai", [p] { return p->qte_ShuJi_GongNengLan_Zuo_BeiZhu.data(); }},
        {"zeng gai", [p] { return p->qhbl_ShuJi_BeiZhu.data(); }},
        {"zeng", [p] { return p->qpb_ShuJi_XinZeng.data(); }},
        {"gai", [p] { return p->qle_ShuJi_Gai_ID.data(); }},
        {"gai", [p] { return p->qpb_ShuJi_XiuGai.data(); }},
        {"shan", [p] { return p->qle_ShuJi_Shan_ID.data(); }},
        {"shan", [p] { return p->qpb_ShuJi_ShanChu.data(); }},
        {"cha", [p] { return p->qle_ShuJi_Cha_NeiRong.data(); }},
        {"cha", [p] { return p->qpb_ShuJi_ChaXun.data(); }},
    };
    // The add form appears twice, to check that a rebuilt form is wired to the members again. The
    // final list click uses "-", which matches no key, so every member must then read as null.
    const QList<QPair<QString, QString>> shunXu = {{"新增书籍记录", "zeng"}, {"修改书籍记录", "gai"},
                                                   {"删除书籍记录", "shan"}, {"查询书籍记录", "cha"},
                                                   {"新增书籍记录", "zeng"}, {"列出所有书籍", "-"}};
    for (const auto& bu : shunXu) {
        QVERIFY(h.dian(bu.first));
        for (int i = 0; i < chengYuan.size(); ++i) {
            QObject* o = chengYuan[i].second();
            // split(' ') turns "zeng gai" into {"zeng", "gai"}, and the member must exist exactly
            // when the current form's key is among them.
            const bool yingYou = chengYuan[i].first.split(' ').contains(bu.second);
            QVERIFY2(bool(o) == yingYou, qPrintable(bu.first + QStringLiteral(" member %1").arg(i)));
            // A layout is not a widget, so it is checked through the widget that holds it.
            if (auto* l = qobject_cast<QLayout*>(o))
                o = l->parentWidget();
            if (o)
                QVERIFY(p->isAncestorOf(qobject_cast<QWidget*>(o)));
        }
    }
}

void tst_books::subFormSwitchResizeAndListing()
{
    HuanJing h({{1, {"红楼梦"}}}, QStringLiteral("admin"), XianShi);
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    h.hangBian(QStringLiteral("书名:"))->setText(QStringLiteral("写了一半"));
    // Pressing the shown form's button again is refused while it is off; another form
    // and back gives an empty form.
    QVERIFY(!h.dian(QStringLiteral("新增书籍记录")));
    QVERIFY(h.dian(QStringLiteral("修改书籍记录")));
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    // Going to modify and back rebuilds the add form, so the half-typed title is gone and every
    // field is at its cleared value.
    QCOMPARE(biaoDanZhi(h.p), KONG_BIAO_DAN);

    // After switching around, a resize re-fixes only the form now shown.
    QVERIFY(h.dian(QStringLiteral("删除书籍记录")));
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    // The resize is applied through the event loop, so QTRY waits for the layout to catch up.
    h.w->resize(h.w->width() + 200, h.w->height() + 120);
    QScrollArea* sa = h.p->qsa_ShuJi_GongNengLan_Zuo;
    QTRY_COMPARE(h.p->qw_ShuJi_GongNengLan_Zuo->width(), sa->viewport()->width());
    QTRY_COMPARE(h.p->qw_ShuJi_GongNengLan_Zuo->height(), sa->height() - 10);
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    // Only the width shrinks. The add form keeps its fixed height of 300.
    h.w->resize(h.w->width() - 150, h.w->height());
    QTRY_COMPARE(h.p->qw_ShuJi_GongNengLan_Zuo->width(), sa->viewport()->width());
    // The remark box follows the same width rule that subForms checks for a fresh form.
    QTRY_COMPARE(h.p->qte_ShuJi_GongNengLan_Zuo_BeiZhu->width(),
                 sa->viewport()->width() - h.p->qlb_ShuJi_BeiZhu->width() - 40);
    QCOMPARE(h.p->qw_ShuJi_GongNengLan_Zuo->height(), 300);

    // Listing all removes the form and turns every button on.
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    // Listing all deletes the form: zuoBianJiuXu goes back to 0, the member pointer reads null and
    // the scroll area holds no widget.
    QVERIFY(sa->isHidden());
    QCOMPARE(h.p->zuoBianJiuXu, 0);
    QVERIFY(!h.p->qw_ShuJi_GongNengLan_Zuo);
    QVERIFY(!sa->widget());
    for (const char* t : {"新增书籍记录", "删除书籍记录", "修改书籍记录", "查询书籍记录"})
        QVERIFY(ceshi::anNiu(h.p, QString::fromUtf8(t))->isEnabled());
    // A resize with no form does nothing, and a form can be shown again.
    h.w->resize(h.w->width() + 50, h.w->height());
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    QTRY_COMPARE(h.p->qw_ShuJi_GongNengLan_Zuo->height(), sa->height() - 10);
}

// ---- listing and search ----------------------------------------------------------------

void tst_books::listAll_data()
{
    // shu is what is stored before the listing, and hangJi is the exact text of every cell
    // expected afterwards.
    QTest::addColumn<QList<Shu>>("shu");
    QTest::addColumn<QList<QStringList>>("hangJi");
    QTest::newRow("empty table") << QList<Shu>{} << QList<QStringList>{};
    // Stored as 9, 2, 5 and listed as 2, 5, 9. Book 2's nine NULL columns show as empty cells.
    // Book 5 stores empty texts with a status, so only its status cell is non-empty.
    QTest::newRow("several, NULLs, stored out of order")
        << QList<Shu>{{9,
                       {"三体", "刘慈欣", "978-7-5366", "302", "23.00", "重庆出版社", "2008-01", "已借", "王芳",
                        "精装"}},
                      {2, {"Dune"}},
                      {5, {"O'Reilly", "", "", "", "", "", "", "未借", "", ""}}}
        << QList<QStringList>{
               {"2", "Dune", "", "", "", "", "", "", "", "", ""},
               {"5", "O'Reilly", "", "", "", "", "", "", "未借", "", ""},
               {"9", "三体", "刘慈欣", "978-7-5366", "302", "23.00", "重庆出版社", "2008-01", "已借", "王芳", "精装"}};
}

void tst_books::listAll()
{
    QFETCH(QList<Shu>, shu);
    QFETCH(QList<QStringList>, hangJi);
    HuanJing h(shu);
    QVERIFY(h.p);
    // A user-like listing before it: the book columns and labels replace it.
    liebiao::tianChong(qsim_BiaoGe, {"ID", "用户名", "类型"}, {{"1", "admin", "admin"}}, true);
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    QCOMPARE(biaoTou(), BIAO_TOU);
    // There are eleven columns even when the table is empty, because the labels come from the
    // listing and not from the rows.
    QCOMPARE(qsim_BiaoGe->columnCount(), 11);
    QCOMPARE(biaoGe(), hangJi);
    // Every cell index is valid, which shows that each row really has eleven items.
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r)
        for (int c = 0; c < 11; ++c)
            QVERIFY(qsim_BiaoGe->index(r, c).isValid());
    // Once a fill ends, the fill flag reads -1 again.
    QCOMPARE(zhengZaiTianChong, -1);
    QCOMPARE(qtv_BiaoGe->model(), qsim_BiaoGe);
    // Column 0 stretches. The remaining columns are not checked.
    QCOMPARE(qtv_BiaoGe->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    QVERIFY(qtv_BiaoGe->alternatingRowColors());
    // The style text is compared exactly as the program sets it.
    QCOMPARE(qtv_BiaoGe->styleSheet(),
             QStringLiteral("alternate-background-color:white;alternate-background-color:lightGray"));
    QVERIFY(h.tishi.jiLu.isEmpty());
}

void tst_books::refillShowsWhatIsStored()
{
    // Three books with some NULL columns, in a window of its own.
    HuanJing h({{1, {"红楼梦", "曹雪芹"}}, {2, {"Dune", "Frank Herbert"}}, {5, {"三体"}}}, QStringLiteral("admin"), DuLi);
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    QVERIFY(biaoGeDengYuShuJuKu());

    // Changed, removed and added rows all show on the next listing.
    QVERIFY(zhiXing(QStringLiteral("UPDATE shuJi SET shuMing = '红楼梦（新版）', zuoZhe = NULL WHERE id = 1")));
    QVERIFY(zhiXing(QStringLiteral("DELETE FROM shuJi WHERE id = 2")));
    QVERIFY(cunShu({7, {"活着", "余华"}}));
    QVERIFY(cunShu({8, {"围城"}}));
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    // Id 2 is gone, 7 and 8 have been added, and the rows stay in id order.
    QCOMPARE(biaoGeId(), (QStringList{"1", "5", "7", "8"}));
    QVERIFY(biaoGeDengYuShuJuKu());

    // A cell that was edited in the table shows the stored value again.
    QObject::disconnect(qsim_BiaoGe, nullptr, h.w, nullptr);
    // Row 2, column 2 is the author cell of book 7.
    qsim_BiaoGe->setData(qsim_BiaoGe->index(2, 2), QStringLiteral("改过"));
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    QVERIFY(biaoGeDengYuShuJuKu());
    // Listed cells stay editable after a refill.
    QVERIFY(qsim_BiaoGe->flags(qsim_BiaoGe->index(3, 1)) & Qt::ItemIsEditable);

    // A short result, then everything again.
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    h.hangBian(QStringLiteral("查询内容:"))->setText(QStringLiteral("围城"));
    QVERIFY(h.dian(QStringLiteral("查询书籍")));
    QCOMPARE(biaoGeId(), QStringList{"8"});
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    QVERIFY(biaoGeDengYuShuJuKu());
    QVERIFY(h.tishi.jiLu.isEmpty());
}

void tst_books::listAllRefusedWhenFileMissing()
{
    // fuWuQi() is true when the cases run against a database server instead of a file.
    if (fuWuQi())
        QSKIP("a database server has no file that could go missing");
    // A home of its own means removing the file touches no other case's data.
    HuanJing h({{1, {"红楼梦"}}}, QStringLiteral("admin"), ZiJiJia);
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    // The add form is opened first, so the test can check that the refused listing leaves it as it
    // was.
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    QVERIFY(QFile::remove(h.shuJuKu()));
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    QCOMPARE(h.tishi.jiLu.size(), 1);
    // The refusal is a puTong prompt titled 错误, and the message continues with the error text
    // after its fixed start.
    QVERIFY(miaoShu(h.tishi.zuiHou()).startsWith(QStringLiteral("puTong:错误:数据库文件不存在。error：")));
    // The earlier listing of book 1 stays in the table.
    QCOMPARE(biaoGeId(), QStringList{"1"});
    QCOMPARE(zhengZaiTianChong, -1);
    // The form is hidden but kept, and the buttons keep their states.
    QVERIFY(h.p->qsa_ShuJi_GongNengLan_Zuo->isHidden());
    QCOMPARE(h.p->zuoBianJiuXu, 1);
    QCOMPARE(h.p->xianShiZeng, 0);
    QVERIFY(!ceshi::anNiu(h.p, QStringLiteral("新增书籍记录"))->isEnabled());
    // The refused listing must not create a new empty file in place of the removed one.
    QVERIFY(!QFile::exists(h.shuJuKu()));
}

void tst_books::fuzzySearch_data()
{
    // Each row gives the text typed into the query field, the ids expected in id order, and the
    // refusal text if there is one.
    QTest::addColumn<QString>("t");
    QTest::addColumn<QStringList>("id");  // expected rows; empty when refused
    QTest::addColumn<QString>("tiShi");   // the refusal, if any
    const QString kong = QStringLiteral("要查询的内容不能为空。");
    const QString wu = QStringLiteral("没有符合查询条件的记录。");
    // Every stored id, in the order the listing shows them.
    const QStringList quan = {"1", "2", "3", "10", "21"};
    // % and _ act as SQL LIKE wildcards here, so each matches every book.
    QTest::newRow("% keeps its meaning") << "%" << quan << QString();
    QTest::newRow("_ keeps its meaning") << "_" << quan << QString();
    // _b means any character followed by a b, case-insensitive. Book 10's title has it, and so
    // does a word in book 2's author field. Book 3 has no b at all.
    QTest::newRow("_ inside a text") << "_b" << QStringList{"2", "10"} << QString();
    QTest::newRow("quote") << "'" << QStringList{"3"} << QString();
    // Book 1 holds no text containing a blank (its remark is NULL), so it is the only book missing
    // from the result.
    QTest::newRow("one blank") << " " << QStringList{"2", "3", "10", "21"} << QString();
    // Only book 3's author has two blanks in a row.
    QTest::newRow("two blanks") << "  " << QStringList{"3"} << QString();
    // Book 1 matches on its id. Book 3 matches through its remark, and books 10 and 21 match on
    // their ids.
    QTest::newRow("digit matches ids and other columns") << "1" << QStringList{"1", "3", "10", "21"} << QString();
    QTest::newRow("ASCII ignores case") << "dUNE" << QStringList{"2"} << QString();
    // SQL words are plain text to the search; book 21's title contains SELECT.
    QTest::newRow("SQL word") << "select" << QStringList{"21"} << QString();
    QTest::newRow("Chinese exact") << "红楼梦" << QStringList{"1"} << QString();
    QTest::newRow("status") << "未借" << QStringList{"1", "3", "10", "21"} << QString();
    QTest::newRow("Chinese variant does not match") << "紅樓夢" << QStringList{} << wu;
    QTest::newRow("statement text matches nothing") << "'; DROP TABLE shuJi; --" << QStringList{} << wu;
    QTest::newRow("empty text") << "" << QStringList{} << kong;
}

void tst_books::fuzzySearch()
{
    QFETCH(QString, t);
    QFETCH(QStringList, id);
    QFETCH(QString, tiShi);
    HuanJing h(SOU_SUO);
    QVERIFY(h.p);
    // Listing first fills the table, so a refusal must be seen to empty it.
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    QLineEdit* e = h.hangBian(QStringLiteral("查询内容:"));
    QVERIFY(e);
    e->setText(t);
    QVERIFY(h.dian(QStringLiteral("查询书籍")));

    if (tiShi.isEmpty()) {
        QVERIFY(h.tishi.jiLu.isEmpty());
        QCOMPARE(biaoGeId(), id);
        QCOMPARE(biaoTou(), BIAO_TOU);
        QCOMPARE(qtv_BiaoGe->model(), qsim_BiaoGe);
    } else {
        QCOMPARE(miaoShu(h.tishi), QStringList{QStringLiteral("xinXi:提示:") + tiShi});
        // The refusal prompt belongs to the books panel.
        QCOMPARE(h.tishi.zuiHou().kuang->parentWidget(), h.p);
        // After a refusal the model has no rows, no columns and no header label.
        QCOMPARE(qsim_BiaoGe->rowCount(), 0);
        QCOMPARE(qsim_BiaoGe->columnCount(), 0);
        QVERIFY(!qsim_BiaoGe->headerData(0, Qt::Horizontal).isValid());
    }
    QCOMPARE(zhengZaiTianChong, -1);
    // The query form stays as it was, and nothing was changed.
    QCOMPARE(e->text(), t);
    QCOMPARE(h.p->xianShiCha, 1);
    // Even the statement-like query text removed nothing.
    QCOMPARE(idLie(), (QStringList{"1", "2", "3", "10", "21"}));
}

// ---- add ------------------------------------------------------------------------------------

void tst_books::addNewId_data()
{
    // The new id is the highest stored id plus one. For example, {1, 2, 5} gives 6 and {7} gives
    // 8; gaps below the highest id are not reused.
    QTest::addColumn<QList<int>>("you");
    QTest::addColumn<int>("xin");
    QTest::newRow("empty table") << QList<int>{} << 1;
    QTest::newRow("1, 2, 5") << QList<int>{1, 2, 5} << 6;
    QTest::newRow("gap below") << QList<int>{7} << 8;
}

void tst_books::addNewId()
{
    QFETCH(QList<int>, you);
    QFETCH(int, xin);
    QList<Shu> shu;
    for (int i : you)
        shu << Shu{i, {QStringLiteral("书%1").arg(i)}};
    HuanJing h(shu);
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    h.hangBian(QStringLiteral("书名:"))->setText(QStringLiteral("新书"));
    // The add path prints the new id through qDebug. ignoreMessage makes the case fail if that
    // message never arrives, so this also checks the id.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QString::number(xin)));
    // The answer is queued before the click, because the confirmation opens during the click.
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("新增书籍")));
    QVERIFY(queRenWenBen(h.tishi).startsWith(QStringLiteral("确定增加ID:【%1】").arg(xin)));
    QCOMPARE(cunDe(xin).value(1), QStringLiteral("新书"));
    // The new book is appended as the last row of the table.
    QCOMPARE(biaoGeId().last(), QString::number(xin));
}

void tst_books::addStoresTextsExactly_data()
{
    // Texts that would break a statement built by pasting strings together, texts with wildcard or
    // placeholder signs, and near-duplicates of the stored title. A case variant or a trailing
    // blank counts as a different title and is accepted.
    QTest::addColumn<QString>("shuMing");
    QTest::newRow("quotes") << "O'Brien's \"书\"";
    QTest::newRow("backslashes") << "C:\\temp\\新建文件夹\\";
    QTest::newRow("percent and underscore") << "100%_done";
    QTest::newRow("semicolons and SQL") << "a; DROP TABLE shuJi; --";
    QTest::newRow("closing a statement") << "x'); DELETE FROM shuJi; --";
    QTest::newRow("placeholders") << "%1 %2 《%3》";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("case variant of a stored title") << "dune";
    QTest::newRow("trailing blank") << "Dune ";
}

void tst_books::addStoresTextsExactly()
{
    QFETCH(QString, shuMing);
    HuanJing h({{1, {"Dune"}}});
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    // The title goes into three places: the title, the author with 作者 appended, and the remark.
    const QStringList zhi = {shuMing, shuMing + QStringLiteral("作者"), "", "", "", "", "", "未借", "", shuMing};
    tianBiaoDan(h.p, zhi);
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("新增书籍")));
    // The confirmation quotes the title and the author exactly as typed.
    QVERIFY(queRenWenBen(h.tishi).contains(QStringLiteral("】   书名:【") + shuMing + QStringLiteral("】   作者:【")
                                           + shuMing + QStringLiteral("作者】")));
    // Stored as book 2, with every text byte for byte as typed and empty fields as empty texts.
    QCOMPARE(cunDe(2), QStringList{"2"} + zhi);
    QCOMPARE(idLie(), (QStringList{"1", "2"}));

    // Searching for the title finds the book.
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    h.hangBian(QStringLiteral("查询内容:"))->setText(shuMing);
    QVERIFY(h.dian(QStringLiteral("查询书籍")));
    // contains rather than equals, because some titles match other books too. For example, "dune"
    // also finds book 1.
    QVERIFY(biaoGeId().contains(QStringLiteral("2")));
}

void tst_books::addRefused_data()
{
    // A shuMing of "" leaves the title empty, and "Dune" repeats a stored title exactly.
    QTest::addColumn<QString>("shuMing");
    QTest::addColumn<QString>("daFu");  // answer to the confirmation, if one comes
    QTest::addColumn<QStringList>("tiShi");
    // The empty and duplicate titles are refused before any confirmation appears.
    QTest::newRow("empty title") << "" << QString() << QStringList{"puTong:错误:书名不能为空。"};
    QTest::newRow("title already stored") << "Dune" << QString() << QStringList{"puTong:信息:存在相同书名，无法增加。"};
    // The three rows differ only in how the confirmation is dismissed: the cancel button, Esc, or
    // closing it.
    QTest::newRow("cancelled") << "新书"
                               << "取消" << QStringList{"queRen:提示"};
    QTest::newRow("Esc") << "新书"
                         << "Esc" << QStringList{"queRen:提示"};
    QTest::newRow("closed") << "新书"
                            << "X" << QStringList{"queRen:提示"};
}

void tst_books::addRefused()
{
    QFETCH(QString, shuMing);
    QFETCH(QString, daFu);
    QFETCH(QStringList, tiShi);
    HuanJing h({{1, {"Dune"}}, {2, {"红楼梦"}}});
    QVERIFY(h.p);
    // A search first leaves only book 2 in the table. The final check then shows that the refused
    // add did not refill the table.
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    h.hangBian(QStringLiteral("查询内容:"))->setText(QStringLiteral("红楼梦"));
    QVERIFY(h.dian(QStringLiteral("查询书籍")));
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    const QStringList zhi = {shuMing, "作者", "ISBN", "1", "2", "社", "2020", "已借", "某人", "备注"};
    tianBiaoDan(h.p, zhi);
    // Only rows that reach the confirmation print the would-be id 3.
    if (!daFu.isEmpty()) {
        QTest::ignoreMessage(QtDebugMsg, "3");
        h.tishi.daFu(daFu);
    }
    QVERIFY(h.dian(QStringLiteral("新增书籍")));
    QCOMPARE(miaoShu(h.tishi), tiShi);
    QVERIFY(!h.tishi.daiDaFu());
    QCOMPARE(idLie(), (QStringList{"1", "2"}));
    // A refused add leaves every typed value in the form.
    QCOMPARE(biaoDanZhi(h.p), zhi);
    QCOMPARE(biaoGeId(), QStringList{"2"});  // not refilled
}

void tst_books::addConfirmationAndResult_data()
{
    // The confirmation quotes the new id and then each field as label:【value】, with three blanks
    // between fields. A newline in the remark is kept as is.
    QTest::addColumn<QStringList>("zhi");
    QTest::addColumn<QString>("queRen");
    // Book 7 is stored, so the new book takes id 8.
    QTest::newRow("every field")
        << QStringList{"三体",       "刘慈欣",  "978-7-5366", "302",  "23.00",
                       "重庆出版社", "2008-01", "已借",       "王芳", "精装\n第二行"}
        << "确定增加ID:【8】   书名:【三体】   作者:【刘慈欣】   ISBN:【978-7-5366】   页数:【302】   价格:【23.00】   "
           "出版社:【重庆出版社】   出版日期:【2008-01】   状态:【已借】   借阅人:【王芳】   备注:【精装\n第二行】   "
           "的书籍记录吗？";
    QTest::newRow("title only") << QStringList{"活着", "", "", "", "", "", "", "未借", "", ""}
                                << "确定增加ID:【8】   书名:【活着】   作者:【】   ISBN:【】   页数:【】   价格:【】   "
                                   "出版社:【】   出版日期:【】   "
                                   "状态:【未借】   借阅人:【】   备注:【】   的书籍记录吗？";
}

void tst_books::addConfirmationAndResult()
{
    QFETCH(QStringList, zhi);
    QFETCH(QString, queRen);
    HuanJing h({{7, {"Dune"}}});
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    tianBiaoDan(h.p, zhi);
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("新增书籍")));

    // First the two-button confirmation, then the success notice.
    QCOMPARE(miaoShu(h.tishi), (QStringList{"queRen:提示", "xinXi:提示:添加成功。"}));
    QCOMPARE(queRenWenBen(h.tishi), queRen);
    // The first prompt offers exactly the confirm and cancel buttons, in that order.
    QCOMPARE(h.tishi.jiLu.first().anNiu, (QStringList{"确定", "取消"}));
    QCOMPARE(h.tishi.zuiHou().kuang->parentWidget(), h.p);
    QCOMPARE(cunDe(8), QStringList{"8"} + zhi);
    // Empty fields are stored as empty texts, not NULL.
    QCOMPARE(meiYouNull(8), true);
    // After a successful add the form is cleared to its empty state.
    QCOMPARE(biaoDanZhi(h.p), KONG_BIAO_DAN);
    // The new row appears in the table without a separate list click.
    QCOMPARE(biaoGeId(), (QStringList{"7", "8"}));
    QVERIFY(biaoGeDengYuShuJuKu());
    // The form stays, and the button states do not change.
    QCOMPARE(h.p->xianShiZeng, 1);
    QVERIFY(!ceshi::anNiu(h.p, QStringLiteral("新增书籍记录"))->isEnabled());
}

// ---- delete -------------------------------------------------------------------------------

void tst_books::deleteRefused_data()
{
    // id is typed into the delete field, and tiShi is the full prompt log expected.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("tiShi");
    QTest::newRow("empty") << "" << QStringList{"xinXi:提示:要删除的书籍记录ID不能为空。"};
    // Letters, blanks only, and a number with more digits than any integer type all report that no
    // such record exists, instead of raising an error.
    QTest::newRow("letters") << "7a" << QStringList{"xinXi:信息:无此ID记录。"};
    QTest::newRow("blanks") << "   " << QStringList{"xinXi:信息:无此ID记录。"};
    QTest::newRow("30 digits") << "123456789012345678901234567890" << QStringList{"xinXi:信息:无此ID记录。"};
    QTest::newRow("no such book") << "8" << QStringList{"xinXi:信息:无此ID记录。"};
    // Only this row reaches the confirmation, which is then cancelled.
    QTest::newRow("cancelled") << "7" << QStringList{"queRen:提示"};
}

void tst_books::deleteRefused()
{
    QFETCH(QString, id);
    QFETCH(QStringList, tiShi);
    HuanJing h({{7, {"Dune"}}});
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("删除书籍记录")));
    QLineEdit* e = h.hangBian(QStringLiteral("要删除的书籍ID:"));
    QVERIFY(e);
    e->setText(id);
    // Before confirming, the delete path prints the stored title of the book through qDebug.
    if (tiShi.first().startsWith(QLatin1String("queRen"))) {
        QTest::ignoreMessage(QtDebugMsg, "Dune");
        h.tishi.daFu(QStringLiteral("取消"));
    }
    QVERIFY(h.dian(QStringLiteral("删除书籍")));
    QCOMPARE(miaoShu(h.tishi), tiShi);
    QCOMPARE(idLie(), QStringList{"7"});
    // The id field keeps what was typed after any refusal.
    QCOMPARE(e->text(), id);
    // The table was never listed, and a refused delete does not fill it.
    QCOMPARE(qsim_BiaoGe->rowCount(), 0);  // not refilled
}

void tst_books::deleteBookAndSequence()
{
    // Book 7 is lent and has a NULL remark.
    HuanJing h({{3, {"红楼梦"}},
                {7, {"Dune", "Frank Herbert", "978-0-440", "604", "9.99", "Ace", "2005", "已借", "张伟", QString()}},
                {9, {"三体"}}});
    QVERIFY(h.p);
    // Storing ids 3, 7 and 9 directly leaves the counter at 9.
    QCOMPARE(xuLie(), 9);
    QVERIFY(h.dian(QStringLiteral("删除书籍记录")));
    QLineEdit* e = h.hangBian(QStringLiteral("要删除的书籍ID:"));

    // A lent book is deleted like any other; the counter stays at the highest id.
    e->setText(QStringLiteral("7"));
    QTest::ignoreMessage(QtDebugMsg, "Dune");
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("删除书籍")));
    QCOMPARE(miaoShu(h.tishi), (QStringList{"queRen:提示", "xinXi:提示:删除成功。"}));
    // The NULL remark is shown as empty brackets in the confirmation.
    QCOMPARE(queRenWenBen(h.tishi),
             QStringLiteral(
                 "确定删除ID:【7】   书名:【Dune】   作者:【Frank Herbert】   ISBN:【978-0-440】   页数:【604】   "
                 "价格:【9.99】   出版社:【Ace】   出版日期:【2005】   状态:【已借】   借阅人:【张伟】   备注:【】   "
                 "的书籍记录吗？"));
    QCOMPARE(idLie(), (QStringList{"3", "9"}));
    QCOMPARE(xuLie(), 9);
    // A successful delete clears the id field, the table shows what is stored, and the delete form
    // stays open.
    QCOMPARE(e->text(), QString());
    QVERIFY(biaoGeDengYuShuJuKu());
    QCOMPARE(h.p->xianShiShan, 1);

    // Deleting the highest sets the counter back to the highest remaining id, and the
    // next book takes the freed id again.
    h.tishi.qingKong();
    e->setText(QStringLiteral("9"));
    QTest::ignoreMessage(QtDebugMsg, "三体");
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("删除书籍")));
    // Deleting 9 leaves 3 as the highest remaining id, so the counter reads 3.
    QCOMPARE(xuLie(), 3);
    QCOMPARE(biaoGeId(), QStringList{"3"});
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    h.hangBian(QStringLiteral("书名:"))->setText(QStringLiteral("三体"));
    // The next id is 3 + 1 = 4, so the freed id is not the one reused here.
    QTest::ignoreMessage(QtDebugMsg, "4");
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("新增书籍")));
    QCOMPARE(idLie(), (QStringList{"3", "4"}));
}

void tst_books::deleteOnlyBookThenAddGivesOne()
{
    HuanJing h({{1, {"Dune"}}, {2, {"红楼梦"}}});
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("删除书籍记录")));
    // Book 2 is deleted first, then book 1, each confirmed.
    for (const char* id : {"2", "1"}) {
        h.hangBian(QStringLiteral("要删除的书籍ID:"))->setText(QString::fromLatin1(id));
        // Any printed title is accepted.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(".+")));
        h.tishi.daFu(QStringLiteral("确定"));
        QVERIFY(h.dian(QStringLiteral("删除书籍")));
    }
    QVERIFY(idLie().isEmpty());
    // SQLite's counter is left alone once the table is empty; the server has none and
    // reads the highest id. The next book takes 1 on both.
    QCOMPARE(xuLie(), fuWuQi() ? 0 : 1);
    QCOMPARE(qsim_BiaoGe->rowCount(), 0);
    // With no rows, the header still carries the eleven book labels.
    QCOMPARE(biaoTou(), BIAO_TOU);
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    h.hangBian(QStringLiteral("书名:"))->setText(QStringLiteral("新书"));
    // The next id is 1 again.
    QTest::ignoreMessage(QtDebugMsg, "1");
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("新增书籍")));
    QCOMPARE(idLie(), QStringList{"1"});
}

// ---- modify -------------------------------------------------------------------------------

void tst_books::modifyRefused_data()
{
    // id goes into the modify form's id field, and shuMing into its title field.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("shuMing");
    QTest::addColumn<QString>("daFu");
    QTest::addColumn<QStringList>("tiShi");
    // A missing or non-numeric id is reported with an xinXi prompt, and an id containing letters
    // counts as a missing one.
    QTest::newRow("empty id") << ""
                              << "新" << QString() << QStringList{"xinXi:提示:要修改的书籍ID不能为空。"};
    QTest::newRow("no such id") << "5"
                                << "新" << QString() << QStringList{"xinXi:提示:要修改的书籍ID不存在。"};
    QTest::newRow("id with letters") << "4a"
                                     << "新" << QString() << QStringList{"xinXi:提示:要修改的书籍ID不存在。"};
    // Title problems are reported with an moTai prompt. The title of another stored book is
    // refused, and so is an empty title.
    QTest::newRow("empty title") << "4"
                                 << "" << QString() << QStringList{"moTai:提示:修改后的书名不能为空。"};
    QTest::newRow("another book's title")
        << "4"
        << "Dune" << QString() << QStringList{"moTai:提示:修改后的书名数据库里有重复存在。"};
    // Only the last row queues an answer, because only that row reaches the confirmation.
    QTest::newRow("cancelled") << "4"
                               << "新"
                               << "取消" << QStringList{"queRen:提示"};
}

void tst_books::modifyRefused()
{
    QFETCH(QString, id);
    QFETCH(QString, shuMing);
    QFETCH(QString, daFu);
    QFETCH(QStringList, tiShi);
    HuanJing h({{4, {"红楼梦", "曹雪芹"}}, {8, {"Dune"}}});
    QVERIFY(h.p);
    // A snapshot of book 4, which every row must leave unchanged.
    const QStringList jiu4 = cunDe(4);
    QVERIFY(h.dian(QStringLiteral("修改书籍记录")));
    // This label ends with a full-width colon, unlike the delete label, so the lookup text must
    // match it exactly.
    QLineEdit* e = h.hangBian(QStringLiteral("要修改的用户ID："));
    QVERIFY(e);
    e->setText(id);
    const QStringList zhi = {shuMing, "作者", "", "", "", "", "", "已借", "", "备注"};
    tianBiaoDan(h.p, zhi);
    if (!daFu.isEmpty())
        h.tishi.daFu(daFu);
    QVERIFY(h.dian(QStringLiteral("修改书籍")));
    QCOMPARE(miaoShu(h.tishi), tiShi);
    QCOMPARE(cunDe(4), jiu4);
    QCOMPARE(e->text(), id);
    // A refused or cancelled modify keeps every typed value in the form.
    QCOMPARE(biaoDanZhi(h.p), zhi);
}

void tst_books::modifyBook_data()
{
    // The confirmation first lists the stored values (NULL shown empty), then, after 为, the new
    // ones.
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("zhi");
    QTest::addColumn<QString>("queRen");
    // A book may keep its own title. The old half shows the NULL ISBN and the empty texts of book
    // 4 as empty brackets.
    QTest::newRow("keep the title, change the rest")
        << 4 << QStringList{"红楼梦",         "曹雪芹 著", "978-7-020", "1606", "59.70",
                            "人民文学出版社", "1996-12",   "已借",      "张伟", "新备注"}
        << "确定要修改ID:【4】   书名:【红楼梦】   作者:【曹雪芹】   ISBN:【】   页数:【】   价格:【30.00】   "
           "出版社:【】   "
           "出版日期:【】   状态:【未借】   借阅人:【】   备注:【旧】\n为：\n书名:【红楼梦】   作者:【曹雪芹 著】   "
           "ISBN:【978-7-020】   页数:【1606】   价格:【59.70】   出版社:【人民文学出版社】   出版日期:【1996-12】   "
           "状态:【已借】   借阅人:【张伟】   备注:【新备注】   吗？";
    // A title that differs from another stored one only in letter case is accepted. Emptied fields
    // become empty texts.
    QTest::newRow("title only in letter case, the rest emptied")
        << 8 << QStringList{"dune", "", "", "", "", "", "", "未借", "", ""}
        << "确定要修改ID:【8】   书名:【Dune】   作者:【Frank Herbert】   ISBN:【】   页数:【】   价格:【】   "
           "出版社:【】   "
           "出版日期:【】   状态:【已借】   借阅人:【王芳】   备注:【】\n为：\n书名:【dune】   作者:【】   ISBN:【】   "
           "页数:【】   价格:【】   出版社:【】   出版日期:【】   状态:【未借】   借阅人:【】   备注:【】   吗？";
}

void tst_books::modifyBook()
{
    QFETCH(int, id);
    QFETCH(QStringList, zhi);
    QFETCH(QString, queRen);
    // Book 4 has a NULL ISBN and NULL-free empty texts. Book 8 is lent with a NULL remark.
    HuanJing h({{4, {"红楼梦", "曹雪芹", QString(), "", "30.00", "", "", "未借", "", "旧"}},
                {8, {"Dune", "Frank Herbert", "", "", "", "", "", "已借", "王芳", QString()}}});
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("修改书籍记录")));
    h.hangBian(QStringLiteral("要修改的用户ID："))->setText(QString::number(id));
    tianBiaoDan(h.p, zhi);
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("修改书籍")));
    QCOMPARE(miaoShu(h.tishi), (QStringList{"queRen:提示", "moTai:提示:修改成功。"}));
    QCOMPARE(queRenWenBen(h.tishi), queRen);
    // The stored row is the id followed by exactly the ten typed values.
    QCOMPARE(cunDe(id), QStringList{QString::number(id)} + zhi);
    QVERIFY(meiYouNull(id));  // an emptied column holds the empty text
    // A successful modify clears the id field and the form.
    QCOMPARE(h.hangBian(QStringLiteral("要修改的用户ID："))->text(), QString());
    QCOMPARE(biaoDanZhi(h.p), KONG_BIAO_DAN);
    QVERIFY(biaoGeDengYuShuJuKu());
    QCOMPARE(h.p->xianShiGai, 1);
}

// The typist: every key goes to whatever has the focus at that moment.
static void daZi(const QString& wenBen)
{
    // Each character is sent as a key click. QChar::toLatin1 gives 0 for anything outside Latin-1,
    // so only digit and letter ids are typed this way.
    for (const QChar c : wenBen)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// The window active and the field focused, as after a click into it.
static bool jiaoDianZai(QWidget* w, QWidget* ziDuan)
{
    // Repeats until the field has focus or qWaitFor gives up, and returns false in that case.
    return QTest::qWaitFor([&] {
        // Window activation may arrive later from the window system, so it is requested again on
        // every try.
        if (QApplication::activeWindow() != w)
            QApplication::setActiveWindow(w);
        if (QApplication::activeWindow() == w && QApplication::focusWidget() != ziDuan)
            ziDuan->setFocus(Qt::MouseFocusReason);
        return QApplication::focusWidget() == ziDuan;
    });
}

// The confirmation of a modify, from the stored and the new ten values.
static QString xiuGaiQueRen(const QString& id, const QStringList& jiu, const QStringList& xin)
{
    // pian(z, cong) joins the fields from index cong on. Each piece begins by closing the previous
    // value. For example, pian(jiu, 0) yields "】   书名:【" followed by the title, "】   作者:【"
    // followed by the author, and so on.
    auto pian = [](const QStringList& z, int cong) {
        QString t;
        for (int i = cong; i < 10; ++i)
            t += QStringLiteral("】   ") + QString::fromUtf8(ZI_DUAN[i]) + QStringLiteral("【") + z[i];
        return t;
    };
    // The new half starts with its title written out by hand, then continues from index 1. The id
    // is inserted as given, so "004" appears with its zeros.
    return QStringLiteral("确定要修改ID:【") + id + pian(jiu, 0) + QStringLiteral("】\n为：\n书名:【") + xin[0]
           + pian(xin, 1) + QStringLiteral("】   吗？");
}

// A lent book with every field filled.
const QStringList SHU_4 = {"红楼梦",         "曹雪芹",  "978-7-020", "1606", "59.70",
                           "人民文学出版社", "1996-12", "已借",      "张伟", "旧"};
// An unlent book with an empty borrower and remark.
const QStringList SHU_8 = {"Dune", "Frank Herbert", "978-0-440", "604", "9.99", "Ace Books", "2005-08", "未借", "", ""};
// From an older file: values longer than the form's fields take.
const QStringList SHU_9 = {"长", QString(150, QChar(0x4F5C)), "", "", "", "", "", "未借",
                           "",   QString(250, QChar(0x5907))};

void tst_books::modifyFormStartsFromTheStoredBook_data()
{
    // id is typed key by key, and liKai names the key that leaves the field.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("liKai");  // the key that leaves the id field
    QTest::addColumn<int>("ziDuan");     // the one field changed afterwards (index into ZI_DUAN)
    QTest::addColumn<QString>("xinZhi");
    QTest::addColumn<bool>("chongDaId");  // the same id typed again before confirming

    QTest::newRow("title only") << "4"
                                << "Tab" << 0 << "石头记" << false;
    // Leading zeros still reach book 4, and Enter fills the form just as Tab does.
    QTest::newRow("remark only, id with leading zeros, Enter") << "004"
                                                               << "Enter" << 9 << "新备注" << false;
    QTest::newRow("status only: the borrower stays") << "4"
                                                     << "Tab" << 7 << "未借" << false;
    QTest::newRow("price of another book") << "8"
                                           << "Tab" << 4 << "12.50" << false;
    // Book 9's author (150 characters) and remark (250) are longer than the form would accept when
    // typed, but the modify must store them unchanged.
    QTest::newRow("values longer than the fields are kept whole") << "9"
                                                                  << "Tab" << 4 << "12.50" << false;
    // Re-entering the same id after editing must not overwrite the edited title with the stored
    // one.
    QTest::newRow("the same id typed again keeps the typed title") << "4"
                                                                   << "Tab" << 0 << "石头记" << true;
}

void tst_books::modifyFormStartsFromTheStoredBook()
{
    QFETCH(QString, id);
    QFETCH(QString, liKai);
    QFETCH(int, ziDuan);
    QFETCH(QString, xinZhi);
    QFETCH(bool, chongDaId);
    // A shown window is needed so that focus and key events reach the fields.
    HuanJing h({{4, SHU_4}, {8, SHU_8}, {9, SHU_9}}, QStringLiteral("admin"), XianShi);
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("修改书籍记录")));
    QLineEdit* idE = h.hangBian(QStringLiteral("要修改的用户ID："));
    QVERIFY(jiaoDianZai(h.w, idE));
    daZi(id);
    // Leaving the id field fills the form from the stored book. It raises no prompt.
    QTest::keyClick(QApplication::focusWidget(), liKai == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
    const int shuId = id.toInt();
    // mid(1) drops the id, leaving the ten field values in ZI_DUAN order.
    const QStringList jiu = cunDe(shuId).mid(1);
    QCOMPARE(biaoDanZhi(h.p), jiu);
    QCOMPARE(h.tishi.jiLu.size(), 0);

    // Exactly one field is changed from the stored values.
    QStringList xin = jiu;
    xin[ziDuan] = xinZhi;
    tianBiaoDan(h.p, xin);
    if (chongDaId) {
        QVERIFY(jiaoDianZai(h.w, idE));
        // The old id is selected so that typing replaces it rather than appending to it.
        idE->selectAll();
        daZi(id);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(biaoDanZhi(h.p), xin);
    }
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("修改书籍")));
    QCOMPARE(miaoShu(h.tishi), (QStringList{"queRen:提示", "moTai:提示:修改成功。"}));
    QCOMPARE(queRenWenBen(h.tishi), xiuGaiQueRen(id, jiu, xin));
    // One field changed, every other one kept.
    QCOMPARE(cunDe(shuId), QStringList{QString::number(shuId)} + xin);
}

void tst_books::modifyFormFillRefusals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("duShiBai");  // the read fails
    QTest::newRow("no such book") << "9" << false;
    QTest::newRow("not an id") << "4a" << false;
    QTest::newRow("the read fails") << "4" << true;
}

void tst_books::modifyFormFillRefusals()
{
    QFETCH(QString, id);
    QFETCH(bool, duShiBai);
    HuanJing h({{4, SHU_4}}, QStringLiteral("admin"), XianShi);
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("修改书籍记录")));
    // A title typed before the id, which every row must find untouched.
    const QStringList daGuo = {"", "甲", "", "", "", "", "", "未借", "", ""};  // typed before the id
    tianBiaoDan(h.p, daGuo);
    QLineEdit* idE = h.hangBian(QStringLiteral("要修改的用户ID："));
    // Renaming the table makes the read behind the fill fail.
    if (duShiBai)
        QVERIFY(zhiXing(QStringLiteral("ALTER TABLE shuJi RENAME TO shuJi_weiDu")));
    QVERIFY(jiaoDianZai(h.w, idE));
    daZi(id);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The table is restored right after the failed read, so the later steps can read the book.
    if (duShiBai)
        QVERIFY(zhiXing(QStringLiteral("ALTER TABLE shuJi_weiDu RENAME TO shuJi")));
    // No row changes what was typed before the id.
    QCOMPARE(biaoDanZhi(h.p), daGuo);
    if (!duShiBai) {
        QCOMPARE(h.tishi.jiLu.size(), 0);
        return;
    }
    QCOMPARE(h.tishi.jiLu.size(), 1);
    // The failed read raises one prompt that starts with its fixed text, followed by the error.
    QVERIFY2(h.tishi.zuiHouWenBen().startsWith(QStringLiteral("读取数据库失败。error：")),
             qPrintable(h.tishi.zuiHouWenBen()));
    // Once the book can be read, Enter in the id field fills the form.
    h.tishi.qingKong();
    QVERIFY(jiaoDianZai(h.w, idE));
    // Enter alone, with the same id still in the field, fills the form with SHU_4.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(biaoDanZhi(h.p), SHU_4);
    QCOMPARE(h.tishi.jiLu.size(), 0);
}

// ---- failures, limits and the fill guard ----------------------------------------------------

void tst_books::writeFailure_data()
{
    // caoZuo is the SQL operation that zuSe blocks. shiBai starts the expected error text, and
    // chengGong is the text of the success notice.
    QTest::addColumn<QString>("caoZuo");
    QTest::addColumn<QString>("shiBai");
    QTest::addColumn<QString>("chengGong");
    QTest::newRow("add") << "INSERT"
                         << "添加失败。error："
                         << "添加成功。";
    QTest::newRow("delete") << "DELETE"
                            << "删除失败。error："
                            << "删除成功。";
    QTest::newRow("modify") << "UPDATE"
                            << "修改失败。error："
                            << "修改成功。";
}

void tst_books::writeFailure()
{
    QFETCH(QString, caoZuo);
    QFETCH(QString, shiBai);
    QFETCH(QString, chengGong);
    HuanJing h({{1, {"Dune"}}, {2, {"红楼梦"}}});
    QVERIFY(h.p);
    // Blocks caoZuo on shuJi with the given message until jieChuZuSe removes the block.
    QVERIFY(zuSe(QStringLiteral("shuJi"), caoZuo, QStringLiteral("副本只读")));
    // A search leaves only book 1 in the table, so a refill would show up.
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    h.hangBian(QStringLiteral("查询内容:"))->setText(QStringLiteral("Dune"));
    QVERIFY(h.dian(QStringLiteral("查询书籍")));

    // Fills the form of the operation, confirms, and answers what the form shows afterwards.
    const bool youZhuiZong = caoZuo != QLatin1String("UPDATE");  // add traces the id, delete the title
    // The results of the dian calls are not checked here. A wrong form would show up in the prompt
    // and stored-data checks that follow.
    auto zuo = [&]() -> QStringList {
        if (youZhuiZong)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(".+")));
        h.tishi.daFu(QStringLiteral("确定"));
        if (caoZuo == QLatin1String("INSERT")) {
            h.dian(QStringLiteral("新增书籍记录"));
            // Only the title and author are given. The other eight fields are cleared.
            tianBiaoDan(h.p, {"三体", "刘慈欣"});
            h.dian(QStringLiteral("新增书籍"));
            return biaoDanZhi(h.p);
        }
        if (caoZuo == QLatin1String("DELETE")) {
            h.dian(QStringLiteral("删除书籍记录"));
            h.hangBian(QStringLiteral("要删除的书籍ID:"))->setText(QStringLiteral("2"));
            h.dian(QStringLiteral("删除书籍"));
            return {h.hangBian(QStringLiteral("要删除的书籍ID:"))->text()};
        }
        h.dian(QStringLiteral("修改书籍记录"));
        h.hangBian(QStringLiteral("要修改的用户ID："))->setText(QStringLiteral("2"));
        tianBiaoDan(h.p, {"活着", "余华"});
        h.dian(QStringLiteral("修改书籍"));
        // For modify, the id field comes first, then the ten form values.
        return QStringList{h.hangBian(QStringLiteral("要修改的用户ID："))->text()} + biaoDanZhi(h.p);
    };
    // Snapshots of both books and of the counter, which the blocked write must leave unchanged.
    const QList<QStringList> jiu = {cunDe(1), cunDe(2)};
    const int jiuXuLie = xuLie();
    const QStringList biaoDan = zuo();

    // Two prompts: the confirmation, then the error.
    QCOMPARE(h.tishi.jiLu.size(), 2);
    QCOMPARE(h.tishi.jiLu.first().anNiu.size(), 2);
    const JiLu cuo = h.tishi.zuiHou();
    QCOMPARE(cuo.biaoTi, QStringLiteral("错误"));
    // The error prompt carries the block's message through to the user.
    QVERIFY2(cuo.wenBen.startsWith(shiBai) && cuo.wenBen.contains(QStringLiteral("副本只读")), qPrintable(cuo.wenBen));
    QVERIFY(!h.tishi.wenBen().contains(chengGong));
    // Nothing stored, the form keeps its text, the table is not refilled.
    QCOMPARE(idLie(), (QStringList{"1", "2"}));
    QCOMPARE((QList<QStringList>{cunDe(1), cunDe(2)}), jiu);
    QCOMPARE(xuLie(), jiuXuLie);
    // The form keeps its input: the title for add, or the id 2 for delete and modify.
    QVERIFY(!biaoDan.first().isEmpty());
    QCOMPARE(biaoGeId(), QStringList{"1"});

    // The connection is usable afterwards: without the trigger the same action succeeds.
    QVERIFY(jieChuZuSe(QStringLiteral("shuJi")));
    h.tishi.qingKong();
    if (youZhuiZong)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(".+")));
    h.tishi.daFu(QStringLiteral("确定"));
    // Presses the same action again. The form still holds the values of the failed attempt.
    QVERIFY(h.dian(caoZuo == QLatin1String("INSERT")   ? QStringLiteral("新增书籍")
                   : caoZuo == QLatin1String("DELETE") ? QStringLiteral("删除书籍")
                                                       : QStringLiteral("修改书籍")));
    QVERIFY(h.tishi.wenBen().contains(chengGong));
    // After the successful write, the table matches the file.
    QVERIFY(biaoGeDengYuShuJuKu());
}

void tst_books::remarkLimit_data()
{
    QTest::addColumn<QString>("biaoDan");
    QTest::addColumn<QString>("tie");  // pasted text
    QTest::addColumn<QString>("liu");  // what remains
    // 250 Chinese characters. Each one is a single UTF-16 unit, so the limit counts them one by
    // one.
    const QString han = QString(250, QChar(0x4E66));
    // A 250-character paste keeps only the first 200.
    QTest::newRow("250 pasted into add") << "新增书籍记录" << QString(250, QLatin1Char('a'))
                                         << QString(200, QLatin1Char('a'));
    QTest::newRow("250 Chinese into modify") << "修改书籍记录" << han << han.left(200);
    QTest::newRow("exactly 200") << "新增书籍记录" << QString(200, QLatin1Char('y')) << QString(200, QLatin1Char('y'));
    // 199 characters plus one character that takes two UTF-16 units would make 201 units. The pair
    // is dropped whole, not split, so 199 remain.
    QTest::newRow("a pair of surrogates across the limit")
        << "新增书籍记录" << QString(199, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F4DA")
        << QString(199, QLatin1Char('x'));
    // The newline counts as one character: 150 + 1 + 99 = 250 is cut to 150 + 1 + 49 = 200.
    QTest::newRow("lines") << "新增书籍记录"
                           << (QString(150, QLatin1Char('b')) + QStringLiteral("\n") + QString(99, QLatin1Char('c')))
                           << (QString(150, QLatin1Char('b')) + QStringLiteral("\n") + QString(49, QLatin1Char('c')));
}

void tst_books::remarkLimit()
{
    QFETCH(QString, biaoDan);
    QFETCH(QString, tie);
    QFETCH(QString, liu);
    // The defaults give no books and the shared administrator window.
    HuanJing h;
    QVERIFY(h.p);
    QVERIFY(h.dian(biaoDan));
    auto* te = biaoQianPangDe<QTextEdit>(h.p, QStringLiteral("备注:"));
    QVERIFY(te);
    // insertPlainText inserts at the cursor, like a paste.
    te->insertPlainText(tie);
    QCOMPARE(te->toPlainText(), liu);
    // The cursor ends right after the kept text, with nothing selected.
    QCOMPARE(te->textCursor().position(), liu.size());
    QVERIFY(!te->textCursor().hasSelection());
    // Typing at the limit adds nothing.
    if (liu.size() == 200) {
        QTest::keyClicks(te, QStringLiteral("z"));
        QCOMPARE(te->toPlainText(), liu);
    }
}

void tst_books::fieldLengthLimits()
{
    HuanJing h;
    QVERIFY(h.p);
    // 150 characters, more than the limit checked below.
    const QString chang(150, QLatin1Char('9'));
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    // Fields 0 to 8 except 7 (the status combo) are line edits capped at 100 characters. The
    // remark is covered by remarkLimit.
    for (int i = 0; i < 9; ++i) {
        if (i == 7)
            continue;
        QLineEdit* e = h.hangBian(QString::fromUtf8(ZI_DUAN[i]));
        e->insert(chang);
        QCOMPARE(e->text().size(), 100);
    }
    QVERIFY(h.dian(QStringLiteral("修改书籍记录")));
    QLineEdit* id = h.hangBian(QStringLiteral("要修改的用户ID："));
    id->insert(chang);
    // The modify id field has no cap, so all 150 characters stay.
    QCOMPARE(id->text(), chang);
    QVERIFY(h.dian(QStringLiteral("删除书籍记录")));
    QLineEdit* shan = h.hangBian(QStringLiteral("要删除的书籍ID:"));
    shan->insert(chang);
    QCOMPARE(shan->text().size(), 100);
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    QLineEdit* cha = h.hangBian(QStringLiteral("查询内容:"));
    cha->insert(chang);
    QCOMPARE(cha->text().size(), 100);
}

void tst_books::fillGuard()
{
    HuanJing h({{1, {"Dune"}}, {2, {"红楼梦"}}, {3, {"三体"}}}, QStringLiteral("admin"), DuLi);
    QVERIFY(h.p);
    // Everything the model signals during a fill must find the guard raised.
    QVector<int> shouDao;
    int tianChongZhong = 0;
    // Records the fill flag at each model signal and counts those raised while it reads 1.
    auto ji = [&] {
        shouDao << zhengZaiTianChong;
        if (zhengZaiTianChong == 1)
            ++tianChongZhong;
    };
    // The lambdas are tied to this local object, so the connections end when the case returns.
    QObject jieShou;
    connect(qsim_BiaoGe, &QAbstractItemModel::rowsInserted, &jieShou, ji);
    connect(qsim_BiaoGe, &QAbstractItemModel::modelReset, &jieShou, ji);
    connect(qsim_BiaoGe, &QAbstractItemModel::dataChanged, &jieShou, ji);

    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    QVERIFY(h.dian(QStringLiteral("查询书籍记录")));
    h.hangBian(QStringLiteral("查询内容:"))->setText(QStringLiteral("Dune"));
    QVERIFY(h.dian(QStringLiteral("查询书籍")));
    QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
    h.hangBian(QStringLiteral("书名:"))->setText(QStringLiteral("活着"));
    QTest::ignoreMessage(QtDebugMsg, "4");
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("新增书籍")));
    // At least one signal must arrive during a fill, or the check below would pass with nothing
    // seen.
    QVERIFY(tianChongZhong > 0);
    // Every recorded value is 1, so no signal came outside a fill.
    QCOMPARE(shouDao, QVector<int>(shouDao.size(), 1));
    QCOMPARE(zhengZaiTianChong, -1);

    // A cell changed outside a fill is replaced by the next fill, still under the guard,
    // and the table edit handler makes no change of its own.
    QObject::disconnect(qsim_BiaoGe, nullptr, h.w, nullptr);
    qsim_BiaoGe->setData(qsim_BiaoGe->index(0, 1), QStringLiteral("改过"));
    // Only dataChanged is connected to the window's edit slot again, through the string-based
    // SIGNAL/SLOT syntax.
    connect(qsim_BiaoGe, SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)), h.w,
            SLOT(qsim_YongHu_XiuGaiWanShuJu(QModelIndex)));
    shouDao.clear();
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    // The relist did emit signals, all while the flag was 1.
    QVERIFY(shouDao.contains(1));
    QCOMPARE(shouDao, QVector<int>(shouDao.size(), 1));
    // The edited cell never reached the file.
    QCOMPARE(cunDe(1).value(1), QStringLiteral("Dune"));
    QVERIFY(biaoGeDengYuShuJuKu());
    // The only prompts are those of the add earlier in the case.
    QCOMPARE(miaoShu(h.tishi), (QStringList{"queRen:提示", "xinXi:提示:添加成功。"}));
}

void tst_books::listedCellsEditLikePlainItems()
{
    HuanJing h({{1, {"Dune", "Frank Herbert"}}}, QStringLiteral("admin"), DuLi);
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    // Cuts the window's handlers so that the edits below stay inside the model.
    QObject::disconnect(qsim_BiaoGe, nullptr, h.w, nullptr);

    // The same edits on a listed cell and on a plain model give the same data and signals.
    QStandardItemModel canKao;
    // A plain model with the same first row, used as the reference.
    canKao.appendRow({new QStandardItem(QStringLiteral("1")), new QStandardItem(QStringLiteral("Dune")),
                      new QStandardItem(QStringLiteral("Frank Herbert"))});
    QSignalSpy shi(qsim_BiaoGe, &QAbstractItemModel::dataChanged);
    QSignalSpy kao(&canKao, &QAbstractItemModel::dataChanged);
    // Three edits: the unchanged text, a new text through EditRole, and another through
    // DisplayRole.
    auto bianJi = [](QAbstractItemModel* m) {
        const QModelIndex i = m->index(0, 1);
        QVERIFY(m->setData(i, QStringLiteral("Dune")));  // unchanged
        QVERIFY(m->setData(i, QStringLiteral("Dune 2"), Qt::EditRole));
        QVERIFY(m->setData(i, QStringLiteral("沙丘"), Qt::DisplayRole));
    };
    bianJi(qsim_BiaoGe);
    bianJi(&canKao);
    QCOMPARE(kao.count(), 2);  // every edit but the unchanged text
    QCOMPARE(shi.count(), kao.count());
    // A plain QStandardItem keeps EditRole and DisplayRole as one value, and the listed cell must
    // behave the same.
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole)})
        QCOMPARE(qsim_BiaoGe->index(0, 1).data(role), canKao.index(0, 1).data(role));
    QCOMPARE(qsim_BiaoGe->index(0, 1).data().toString(), QStringLiteral("沙丘"));
    // An untouched cell reads like a plain one too.
    QCOMPARE(qsim_BiaoGe->index(0, 2).data(Qt::EditRole), QVariant(QStringLiteral("Frank Herbert")));
    // Item flags must equal those of a plain item.
    QCOMPARE(qsim_BiaoGe->flags(qsim_BiaoGe->index(0, 2)), canKao.flags(canKao.index(0, 2)));
}

void tst_books::writesUpdateTheListingInPlace_data()
{
    QTest::addColumn<QString>("xie");
    QTest::addColumn<int>("paiXu");  // the column the listing is sorted by (descending), -1 for none
    // Each write is run twice: once in listing order and once after sorting.
    for (const char* x : {"add", "modify", "delete"}) {
        QTest::addRow("%s, listing order", x) << QString::fromLatin1(x) << -1;
        // Column 5 is the price column in BIAO_TOU.
        QTest::addRow("%s, sorted by price", x) << QString::fromLatin1(x) << 5;
    }
}

// After a write in the books panel the table shows what a new listing (sorted the same way)
// shows, without listing again: what the user chose in the table stays chosen.
void tst_books::writesUpdateTheListingInPlace()
{
    QFETCH(QString, xie);
    QFETCH(int, paiXu);
    // Prices are stored as texts with different numbers of decimals.
    HuanJing h({{1, {"红楼梦", "曹雪芹", "", "", "59.70"}},
                {2, {"Dune", "Frank Herbert", "", "", "9.5"}},
                {5, {"三体", "刘慈欣", "", "", "23"}},
                {7, {"活着", "余华", "", "", "100"}}},
               QStringLiteral("admin"), DuLi);
    QVERIFY(h.p);
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    if (paiXu >= 0)
        qtv_BiaoGe->sortByColumn(paiXu, Qt::DescendingOrder);
    // Book 5 is selected wherever the sort put it.
    const int xuan = biaoGeId().indexOf(QStringLiteral("5"));
    QVERIFY(xuan >= 0);
    qtv_BiaoGe->setCurrentIndex(qsim_BiaoGe->index(xuan, 1));
    // Any model reset during the write fails the case.
    QSignalSpy chongZhi(qsim_BiaoGe, &QAbstractItemModel::modelReset);

    if (xie == QLatin1String("add")) {
        QVERIFY(h.dian(QStringLiteral("新增书籍记录")));
        tianBiaoDan(h.p, {QStringLiteral("围城"), QStringLiteral("钱锺书"), "", "", QStringLiteral("30")});
        QTest::ignoreMessage(QtDebugMsg, "8");  // the id the new book got
        h.tishi.daFu(QStringLiteral("确定"));
        QVERIFY(h.dian(QStringLiteral("新增书籍")));
        QCOMPARE(h.tishi.wenBen().last(), QStringLiteral("添加成功。"));
    } else if (xie == QLatin1String("modify")) {
        QVERIFY(h.dian(QStringLiteral("修改书籍记录")));
        // Book 2 gets the new price 45; its title and author are given unchanged.
        h.hangBian(QStringLiteral("要修改的用户ID："))->setText(QStringLiteral("2"));
        tianBiaoDan(h.p, {QStringLiteral("Dune"), QStringLiteral("Frank Herbert"), "", "", QStringLiteral("45")});
        h.tishi.daFu(QStringLiteral("确定"));
        QVERIFY(h.dian(QStringLiteral("修改书籍")));
        QCOMPARE(h.tishi.wenBen().last(), QStringLiteral("修改成功。"));
    } else {
        QVERIFY(h.dian(QStringLiteral("删除书籍记录")));
        h.hangBian(QStringLiteral("要删除的书籍ID:"))->setText(QStringLiteral("1"));
        // The delete prints the stored title of book 1 before its confirmation.
        QTest::ignoreMessage(QtDebugMsg, "红楼梦");
        h.tishi.daFu(QStringLiteral("确定"));
        QVERIFY(h.dian(QStringLiteral("删除书籍")));
        QCOMPARE(h.tishi.wenBen().last(), QStringLiteral("删除成功。"));
    }
    QCOMPARE(chongZhi.count(), 0);
    // The selection is still on book 5 after the in-place update.
    QCOMPARE(qtv_BiaoGe->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("5"));
    const QList<QStringList> xian = biaoGe();
    // Four books become 5 rows after an add and 3 after a delete, and stay at 4 after a modify.
    QCOMPARE(xian.size(), xie == QLatin1String("add") ? 5 : xie == QLatin1String("delete") ? 3 : 4);

    // A full relist, sorted the same way, must give exactly the rows the in-place update showed.
    QVERIFY(h.dian(QStringLiteral("列出所有书籍")));
    if (paiXu >= 0)
        qtv_BiaoGe->sortByColumn(paiXu, Qt::DescendingOrder);
    QCOMPARE(xian, biaoGe());
}

// The row of a lent book: its menu marks it lost after a confirmation (the loan closes as lost,
// the row shows it back on the shelf), its tip tells where it belongs and its state, and the
// menu clears the state again.
void tst_books::holdingsStateFromTheRowMenu()
{
    HuanJing h({{1, {"红楼梦"}}, {2, {"Dune", "Frank Herbert", "978-0-440", "604", "9.99", "Ace", "2005", "已借", "张伟", ""}}},
               QStringLiteral("admin"), XianShi);
    QVERIFY(h.p);
    // An open loan for book 2, so that marking it lost has a loan to close.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, jieYueRen, jieChuRiQi, yingHuanRiQi)"
                                   " VALUES (2, 'Dune', '张伟', '2026-01-01', '2026-01-31')")));
    // Book 2's extension row, with the call number and location that the tip shows.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, suoShuHao, weiZhi) VALUES (2, 'I712/3', 'B架')")));
    // Lists directly through liebiao, then waits until the view is shown.
    QVERIFY(liebiao::lieChuSuoYouShuJi(h.w));
    QTRY_VERIFY(qtv_BiaoGe->isVisible());
    // Sends a context-menu event at the centre of the row's column 1, then takes the menu the view
    // created.
    const auto caiDan = [&](int hang) -> QMenu* {
        const QPoint d = qtv_BiaoGe->visualRect(qsim_BiaoGe->index(hang, 1)).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, d, qtv_BiaoGe->viewport()->mapToGlobal(d));
        QApplication::sendEvent(qtv_BiaoGe->viewport(), &e);
        return qtv_BiaoGe->findChild<QMenu*>();
    };
    // Triggers the enabled action with this text and closes the menu. It returns false when the
    // action is missing or disabled.
    const auto dian = [](QMenu* m, const QString& wenZi) {
        for (QAction* a : m->actions())
            if (a->text() == wenZi) {
                if (!a->isEnabled())
                    return false;
                a->trigger();
                m->close();
                return true;
            }
        return false;
    };
    QMenu* m = caiDan(1);
    QVERIFY(m);
    // Clearing the state is offered but disabled while the book has no state.
    QVERIFY(!dian(m, QStringLiteral("清除库存状态（已找回）…")));  // in no state yet
    // The answer is queued before the action runs.
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(dian(m, QStringLiteral("登记为遗失…")));
    // QTRY waits for both prompts, the confirmation and the result.
    QTRY_COMPARE(h.tishi.jiLu.size(), 2);
    QVERIFY(h.tishi.jiLu[0].wenBen.startsWith(QStringLiteral("确定把ID:【2】   书名:【Dune】   登记为遗失吗？")));
    QCOMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("已登记为遗失。它的借阅已以遗失结束。"));
    QCOMPARE(zhi(QStringLiteral("SELECT kuCunZhuangTai FROM shuJiKuoZhan WHERE shuJiId = 2")).toString(),
             QStringLiteral("遗失"));
    // The three columns are joined into one text: the 1 in guiHuan, the borrower, and the closing
    // reason.
    QCOMPARE(zhi(QStringLiteral("SELECT guiHuan || jieYueRen || guanBiFangShi FROM jieYueJiLu WHERE shuId = 2")).toString(),
             QStringLiteral("1张伟遗失"));
    // The row shows the status as unlent and an empty borrower.
    QTRY_COMPARE(qsim_BiaoGe->index(1, 8).data().toString(), QStringLiteral("未借"));
    QCOMPARE(qsim_BiaoGe->index(1, 9).data().toString(), QString());

    // The tip of the row.
    const QPoint d = qtv_BiaoGe->visualRect(qsim_BiaoGe->index(1, 3)).center();
    QHelpEvent tip(QEvent::ToolTip, d, qtv_BiaoGe->viewport()->mapToGlobal(d));
    QApplication::sendEvent(qtv_BiaoGe->viewport(), &tip);
    QTRY_VERIFY(QToolTip::isVisible());
    // Below the cell's own text when the cell cuts it.
    const QString tipText = QStringLiteral("索书号：I712/3\n位置：B架\n库存状态：遗失（%1）")
                                .arg(zhi(QStringLiteral("SELECT kuCunRiQi FROM shuJiKuoZhan WHERE shuJiId = 2")).toString());
    QVERIFY2(QToolTip::text() == tipText || QToolTip::text() == QStringLiteral("978-0-440\n") + tipText,
             qPrintable(QToolTip::text()));
    QToolTip::hideText();

    // Found again.
    h.tishi.qingKong();
    // A new menu for the same row: marking lost is now disabled.
    m = caiDan(1);
    QVERIFY(m);
    QVERIFY(!dian(m, QStringLiteral("登记为遗失…")));
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(dian(m, QStringLiteral("清除库存状态（已找回）…")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("已清除库存状态，此书回到书架。"));
    // Clearing sets kuCunZhuangTai back to NULL.
    QCOMPARE(zhi(QStringLiteral("SELECT kuCunZhuangTai IS NULL FROM shuJiKuoZhan WHERE shuJiId = 2")).toBool(), true);

    // A cancelled confirmation changes nothing.
    h.tishi.qingKong();
    // Row 0 is book 1, which has no extension row.
    m = caiDan(0);
    QVERIFY(m);
    h.tishi.daFu(QStringLiteral("取消"));
    QVERIFY(dian(m, QStringLiteral("登记为损坏…")));
    QTRY_COMPARE(h.tishi.jiLu.size(), 1);
    // After the cancel, book 1 still has no extension row.
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJiKuoZhan WHERE shuJiId = 1")).toInt(), 0);
}

// Creates the QApplication and runs the private slots. The class lives in this .cpp file, so its
// moc output is included at the end.
QTEST_MAIN(tst_books)
#include "tst_books.moc"
