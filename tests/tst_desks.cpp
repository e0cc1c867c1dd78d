// Two desks on one catalogue: while this desk's confirmation is open, another desk writes
// the same book or user. The later write wins, but what it replaced is named; a title or
// name the other desk took, or a row it deleted, is refused and nothing is written. An id
// the other desk took is not refused: the new book takes the next one and the desk says so.
#include "biaoge.h"
#include "ceshi.h"
#include "mainwindow.h"
#include "quanju.h"
#include "yonghugongnenglanzuo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>
#include <functional>

using namespace ceshi;

namespace {

// Label of the button every QiTaTai in these tests clicks; lunXun compares it to each button's
// text with ==, so it must match the confirmation's button text exactly.
const QString QUE_DING = QStringLiteral("确定");

// Answers the next open question: first the other desk writes, then `anNiu` is clicked.
class QiTaTai : public QObject
{
public:
    // Polling starts here, so each test builds the object just before the click that opens the
    // question; the 10 ms timer keeps firing while the modal box is up, which lets the other desk
    // write with the question still open.
    QiTaTai(const QString& sql, const QString& anNiu) : sql_(sql), anNiu_(anNiu)
    {
        connect(&timer_, &QTimer::timeout, this, [this] { lunXun(); });
        timer_.start(10);
    }
    bool xieLe = false;  // the other desk's write ran and worked
    bool daLe = false;   // the question was answered

private:
    void lunXun()
    {
        // Only a modal QMessageBox with at least two buttons counts as the question; no box, or a
        // one-button notice, leaves the timer running so the next tick looks again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->buttons().size() < 2)
            return;
        // Stopping first makes the other desk's statement run exactly once, even though clicking
        // the button below lets events run again.
        timer_.stop();
        // The write lands before the click, so it falls between the desk showing its confirmation
        // and writing its own values, which is the interval every data row probes.
        xieLe = zhiXing(sql_);
        // If no button carries anNiu_, daLe stays false and the caller's QTRY_VERIFY on it times
        // out; the timer is already stopped, so nothing is retried.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == anNiu_) {
                daLe = true;
                b->click();
            }
    }
    QString sql_, anNiu_;
    QTimer timer_;
};

// A logged-in administrator's window over two books and one other user.
struct Tai {
    // jia and tishi are built before this body runs, since members initialise in declaration
    // order; every data row gets a fresh Tai with books 1 and 2 and a new login.
    Tai()
    {
        w = xianShiChuangKou();
        // Only id, title and author vary; the other text columns start as empty strings with a
        // fixed status, so shu() reads "" for ISBN, price and remark until something writes them.
        const QString shu =
            QStringLiteral("INSERT INTO shuJi (id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi,"
                           " zhuangTai, jieYueReng, beiZhu) VALUES (?, ?, ?, '', '', '', '', '', '未借', '', '')");
        zhiXing(shu, {1, QStringLiteral("红楼梦"), QStringLiteral("甲")});
        zhiXing(shu, {2, QStringLiteral("西游记"), QStringLiteral("吴承恩")});
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        // Runs after setup and login, so whatever those produced through tishi comes before the
        // text the tests later compare.
        tishi.qingKong();
    }
    // Gives title, author, ISBN, price and remark of one book as strings; value(0) takes the first
    // row, so a deleted book yields an empty list, matching QStringList() in the data, and a NULL
    // column reads as "".
    QStringList shu(int id) const
    {
        QStringList l;
        for (const QVariant& v :
             hang(QStringLiteral("SELECT shuMing, zuoZhe, ISBN, jiaGe, beiZhu FROM shuJi WHERE id = ?"), {id}).value(0))
            l << v.toString();
        return l;
    }
    JiaYuan jia;
    TiShi tishi;
    std::unique_ptr<MainWindow> w;
};

// Finds the open cell editor as the first visible line edit in the table's viewport, or nullptr if
// none; callers search again each time instead of keeping the pointer.
QLineEdit* bianJiQi()
{
    for (QLineEdit* e : qtv_BiaoGe->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

}  // namespace

// Each *_data slot adds rows, and QtTest runs the matching slot once per row, reading the row's
// columns with QFETCH.
class tst_desks : public QObject
{
    Q_OBJECT
private slots:
    void cellEdit_data();
    void cellEdit();
    void bookModifyForm_data();
    void bookModifyForm();
    void bookAddForm_data();
    void bookAddForm();
    void userForms_data();
    void userForms();
};

// lie is the table column edited on row 0 (2 holds the author, 10 the remark, as the cun values
// show); in "same cell" the other desk writes 乙 just before our 丙, ours stays and the message
// names 乙; in "deleted" shu(1) finds no row, so cun is empty.
void tst_desks::cellEdit_data()
{
    QTest::addColumn<int>("lie");
    QTest::addColumn<QString>("xin");
    QTest::addColumn<QString>("qiTa");  // the other desk's write
    QTest::addColumn<QString>("tiShi");
    QTest::addColumn<QStringList>("cun");  // book 1 afterwards: title, author, ISBN, price, remark
    QTest::newRow("same cell") << 2 << "丙"
                               << "UPDATE shuJi SET zuoZhe = '乙' WHERE id = 1"
                               << "已保存。\n另一台电脑在你保存前已把它改为 【'乙'】，该值已被你的修改替换。"
                               << QStringList{"红楼梦", "丙", "", "", ""};
    QTest::newRow("other cell kept") << 2 << "丙"
                                     << "UPDATE shuJi SET ISBN = '978' WHERE id = 1"
                                     << "已保存。" << QStringList{"红楼梦", "丙", "978", "", ""};
    QTest::newRow("same value") << 2 << "丙"
                                << "UPDATE shuJi SET zuoZhe = '丙' WHERE id = 1"
                                << "已保存。" << QStringList{"红楼梦", "丙", "", "", ""};
    // The remark was already "" before the other desk set it to NULL, so the expected message
    // names nothing replaced.
    QTest::newRow("emptied") << 10 << "备"
                             << "UPDATE shuJi SET beiZhu = NULL WHERE id = 1"
                             << "已保存。" << QStringList{"红楼梦", "甲", "", "", "备"};
    QTest::newRow("deleted") << 2 << "丙"
                             << "DELETE FROM shuJi WHERE id = 1"
                             << "这本书已被删除，无法保存。" << QStringList();
}

void tst_desks::cellEdit()
{
    QFETCH(int, lie);
    QFETCH(QString, xin);
    QFETCH(QString, qiTa);
    QFETCH(QString, tiShi);
    QFETCH(QStringList, cun);
    Tai t;
    t.w->qpb_ShuJi->click();
    QVERIFY(liebiao::lieChuSuoYouShuJi(t.w.get()));
    const QModelIndex i = qsim_BiaoGe->index(0, lie);
    const QString jiu = i.data().toString();
    // Right after listing, the row may not be laid out yet, so the test waits for a valid
    // rectangle before clicking its centre.
    QTRY_VERIFY(qtv_BiaoGe->visualRect(i).isValid());
    const QPoint p = qtv_BiaoGe->visualRect(i).center();
    // A single click selects the cell, then the double click at the same point opens the editor
    // that bianJiQi finds.
    QTest::mouseClick(qtv_BiaoGe->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(qtv_BiaoGe->viewport(), Qt::LeftButton, {}, p);
    QTRY_VERIFY(bianJiQi());
    bianJiQi()->setText(xin);
    // Created after typing and before Return, so the poller is already running when committing the
    // cell opens the confirmation.
    QiTaTai qiTaTai(qiTa, QUE_DING);
    QTest::keyClick(bianJiQi(), Qt::Key_Return);
    QTRY_VERIFY(qiTaTai.daLe);
    // xieLe confirms the other desk's SQL ran and worked, so a failed statement cannot pass as
    // "nothing changed meanwhile".
    QVERIFY(qiTaTai.xieLe);
    QTRY_COMPARE(t.tishi.zuiHouWenBen(), tiShi);
    QCOMPARE(t.shu(1), cun);
    // Book 2 must come through every row unchanged.
    QCOMPARE(t.shu(2), QStringList({"西游记", "吴承恩", "", "", ""}));
    // A refused write shows the old value again.
    QCOMPARE(qsim_BiaoGe->index(0, lie).data().toString(), cun.isEmpty() ? jiu : xin);
}

// The form writes book 1 with title shuMing, author 甲 and price 30.00; with "author changed
// meanwhile" our write restores 甲 and empties the remark, and the message lists both values it
// replaced; writing 甲 over 甲 replaces nothing, so nothing is named.
void tst_desks::bookModifyForm_data()
{
    QTest::addColumn<QString>("shuMing");  // the form's title; the form also sets the price
    QTest::addColumn<QString>("qiTa");
    QTest::addColumn<QString>("tiShi");
    QTest::addColumn<QStringList>("cun1");
    QTest::addColumn<QStringList>("cun2");
    const QStringList xiYou{"西游记", "吴承恩", "", "", ""};
    QTest::newRow("author changed meanwhile")
        << "红楼梦"
        << "UPDATE shuJi SET zuoZhe = '乙', beiZhu = '另一台' WHERE id = 1"
        << "修改成功。\n另一台电脑在你确认前改过这本书，它写入的以下值已被你的修改替换：\n作者:【乙】\n备注:【另一台】"
        << QStringList{"红楼梦", "甲", "", "30.00", ""} << xiYou;
    QTest::newRow("nothing changed meanwhile") << "石头记"
                                               << "UPDATE shuJi SET zuoZhe = '甲' WHERE id = 1"
                                               << "修改成功。" << QStringList{"石头记", "甲", "", "30.00", ""} << xiYou;
    // Book 2 takes our new title first, so our write is refused; book 1 keeping an empty price
    // shows nothing of ours was written.
    QTest::newRow("title taken meanwhile")
        << "石头记"
        << "UPDATE shuJi SET shuMing = '石头记' WHERE id = 2"
        << "修改后的书名数据库里有重复存在。" << QStringList{"红楼梦", "甲", "", "", ""}
        << QStringList{"石头记", "吴承恩", "", "", ""};
    QTest::newRow("deleted meanwhile") << "石头记"
                                       << "DELETE FROM shuJi WHERE id = 1"
                                       << "要修改的书籍ID不存在。" << QStringList() << xiYou;
}

void tst_desks::bookModifyForm()
{
    QFETCH(QString, shuMing);
    QFETCH(QString, qiTa);
    QFETCH(QString, tiShi);
    QFETCH(QStringList, cun1);
    QFETCH(QStringList, cun2);
    Tai t;
    t.w->qpb_ShuJi->click();
    QAbstractButton* biaoDan = anNiu(t.w.get(), QStringLiteral("修改书籍记录"));
    QVERIFY(biaoDan);
    biaoDan->click();
    // The id field is found by the label text given here; 1 selects book 1.
    auto* id = biaoQianPangDe<QLineEdit>(t.w.get(), QStringLiteral("要修改的用户ID："));
    QVERIFY(id);
    id->setText(QStringLiteral("1"));
    // Ten values but only the first seven are typed, paired by index with the labels below; index
    // 4 (价格:) gets 30.00, which shu() later reads as the price.
    const QStringList zhi{shuMing, "甲", "", "", "30.00", "", "", "未借", "", ""};
    const char* const biaoQian[] = {"书名:", "作者:", "ISBN:", "页数:", "价格:", "出版社:", "出版日期:"};
    for (int k = 0; k < 7; ++k) {
        auto* e = biaoQianPangDe<QLineEdit>(t.w.get(), QString::fromUtf8(biaoQian[k]));
        QVERIFY2(e, biaoQian[k]);
        e->setText(zhi[k]);
    }
    QiTaTai qiTaTai(qiTa, QUE_DING);
    QAbstractButton* xiuGai = anNiu(t.w.get(), QStringLiteral("修改书籍"));
    QVERIFY(xiuGai);
    xiuGai->click();
    QTRY_VERIFY(qiTaTai.daLe);
    QVERIFY(qiTaTai.xieLe);
    QTRY_COMPARE(t.tishi.zuiHouWenBen(), tiShi);
    QCOMPARE(t.shu(1), cun1);
    QCOMPARE(t.shu(2), cun2);
}

// The form offers id 3, one above the stored maximum of 2; when the other desk takes 3 first, the
// book is stored as 4 and the message names both ids.
void tst_desks::bookAddForm_data()
{
    QTest::addColumn<QString>("qiTa");
    QTest::addColumn<QString>("tiShi");
    QTest::addColumn<QStringList>("shuMing");  // every title afterwards, in id order
    QTest::addColumn<QStringList>("id");
    QTest::newRow("id taken meanwhile") << "INSERT INTO shuJi (id, shuMing, zhuangTai) VALUES (3, '水浒传', '未借')"
                                        << "添加成功。\nID【3】已被其他终端占用，本书的ID为【4】。"
                                        << QStringList{"红楼梦", "西游记", "水浒传", "三国演义"}
                                        << QStringList{"1", "2", "3", "4"};
    QTest::newRow("nothing added meanwhile")
        << "UPDATE shuJi SET zuoZhe = '乙' WHERE id = 1"
        << "添加成功。" << QStringList{"红楼梦", "西游记", "三国演义"} << QStringList{"1", "2", "3"};
    // The id shown is still free and above every stored one: the book keeps it.
    QTest::newRow("highest book deleted meanwhile")
        << "DELETE FROM shuJi WHERE id = 2"
        << "添加成功。" << QStringList{"红楼梦", "三国演义"} << QStringList{"1", "3"};
    QTest::newRow("title taken meanwhile")
        << "INSERT INTO shuJi (id, shuMing, zhuangTai) VALUES (3, '三国演义', '未借')"
        << "存在相同书名，无法增加。" << QStringList{"红楼梦", "西游记", "三国演义"} << QStringList{"1", "2", "3"};
}

void tst_desks::bookAddForm()
{
    QFETCH(QString, qiTa);
    QFETCH(QString, tiShi);
    QFETCH(QStringList, shuMing);
    QFETCH(QStringList, id);
    Tai t;
    t.w->qpb_ShuJi->click();
    QAbstractButton* biaoDan = anNiu(t.w.get(), QStringLiteral("新增书籍记录"));
    QVERIFY(biaoDan);
    biaoDan->click();
    auto* e = biaoQianPangDe<QLineEdit>(t.w.get(), QStringLiteral("书名:"));
    QVERIFY(e);
    e->setText(QStringLiteral("三国演义"));
    // The id shown in the confirmation, and the one the book got when they differ.
    QTest::ignoreMessage(QtDebugMsg, "3");
    // 4 is expected only in the id-taken row, picked out by 【4】 in the expected text; QtTest fails
    // a test whose ignored message never arrives.
    if (tiShi.contains(QStringLiteral("【4】")))
        QTest::ignoreMessage(QtDebugMsg, "4");
    QiTaTai qiTaTai(qiTa, QUE_DING);
    QAbstractButton* zeng = anNiu(t.w.get(), QStringLiteral("新增书籍"));
    QVERIFY(zeng);
    zeng->click();
    QTRY_VERIFY(qiTaTai.daLe);
    QVERIFY(qiTaTai.xieLe);
    QTRY_COMPARE(t.tishi.zuiHouWenBen(), tiShi);
    QStringList cunMing, cunId;
    // Reading every row in id order shows both a gap (1, 3) and a shifted id (3, 4).
    for (const QVariantList& h : hang(QStringLiteral("SELECT id, shuMing FROM shuJi ORDER BY id"))) {
        cunId << h.value(0).toString();
        cunMing << h.value(1).toString();
    }
    QCOMPARE(cunMing, shuMing);
    QCOMPARE(cunId, id);
    // Refused rows skip the table check.
    if (tiShi.startsWith(QStringLiteral("添加成功。"))) {
        // The central table lists the book under the id it got.
        QCOMPARE(qsim_BiaoGe->rowCount(), id.size());
        // The last table row must carry the id the book got, for example 4 when 3 was taken.
        QCOMPARE(qsim_BiaoGe->index(id.size() - 1, 0).data().toString(), id.last());
        QCOMPARE(qsim_BiaoGe->index(id.size() - 1, 1).data().toString(), QStringLiteral("三国演义"));
    }
}

// tian pairs each field's placeholder with the text typed into it; zhiXing names the form's action
// button; yongHu lists name/type per user, and in the name-taken rows only the other desk's dora,
// id 9, remains.
void tst_desks::userForms_data()
{
    QTest::addColumn<QString>("anNiu");
    QTest::addColumn<QStringList>("tian");  // placeholder, text, ...
    QTest::addColumn<QString>("zhiXing");
    QTest::addColumn<QString>("qiTa");
    QTest::addColumn<QString>("tiShi");
    QTest::addColumn<QStringList>("yongHu");  // name/type of every user afterwards, in id order
    QTest::newRow("add, name taken meanwhile")
        << "增加用户" << QStringList{"请输入用户名。", "dora", "请输入密码。", "pw"} << "增加"
        << "INSERT INTO users (id, \"user\", password, leiXing) VALUES (9, 'dora', 'x', 'admin')"
        << "存在相同用户名，无法增加。" << QStringList{"admin/admin", "bob/normal", "dora/admin"};
    // Our write sets name bobby and type normal; the other desk's admin type is replaced and named
    // in the message.
    QTest::newRow("modify, type changed meanwhile")
        << "修改用户"
        << QStringList{"请输入要修改的用户ID。", "2", "请输入修改后的用户名。", "bobby", "请输入修改后的密码。", "pw"}
        << "修改"
        << "UPDATE users SET leiXing = 'admin' WHERE id = 2"
        << "修改成功。\n另一台电脑在你确认前改过这个用户，它写入的以下值已被你的修改替换：\n用户类型:"
           "【admin（管理员）】"
        << QStringList{"admin/admin", "bobby/normal"};
    QTest::newRow("modify, name taken meanwhile")
        << "修改用户"
        << QStringList{"请输入要修改的用户ID。", "2", "请输入修改后的用户名。", "dora", "请输入修改后的密码。", "pw"}
        << "修改"
        << "INSERT INTO users (id, \"user\", password, leiXing) VALUES (9, 'dora', 'x', 'admin')"
        << "修改后的用户名数据库里有重复存在。" << QStringList{"admin/admin", "bob/normal", "dora/admin"};
    QTest::newRow("modify, deleted meanwhile")
        << "修改用户"
        << QStringList{"请输入要修改的用户ID。", "2", "请输入修改后的用户名。", "bobby", "请输入修改后的密码。", "pw"}
        << "修改"
        << "DELETE FROM users WHERE id = 2"
        << "要修改的记录ID不存在。" << QStringList{"admin/admin"};
}

void tst_desks::userForms()
{
    QFETCH(QString, anNiu);
    QFETCH(QStringList, tian);
    QFETCH(QString, zhiXing);
    QFETCH(QString, qiTa);
    QFETCH(QString, tiShi);
    QFETCH(QStringList, yongHu);
    Tai t;
    // bob is inserted as id 2, the id the modify rows type; it must exist before the user page
    // opens.
    QVERIFY(ceshi::zhiXing(
        QStringLiteral("INSERT INTO users (id, \"user\", password, leiXing) VALUES (2, 'bob', 'x', 'normal')")));
    t.w->qpb_YongHu->click();
    QAbstractButton* b = ceshi::anNiu(t.w.get(), anNiu);
    QVERIFY(b);
    b->click();
    // Fields and buttons are searched inside the form the button opened, not across the whole
    // window.
    yonghugongnenglanzuo* f = t.w->dangQianZiBiaoDan;
    QVERIFY(f);
    // Steps through placeholder/text pairs; k + 1 < size skips a trailing placeholder that has no
    // text.
    for (int k = 0; k + 1 < tian.size(); k += 2) {
        QLineEdit* e = shuRuKuang(f, tian[k]);
        QVERIFY2(e, qPrintable(tian[k]));
        e->setText(tian[k + 1]);
    }
    // The first combo box in the form; its index 1 is the type the expected rows show as normal.
    auto* leiXing = f->findChild<QComboBox*>();
    QVERIFY(leiXing);
    leiXing->setCurrentIndex(1);  // normal
    QiTaTai qiTaTai(qiTa, QUE_DING);
    ceshi::anNiu(f, zhiXing)->click();
    QTRY_VERIFY(qiTaTai.daLe);
    QVERIFY(qiTaTai.xieLe);
    QTRY_COMPARE(t.tishi.zuiHouWenBen(), tiShi);
    QStringList xian;
    // Every user is compared, not just the touched one, so an extra or missing row shows up.
    for (const QVariantList& h : hang(QStringLiteral("SELECT \"user\", leiXing FROM users ORDER BY id")))
        xian << h.value(0).toString() + QLatin1Char('/') + h.value(1).toString();
    QCOMPARE(xian, yongHu);
}

QTEST_MAIN(tst_desks)
#include "tst_desks.moc"
