// The loan-records function: its button, lists and loan period, the scanner desk driven by
// the keyboard alone, and the records written by the other panels, by the reset and found
// in an old file.
#include "biaoge.h"
#include "biaogeneirong.h"
#include "ceshi.h"
#include "database.h"
#include "chongzhianniu.h"
#include "circulation.h"
#include "jiehuangongnenglan.h"
#include "jieyuejilugongnenglan.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shizhong.h"
#include "shujigongnenglan.h"
#include "tongzhi.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace ceshi;

namespace {

// The fixed day that every Chang installs as the clock. All expected lending and return days in
// the assertions are this day. The default due day expected after a desk lend is thirty days
// later.
const QDate JIN(2026, 12, 15);

// Inserts a book whose id is one more than the largest id present, or 1 on an empty table through
// COALESCE. It returns that id by reading max(id) back. Because ids are computed rather than left
// to the database, the n-th book a test adds gets id n. The scanned codes in the data tables
// depend on this: "4" is the fourth book.
int shu(const QString& ming, const QString& isbn, const QString& zhuangTai = QStringLiteral("未借"),
        const QString& ren = QString())
{
    zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng)"
                           " VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi), ?, ?, ?, ?)"),
            {ming, isbn, zhuangTai, ren});
    // Reading max(id) gives the new row only because its id was made MAX+1 in the insert above.
    return zhi(QStringLiteral("SELECT max(id) FROM shuJi")).toInt();
}

// A reader in use, of kind 学生, with card `ka`.
void duZhe(const QString& ka, const QString& ming)
{
    // Class, contact and note are empty strings, and the creation day is fixed. Unlike the
    // overload below, this one returns nothing, so tests use it only for readers they reach by
    // card.
    zhiXing(QStringLiteral("INSERT INTO duZhe (kaHao, xingMing, banJi, leiBie, lianXi, beiZhu, zhuangTai, chuangJian)"
                           " VALUES (?, ?, '', '学生', '', '', '在用', '2026-09-01')"),
            {ka, ming});
}

// Open records as "shuId|borrower|lent|due", closed ones with "|returned".
QStringList jiLu()
{
    // Each returned record gets "|" and its return day only when guiHuan is nonzero. A nonzero
    // shuYiShanChu adds "|deleted". For example, book 2 lent to 李四 and later returned reads
    // "2|李四|lent|due|returned". Rows come in id order, which is the order the records were
    // written.
    QStringList r;
    for (const QVariantList& h :
         hang(QStringLiteral("SELECT shuId, jieYueRen, jieChuRiQi, yingHuanRiQi, guiHuan, guiHuanRiQi, shuYiShanChu"
                             " FROM jieYueJiLu ORDER BY id")))
        r << QStringLiteral("%1|%2|%3|%4").arg(h[0].toString(), h[1].toString(), h[2].toString(), h[3].toString())
                 + (h[4].toInt() ? QStringLiteral("|") + h[5].toString() : QString())
                 + (h[6].toInt() ? QStringLiteral("|deleted") : QString());
    return r;
}

// Only the statuses, in id order. Tests take this as a before-and-after snapshot to show that a
// refused scan changed no book.
QStringList zhuangTaiMen()
{
    QStringList r;
    for (const QVariantList& h : hang(QStringLiteral("SELECT zhuangTai FROM shuJi ORDER BY id")))
        r << h[0].toString();
    return r;
}

// Reads column c of qsim_BiaoGe for all rows, top to bottom. The list buttons in these tests fill
// that model, so this reads whichever loan list was shown last.
QStringList lie(int c)
{
    QStringList t;
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r)
        t << qsim_BiaoGe->index(r, c).data().toString();
    return t;
}

// A lent book with its open loan record, as lending on `jieChu` left it.
int jieChuShu(const QString& ming, const QString& isbn, const QString& ren, const QString& jieChu,
              const QString& yingHuan)
{
    // The book is stored as 已借 with borrower ren, and its record gets no return flag, so the loan
    // stays open. No reader id is set, so the record names a free name unless a test links it with
    // an UPDATE afterwards.
    const int id = shu(ming, isbn, QStringLiteral("已借"), ren);
    zhiXing(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi)"
                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {id, ming, isbn, ren, jieChu, yingHuan});
    return id;
}

// Returns the new reader's id by looking it up by card, not by last insert. Each test therefore
// gives its readers distinct cards. Status defaults to 在用; resetKeepsReaders passes 停用 for a
// reader who has left.
qlonglong duZhe(const QString& ka, const QString& ming, const QString& banJi,
                const QString& zhuangTai = QStringLiteral("在用"))
{
    zhiXing(QStringLiteral("INSERT INTO duZhe (kaHao, xingMing, banJi, leiBie, lianXi, beiZhu, zhuangTai, chuangJian)"
                           " VALUES (?, ?, ?, '学生', '', '', ?, '2026-09-01')"),
            {ka, ming, banJi, zhuangTai});
    return zhi(QStringLiteral("SELECT id FROM duZhe WHERE kaHao = ?"), {ka}).toLongLong();
}

// A loan record of book `shuId` to `ren`, of reader `duZheId` (0: a free name); open unless
// `guiHuanRiQi` is given.
void jiLuGei(int shuId, const QString& ren, qlonglong duZheId, const QString& guiHuanRiQi = QString())
{
    // Title and ISBN are the fixed text 'x', and the lend and due days are fixed. guiHuan is 1
    // exactly when a return day is given. A zero duZheId binds an empty QVariant, so the record
    // has no reader link. For example, jiLuGei(a, "路人", 0, day) adds a closed record for 路人 with
    // no reader.
    zhiXing(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi,"
                           " guiHuan, guiHuanRiQi, duZheId) VALUES (?, 'x', 'x', ?, '2026-12-01', '2026-12-31', ?, ?, ?)"),
            {shuId, ren, guiHuanRiQi.isEmpty() ? 0 : 1, guiHuanRiQi.isEmpty() ? QVariant() : QVariant(guiHuanRiQi),
             duZheId ? QVariant(duZheId) : QVariant()});
}

// Every reader's stored values, in id order.
QStringList duZheMen()
{
    // Every column of every reader is joined with '|'. A change to any field of any reader
    // therefore shows up as a differing string.
    QStringList r;
    for (const QVariantList& h : hang(QStringLiteral("SELECT id, kaHao, xingMing, banJi, leiBie, lianXi, beiZhu,"
                                                     " zhuangTai, chuangJian FROM duZhe ORDER BY id"))) {
        QStringList t;
        for (const QVariant& v : h)
            t << v.toString();
        r << t.join(QLatin1Char('|'));
    }
    return r;
}

// Status and borrower of every book, in id order.
QStringList shuMen()
{
    // A book with no borrower reads "未借|". The data tables of fastScansKeepTheirOrder spell out
    // all twelve books in this form.
    QStringList r;
    for (const QVariantList& h : hang(QStringLiteral("SELECT zhuangTai, jieYueReng FROM shuJi ORDER BY id")))
        r << h[0].toString() + QLatin1Char('|') + h[1].toString();
    return r;
}


// The fixture each test builds on its stack. The constructor sets the clock to JIN, and the
// destructor clears it with a null QDate. A QVERIFY that returns early still leaves the destructor
// to restore the clock. Members are destroyed in reverse order: qiang first, then the window, then
// tishi and jia.
struct Chang {
    JiaYuan jia;
    TiShi tishi;
    std::unique_ptr<MainWindow> w;
    // Null until daKai runs. qobject_cast leaves it null when the function box holds another kind
    // of panel, which sao checks before typing.
    jieYueJiLuGongNengLan* p = nullptr;

    Chang() { shizhong::sheZhi(JIN); }
    ~Chang() { shizhong::sheZhi(QDate()); }
    // Kept apart from the constructor so a test can destroy the window and build a new one over
    // the same database. normalUserOnlyLooks and oldFileShowsLentBooksAsUnknown do this after
    // changing tables.
    void chuangJian()
    {
        w = xianShiChuangKou();
        w->resize(1280, 800);
    }
    // Logs in, admin by default, opens the records function and takes its panel. It then clears
    // tishi, so prompts raised by the login do not count when a test later expects tishi.jiLu to
    // be empty.
    void daKai(const QString& ming = QStringLiteral("admin"), const QString& miMa = QStringLiteral("tulip"))
    {
        dengLu(*w, ming, miMa);
        w->qpb_JieYueJiLu->click();
        p = qobject_cast<jieYueJiLuGongNengLan*>(w->qgb_GongNengMianBan);
        tishi.qingKong();
    }
    // Scans (or types) the lines at the desk, each with its Enter, and waits until the last
    // has gone in.
    void sao(const QStringList& hang)
    {
        // A failure here returns from sao only. The test is already marked failed, and later
        // checks through p would dereference null.
        QVERIFY(p);
        p->qle_JiLu_SaoMa->setFocus();
        // setFocus may not take effect at once. Waiting for hasFocus makes the scanner's keys land
        // in the scan field and not in the widget that had focus before.
        QTRY_VERIFY(p->qle_JiLu_SaoMa->hasFocus());
        qiang.da(hang);
        QTRY_VERIFY(qiang.wan());
    }
    // The desk's list of actions, oldest first, as "code|title|borrower|what was done"; every
    // row stamped with the time.
    QStringList dongZuo() const
    {
        // Takes the first QTableView under the panel as the list of actions. When there is none,
        // it returns a one-line list so QCOMPARE shows a readable mismatch instead of crashing.
        QTableView* v = p->findChild<QTableView*>();
        if (!v)
            return {QStringLiteral("no list of actions")};
        QStringList r;
        const QAbstractItemModel* m = v->model();
        // Walks from the last model row up to the first, which yields oldest first, so the model
        // keeps the newest row at the top. Columns 1 to 4 are joined. A card scan such as
        // "DZ001||张三|读者" has an empty title column.
        for (int i = m->rowCount() - 1; i >= 0; --i) {
            QStringList h;
            for (int c = 1; c < 5; ++c)
                h << m->index(i, c).data().toString();
            // Column 0 must be exactly hh:mm:ss. Otherwise "no time" is appended, so an unstamped
            // row fails every comparison.
            if (!QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                     .match(m->index(i, 0).data().toString())
                     .hasMatch())
                h << QStringLiteral("no time");
            r << h.join(QLatin1Char('|'));
        }
        return r;
    }
    // Turns the oldest-first position into a model row counted from the bottom. With eight rows,
    // hong(7) checks model row 0, the newest. Unlike dongZuo, this does not check that the table
    // exists.
    bool hong(int hangHao) const  // the action row, oldest first, is red
    {
        const QAbstractItemModel* m = p->findChild<QTableView*>()->model();
        return m->index(m->rowCount() - 1 - hangHao, 4).data(Qt::ForegroundRole).value<QBrush>().color()
               == QColor(Qt::red);
    }
    QString zhuangTai() const { return p->qlb_JiLu_ZhuangTai->text(); }
    // Compares the label's palette colour for its own foreground role with pure red, which is how
    // refusals are told from successes.
    bool zhuangTaiHong() const
    {
        return p->qlb_JiLu_ZhuangTai->palette().color(p->qlb_JiLu_ZhuangTai->foregroundRole()) == QColor(Qt::red);
    }
    // Finds the undo button by its text and may return null. undoTheLastAction checks the pointer
    // before using it.
    QAbstractButton* cheXiao() const { return anNiu(p, QStringLiteral("撤销上一笔")); }
    // The desk offers a place to type a borrower's name (a label 借阅人 beside it).
    bool jieYueRenLan() const
    {
        // Uses isHidden and not isVisible. The check is about a label explicitly hidden, which
        // gives the same answer whether or not the panel itself is on screen.
        for (const QLabel* l : p->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("借阅人") && !l->isHidden())
                return true;
        return false;
    }
    // Returns an empty string both when the label pointer is null, as after a reset, and when the
    // label is hidden. Tests compare with "" for both.
    QString yuQi() const { return w->qlb_YuQi && !w->qlb_YuQi->isHidden() ? w->qlb_YuQi->text() : QString(); }
    SaoMaQiang qiang;
    // Types into the focused widget and presses Enter, as a scanner or a librarian does;
    // Chinese comes as the input method commits it.
    void jianPan(const QString& wenBen)
    {
        // Types into whatever widget has focus, so the caller must move focus first;
        // listsAndOverdueInRed waits for it before each call.
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        // One character at or above 0x80 sends the whole text through the input-method path. Key
        // clicks cannot produce Chinese characters, so a commit string delivers the text in one
        // piece, as a real input method would. Enter follows in both cases.
        bool ascii = true;
        for (const QChar ch : wenBen)
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(f, wenBen);
        } else {
            QInputMethodEvent e;
            e.setCommitString(wenBen);
            QApplication::sendEvent(f, &e);
        }
        QTest::keyClick(f, Qt::Key_Return);
    }
};

}  // namespace

// Each private slot is one behaviour. Slots ending in _data build row tables that the slot of the
// same name reads through QFETCH, once per row.
class tst_loanrecords : public QObject
{
    Q_OBJECT
private slots:
    void fifthFunctionButton();
    void scannerDeskWithTheKeyboardOnly();
    void fastScansKeepTheirOrder_data();
    void fastScansKeepTheirOrder();
    void scannerRefusals_data();
    void scannerRefusals();
    void undoTheLastAction_data();
    void undoTheLastAction();
    void listsFollowEveryWrite_data();
    void listsFollowEveryWrite();
    void listsAndOverdueInRed();
    void normalUserOnlyLooks();
    void otherPanelsAndResetKeepRecords_data();
    void otherPanelsAndResetKeepRecords();
    void oldFileShowsLentBooksAsUnknown();
    void unregisteredBorrowers();
    void resetKeepsReaders_data();
    void resetKeepsReaders();
};

// Before login the records button is hidden. After login it appears enabled, with the hover image
// and tooltip checked here.
void tst_loanrecords::fifthFunctionButton()
{
    Chang c;
    c.chuangJian();
    QVERIFY(c.w->qpb_JieYueJiLu->isHidden());
    dengLu(*c.w, QStringLiteral("admin"), QStringLiteral("tulip"));
    dengDaiJianXian(*c.w);
    // Faded in after the four others, in the same style.
    QVERIFY(c.w->qpb_JieYueJiLu->isVisible());
    QVERIFY(c.w->qpb_JieYueJiLu->isEnabled());
    QVERIFY(c.w->qpb_JieYueJiLu->styleSheet().contains(QStringLiteral(":/res/记录/记录-悬停.png")));
    QCOMPARE(c.w->qpb_JieYueJiLu->toolTip(), QStringLiteral("【借阅记录】功能"));
    c.tishi.qingKong();  // the first start's own prompt
    // The window must be active before the click. Otherwise focus cannot move into the scan field,
    // which is awaited further down.
    QVERIFY(QTest::qWaitForWindowActive(c.w.get()));
    c.w->qpb_JieYueJiLu->click();
    // dangQianGongNeng becomes 5 and qgb_GongNengLan[5] is shown. This ties the button to the
    // fifth function slot. The button stays disabled while its own function is open.
    QCOMPARE(dangQianGongNeng, 5);
    auto* p = qobject_cast<jieYueJiLuGongNengLan*>(c.w->qgb_GongNengMianBan);
    QVERIFY(p);
    // The first scan goes straight into the desk's field.
    QTRY_COMPARE(QApplication::focusWidget(), p->qle_JiLu_SaoMa.data());
    QVERIFY(qgb_GongNengLan[5]->isVisible());
    QVERIFY(!c.w->qpb_JieYueJiLu->isEnabled());
    // Cleared again so zuiHouWenBen reflects only the help text the help button raises.
    c.tishi.qingKong();
    c.w->qpb_BangZhu->click();
    QTRY_VERIFY(c.tishi.zuiHouWenBen().contains(QStringLiteral("此界面为借阅记录功能界面。")));
    // Another function gives the button back; a reset hides it again.
    c.w->qpb_ShuJi->click();
    // Choosing the books function re-enables the records button. Only that is checked here.
    QVERIFY(c.w->qpb_JieYueJiLu->isEnabled());
}

void tst_loanrecords::scannerDeskWithTheKeyboardOnly()
{
    Chang c;
    c.chuangJian();
    // On an empty table these become ids 1, 2 and 3. The desk is then given an id for the first
    // and third books and an ISBN for the second.
    const int a = shu(QStringLiteral("红楼梦"), QStringLiteral("9787020002207"));
    const int b = shu(QStringLiteral("呐喊"), QStringLiteral("9787020024759"));
    const int d = shu(QStringLiteral("围城"), QStringLiteral("9787020090006"));
    duZhe(QStringLiteral("DZ001"), QStringLiteral("张三"));
    duZhe(QStringLiteral("DZ002"), QStringLiteral("李四"));
    c.daKai();
    QVERIFY(c.p);

    // Three lendings: a card, Enter, the book's code, Enter; no question in between.
    c.sao({QStringLiteral("DZ001"), QString::number(a), QStringLiteral("DZ002"), QStringLiteral("9787020024759"),
           QStringLiteral("DZ001"), QString::number(d)});
    QCOMPARE(jiLu(), QStringList({QStringLiteral("%1|张三|2026-12-15|2027-01-14").arg(a),
                                  QStringLiteral("%1|李四|2026-12-15|2027-01-14").arg(b),
                                  QStringLiteral("%1|张三|2026-12-15|2027-01-14").arg(d)}));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi WHERE zhuangTai = '已借'")).toInt(), 3);
    QVERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    QVERIFY(c.p->qle_JiLu_SaoMa->text().isEmpty());
    QVERIFY(!c.jieYueRenLan());
    QCOMPARE(c.zhuangTai(), QStringLiteral("已借出：《围城》给 张三"));

    // A return by ISBN is done at once, with no reader at the desk.
    QTest::keyClick(c.p->qle_JiLu_SaoMa, Qt::Key_Escape);
    QVERIFY(!c.p->qlb_JiLu_DuZhe->isVisible());
    c.sao({QStringLiteral("9787020024759")});
    // SQLite's || gives NULL if either side is NULL. Equality with '未借' therefore also proves the
    // borrower was set to an empty string, not to NULL.
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai || jieYueReng FROM shuJi WHERE id = ?"), {b}).toString(),
             QStringLiteral("未借"));
    // Index 1 is 呐喊's record, closed on JIN. The other two stay open.
    QCOMPARE(jiLu().at(1), QStringLiteral("%1|李四|2026-12-15|2027-01-14|2026-12-15").arg(b));
    QCOMPARE(c.zhuangTai(), QStringLiteral("已还回：《呐喊》"));
    QVERIFY(!c.zhuangTaiHong());

    // A shelf book with no reader at the desk is lent to nobody: refused in red, and the
    // keys stay in the scan field.
    c.sao({QString::number(b)});
    QVERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    QCOMPARE(c.zhuangTai(), QStringLiteral("《呐喊》未借出：请先扫描借书证。"));
    QVERIFY(c.zhuangTaiHong());
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {b}).toString(), QStringLiteral("未借"));
    QCOMPARE(jiLu().size(), 3);

    QCOMPARE(c.tishi.jiLu.size(), 0);
    // Card rows have an empty title. The first card reads 读者 and later ones 换读者. The refused row
    // has no borrower and carries the refusal text in the last column. It is the eighth row, so
    // hong(7) checks that it is red.
    QCOMPARE(c.dongZuo(),
             QStringList({QStringLiteral("DZ001||张三|读者"), QStringLiteral("%1|红楼梦|张三|借出").arg(a),
                          QStringLiteral("DZ002||李四|换读者"), QStringLiteral("9787020024759|呐喊|李四|借出"),
                          QStringLiteral("DZ001||张三|换读者"), QStringLiteral("%1|围城|张三|借出").arg(d),
                          QStringLiteral("9787020024759|呐喊|李四|还回"),
                          QStringLiteral("%1|呐喊||《呐喊》未借出：请先扫描借书证。").arg(b)}));
    QVERIFY(c.hong(7));

    // "当前借出" lists the two open loans.
    c.p->qpb_JiLu_DangQian->click();
    QCOMPARE(lie(0), QStringList({"红楼梦", "围城"}));
    QCOMPARE(lie(2), QStringList({"张三", "张三"}));

    // The list of actions outlives the panel: another function and back keeps it, and its undo.
    const QStringList dong = c.dongZuo();
    c.w->qpb_ShuJi->click();
    c.w->qpb_JieYueJiLu->click();
    c.p = qobject_cast<jieYueJiLuGongNengLan*>(c.w->qgb_GongNengMianBan);
    QVERIFY(c.p);
    QCOMPARE(c.dongZuo(), dong);
    QVERIFY(c.cheXiao()->isEnabled());
}

void tst_loanrecords::fastScansKeepTheirOrder_data()
{
    // Each data row drives one run of fastScansKeepTheirOrder, which seeds the same twelve books
    // and two readers before typing the keys.
    QTest::addColumn<QStringList>("keys");     // lines typed at the desk, each ending in Enter
    QTest::addColumn<QStringList>("books");    // status|borrower of books 1..12 afterwards
    QTest::addColumn<QStringList>("actions");  // the desk's list, oldest first

    // Books 1-10 are lent to 读者1..读者10 (ISBN 97800000000NN), 11 and 12 are on the shelf;
    // 王五 holds card DZ001, 赵六 card DZ002.
    QStringList jieZhe;
    for (int i = 1; i <= 10; ++i)
        jieZhe << QStringLiteral("已借|读者%1").arg(i);
    // Books 11 and 12 unchanged, in the "status|borrower" form that shuMen gives.
    const QStringList kong = {"未借|", "未借|"};
    // Takes the list by value, so each row gets its own copy. It marks the given 1-based ids as
    // returned. For example, huan(jieZhe, {4, 6}) changes entries 3 and 5.
    auto huan = [&](QStringList b, std::initializer_list<int> ids) {
        for (int id : ids)
            b[id - 1] = QStringLiteral("未借|");
        return b;
    };
    // The action row expected for returning book id scanned as ma, for example "4|第4本|读者4|还回".
    auto huanHui = [](int id, const QString& ma) { return QStringLiteral("%1|第%2本|读者%2|还回").arg(ma).arg(id); };

    QTest::newRow("a second scan at once")
        << QStringList{"4", "6"} << huan(jieZhe, {4, 6}) + kong << QStringList{huanHui(4, "4"), huanHui(6, "6")};
    QStringList ma, dong;
    for (int i = 1; i <= 10; ++i) {
        // Every third book is scanned by its ISBN, zero-padded to two digits; 3 becomes the ISBN
        // ending in 03. The others are scanned by id. This mixes both kinds of code in one fast
        // pile.
        ma << (i % 3 == 0 ? QStringLiteral("97800000000%1").arg(i, 2, 10, QLatin1Char('0')) : QString::number(i));
        dong << huanHui(i, ma.last());
    }
    QTest::newRow("a pile of ten returns") << ma << huan(jieZhe, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) + kong << dong;
    // With 王五 still at the desk, scanning lent book 5 returns it rather than lending it. Book 11
    // goes to 王五.
    QTest::newRow("a lend, then the next code at once")
        << QStringList{"DZ001", "11", "5"} << huan(jieZhe, {5}) + QStringList{"已借|王五", "未借|"}
        << QStringList{"DZ001||王五|读者", "11|第11本|王五|借出", huanHui(5, "5")};
    // A shelf book before any card is refused and nothing waits: the codes after it go on.
    QTest::newRow("a shelf book before the card")
        << QStringList{"11", "5", "DZ002", "12"} << huan(jieZhe, {5}) + QStringList{"未借|", "已借|赵六"}
        << QStringList{"11|第11本||《第11本》未借出：请先扫描借书证。", huanHui(5, "5"), "DZ002||赵六|读者",
                       "12|第12本|赵六|借出"};
    // The refusal of shelf book 12 must not swallow the next code. The ISBN ending in 07 still
    // returns book 7.
    QTest::newRow("an ISBN right after a refused shelf book")
        << QStringList{"12", "9780000000007"} << huan(jieZhe, {7}) + kong
        << QStringList{"12|第12本||《第12本》未借出：请先扫描借书证。", huanHui(7, "9780000000007")};
}

void tst_loanrecords::fastScansKeepTheirOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, books);
    QFETCH(QStringList, actions);
    Chang c;
    c.chuangJian();
    // Books 1 to 12 get ids 1 to 12. The first ten are lent to 读者1..读者10, each with an open record
    // that is not yet overdue on JIN.
    for (int i = 1; i <= 12; ++i) {
        const QString ming = QStringLiteral("第%1本").arg(i);
        const QString isbn = QStringLiteral("97800000000%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i <= 10)
            jieChuShu(ming, isbn, QStringLiteral("读者%1").arg(i), QStringLiteral("2026-12-01"),
                      QStringLiteral("2026-12-31"));
        else
            shu(ming, isbn);
    }
    duZhe(QStringLiteral("DZ001"), QStringLiteral("王五"));
    duZhe(QStringLiteral("DZ002"), QStringLiteral("赵六"));
    c.daKai();
    c.sao(keys);
    QCOMPARE(shuMen(), books);
    QCOMPARE(c.tishi.jiLu.size(), 0);  // nothing asked, nothing waited for
    QCOMPARE(c.dongZuo(), actions);
    // Every return closed its own record today; every lend opened one.
    QCOMPARE(
        zhi(QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE guiHuan = 1 AND guiHuanRiQi = '2026-12-15'")).toInt(),
        books.mid(0, 10).count(QStringLiteral("未借|")));
    // Old open loans plus new lends must equal the books marked 已借. In the row that lends book 11,
    // that is nine plus one, ten.
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE guiHuan = 0")).toInt(),
             books.filter(QRegularExpression(QStringLiteral("^已借"))).size());
    QVERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    QVERIFY(c.p->qle_JiLu_SaoMa->text().isEmpty());
}

void tst_loanrecords::scannerRefusals_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("lendsAfterCard");  // a card, then the same code, lends the book
    // Book 一 has ISBN "2" while book id 2 also exists, so "2" matches two books. Books 二 and 三
    // share ISBN "978-7". "12345" and "x1" match neither an id nor an ISBN.
    QTest::newRow("unknown") << QStringList{"12345"} << "没有与条码【12345】对应的书籍。" << false;
    QTest::newRow("blank around an id is still no ISBN")
        << QStringList{"x1"} << "没有与条码【x1】对应的书籍。" << false;
    QTest::newRow("id of one, ISBN of another")
        << QStringList{"2"} << "条码【2】对应多本书籍，请在借还功能中办理。" << false;
    QTest::newRow("same ISBN twice") << QStringList{"978-7"} << "条码【978-7】对应多本书籍，请在借还功能中办理。"
                                     << false;
    // Only these two rows lend afterwards, because only 一 is a single shelf book.
    QTest::newRow("shelf book without a card") << QStringList{"1"} << "《一》未借出：请先扫描借书证。" << true;
    // Empty and space-only lines add no action row, so the refusal of "1" is still the only entry
    // in the list.
    QTest::newRow("empty lines around it")
        << QStringList{"", "1", "  "} << "《一》未借出：请先扫描借书证。" << true;
}

void tst_loanrecords::scannerRefusals()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, refusal);
    QFETCH(bool, lendsAfterCard);
    Chang c;
    c.chuangJian();
    shu(QStringLiteral("一"), QStringLiteral("2"));
    shu(QStringLiteral("二"), QStringLiteral("978-7"));
    shu(QStringLiteral("三"), QStringLiteral("978-7"));
    duZhe(QStringLiteral("DZ001"), QStringLiteral("王五"));
    c.daKai();
    // Statuses taken after login and before the scans, so the later comparison covers only what
    // the desk did.
    const QStringList vorher = zhuangTaiMen();
    c.sao(keys);
    // In red in the desk itself, and in its list; no prompt, nothing written.
    QCOMPARE(c.tishi.jiLu.size(), 0);
    QCOMPARE(c.zhuangTai(), refusal);
    QVERIFY(c.zhuangTaiHong());
    // Exactly one action row, whatever the number of lines typed.
    QCOMPARE(c.dongZuo().size(), 1);
    QVERIFY(c.dongZuo().first().endsWith(QLatin1Char('|') + refusal));
    QVERIFY(c.hong(0));
    QCOMPARE(zhuangTaiMen(), vorher);
    QCOMPARE(jiLu(), QStringList());
    // Nothing waits for more input: the next keys go to the scan field.
    QVERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    QVERIFY(c.p->qle_JiLu_SaoMa->text().isEmpty());
    if (!lendsAfterCard)
        return;
    // The reader's card, then the same book, lends it.
    c.sao({QStringLiteral("DZ001"), keys.filter(QRegularExpression(QStringLiteral("\\S"))).first()});
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai || jieYueReng FROM shuJi WHERE id = 1")).toString(),
             QStringLiteral("已借王五"));
    QVERIFY(!c.zhuangTaiHong());
}

void tst_loanrecords::undoTheLastAction_data()
{
    // between names a change made straight in the database, standing for another desk, after the
    // desk's action and before the undo.
    QTest::addColumn<QString>("action");   // "return" or "lend"
    QTest::addColumn<bool>("byKey");       // Ctrl+Z in the desk, else the button
    QTest::addColumn<QString>("between");  // what another desk does before the undo
    QTest::addColumn<bool>("undone");
    QTest::newRow("return, Ctrl+Z") << "return" << true << "" << true;
    QTest::newRow("lend, button") << "lend" << false << "" << true;
    QTest::newRow("return, lent again elsewhere") << "return" << true << "lend" << false;
    QTest::newRow("lend, returned elsewhere") << "lend" << false << "return" << false;
    QTest::newRow("return, deleted elsewhere") << "return" << false << "delete" << false;
}

void tst_loanrecords::undoTheLastAction()
{
    QFETCH(QString, action);
    QFETCH(bool, byKey);
    QFETCH(QString, between);
    QFETCH(bool, undone);
    Chang c;
    c.chuangJian();
    // For a return, the book starts lent to 张三 and already overdue. For a lend, it starts on the
    // shelf and is lent to 李四 by card.
    const bool huan = action == QLatin1String("return");
    const int id = huan ? jieChuShu(QStringLiteral("红楼梦"), QStringLiteral("I1"), QStringLiteral("张三"),
                                    QStringLiteral("2026-11-01"), QStringLiteral("2026-12-01"))
                        : shu(QStringLiteral("红楼梦"), QStringLiteral("I1"));
    duZhe(QStringLiteral("DZ001"), QStringLiteral("李四"));
    c.daKai();
    QAbstractButton* che = c.cheXiao();
    QVERIFY(che);
    QVERIFY(!che->isEnabled());  // nothing done yet
    // Every column of every record is saved, so a successful undo must restore the rows exactly,
    // not just their statuses.
    const QList<QVariantList> jiLuQian = hang(QStringLiteral("SELECT * FROM jieYueJiLu ORDER BY id"));
    const QString shuQian = shuMen().first();
    // The overdue list is shown before the action so the test can see it empty after a return and
    // fill again after the undo.
    c.p->qpb_JiLu_YuQi->click();
    c.sao(huan ? QStringList{QStringLiteral("1")} : QStringList{QStringLiteral("DZ001"), QStringLiteral("1")});
    QCOMPARE(shuMen().first(), huan ? QStringLiteral("未借|") : QStringLiteral("已借|李四"));
    QVERIFY(che->isEnabled());
    if (huan)
        QTRY_COMPARE(qsim_BiaoGe->rowCount(), 0);  // the overdue list followed the return

    // Each branch leaves the book in a state the desk's action did not produce. The undo must then
    // refuse and leave both tables as they are after this change.
    if (between == QLatin1String("lend"))
        QVERIFY(zhiXing(QStringLiteral("UPDATE shuJi SET zhuangTai = '已借', jieYueReng = '赵六' WHERE id = ?"), {id}));
    else if (between == QLatin1String("return"))
        QVERIFY(zhiXing(QStringLiteral("UPDATE shuJi SET zhuangTai = '未借', jieYueReng = '' WHERE id = ?"), {id}));
    else if (between == QLatin1String("delete"))
        QVERIFY(zhiXing(QStringLiteral("DELETE FROM shuJi WHERE id = ?"), {id}));
    const QList<QVariantList> jiLuZhiHou = hang(QStringLiteral("SELECT * FROM jieYueJiLu ORDER BY id"));
    const QStringList shuZhiHou = shuMen();

    if (byKey)
        QTest::keyClick(c.p->qle_JiLu_SaoMa, Qt::Key_Z, Qt::ControlModifier);
    else
        che->click();
    QCOMPARE(c.tishi.jiLu.size(), 0);
    // Disabled after any attempt, success or refusal. Only the last action can be taken back, and
    // only once.
    QVERIFY(!che->isEnabled());  // the last action only, once
    QVERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    if (undone) {
        // The same record as before the action: reopened with its dates, or gone again.
        QCOMPARE(hang(QStringLiteral("SELECT * FROM jieYueJiLu ORDER BY id")), jiLuQian);
        QCOMPARE(shuMen().first(), huan ? shuQian : QStringLiteral("未借|"));
        QVERIFY(!c.zhuangTaiHong());
        QCOMPARE(c.dongZuo().last(),
                 huan ? QStringLiteral("1|红楼梦|张三|撤销还回") : QStringLiteral("1|红楼梦|李四|撤销借出"));
        if (huan)
            QTRY_COMPARE(lie(0), QStringList({"红楼梦"}));  // overdue again
    } else {
        QCOMPARE(hang(QStringLiteral("SELECT * FROM jieYueJiLu ORDER BY id")), jiLuZhiHou);
        QCOMPARE(shuMen(), shuZhiHou);
        // A refusal is red, starts with 无法撤销, and is logged as the newest action row, also in red.
        QVERIFY(c.zhuangTaiHong());
        QVERIFY(c.zhuangTai().startsWith(QStringLiteral("无法撤销")));
        QVERIFY(c.hong(c.dongZuo().size() - 1));
    }
    // A second undo has nothing left to take back.
    QTest::keyClick(c.p->qle_JiLu_SaoMa, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(c.zhuangTai(), QStringLiteral("没有可以撤销的还回或借出。"));
    QCOMPARE(hang(QStringLiteral("SELECT * FROM jieYueJiLu ORDER BY id")), undone ? jiLuQian : jiLuZhiHou);
}

void tst_loanrecords::listsFollowEveryWrite_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("list");  // the loan list shown during the write: 0 current, 1 overdue, 2 history, -1 none
    QTest::addColumn<QStringList>("listed");  // its titles afterwards
    QTest::addColumn<QString>("count");       // the status bar afterwards, empty when hidden

    // After a desk lend, 逾期书 is still lent and overdue, so the count stays at one. Every other
    // write ends that loan and hides the count.
    const QString yiBen = QStringLiteral("有1本书逾期未还");
    QTest::newRow("return at the desk") << "desk return" << 1 << QStringList() << "";
    // In the history row, 王五 first gets 在馆书 from the desk. It is listed before his earlier loan
    // 在借书.
    QTest::newRow("lend at the desk") << "desk lend" << 0 << QStringList{"逾期书", "在借书", "在馆书"} << yiBen;
    QTest::newRow("lend at the desk, history of the borrower")
        << "desk lend" << 2 << QStringList{"在馆书", "在借书"} << yiBen;
    QTest::newRow("return at the lending panel") << "panel return" << -1 << QStringList() << "";
    QTest::newRow("delete of a lent book") << "delete" << -1 << QStringList() << "";
    QTest::newRow("cell edit of 状态") << "cell edit" << -1 << QStringList() << "";
}

void tst_loanrecords::listsFollowEveryWrite()
{
    QFETCH(QString, write);
    QFETCH(int, list);
    QFETCH(QStringList, listed);
    QFETCH(QString, count);
    Chang c;
    c.chuangJian();
    // 逾期书 is overdue on JIN, 在借书 is lent to 王五 and not yet due, and 在馆书 is on the shelf. Only the
    // first is counted as late.
    const int a = jieChuShu(QStringLiteral("逾期书"), QStringLiteral("A1"), QStringLiteral("张三"),
                            QStringLiteral("2026-11-01"), QStringLiteral("2026-12-01"));
    jieChuShu(QStringLiteral("在借书"), QStringLiteral("B1"), QStringLiteral("王五"), QStringLiteral("2026-12-10"),
              QStringLiteral("2027-01-09"));
    const int kong = shu(QStringLiteral("在馆书"), QStringLiteral("C1"));
    duZhe(QStringLiteral("DZ001"), QStringLiteral("王五"));
    c.daKai();
    QCOMPARE(c.yuQi(), QStringLiteral("有1本书逾期未还"));

    if (write == QLatin1String("desk return") || write == QLatin1String("desk lend")) {
        if (list == 0)
            c.p->qpb_JiLu_DangQian->click();
        else if (list == 1)
            c.p->qpb_JiLu_YuQi->click();
        else {
            c.p->qle_JiLu_LiShi->setText(QStringLiteral("王五"));
            c.p->qpb_JiLu_LiShi->click();
        }
        // Waiting until the list differs from its earlier contents catches an update that arrives
        // after sao returns.
        const QStringList vorher = lie(0);
        c.sao(write == QLatin1String("desk return") ? QStringList{QString::number(a)}
                                                    : QStringList{QStringLiteral("DZ001"), QString::number(kong)});
        QTRY_VERIFY(lie(0) != vorher);
        QCOMPARE(lie(0), listed);
        QVERIFY(c.p->qle_JiLu_SaoMa->hasFocus());  // the list followed without taking the keys
    } else if (write == QLatin1String("panel return")) {
        c.w->qpb_JieHuan->click();
        auto* jh = qobject_cast<JieHuanGongNengLan*>(c.w->qgb_GongNengMianBan);
        QVERIFY(jh);
        jh->qle_JieHuan_JieShuReng_ChaXun->setText(QStringLiteral("逾期书"));
        jh->qpb_JieHuan_JieShuReng_ChaXun->click();
        QTableView* v = jh->qtv_JieHuan_JieShuReng;
        // Clicking a cell of row 0 selects the found loan. jieShuRengId must then be a before the
        // return is pressed.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 1)).center());
        QCOMPARE(jh->jieShuRengId, a);
        // The answer 确定 is handed to tishi before the click that asks for it. The test then waits
        // until tishi no longer reports it as waiting.
        c.tishi.daFu(QStringLiteral("确定"));
        jh->qpb_JieHuan_JieShuReng_Huan->click();
        QTRY_VERIFY(!c.tishi.daiDaFu());
    } else {
        c.w->qpb_ShuJi->click();
        auto* sj = qobject_cast<shuJiGongNengLan*>(c.w->qgb_GongNengMianBan);
        QVERIFY(sj);
        if (write == QLatin1String("delete")) {
            anNiu(sj, QStringLiteral("删除书籍记录"))->click();
            // The delete form's ID field exists only after the delete button is pressed, so the
            // test waits for the pointer.
            QTRY_VERIFY(sj->qle_ShuJi_Shan_ID);
            sj->qle_ShuJi_Shan_ID->setText(QString::number(a));
            c.tishi.daFu(QStringLiteral("确定"));
            sj->qpb_ShuJi_ShanChu->click();
            QTRY_VERIFY(!c.tishi.daiDaFu());
            QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi WHERE id = ?"), {a}).toInt(), 0);
        } else {
            QVERIFY(liebiao::lieChuSuoYouShuJi(c.w.get()));
            // Ids start at 1 in insertion order, so book a sits in row a - 1. Column 8 holds its
            // status, checked to be 已借 before the edit.
            const QModelIndex i = qsim_BiaoGe->index(a - 1, 8);
            QCOMPARE(i.data().toString(), QStringLiteral("已借"));
            QWidget* vp = qtv_BiaoGe->viewport();
            const QPoint d = qtv_BiaoGe->visualRect(i).center();
            // Click, press, double-click and release on the same point open the cell editor. The
            // test then waits for a visible QLineEdit inside the viewport.
            QTest::mouseClick(vp, Qt::LeftButton, {}, d);
            QTest::mousePress(vp, Qt::LeftButton, {}, d);
            QTest::mouseDClick(vp, Qt::LeftButton, {}, d);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, d);
            QLineEdit* e = nullptr;
            QTRY_VERIFY((e = vp->findChild<QLineEdit*>()) && e->isVisible());
            e->setText(QStringLiteral("未借"));
            c.tishi.daFu(QStringLiteral("确定"));
            QTest::keyClick(e, Qt::Key_Return);
            QTRY_VERIFY(!c.tishi.daiDaFu());
            QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {a}).toString(),
                     QStringLiteral("未借"));
        }
    }
    // Waited for because the status bar may update after the write completes. "" means the label
    // is hidden or gone.
    QTRY_COMPARE(c.yuQi(), count);
}

void tst_loanrecords::listsAndOverdueInRed()
{
    Chang c;
    c.chuangJian();
    shu(QStringLiteral("一"), QStringLiteral("I1"));
    shu(QStringLiteral("二"), QStringLiteral("I2"));
    duZhe(QStringLiteral("DZ001"), QStringLiteral("王五"));
    c.daKai();
    // A shorter loan period, saved at once.
    c.p->qsb_JiLu_JieQi->setValue(10);
    QCOMPARE(zhi(QStringLiteral("SELECT zhi FROM sheZhi WHERE ming = 'jieQi'")).toString(), QStringLiteral("10"));
    // The clock is moved back to the lend day, and focus is set again before scanning. Both books
    // are lent to 王五 and due ten days later.
    shizhong::sheZhi(QDate(2026, 12, 1));
    c.p->qle_JiLu_SaoMa->setFocus();
    QTRY_VERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    c.sao({QStringLiteral("DZ001"), QStringLiteral("1"), QStringLiteral("2")});
    QCOMPARE(c.tishi.jiLu.size(), 0);
    shizhong::sheZhi(JIN);  // due 12-11, so four days late
    // Book 二's due day is moved past JIN, so only 一 is late.
    QVERIFY(zhiXing(QStringLiteral("UPDATE jieYueJiLu SET yingHuanRiQi = '2026-12-20' WHERE shuId = 2")));
    c.p->qpb_JiLu_YuQi->click();
    QCOMPARE(lie(0), QStringList({"一"}));
    // Column 6 of the overdue list holds the days late, 4 here. The title cell of a late row is
    // red.
    QCOMPARE(lie(6), QStringList({"4"}));
    QCOMPARE(qsim_BiaoGe->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    c.p->qpb_JiLu_DangQian->click();
    QCOMPARE(lie(0), QStringList({"一", "二"}));
    // In the current list, column 3 is red only for the late loan.
    QCOMPARE(qsim_BiaoGe->index(0, 3).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(qsim_BiaoGe->index(1, 3).data(Qt::ForegroundRole).value<QBrush>().color() != QColor(Qt::red));
    // History: Enter in the search field runs it; nothing found is refused.
    c.p->qle_JiLu_LiShi->setFocus();
    QTRY_VERIFY(c.p->qle_JiLu_LiShi->hasFocus());
    // Enter in the history field runs the search. The ISBN I2 finds only 二.
    c.jianPan(QStringLiteral("I2"));
    QCOMPARE(lie(0), QStringList({"二"}));
    c.p->qle_JiLu_LiShi->clear();
    c.p->qle_JiLu_LiShi->setFocus();  // the listing hands the focus to the table
    QTRY_VERIFY(c.p->qle_JiLu_LiShi->hasFocus());
    // Non-ASCII text, so jianPan sends it through the input method. A search with no match raises
    // a prompt and leaves an empty list.
    c.jianPan(QStringLiteral("没有这个人"));
    QTRY_COMPARE(c.tishi.zuiHouWenBen(), QStringLiteral("没有符合查询条件的记录。"));
    QCOMPARE(qsim_BiaoGe->rowCount(), 0);

    // The next login says how many are late.
    c.w.reset();
    c.chuangJian();
    dengLu(*c.w, QStringLiteral("admin"), QStringLiteral("tulip"));
    QVERIFY(c.w->qlb_YuQi);
    QCOMPARE(c.w->qlb_YuQi->text(), QStringLiteral("有1本书逾期未还"));
}

void tst_loanrecords::normalUserOnlyLooks()
{
    Chang c;
    c.chuangJian();
    jieChuShu(QStringLiteral("一"), QStringLiteral("I1"), QStringLiteral("张三"), QStringLiteral("2026-12-01"),
              QStringLiteral("2026-12-31"));
    // A user of kind normal is added directly, and the window is rebuilt before logging in as that
    // user.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES ('lu', 'pw', 'normal')")));
    c.w.reset();
    c.chuangJian();
    c.daKai(QStringLiteral("lu"), QStringLiteral("pw"));
    QVERIFY(c.p);
    // A normal user cannot change the loan period or use the scan field, and gets no borrower
    // field. Listing the current loans still works.
    QVERIFY(!c.p->qsb_JiLu_JieQi->isEnabled());
    QVERIFY(!c.p->qle_JiLu_SaoMa->isEnabled());
    QVERIFY(!c.jieYueRenLan());
    c.p->qpb_JiLu_DangQian->click();
    QCOMPARE(lie(0), QStringList({"一"}));
    // No editor opens on a loan list, for any user.
    const QModelIndex i = qsim_BiaoGe->index(0, 2);
    c.tishi.qingKong();
    const QRect r = qtv_BiaoGe->visualRect(i);
    QTest::mouseDClick(qtv_BiaoGe->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QVERIFY(!qtv_BiaoGe->indexWidget(i));
    QVERIFY(!QApplication::focusWidget() || !qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QCOMPARE(c.tishi.jiLu.size(), 0);
}

void tst_loanrecords::otherPanelsAndResetKeepRecords_data()
{
    QTest::addColumn<bool>("clearBooks");
    QTest::newRow("reset keeps books") << false;
    QTest::newRow("reset clears books") << true;
}

void tst_loanrecords::otherPanelsAndResetKeepRecords()
{
    QFETCH(bool, clearBooks);
    Chang c;
    c.chuangJian();
    const int a = shu(QStringLiteral("一"), QStringLiteral("I1"));
    dengLu(*c.w, QStringLiteral("admin"), QStringLiteral("tulip"));
    // Lending panel.
    c.w->qpb_JieHuan->click();
    auto* jh = qobject_cast<JieHuanGongNengLan*>(c.w->qgb_GongNengMianBan);
    QVERIFY(jh);
    jh->qle_JieHuan_TuShuGuan_ChaXun->setText(QStringLiteral("一"));
    jh->qpb_JieHuan_TuShuGuan_ChaXun->click();
    // The chosen book and row are set on the panel's fields directly rather than by clicking a
    // result row. The lend goes to the free name 赵六.
    jh->tuShuGuanId = a;
    jh->tuShuGuanHang = 0;
    jh->qle_JieHuan_JieYueReng->setText(QStringLiteral("赵六"));
    c.tishi.daFu(QStringLiteral("确定"));
    jh->qpb_JieHuan_TuShuGuan_Jie->click();
    QTRY_VERIFY(!c.tishi.daiDaFu());
    // A lend from the lending panel writes the same record as the desk: lent on JIN and due thirty
    // days later.
    QCOMPARE(jiLu(), QStringList({QStringLiteral("%1|赵六|2026-12-15|2027-01-14").arg(a)}));

    // The reset: three confirmations; the books go or stay, and the records with them.
    c.tishi.qingKong();
    // The three answers are given in the order the reset asks: confirm, then whether to clear
    // books (是 or 否), then confirm again.
    c.tishi.daFu(QStringLiteral("确定"));
    c.tishi.daFu(clearBooks ? QStringLiteral("是") : QStringLiteral("否"));
    c.tishi.daFu(QStringLiteral("再次确定"));
    // The reset button's Send signal is emitted directly, so the reset runs without a click.
    emit c.w->qpb_ChongZhi->Send(QString());
    QTRY_VERIFY(!c.tishi.daiDaFu());
    // Records go with the books: none remain when books are cleared, and the one record remains
    // when they are kept. Either way, the late-count label is gone and the records button is
    // hidden again.
    QCOMPARE(jiLu().size(), clearBooks ? 0 : 1);
    QVERIFY(!c.w->qlb_YuQi);
    QVERIFY(c.w->qpb_JieYueJiLu->isHidden());
}

void tst_loanrecords::oldFileShowsLentBooksAsUnknown()
{
    Chang c;
    c.chuangJian();
    // What a program without records leaves: a lent book and no loan tables.
    shu(QStringLiteral("旧书"), QStringLiteral("OLD"), QStringLiteral("已借"), QStringLiteral("老王"));
    // With both loan tables dropped, the new window must cope with a lent book that has no record
    // at all.
    QVERIFY(zhiXing(QStringLiteral("DROP TABLE jieYueJiLu")));
    QVERIFY(zhiXing(QStringLiteral("DROP TABLE sheZhi")));
    c.w.reset();
    c.chuangJian();
    c.daKai();
    c.p->qpb_JiLu_DangQian->click();
    QCOMPARE(lie(0), QStringList({"旧书"}));
    QCOMPARE(lie(2), QStringList({"老王"}));
    // With no record to read, the lend column shows 未知 and columns 4 and 6 are empty. The overdue
    // list stays empty because no due day is known.
    QCOMPARE(lie(3), QStringList({"未知"}));
    QCOMPARE(lie(4), QStringList({""}));
    QCOMPARE(lie(6), QStringList({""}));
    c.p->qpb_JiLu_YuQi->click();
    QCOMPARE(qsim_BiaoGe->rowCount(), 0);
}

void tst_loanrecords::unregisteredBorrowers()
{
    Chang c;
    c.chuangJian();
    // 王一 is a registered reader. His open loan of 甲 and one closed record are linked to him
    // through duZheId.
    const qlonglong wang = duZhe(QStringLiteral("K001"), QStringLiteral("王一"), QStringLiteral("三年级一班"));
    const int a = jieChuShu(QStringLiteral("甲"), QStringLiteral("A1"), QStringLiteral("王一"),
                            QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"));
    QVERIFY(zhiXing(QStringLiteral("UPDATE jieYueJiLu SET duZheId = ? WHERE shuId = ?"), {wang, a}));
    jiLuGei(a, QStringLiteral("王一"), wang, QStringLiteral("2026-11-20"));
    jieChuShu(QStringLiteral("乙"), QStringLiteral("B1"), QStringLiteral("路人"), QStringLiteral("2026-12-01"),
              QStringLiteral("2026-12-31"));
    // These two closed records on book 甲 carry only free names, with no reader id.
    jiLuGei(a, QStringLiteral("路人"), 0, QStringLiteral("2026-11-10"));
    jiLuGei(a, QStringLiteral("旧客"), 0, QStringLiteral("2026-10-10"));
    jieChuShu(QStringLiteral("丙"), QStringLiteral("C1"), QStringLiteral("张三"), QStringLiteral("2026-12-02"),
              QStringLiteral("2027-01-01"));
    const int kong = shu(QStringLiteral("丁"), QStringLiteral("D1"));
    c.daKai();
    auto biao = [] {
        QStringList r;
        for (int i = 0; i < qsim_BiaoGe->rowCount(); ++i)
            r << QStringList{qsim_BiaoGe->index(i, 0).data().toString(), qsim_BiaoGe->index(i, 1).data().toString(),
                             qsim_BiaoGe->index(i, 2).data().toString()}
                     .join(QLatin1Char('|'));
        return r;
    };
    QAbstractButton* b = anNiu(c.p, QStringLiteral("未登记借阅人"));
    QVERIFY(b);
    b->click();
    QCOMPARE(c.tishi.jiLu.size(), 0);
    QCOMPARE(qsim_BiaoGe->columnCount(), 3);
    QCOMPARE(qsim_BiaoGe->headerData(0, Qt::Horizontal).toString(), QStringLiteral("借阅人"));
    // The reader's name is not among them; names only in the history are.
    QCOMPARE(biao(), QStringList({"张三|1|1", "旧客|0|1", "路人|1|2"}));
    QCOMPARE(liebiao::jiLu().mingCheng(), QStringLiteral("未登记借阅人"));
    QCOMPARE(liebiaowenjian::biaoTi(liebiaowenjian::duQuBiaoGe()), QStringLiteral("墨舟 未登记借阅人"));
    // Read-only.
    QVERIFY(!liebiao::jiLu().cunChu());
    const QModelIndex i = qsim_BiaoGe->index(0, 0);
    QTest::mouseDClick(qtv_BiaoGe->viewport(), Qt::LeftButton, Qt::NoModifier, qtv_BiaoGe->visualRect(i).center());
    QVERIFY(!qtv_BiaoGe->viewport()->findChild<QLineEdit*>());
    QCOMPARE(c.tishi.jiLu.size(), 0);

    // A lend to a free name (the desk lends to cards only: as the lending panel lends, with
    // its change notice) shows at once.
    QVERIFY(jiehuan::jieChu(kong, QStringLiteral("路人"), shizhong::jinTian()).wan());
    tongzhi::shuJiBianLe();
    QTRY_COMPARE(biao(), QStringList({"张三|1|1", "旧客|0|1", "路人|2|3"}));
    QCOMPARE(liebiao::jiLu().mingCheng(), QStringLiteral("未登记借阅人"));
}

void tst_loanrecords::resetKeepsReaders_data()
{
    QTest::addColumn<bool>("clearBooks");
    QTest::newRow("reset keeps books") << false;
    QTest::newRow("reset clears books") << true;
}

void tst_loanrecords::resetKeepsReaders()
{
    QFETCH(bool, clearBooks);
    Chang c;
    c.chuangJian();
    // Three readers, one of them 停用. Two records are linked to readers: 王一's open loan and 毕业生's
    // closed one. 乙's loan to 路人 has no link.
    const qlonglong wang = duZhe(QStringLiteral("K001"), QStringLiteral("王一"), QStringLiteral("三年级一班"));
    duZhe(QStringLiteral("K002"), QStringLiteral("李二"), QStringLiteral("三年级一班"));
    const qlonglong bi = duZhe(QStringLiteral("K003"), QStringLiteral("毕业生"), QStringLiteral("六年级一班"),
                               QStringLiteral("停用"));
    const int a = jieChuShu(QStringLiteral("甲"), QStringLiteral("A1"), QStringLiteral("王一"),
                            QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"));
    QVERIFY(zhiXing(QStringLiteral("UPDATE jieYueJiLu SET duZheId = ? WHERE shuId = ?"), {wang, a}));
    jiLuGei(a, QStringLiteral("毕业生"), bi, QStringLiteral("2026-06-30"));
    jieChuShu(QStringLiteral("乙"), QStringLiteral("B1"), QStringLiteral("路人"), QStringLiteral("2026-12-01"),
              QStringLiteral("2026-12-31"));
    const QStringList duZheQian = duZheMen();
    QCOMPARE(duZheQian.size(), 3);
    const QString lianJie = QStringLiteral("SELECT shuId, duZheId, guiHuan FROM jieYueJiLu WHERE duZheId IS NOT NULL"
                                           " ORDER BY id");
    const QList<QVariantList> lianQian = hang(lianJie);
    QCOMPARE(lianQian.size(), 2);
    dengLu(*c.w, QStringLiteral("admin"), QStringLiteral("tulip"));
    c.tishi.qingKong();
    c.tishi.daFu(QStringLiteral("确定"));
    c.tishi.daFu(clearBooks ? QStringLiteral("是") : QStringLiteral("否"));
    c.tishi.daFu(QStringLiteral("再次确定"));
    emit c.w->qpb_ChongZhi->Send(QString());
    QTRY_VERIFY(!c.tishi.daiDaFu());
    // The success message differs by choice: the plain one when books are cleared, and the one
    // that mentions kept book records otherwise.
    QVERIFY(c.tishi.wenBen().contains(clearBooks ? QStringLiteral("重置成功") : QStringLiteral("重置成功（保留书籍记录）")));

    // A class list is real work: the register stays as it was, whatever goes with the books.
    QCOMPARE(duZheMen(), duZheQian);
    // No record is left naming a reader that is gone; kept records keep their readers.
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE duZheId IS NOT NULL"
                                " AND duZheId NOT IN (SELECT id FROM duZhe)"))
                 .toInt(),
             0);
    // Linked records vanish with the books, or stay identical when books are kept.
    QCOMPARE(hang(lianJie), clearBooks ? QList<QVariantList>() : lianQian);
    // The kept open loan still counts against its reader.
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE duZheId = ? AND guiHuan = 0"), {wang}).toInt(),
             clearBooks ? 0 : 1);
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include below is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_loanrecords)
#include "tst_loanrecords.moc"
