// User accounts: the four forms, listing and query, add, delete and modify.
#include "ceshi.h"
#include "chongzhianniu.h"
#include "mainwindow.h"
#include "password.h"
#include "quanju.h"
#include "yonghugongnenglanzuo.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

using namespace ceshi;

namespace {

// An account put straight into the database: id (0 = let the database choose), name, stored password, type.
struct ZhangHu {
    // Positive ids are inserted as given. Zero leaves the id to the database, which in
    // listingLayout gives nora id 2, after the administrator's 1.
    int id;
    QString ming;
    // Written to the password column unchanged, so a case can store a hash, a clear password or an
    // empty string and see how the window treats each.
    QString miMa;
    // Stored as given, even a type the combo box does not offer, such as guest in
    // modifyFormStartsFromTheAccount.
    QString leiXing;
};

// One test's world: a fresh home, the prompt recorder and a window logged in on the users function.
GongXiang* gongXiang = nullptr;

// One case's world: the prompt recorder and a window logged in on the users function. The
// administrator's is the program's shared window; another account gets a window of its own
// in the shared home.
struct HuanJing {
    // Inserts the accounts first, then logs in if needed and opens the users function. With the
    // default arguments the login is admin with tulip.
    explicit HuanJing(const QList<ZhangHu>& zhangHu = {}, const QString& ming = QStringLiteral("admin"),
                      const QString& miMa = QStringLiteral("tulip"))
    {
        // Only the exact pair admin/tulip counts as the shared window. Any other pair, even admin
        // with another password, gets its window from duLi and logs in there.
        const bool gongYong = ming == QLatin1String("admin") && miMa == QLatin1String("tulip");
        w = gongYong ? &gongXiang->guanLiYuan() : &gongXiang->duLi();
        for (const ZhangHu& z : zhangHu) {
            // A row with its own id is followed by jiShuQiZhuiShang on users. deleteChecks relies
            // on this when it reads xuLie as 5 right after inserting ids 2, 3 and 5.
            if (z.id > 0) {
                zhiXing(QStringLiteral("INSERT INTO users (id, \"user\", password, leiXing) VALUES (?, ?, ?, ?)"),
                        {z.id, z.ming, z.miMa, z.leiXing});
                jiShuQiZhuiShang(QStringLiteral("users"));
            } else {
                // Without an id the database assigns the next one. addChecks inserts bob and 李四
                // this way, they become 2 and 3, and the account it adds then gets 4.
                zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES (?, ?, ?)"),
                        {z.ming, z.miMa, z.leiXing});
            }
        }
        // The shared window is already logged in, so only a separate window runs dengLu with the
        // given name and password.
        if (!gongYong)
            dengLu(*w, ming, miMa, false);
        // A failed login leaves yiDengLu other than 1. The function is then not chosen, and
        // zhunBeiHao reports false, which fails the case at its first check.
        if (w->yiDengLu == 1)
            xuanZeGongNeng(*w, w->qpb_YongHu);
        // Prompts raised while setting up are dropped, so each case's checks see only what its own
        // action raised.
        tishi.qingKong();
    }
    // True when the window is logged in and the list-all button of the user bar exists. Every case
    // checks this before it drives a form.
    bool zhunBeiHao() const { return w->yiDengLu == 1 && w->qpb_LieChuSuoYouYongHu; }

    // Clicks a button of the user bar and returns the form it shows.
    yonghugongnenglanzuo* biaoDan(const QString& anNiuWenBen)
    {
        // A text that names no button clicks nothing, and the form that was already current, or
        // null, comes back.
        if (QAbstractButton* b = anNiu(w, anNiuWenBen))
            b->click();
        return w->dangQianZiBiaoDan;
    }

    // Records every prompt the window raises during the case. Answers given to daFu before an
    // action are what those prompts receive.
    TiShi tishi;
    // Set by the constructor to either the shared administrator window or the one from duLi.
    MainWindow* w = nullptr;
};

// Puts text into a field the way a paste does: through the length limit and the validator.
void tian(QLineEdit* e, const QString& s)
{
    // Selecting all first makes the insert replace the whole text. Because insert is checked by
    // the validator, a refused value leaves the old text: forms keeps 12 after trying 7a.
    e->selectAll();
    e->insert(s);
}

// No confirmation shows the typed password.
bool meiYouMiMa(const TiShi& t, const QString& miMa)
{
    // An empty password is contained in every text, so there would be nothing to look for.
    if (miMa.isEmpty() || !mima::jianPanZiFu(miMa))
        return true;  // such a password never reaches a confirmation
    // Only prompts with two or more buttons count as confirmations. Any such text containing the
    // typed password fails the check.
    for (const JiLu& j : t.jiLu)
        if (j.anNiu.size() >= 2 && j.wenBen.contains(miMa))
            return false;
    return true;
}

// Every prompt of the action belongs to the form that raised it.
bool fuChuangKouShi(const TiShi& t, QWidget* biaoDan)
{
    // Records without a dialog pointer are skipped. A single dialog with another parent makes the
    // whole check fail.
    for (const JiLu& j : t.jiLu)
        if (j.kuang && j.kuang->parentWidget() != biaoDan)
            return false;
    return true;
}

// These readers query the users table directly, so they see what was written rather than what the
// window lists.
QString yongHuMing(int id)
{
    return zhi(QStringLiteral("SELECT \"user\" FROM users WHERE id = ?"), {id}).toString();
}
QString leiXing(int id)
{
    return zhi(QStringLiteral("SELECT leiXing FROM users WHERE id = ?"), {id}).toString();
}
QString miMa(int id)
{
    return zhi(QStringLiteral("SELECT password FROM users WHERE id = ?"), {id}).toString();
}
// Counts every row, the administrator included. addChecks expects 3 while its two inserted
// accounts are the only others.
int yongHuShu()
{
    return zhi(QStringLiteral("SELECT count(*) FROM users")).toInt();
}
// The cases read this as the highest id handed out so far: 5 after inserting 2, 3 and 5, and 3
// once 5 is deleted.
int xuLie()
{
    return int(jiShuQi(QStringLiteral("users")));
}
// Ascending ids of all rows, compared with what the window lists and with the expected survivors
// of a delete.
QList<int> suoYouID()
{
    QList<int> l;
    for (const QVariantList& h : hang(QStringLiteral("SELECT id FROM users ORDER BY id")))
        l << h[0].toInt();
    return l;
}

// Horizontal header texts of the shared model qsim_BiaoGe. A model with no columns gives an empty
// list.
QStringList biaoTou()
{
    QStringList l;
    for (int c = 0; c < qsim_BiaoGe->columnCount(); ++c)
        l << qsim_BiaoGe->headerData(c, Qt::Horizontal).toString();
    return l;
}
// Column 0 text of each row read as an int, so a listing compares directly with suoYouID.
QList<int> biaoGeID()
{
    QList<int> l;
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r)
        l << qsim_BiaoGe->index(r, 0).data().toString().toInt();
    return l;
}
// Text of one cell. An index outside the model gives an empty string.
QString danYuanGe(int r, int c)
{
    return qsim_BiaoGe->index(r, c).data().toString();
}

// Text of combo item 0, the administrator type. Item 1 is NORMAL_XS, so setCurrentIndex(0) picks
// admin and 1 picks normal in every form.
const QString ADMIN_XS = QStringLiteral("admin（管理员）");
const QString NORMAL_XS = QStringLiteral("normal（普通用户）");

}  // namespace

// Each slot drives the real window. The _data slots list rows, and QFETCH reads the same column
// names back in the matching case.
class tst_users : public QObject
{
    Q_OBJECT
private slots:
    // One GongXiang serves the whole run, and every HuanJing takes its windows from it.
    void initTestCase() { gongXiang = new GongXiang; }
    // A failed case may leave a form or a prompt open.
    void cleanup()
    {
        // Passing cases close what they open, so fangQi runs only after a failure.
        if (QTest::currentTestFailed())
            gongXiang->fangQi();
    }
    void cleanupTestCase()
    {
        // Nulled after deletion so nothing left over reaches a freed object.
        delete gongXiang;
        gongXiang = nullptr;
    }
    void forms_data();
    void forms();
    void listingLayout_data();
    void listingLayout();
    void query_data();
    void query();
    void addChecks_data();
    void addChecks();
    void deleteChecks_data();
    void deleteChecks();
    void modifyChecks_data();
    void modifyChecks();
    void addWithoutChoosingTheTypeGivesNoRights();
    void modifyFormStartsFromTheAccount_data();
    void modifyFormStartsFromTheAccount();
    void modifyFormFillRefusals_data();
    void modifyFormFillRefusals();
    void superAdminPath_data();
    void superAdminPath();
    void confirmationTexts_data();
    void confirmationTexts();
    void newAccountIdFollowsSequence();
    void legacyPasswordsEndHashedAndLogIn();
    void writeFailure_data();
    void writeFailure();
};

// Each row gives a form's button, its field placeholders, which fields hide input, which take only
// ids, the labels beside fields, the action button and the combo count. The placeholders also
// serve as keys to find the fields.
void tst_users::forms_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("placeholders");
    QTest::addColumn<QStringList>("passwordFields");
    QTest::addColumn<QStringList>("idFields");
    QTest::addColumn<QStringList>("labels");  // label texts with the field laid out beside them
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("combos");

    QTest::newRow("add") << "增加用户" << QStringList{"请输入用户名。", "请输入密码。"} << QStringList{"请输入密码。"}
                         << QStringList{} << QStringList{"密码："} << "增加" << 1;
    QTest::newRow("delete") << "删除用户" << QStringList{"请输入要删除的用户ID。"} << QStringList{}
                            << QStringList{"请输入要删除的用户ID。"} << QStringList{"要删除的用户ID:"} << "删除" << 0;
    QTest::newRow("modify") << "修改用户"
                            << QStringList{"请输入要修改的用户ID。", "请输入修改后的用户名。", "请输入修改后的密码。"}
                            << QStringList{"请输入修改后的密码。"} << QStringList{"请输入要修改的用户ID。"}
                            << QStringList{"用户名:", "密码:"} << "修改" << 1;
    QTest::newRow("query") << "查询用户" << QStringList{"请输入要查询的内容。"} << QStringList{} << QStringList{}
                           << QStringList{"要查询的内容:"} << "查询" << 0;
}

// Opens one form on a fresh administrator window, then checks its place in the layout, the enabled
// buttons, how each field filters input, the combo box, and that switching forms or listing clears
// it.
void tst_users::forms()
{
    QFETCH(QString, button);
    QFETCH(QStringList, placeholders);
    QFETCH(QStringList, passwordFields);
    QFETCH(QStringList, idFields);
    QFETCH(QStringList, labels);
    QFETCH(QString, action);
    QFETCH(int, combos);

    HuanJing h;
    QVERIFY(h.zhunBeiHao());
    QVERIFY(!h.w->dangQianZiBiaoDan);  // the left cell is empty after choosing the function
    yonghugongnenglanzuo* f = h.biaoDan(button);
    QVERIFY(f);
    // The form sits in the function panel, in cell 0,0 of qgl_NeiBu, spanning one row and one
    // column.
    QCOMPARE(f->parentWidget(), static_cast<QWidget*>(h.w->qgb_GongNengMianBan));
    int r, c, rs, cs;
    h.w->qgl_NeiBu->getItemPosition(h.w->qgl_NeiBu->indexOf(f), &r, &c, &rs, &cs);
    QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({0, 0, 1, 1}));

    // The form's own button is the disabled one.
    for (const char* b : {"增加用户", "删除用户", "修改用户", "查询用户"})
        QCOMPARE(anNiu(h.w, b)->isEnabled(), b != button);
    QVERIFY(h.w->qpb_LieChuSuoYouYongHu->isEnabled());
    QVERIFY(anNiu(f, action));

    // Every line edit of the form takes at most ten characters and no input method. It echoes as a
    // password only for password fields and has a validator exactly on id fields.
    const QList<QLineEdit*> edits = f->findChildren<QLineEdit*>();
    QStringList gotPlaceholders;
    for (QLineEdit* e : edits) {
        gotPlaceholders << e->placeholderText();
        QCOMPARE(e->maxLength(), 10);
        QVERIFY(!e->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(e->echoMode(),
                 passwordFields.contains(e->placeholderText()) ? QLineEdit::Password : QLineEdit::Normal);
        QCOMPARE(e->validator() != nullptr, idFields.contains(e->placeholderText()));
    }
    // Both lists are sorted so the comparison ignores the order in which the fields were found.
    std::sort(gotPlaceholders.begin(), gotPlaceholders.end());
    std::sort(placeholders.begin(), placeholders.end());
    QCOMPARE(gotPlaceholders, placeholders);
    for (const QString& l : labels)
        QVERIFY2(biaoQianPangDe<QLineEdit>(f, l), qPrintable(l));

    // Typing a1 b-2x keeps only the digits, giving 12. Twelve digits typed stop at ten,
    // 0123456789, so leading zeros stay as typed.
    for (const QString& p : idFields) {
        QLineEdit* e = shuRuKuang(f, p);
        QTest::keyClicks(e, QStringLiteral("a1 b-2x"));
        QCOMPARE(e->text(), QStringLiteral("12"));
        tian(e, QStringLiteral("7a"));
        QCOMPARE(e->text(), QStringLiteral("12"));  // a paste with a letter is refused whole
        e->clear();
        QTest::keyClicks(e, QStringLiteral("012345678901"));
        QCOMPARE(e->text(), QStringLiteral("0123456789"));
    }
    // Add and modify have one combo box each; delete and query have none. Each box lists admin
    // then normal and starts on normal.
    const QList<QComboBox*> boxes = f->findChildren<QComboBox*>();
    QCOMPARE(boxes.size(), combos);
    for (QComboBox* b : boxes) {
        QCOMPARE(b->count(), 2);
        QCOMPARE(b->itemText(0), ADMIN_XS);
        QCOMPARE(b->itemText(1), NORMAL_XS);
        QCOMPARE(b->currentText(), NORMAL_XS);  // rights are never a default
    }

    // Text typed before a switch is gone when the form comes back; listing empties the cell.
    QLineEdit* first = shuRuKuang(f, placeholders.first());
    // Eleven keys leave ten characters. The form is then swapped for another and back, and on its
    // return the field is empty.
    QTest::keyClicks(first, QStringLiteral("12345678901"));
    QCOMPARE(first->text().size(), 10);
    // Switches to query, or to add when query itself is under test, so the switch always lands on
    // a different form.
    h.biaoDan(button == QStringLiteral("查询用户") ? QStringLiteral("增加用户") : QStringLiteral("查询用户"));
    f = h.biaoDan(button);
    QCOMPARE(shuRuKuang(f, placeholders.first())->text(), QString());
    // Listing all users removes the form. No form is current, cell 0,0 is empty, and all four form
    // buttons are enabled again.
    h.w->qpb_LieChuSuoYouYongHu->click();
    QVERIFY(!h.w->dangQianZiBiaoDan);
    QVERIFY(h.w->qgl_NeiBu->itemAtPosition(0, 0) == nullptr);
    for (const char* b : {"增加用户", "删除用户", "修改用户", "查询用户"})
        QVERIFY(anNiu(h.w, b)->isEnabled());
}

// One row logs in as the administrator and one as nora, an ordinary account. They differ in the
// table columns and in the buttons of the user bar.
void tst_users::listingLayout_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("admin") << "admin"
                           << "tulip" << QStringList{"ID", "用户", "密码", "用户类型"}
                           << QStringList{"列出所有用户", "查询用户", "增加用户", "删除用户", "修改用户"};
    QTest::newRow("normal") << "nora"
                            << "n0ra!" << QStringList{"ID", "用户", "用户类型"}
                            << QStringList{"列出所有用户", "查询用户"};
}

// Stores nora with a hashed password, account 5 with an empty password and account 7 with a clear
// one, then checks what each login sees in the list and in a query.
void tst_users::listingLayout()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QStringList, header);
    QFETCH(QStringList, buttons);
    // The hash is stored as nora's password so that her login with n0ra! can succeed.
    const QString hash = mima::haXi(QStringLiteral("n0ra!"));
    HuanJing h({{0, "nora", hash, "normal"}, {5, "empty", "", "normal"}, {7, "clear", "plainpw", "admin"}}, login,
               password);
    QVERIFY(h.zhunBeiHao());

    QStringList shown;
    // The button texts under qw_YongHuAnNiu, sorted on both sides, must match exactly. An ordinary
    // user gets only listing and query.
    for (QPushButton* b : qw_YongHuAnNiu->findChildren<QPushButton*>())
        shown << b->text();
    std::sort(shown.begin(), shown.end());
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(shown, buttons);

    // Values that must never appear in a cell: nora's hash, the clear password and the
    // administrator's stored password. A cell starting with $argon2 counts as well.
    const QList<QString> secrets{hash, QStringLiteral("plainpw"), miMa(1)};
    auto noSecretShown = [&] {
        for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r)
            for (int c = 0; c < qsim_BiaoGe->columnCount(); ++c)
                if (secrets.contains(danYuanGe(r, c)) || danYuanGe(r, c).startsWith(QLatin1String("$argon2")))
                    return false;
        return true;
    };

    h.w->qpb_LieChuSuoYouYongHu->click();
    QCOMPARE(biaoTou(), header);
    // nora had no id and took 2, after the administrator's 1; ids 5 and 7 were given.
    QCOMPARE(biaoGeID(), QList<int>({1, 2, 5, 7}));
    // Only the administrator's header has four columns. Its password column shows six asterisks in
    // every row, and the type is the last column for both logins.
    const bool admin = header.size() == 4;
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r) {
        if (admin)
            QCOMPARE(danYuanGe(r, 2), QStringLiteral("******"));
        QCOMPARE(danYuanGe(r, header.size() - 1), leiXing(biaoGeID()[r]));
        QCOMPARE(danYuanGe(r, 1), yongHuMing(biaoGeID()[r]));
    }
    QVERIFY(noSecretShown());
    // Nobody finds an account by its password.
    yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("查询用户"));
    QVERIFY(!h.w->qpb_Cha->isEnabled());
    QVERIFY(h.w->qpb_LieChuSuoYouYongHu->isEnabled());
    tian(shuRuKuang(f, QStringLiteral("请输入要查询的内容。")), QStringLiteral("plainpw"));
    anNiu(f, QStringLiteral("查询"))->click();
    QCOMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("没有符合查询条件的记录。"));
    // e matches the names empty and clear, ids 5 and 7. It matches nothing in nora, admin, their
    // ids or the types normal and admin.
    tian(shuRuKuang(f, QStringLiteral("请输入要查询的内容。")), QStringLiteral("e"));
    anNiu(f, QStringLiteral("查询"))->click();
    QCOMPARE(biaoTou(), header);
    QCOMPARE(biaoGeID(), QList<int>({5, 7}));
    QVERIFY(noSecretShown());
}

// Seven accounts are searched: the administrator 1 plus 2, 3, 4, 5, 10 and 11 from query. An empty
// refusal means the query runs and ids lists the rows found.
void tst_users::query_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QList<int>>("ids");
    const QList<int> all{1, 2, 3, 4, 5, 10, 11};
    QTest::newRow("empty") << ""
                           << "要查询的内容不能为空。" << QList<int>{};
    QTest::newRow("no match") << "zzz"
                              << "没有符合查询条件的记录。" << QList<int>{};
    // secretpw is only id 11's password, so it finds nothing.
    QTest::newRow("password is not searched") << "secretpw"
                                              << "没有符合查询条件的记录。" << QList<int>{};
    // 1 occurs in ids 1, 10 and 11 and in no name or type, so ids are matched as text.
    QTest::newRow("id as text") << "1"
                                << "" << QList<int>{1, 10, 11};
    // adm matches admin by name, o'k by its admin type and ADMx by name regardless of case. ADM
    // gives the same three rows.
    QTest::newRow("admin prefix") << "adm"
                                  << "" << QList<int>{1, 3, 10};
    QTest::newRow("upper case") << "ADM"
                                << "" << QList<int>{1, 3, 10};
    // A lone % or _ matches every row, as it would in an SQL LIKE pattern. The single and double
    // quotes find only the one name that contains each.
    QTest::newRow("percent") << "%"
                             << "" << all;
    QTest::newRow("underscore") << "_"
                                << "" << all;
    QTest::newRow("quote") << "'"
                           << "" << QList<int>{3};
    QTest::newRow("double quote") << "\""
                                  << "" << QList<int>{5};
    // 50%o finds only 50%off.
    QTest::newRow("percent inside") << "50%o"
                                    << "" << QList<int>{4};
    // normal matches the type of every account except 1 and 3, which are admin.
    QTest::newRow("type") << "normal"
                          << "" << QList<int>{2, 4, 5, 10, 11};
}

// Lists everybody first so there is something a refusal must clear. It then runs one query and
// checks the prompts, the table and the user bar.
void tst_users::query()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(QList<int>, ids);
    HuanJing h({{2, "bob", "x", "normal"},
                {3, "o'k", "x", "admin"},
                {4, "50%off", "x", "normal"},
                {5, "a\"b", "x", "normal"},
                {10, "ADMx", "x", "normal"},
                {11, "zed", "secretpw", "normal"}});
    QVERIFY(h.zhunBeiHao());
    yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("查询用户"));
    h.w->qpb_LieChuSuoYouYongHu->click();  // something in the table that a refusal must clear
    // Seven rows: the administrator and the six inserted accounts.
    QCOMPARE(qsim_BiaoGe->rowCount(), 7);
    f = h.biaoDan(QStringLiteral("查询用户"));
    QLineEdit* e = shuRuKuang(f, QStringLiteral("请输入要查询的内容。"));
    tian(e, text);
    anNiu(f, QStringLiteral("查询"))->click();

    // A refusal is a single prompt raised by the form. It leaves the model with no rows, no
    // columns and no header.
    if (!refusal.isEmpty()) {
        QCOMPARE(miaoShu(h.tishi), QStringList{QStringLiteral("xinXi:提示:") + refusal});
        QVERIFY(fuChuangKouShi(h.tishi, f));
        QCOMPARE(qsim_BiaoGe->rowCount(), 0);
        QCOMPARE(qsim_BiaoGe->columnCount(), 0);
        QVERIFY(!qsim_BiaoGe->headerData(0, Qt::Horizontal).isValid());
    } else {
        // A query that runs raises no prompt. Rows come back in id order, with the password column
        // masked and names and types as stored.
        QVERIFY(h.tishi.jiLu.isEmpty());
        QCOMPARE(biaoGeID(), ids);
        QCOMPARE(biaoTou(), QStringList({"ID", "用户", "密码", "用户类型"}));
        for (int r = 0; r < ids.size(); ++r) {
            QCOMPARE(danYuanGe(r, 1), yongHuMing(ids[r]));
            QCOMPARE(danYuanGe(r, 2), QStringLiteral("******"));
            QCOMPARE(danYuanGe(r, 3), leiXing(ids[r]));
        }
    }
    // The bar is left as it was: same form, same text, same button states.
    QCOMPARE(h.w->dangQianZiBiaoDan, f);
    QCOMPARE(e->text(), text);
    // qpb_Cha stays disabled because the query form is still current, while the three other form
    // buttons stay enabled.
    QVERIFY(!h.w->qpb_Cha->isEnabled());
    QVERIFY(h.w->qpb_Zeng->isEnabled() && h.w->qpb_Shan->isEnabled() && h.w->qpb_Gai->isEnabled());
}

// bob and 李四 are inserted beside the administrator. Each row gives the typed text, the combo
// index, an answer when a confirmation is expected, the prompts as kind:title:text, and the stored
// type.
void tst_users::addChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("stored");  // type stored for an added row; empty when nothing is added

    const QString empty = "xinXi:提示:用户名不能为空。";
    const QString dup = "puTong:信息:存在相同用户名，无法增加。";
    const QString nameKeys = "puTong:信息:无法增加因为用户名里有中文或者有非键盘上的字符。";
    const QString pwKeys = "puTong:信息:无法增加因为密码里有中文或者有非键盘上的字符。";
    const QString ask = "queRen:提示";
    const QString ok = "xinXi:提示:添加成功。";

    // The rows fix the order of checks: empty name, then duplicate name, then off-keyboard
    // characters in the name, then in the password. For example, 李四 with a Chinese password is
    // refused as a duplicate before either keyboard check.
    QTest::newRow("empty name") << ""
                                << "pw1" << 0 << "" << QStringList{empty} << "";
    QTest::newRow("empty name before password check") << ""
                                                      << "密码" << 0 << "" << QStringList{empty} << "";
    QTest::newRow("duplicate") << "bob"
                               << "pw1" << 0 << "" << QStringList{dup} << "";
    QTest::newRow("duplicate before keyboard check") << "李四"
                                                     << "密码" << 0 << "" << QStringList{dup} << "";
    QTest::newRow("chinese name") << "张三"
                                  << "pw1" << 0 << "" << QStringList{nameKeys} << "";
    QTest::newRow("tab in name") << "a\tb"
                                 << "pw1" << 0 << "" << QStringList{nameKeys} << "";
    QTest::newRow("full-width name") << "ａｂ"
                                     << "pw1" << 0 << "" << QStringList{nameKeys} << "";
    QTest::newRow("name before password check") << "张三"
                                                << "密码" << 0 << "" << QStringList{nameKeys} << "";
    QTest::newRow("chinese password") << "carol"
                                      << "密码" << 0 << "" << QStringList{pwKeys} << "";
    QTest::newRow("tab in password") << "carol"
                                     << "p\tw" << 0 << "" << QStringList{pwKeys} << "";
    QTest::newRow("cancel") << "dave"
                            << "pw1" << 0 << "取消" << QStringList{ask} << "";
    QTest::newRow("escape") << "dave"
                            << "pw1" << 0 << "Esc" << QStringList{ask} << "";
    // Bob differs from bob only in case and is accepted, so duplicates are compared exactly. Index
    // 1 stores normal.
    QTest::newRow("case variant is new") << "Bob"
                                         << "Pw-9" << 1 << "确定" << QStringList{ask, ok} << "normal";
    QTest::newRow("quotes percent underscore") << "o'k\"%3_"
                                               << "p'%_\"" << 0 << "确定" << QStringList{ask, ok} << "admin";
    // A name of spaces only passes the empty check, and an empty password is accepted.
    QTest::newRow("spaces only, empty password") << "   "
                                                 << "" << 1 << "确定" << QStringList{ask, ok} << "normal";
}

void tst_users::addChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, type);
    QFETCH(QString, answer);
    QFETCH(QStringList, prompts);
    QFETCH(QString, stored);

    HuanJing h({{0, "bob", "x", "normal"}, {0, "李四", "x", "normal"}});
    QVERIFY(h.zhunBeiHao());
    yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("增加用户"));
    QLineEdit* n = shuRuKuang(f, QStringLiteral("请输入用户名。"));
    QLineEdit* p = shuRuKuang(f, QStringLiteral("请输入密码。"));
    QComboBox* t = f->findChild<QComboBox*>();
    tian(n, name);
    tian(p, password);
    // Index 0 is admin and index 1 is normal.
    t->setCurrentIndex(type);
    // Only rows that reach the confirmation give an answer.
    if (!answer.isEmpty())
        h.tishi.daFu(answer);
    anNiu(f, QStringLiteral("增加"))->click();

    QCOMPARE(miaoShu(h.tishi), prompts);
    QVERIFY(fuChuangKouShi(h.tishi, f));
    // No confirmation may show the typed password.
    QVERIFY(meiYouMiMa(h.tishi, password));
    // Looks the name up in the table itself, so the stored row is read rather than the listing.
    const auto rows = hang(QStringLiteral("SELECT id, password, leiXing FROM users WHERE \"user\" = ?"), {name});
    // When nothing is added the count stays 3, the form keeps what was typed and the table stays
    // empty, so a refusal or cancel never lists users.
    if (stored.isEmpty()) {
        QCOMPARE(yongHuShu(), 3);
        QCOMPARE(n->text(), name);
        QCOMPARE(p->text(), password);
        QCOMPARE(t->currentIndex(), type);
        QCOMPARE(qsim_BiaoGe->rowCount(), 0);
        return;
    }
    QCOMPARE(rows.size(), 1);
    // The new account takes id 4, after 李四's 3.
    QCOMPARE(rows[0][0].toInt(), 4);
    QCOMPARE(rows[0][2].toString(), stored);
    // The password is stored as a hash that verifies against the typed one, the empty password
    // included.
    QVERIFY(mima::shiHaXi(rows[0][1].toString()));
    QVERIFY(mima::yanZheng(rows[0][1].toString(), password));
    // A successful add clears both fields and puts the combo back on normal.
    QCOMPARE(n->text(), QString());
    QCOMPARE(p->text(), QString());
    QCOMPARE(t->currentText(), NORMAL_XS);
    // Refilled with everybody; the form and the buttons stay as they were.
    QCOMPARE(biaoGeID(), QList<int>({1, 2, 3, 4}));
    QCOMPARE(danYuanGe(3, 1), name);
    QCOMPARE(h.w->dangQianZiBiaoDan, f);
    QVERIFY(!h.w->qpb_Zeng->isEnabled());
}

// Accounts 2, 3 and 5 are inserted, leaving 4 as a gap. seq is the value xuLie should read
// afterwards.
void tst_users::deleteChecks_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QList<int>>("remaining");
    QTest::addColumn<int>("seq");

    const QList<int> all{1, 2, 3, 5};
    const QString none = "xinXi:信息:无此ID记录。";
    const QString superAdmin = "xinXi:提示:不能删除超级管理员记录。";
    const QString ask = "queRen:提示";
    const QString ok = "xinXi:提示:删除成功。";
    QTest::newRow("empty") << ""
                           << "" << QStringList{"xinXi:提示:要删除的记录ID不能为空。"} << all << 5;
    // 1, 01 and 0001 all name the super administrator, so the id is compared as a number before
    // this check.
    QTest::newRow("1") << "1"
                       << "" << QStringList{superAdmin} << all << 5;
    QTest::newRow("01") << "01"
                        << "" << QStringList{superAdmin} << all << 5;
    QTest::newRow("0001") << "0001"
                          << "" << QStringList{superAdmin} << all << 5;
    // 0, the gap 4 and a ten-digit id all give the same no-record message.
    QTest::newRow("0") << "0"
                       << "" << QStringList{none} << all << 5;
    QTest::newRow("gap") << "4"
                         << "" << QStringList{none} << all << 5;
    QTest::newRow("ten digits") << "9999999999"
                                << "" << QStringList{none} << all << 5;
    QTest::newRow("cancel") << "3"
                            << "取消" << QStringList{ask} << all << 5;
    // Deleting 005 removes the highest id, and the counter falls to 3, the highest left. Deleting
    // 2 leaves it at 5.
    QTest::newRow("highest, leading zeros") << "005"
                                            << "确定" << QStringList{ask, ok} << QList<int>{1, 2, 3} << 3;
    QTest::newRow("middle") << "2"
                            << "确定" << QStringList{ask, ok} << QList<int>{1, 3, 5} << 5;
}

void tst_users::deleteChecks()
{
    QFETCH(QString, id);
    QFETCH(QString, answer);
    QFETCH(QStringList, prompts);
    QFETCH(QList<int>, remaining);
    QFETCH(int, seq);

    HuanJing h({{2, "%2x", "x", "normal"}, {3, "bob", "x", "admin"}, {5, "eve", "x", "normal"}});
    QVERIFY(h.zhunBeiHao());
    // jiShuQiZhuiShang in the constructor has already brought the counter to 5, the highest
    // inserted id.
    QCOMPARE(xuLie(), 5);
    yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("删除用户"));
    QLineEdit* e = shuRuKuang(f, QStringLiteral("请输入要删除的用户ID。"));
    tian(e, id);
    if (!answer.isEmpty())
        h.tishi.daFu(answer);
    anNiu(f, QStringLiteral("删除"))->click();

    QCOMPARE(miaoShu(h.tishi), prompts);
    QVERIFY(fuChuangKouShi(h.tishi, f));
    QCOMPARE(suoYouID(), remaining);
    QCOMPARE(xuLie(), seq);
    // Only the two confirmed rows delete, and each leaves three ids, so fewer than four means
    // something was deleted.
    const bool deleted = remaining.size() < 4;
    // A delete clears the id field and lists the remaining rows. A refusal or cancel keeps the
    // text and leaves the table empty.
    QCOMPARE(e->text(), deleted ? QString() : id);
    QCOMPARE(biaoGeID(), deleted ? remaining : QList<int>{});
    QCOMPARE(h.w->dangQianZiBiaoDan, f);
}

// bob (2) and carol (3) join the administrator. storedType is record 2's type after a change,
// empty when nothing is written.
void tst_users::modifyChecks_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("storedType");  // of record 2 after a change; empty when nothing changes

    const QString noId = "xinXi:提示:要修改的记录ID不存在。";
    const QString empty = "moTai:提示:修改后的用户名不能为空。";
    const QString dup = "moTai:提示:修改后的用户名数据库里有重复存在。";
    const QString nameKeys = "puTong:信息:无法修改因为用户名里有中文或者有非键盘上的字符。";
    const QString pwKeys = "puTong:信息:无法修改因为密码里有中文或者有非键盘上的字符。";
    const QString ask = "queRen:提示";
    const QString ok = "moTai:提示:修改成功。";

    // Order of checks: empty id, an id with no row (even before an empty name), empty name,
    // duplicate name, then off-keyboard characters in the name and then in the password.
    QTest::newRow("empty id") << ""
                              << "bob"
                              << "pw1" << 0 << "" << QStringList{"xinXi:提示:要修改的记录ID不能为空。"} << "";
    QTest::newRow("0") << "0"
                       << "bob"
                       << "pw1" << 0 << "" << QStringList{noId} << "";
    QTest::newRow("missing id before empty name") << "9"
                                                  << ""
                                                  << "pw1" << 0 << "" << QStringList{noId} << "";
    QTest::newRow("empty name") << "2"
                                << ""
                                << "pw1" << 0 << "" << QStringList{empty} << "";
    QTest::newRow("empty name before password check") << "2"
                                                      << ""
                                                      << "密码" << 0 << "" << QStringList{empty} << "";
    QTest::newRow("duplicate") << "2"
                               << "carol"
                               << "pw1" << 0 << "" << QStringList{dup} << "";
    // Renaming to admin, the super administrator's name, is refused as a duplicate like any other
    // name.
    QTest::newRow("duplicate of super admin") << "2"
                                              << "admin"
                                              << "pw1" << 0 << "" << QStringList{dup} << "";
    QTest::newRow("duplicate before keyboard check") << "2"
                                                     << "carol"
                                                     << "密码" << 0 << "" << QStringList{dup} << "";
    QTest::newRow("chinese name") << "2"
                                  << "张三"
                                  << "pw1" << 0 << "" << QStringList{nameKeys} << "";
    QTest::newRow("tab in name") << "2"
                                 << "b\tb"
                                 << "pw1" << 0 << "" << QStringList{nameKeys} << "";
    QTest::newRow("name before password check") << "2"
                                                << "张三"
                                                << "密码" << 0 << "" << QStringList{nameKeys} << "";
    QTest::newRow("chinese password") << "2"
                                      << "bob"
                                      << "密码" << 0 << "" << QStringList{pwKeys} << "";
    QTest::newRow("tab in password") << "2"
                                     << "bob"
                                     << "p\tw" << 0 << "" << QStringList{pwKeys} << "";
    QTest::newRow("cancel") << "2"
                            << "dan"
                            << "pw1" << 0 << "取消" << QStringList{ask} << "";
    // Carol differs from carol only in case and is accepted, and index 1 stores normal.
    QTest::newRow("case variant of another name") << "2"
                                                  << "Carol"
                                                  << "Pw'%1" << 1 << "确定" << QStringList{ask, ok} << "normal";
    // 02 is read as id 2. Keeping the same name is no duplicate, and index 0 makes bob an admin.
    QTest::newRow("same name, new type and password") << "02"
                                                      << "bob"
                                                      << "new pw" << 0 << "确定" << QStringList{ask, ok} << "admin";
    // An empty password is accepted and stored as a hash that verifies against the empty string.
    QTest::newRow("empty password") << "2"
                                    << "bob"
                                    << "" << 1 << "确定" << QStringList{ask, ok} << "normal";
}

void tst_users::modifyChecks()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, type);
    QFETCH(QString, answer);
    QFETCH(QStringList, prompts);
    QFETCH(QString, storedType);

    // Record 2 holds a clear password from an older file.
    HuanJing h({{2, "bob", "oldpw", "normal"}, {3, "carol", "x", "admin"}});
    QVERIFY(h.zhunBeiHao());
    yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("修改用户"));
    QLineEdit* i = shuRuKuang(f, QStringLiteral("请输入要修改的用户ID。"));
    QLineEdit* n = shuRuKuang(f, QStringLiteral("请输入修改后的用户名。"));
    QLineEdit* p = shuRuKuang(f, QStringLiteral("请输入修改后的密码。"));
    QComboBox* t = f->findChild<QComboBox*>();
    tian(i, id);
    tian(n, name);
    tian(p, password);
    t->setCurrentIndex(type);
    if (!answer.isEmpty())
        h.tishi.daFu(answer);
    anNiu(f, QStringLiteral("修改"))->click();

    QCOMPARE(miaoShu(h.tishi), prompts);
    QVERIFY(fuChuangKouShi(h.tishi, f));
    QVERIFY(meiYouMiMa(h.tishi, password));
    // No row ever touches accounts 1 and 3.
    QCOMPARE(yongHuMing(3), QStringLiteral("carol"));
    QCOMPARE(yongHuMing(1), QStringLiteral("admin"));
    // When nothing is written, record 2 keeps its clear password, name and type. The form keeps
    // its text and the table stays empty.
    if (storedType.isEmpty()) {
        QCOMPARE(yongHuMing(2), QStringLiteral("bob"));
        QCOMPARE(miMa(2), QStringLiteral("oldpw"));
        QCOMPARE(leiXing(2), QStringLiteral("normal"));
        QCOMPARE(i->text(), id);
        QCOMPARE(n->text(), name);
        QCOMPARE(p->text(), password);
        QCOMPARE(t->currentIndex(), type);
        QCOMPARE(qsim_BiaoGe->rowCount(), 0);
        return;
    }
    QCOMPARE(yongHuMing(2), name);
    QCOMPARE(leiXing(2), storedType);
    // A written password replaces the clear oldpw with a hash.
    QVERIFY(mima::shiHaXi(miMa(2)));
    QVERIFY(mima::yanZheng(miMa(2), password));
    // A change clears all three fields and puts the combo back on normal. It then lists 1, 2 and
    // 3, with record 2 in the second row.
    for (QLineEdit* e : {i, n, p})
        QCOMPARE(e->text(), QString());
    QCOMPARE(t->currentText(), NORMAL_XS);
    QCOMPARE(biaoGeID(), QList<int>({1, 2, 3}));
    QCOMPARE(danYuanGe(1, 1), name);
    QCOMPARE(danYuanGe(1, 3), storedType);
    QCOMPARE(h.w->dangQianZiBiaoDan, f);
}

// The combo box is never touched, so the account is added with normal, the type the box starts on.
// The confirmation shows that type's text and masks the password.
void tst_users::addWithoutChoosingTheTypeGivesNoRights()
{
    HuanJing h;
    QVERIFY(h.zhunBeiHao());
    yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("增加用户"));
    tian(shuRuKuang(f, QStringLiteral("请输入用户名。")), QStringLiteral("neo"));
    tian(shuRuKuang(f, QStringLiteral("请输入密码。")), QStringLiteral("pw"));
    h.tishi.daFu(QStringLiteral("确定"));
    anNiu(f, QStringLiteral("增加"))->click();
    QCOMPARE(h.tishi.jiLu.value(0).wenBen,
             QStringLiteral("确定增加用户名:【neo】   密码:【******】   用户类型:【normal（普通用户）】   的记录吗？"));
    // The new account is id 2, the only id after the administrator's.
    QCOMPARE(leiXing(2), QStringLiteral("normal"));
}

// The typist: every key goes to whatever has the focus at that moment.
static void daZi(const QString& wenBen)
{
    // Each character is sent as its Latin-1 key, so only characters that map to a key can be
    // typed. The target is looked up per key, so focus that moves mid-string is followed.
    for (const QChar c : wenBen)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// A shown, active window on the users function, for the cases driven by the keyboard.
static bool jiHuo(HuanJing& h)
{
    // duZhan is called before the window is shown.
    gongXiang->duZhan();
    h.w->show();
    // A prompt that was just closed may still hand the activation back meanwhile.
    return QTest::qWaitFor([&] {
        if (QApplication::activeWindow() != h.w)
            QApplication::setActiveWindow(h.w);
        return QApplication::activeWindow() == h.w && h.w->qgb_GongNengMianBan->isVisible();
    });
}

// Each row types an id into the modify form and leaves the field, checks what was filled in, may
// edit or retype, then confirms with password pw9. Finally every account's name/type pair is
// compared.
void tst_users::modifyFormStartsFromTheAccount_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("liKai");        // the key that leaves the id field
    QTest::addColumn<QString>("xianShiMing");  // name and type the form shows then
    QTest::addColumn<QString>("xianShiLeiXing");
    QTest::addColumn<QString>("xinMing");    // typed over the name afterwards (null: left alone)
    QTest::addColumn<bool>("huiDaoId");      // the same id typed again before confirming
    QTest::addColumn<QStringList>("cunDe");  // name/type of every account afterwards

    // 2 bob normal, 3 carol admin, 4 gus with a type no form offers, 5 a name from an older
    // file, longer than the field takes.
    QTest::newRow("password only: a normal user stays normal")
        << "2"
        << "Tab"
        << "bob" << NORMAL_XS << QString() << false
        << QStringList{"admin/admin", "bob/normal", "carol/admin", "gus/guest", "longname1234/normal"};
    QTest::newRow("password only: an administrator stays one")
        << "03"
        << "Enter"
        << "carol" << ADMIN_XS << QString() << false
        << QStringList{"admin/admin", "bob/normal", "carol/admin", "gus/guest", "longname1234/normal"};
    QTest::newRow("new name keeps the type")
        << "3"
        << "Tab"
        << "carol" << ADMIN_XS << "caro" << false
        << QStringList{"admin/admin", "bob/normal", "caro/admin", "gus/guest", "longname1234/normal"};
    QTest::newRow("the same id typed again keeps the typed name")
        << "2"
        << "Tab"
        << "bob" << NORMAL_XS << "bobby" << true
        << QStringList{"admin/admin", "bobby/normal", "carol/admin", "gus/guest", "longname1234/normal"};
    // gus is stored as guest, but the form shows normal, so confirming writes normal over it.
    QTest::newRow("a type no form offers shows as normal")
        << "4"
        << "Tab"
        << "gus" << NORMAL_XS << QString() << false
        << QStringList{"admin/admin", "bob/normal", "carol/admin", "gus/normal", "longname1234/normal"};
    // The name is filled whole, even though typing stops at ten characters, and confirming writes
    // it back unchanged.
    QTest::newRow("a name longer than the field is kept whole")
        << "5"
        << "Tab"
        << "longname1234" << NORMAL_XS << QString() << false
        << QStringList{"admin/admin", "bob/normal", "carol/admin", "gus/guest", "longname1234/normal"};
    // Account 1 fills as admin with the admin type and keeps both after confirming.
    QTest::newRow("super administrator") << "1"
                                         << "Tab"
                                         << "admin" << ADMIN_XS << QString() << false
                                         << QStringList{"admin/admin", "bob/normal", "carol/admin", "gus/guest",
                                                        "longname1234/normal"};
}

void tst_users::modifyFormStartsFromTheAccount()
{
    QFETCH(QString, id);
    QFETCH(QString, liKai);
    QFETCH(QString, xianShiMing);
    QFETCH(QString, xianShiLeiXing);
    QFETCH(QString, xinMing);
    QFETCH(bool, huiDaoId);
    QFETCH(QStringList, cunDe);
    HuanJing h({{2, "bob", "x", "normal"},
                {3, "carol", "x", "admin"},
                {4, "gus", "x", "guest"},
                {5, "longname1234", "x", "normal"}});
    QVERIFY(h.zhunBeiHao());
    // Keyboard-driven cases need a shown, active window, so focus and key clicks reach the fields.
    QVERIFY(jiHuo(h));
    yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("修改用户"));
    QLineEdit* i = shuRuKuang(f, QStringLiteral("请输入要修改的用户ID。"));
    QLineEdit* n = shuRuKuang(f, QStringLiteral("请输入修改后的用户名。"));
    QLineEdit* p = shuRuKuang(f, QStringLiteral("请输入修改后的密码。"));
    QComboBox* t = f->findChild<QComboBox*>();

    i->setFocus();
    // Waits until the id field really holds the focus before typing into it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(i));
    daZi(id);
    // Tab and Return both leave the id field and fill the name and the type from the account.
    QTest::keyClick(QApplication::focusWidget(), liKai == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
    QCOMPARE(n->text(), xianShiMing);
    QCOMPARE(t->currentText(), xianShiLeiXing);
    QCOMPARE(p->text(), QString());  // no stored password is ever shown
    QCOMPARE(h.tishi.jiLu.size(), 0);

    if (!xinMing.isNull()) {
        n->setFocus();
        n->selectAll();
        daZi(xinMing);
    }
    // Typing the same id again and leaving the field does not refill the name, so a typed bobby
    // survives.
    if (huiDaoId) {
        i->setFocus();
        i->selectAll();
        daZi(id);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    p->setFocus();
    daZi(QStringLiteral("pw9"));
    h.tishi.daFu(QStringLiteral("确定"));
    anNiu(f, QStringLiteral("修改"))->click();
    // Every queued answer must have been used, and no prompt text may report a failure.
    QVERIFY(!h.tishi.daiDaFu());
    QVERIFY2(!h.tishi.wenBen().join(QString()).contains(QStringLiteral("失败")), qPrintable(h.tishi.zuiHouWenBen()));
    QStringList xian;
    for (const QVariantList& r : hang(QStringLiteral("SELECT \"user\", leiXing FROM users ORDER BY id")))
        xian << r.value(0).toString() + QLatin1Char('/') + r.value(1).toString();
    QCOMPARE(xian, cunDe);
    // id.toInt() turns 03 into 3, so the password checked belongs to the account the form named.
    QVERIFY(mima::yanZheng(miMa(id.toInt()), QStringLiteral("pw9")));
}

// Either the id has no account, or it exists but reading it fails.
void tst_users::modifyFormFillRefusals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("duShiBai");  // the read fails
    QTest::newRow("no such account") << "9" << false;
    QTest::newRow("the read fails") << "2" << true;
}

void tst_users::modifyFormFillRefusals()
{
    QFETCH(QString, id);
    QFETCH(bool, duShiBai);
    HuanJing h({{2, "bob", "x", "admin"}});
    QVERIFY(h.zhunBeiHao());
    QVERIFY(jiHuo(h));
    yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("修改用户"));
    QLineEdit* i = shuRuKuang(f, QStringLiteral("请输入要修改的用户ID。"));
    QLineEdit* n = shuRuKuang(f, QStringLiteral("请输入修改后的用户名。"));
    QComboBox* t = f->findChild<QComboBox*>();
    tian(n, QStringLiteral("typed"));
    // Renaming the table makes the read fail while the id field is left. It is renamed back
    // straight after the key, before any check.
    if (duShiBai)
        QVERIFY(zhiXing(QStringLiteral("ALTER TABLE users RENAME TO users_weiDu")));
    i->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(i));
    daZi(id);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (duShiBai)
        QVERIFY(zhiXing(QStringLiteral("ALTER TABLE users_weiDu RENAME TO users")));
    // Nothing filled: what was typed stays, the type keeps no rights.
    QCOMPARE(n->text(), QStringLiteral("typed"));
    QCOMPARE(t->currentText(), NORMAL_XS);
    // A failed read raises exactly one prompt, with the read-failure text followed by the database
    // error.
    if (duShiBai) {
        QCOMPARE(h.tishi.jiLu.size(), 1);
        QVERIFY2(h.tishi.zuiHouWenBen().startsWith(QStringLiteral("读取数据库失败。error：")),
                 qPrintable(h.tishi.zuiHouWenBen()));
        // Once the account can be read, Enter in the id field fills the form.
        h.tishi.qingKong();
        // The prompt was shown in between, so the window is made active again before the next key.
        QVERIFY(jiHuo(h));
        i->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(i));
        // Return in the id field, with 2 still in it, fills bob and the admin type.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(n->text(), QStringLiteral("bob"));
        QCOMPARE(t->currentText(), ADMIN_XS);
    }
    // An id with no account raises no prompt at all, and the refill after a failed read raises
    // none either.
    QCOMPARE(h.tishi.jiLu.size(), 0);
}

// Account 1, however it is spelled, only ever has its password changed. A single confirmation is
// asked whatever name or type is typed.
void tst_users::superAdminPath_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<bool>("changed");
    const QString ask = "queRen:提示";
    QTest::newRow("1") << "1"
                       << "hacker"
                       << "np-1" << 1 << "确定" << QStringList{ask} << true;
    QTest::newRow("01, empty name") << "01"
                                    << ""
                                    << "np-2" << 1 << "确定" << QStringList{ask} << true;
    // An empty password is written too.
    QTest::newRow("0001, empty password") << "0001"
                                          << "bob"
                                          << "" << 1 << "确定" << QStringList{ask} << true;
    // The keyboard check comes only after the confirmation, and then nothing is written.
    QTest::newRow("keyboard check after confirmation")
        << "1"
        << "x"
        << "密码" << 0 << "确定" << QStringList{ask, "puTong:信息:无法修改密码里有中文或者有非键盘上的字符。"} << false;
    // A cancel ends the action before the keyboard check, so no second prompt appears.
    QTest::newRow("cancel, then nothing") << "1"
                                          << "x"
                                          << "密码" << 0 << "取消" << QStringList{ask} << false;
}

void tst_users::superAdminPath()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, type);
    QFETCH(QString, answer);
    QFETCH(QStringList, prompts);
    QFETCH(bool, changed);

    HuanJing h({{2, "bob", "x", "normal"}});
    QVERIFY(h.zhunBeiHao());
    yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("修改用户"));
    QLineEdit* i = shuRuKuang(f, QStringLiteral("请输入要修改的用户ID。"));
    QLineEdit* n = shuRuKuang(f, QStringLiteral("请输入修改后的用户名。"));
    QLineEdit* p = shuRuKuang(f, QStringLiteral("请输入修改后的密码。"));
    tian(i, id);
    tian(n, name);
    tian(p, password);
    f->findChild<QComboBox*>()->setCurrentIndex(type);
    h.tishi.daFu(answer);
    anNiu(f, QStringLiteral("修改"))->click();

    QCOMPARE(miaoShu(h.tishi), prompts);
    // The confirmation masks the password and never shows the typed name or type.
    QCOMPARE(h.tishi.jiLu[0].wenBen,
             QStringLiteral("确定要修改超级管理员的密码为【******】   吗？\n（超级管理员的用户名和用户类型无法修改）"));
    QVERIFY(fuChuangKouShi(h.tishi, f));
    QCOMPARE(yongHuMing(1), QStringLiteral("admin"));
    QCOMPARE(leiXing(1), QStringLiteral("admin"));
    QCOMPARE(yongHuMing(2), QStringLiteral("bob"));
    // The stored password stays a hash either way. It matches the typed one only when written, and
    // tulip otherwise.
    QVERIFY(mima::shiHaXi(miMa(1)));
    QCOMPARE(mima::yanZheng(miMa(1), password), changed);
    QCOMPARE(mima::yanZheng(miMa(1), QStringLiteral("tulip")), !changed);
    // The form keeps its text either way; only a written password refills the table.
    QCOMPARE(i->text(), id);
    QCOMPARE(n->text(), name);
    QCOMPARE(p->text(), password);
    // Only a written password lists accounts 1 and 2.
    QCOMPARE(biaoGeID(), changed ? QList<int>({1, 2}) : QList<int>{});
}

// fields alternates placeholder and text. type is the combo index, used only by forms that have a
// combo box.
void tst_users::confirmationTexts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("fields");  // placeholder, text, placeholder, text, ...
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    // %3%1 appears literally in the text, so a typed % sequence is shown as typed.
    QTest::newRow("add") << "增加用户" << QStringList{"请输入用户名。", "%3%1", "请输入密码。", "s3cret"} << 1 << "增加"
                         << "确定增加用户名:【%3%1】   密码:【******】   用户类型:【normal（普通用户）】   的记录吗？";
    // Delete shows the id as typed, 002, with the name and the raw stored type read from account
    // 2.
    QTest::newRow("delete") << "删除用户" << QStringList{"请输入要删除的用户ID。", "002"} << 0 << "删除"
                            << "确定删除ID:【002】   用户名:【%2x】   用户类型:【normal】   的记录吗？";
    // Modify shows the old account, its type in the combo's wording, then the new values. Index 0
    // shows admin.
    QTest::newRow("modify")
        << "修改用户" << QStringList{"请输入要修改的用户ID。", "02",    "请输入修改后的用户名。", "%1%7",
                                     "请输入修改后的密码。",   "s3cret"}
        << 0 << "修改"
        << "确定要修改ID:【02】   用户名:【%2x】   密码:【******】   用户类型:【normal（普通用户）】\n为：\n"
           "用户名:【%1%7】   密码:【******】   用户类型:【admin（管理员）】   吗？";
}

void tst_users::confirmationTexts()
{
    QFETCH(QString, button);
    QFETCH(QStringList, fields);
    QFETCH(int, type);
    QFETCH(QString, action);
    QFETCH(QString, text);
    HuanJing h({{2, "%2x", "oldpw", "normal"}});
    QVERIFY(h.zhunBeiHao());
    yonghugongnenglanzuo* f = h.biaoDan(button);
    // Fills each placeholder's field with the text that follows it.
    for (int k = 0; k + 1 < fields.size(); k += 2)
        tian(shuRuKuang(f, fields[k]), fields[k + 1]);
    if (auto* c = f->findChild<QComboBox*>())
        c->setCurrentIndex(type);
    // Answers cancel so nothing is written. The prompt must still carry the expected text and both
    // buttons.
    h.tishi.daFu(QStringLiteral("取消"));
    anNiu(f, action)->click();
    QCOMPARE(h.tishi.jiLu.size(), 1);
    QCOMPARE(h.tishi.jiLu[0].wenBen, text);
    QCOMPARE(h.tishi.jiLu[0].anNiu, QStringList({"确定", "取消"}));
    // Still the administrator and account 2, with 2's clear password untouched.
    QCOMPARE(yongHuShu(), 2);
    QCOMPARE(miMa(2), QStringLiteral("oldpw"));
}

void tst_users::newAccountIdFollowsSequence()
{
    // ids 2 and 5 are inserted, so the counter starts at 5 with a gap at 3 and 4.
    HuanJing h({{2, "bob", "x", "normal"}, {5, "eve", "x", "normal"}});
    QVERIFY(h.zhunBeiHao());
    QCOMPARE(xuLie(), 5);
    // Adds an account with only a name and an empty password, confirms, and returns the id the
    // table gave it.
    auto add = [&](const QString& name) {
        yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("增加用户"));
        tian(shuRuKuang(f, QStringLiteral("请输入用户名。")), name);
        h.tishi.daFu(QStringLiteral("确定"));
        anNiu(f, QStringLiteral("增加"))->click();
        return zhi(QStringLiteral("SELECT id FROM users WHERE \"user\" = ?"), {name}).toInt();
    };
    auto del = [&](const QString& id) {
        yonghugongnenglanzuo* f = h.biaoDan(QStringLiteral("删除用户"));
        tian(shuRuKuang(f, QStringLiteral("请输入要删除的用户ID。")), id);
        h.tishi.daFu(QStringLiteral("确定"));
        anNiu(f, QStringLiteral("删除"))->click();
    };
    // With the counter at 5 the first add gets 6. Deleting 6 drops the counter back to 5, so the
    // next add gets 6 again.
    QCOMPARE(add(QStringLiteral("neo")), 6);
    del(QStringLiteral("6"));
    QCOMPARE(xuLie(), 5);
    QCOMPARE(add(QStringLiteral("neo2")), 6);
    del(QStringLiteral("2"));  // a gap in the middle is not filled
    // Deleting 2 leaves the counter at 6, so the next add gets 7.
    QCOMPARE(add(QStringLiteral("neo3")), 7);
    QCOMPARE(suoYouID(), QList<int>({1, 5, 6, 7}));
    QCOMPARE(biaoGeID(), QList<int>({1, 5, 6, 7}));
    // No prompt in the whole sequence reported a failure.
    QVERIFY(!h.tishi.wenBen().join(QString()).contains(QStringLiteral("失败")));
}

// Starts from clear passwords and changes them through the modify form. It then makes a new window
// to log in with the new password, and finally resets and checks that the administrator's new
// password survives.
void tst_users::legacyPasswordsEndHashedAndLogIn()
{
    // jia and tishi live for the whole case, across the three windows made in it.
    JiaYuan jia;
    TiShi tishi;
    {
        auto w = xinChuangKou();
        // Writes clear passwords directly, old1 for the administrator and oldb for bob, then
        // catches the counter up for id 2.
        QVERIFY(zhiXing(QStringLiteral("UPDATE users SET password = 'old1' WHERE id = 1")));
        QVERIFY(zhiXing(
            QStringLiteral("INSERT INTO users (id, \"user\", password, leiXing) VALUES (2, 'bob', 'oldb', 'normal')")));
        QVERIFY(jiShuQiZhuiShang(QStringLiteral("users")));
        // The administrator logs in with the clear old1.
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("old1"), false);
        QCOMPARE(w->yiDengLu, 1);
        w->qpb_YongHu->click();
        w->qpb_Gai->click();
        yonghugongnenglanzuo* f = w->dangQianZiBiaoDan;
        // Account 1 is typed the name bob too, but as the super administrator only its password
        // changes. Account 2 keeps bob.
        for (const auto& [id, pw] : {std::pair{"1", "New-1"}, std::pair{"2", "New-2"}}) {
            tian(shuRuKuang(f, QStringLiteral("请输入要修改的用户ID。")), id);
            tian(shuRuKuang(f, QStringLiteral("请输入修改后的用户名。")), QStringLiteral("bob"));
            tian(shuRuKuang(f, QStringLiteral("请输入修改后的密码。")), pw);
            // Index 1 is normal.
            f->findChild<QComboBox*>()->setCurrentIndex(1);
            tishi.daFu(QStringLiteral("确定"));
            anNiu(f, QStringLiteral("修改"))->click();
        }
        QVERIFY(mima::shiHaXi(miMa(1)));
        QVERIFY(mima::shiHaXi(miMa(2)));
        QCOMPARE(yongHuMing(1), QStringLiteral("admin"));
    }
    {
        // After a restart the changed ordinary account logs in with its new password.
        auto w = xinChuangKou();
        // The clear old password no longer logs bob in; yiDengLu stays 0.
        dengLu(*w, QStringLiteral("bob"), QStringLiteral("oldb"), false);
        QCOMPARE(w->yiDengLu, 0);
        dengLu(*w, QStringLiteral("bob"), QStringLiteral("New-2"), false);
        QCOMPARE(w->yiDengLu, 1);
        // The type chosen in the form was normal.
        QCOMPARE(dangQianLeiXing, QStringLiteral("normal"));
    }
    auto w = xinChuangKou();
    // Three answers are given before the reset, one for each of its prompts.
    tishi.daFu(QStringLiteral("确定"));
    tishi.daFu(QStringLiteral("否"));
    tishi.daFu(QStringLiteral("再次确定"));
    // Nobody is logged in: on a server the reset asks for an administrator.
    GuanLiYuan guanLi(QStringLiteral("admin"), QStringLiteral("New-1"));
    // The reset starts on a double click of qpb_ChongZhi.
    QTest::mouseDClick(w->qpb_ChongZhi, Qt::LeftButton);
    // guanLi answers only when fuWuQi() is true.
    QCOMPARE(guanLi.daFuLe, fuWuQi());
    // Only account 1 is left after the reset, and it still logs in with New-1 as admin.
    QCOMPARE(suoYouID(), QList<int>{1});
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("New-1"), false);
    QCOMPARE(w->yiDengLu, 1);
    QCOMPARE(dangQianLeiXing, QStringLiteral("admin"));
}

// Each row makes one kind of statement on users fail with the message blocked, then runs the
// action that needs it. ids lists the accounts once the action goes through.
void tst_users::writeFailure_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<int>>("ids");  // the ids once the same action goes through
    const QString ins = "INSERT", del = "DELETE", upd = "UPDATE";
    QTest::newRow("add") << ins << "增加用户" << QStringList{"请输入用户名。", "neo", "请输入密码。", "pw"} << "增加"
                         << "添加失败。error：" << QList<int>{1, 2, 3, 4};
    QTest::newRow("delete") << del << "删除用户" << QStringList{"请输入要删除的用户ID。", "3"} << "删除"
                            << "删除失败。error：" << QList<int>{1, 2};
    QTest::newRow("modify") << upd << "修改用户"
                            << QStringList{"请输入要修改的用户ID。", "2", "请输入修改后的用户名。", "neo",
                                           "请输入修改后的密码。",   "pw"}
                            << "修改"
                            << "修改失败。error：" << QList<int>{1, 2, 3};
    // The super administrator's password also goes through UPDATE, with no name field filled.
    QTest::newRow("super admin password")
        << upd << "修改用户" << QStringList{"请输入要修改的用户ID。", "1", "请输入修改后的密码。", "pw"} << "修改"
        << "修改失败。error：" << QList<int>{1, 2, 3};
}

void tst_users::writeFailure()
{
    QFETCH(QString, statement);
    QFETCH(QString, button);
    QFETCH(QStringList, fields);
    QFETCH(QString, action);
    QFETCH(QString, error);
    QFETCH(QList<int>, ids);
    HuanJing h({{2, "bob", "x", "normal"}, {3, "carol", "x", "admin"}});
    QVERIFY(h.zhunBeiHao());
    // zuSe makes that statement fail with the text blocked. before is the whole table, compared
    // again after the failure.
    QVERIFY(zuSe(QStringLiteral("users"), statement, QStringLiteral("blocked")));
    const auto before = hang(QStringLiteral("SELECT * FROM users ORDER BY id"));
    yonghugongnenglanzuo* f = h.biaoDan(button);
    for (int k = 0; k + 1 < fields.size(); k += 2)
        tian(shuRuKuang(f, fields[k]), fields[k + 1]);
    h.tishi.daFu(QStringLiteral("确定"));
    anNiu(f, action)->click();

    // The action raises a confirmation, then one error prompt titled 错误 that carries the failure
    // text and the database message, with the form as its parent.
    QCOMPARE(h.tishi.jiLu.size(), 2);
    QCOMPARE(miaoShu(h.tishi.jiLu[0]), QStringLiteral("queRen:提示"));
    const JiLu e = h.tishi.jiLu[1];
    QCOMPARE(e.biaoTi, QStringLiteral("错误"));
    QVERIFY2(e.wenBen.startsWith(error) && e.wenBen.contains(QStringLiteral("blocked")), qPrintable(e.wenBen));
    QVERIFY(e.kuang && e.kuang->parentWidget() == f);
    QCOMPARE(hang(QStringLiteral("SELECT * FROM users ORDER BY id")), before);
    // The failed add used up no id, so the counter stays at 3.
    QCOMPARE(xuLie(), 3);
    // The form keeps everything typed and the table stays empty, so the same click can simply be
    // repeated.
    for (int k = 0; k + 1 < fields.size(); k += 2)
        QCOMPARE(shuRuKuang(f, fields[k])->text(), fields[k + 1]);
    QCOMPARE(qsim_BiaoGe->rowCount(), 0);

    // Unblocked, the same action goes through, and an add takes the id after the highest
    // as though the failed one had never been tried.
    QVERIFY(jieChuZuSe(QStringLiteral("users")));
    // Old prompts are cleared so the next checks see only the retry's.
    h.tishi.qingKong();
    h.tishi.daFu(QStringLiteral("确定"));
    anNiu(f, action)->click();
    QVERIFY2(!h.tishi.wenBen().join(QString()).contains(QStringLiteral("失败")), qPrintable(h.tishi.zuiHouWenBen()));
    QVERIFY(hang(QStringLiteral("SELECT * FROM users ORDER BY id")) != before);
    QCOMPARE(suoYouID(), ids);
    // The counter ends at the highest id: 4 after the add, 2 after deleting 3, and 3 after either
    // modify.
    QCOMPARE(xuLie(), ids.last());
}

QTEST_MAIN(tst_users)
#include "tst_users.moc"
