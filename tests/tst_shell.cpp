// The window, login and fade-in, the function bar, help and reset.
#include "ceshi.h"
#include "chongzhianniu.h"
#include "mainwindow.h"
#include "password.h"
#include "quanju.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace ceshi;

namespace {

// Returns the texts of all visible labels in the status bar, left to right. findChildren gives no
// layout order, so the sort by x is what makes index 0 the leftmost label. Hidden labels are
// dropped, so the list length shows which labels the current state displays.
QStringList statusRight(MainWindow& w)
{
    // Visible labels of the status bar from left to right.
    QList<QLabel*> ls;
    for (QLabel* l : w.statusBar()->findChildren<QLabel*>())
        if (l->isVisible())
            ls << l;
    std::sort(ls.begin(), ls.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    QStringList t;
    for (QLabel* l : ls)
        t << l->text();
    return t;
}

// On a server the desk names it at the right end of the status bar, in every state.
QStringList paiZi()
{
    // Off a server the list is empty, so callers can append or count it without a branch: after an
    // admin login the bar holds 3 labels plus 0 on a file desk, or plus 1 on a server.
    if (!fuWuQi())
        return {};
    // The one label joins the lower-cased application name with the INKSKIFF_TEST_PG environment
    // value, read as local 8-bit text.
    return {
        QStringLiteral("数据库：PostgreSQL %1 @ %2")
            .arg(QCoreApplication::applicationName().toLower(), QString::fromLocal8Bit(qgetenv("INKSKIFF_TEST_PG")))};
}

// Row counts of users and shuJi in a database file of the program.
QList<int> wenJianHangShu(const QString& lu)
{
    // Counts go in table order, users first, so {3, 2} means three users and two books.
    QList<int> shu;
    for (const char* biao : {"users", "shuJi"}) {
        const auto h = wenJianHang(lu, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(biao)));
        bool hao = false;
        // If wenJianHang yields no rows, QList::value(0) returns an empty list and its value(0) an
        // invalid QVariant. toInt then clears hao and the slot gets -1, which stays distinct from
        // a real zero count.
        const int n = h.value(0).value(0).toInt(&hao);
        shu << (hao ? n : -1);
    }
    return shu;
}

// Reset is bound to a left-button double click. resetOnlyOnLeftDoubleClick checks that a single
// click and a right double click raise nothing, so every reset here goes through this helper.
void runReset(MainWindow& w)
{
    QTest::mouseDClick(w.qpb_ChongZhi, Qt::LeftButton);
}

}  // namespace

// Qt Test runs each private slot as one test function. A slot ending in _data fills a table of
// rows, and the slot of the same name runs once per row, reading its columns with QFETCH.
class tst_shell : public QObject
{
    Q_OBJECT
private slots:
    void windowBeforeLogin();
    void clockFormat();
    void loginRefusals_data();
    void loginRefusals();
    void loginAdminSetsState();
    void legacyClearPasswordLogin();
    void enterDoesNotLogIn();
    void fadeInSequence();
    void userBarLayouts_data();
    void userBarLayouts();
    void switchingFunctions();
    void functionRows_data();
    void functionRows();
    void aFunctionChosenDuringTheFadeInStaysChosen();
    void hideAndShowBar();
    void helpSets_data();
    void helpSets();
    void helpHidesConfiguredPassword();
    void resetKeepsOrClearsBooks_data();
    void resetKeepsOrClearsBooks();
    void resetCancelledAtEachQuestion_data();
    void resetCancelledAtEachQuestion();
    void resetFailureIsReported();
    void resetOnlyOnLeftDoubleClick();
    void resetDuringFadeInKeepsButtonsHidden();
    void serverResetNeedsAdministrator_data();
    void serverResetNeedsAdministrator();
};

void tst_shell::windowBeforeLogin()
{
    // Every test builds a JiaYuan and a TiShi before its window. Locals are destroyed in reverse
    // order, so the window goes first on return, before tishi and jia.
    JiaYuan jia;
    TiShi tishi;
    // isVisible is true only when the widget and all its ancestors are shown, so the visibility
    // checks below need a window that is on screen.
    auto w = xianShiChuangKou();
    QCOMPARE(w->size(), QSize(800, 550));
    QCOMPARE(w->minimumSize(), QSize(800, 550));
    QCOMPARE(w->windowTitle(), QStringLiteral("墨舟-ink-skiff"));
    QVERIFY(!w->windowIcon().isNull());
    QVERIFY(w->qpb_ChongZhi->isVisible());
    QVERIFY(w->qpb_BangZhu->isVisible());
    QVERIFY(w->qpb_YinCangXianShi->isVisible());
    QCOMPARE(w->qlb_BiaoGeBiaoTi->text(), QStringLiteral("欢迎！"));
    for (QPushButton* b : {w->qpb_YongHu, w->qpb_ShuJi, w->qpb_JieHuan, w->qpb_BeiFeng})
        QVERIFY(!b->isVisible());
    QVERIFY(shuRuKuang(w.get(), QStringLiteral("请输入用户名"))->isVisible());
    QVERIFY(shuRuKuang(w.get(), QStringLiteral("请输入密码"))->isVisible());
    QCOMPARE(shuRuKuang(w.get(), QStringLiteral("请输入密码"))->echoMode(), QLineEdit::Password);
    QVERIFY(anNiu(w.get(), QStringLiteral("登录"))->isVisible());
    QCOMPARE(qlb_GongNengLanBiaoTi->text(), QStringLiteral("请登录"));
    QVERIFY(qgb_GongNengLan[0]->isVisible());
    // Only box 0 may be visible before login. Boxes 1 to 4 must be both hidden and disabled, so
    // they cannot take focus or clicks either.
    for (int i = 1; i < 5; ++i)
        QVERIFY(!qgb_GongNengLan[i]->isVisible() && !qgb_GongNengLan[i]->isEnabled());
    QVERIFY(w->qpb_DaoRuShuJuKu->isVisible() && w->qpb_DaoRuShuJuKu->isEnabled());
    QCOMPARE(w->qpb_DaoRuShuJuKu->text(), QStringLiteral("导入数据库"));
    QVERIFY(!w->qlb_YongHu->isVisible());
    // The central table starts read-only and empty. Later tests rely on function switches clearing
    // it back to zero rows.
    QCOMPARE(qtv_BiaoGe->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(qsim_BiaoGe->rowCount(), 0);
    // Resizing gives the extra height by the grid's stretch factors.
    QCOMPARE(w->qgl_ZhongYang->rowStretch(0), 260);
    // With rows 0 and 2 stretched 260 to 200, extra height goes to the table area and the function
    // bar in that ratio. hideAndShowBar shows these values change once the bar is toggled.
    QCOMPARE(w->qgl_ZhongYang->rowStretch(2), 200);
}

void tst_shell::clockFormat()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    QCOMPARE(w->qlb_ShiJian->text(), QString());  // empty until the first tick
    // The clock must get its first tick within 3000 ms. QTRY polls until then, so a slow first
    // tick fails here rather than hanging.
    QTRY_VERIFY_WITH_TIMEOUT(!w->qlb_ShiJian->text().isEmpty(), 3000);
    const QString t = w->qlb_ShiJian->text();
    // The day is the short weekday name in the default QLocale, the same locale the clock text is
    // compared against.
    const QString day = QLocale().toString(QDate::currentDate(), QStringLiteral("ddd"));
    // The text must open with two-digit hours, minutes and seconds plus a space, and end with a
    // space and the day name. What lies between is not checked.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d ")).match(t).hasMatch(), qPrintable(t));
    QVERIFY2(t.endsWith(QStringLiteral(" ") + day), qPrintable(t));
}

void tst_shell::loginRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("prompt");
    // An empty name gives the empty-name prompt whether or not a password is given, so the name is
    // checked before any lookup.
    QTest::newRow("empty name") << ""
                                << "tulip"
                                << "用户名不能为空。";
    QTest::newRow("empty name and password") << ""
                                             << ""
                                             << "用户名不能为空。";
    QTest::newRow("wrong password") << "admin"
                                    << "tulip2"
                                    << "账号或密码错误。";
    // Case and a trailing space are not normalised: "Admin" and "admin " both get the
    // wrong-credentials prompt, not the empty-name one.
    QTest::newRow("name case differs") << "Admin"
                                       << "tulip"
                                       << "账号或密码错误。";
    QTest::newRow("trailing space") << "admin "
                                    << "tulip"
                                    << "账号或密码错误。";
    // Text with a quote and SQL keywords is expected to give the same wrong-credentials prompt as
    // any unknown name, and no other message.
    QTest::newRow("quote in name") << "' OR 1=1 -"
                                   << "x"
                                   << "账号或密码错误。";
}

void tst_shell::loginRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, prompt);
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    // Records from opening the window are cleared first, so the compare below sees only the
    // login's own message.
    tishi.qingKong();
    dengLu(*w, name, password, false);
    // Exactly one message is expected, and the next line checks its title through zuiHou.
    QCOMPARE(tishi.wenBen(), QStringList{prompt});
    QCOMPARE(tishi.zuiHou().biaoTi, QStringLiteral("提示"));
    // A refused login changes nothing: yiDengLu stays 0, the import button stays enabled and the
    // fade-in timer never starts.
    QCOMPARE(w->yiDengLu, 0);
    QCOMPARE(w->qle_YongHuMing->text(), name);  // fields keep their text
    QCOMPARE(w->qle_MiMa->text(), password);
    QVERIFY(w->qpb_DaoRuShuJuKu->isEnabled());
    QVERIFY(!w->qtm_DengLuHou->isActive());
    // Hiding and showing the bar does not reveal the function buttons.
    w->qpb_YinCangXianShi->click();
    w->qpb_YinCangXianShi->click();
    QVERIFY(!w->qpb_YongHu->isVisible());
}

void tst_shell::loginAdminSetsState()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    tishi.qingKong();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    // A successful login raises no message at all.
    QVERIFY(tishi.jiLu.isEmpty());
    QCOMPARE(w->yiDengLu, 1);
    QCOMPARE(dangQianLeiXing, QStringLiteral("admin"));
    QCOMPARE(qlb_GongNengLanBiaoTi->text(), QStringLiteral("请在此框框左上角选择功能！"));
    // The login widget is hidden and also disabled, so its fields cannot be reached by keyboard
    // after login.
    QVERIFY(!w->qw_DengLu->isVisible() && !w->qw_DengLu->isEnabled());
    // Import is allowed only while logged out. resetKeepsOrClearsBooks checks that it is enabled
    // again after a reset.
    QVERIFY(!w->qpb_DaoRuShuJuKu->isEnabled());
    QCOMPARE(w->qlb_BiaoGeBiaoTi->text(), QString());
    QCOMPARE(w->qle_YongHuMing->text(), QString());
    QCOMPARE(w->qle_MiMa->text(), QString());
    // The expected order is user, user type, clock, then the server label if there is one. That
    // gives 3 labels on a file desk and 4 on a server.
    const QStringList right = statusRight(*w);
    QCOMPARE(right.size(), 3 + paiZi().size());
    QCOMPARE(right[0], QStringLiteral("用户： admin"));
    QCOMPARE(right[1], QStringLiteral("用户类型： admin"));
    QCOMPARE(right[2], w->qlb_ShiJian->text());
    QCOMPARE(right.mid(3), paiZi());
    dengDaiJianXian(*w);
    for (QPushButton* b : {w->qpb_YongHu, w->qpb_ShuJi, w->qpb_JieHuan, w->qpb_BeiFeng})
        QVERIFY(b->isVisible() && b->isEnabled());
    // The fade-in timer must stop by itself once the row has faded in, within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!w->qtm_DengLuHou->isActive(), 5000);
}

void tst_shell::legacyClearPasswordLogin()
{
    JiaYuan jia;
    TiShi tishi;
    {
        auto w = xinChuangKou();
    }
    // The password column holds the text 'pw1' itself, and the login below must succeed by typing
    // that same text.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES ('old', 'pw1', 'normal')")));
    auto w = xianShiChuangKou();
    tishi.qingKong();
    dengLu(*w, QStringLiteral("old"), QStringLiteral("pw1"));
    QCOMPARE(w->yiDengLu, 1);
    QCOMPARE(dangQianLeiXing, QStringLiteral("normal"));
    // value(1) returns an empty string when fewer than two labels are visible. A missing label
    // then fails the compare instead of indexing out of range.
    QCOMPARE(statusRight(*w).value(1), QStringLiteral("用户类型： normal"));
}

void tst_shell::enterDoesNotLogIn()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    w->qle_YongHuMing->setText(QStringLiteral("admin"));
    w->qle_MiMa->setText(QStringLiteral("tulip"));
    // Return in the password field and Enter in the name field must both leave yiDengLu at 0, so a
    // login happens only through the button.
    QTest::keyClick(w->qle_MiMa, Qt::Key_Return);
    QTest::keyClick(w->qle_YongHuMing, Qt::Key_Enter);
    QCOMPARE(w->yiDengLu, 0);
}

void tst_shell::fadeInSequence()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    w->qle_YongHuMing->setText(QStringLiteral("admin"));
    w->qle_MiMa->setText(QStringLiteral("tulip"));
    anNiu(w.get(), QStringLiteral("登录"))->click();
    // The login click starts qtm_DengLuHou at 100 ms per step, and each call to dengLuHou below
    // stands for one tick.
    QVERIFY(w->qtm_DengLuHou->isActive());
    QCOMPARE(w->qtm_DengLuHou->interval(), 100);
    w->qtm_DengLuHou->stop();  // drive the steps by hand
    QPushButton* b[4] = {w->qpb_YongHu, w->qpb_ShuJi, w->qpb_JieHuan, w->qpb_BeiFeng};
    const QString zu[4] = {QStringLiteral("用户"), QStringLiteral("书籍"), QStringLiteral("借还"),
                           QStringLiteral("备份")};
    for (int step = 0; step <= 10; ++step) {
        // invokeMethod by name reaches dengLuHou through the meta-object. Caller and receiver
        // share a thread, so the call runs at once and the checks that follow see its effect.
        QMetaObject::invokeMethod(w.get(), "dengLuHou");
        // Each step is expected to add 100 to dengLuHouBuShu, so after step s the count is (s + 1)
        // * 100, for example 300 after step 2.
        QCOMPARE(w->dengLuHouBuShu, (step + 1) * 100);
        for (int i = 0; i < 4; ++i) {
            // Button i appears two steps (200 ms) after button i - 1. For i = 2, step 4 is frame 0
            // with image 20, steps 5 to 7 give 40, 60 and 80, and step 8 (frame 4) gives the
            // normal style. At step 10 the last of the four, i = 3, reaches frame 4.
            const int frame = step - 2 * i;
            QCOMPARE(b[i]->isVisible(), frame >= 0);
            if (frame >= 0 && frame < 4)
                QCOMPARE(b[i]->styleSheet(), QStringLiteral("QPushButton{border-image: url(:/res/%1/%1-禁用%2.png)}")
                                                 .arg(zu[i])
                                                 .arg((frame + 1) * 20));
            if (frame >= 4)
                QCOMPARE(b[i]->styleSheet(), gongNengAnNiuYangShi(zu[i]));
        }
    }
    // Steps without an action only count on; the timer stops once the last of the nine buttons
    // has shown its last frame (step 2000), one step later.
    w->qtm_DengLuHou->start();
    // Jumping the count to 2000 skips the middle of the row. The call that raises it to 2100 still
    // leaves the timer running, and the one that raises it to 2200 stops it. By the same formula,
    // the ninth button (index 8) starts at step 16 and reaches frame 4 at step 20, when the count
    // is 2100.
    w->dengLuHouBuShu = 2000;
    QMetaObject::invokeMethod(w.get(), "dengLuHou");
    QVERIFY(w->qtm_DengLuHou->isActive());
    QMetaObject::invokeMethod(w.get(), "dengLuHou");
    QVERIFY(!w->qtm_DengLuHou->isActive());
    QCOMPARE(w->dengLuHouBuShu, 2200);
}

void tst_shell::userBarLayouts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("visibleButtons");
    // An admin sees all five user buttons, a normal user sees only list and query, and an unknown
    // type sees none.
    QTest::newRow("admin") << "admin" << QStringList{"列出所有用户", "增加用户", "删除用户", "修改用户", "查询用户"};
    QTest::newRow("normal") << "normal" << QStringList{"列出所有用户", "查询用户"};
    QTest::newRow("unknown type") << "guest" << QStringList{};
}

void tst_shell::userBarLayouts()
{
    QFETCH(QString, type);
    QFETCH(QStringList, visibleButtons);
    JiaYuan jia;
    TiShi tishi;
    {
        auto w = xinChuangKou();
    }
    // The type is bound as a parameter, so the "guest" row stores a type the window does not know.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES ('u', 'p', ?)"), {type}));
    auto w = xianShiChuangKou();
    dengLu(*w, QStringLiteral("u"), QStringLiteral("p"));
    w->qpb_YongHu->click();
    QCOMPARE(qlb_GongNengLanBiaoTi->text(), QStringLiteral("【用户】功能"));
    QCoreApplication::processEvents();  // children of a shown box appear on the next event cycle
    QStringList seen;
    for (QPushButton* p : qw_YongHuAnNiu->findChildren<QPushButton*>())
        if (p->isVisible())
            seen << p->text();
    // The compare uses sets, so only which buttons are visible matters, not the order findChildren
    // returns them in.
    QCOMPARE(QSet<QString>(seen.begin(), seen.end()), QSet<QString>(visibleButtons.begin(), visibleButtons.end()));
    if (type == QLatin1String("normal")) {
        // Top and bottom rows span both columns; the middle row stays empty.
        auto* g = qobject_cast<QGridLayout*>(qw_YongHuAnNiu->layout());
        int r, c, rs, cs;
        // For a normal user the query button sits in row 2, column 0, spanning one row and both
        // columns. The test expects the list button to take the top row in the same way.
        g->getItemPosition(g->indexOf(w->qpb_Cha), &r, &c, &rs, &cs);
        QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({2, 0, 1, 2}));
        // For a normal user the add, delete and modify pointers are null: those buttons are never
        // created, not merely hidden.
        QVERIFY(!w->qpb_Zeng && !w->qpb_Shan && !w->qpb_Gai);
    }
}

void tst_shell::switchingFunctions()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    dengDaiJianXian(*w);
    // Each step gives a button, the dangQianGongNeng it must set, the caption over the table and
    // the bar title. Lending reuses the books caption and backup has none. The last step returns
    // to users to check that the bar is rebuilt.
    const struct {
        QPushButton* button;
        int k;
        const char* caption;
        const char* title;
    } steps[] = {
        {w->qpb_YongHu, 1, "用户", "【用户】功能"},  {w->qpb_ShuJi, 2, "书籍", "【书籍】功能"},
        {w->qpb_JieHuan, 3, "书籍", "【借还】功能"}, {w->qpb_BeiFeng, 4, "", "【备份】功能"},
        {w->qpb_YongHu, 1, "用户", "【用户】功能"},
    };
    QPushButton* all[4] = {w->qpb_YongHu, w->qpb_ShuJi, w->qpb_JieHuan, w->qpb_BeiFeng};
    for (const auto& s : steps) {
        // The table is given a header and three rows before each click, so the zero counts below
        // prove the click cleared it.
        qsim_BiaoGe->setHorizontalHeaderLabels({QStringLiteral("old")});
        qsim_BiaoGe->setRowCount(3);
        s.button->click();
        QCOMPARE(dangQianGongNeng, s.k);
        QCOMPARE(w->qlb_BiaoGeBiaoTi->text(), QString::fromUtf8(s.caption));
        QCOMPARE(qlb_GongNengLanBiaoTi->text(), QString::fromUtf8(s.title));
        QCOMPARE(qsim_BiaoGe->rowCount(), 0);
        QCOMPARE(qsim_BiaoGe->columnCount(), 0);
        // Only box k is visible, since box 0 is the login box and boxes 1 to 4 hold the functions.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(qgb_GongNengLan[i]->isVisible(), i == s.k);
        // Button k - 1 is the one just clicked and is the only one disabled, so it cannot be
        // clicked again while its function is shown.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(all[i]->isEnabled(), i != s.k - 1);
        QVERIFY(s.button->styleSheet().contains(QStringLiteral("-按下.png")));
        QVERIFY(!s.button->styleSheet().contains(QStringLiteral(":hover")));
        // The shared panel qgb_GongNengMianBan is expected to be reparented into the box of the
        // current function on every switch.
        QVERIFY(w->qgb_GongNengMianBan && w->qgb_GongNengMianBan->parent() == qgb_GongNengLan[s.k]);
    }
    // Back on users: a fresh bar with all buttons enabled and no form.
    QVERIFY(w->qpb_Zeng->isEnabled() && w->qpb_Cha->isEnabled());
    QVERIFY(!w->dangQianZiBiaoDan);
}

void tst_shell::functionRows_data()
{
    // Nine rows, places 0 to 8. The lending caption repeats books, and backup and holdings have an
    // empty caption.
    QTest::addColumn<int>("place");  // on the button row, from the left
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("group");    // of the button's pictures
    QTest::addColumn<QString>("title");    // of the function bar
    QTest::addColumn<QString>("caption");  // above the central table
    QTest::addColumn<QString>("screen");   // the help's sentence after its header
    QTest::newRow("users") << 0 << "【用户】功能"
                           << "用户"
                           << "【用户】功能"
                           << "用户"
                           << "此界面为用户功能界面。";
    QTest::newRow("books") << 1 << "【书籍】功能"
                           << "书籍"
                           << "【书籍】功能"
                           << "书籍"
                           << "此界面为书籍功能界面。";
    QTest::newRow("lending") << 2 << "【借还】功能"
                             << "借还"
                             << "【借还】功能"
                             << "书籍"
                             << "此界面为借还功能界面。";
    QTest::newRow("backup") << 3 << "【备份】功能"
                            << "备份"
                            << "【备份】功能"
                            << ""
                            << "此界面为备份功能界面。";
    QTest::newRow("loan records") << 4 << "【借阅记录】功能"
                                  << "记录"
                                  << "【借阅记录】功能"
                                  << "借阅记录"
                                  << "此界面为借阅记录功能界面。";
    QTest::newRow("readers") << 5 << "【读者】功能"
                             << "读者"
                             << "【读者】功能"
                             << "读者"
                             << "此界面为读者功能界面。";
    QTest::newRow("holdings") << 6 << "【馆藏】功能"
                              << "馆藏"
                              << "【馆藏】功能"
                              << ""
                              << "此界面为馆藏功能界面。";
    QTest::newRow("stocktaking") << 7 << "【盘点】功能"
                                 << "盘点"
                                 << "【盘点】功能"
                                 << "盘点"
                                 << "此界面为盘点功能界面。";
    QTest::newRow("statistics") << 8 << "【统计】功能"
                                << "统计"
                                << "【统计】功能"
                                << "统计"
                                << "此界面为统计功能界面。";
}

// Each function as its button, its fade-in, its bar, its caption and its help show it.
void tst_shell::functionRows()
{
    QFETCH(int, place);
    QFETCH(QString, tip);
    QFETCH(QString, group);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    QFETCH(QString, screen);
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    // Items are taken in layout order, which is screen order. Spacers have no widget, so
    // qobject_cast gets null and skips them. The hide/show toggle is left out, leaving exactly
    // nine function buttons.
    QList<QPushButton*> row;
    for (int i = 0; i < w->qhbl_AnNiuHang->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(w->qhbl_AnNiuHang->itemAt(i)->widget()))
            if (b != w->qpb_YinCangXianShi)
                row << b;
    QCOMPARE(row.size(), 9);
    QPushButton* b = row[place];
    QCOMPARE(b->toolTip(), tip);
    // Before login every function button is hidden, whatever its place.
    QVERIFY(!b->isVisible());

    w->qle_YongHuMing->setText(QStringLiteral("admin"));
    w->qle_MiMa->setText(QStringLiteral("tulip"));
    anNiu(w.get(), QStringLiteral("登录"))->click();
    w->qtm_DengLuHou->stop();  // drive the steps by hand
    // The button is already enabled while still hidden. Only visibility and the style change
    // during the fade-in.
    QVERIFY(b->isEnabled());
    // Shown 200 ms after the button before it, faded in over four steps.
    for (int step = 0; step <= 2 * place + 4; ++step) {
        QMetaObject::invokeMethod(w.get(), "dengLuHou");
        const int frame = step - 2 * place;
        QCOMPARE(b->isVisible(), frame >= 0);
        if (frame >= 0 && frame < 4)
            QCOMPARE(b->styleSheet(), QStringLiteral("QPushButton{border-image: url(:/res/%1/%1-禁用%2.png)}")
                                          .arg(group)
                                          .arg((frame + 1) * 20));
    }
    QCOMPARE(b->styleSheet(), gongNengAnNiuYangShi(group));
    QVERIFY(b->isEnabled());

    // Clicking sets the pressed image and disables the button. Every other button stays enabled
    // and keeps a style with a hover rule.
    b->click();
    QCOMPARE(b->styleSheet(), QStringLiteral("QPushButton{border-image: url(:/res/%1/%1-按下.png)}").arg(group));
    QVERIFY(!b->isEnabled());
    for (QPushButton* qiTa : row)
        if (qiTa != b)
            QVERIFY(qiTa->isEnabled() && qiTa->styleSheet().contains(QStringLiteral(":hover")));
    QCOMPARE(qlb_GongNengLanBiaoTi->text(), title);
    QCOMPARE(w->qlb_BiaoGeBiaoTi->text(), caption);
    // Exactly one function box is visible after a choice, including the five functions beyond the
    // four boxes the other tests name.
    int kanJian = 0;
    for (QGroupBox* box : qgb_GongNengLan)
        kanJian += box->isVisible() ? 1 : 0;
    QCOMPARE(kanJian, 1);
    QVERIFY(qlb_GongNengLanBiaoTi->parentWidget()->isVisible());

    tishi.qingKong();
    w->qpb_BangZhu->click();
    // The help sentence for the screen must sit between the fixed header sentence and the first
    // numbered line. On failure only the first 200 characters are printed.
    QVERIFY2(
        tishi.zuiHouWenBen().contains(QStringLiteral("支持导入导出数据库文件。") + screen + QStringLiteral("\n\n1.")),
        qPrintable(tishi.zuiHouWenBen().left(200)));
}

void tst_shell::hideAndShowBar()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    // The window starts at its minimum height of 550.
    QCOMPARE(w->height(), 550);
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    dengDaiJianXian(*w);
    w->qpb_YinCangXianShi->click();
    QCOMPARE(w->gongNengLanXianShi, 0);
    // With the bar hidden the stretches are 490, 60 and 0, which add up to the window's 550, so
    // the bar's row gets no share.
    QCOMPARE(w->qgl_ZhongYang->rowStretch(0), 490);
    QCOMPARE(w->qgl_ZhongYang->rowStretch(1), 60);
    QCOMPARE(w->qgl_ZhongYang->rowStretch(2), 0);
    QCOMPARE(w->qpb_YinCangXianShi->toolTip(), QStringLiteral("显示功能栏"));
    QVERIFY(w->qpb_YinCangXianShi->styleSheet().startsWith(
        QStringLiteral("QPushButton{border-image: url(:/res/上拉按钮.png)}")));
    // A maximum height of 0 squeezes every box to nothing while the bar is hidden, the login box
    // included.
    for (QGroupBox* b : qgb_GongNengLan)
        QCOMPARE(b->maximumHeight(), 0);
    // Function buttons stay hidden while the bar is hidden, even after login.
    QVERIFY(!w->qpb_YongHu->isVisible());
    w->qpb_YinCangXianShi->click();
    QCOMPARE(w->gongNengLanXianShi, 1);
    // Shown again, the stretches become 276, 60 and 213, not the 260 and 200 the window starts
    // with.
    QCOMPARE(w->qgl_ZhongYang->rowStretch(0), 276);
    QCOMPARE(w->qgl_ZhongYang->rowStretch(1), 60);
    QCOMPARE(w->qgl_ZhongYang->rowStretch(2), 213);
    QCOMPARE(w->qpb_YinCangXianShi->toolTip(), QStringLiteral("隐藏功能栏"));
    for (QGroupBox* b : qgb_GongNengLan)
        QCOMPARE(b->minimumHeight(), 200);
    QVERIFY(w->qpb_YongHu->isVisible());
}

// A function chosen (by its key) before the row has faded in: the last frames must not make its
// button clickable again, which would build its panel anew and lose what the panel holds.
void tst_shell::aFunctionChosenDuringTheFadeInStaysChosen()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    w->qle_YongHuMing->setText(QStringLiteral("admin"));
    w->qle_MiMa->setText(QStringLiteral("tulip"));
    anNiu(w.get(), QStringLiteral("登录"))->click();
    w->qtm_DengLuHou->stop();  // drive the steps by hand
    // After one step only the first button has reached frame 0, so by fadeInSequence's formula the
    // backup button (index 3) is still hidden when it is chosen.
    QMetaObject::invokeMethod(w.get(), "dengLuHou");
    w->qpb_BeiFeng->click();
    QCOMPARE(dangQianGongNeng, 4);
    // Forty steps run well past step 20, where the last button reaches its final frame, so every
    // remaining frame has had its chance to reset the chosen button.
    for (int step = 0; step < 40; ++step)
        QMetaObject::invokeMethod(w.get(), "dengLuHou");
    QVERIFY(w->qpb_BeiFeng->isVisible());
    QVERIFY(!w->qpb_BeiFeng->isEnabled());
    // The chosen button keeps its pressed image, while the other buttons become clickable as
    // usual.
    QVERIFY(w->qpb_BeiFeng->styleSheet().contains(QStringLiteral("按下")));
    QVERIFY(w->qpb_ShuJi->isEnabled());
}

void tst_shell::helpSets_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("screen");  // the sentence the header adds, empty for none
    QTest::addColumn<int>("lines");       // numbered lines
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<QStringList>("added");  // how the lines under the text begin
    const QString jian = QStringLiteral("快捷键（登录后可用）：Ctrl+1至Ctrl+9按功能按钮的顺序选择功能");
    const QString beiFen = QStringLiteral("每天第一次登录时、每次导入数据库和重置之前，程序都会自动备份数据库");
    // Logged out, the body has 12 numbered lines and two added lines, numbered 13 and 14 in
    // helpSets.
    QTest::newRow("logged out") << 0 << false << "" << 12
                                << "11.数据库文件保存在<文档>目录下。\n\n"
                                   "12.每次重置前的数据库保存为<文档>目录下的“墨舟-ink-skiff-数据库文件-重置前.dat”，"
                                   "导入该文件可以撤销重置。\n\n"
                                << QStringList{beiFen, jian};
    // Logging in drops lines, leaving 9. Each function adds its own lines: 13 for users and books,
    // 16 for lending and 17 for backup.
    QTest::newRow("logged in, no function")
        << 0 << true << "" << 9 << "9.数据库文件保存在<文档>目录下。\n\n" << QStringList{jian};
    QTest::newRow("users") << 1 << true << "此界面为用户功能界面。" << 13 << "13.数据库文件保存在<文档>目录下。\n\n"
                           << QStringList{jian};
    QTest::newRow("books") << 2 << true << "此界面为书籍功能界面。" << 13 << "13.数据库文件保存在<文档>目录下。\n\n"
                           << QStringList{jian};
    QTest::newRow("lending") << 3 << true << "此界面为借还功能界面。" << 16 << "16.数据库文件保存在<文档>目录下。\n\n"
                             << QStringList{QStringLiteral("扫码借还（先扫描读者的借书证，再扫描书籍条码）在【借阅记录】功能里。"),
                                            jian};
    QTest::newRow("backup")
        << 4 << true << "此界面为备份功能界面。" << 17
        << "17.点击打印标签按钮可以为表格中列出的书籍打印条码标签（A4标签纸3×8个，可选择起始位置）。\n\n"
        << QStringList{beiFen, jian};
}

void tst_shell::helpSets()
{
    QFETCH(int, function);
    QFETCH(bool, loggedIn);
    QFETCH(QString, screen);
    QFETCH(int, lines);
    QFETCH(QString, lastLine);
    QFETCH(QStringList, added);
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    if (loggedIn)
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    // Slot 0 is null and is never used, because only function values above 0 index into it.
    QPushButton* fn[5] = {nullptr, w->qpb_YongHu, w->qpb_ShuJi, w->qpb_JieHuan, w->qpb_BeiFeng};
    if (function > 0)
        fn[function]->click();
    tishi.qingKong();
    w->qpb_BangZhu->click();
    w->qpb_BangZhu->click();  // non-modal: two can be open at once
    QCOMPARE(tishi.jiLu.size(), 2);
    const QString t = tishi.jiLu[0].wenBen;
    QCOMPARE(tishi.jiLu[0].biaoTi, QStringLiteral("提示"));
    // The box must be non-modal, so the second click can open a second box before the first is
    // closed.
    QCOMPARE(tishi.jiLu[0].moTai, Qt::NonModal);
    // The header ends with the screen sentence and a blank line. When the sentence is empty, the
    // fixed text is followed directly by "\n\n".
    const QString header =
        QStringLiteral(
            "欢迎使用墨舟 <V1.04> "
            "！\n<V1.04>修复的问题：修复书籍功能增加、修改界面备注栏不随窗口大小改变而改变。修改借阅人字体大小。"
            "修改备份功能栏下部框样式。\n\n数据库用的是一万级小数据库sqlite，支持最小分辨率800X600，支持导入导出数据库"
            "文件。")
        + screen + QStringLiteral("\n\n");
    QVERIFY2(t.startsWith(header
                          + QStringLiteral(
                              "1.双击左上角感叹号按钮为重置软件和数据库（谨慎使用）（可以选择是否清空书籍记录)。\n\n"
                              "2.点击右上角问号按钮为帮助提示。\n\n")),
             qPrintable(t.left(300)));
    QVERIFY(t.endsWith(lastLine));
    // What was added stands under the text, apart from it, numbered on.
    QVERIFY(tishi.jiLu[0].kuang);
    // A "\n\n" is appended so every added line ends with the separator. Each loop pass checks the
    // next number (lines + 1 + i) and cuts one line off the front. With 12 lines, the two added
    // lines must start "13." and "14.".
    QString fuJia = tishi.jiLu[0].kuang->informativeText() + QStringLiteral("\n\n");
    for (int i = 0; i < added.size(); ++i) {
        const QString kaiTou = QStringLiteral("%1.").arg(lines + 1 + i) + added[i];
        QVERIFY2(fuJia.startsWith(kaiTou), qPrintable(fuJia.left(120)));
        const int ci = fuJia.indexOf(QStringLiteral("\n\n"));
        QVERIFY(ci > 0);
        fuJia = fuJia.mid(ci + 2);
    }
    // Nothing may remain after the expected added lines.
    QCOMPARE(fuJia, QString());
    // Numbered lines follow each other without a gap.
    const QString body = t.mid(header.size());
    int n = 0;
    for (int i = 1; i <= lines; ++i)
        if (body.contains(QStringLiteral("\n\n%1.").arg(i)) || (i == 1 && body.startsWith(QStringLiteral("1."))))
            ++n;
    QCOMPARE(n, lines);
    // No line numbered one past the count may appear in the body, so the count is exact rather
    // than a lower bound.
    QVERIFY(!body.contains(QStringLiteral("\n\n%1.").arg(lines + 1)));
    if (!loggedIn) {
        QVERIFY(t.contains(
            QStringLiteral("7.在功能栏中间用户名输入框和密码输入框输入用户名和密码再点击登录按钮登录系统（")));
        QVERIFY(t.contains(QStringLiteral("admin")));
        QVERIFY(t.contains(QStringLiteral("tulip")));
        QVERIFY(t.contains(QStringLiteral(
            "8.点击左下角导入数据库按钮可以导入以前备份的dat数据库文件（覆盖当前数据库文件，谨慎操作）。\n\n")));
    }
    if (function == 3)
        QVERIFY(t.contains(QStringLiteral("点击  >>>>借>>>>  按钮，按提示操作即可。\n\n13.如何还书：")));
    // The list lines follow the backup lines, which stay as they were.
    if (function == 4)
        QVERIFY(t.contains(QStringLiteral("确定后导出。\n（会替代存在相同路径、文件名的文件）。\n\n"
                                          "13.数据库文件保存在<文档>目录下。\n\n14.点击导出表格按钮")));
    // The import names the columns it reads.
    if (function == 4)
        QVERIFY(t.contains(
            QStringLiteral("按第一行的列名（书名、作者、ISBN、页数、价格、出版社、出版日期、状态、借阅人、备注）"
                           "对应，导入前预览每一行及其问题")));
}

void tst_shell::helpHidesConfiguredPassword()
{
    JiaYuan jia;
    // The variable is set after jia and before tishi and the window, so the window is created
    // while it is present.
    qputenv("INKSKIFF_INITIAL_PASSWORD", "Secret-77");
    TiShi tishi;
    auto w = xianShiChuangKou();
    // A failed attempt still shows the logged-out set.
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    tishi.qingKong();
    w->qpb_BangZhu->click();
    const QString t = tishi.zuiHouWenBen();
    // The variable is unset before any check, because a failing QVERIFY returns at once and would
    // leave it set for later tests.
    qunsetenv("INKSKIFF_INITIAL_PASSWORD");
    QVERIFY(t.contains(QStringLiteral("7.在功能栏中间用户名输入框")));
    QVERIFY(t.contains(QStringLiteral("admin")));
    // Neither the configured password nor the default one may appear, although the admin name
    // still does.
    QVERIFY(!t.contains(QStringLiteral("Secret-77")));
    QVERIFY(!t.contains(QStringLiteral("tulip")));
}

void tst_shell::resetKeepsOrClearsBooks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("thirdText");
    QTest::addColumn<int>("booksLeft");
    QTest::addColumn<QString>("done");
    // The answer to the second question decides the text of the third one, the final message and
    // whether 0 or 2 books remain.
    QTest::newRow("clear books") << "是"
                                 << "请再次确定要重置软件和数据库文件吗（清空书籍记录）？" << 0 << "重置成功";
    QTest::newRow("keep books") << "否"
                                << "请再次确定要重置软件和数据库文件吗（保留书籍记录）？" << 2
                                << "重置成功（保留书籍记录）";
}

void tst_shell::resetKeepsOrClearsBooks()
{
    QFETCH(QString, answer);
    QFETCH(QString, thirdText);
    QFETCH(int, booksLeft);
    QFETCH(QString, done);
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    // Two extra users (one normal, one admin) and two books exist before the reset, so the backup
    // file must hold 3 users and 2 books.
    QVERIFY(zhiXing(QStringLiteral(
        "INSERT INTO users (\"user\", password, leiXing) VALUES ('a', 'x', 'normal'), ('b', 'y', 'admin')")));
    QVERIFY(zhiXing(
        QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai) VALUES (1, 'T1', '未借'), (2, 'T2', '已借')")));
    // The admin row's stored password is read before the reset, to check afterwards that the reset
    // keeps it unchanged.
    const QString adminPw = zhi(QStringLiteral("SELECT password FROM users WHERE id = 1")).toString();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    // An open add form and a hidden bar are set up on purpose, so the checks below show the reset
    // clears the form and brings the bar back.
    w->qpb_YongHu->click();
    w->qpb_Zeng->click();
    w->qpb_YinCangXianShi->click();  // hidden bar comes back after the reset
    tishi.qingKong();
    // Three answers are queued in order, one for each of the reset's three questions.
    tishi.daFu(QStringLiteral("确定"));
    tishi.daFu(answer);
    tishi.daFu(QStringLiteral("再次确定"));
    runReset(*w);
    // daiDaFu must report no answers left unused.
    QVERIFY(!tishi.daiDaFu());
    // Five records are expected: three questions, the outcome, and the message about opening the
    // database.
    QCOMPARE(tishi.jiLu.size(), 5);
    QCOMPARE(tishi.jiLu[0].biaoTi, QStringLiteral("警告"));
    QCOMPARE(tishi.jiLu[0].wenBen, QStringLiteral("确定要重置软件和数据库文件吗？"));
    QCOMPARE(tishi.jiLu[1].wenBen, QStringLiteral("要清空   书籍记录   吗？"));
    QCOMPARE(tishi.jiLu[2].biaoTi, QStringLiteral("提示"));
    QCOMPARE(tishi.jiLu[2].wenBen, thirdText);
    QCOMPARE(tishi.jiLu[3].wenBen, done);
    QCOMPARE(tishi.jiLu[4].wenBen, QStringLiteral("打开数据库成功。"));
    QVERIFY(tishi.jiLu[3].kuang && tishi.jiLu[3].kuang->isVisible());  // both open at the end

    // Only the admin row remains, with the password captured above.
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
    QCOMPARE(zhi(QStringLiteral("SELECT password FROM users WHERE id = 1")).toString(), adminPw);
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), booksLeft);
    // The copy that undoes the reset is a file in the documents folder, on a server as well.
    QCOMPARE(wenJianHangShu(jia.wenDang() + QStringLiteral("/墨舟-ink-skiff-数据库文件-重置前.dat")),
             QList<int>({3, 2}));

    // After the reset the window is logged out with no function chosen.
    QCOMPARE(w->yiDengLu, 0);
    QCOMPARE(dangQianGongNeng, 0);
    // The bar is shown again with row 2 stretched to 213, although it was hidden before the reset.
    QCOMPARE(w->gongNengLanXianShi, 1);
    QCOMPARE(w->qgl_ZhongYang->rowStretch(2), 213);
    QVERIFY(qgb_GongNengLan[0]->isVisible() && !qgb_GongNengLan[1]->isVisible());
    QCOMPARE(qlb_GongNengLanBiaoTi->text(), QStringLiteral("请登录"));
    QCOMPARE(w->qlb_BiaoGeBiaoTi->text(), QStringLiteral("欢迎！"));
    // QTRY is needed because the name field becomes visible only after the reset's events have
    // run.
    QTRY_VERIFY(w->qle_YongHuMing->isVisible());
    QVERIFY(w->qle_YongHuMing->text().isEmpty());
    QVERIFY(!w->dangQianZiBiaoDan);
    QVERIFY(w->qpb_DaoRuShuJuKu->isEnabled());
    // Logged out, the status bar shows only the clock plus the server label, if any.
    QCOMPARE(statusRight(*w), QStringList{w->qlb_ShiJian->text()} + paiZi());
    for (QPushButton* b : {w->qpb_YongHu, w->qpb_ShuJi, w->qpb_JieHuan, w->qpb_BeiFeng}) {
        QVERIFY(!b->isVisible());
        // No button keeps the pressed image left over from before the reset.
        QVERIFY(!b->styleSheet().startsWith(QStringLiteral("QPushButton{border-image: url(:/res/用户/用户-按下")));
    }
    QCOMPARE(dangQianLeiXing, QStringLiteral("admin"));  // kept until the next login
    // The next login works and enables all four buttons again.
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    dengDaiJianXian(*w);
    for (QPushButton* b : {w->qpb_YongHu, w->qpb_ShuJi, w->qpb_JieHuan, w->qpb_BeiFeng})
        QVERIFY(b->isVisible() && b->isEnabled());
}

void tst_shell::resetCancelledAtEachQuestion_data()
{
    QTest::addColumn<QStringList>("answers");
    // Esc must cancel each question the same way as the cancel button. The third question is tried
    // after both answers to the second.
    QTest::newRow("first: 取消") << QStringList{"取消"};
    QTest::newRow("first: Esc") << QStringList{"Esc"};
    QTest::newRow("second: 取消") << QStringList{"确定", "取消"};
    QTest::newRow("second: Esc") << QStringList{"确定", "Esc"};
    QTest::newRow("third after 是: 取消") << QStringList{"确定", "是", "取消"};
    QTest::newRow("third after 否: Esc") << QStringList{"确定", "否", "Esc"};
}

void tst_shell::resetCancelledAtEachQuestion()
{
    QFETCH(QStringList, answers);
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES ('a', 'x', 'normal')")));
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing) VALUES (1, 'T1')")));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    w->qpb_ShuJi->click();
    tishi.qingKong();
    for (const QString& a : answers)
        tishi.daFu(a);
    runReset(*w);
    QVERIFY(!tishi.daiDaFu());
    // No message follows the cancelled question, so nothing is reset and no outcome is reported.
    QCOMPARE(tishi.jiLu.size(), answers.size());  // no further message
    // The data, the login and the chosen function (books, 2) all stay as they were.
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM users")).toInt(), 2);
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), 1);
    QCOMPARE(w->yiDengLu, 1);
    QCOMPARE(dangQianGongNeng, 2);
}

void tst_shell::resetFailureIsReported()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES ('a', 'x', 'normal')")));
    // The books delete fails, so the users delete must be undone too.
    QVERIFY(zuSe(QStringLiteral("shuJi"), QStringLiteral("DELETE"), QStringLiteral("books are locked")));
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing) VALUES (1, 'T1')")));
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    tishi.qingKong();
    tishi.daFu(QStringLiteral("确定"));
    tishi.daFu(QStringLiteral("是"));
    tishi.daFu(QStringLiteral("再次确定"));
    runReset(*w);
    QVERIFY(!tishi.wenBen().contains(QStringLiteral("重置成功")));
    // In a file the refusing trigger is part of the database: the backup taken before the
    // reset fails the import's check and is reported before the reset's own outcome.
    JiLu err;
    // The last record whose text begins with the reset wording is kept. If none matches, err stays
    // default-built and the title compare fails.
    for (const JiLu& j : tishi.jiLu)
        if (j.wenBen.startsWith(QStringLiteral("重置")))
            err = j;
    QCOMPARE(err.biaoTi, QStringLiteral("错误"));
    QVERIFY2(err.wenBen.startsWith(QStringLiteral("重置失败。error："))
                 && err.wenBen.contains(QStringLiteral("books are locked")),
             qPrintable(err.wenBen));
    // The file case has one more record than the server case: the report from the import's check
    // on the backup.
    QCOMPARE(tishi.jiLu.size(), fuWuQi() ? 5 : 6);
    QCOMPARE(tishi.jiLu.last().wenBen, QStringLiteral("打开数据库成功。"));
    // Both tables keep their rows, so the users delete was undone along with the failed books
    // delete.
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM users")).toInt(), 2);
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), 1);
    QCOMPARE(w->yiDengLu, 0);  // the window still returns to the logged-out state
    QTRY_VERIFY(w->qle_YongHuMing->isVisible());
}

void tst_shell::resetOnlyOnLeftDoubleClick()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    tishi.qingKong();
    QTest::mouseClick(w->qpb_ChongZhi, Qt::LeftButton);
    // Neither a single left click nor a right double click may raise any message.
    QTest::mouseDClick(w->qpb_ChongZhi, Qt::RightButton);
    QVERIFY(tishi.jiLu.isEmpty());
    // The answer is queued before the double click, so the first question is answered by
    // cancelling and no further question follows.
    tishi.daFu(QStringLiteral("取消"));
    QTest::mouseDClick(w->qpb_ChongZhi, Qt::LeftButton);
    QCOMPARE(tishi.wenBen(), QStringList{QStringLiteral("确定要重置软件和数据库文件吗？")});
}

void tst_shell::resetDuringFadeInKeepsButtonsHidden()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    // Right after this login the fade-in timer is still running, so the reset lands in the middle
    // of the fade-in.
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"), false);
    QVERIFY(w->qtm_DengLuHou->isActive());
    tishi.daFu(QStringLiteral("确定"));
    tishi.daFu(QStringLiteral("否"));
    tishi.daFu(QStringLiteral("再次确定"));
    runReset(*w);
    QCOMPARE(w->yiDengLu, 0);
    // No remaining fade-in step may reveal buttons of the logged-out window.
    QVERIFY(!w->qtm_DengLuHou->isActive());
    for (QPushButton* b : {w->qpb_YongHu, w->qpb_ShuJi, w->qpb_JieHuan, w->qpb_BeiFeng})
        QVERIFY(!b->isVisible());
}

void tst_shell::serverResetNeedsAdministrator_data()
{
    // Each row gives who, if anyone, is logged in, the answer to the administrator dialog and the
    // expected result.
    QTest::addColumn<QString>("dengLuMing");  // logged in before the reset (empty: nobody)
    QTest::addColumn<QString>("dengLuMiMa");
    QTest::addColumn<QString>("ming");  // the answer to the administrator dialog, if one comes
    QTest::addColumn<QString>("miMa");
    QTest::addColumn<QString>("anNiu");
    QTest::addColumn<QString>("jieGuo");  // done by whom, "refused" or "cancelled"
    QTest::newRow("logged out, cancelled") << ""
                                           << ""
                                           << "admin"
                                           << "tulip"
                                           << "取消"
                                           << "cancelled";
    QTest::newRow("logged out, wrong password") << ""
                                                << ""
                                                << "admin"
                                                << "nope"
                                                << "确定"
                                                << "refused";
    QTest::newRow("ordinary user logged in, its own password") << "a"
                                                               << "x"
                                                               << "a"
                                                               << "x"
                                                               << "确定"
                                                               << "refused";
    QTest::newRow("logged out, an administrator") << ""
                                                  << ""
                                                  << "b"
                                                  << "y"
                                                  << "确定"
                                                  << "b";
    // An administrator who is already logged in is asked nothing, so the dialog columns are empty.
    QTest::newRow("administrator logged in, nothing asked") << "admin"
                                                            << "tulip"
                                                            << ""
                                                            << ""
                                                            << ""
                                                            << "admin";
}

void tst_shell::serverResetNeedsAdministrator()
{
    QFETCH(QString, dengLuMing);
    QFETCH(QString, dengLuMiMa);
    QFETCH(QString, ming);
    QFETCH(QString, miMa);
    QFETCH(QString, anNiu);
    QFETCH(QString, jieGuo);
    // On a file desk the whole test is skipped, so the rows below only run against a server.
    if (!fuWuQi())
        QSKIP("a single file's reset clears only this desk's file and asks for nobody");
    JiaYuan jia;
    TiShi tishi;
    auto w = xianShiChuangKou();
    QVERIFY(zhiXing(QStringLiteral(
        "INSERT INTO users (\"user\", password, leiXing) VALUES ('a', 'x', 'normal'), ('b', 'y', 'admin')")));
    QVERIFY(zhiXing(
        QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai) VALUES (1, 'T1', '未借'), (2, 'T2', '已借')")));
    if (!dengLuMing.isEmpty())
        dengLu(*w, dengLuMing, dengLuMiMa);
    tishi.qingKong();
    tishi.daFu(QStringLiteral("确定"));
    tishi.daFu(QStringLiteral("是"));
    tishi.daFu(QStringLiteral("再次确定"));
    // guanLi is built before the reset and answers its dialog with the row's name, password and
    // button. With an empty button, daFuLe must stay false, meaning no dialog came.
    GuanLiYuan guanLi(ming, miMa, 0, anNiu);
    runReset(*w);
    QVERIFY(!tishi.daiDaFu());
    QCOMPARE(guanLi.daFuLe, !anNiu.isEmpty());
    if (guanLi.daFuLe)
        QCOMPARE(guanLi.biaoTi, QStringLiteral("重置"));
    // Each safety copy row becomes "zhongLei/caoZuoRen", for example a before-reset copy made by
    // b.
    const QStringList fuBen = [] {
        QStringList l;
        for (const QVariantList& h : hang(QStringLiteral("SELECT zhongLei, caoZuoRen FROM anQuanFuBen")))
            l << h.value(0).toString() + QLatin1Char('/') + h.value(1).toString();
        return l;
    }();
    if (jieGuo == QLatin1String("cancelled") || jieGuo == QLatin1String("refused")) {
        // The first three messages are the reset's questions. A refusal adds one explanation and a
        // cancel adds nothing.
        QStringList hou = tishi.wenBen().mid(3);
        QCOMPARE(hou, jieGuo == QLatin1String("refused") ? QStringList{QStringLiteral(
                          "需要当前数据库的管理员：\n用户名或密码错误，或这个用户不是管理员。未重置。")}
                                                         : QStringList());
        // Nothing changes on refusal or cancel: 3 users, 2 books, no safety copy, and the login
        // state as before.
        QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM users")).toInt(), 3);
        QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), 2);
        QVERIFY(fuBen.isEmpty());
        QCOMPARE(w->yiDengLu, dengLuMing.isEmpty() ? 0 : 1);
        return;
    }
    // The fourth message reports success, and only the admin user and no books remain.
    QCOMPARE(tishi.wenBen().value(3), QStringLiteral("重置成功"));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), 0);
    // The copy that undoes the reset is on the server for every desk, by its administrator.
    QCOMPARE(fuBen, QStringList{QStringLiteral("重置前/") + jieGuo});
    // The stored copy is written to a file, so wenJianHangShu can open it like any database file
    // and count 3 users and 2 books.
    const QString lu = jia.lu() + QStringLiteral("/chongzhiqian.dat");
    QFile f(lu);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(zhi(QStringLiteral("SELECT shuJu FROM anQuanFuBen")).toByteArray());
    f.close();
    QCOMPARE(wenJianHangShu(lu), QList<int>({3, 2}));

    // Any desk puts it back through the import.
    tishi.qingKong();
    tishi.daFu(QStringLiteral("确定"));
    // huiFu answers the administrator dialog that the import raises.
    GuanLiYuan huiFu(QStringLiteral("admin"), QStringLiteral("tulip"), 1);
    w->qpb_DaoRuShuJuKu->click();
    QVERIFY(huiFu.daFuLe);
    // The second entry the dialog offered must name the before-reset copy and the administrator
    // who made it.
    QVERIFY(huiFu.laiYuanXiang.value(1).endsWith(QStringLiteral("　重置前　") + jieGuo));
    QVERIFY(tishi.wenBen().contains(QStringLiteral("恢复安全副本成功。")));
    // After the restore the server again holds the 3 users and 2 books from before the reset.
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM users")).toInt(), 3);
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi")).toInt(), 2);
}

// QTEST_MAIN supplies main() for tst_shell. Because the Q_OBJECT class is declared in this .cpp,
// the moc output included below is needed for its slots to exist.
QTEST_MAIN(tst_shell)
#include "tst_shell.moc"
