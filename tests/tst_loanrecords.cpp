// The loan-records function: its button, lists and loan period, the scanner desk driven by
// the keyboard alone, and the records written by the other panels, by the reset and found
// in an old file.
#include "ceshi.h"
#include "chongzhianniu.h"
#include "jiehuangongnenglan.h"
#include "jieyuejilugongnenglan.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shizhong.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace ceshi;

namespace {

const QDate JIN(2026, 12, 15);

int shu(const QString& ming, const QString& isbn, const QString& zhuangTai = QStringLiteral("未借"),
        const QString& ren = QString())
{
    zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng)"
                           " VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi), ?, ?, ?, ?)"),
            {ming, isbn, zhuangTai, ren});
    return zhi(QStringLiteral("SELECT max(id) FROM shuJi")).toInt();
}

// Open records as "shuId|borrower|lent|due", closed ones with "|returned".
QStringList jiLu()
{
    QStringList r;
    for (const QVariantList& h :
         hang(QStringLiteral("SELECT shuId, jieYueRen, jieChuRiQi, yingHuanRiQi, guiHuan, guiHuanRiQi, shuYiShanChu"
                             " FROM jieYueJiLu ORDER BY id")))
        r << QStringLiteral("%1|%2|%3|%4").arg(h[0].toString(), h[1].toString(), h[2].toString(), h[3].toString())
                 + (h[4].toInt() ? QStringLiteral("|") + h[5].toString() : QString())
                 + (h[6].toInt() ? QStringLiteral("|deleted") : QString());
    return r;
}

QStringList zhuangTaiMen()
{
    QStringList r;
    for (const QVariantList& h : hang(QStringLiteral("SELECT zhuangTai FROM shuJi ORDER BY id")))
        r << h[0].toString();
    return r;
}

QStringList lie(int c)
{
    QStringList t;
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r)
        t << qsim_BiaoGe->item(r, c)->text();
    return t;
}

struct Chang {
    JiaYuan jia;
    TiShi tishi;
    std::unique_ptr<MainWindow> w;
    jieYueJiLuGongNengLan* p = nullptr;

    Chang() { shizhong::sheZhi(JIN); }
    ~Chang() { shizhong::sheZhi(QDate()); }
    void chuangJian()
    {
        w = xianShiChuangKou();
        w->resize(1280, 800);
    }
    void daKai(const QString& ming = QStringLiteral("admin"), const QString& miMa = QStringLiteral("tulip"))
    {
        dengLu(*w, ming, miMa);
        w->qpb_JieYueJiLu->click();
        p = qobject_cast<jieYueJiLuGongNengLan*>(w->qgb_GongNengMianBan);
        tishi.qingKong();
    }
    // Types into the focused widget and presses Enter, as a scanner or a librarian does;
    // Chinese comes as the input method commits it.
    void jianPan(const QString& wenBen)
    {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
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

class tst_loanrecords : public QObject
{
    Q_OBJECT
private slots:
    void fifthFunctionButton();
    void scannerDeskWithTheKeyboardOnly();
    void scannerRefusals_data();
    void scannerRefusals();
    void listsAndOverdueInRed();
    void normalUserOnlyLooks();
    void otherPanelsAndResetKeepRecords_data();
    void otherPanelsAndResetKeepRecords();
    void oldFileShowsLentBooksAsUnknown();
};

void tst_loanrecords::fifthFunctionButton()
{
    Chang c;
    c.chuangJian();
    QVERIFY(c.w->qpb_JieYueJiLu->isHidden());
    dengLu(*c.w, QStringLiteral("admin"), QStringLiteral("tulip"));
    // Faded in after the four others, in the same style.
    QVERIFY(c.w->qpb_JieYueJiLu->isVisible());
    QVERIFY(c.w->qpb_JieYueJiLu->isEnabled());
    QVERIFY(c.w->qpb_JieYueJiLu->styleSheet().contains(QStringLiteral(":/res/记录/记录-悬停.png")));
    QCOMPARE(c.w->qpb_JieYueJiLu->toolTip(), QStringLiteral("【借阅记录】功能"));
    c.w->qpb_JieYueJiLu->click();
    QCOMPARE(dangQianGongNeng, 5);
    QVERIFY(qobject_cast<jieYueJiLuGongNengLan*>(c.w->qgb_GongNengMianBan));
    QVERIFY(qgb_GongNengLan[5]->isVisible());
    QVERIFY(!c.w->qpb_JieYueJiLu->isEnabled());
    c.tishi.qingKong();
    c.w->qpb_BangZhu->click();
    QTRY_VERIFY(c.tishi.zuiHouWenBen().contains(QStringLiteral("此界面为借阅记录功能界面。")));
    // Another function gives the button back; a reset hides it again.
    c.w->qpb_ShuJi->click();
    QVERIFY(c.w->qpb_JieYueJiLu->isEnabled());
}

void tst_loanrecords::scannerDeskWithTheKeyboardOnly()
{
    Chang c;
    c.chuangJian();
    const int a = shu(QStringLiteral("红楼梦"), QStringLiteral("9787020002207"));
    const int b = shu(QStringLiteral("呐喊"), QStringLiteral("9787020024759"));
    const int d = shu(QStringLiteral("围城"), QStringLiteral("9787020090006"));
    c.daKai();
    QVERIFY(c.p);
    c.p->qle_JiLu_SaoMa->setFocus();
    QTRY_VERIFY(c.p->qle_JiLu_SaoMa->hasFocus());

    // Three lendings: the code, Enter, the borrower, Enter, and Enter on the confirmation.
    const QStringList ma = {QString::number(a), QStringLiteral("9787020024759"), QString::number(d)};
    const QStringList ren = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("张三")};
    for (int i = 0; i < 3; ++i) {
        c.jianPan(ma[i]);
        QTRY_VERIFY(c.p->qle_JiLu_JieYueRen->hasFocus());
        c.tishi.daFu(QStringLiteral("Enter"));
        c.jianPan(ren[i]);
        QTRY_VERIFY(!c.tishi.daiDaFu());
        QTRY_VERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
        QVERIFY(c.p->qle_JiLu_SaoMa->text().isEmpty());
    }
    QCOMPARE(miaoShu(c.tishi), QStringList({"queRen:提示", "queRen:提示", "queRen:提示"}));
    QVERIFY(c.tishi.jiLu[1].wenBen.contains(QStringLiteral("】\n借给\n李四   吗？")));
    QCOMPARE(jiLu(), QStringList({QStringLiteral("%1|张三|2026-12-15|2027-01-14").arg(a),
                                  QStringLiteral("%1|李四|2026-12-15|2027-01-14").arg(b),
                                  QStringLiteral("%1|张三|2026-12-15|2027-01-14").arg(d)}));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJi WHERE zhuangTai = '已借'")).toInt(), 3);

    // Return by ISBN: one confirmation, then back in the scan field.
    c.tishi.daFu(QStringLiteral("Enter"));
    c.jianPan(QStringLiteral("9787020024759"));
    QTRY_VERIFY(!c.tishi.daiDaFu());
    QVERIFY(c.tishi.zuiHou().wenBen.endsWith(QStringLiteral("】\n还给图书馆吗？")));
    QTRY_VERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai || jieYueReng FROM shuJi WHERE id = ?"), {b}).toString(),
             QStringLiteral("未借"));
    QCOMPARE(jiLu().at(1), QStringLiteral("%1|李四|2026-12-15|2027-01-14|2026-12-15").arg(b));

    // A cancelled confirmation changes nothing and still ends in the scan field.
    c.tishi.daFu(QStringLiteral("Esc"));
    c.jianPan(QString::number(a));
    QTRY_VERIFY(!c.tishi.daiDaFu());
    QTRY_VERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {a}).toString(), QStringLiteral("已借"));

    // "当前借出" lists the two open loans.
    c.p->qpb_JiLu_DangQian->click();
    QCOMPARE(lie(0), QStringList({"红楼梦", "围城"}));
    QCOMPARE(lie(2), QStringList({"张三", "张三"}));
}

void tst_loanrecords::scannerRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("unknown") << "12345"
                             << "没有与条码【12345】对应的书籍。";
    QTest::newRow("blank around an id is still no ISBN") << "x1"
                                                         << "没有与条码【x1】对应的书籍。";
    QTest::newRow("id of one, ISBN of another") << "2"
                                                << "条码【2】对应多本书籍，请在借还功能中办理。";
    QTest::newRow("same ISBN twice") << "978-7"
                                     << "条码【978-7】对应多本书籍，请在借还功能中办理。";
}

void tst_loanrecords::scannerRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, prompt);
    Chang c;
    c.chuangJian();
    shu(QStringLiteral("一"), QStringLiteral("2"));
    shu(QStringLiteral("二"), QStringLiteral("978-7"));
    shu(QStringLiteral("三"), QStringLiteral("978-7"));
    c.daKai();
    const QStringList vorher = zhuangTaiMen();
    c.p->qle_JiLu_SaoMa->setFocus();
    QTRY_VERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    c.jianPan(code);
    QTRY_COMPARE(c.tishi.zuiHouWenBen(), prompt);
    QCOMPARE(c.tishi.jiLu.size(), 1);
    QCOMPARE(zhuangTaiMen(), vorher);
    QCOMPARE(jiLu(), QStringList());
    QVERIFY(!c.p->qle_JiLu_JieYueRen->isEnabled());
    QVERIFY(c.p->qle_JiLu_SaoMa->text().isEmpty());
}

void tst_loanrecords::listsAndOverdueInRed()
{
    Chang c;
    c.chuangJian();
    shu(QStringLiteral("一"), QStringLiteral("I1"));
    shu(QStringLiteral("二"), QStringLiteral("I2"));
    c.daKai();
    // A shorter loan period, saved at once.
    c.p->qsb_JiLu_JieQi->setValue(10);
    QCOMPARE(zhi(QStringLiteral("SELECT zhi FROM sheZhi WHERE ming = 'jieQi'")).toString(), QStringLiteral("10"));
    shizhong::sheZhi(QDate(2026, 12, 1));
    c.p->qle_JiLu_SaoMa->setFocus();
    QTRY_VERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    for (const char* id : {"1", "2"}) {
        c.jianPan(QString::fromLatin1(id));
        QTRY_VERIFY(c.p->qle_JiLu_JieYueRen->hasFocus());
        c.tishi.daFu(QStringLiteral("确定"));
        c.jianPan(QStringLiteral("王五"));
        QTRY_VERIFY(!c.tishi.daiDaFu());
        QTRY_VERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    }
    c.tishi.qingKong();
    shizhong::sheZhi(JIN);  // due 12-11, so four days late
    QVERIFY(zhiXing(QStringLiteral("UPDATE jieYueJiLu SET yingHuanRiQi = '2026-12-20' WHERE shuId = 2")));
    c.p->qpb_JiLu_YuQi->click();
    QCOMPARE(lie(0), QStringList({"一"}));
    QCOMPARE(lie(6), QStringList({"4"}));
    QCOMPARE(qsim_BiaoGe->item(0, 0)->foreground().color(), QColor(Qt::red));
    c.p->qpb_JiLu_DangQian->click();
    QCOMPARE(lie(0), QStringList({"一", "二"}));
    QCOMPARE(qsim_BiaoGe->item(0, 3)->foreground().color(), QColor(Qt::red));
    QVERIFY(qsim_BiaoGe->item(1, 3)->foreground().color() != QColor(Qt::red));
    // History: Enter in the search field runs it; nothing found is refused.
    c.p->qle_JiLu_LiShi->setFocus();
    QTRY_VERIFY(c.p->qle_JiLu_LiShi->hasFocus());
    c.jianPan(QStringLiteral("I2"));
    QCOMPARE(lie(0), QStringList({"二"}));
    c.p->qle_JiLu_LiShi->clear();
    c.p->qle_JiLu_LiShi->setFocus();  // the listing hands the focus to the table
    QTRY_VERIFY(c.p->qle_JiLu_LiShi->hasFocus());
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
    shu(QStringLiteral("一"), QStringLiteral("I1"), QStringLiteral("已借"), QStringLiteral("张三"));
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES ('lu', 'pw', 'normal')")));
    c.w.reset();
    c.chuangJian();  // the open step gives the lent book its record
    c.daKai(QStringLiteral("lu"), QStringLiteral("pw"));
    QVERIFY(c.p);
    QVERIFY(!c.p->qsb_JiLu_JieQi->isEnabled());
    QVERIFY(!c.p->qle_JiLu_SaoMa->isEnabled());
    QVERIFY(!c.p->qle_JiLu_JieYueRen->isEnabled());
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
    jh->tuShuGuanId = a;
    jh->tuShuGuanHang = 0;
    jh->qle_JieHuan_JieYueReng->setText(QStringLiteral("赵六"));
    c.tishi.daFu(QStringLiteral("确定"));
    jh->qpb_JieHuan_TuShuGuan_Jie->click();
    QTRY_VERIFY(!c.tishi.daiDaFu());
    QCOMPARE(jiLu(), QStringList({QStringLiteral("%1|赵六|2026-12-15|2027-01-14").arg(a)}));

    // The reset: three confirmations; the books go or stay, and the records with them.
    c.tishi.qingKong();
    c.tishi.daFu(QStringLiteral("确定"));
    c.tishi.daFu(clearBooks ? QStringLiteral("是") : QStringLiteral("否"));
    c.tishi.daFu(QStringLiteral("再次确定"));
    emit c.w->qpb_ChongZhi->Send(QString());
    QTRY_VERIFY(!c.tishi.daiDaFu());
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
    QVERIFY(zhiXing(QStringLiteral("DROP TABLE jieYueJiLu")));
    QVERIFY(zhiXing(QStringLiteral("DROP TABLE sheZhi")));
    c.w.reset();
    c.chuangJian();
    c.daKai();
    c.p->qpb_JiLu_DangQian->click();
    QCOMPARE(lie(0), QStringList({"旧书"}));
    QCOMPARE(lie(2), QStringList({"老王"}));
    QCOMPARE(lie(3), QStringList({"未知"}));
    QCOMPARE(lie(4), QStringList({""}));
    QCOMPARE(lie(6), QStringList({""}));
    c.p->qpb_JiLu_YuQi->click();
    QCOMPARE(qsim_BiaoGe->rowCount(), 0);
}

QTEST_MAIN(tst_loanrecords)
#include "tst_loanrecords.moc"
