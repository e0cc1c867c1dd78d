// Editing single values in the central table: who may open an editor, the checks on the
// typed value, the confirmation, and what reaches the database.
#include "biaoge.h"
#include "ceshi.h"
#include "circulation.h"
#include "mainwindow.h"
#include "password.h"
#include "quanju.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <algorithm>

using namespace ceshi;

namespace {

// Builds the confirmation text by concatenating strings rather than with arg(), so values such as
// "%2x%1" appear in the expected text exactly as typed.
QString queRen(const QString& jiu, const QString& xin)
{
    return QStringLiteral("确定要把数据 【'") + jiu + QStringLiteral("'】 更改为： 【'") + xin
           + QStringLiteral("'】 吗？");
}

// The prompt texts are compared whole, so any change to the program's wording has to be repeated
// here. The three length limits below are 10, 100 and 200, depending on the field.
const QString YI_BAO_CUN = QStringLiteral("已保存。");
const QString QU_XIAO = QStringLiteral("取消保存。");
// Lengths are counted in UTF-16 units. Each emoji used below is a surrogate pair, so five of them
// make 10 units and pass, while five plus an "a" make 11 and are refused with this text.
const QString CHANG_10 = QStringLiteral("修改后数据长度不能超过10个字符。");
const QString CHANG_100 = QStringLiteral("修改后数据长度不能超过100个字符。");
const QString CHANG_200 = QStringLiteral("修改后数据长度不能超过200个字符。");
// As the rows show, this refusal comes only after the confirmation has been answered, unlike the
// length and empty-name refusals, which come with no confirmation at all.
const QString JIAN_PAN = QStringLiteral("无法修改为有中文或者有非键盘上的字符的值。");
const QString ID_LIE = QStringLiteral("ID列不能编辑。");
const QString ZHI_KAN = QStringLiteral("普通用户只能查看，不能编辑。");

// The shuJi fields in the column order of the books listing. bookRules turns a column number into
// a stored field name by indexing this array, so its order must match the table's 11 columns,
// which bookRules checks with columnCount.
const char* const SHU_JI_ZI_DUAN[] = {"id",        "shuMing",    "zuoZhe",    "ISBN",       "yeShu", "jiaGe",
                                      "chuBanShe", "chuBanRiQi", "zhuangTai", "jieYueReng", "beiZhu"};

// Repeats s n times. With "书" each copy is one UTF-16 unit, so 100 copies sit exactly at the 100
// limit; with "😀" each copy is two units, so 50 copies also give 100.
QString chongFu(const QString& s, int n)
{
    return s.repeated(n);
}

}  // namespace

// One administrator window is shared across cases and reused by chuangKou. Any other login gets
// its own window, which cleanup discards; init resets the database rows before every case.
class tst_tableedit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void doubleClickRefusals_data();
    void doubleClickRefusals();
    void editKeyOpensNoEditor_data();
    void editKeyOpensNoEditor();
    void usersRules_data();
    void usersRules();
    void passwordCell_data();
    void passwordCell();
    void bookRules_data();
    void bookRules();
    void bookInAStateIsNotLentFromItsCell();
    void tabLeavesTheCellWithoutOpeningTheNext();
    void refillAndProgramWritesAreNoEdits();
    void failedUpdateRestoresCell_data();
    void failedUpdateRestoresCell();
    void otherListsAreReadOnly_data();
    void otherListsAreReadOnly();
    void listingsRecordWhatTheyList_data();
    void listingsRecordWhatTheyList();
    void listsNotStoredOpenNoEditor_data();
    void listsNotStoredOpenNoEditor();
    void headerClickSorts_data();
    void headerClickSorts();
    void editAfterSortWritesThatRow();

private:
    void chuangKou(const QString& ming, const QString& miMa);
    void dengLuHeLieBiao(const QString& ming, const QString& miMa, int gongNeng);
    void lieChu(const QString& ruHe);
    void shuangJi(int r, int c);
    QLineEdit* bianJiQi() const;
    void bianJi(int r, int c, const QString& xin, const QString& daFu);
    void jianChaTiShi(const QStringList& yuQi);
    void paiXuShu();
    void dianBiaoTou(const QString& biaoQian);
    QList<QVariantList> kuaiZhao() const;

    // Created first in initTestCase and reset last in cleanupTestCase, so it outlives the window
    // and the prompt recorder.
    std::unique_ptr<JiaYuan> jia_;
    // As used here, it records each prompt with its text, title, buttons, modality and dialog, and
    // it supplies the queued answer given through daFu to the next confirmation.
    std::unique_ptr<TiShi> tishi_;
    std::unique_ptr<MainWindow> w_;
    QString dengLuRen_;        // who is logged in on w_, empty before the login
    QVariantList guanLiYuan_;  // the administrator's row as the first start stored it
};

// One home and one window for the program: most cases log in as the administrator, and each
// first start and login hashes a password, which is the bulk of a case's time.
void tst_tableedit::initTestCase()
{
    // Created before the window, so the window is built with them in place.
    jia_ = std::make_unique<JiaYuan>();
    tishi_ = std::make_unique<TiShi>();
    // The only window made up front. chuangKou logs into it on first use, because dengLuRen_ is
    // still empty.
    w_ = xianShiChuangKou();
    // The administrator's stored name, password and type are kept so that init can write them back
    // after a case has renamed the account or changed its password.
    const auto h = hang(QStringLiteral("SELECT \"user\", password, leiXing FROM users WHERE id = 1"));
    QCOMPARE(h.size(), 1);
    guanLiYuan_ = h.first();
}

// Every case starts from the same rows: the administrator as first stored, four accounts and
// two books, no loans and no blocked writes.
void tst_tableedit::init()
{
    // Prompts left over from the previous case would otherwise be counted by the next case's
    // checks.
    tishi_->qingKong();
    // Removes any write blocking left behind by an earlier case. When fuWuQi() is true, the block
    // is a function, and CASCADE also drops whatever depends on it; otherwise it is a trigger.
    // Left in place, it would make every later edit fail.
    QVERIFY(zhiXing(fuWuQi() ? QStringLiteral("DROP FUNCTION IF EXISTS ceshi_zuse_users() CASCADE")
                             : QStringLiteral("DROP TRIGGER IF EXISTS ceshi_zuse_users")));
    QVERIFY(zhiXing(fuWuQi() ? QStringLiteral("DROP FUNCTION IF EXISTS ceshi_zuse_shuji() CASCADE")
                             : QStringLiteral("DROP TRIGGER IF EXISTS ceshi_zuse_shuji")));
    // Loan and extension rows are deleted before the books they refer to.
    QVERIFY(zhiXing(QStringLiteral("DELETE FROM jieYueJiLu")));
    QVERIFY(zhiXing(QStringLiteral("DELETE FROM shuJiKuoZhan")));
    QVERIFY(zhiXing(QStringLiteral("DELETE FROM shuJi")));
    QVERIFY(zhiXing(QStringLiteral("DELETE FROM users WHERE id >= 2")));
    // guanLiYuan_ holds exactly user, password and leiXing in this order, matching the three
    // placeholders.
    QVERIFY(zhiXing(QStringLiteral("UPDATE users SET \"user\" = ?, password = ?, leiXing = ? WHERE id = 1"),
                    guanLiYuan_));
    const QString yongHu = QStringLiteral("INSERT INTO users (id, \"user\", password, leiXing) VALUES (?, ?, ?, ?)");
    // The rows are listed by id, so bob is row 1, carol row 2, gus row 3 and ann row 4. The
    // "guest" and "Admin" types are refused editing like a normal user, according to
    // doubleClickRefusals.
    QVERIFY(zhiXing(yongHu, {2, "bob", "clear1", "normal"}));
    QVERIFY(zhiXing(yongHu, {3, "carol", "clear2", "admin"}));
    QVERIFY(zhiXing(yongHu, {4, "gus", "clear3", "guest"}));
    QVERIFY(zhiXing(yongHu, {5, "ann", "clear4", "Admin"}));
    QVERIFY(jiShuQiZhuiShang(QStringLiteral("users")));
    // The id is MAX(id)+1 over a table that was just emptied, so 红楼梦 gets id 1 and row 0, and 西游记
    // gets id 2 and row 1. The book cases rely on this order.
    const QString shu =
        QStringLiteral("INSERT INTO shuJi (id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai,"
                       " jieYueReng, beiZhu) VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi),"
                       " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QVERIFY(zhiXing(
        shu, {"红楼梦", "曹雪芹", "9787020002207", "1606", "59.70", "人民文学出版社", "1996-12", "未借", "", "首版"}));
    // 西游记 is marked lent to 张三 with no loan record behind it, so the loan lists in other cases
    // show only the loans those cases make themselves.
    QVERIFY(zhiXing(
        shu, {"西游记", "吴承恩", "9787020008735", "1200", "47.20", "人民文学出版社", "1980-05", "已借", "张三", ""}));
}

// A window of another account, or one a failed case may have left with an editor or a prompt
// open, is not handed on.
void tst_tableedit::cleanup()
{
    // Clears here as well, so that prompts from a failed case do not leak into the next one.
    tishi_->qingKong();
    // Only a passing administrator window is handed on. A failure may leave an editor or prompt
    // open, and any other account's window cannot be reused by chuangKou.
    if (QTest::currentTestFailed() || dengLuRen_ != QLatin1String("admin")) {
        w_.reset();
        dengLuRen_.clear();
    }
}

void tst_tableedit::cleanupTestCase()
{
    // Torn down in the reverse order of creation, so the window goes before the prompt recorder
    // and the home it depends on.
    w_.reset();
    tishi_.reset();
    jia_.reset();
}

// The window logged in as `ming`: the shared administrator's window, put back on a function no
// case starts from (which empties the table), or a new window for anyone else.
void tst_tableedit::chuangKou(const QString& ming, const QString& miMa)
{
    // Reuse needs a live window that is already logged in as "admin". Logging in as admin and then
    // as bob in the same window never happens.
    if (w_ && !dengLuRen_.isEmpty() && dengLuRen_ == ming && ming == QLatin1String("admin")) {
        if (w_->qpb_BeiFeng->isEnabled())
            w_->qpb_BeiFeng->click();
        QCOMPARE(qsim_BiaoGe->rowCount(), 0);
        tishi_->qingKong();
        return;
    }
    // A window that has already been logged in is replaced. Only the fresh window from
    // initTestCase, with dengLuRen_ still empty, is logged into as it stands.
    if (!w_ || !dengLuRen_.isEmpty()) {
        w_.reset();
        w_ = xianShiChuangKou();
    }
    dengLuRen_ = ming;
    dengLu(*w_, ming, miMa);
}

// Logs in and lists users (function 1) or books (function 2 or 3) into the central table.
void tst_tableedit::dengLuHeLieBiao(const QString& ming, const QString& miMa, int gongNeng)
{
    // The window, with prompts cleared, comes from chuangKou. Any failure there stops the listing
    // before buttons on a missing window are touched.
    chuangKou(ming, miMa);
    if (QTest::currentTestFailed())
        return;
    // Function 1 lists users through the panel button with that text. Functions 2 and 3 choose the
    // books or lending function and then list all books directly, so the same books appear under
    // two functions.
    if (gongNeng == 1) {
        w_->qpb_YongHu->click();
        QAbstractButton* lieChu = anNiu(w_.get(), QStringLiteral("列出所有用户"));
        QVERIFY(lieChu);
        lieChu->click();
    } else {
        (gongNeng == 2 ? w_->qpb_ShuJi : w_->qpb_JieHuan)->click();
        // The number given here is the program's own function number, so the row data can compare
        // it with dangQianGongNeng.
        QCOMPARE(dangQianGongNeng, gongNeng);
        QVERIFY(liebiao::lieChuSuoYouShuJi(w_.get()));
    }
    // Every case double-clicks rows 0 to 2, so an empty listing would make them fail later and
    // less clearly.
    QVERIFY(qsim_BiaoGe->rowCount() > 0);
    // Prompts raised while listing are dropped, so jianChaTiShi sees only those caused by the
    // edit.
    tishi_->qingKong();
}

void tst_tableedit::shuangJi(int r, int c)
{
    // An invalid index means the row or column given in the data is out of range for this listing.
    const QModelIndex i = qsim_BiaoGe->index(r, c);
    QVERIFY(i.isValid());
    qtv_BiaoGe->scrollTo(i);
    // visualRect stays invalid until the view has laid out the scrolled position, so the click
    // point is taken only once it is valid.
    QTRY_VERIFY(qtv_BiaoGe->visualRect(i).isValid());
    // What a real double-click delivers: press, release, press, double-click, release.
    QWidget* vp = qtv_BiaoGe->viewport();
    const QPoint p = qtv_BiaoGe->visualRect(i).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, p);
    QTest::mousePress(vp, Qt::LeftButton, {}, p);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
}

// Only a visible line edit in the viewport counts as the open editor, so a hidden child cannot
// pass for one. It returns null when no editor is open.
QLineEdit* tst_tableedit::bianJiQi() const
{
    for (QLineEdit* e : qtv_BiaoGe->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Double-clicks a cell, types `xin` into its editor and presses Enter; `daFu` answers the
// confirmation (empty: no confirmation is expected).
void tst_tableedit::bianJi(int r, int c, const QString& xin, const QString& daFu)
{
    shuangJi(r, c);
    if (QTest::currentTestFailed())
        return;
    // The editor opens from the event loop after the double-click, so the test waits for it rather
    // than checking at once.
    QTRY_VERIFY(bianJiQi());
    QLineEdit* e = bianJiQi();
    // The editor starts with the cell's shown text. For a password cell that text is the mask, not
    // the stored value.
    QCOMPARE(e->text(), qsim_BiaoGe->index(r, c).data().toString());
    e->setText(xin);
    // The answer is queued before Enter because the confirmation appears during the commit. An
    // empty daFu queues nothing, for the cases where a refusal comes without confirmation.
    if (!daFu.isEmpty())
        tishi_->daFu(daFu);
    // The delegate commits from the event loop, after the editor saw the key.
    QTest::keyClick(e, Qt::Key_Return);
    // The editor has to close whatever the outcome: saved, refused or cancelled.
    QTRY_VERIFY(!bianJiQi());
    // An answer still waiting means the expected confirmation was never shown.
    QVERIFY2(!tishi_->daiDaFu(), "the confirmation never came");
}

// The prompt texts in order, with the title and owner each kind must have.
void tst_tableedit::jianChaTiShi(const QStringList& yuQi)
{
    // The texts are compared as a whole list, so both an extra prompt and a wrong order fail the
    // check.
    QCOMPARE(tishi_->wenBen(), yuQi);
    for (const JiLu& j : tishi_->jiLu) {
        // Confirmations carry the 提示 title with OK and Cancel buttons, save failures carry the 错误
        // title, and every other prompt carries the 信息 title.
        if (j.wenBen.startsWith(QStringLiteral("确定要把数据"))) {
            QCOMPARE(j.biaoTi, QStringLiteral("提示"));
            QCOMPARE(j.anNiu, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
        } else if (j.wenBen.startsWith(QStringLiteral("保存失败。"))) {
            QCOMPARE(j.biaoTi, QStringLiteral("错误"));
        } else {
            QCOMPARE(j.biaoTi, QStringLiteral("信息"));
        }
        // When a dialog was recorded, it must be parented to the window under test.
        if (j.kuang)
            QCOMPARE(j.kuang->parentWidget(), static_cast<QWidget*>(w_.get()));
    }
}

// Every column of users and books, both ordered by id. Equal snapshots before and after a step
// show that nothing was written to either table.
QList<QVariantList> tst_tableedit::kuaiZhao() const
{
    return hang(QStringLiteral("SELECT * FROM users ORDER BY id"))
           + hang(QStringLiteral("SELECT * FROM shuJi ORDER BY id"));
}

// Columns of the users listing: 0 id, 1 user, 2 password, 3 leiXing. Row 0 is the administrator
// (id 1), row 1 bob and row 2 carol. An empty tiShi means an editor must open.
void tst_tableedit::doubleClickRefusals_data()
{
    QTest::addColumn<QString>("ming");
    QTest::addColumn<QString>("miMa");
    QTest::addColumn<int>("gongNeng");
    QTest::addColumn<int>("hang");
    QTest::addColumn<int>("lie");
    QTest::addColumn<QString>("tiShi");  // empty: the editor opens

    QTest::newRow("admin, users ID") << "admin"
                                     << "tulip" << 1 << 1 << 0 << ID_LIE;
    QTest::newRow("admin, books ID") << "admin"
                                     << "tulip" << 2 << 0 << 0 << ID_LIE;
    // For a normal user the ID refusal wins over the "view only" refusal, so the ID check comes
    // first.
    QTest::newRow("normal, ID comes first") << "bob"
                                            << "clear1" << 1 << 1 << 0 << ID_LIE;
    QTest::newRow("normal, user name") << "bob"
                                       << "clear1" << 1 << 1 << 1 << ZHI_KAN;
    QTest::newRow("normal, user type") << "bob"
                                       << "clear1" << 1 << 0 << 2 << ZHI_KAN;
    QTest::newRow("normal, book title") << "bob"
                                        << "clear1" << 2 << 0 << 1 << ZHI_KAN;
    // Function 3 lists the books under the lending function; its remark column is 10.
    QTest::newRow("normal, lending listing") << "bob"
                                             << "clear1" << 3 << 1 << 10 << ZHI_KAN;
    QTest::newRow("guest type, book title") << "gus"
                                            << "clear3" << 2 << 0 << 1 << ZHI_KAN;
    QTest::newRow("guest type, ID") << "gus"
                                    << "clear3" << 2 << 0 << 0 << ID_LIE;
    // The type "Admin", differing only by case, gets the normal user's refusal.
    QTest::newRow("Admin type, book author") << "ann"
                                             << "clear4" << 3 << 1 << 2 << ZHI_KAN;
    // Row 0 is the administrator's own row: its name (column 1) and type (column 3) are refused,
    // while its password (column 2) opens an editor.
    QTest::newRow("super admin name") << "admin"
                                      << "tulip" << 1 << 0 << 1 << QStringLiteral("超级用户无法更改用户名。");
    QTest::newRow("super admin type") << "admin"
                                      << "tulip" << 1 << 0 << 3 << QStringLiteral("超级用户无法更改用户类型。");
    QTest::newRow("super admin password") << "admin"
                                          << "tulip" << 1 << 0 << 2 << QString();
    // carol is of type admin, so the administrator's restrictions on row 0 do not reach row 2.
    QTest::newRow("other admin's name") << "carol"
                                        << "clear2" << 1 << 2 << 1 << QString();
    QTest::newRow("book with ID 1") << "admin"
                                    << "tulip" << 2 << 0 << 1 << QString();
    QTest::newRow("lending listing, remark") << "admin"
                                             << "tulip" << 3 << 1 << 10 << QString();
}

void tst_tableedit::doubleClickRefusals()
{
    QFETCH(QString, ming);
    QFETCH(QString, miMa);
    QFETCH(int, gongNeng);
    QFETCH(int, hang);
    QFETCH(int, lie);
    QFETCH(QString, tiShi);
    dengLuHeLieBiao(ming, miMa, gongNeng);
    if (QTest::currentTestFailed())
        return;
    // The snapshot is taken after logging in and listing, so only the double-click and its editor
    // are checked against it.
    const auto qian = kuaiZhao();
    const QString jiu = qsim_BiaoGe->index(hang, lie).data().toString();

    shuangJi(hang, lie);
    if (tiShi.isEmpty()) {
        QTRY_VERIFY(bianJiQi());
        QCOMPARE(bianJiQi()->text(), jiu);
        QCOMPARE(tishi_->jiLu.size(), 0);
        // Esc leaves the editor without committing, so no confirmation, no prompt and no write may
        // follow.
        QTest::keyClick(bianJiQi(), Qt::Key_Escape);  // leaves without committing
        QTRY_VERIFY(!bianJiQi());
    } else {
        jianChaTiShi({tiShi});
        // The refusal is non-modal, so it does not block the window while it is shown.
        QCOMPARE(tishi_->zuiHou().moTai, Qt::NonModal);
        QVERIFY(!bianJiQi());
    }
    QCOMPARE(qsim_BiaoGe->index(hang, lie).data().toString(), jiu);
    // An editor that opened must add no prompt, and a refusal must add exactly one.
    QCOMPARE(tishi_->wenBen().size(), tiShi.isEmpty() ? 0 : 1);
    QCOMPARE(kuaiZhao(), qian);
}

void tst_tableedit::editKeyOpensNoEditor_data()
{
    QTest::addColumn<QString>("ming");
    QTest::addColumn<QString>("miMa");
    QTest::addColumn<int>("gongNeng");
    QTest::newRow("admin, users") << "admin"
                                  << "tulip" << 1;
    QTest::newRow("admin, books") << "admin"
                                  << "tulip" << 2;
    QTest::newRow("normal, users") << "bob"
                                   << "clear1" << 1;
    QTest::newRow("normal, books") << "bob"
                                   << "clear1" << 2;
    QTest::newRow("guest, lending") << "gus"
                                    << "clear3" << 3;
}

// A double-click is the only way into an editor. F2, typing a letter, a single click and Return on
// a selected cell must all leave the cell closed, for every account and listing.
void tst_tableedit::editKeyOpensNoEditor()
{
    QFETCH(QString, ming);
    QFETCH(QString, miMa);
    QFETCH(int, gongNeng);
    dengLuHeLieBiao(ming, miMa, gongNeng);
    if (QTest::currentTestFailed())
        return;
    const auto qian = kuaiZhao();
    qtv_BiaoGe->setFocus();
    qtv_BiaoGe->setCurrentIndex(qsim_BiaoGe->index(1, 1));
    QTest::keyClick(qtv_BiaoGe, Qt::Key_F2);
    QTest::keyClick(qtv_BiaoGe, Qt::Key_X);
    QTest::mouseClick(qtv_BiaoGe->viewport(), Qt::LeftButton, {},
                      qtv_BiaoGe->visualRect(qsim_BiaoGe->index(1, 1)).center());
    QTest::keyClick(qtv_BiaoGe, Qt::Key_Return);
    // Lets any editor that one of these events queued open, so the check below cannot pass too
    // early.
    QCoreApplication::processEvents();
    QVERIFY(!bianJiQi());
    QCOMPARE(tishi_->jiLu.size(), 0);
    QCOMPARE(kuaiZhao(), qian);
}

void tst_tableedit::usersRules_data()
{
    QTest::addColumn<int>("hang");
    QTest::addColumn<int>("lie");
    QTest::addColumn<QString>("xin");
    QTest::addColumn<QString>("daFu");
    QTest::addColumn<QStringList>("tiShi");
    QTest::addColumn<QString>("cunChu");  // the field afterwards, also the cell's text

    // Row 1 is "bob" (id 2, normal); the field is user for column 1, leiXing for column 3.
    const QString b = QStringLiteral("bob");
    const QString n = QStringLiteral("normal");
    // Only "admin" and "normal" are accepted; the comparison is case-sensitive, as the "Admin" row
    // shows.
    const QString leiXing = QStringLiteral("用户类型只能为 \"admin\" 或 \"normal\" 。");
    QTest::newRow("rename") << 1 << 1 << "bobby"
                            << "确定" << QStringList{queRen(b, "bobby"), YI_BAO_CUN} << "bobby";
    QTest::newRow("ten characters") << 1 << 1 << "abcdefghij"
                                    << "确定" << QStringList{queRen(b, "abcdefghij"), YI_BAO_CUN} << "abcdefghij";
    // Too long is refused before any confirmation, so no answer is queued.
    QTest::newRow("eleven characters") << 1 << 1 << "abcdefghijk"
                                       << "" << QStringList{CHANG_10} << b;
    QTest::newRow("eleven UTF-16 units") << 1 << 1 << QString::fromUtf8("😀😀😀😀😀a") << "" << QStringList{CHANG_10} << b;
    // Five emoji are 10 UTF-16 units, which passes the length check; the keyboard check refuses
    // the text only after the confirmation.
    QTest::newRow("ten UTF-16 units, not keyboard")
        << 1 << 1 << QString::fromUtf8("😀😀😀😀😀") << "确定"
        << QStringList{queRen(b, QString::fromUtf8("😀😀😀😀😀")), JIAN_PAN} << b;
    QTest::newRow("empty name") << 1 << 1 << ""
                                << "" << QStringList{QStringLiteral("用户名不能为空。")} << b;
    QTest::newRow("Chinese refused after confirming") << 1 << 1 << "张三"
                                                      << "确定" << QStringList{queRen(b, "张三"), JIAN_PAN} << b;
    // Renaming to an existing account's name is refused after confirming, and the name stays
    // "bob".
    QTest::newRow("another account's name")
        << 1 << 1 << "carol"
        << "确定" << QStringList{queRen(b, "carol"), QStringLiteral("存在相同用户名，无法保存。")} << b;
    QTest::newRow("super admin's name") << 2 << 1 << "admin"
                                        << "确定"
                                        << QStringList{queRen("carol", "admin"),
                                                       QStringLiteral("存在相同用户名，无法保存。")}
                                        << "carol";
    // Name uniqueness is case-sensitive: "Carol" is stored while "carol" exists.
    QTest::newRow("name differs by case") << 1 << 1 << "Carol"
                                          << "确定" << QStringList{queRen(b, "Carol"), YI_BAO_CUN} << "Carol";
    // The expected text is written out in full rather than through queRen, so "%2x%1" has to reach
    // the prompt unchanged, with neither placeholder replaced.
    QTest::newRow("placeholders stay literal")
        << 1 << 1 << "%2x%1"
        << "确定" << QStringList{QStringLiteral("确定要把数据 【'bob'】 更改为： 【'%2x%1'】 吗？"), YI_BAO_CUN}
        << "%2x%1";
    QTest::newRow("quote and blank") << 1 << 1 << "o'b r"
                                     << "确定" << QStringList{queRen(b, "o'b r"), YI_BAO_CUN} << "o'b r";
    QTest::newRow("cancel") << 1 << 1 << "bobby"
                            << "取消" << QStringList{queRen(b, "bobby"), QU_XIAO} << b;
    // Esc on the confirmation counts as Cancel and gives the same 取消保存。 prompt.
    QTest::newRow("Esc") << 1 << 1 << "bobby"
                         << "Esc" << QStringList{queRen(b, "bobby"), QU_XIAO} << b;
    // Committing the cell's own text raises no prompt at all and writes nothing.
    QTest::newRow("unchanged text") << 1 << 1 << "bob"
                                    << "" << QStringList{} << b;
    QTest::newRow("type admin") << 1 << 3 << "admin"
                                << "确定" << QStringList{queRen(n, "admin"), YI_BAO_CUN} << "admin";
    QTest::newRow("type normal") << 2 << 3 << "normal"
                                 << "确定" << QStringList{queRen("admin", n), YI_BAO_CUN} << n;
    QTest::newRow("type Admin") << 1 << 3 << "Admin"
                                << "确定" << QStringList{queRen(n, "Admin"), leiXing} << n;
    QTest::newRow("type guest") << 1 << 3 << "guest"
                                << "确定" << QStringList{queRen(n, "guest"), leiXing} << n;
    QTest::newRow("type empty") << 1 << 3 << ""
                                << "确定" << QStringList{queRen(n, ""), leiXing} << n;
    QTest::newRow("type Chinese") << 1 << 3 << "管理员"
                                  << "确定" << QStringList{queRen(n, "管理员"), JIAN_PAN} << n;
    // "normalnorma" is 11 characters, one over the type's limit of 10.
    QTest::newRow("type too long") << 1 << 3 << "normalnorma"
                                   << "" << QStringList{CHANG_10} << n;
    QTest::newRow("type cancelled") << 1 << 3 << "admin"
                                    << "取消" << QStringList{queRen(n, "admin"), QU_XIAO} << n;
}

void tst_tableedit::usersRules()
{
    QFETCH(int, hang);
    QFETCH(int, lie);
    QFETCH(QString, xin);
    QFETCH(QString, daFu);
    QFETCH(QStringList, tiShi);
    QFETCH(QString, cunChu);
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), 1);
    if (QTest::currentTestFailed())
        return;
    // The administrator's users listing has four columns, including the password column.
    QCOMPARE(qsim_BiaoGe->columnCount(), 4);
    // The id is read from column 0 of the shown row, so the database checks below target the row
    // that was edited.
    const int id = qsim_BiaoGe->index(hang, 0).data().toInt();
    // user is quoted because it is a reserved word in SQL; leiXing needs no quotes.
    const QString ziDuan = lie == 1 ? QStringLiteral("\"user\"") : QStringLiteral("leiXing");
    const auto qiTa = ceshi::hang(QStringLiteral("SELECT * FROM users WHERE id <> ? ORDER BY id"), {id});
    const QVariant miMa = zhi(QStringLiteral("SELECT password FROM users WHERE id = ?"), {id});

    bianJi(hang, lie, xin, daFu);
    if (QTest::currentTestFailed())
        return;
    jianChaTiShi(tiShi);
    QCOMPARE(zhi(QStringLiteral("SELECT ") + ziDuan + QStringLiteral(" FROM users WHERE id = ?"), {id}).toString(),
             cunChu);
    QCOMPARE(qsim_BiaoGe->index(hang, lie).data().toString(), cunChu);
    // One column of one row, nothing else.
    QCOMPARE(zhi(QStringLiteral("SELECT password FROM users WHERE id = ?"), {id}), miMa);
    QCOMPARE(ceshi::hang(QStringLiteral("SELECT * FROM users WHERE id <> ? ORDER BY id"), {id}), qiTa);
    // The logged-in type is what the login gave, whatever was edited.
    QCOMPARE(dangQianLeiXing, QStringLiteral("admin"));
}

void tst_tableedit::passwordCell_data()
{
    QTest::addColumn<int>("hang");
    QTest::addColumn<QString>("xin");
    QTest::addColumn<QString>("daFu");
    QTest::addColumn<QStringList>("tiShi");
    QTest::addColumn<bool>("baoCun");

    // Both sides of the password confirmation show the mask, so neither the old nor the new
    // password appears in any prompt.
    const QString yan = QStringLiteral("******");
    QTest::newRow("super admin") << 0 << "newpw1"
                                 << "确定" << QStringList{queRen(yan, yan), YI_BAO_CUN} << true;
    QTest::newRow("other account") << 1 << "s3cr%1t!"
                                   << "确定" << QStringList{queRen(yan, yan), YI_BAO_CUN} << true;
    // An empty password is accepted and hashed, unlike an empty user name.
    QTest::newRow("empty password") << 1 << ""
                                    << "确定" << QStringList{queRen(yan, yan), YI_BAO_CUN} << true;
    QTest::newRow("cancel") << 1 << "abc"
                            << "取消" << QStringList{queRen(yan, yan), QU_XIAO} << false;
    QTest::newRow("Chinese") << 1 << "密码"
                             << "确定" << QStringList{queRen(yan, yan), JIAN_PAN} << false;
    // Row 0's password is editable, but the length limit of 10 is checked before any confirmation.
    QTest::newRow("eleven characters") << 0 << "abcdefghijk"
                                       << "" << QStringList{CHANG_10} << false;
}

void tst_tableedit::passwordCell()
{
    QFETCH(int, hang);
    QFETCH(QString, xin);
    QFETCH(QString, daFu);
    QFETCH(QStringList, tiShi);
    QFETCH(bool, baoCun);
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), 1);
    if (QTest::currentTestFailed())
        return;
    const int id = qsim_BiaoGe->index(hang, 0).data().toInt();
    const QString qian = zhi(QStringLiteral("SELECT password FROM users WHERE id = ?"), {id}).toString();

    bianJi(hang, 2, xin, daFu);
    if (QTest::currentTestFailed())
        return;
    jianChaTiShi(tiShi);
    // The typed password must not appear in any prompt, in whole or in part. An empty password has
    // nothing to find, so it is skipped.
    for (const QString& t : tishi_->wenBen())
        QVERIFY2(xin.isEmpty() || !t.contains(xin), qPrintable(t));
    const QString hou = zhi(QStringLiteral("SELECT password FROM users WHERE id = ?"), {id}).toString();
    if (baoCun) {
        // A saved password is stored as an argon2id encoded hash, never as the typed text.
        QVERIFY2(hou.startsWith(QStringLiteral("$argon2id$")), qPrintable(hou));
        // The hash verifies the typed password and rejects the same text with one extra character.
        QVERIFY(mima::yanZheng(hou, xin));
        QVERIFY(!mima::yanZheng(hou, xin + QStringLiteral("x")));
    } else {
        // When nothing is saved, the previous stored value, hashed or clear, is left exactly as it
        // was.
        QCOMPARE(hou, qian);
    }
    // The cell shows the mask after the edit, whether or not the password was saved.
    QCOMPARE(qsim_BiaoGe->index(hang, 2).data().toString(), QStringLiteral("******"));
}

// Columns follow SHU_JI_ZI_DUAN: 1 title, 2 author, 3 ISBN, 4 pages, 5 price, 6 publisher, 7 date,
// 8 status, 9 borrower, 10 remark. Function 3 lists the same books under lending.
void tst_tableedit::bookRules_data()
{
    QTest::addColumn<int>("gongNeng");
    QTest::addColumn<int>("hang");
    QTest::addColumn<int>("lie");
    QTest::addColumn<QString>("xin");
    QTest::addColumn<QString>("daFu");
    QTest::addColumn<QStringList>("tiShi");
    QTest::addColumn<QString>("cunChu");  // the field afterwards, also the cell's text

    // Row 0 is 红楼梦 (id 1, on the shelf), row 1 is 西游记 (id 2, lent).
    const QString hlm = QStringLiteral("红楼梦");
    // Only 未借 and 已借 are accepted, and the refusal comes after the confirmation.
    const QString zhuangTai = QStringLiteral("书籍状态只能为 \"未借\" 或 \"已借\" 。");
    const QString shu100 = chongFu(QStringLiteral("书"), 100);
    const QString emoji50 = chongFu(QString::fromUtf8("😀"), 50);
    const QString emoji100 = chongFu(QString::fromUtf8("😀"), 100);
    const QString a150 = chongFu(QStringLiteral("a"), 150);
    const QString a200 = chongFu(QStringLiteral("a"), 200);
    // A value with a quote and SQL text. It must be stored verbatim and leave every other row
    // untouched, which the checks in bookRules compare.
    const QString sql = QStringLiteral("1'; DROP TABLE shuJi; --");
    QTest::newRow("title") << 2 << 0 << 1 << "石头记"
                           << "确定" << QStringList{queRen(hlm, "石头记"), YI_BAO_CUN} << "石头记";
    QTest::newRow("title of another book")
        << 2 << 0 << 1 << "西游记"
        << "确定" << QStringList{queRen(hlm, "西游记"), QStringLiteral("存在相同书名，无法保存。")} << hlm;
    QTest::newRow("title empty") << 2 << 0 << 1 << ""
                                 << "" << QStringList{QStringLiteral("书名不能为空。")} << hlm;
    // 100 "书" are 100 UTF-16 units and are accepted; one more gives 101 and is refused before any
    // confirmation.
    QTest::newRow("title 100 CJK") << 2 << 0 << 1 << shu100 << "确定" << QStringList{queRen(hlm, shu100), YI_BAO_CUN}
                                   << shu100;
    QTest::newRow("title 101 CJK") << 2 << 0 << 1 << shu100 + "书"
                                   << "" << QStringList{CHANG_100} << hlm;
    QTest::newRow("title 100 UTF-16 units")
        << 2 << 0 << 1 << emoji50 << "确定" << QStringList{queRen(hlm, emoji50), YI_BAO_CUN} << emoji50;
    QTest::newRow("title 101 UTF-16 units") << 2 << 0 << 1 << emoji50 + "a"
                                            << "" << QStringList{CHANG_100} << hlm;
    QTest::newRow("author cleared") << 2 << 0 << 2 << ""
                                    << "确定" << QStringList{queRen("曹雪芹", ""), YI_BAO_CUN} << "";
    QTest::newRow("ISBN quote kept") << 2 << 0 << 3 << sql << "确定"
                                     << QStringList{queRen("9787020002207", sql), YI_BAO_CUN} << sql;
    // The pages column accepts any text that passes the length check, Chinese numerals included.
    QTest::newRow("pages Chinese") << 2 << 0 << 4 << "一千六百"
                                   << "确定" << QStringList{queRen("1606", "一千六百"), YI_BAO_CUN} << "一千六百";
    // The price column shares the 100 limit: 101 nines are refused and the cell keeps 59.70.
    QTest::newRow("price 101") << 2 << 0 << 5 << chongFu("9", 101) << "" << QStringList{CHANG_100} << "59.70";
    QTest::newRow("publisher cancel") << 2 << 0 << 6 << "中华书局"
                                      << "取消" << QStringList{queRen("人民文学出版社", "中华书局"), QU_XIAO}
                                      << "人民文学出版社";
    QTest::newRow("date Esc") << 2 << 0 << 7 << "1997"
                              << "Esc" << QStringList{queRen("1996-12", "1997"), QU_XIAO} << "1996-12";
    QTest::newRow("status lent, no borrower") << 2 << 0 << 8 << "已借"
                                              << "确定" << QStringList{queRen("未借", "已借"), YI_BAO_CUN} << "已借";
    QTest::newRow("status 借出") << 2 << 0 << 8 << "借出"
                                 << "确定" << QStringList{queRen("未借", "借出"), zhuangTai} << "未借";
    QTest::newRow("status unchanged") << 2 << 0 << 8 << "未借"
                                      << "" << QStringList{} << "未借";
    QTest::newRow("borrower 100") << 2 << 0 << 9 << shu100 << "确定" << QStringList{queRen("", shu100), YI_BAO_CUN}
                                  << shu100;
    QTest::newRow("remark 150") << 2 << 0 << 10 << a150 << "确定" << QStringList{queRen("首版", a150), YI_BAO_CUN}
                                << a150;
    // The remark limit is 200: 200 ASCII characters, or 100 emoji (200 UTF-16 units), pass, and
    // one more unit is refused.
    QTest::newRow("remark 200") << 2 << 0 << 10 << a200 << "确定" << QStringList{queRen("首版", a200), YI_BAO_CUN}
                                << a200;
    QTest::newRow("remark 201") << 2 << 0 << 10 << a200 + "a"
                                << "" << QStringList{CHANG_200} << "首版";
    QTest::newRow("remark 200 UTF-16 units")
        << 2 << 0 << 10 << emoji100 << "确定" << QStringList{queRen("首版", emoji100), YI_BAO_CUN} << emoji100;
    QTest::newRow("remark 201 UTF-16 units") << 2 << 0 << 10 << emoji100 + "a"
                                             << "" << QStringList{CHANG_200} << "首版";
    // Under function 3, row 1 is 西游记 (id 2), the lent book, so these rows edit it through the
    // lending listing.
    QTest::newRow("lending: author") << 3 << 1 << 2 << "吴承恩 著"
                                     << "确定" << QStringList{queRen("吴承恩", "吴承恩 著"), YI_BAO_CUN} << "吴承恩 著";
    QTest::newRow("lending: title of another book")
        << 3 << 1 << 1 << hlm << "确定"
        << QStringList{queRen("西游记", hlm), QStringLiteral("存在相同书名，无法保存。")} << "西游记";
    QTest::newRow("lending: status back") << 3 << 1 << 8 << "未借"
                                          << "确定" << QStringList{queRen("已借", "未借"), YI_BAO_CUN} << "未借";
    QTest::newRow("lending: status refused") << 3 << 1 << 8 << "在架"
                                             << "确定" << QStringList{queRen("已借", "在架"), zhuangTai} << "已借";
    QTest::newRow("lending: cancel") << 3 << 1 << 9 << "李四"
                                     << "取消" << QStringList{queRen("张三", "李四"), QU_XIAO} << "张三";
}

void tst_tableedit::bookRules()
{
    QFETCH(int, gongNeng);
    QFETCH(int, hang);
    QFETCH(int, lie);
    QFETCH(QString, xin);
    QFETCH(QString, daFu);
    QFETCH(QStringList, tiShi);
    QFETCH(QString, cunChu);
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), gongNeng);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(qsim_BiaoGe->columnCount(), 11);
    const int id = qsim_BiaoGe->index(hang, 0).data().toInt();
    const QString ziDuan = QLatin1String(SHU_JI_ZI_DUAN[lie]);
    // Every other field of the row, and every other row.
    QStringList qiTaZiDuan;
    for (int i = 0; i < 11; ++i)
        if (i != lie)
            qiTaZiDuan << QLatin1String(SHU_JI_ZI_DUAN[i]);
    const QString qiTaSql =
        QStringLiteral("SELECT ") + qiTaZiDuan.join(QStringLiteral(", ")) + QStringLiteral(" FROM shuJi ORDER BY id");
    const auto qiTa = ceshi::hang(qiTaSql);
    const auto biaoJiQian = ceshi::hang(QStringLiteral("SELECT * FROM shuJi WHERE id <> ? ORDER BY id"), {id});

    bianJi(hang, lie, xin, daFu);
    if (QTest::currentTestFailed())
        return;
    jianChaTiShi(tiShi);
    QCOMPARE(zhi(QStringLiteral("SELECT ") + ziDuan + QStringLiteral(" FROM shuJi WHERE id = ?"), {id}).toString(),
             cunChu);
    QCOMPARE(qsim_BiaoGe->index(hang, lie).data().toString(), cunChu);
    QCOMPARE(ceshi::hang(qiTaSql), qiTa);
    QCOMPARE(ceshi::hang(QStringLiteral("SELECT * FROM shuJi WHERE id <> ? ORDER BY id"), {id}), biaoJiQian);
}

// A lost book on the shelf cannot be made lent through its status cell; its other cells still
// take an edit.
void tst_tableedit::bookInAStateIsNotLentFromItsCell()
{
    // An extension row marks book 1, on the shelf, as lost. Its status cell still reads 未借.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, kuCunZhuangTai, kuCunRiQi)"
                                   " VALUES (1, '遗失', '2026-03-01')")));
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), 2);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(qsim_BiaoGe->index(0, 1).data().toString(), QStringLiteral("红楼梦"));
    bianJi(0, 8, QStringLiteral("已借"), QStringLiteral("确定"));
    if (QTest::currentTestFailed())
        return;
    // The lost-book refusal comes after the confirmation, in place of 已保存。.
    jianChaTiShi({queRen(QStringLiteral("未借"), QStringLiteral("已借")), QStringLiteral("此书已登记为遗失，不能借出。")});
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = 1")).toString(), QStringLiteral("未借"));
    QCOMPARE(qsim_BiaoGe->index(0, 8).data().toString(), QStringLiteral("未借"));
    // The refused status leaves no loan record behind.
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM jieYueJiLu")).toInt(), 0);
    tishi_->qingKong();
    // The lost mark blocks only the lending through the status cell; the remark is still saved.
    bianJi(0, 10, QStringLiteral("封面破损"), QStringLiteral("确定"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(zhi(QStringLiteral("SELECT beiZhu FROM shuJi WHERE id = 1")).toString(), QStringLiteral("封面破损"));
}

void tst_tableedit::tabLeavesTheCellWithoutOpeningTheNext()
{
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), 1);
    if (QTest::currentTestFailed())
        return;
    // From the last column Tab would move on to the next row's ID cell.
    shuangJi(1, 3);
    QTRY_VERIFY(bianJiQi());
    bianJiQi()->setText(QStringLiteral("admin"));
    // Tab commits like Enter, so the confirmation comes and takes this answer.
    tishi_->daFu(QStringLiteral("确定"));
    QTest::keyClick(bianJiQi(), Qt::Key_Tab);
    QTRY_VERIFY(!bianJiQi());
    QVERIFY(!tishi_->daiDaFu());
    jianChaTiShi({queRen(QStringLiteral("normal"), QStringLiteral("admin")), YI_BAO_CUN});
    QCOMPARE(zhi(QStringLiteral("SELECT leiXing FROM users WHERE id = 2")).toString(), QStringLiteral("admin"));
    // Nothing opened on the next row's ID cell either.
    QCoreApplication::processEvents();
    QVERIFY(!bianJiQi());

    tishi_->qingKong();
    // Row 2, column 1 is carol's name; Backtab with the text unchanged closes the editor without
    // any prompt.
    shuangJi(2, 1);
    QTRY_VERIFY(bianJiQi());
    QTest::keyClick(bianJiQi(), Qt::Key_Backtab);
    QTRY_VERIFY(!bianJiQi());
    QCOMPARE(tishi_->jiLu.size(), 0);
}

void tst_tableedit::refillAndProgramWritesAreNoEdits()
{
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), 1);
    if (QTest::currentTestFailed())
        return;
    bianJi(1, 1, QStringLiteral("bobby"), QStringLiteral("确定"));
    if (QTest::currentTestFailed())
        return;
    jianChaTiShi({queRen(QStringLiteral("bob"), QStringLiteral("bobby")), YI_BAO_CUN});
    tishi_->qingKong();
    const auto qian = kuaiZhao();

    // A write by the program under the guard, on the cell that was just edited.
    zhengZaiTianChong = 1;
    qsim_BiaoGe->setData(qsim_BiaoGe->index(1, 1), QStringLiteral("x"));
    zhengZaiTianChong = -1;
    // A refill writes every cell, the remembered one included.
    anNiu(w_.get(), QStringLiteral("列出所有用户"))->click();
    QCOMPARE(qsim_BiaoGe->index(1, 1).data().toString(), QStringLiteral("bobby"));
    // The books listing replaces every cell and column.
    w_->qpb_ShuJi->click();
    QVERIFY(liebiao::lieChuSuoYouShuJi(w_.get()));
    // Eleven columns show that the books replaced the four users columns.
    QCOMPARE(qsim_BiaoGe->columnCount(), 11);

    QCoreApplication::processEvents();
    QCOMPARE(tishi_->jiLu.size(), 0);
    // Both tables are unchanged since the last saved edit.
    QCOMPARE(kuaiZhao(), qian);
}

void tst_tableedit::failedUpdateRestoresCell_data()
{
    QTest::addColumn<int>("gongNeng");
    QTest::addColumn<int>("hang");
    QTest::addColumn<int>("lie");
    QTest::addColumn<QString>("xin");

    QTest::newRow("book author") << 2 << 0 << 2 << "高鹗";
    QTest::newRow("book title") << 3 << 1 << 1 << "西游释厄传";
    QTest::newRow("book status") << 2 << 0 << 8 << "已借";
    QTest::newRow("user name") << 1 << 1 << 1 << "bobby";
    // Row 2 is carol (type admin), so "normal" is a real change to attempt.
    QTest::newRow("user type") << 1 << 2 << 3 << "normal";
    QTest::newRow("password") << 1 << 1 << 2 << "newpw";
}

void tst_tableedit::failedUpdateRestoresCell()
{
    QFETCH(int, gongNeng);
    QFETCH(int, hang);
    QFETCH(int, lie);
    QFETCH(QString, xin);
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), gongNeng);
    if (QTest::currentTestFailed())
        return;
    const QString biao = gongNeng == 1 ? QStringLiteral("users") : QStringLiteral("shuJi");
    // From here on every UPDATE of this table fails with a message containing "blocked". init
    // drops the block before the next case.
    QVERIFY(zuSe(biao, QStringLiteral("UPDATE"), QStringLiteral("blocked")));
    const QString jiu = qsim_BiaoGe->index(hang, lie).data().toString();
    const auto qian = kuaiZhao();

    bianJi(hang, lie, xin, QStringLiteral("确定"));
    if (QTest::currentTestFailed())
        return;
    // A password shows as the mask on both sides of its confirmation; any other cell shows its old
    // and new text.
    const QString yuanZhi = lie == 2 && gongNeng == 1 ? QStringLiteral("******") : jiu;
    const QString xianShi = lie == 2 && gongNeng == 1 ? QStringLiteral("******") : xin;
    // Exactly two prompts: the confirmation, then the failure. 已保存。 never follows.
    QCOMPARE(tishi_->jiLu.size(), 2);
    QCOMPARE(tishi_->jiLu[0].wenBen, queRen(yuanZhi, xianShi));
    const JiLu cuo = tishi_->jiLu[1];
    QCOMPARE(cuo.biaoTi, QStringLiteral("错误"));
    // The failure text carries the database's own error message after 保存失败。error：.
    QVERIFY2(cuo.wenBen.startsWith(QStringLiteral("保存失败。error：")), qPrintable(cuo.wenBen));
    QVERIFY2(cuo.wenBen.contains(QStringLiteral("blocked")), qPrintable(cuo.wenBen));
    QVERIFY(!tishi_->wenBen().contains(YI_BAO_CUN));
    // The cell shows its old value again, so the table matches what is stored.
    QCOMPARE(qsim_BiaoGe->index(hang, lie).data().toString(), jiu);
    QCOMPARE(kuaiZhao(), qian);
}

void tst_tableedit::otherListsAreReadOnly_data()
{
    QTest::addColumn<int>("gongNeng");
    QTest::addColumn<int>("lie");
    // A list of loans shown in the central table, whichever function is chosen: its cells are
    // no fields of the stored books or users.
    QTest::newRow("lending, borrower") << 3 << 2;
    QTest::newRow("lending, first column") << 3 << 0;
    QTest::newRow("books, title") << 2 << 0;
    QTest::newRow("books, due date") << 2 << 4;
    // Under the users function, column 1 of the loan list is not a users column.
    QTest::newRow("users, ISBN") << 1 << 1;
}

void tst_tableedit::otherListsAreReadOnly()
{
    QFETCH(int, gongNeng);
    QFETCH(int, lie);
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), gongNeng);
    if (QTest::currentTestFailed())
        return;
    // Lends book 1 to 李四 today through the ordinary lending call; wan() is true when it completed.
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("李四"), QDate::currentDate()).wan());
    // The loan list goes into the central table directly, whatever function is chosen.
    QVERIFY(liebiao::lieChuJieYue(w_.get(), jieyue::LieBiao::DangQian));
    // Listing loans leaves the chosen function as it was.
    QCOMPARE(dangQianGongNeng, gongNeng);
    // Only the loan just made is listed, since 西游记's lent status in init has no loan record.
    QCOMPARE(qsim_BiaoGe->rowCount(), 1);
    tishi_->qingKong();
    const auto qian = kuaiZhao();
    const QString jiu = qsim_BiaoGe->index(0, lie).data().toString();

    shuangJi(0, lie);
    QCoreApplication::processEvents();
    // No widget was put on the cell and no line edit opened.
    QVERIFY(!qtv_BiaoGe->indexWidget(qsim_BiaoGe->index(0, lie)));
    QVERIFY(!bianJiQi());
    QCOMPARE(tishi_->jiLu.size(), 0);
    QCOMPARE(qsim_BiaoGe->index(0, lie).data().toString(), jiu);
    QCOMPARE(kuaiZhao(), qian);
}

// Lists into the central table the way `ruHe` names, after book 1 was lent 100 days ago:
// "books", "book query" (for "西游"), "users", "current", "overdue", "history" (searched for
// "红楼"), "loans under books" and "books under records" (a loan list, or the books, listed while
// the other function is chosen), "emptied" (the books, then a change of function) or "header
// changed" (the books, then a new header set by something else than a listing). Logged in before.
void tst_tableedit::lieChu(const QString& ruHe)
{
    // Clicks the function panel's button with this text, failing with the text as the message when
    // it is missing.
    auto dian = [this](const QString& wenBen) {
        QAbstractButton* b = anNiu(w_->qgb_GongNengMianBan, wenBen);
        QVERIFY2(b, qPrintable(wenBen));
        b->click();
    };
    // 100 days back, so the loan is listed as overdue. Every way of listing below starts after it,
    // so loan lists have a row.
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("李四"), QDate::currentDate().addDays(-100)).wan());
    if (ruHe == QLatin1String("books") || ruHe == QLatin1String("header changed")) {
        w_->qpb_ShuJi->click();
        dian(QStringLiteral("列出所有书籍"));
        if (ruHe == QLatin1String("header changed"))
            qsim_BiaoGe->setHorizontalHeaderLabels({QStringLiteral("甲"), QStringLiteral("乙")});
    } else if (ruHe == QLatin1String("book query")) {
        w_->qpb_ShuJi->click();
        liebiao::moHuChaXunShuJi(w_.get(), QStringLiteral("西游"));
    } else if (ruHe == QLatin1String("users")) {
        w_->qpb_YongHu->click();
        dian(QStringLiteral("列出所有用户"));
    } else if (ruHe == QLatin1String("current") || ruHe == QLatin1String("overdue")
               || ruHe == QLatin1String("history")) {
        w_->qpb_JieYueJiLu->click();
        if (ruHe == QLatin1String("history"))
            shuRuKuang(w_->qgb_GongNengMianBan, QStringLiteral("书名、ISBN或借阅人（空为全部）"))
                ->setText(QStringLiteral("红楼"));
        dian(ruHe == QLatin1String("current")   ? QStringLiteral("当前借出")
             : ruHe == QLatin1String("overdue") ? QStringLiteral("逾期清单")
                                                : QStringLiteral("借阅历史"));
    } else if (ruHe == QLatin1String("loans under books")) {
        w_->qpb_ShuJi->click();
        QVERIFY(liebiao::lieChuJieYue(w_.get(), jieyue::LieBiao::DangQian));
    } else if (ruHe == QLatin1String("books under records")) {
        w_->qpb_JieYueJiLu->click();
        QVERIFY(liebiao::lieChuSuoYouShuJi(w_.get()));
    } else if (ruHe == QLatin1String("emptied")) {
        w_->qpb_ShuJi->click();
        dian(QStringLiteral("列出所有书籍"));
        // Changing function empties the table after the books were listed.
        w_->qpb_BeiFeng->click();
    } else {
        // An unknown ruHe fails the case with its own text.
        QFAIL(qPrintable(ruHe));
    }
}

void tst_tableedit::listingsRecordWhatTheyList_data()
{
    // The books listing's column names in order; the loan lists share the nine names below.
    const QStringList shuJi = {"id",        "shuMing",    "zuoZhe",    "ISBN",       "yeShu", "jiaGe",
                               "chuBanShe", "chuBanRiQi", "zhuangTai", "jieYueReng", "beiZhu"};
    const QStringList jieYue = {"shuMing",      "ISBN",        "jieYueRen",   "jieChuRiQi", "yingHuanRiQi",
                                "guiHuanRiQi",  "yuQiTianShu", "kaHao",       "banJi"};
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("ruHe");
    QTest::addColumn<int>("kind");      // liebiao::ZhongLei
    QTest::addColumn<int>("loanList");  // jieyue::LieBiao, for loan lists
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("name");
    // One column by its name, and the header label it stands under.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("label");
    // The enums are stored as int so they fit QTest data columns.
    const int shu = int(liebiao::ZhongLei::ShuJi), yong = int(liebiao::ZhongLei::YongHu);
    const int jie = int(liebiao::ZhongLei::JieYue), wu = int(liebiao::ZhongLei::Wu);
    const int dang = int(jieyue::LieBiao::DangQian), yu = int(jieyue::LieBiao::YuQi), li = int(jieyue::LieBiao::LiShi);
    QTest::newRow("books") << "admin"
                           << "books" << shu << dang << shuJi << "书籍列表"
                           << "zhuangTai"
                           << "状态";
    QTest::newRow("book query") << "admin"
                                << "book query" << shu << dang << shuJi << "书籍列表"
                                << "jieYueReng"
                                << "借阅人";
    // The administrator's users listing has a password column, labelled 密码; a normal user's
    // listing has none.
    QTest::newRow("users, administrator")
        << "admin"
        << "users" << yong << dang << QStringList{"id", "user", "password", "leiXing"} << "用户列表"
        << "password"
        << "密码";
    QTest::newRow("users, normal") << "bob"
                                   << "users" << yong << dang << QStringList{"id", "user", "leiXing"} << "用户列表"
                                   << "leiXing"
                                   << "用户类型";
    QTest::newRow("current loans") << "admin"
                                   << "current" << jie << dang << jieYue << "当前借出"
                                   << "jieYueRen"
                                   << "借阅人";
    QTest::newRow("overdue") << "admin"
                             << "overdue" << jie << yu << jieYue << "逾期清单"
                             << "yuQiTianShu"
                             << "逾期天数";
    QTest::newRow("history") << "admin"
                             << "history" << jie << li << jieYue << "借阅历史"
                             << "yingHuanRiQi"
                             << "应还日期";
    QTest::newRow("loans under books") << "admin"
                                       << "loans under books" << jie << dang << jieYue << "当前借出"
                                       << "shuMing"
                                       << "书名";
    // Emptying or re-labelling the table leaves kind Wu, no columns and the title 表格. The column
    // and label are empty, so no header is checked.
    QTest::newRow("emptied by a change of function") << "admin"
                                                     << "emptied" << wu << dang << QStringList() << "表格"
                                                     << ""
                                                     << "";
    QTest::newRow("header changed outside a listing") << "admin"
                                                      << "header changed" << wu << dang << QStringList() << "表格"
                                                      << ""
                                                      << "";
}

// Every listing leaves its kind, its columns by name and its title; anything that empties the
// table or changes its header by other means leaves none. Only a stored table offers its cells
// for editing.
void tst_tableedit::listingsRecordWhatTheyList()
{
    QFETCH(QString, user);
    QFETCH(QString, ruHe);
    QFETCH(int, kind);
    QFETCH(int, loanList);
    QFETCH(QStringList, columns);
    QFETCH(QString, name);
    QFETCH(QString, column);
    QFETCH(QString, label);
    // Only "admin" and "bob" appear in the data, so any other user is given bob's password.
    chuangKou(user, user == QLatin1String("admin") ? QStringLiteral("tulip") : QStringLiteral("clear1"));
    lieChu(ruHe);
    if (QTest::currentTestFailed())
        return;
    const liebiao::JiLu& jl = liebiao::jiLu();
    QCOMPARE(int(jl.zhongLei), kind);
    QCOMPARE(jl.lie, columns);
    QCOMPARE(jl.mingCheng(), name);
    // Loan lists also record which list they are and the search text, which only the history has.
    if (kind == int(liebiao::ZhongLei::JieYue)) {
        QCOMPARE(int(jl.jieYue), loanList);
        QCOMPARE(jl.souSuo, ruHe == QLatin1String("history") ? QStringLiteral("红楼") : QString());
    }
    // lieHao finds the column by its name, so the label is checked wherever that column landed.
    if (!column.isEmpty())
        QCOMPARE(qsim_BiaoGe->headerData(jl.lieHao(column), Qt::Horizontal).toString(), label);
    // Only the books and users listings count as stored tables; loan lists and the emptied table
    // do not.
    const bool cunChu = kind == int(liebiao::ZhongLei::ShuJi) || kind == int(liebiao::ZhongLei::YongHu);
    QCOMPARE(jl.cunChu(), cunChu);
    // The editable flag on a cell follows whether the table is stored.
    if (qsim_BiaoGe->rowCount() > 0)
        QCOMPARE(bool(qsim_BiaoGe->flags(qsim_BiaoGe->index(0, 1)) & Qt::ItemIsEditable), cunChu);
}

void tst_tableedit::listsNotStoredOpenNoEditor_data()
{
    QTest::addColumn<QString>("ruHe");
    QTest::addColumn<bool>("stored");  // a stored table, listed where it is only looked at
    QTest::newRow("current loans") << "current" << false;
    QTest::newRow("overdue") << "overdue" << false;
    QTest::newRow("history") << "history" << false;
    QTest::newRow("loans under books") << "loans under books" << false;
    // The books are a stored table, but listed under loan records they still open no editor on a
    // double-click.
    QTest::newRow("books under loan records") << "books under records" << true;
}

// No cell of a list that is not a stored table can be edited, whatever asks for an editor;
// the loan records function leaves even a stored table to be looked at.
void tst_tableedit::listsNotStoredOpenNoEditor()
{
    QFETCH(QString, ruHe);
    QFETCH(bool, stored);
    chuangKou(QStringLiteral("admin"), QStringLiteral("tulip"));
    lieChu(ruHe);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(qsim_BiaoGe->rowCount() > 0);
    tishi_->qingKong();
    const auto qian = kuaiZhao();
    // Every column of row 0 is tried, not just a sample.
    for (int c = 0; c < qsim_BiaoGe->columnCount(); ++c) {
        const QModelIndex i = qsim_BiaoGe->index(0, c);
        const QString jiu = i.data().toString();
        if (!stored) {
            QVERIFY(!(qsim_BiaoGe->flags(i) & Qt::ItemIsEditable));
            // What an edit key or a delegate would ask for, without the double-click's checks.
            QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
            qtv_BiaoGe->edit(i);
            QVERIFY(!qtv_BiaoGe->indexWidget(i));
        }
        // Stored tables skip edit() and are tried only by the double-click, since the function
        // alone must keep them closed.
        shuangJi(0, c);
        QCoreApplication::processEvents();
        QVERIFY(!qtv_BiaoGe->indexWidget(i));
        QVERIFY(!bianJiQi());
        QCOMPARE(i.data().toString(), jiu);
    }
    QCOMPARE(tishi_->jiLu.size(), 0);
    QCOMPARE(kuaiZhao(), qian);
}

// Two more books whose numbers and dates sort otherwise as text: ids 10 and 11, pages "302" and
// "98", prices "9.5" and "100", dates "2008-1-5" and "2008-01-10".
void tst_tableedit::paiXuShu()
{
    // Explicit ids 10 and 11 leave a gap after 2, so id order and text order differ.
    const QString shu =
        QStringLiteral("INSERT INTO shuJi (id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai,"
                       " jieYueReng, beiZhu) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QVERIFY(zhiXing(shu, {10, "三体", "刘慈欣", "9787536692930", "302", "9.5", "重庆出版社", "2008-1-5", "未借", "", ""}));
    QVERIFY(zhiXing(shu, {11, "围城", "钱锺书", "9787020090006", "98", "100", "人民文学出版社", "2008-01-10", "未借", "", ""}));
    QVERIFY(jiShuQiZhuiShang(QStringLiteral("shuJi")));
}

// A click in the middle of the header section labelled `biaoQian`.
void tst_tableedit::dianBiaoTou(const QString& biaoQian)
{
    QHeaderView* t = qtv_BiaoGe->horizontalHeader();
    int c = 0;
    while (c < qsim_BiaoGe->columnCount() && qsim_BiaoGe->headerData(c, Qt::Horizontal).toString() != biaoQian)
        ++c;
    QVERIFY(c < qsim_BiaoGe->columnCount());
    // The click lands at the middle of the section, both across and down the header.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                      QPoint(t->sectionViewportPosition(c) + t->sectionSize(c) / 2, t->height() / 2));
}

namespace {

// The id column, in the order the rows are shown.
QStringList liebiaoId()
{
    QStringList id;
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r)
        id << qsim_BiaoGe->index(r, 0).data().toString();
    return id;
}

}  // namespace

void tst_tableedit::headerClickSorts_data()
{
    QTest::addColumn<QString>("biaoQian");
    // Worked pages example: 98 (11), 302 (10), 1200 (2), 1606 (1) ascending. Prices: 9.5, 47.20,
    // 59.70, 100. Dates: 1980-05, 1996-12, 2008-1-5, 2008-01-10.
    QTest::addColumn<QStringList>("sheng");  // ids after the first click
    // As text these would sort 1 10 11 2 / 2 1 10 11 / 11 2 1 10 / 2 1 11 10.
    QTest::newRow("ids as numbers") << "ID" << QStringList{"1", "2", "10", "11"};
    QTest::newRow("pages as numbers") << "页数" << QStringList{"11", "10", "2", "1"};
    QTest::newRow("prices as numbers") << "价格" << QStringList{"10", "2", "1", "11"};
    QTest::newRow("dates as dates") << "出版日期" << QStringList{"2", "1", "10", "11"};
    // Titles compare as text: 三体, 围城, 红楼梦, 西游记.
    QTest::newRow("titles as text") << "书名" << QStringList{"10", "11", "1", "2"};
}

void tst_tableedit::headerClickSorts()
{
    QFETCH(QString, biaoQian);
    QFETCH(QStringList, sheng);
    paiXuShu();
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), 2);
    if (QTest::currentTestFailed())
        return;
    // Before any click, the listing comes in id order: 1, 2, 10, 11.
    QCOMPARE(liebiaoId(), (QStringList{"1", "2", "10", "11"}));

    dianBiaoTou(biaoQian);
    QCOMPARE(liebiaoId(), sheng);
    // A second click turns the order round.
    dianBiaoTou(biaoQian);
    QStringList jiang = sheng;
    std::reverse(jiang.begin(), jiang.end());
    QCOMPARE(liebiaoId(), jiang);
    // The cells move with their rows.
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r) {
        // Each shown row's title and price match the stored book with that row's id, so sorting
        // moved whole rows.
        const auto cun = hang(QStringLiteral("SELECT shuMing, jiaGe FROM shuJi WHERE id = ?"),
                              {qsim_BiaoGe->index(r, 0).data().toLongLong()});
        QCOMPARE(cun.size(), 1);
        QCOMPARE(qsim_BiaoGe->index(r, 1).data().toString(), cun.first().at(0).toString());
        QCOMPARE(qsim_BiaoGe->index(r, 5).data().toString(), cun.first().at(1).toString());
    }

    // A new listing comes in its own order, the header showing no sort.
    QVERIFY(liebiao::lieChuSuoYouShuJi(w_.get()));
    QCOMPARE(liebiaoId(), (QStringList{"1", "2", "10", "11"}));
    // -1 means the header shows no sort indicator after the new listing.
    QCOMPARE(qtv_BiaoGe->horizontalHeader()->sortIndicatorSection(), -1);
    QCOMPARE(tishi_->jiLu.size(), 0);
}

void tst_tableedit::editAfterSortWritesThatRow()
{
    paiXuShu();
    dengLuHeLieBiao(QStringLiteral("admin"), QStringLiteral("tulip"), 2);
    if (QTest::currentTestFailed())
        return;
    // Two clicks sort prices descending: 100 (11), 59.70 (1), 47.20 (2), 9.5 (10).
    dianBiaoTou(QStringLiteral("价格"));
    dianBiaoTou(QStringLiteral("价格"));
    QCOMPARE(liebiaoId(), (QStringList{"11", "1", "2", "10"}));
    // Every book but 11, whole, for the check that the edit wrote only book 11.
    const auto qian = hang(QStringLiteral("SELECT * FROM shuJi WHERE id <> 11 ORDER BY id"));

    // The first row shown is book 11, whatever row it had in the listing.
    bianJi(0, 1, QStringLiteral("围城（新版）"), QStringLiteral("确定"));
    QCOMPARE(hang(QStringLiteral("SELECT shuMing FROM shuJi WHERE id = 11")).value(0).value(0).toString(),
             QStringLiteral("围城（新版）"));
    QCOMPARE(hang(QStringLiteral("SELECT * FROM shuJi WHERE id <> 11 ORDER BY id")), qian);
    QCOMPARE(qsim_BiaoGe->index(0, 1).data().toString(), QStringLiteral("围城（新版）"));
    // The edited row keeps id 11 and stays first in the shown order.
    QCOMPARE(qsim_BiaoGe->index(0, 0).data().toString(), QStringLiteral("11"));
    QCOMPARE(tishi_->wenBen().last(), QStringLiteral("已保存。"));
}

// Expands to the test program's main, which runs the test object's slots in declaration order.
QTEST_MAIN(tst_tableedit)
#include "tst_tableedit.moc"
