// The scanner desk with a reader's card: a card, then books as fast as a scanner types, the
// reader's limit and overdue block refused in red, returns, undo and renewal for the reader,
// the three ways a reader leaves the desk, and a shelf book refused while no reader is there.
#include "ceshi.h"
#include "database.h"
#include "jieyuejilugongnenglan.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shizhong.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace ceshi;

namespace {

const QDate JIN(2026, 12, 15);

int shu(const QString& ming, const QString& isbn)
{
    zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng)"
                           " VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi), ?, ?, '未借', '')"),
            {ming, isbn});
    return zhi(QStringLiteral("SELECT max(id) FROM shuJi")).toInt();
}

qlonglong duZhe(const QString& ka, const QString& ming, const QString& banJi = QStringLiteral("三年级二班"),
                const QString& zhuangTai = QStringLiteral("在用"))
{
    zhiXing(QStringLiteral("INSERT INTO duZhe (kaHao, xingMing, banJi, leiBie, lianXi, beiZhu, zhuangTai, chuangJian)"
                           " VALUES (?, ?, ?, '学生', '', '', ?, '2026-09-01')"),
            {ka, ming, banJi, zhuangTai});
    return zhi(QStringLiteral("SELECT id FROM duZhe WHERE kaHao = ?"), {ka}).toLongLong();
}

// A book lent to the reader on `jieChu`, due on `yingHuan`, as a lend to the reader leaves it.
int jieGei(qlonglong duZheId, const QString& ren, const QString& ming, const QString& isbn, const QString& jieChu,
           const QString& yingHuan)
{
    const int id = shu(ming, isbn);
    zhiXing(QStringLiteral("UPDATE shuJi SET zhuangTai = '已借', jieYueReng = ? WHERE id = ?"), {ren, id});
    zhiXing(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi, duZheId)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, ming, isbn, ren, jieChu, yingHuan, duZheId});
    return id;
}

// Open records as "shuId|borrower|reader|due", closed ones with "|returned".
QStringList jiLu()
{
    QStringList r;
    for (const QVariantList& h : hang(QStringLiteral("SELECT shuId, jieYueRen, COALESCE(duZheId, 0), yingHuanRiQi,"
                                                     " guiHuan FROM jieYueJiLu ORDER BY id")))
        r << QStringLiteral("%1|%2|%3|%4").arg(h[0].toString(), h[1].toString(), h[2].toString(), h[3].toString())
                 + (h[4].toInt() ? QStringLiteral("|returned") : QString());
    return r;
}


struct Chang {
    JiaYuan jia;
    TiShi tishi;
    std::unique_ptr<MainWindow> w;
    jieYueJiLuGongNengLan* p = nullptr;
    SaoMaQiang qiang;

    Chang()
    {
        shizhong::sheZhi(JIN);
        w = xianShiChuangKou();
        w->resize(1280, 800);
    }
    ~Chang() { shizhong::sheZhi(QDate()); }
    void daKai()
    {
        dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
        w->qpb_JieYueJiLu->click();
        p = qobject_cast<jieYueJiLuGongNengLan*>(w->qgb_GongNengMianBan);
        tishi.qingKong();
    }
    void sao(const QStringList& hang)
    {
        QVERIFY(p);
        p->qle_JiLu_SaoMa->setFocus();
        QTRY_VERIFY(p->qle_JiLu_SaoMa->hasFocus());
        qiang.da(hang);
        QTRY_VERIFY(qiang.wan());
    }
    // The desk's list of actions, oldest first, as "code|title|borrower|what was done".
    QStringList dongZuo() const
    {
        const QAbstractItemModel* m = p->qtv_JiLu_DongZuo->model();
        QStringList r;
        for (int i = m->rowCount() - 1; i >= 0; --i) {
            QStringList h;
            for (int c = 1; c < 5; ++c)
                h << m->index(i, c).data().toString();
            r << h.join(QLatin1Char('|'));
        }
        return r;
    }
    bool zuiHouHong() const
    {
        return p->qtv_JiLu_DongZuo->model()->index(0, 4).data(Qt::ForegroundRole).value<QBrush>().color()
               == QColor(Qt::red);
    }
    QString zhuangTai() const { return p->qlb_JiLu_ZhuangTai->text(); }
    bool zhuangTaiHong() const
    {
        return p->qlb_JiLu_ZhuangTai->palette().color(p->qlb_JiLu_ZhuangTai->foregroundRole()) == QColor(Qt::red);
    }
    // The reader's loans on the desk as "title|due|overdue", red ones marked with "!".
    QStringList duZheJieYue() const
    {
        const QAbstractItemModel* m = p->qtv_JiLu_DuZheJieYue->model();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 0).data().toString() + QLatin1Char('|') + m->index(i, 1).data().toString()
                     + QLatin1Char('|') + m->index(i, 2).data().toString()
                     + (m->index(i, 0).data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red)
                            ? QStringLiteral("!")
                            : QString());
        return r;
    }
    bool duZheKanJian() const { return p->qlb_JiLu_DuZhe->isVisible() && p->qtv_JiLu_DuZheJieYue->isVisible(); }
    // The desk offers a place to type a borrower's name (a label 借阅人 beside it).
    bool jieYueRenLan() const
    {
        for (const QLabel* l : p->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("借阅人") && !l->isHidden())
                return true;
        return false;
    }
    // The shelf book `ming` was refused for want of a reader, in red in the desk and as the
    // newest line of its list, and the keys stayed in the scan field.
    bool meiDuZheJuJue(const QString& ming) const
    {
        const QString t = QStringLiteral("《%1》未借出：请先扫描借书证。").arg(ming);
        return zhuangTai() == t && zhuangTaiHong() && dongZuo().last().endsWith(QLatin1Char('|') + t) && zuiHouHong()
               && p->qle_JiLu_SaoMa->hasFocus();
    }
};

}  // namespace

class tst_readerdesk : public QObject
{
    Q_OBJECT
private slots:
    void cardThenBooksAtScannerSpeed();
    void overdueReaderRefusedThenLentOnce();
    void returnUndoRenewForTheReader();
    void refusedReaders_data();
    void refusedReaders();
    void theReaderLeaves_data();
    void theReaderLeaves();
    void shelfBookBeforeTheCard();
    void bookInAStateRefusedInRed_data();
    void bookInAStateRefusedInRed();
};

void tst_readerdesk::cardThenBooksAtScannerSpeed()
{
    Chang c;
    const qlonglong r = duZhe(QStringLiteral("DZ00001"), QStringLiteral("王小明"));
    for (int i = 1; i <= 4; ++i)
        shu(QStringLiteral("第%1本").arg(i), QStringLiteral("97800000000%1").arg(i, 2, 10, QLatin1Char('0')));
    c.daKai();
    // A card and four books, each as the scanner types it: no borrower step, no question.
    c.sao({QStringLiteral("DZ00001"), QStringLiteral("1"), QStringLiteral("9780000000002"), QStringLiteral("3"),
           QStringLiteral("4")});
    QCOMPARE(c.tishi.jiLu.size(), 0);
    const QString ri = QStringLiteral("2027-01-14");
    QCOMPARE(jiLu(), QStringList({QStringLiteral("1|王小明|%1|%2").arg(r).arg(ri),
                                  QStringLiteral("2|王小明|%1|%2").arg(r).arg(ri),
                                  QStringLiteral("3|王小明|%1|%2").arg(r).arg(ri)}));
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai || jieYueReng FROM shuJi WHERE id = 4")).toString(),
             QStringLiteral("未借"));
    // The fourth is refused by the limit, in red, in the desk and its list.
    QVERIFY(c.zhuangTaiHong());
    QVERIFY2(c.zhuangTai().contains(QLatin1Char('3')), qPrintable(c.zhuangTai()));
    QVERIFY(c.zuiHouHong());
    QCOMPARE(c.dongZuo(), QStringList({QStringLiteral("DZ00001||王小明|读者"), QStringLiteral("1|第1本|王小明|借出"),
                                       QStringLiteral("9780000000002|第2本|王小明|借出"),
                                       QStringLiteral("3|第3本|王小明|借出"),
                                       QStringLiteral("4|第4本|王小明|") + c.zhuangTai()}));
    // The desk shows the reader, the books out with their due dates and no loan left.
    QVERIFY(c.duZheKanJian());
    QVERIFY(c.p->qlb_JiLu_DuZhe->text().contains(QStringLiteral("王小明")));
    QVERIFY(c.p->qlb_JiLu_DuZhe->text().contains(QStringLiteral("三年级二班")));
    QVERIFY(c.p->qlb_JiLu_DuZhe->text().contains(QStringLiteral("还可借0本")));
    QStringList jieYue = c.duZheJieYue();
    jieYue.sort();  // one due date: any order
    QCOMPARE(jieYue, QStringList({QStringLiteral("第1本|%1|").arg(ri), QStringLiteral("第2本|%1|").arg(ri),
                                  QStringLiteral("第3本|%1|").arg(ri)}));
    QVERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    QVERIFY(!c.jieYueRenLan());
}

void tst_readerdesk::overdueReaderRefusedThenLentOnce()
{
    Chang c;
    const qlonglong r = duZhe(QStringLiteral("DZ00002"), QStringLiteral("李华"));
    jieGei(r, QStringLiteral("李华"), QStringLiteral("城南旧事"), QStringLiteral("I1"), QStringLiteral("2026-11-01"),
           QStringLiteral("2026-12-01"));
    const int b = shu(QStringLiteral("草房子"), QStringLiteral("I2"));
    c.daKai();
    QVERIFY(c.p->qpb_JiLu_ChaoXian->isHidden());
    c.sao({QStringLiteral("DZ00002"), QString::number(b)});
    QCOMPARE(c.tishi.jiLu.size(), 0);
    // Refused in red, naming the overdue title; nothing written.
    QVERIFY(c.zhuangTaiHong());
    QVERIFY2(c.zhuangTai().contains(QStringLiteral("城南旧事")), qPrintable(c.zhuangTai()));
    QVERIFY(c.zuiHouHong());
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {b}).toString(), QStringLiteral("未借"));
    QCOMPARE(c.duZheJieYue(), QStringList({QStringLiteral("城南旧事|2026-12-01|逾期14天!")}));
    QVERIFY(c.p->qlb_JiLu_DuZhe->text().contains(QStringLiteral("逾期1本")));

    // The administrator lends it anyway, once, after a confirmation that the record keeps.
    QVERIFY(c.p->qpb_JiLu_ChaoXian->isVisible());
    c.tishi.daFu(QStringLiteral("仍借出"));
    c.p->qpb_JiLu_ChaoXian->click();
    QTRY_COMPARE(zhi(QStringLiteral("SELECT zhuangTai || jieYueReng FROM shuJi WHERE id = ?"), {b}).toString(),
                 QStringLiteral("已借李华"));
    QCOMPARE(c.tishi.jiLu.size(), 1);
    QVERIFY(c.tishi.zuiHouWenBen().contains(QStringLiteral("草房子")));
    QVERIFY(zhi(QStringLiteral("SELECT chaoXianQueRen FROM jieYueJiLu WHERE shuId = ?"), {b})
                .toString()
                .startsWith(QStringLiteral("admin 2")));
    QCOMPARE(zhi(QStringLiteral("SELECT duZheId FROM jieYueJiLu WHERE shuId = ?"), {b}).toLongLong(), r);
    QVERIFY(c.p->qpb_JiLu_ChaoXian->isHidden());  // once
    QVERIFY(!c.zhuangTaiHong());
}

void tst_readerdesk::returnUndoRenewForTheReader()
{
    Chang c;
    const qlonglong r = duZhe(QStringLiteral("DZ00003"), QStringLiteral("张三"));
    const qlonglong z = duZhe(QStringLiteral("DZ00004"), QStringLiteral("赵六"));
    const int a = jieGei(r, QStringLiteral("张三"), QStringLiteral("呐喊"), QStringLiteral("I1"),
                         QStringLiteral("2026-12-01"), QStringLiteral("2026-12-20"));
    const int b = jieGei(z, QStringLiteral("赵六"), QStringLiteral("围城"), QStringLiteral("I2"),
                         QStringLiteral("2026-12-01"), QStringLiteral("2026-12-25"));
    c.daKai();
    // A lent book scanned while a reader is at the desk comes back, whoever had it.
    c.sao({QStringLiteral("DZ00003"), QString::number(b)});
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {b}).toString(), QStringLiteral("未借"));
    QCOMPARE(c.dongZuo().last(), QStringLiteral("%1|围城|赵六|还回").arg(b));
    c.sao({QString::number(a)});
    QCOMPARE(c.duZheJieYue(), QStringList());
    QVERIFY(c.p->qlb_JiLu_DuZhe->text().contains(QStringLiteral("还可借3本")));
    // Undo puts it back on the reader.
    QTest::keyClick(c.p->qle_JiLu_SaoMa, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai || jieYueReng FROM shuJi WHERE id = ?"), {a}).toString(),
             QStringLiteral("已借张三"));
    QCOMPARE(c.duZheJieYue(), QStringList({QStringLiteral("呐喊|2026-12-20|")}));

    // Renewal of the reader's loan: one loan period past its due date, once.
    c.p->qtv_JiLu_DuZheJieYue->selectRow(0);
    c.p->qpb_JiLu_XuJie->click();
    QCOMPARE(c.tishi.jiLu.size(), 0);
    QCOMPARE(zhi(QStringLiteral("SELECT yingHuanRiQi || '|' || xuJieCiShu FROM jieYueJiLu WHERE shuId = ? AND guiHuan = 0"),
                 {a})
                 .toString(),
             QStringLiteral("2027-01-19|1"));
    QCOMPARE(c.duZheJieYue(), QStringList({QStringLiteral("呐喊|2027-01-19|")}));
    QCOMPARE(c.dongZuo().last(), QStringLiteral("|呐喊|张三|续借至2027-01-19"));
    QVERIFY(!c.zhuangTaiHong());
    // The second, by its key in the scan field, is refused in red.
    QTest::keyClick(c.p->qle_JiLu_SaoMa, Qt::Key_F8);
    QVERIFY(c.zhuangTaiHong());
    QVERIFY2(c.zhuangTai().startsWith(QStringLiteral("续借失败")), qPrintable(c.zhuangTai()));
    QCOMPARE(zhi(QStringLiteral("SELECT yingHuanRiQi FROM jieYueJiLu WHERE shuId = ? AND guiHuan = 0"), {a}).toString(),
             QStringLiteral("2027-01-19"));
    QCOMPARE(c.tishi.jiLu.size(), 0);
}

void tst_readerdesk::refusedReaders_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("refusal");  // a part of the red line
    QTest::addColumn<bool>("selected");    // the reader is at the desk afterwards
    QTest::newRow("set aside") << "DZ00005" << "停用" << "停用" << true;
    // A card number that is also a book's id: neither is taken for the other.
    QTest::newRow("card that is a book id") << "1" << "在用" << "既是读者卡号又是书籍条码" << false;
}

void tst_readerdesk::refusedReaders()
{
    QFETCH(QString, card);
    QFETCH(QString, state);
    QFETCH(QString, refusal);
    QFETCH(bool, selected);
    Chang c;
    duZhe(card, QStringLiteral("钱七"), QStringLiteral("五年级一班"), state);
    shu(QStringLiteral("第一本"), QStringLiteral("I1"));
    const int b = shu(QStringLiteral("第二本"), QStringLiteral("I2"));
    c.daKai();
    c.sao({card, QString::number(b)});
    QCOMPARE(c.tishi.jiLu.size(), 0);
    QCOMPARE(c.duZheKanJian(), selected);
    QCOMPARE(jiLu(), QStringList());
    if (selected) {
        QVERIFY(c.zhuangTaiHong());
        QVERIFY2(c.zhuangTai().contains(refusal), qPrintable(c.zhuangTai()));
        QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {b}).toString(), QStringLiteral("未借"));
    } else {
        // Refused, and with no reader the book after it is refused too.
        QVERIFY2(c.dongZuo().first().contains(refusal), qPrintable(c.dongZuo().join(QLatin1Char('\n'))));
        QVERIFY2(c.meiDuZheJuJue(QStringLiteral("第二本")), qPrintable(c.dongZuo().join(QLatin1Char('\n'))));
        QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {b}).toString(), QStringLiteral("未借"));
    }
}

void tst_readerdesk::theReaderLeaves_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("a new card") << "card";
    QTest::newRow("idle") << "idle";
}

void tst_readerdesk::theReaderLeaves()
{
    QFETCH(QString, how);
    Chang c;
    duZhe(QStringLiteral("DZ00006"), QStringLiteral("孙八"));
    const qlonglong y = duZhe(QStringLiteral("DZ00007"), QStringLiteral("周九"), QStringLiteral("四年级一班"));
    const int b = shu(QStringLiteral("朝花夕拾"), QStringLiteral("I1"));
    c.daKai();
    c.sao({QStringLiteral("DZ00006")});
    QVERIFY(c.duZheKanJian());
    QVERIFY(c.p->qt_JiLu_KongXian->isActive());
    QCOMPARE(c.p->qt_JiLu_KongXian->interval(), 60 * 1000);  // the default idle time
    if (how == QLatin1String("esc")) {
        QTest::keyClick(c.p->qle_JiLu_SaoMa, Qt::Key_Escape);
    } else if (how == QLatin1String("card")) {
        c.sao({QStringLiteral("DZ00007")});
    } else {
        c.p->qt_JiLu_KongXian->start(10);  // the idle time, shortened
        QTRY_VERIFY(!c.duZheKanJian());
    }
    c.sao({QString::number(b)});
    if (how == QLatin1String("card")) {
        QVERIFY(c.p->qlb_JiLu_DuZhe->text().contains(QStringLiteral("周九")));
        QCOMPARE(jiLu(), QStringList({QStringLiteral("%1|周九|%2|2027-01-14").arg(b).arg(y)}));
        return;
    }
    // Once the reader is gone the book is lent to nobody: refused, nothing waits.
    QVERIFY(!c.duZheKanJian());
    QVERIFY(!c.p->qt_JiLu_KongXian->isActive());
    QVERIFY2(c.meiDuZheJuJue(QStringLiteral("朝花夕拾")), qPrintable(c.dongZuo().join(QLatin1Char('\n'))));
    QCOMPARE(c.tishi.jiLu.size(), 0);
    QCOMPARE(jiLu(), QStringList());
}

void tst_readerdesk::shelfBookBeforeTheCard()
{
    Chang c;
    const qlonglong r = duZhe(QStringLiteral("DZ00008"), QStringLiteral("吴十"));
    const int a = shu(QStringLiteral("骆驼祥子"), QStringLiteral("I1"));
    const int b = shu(QStringLiteral("边城"), QStringLiteral("I2"));
    c.daKai();
    // A book first: refused in red, no borrower asked for; the card and the books after it
    // go as usual, the refused one scanned again included.
    c.sao({QString::number(a)});
    QVERIFY(c.meiDuZheJuJue(QStringLiteral("骆驼祥子")));
    QVERIFY(!c.jieYueRenLan());
    QCOMPARE(jiLu(), QStringList());
    c.sao({QStringLiteral("DZ00008"), QString::number(a), QString::number(b)});
    QCOMPARE(jiLu(), QStringList({QStringLiteral("%1|吴十|%2|2027-01-14").arg(a).arg(r),
                                  QStringLiteral("%1|吴十|%2|2027-01-14").arg(b).arg(r)}));
    QVERIFY(c.duZheKanJian());
    QCOMPARE(c.tishi.jiLu.size(), 0);
}


void tst_readerdesk::bookInAStateRefusedInRed_data()
{
    QTest::addColumn<QString>("zhuangTai");
    QTest::newRow("lost") << QStringLiteral("遗失");
    QTest::newRow("damaged") << QStringLiteral("损坏");
    QTest::newRow("withdrawn") << QStringLiteral("剔除");
}

// A lost, damaged or withdrawn book scanned for a reader is refused in red, in place, saying
// why; the next book still goes out.
void tst_readerdesk::bookInAStateRefusedInRed()
{
    QFETCH(QString, zhuangTai);
    Chang c;
    const qlonglong r = duZhe(QStringLiteral("DZ00009"), QStringLiteral("孙悟空"));
    const int a = shu(QStringLiteral("西游记"), QStringLiteral("I9"));
    const int b = shu(QStringLiteral("水浒传"), QStringLiteral("I8"));
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, kuCunZhuangTai) VALUES (?, ?)"), {a, zhuangTai}));
    c.daKai();
    c.sao({QStringLiteral("DZ00009"), QString::number(a)});
    QCOMPARE(c.tishi.jiLu.size(), 0);
    const QString liYou = QStringLiteral("此书已登记为%1，不能借出。").arg(zhuangTai);
    QCOMPARE(c.zhuangTai(), liYou);
    QVERIFY(c.zhuangTaiHong());
    QVERIFY(c.zuiHouHong());
    QCOMPARE(c.dongZuo().last(), QStringLiteral("%1|西游记|孙悟空|").arg(a) + liYou);
    QVERIFY(c.p->qle_JiLu_SaoMa->hasFocus());
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {a}).toString(), QStringLiteral("未借"));
    QCOMPARE(jiLu(), QStringList());
    c.sao({QString::number(b)});
    QCOMPARE(jiLu(), QStringList{QStringLiteral("%1|孙悟空|%2|2027-01-14").arg(b).arg(r)});
}

QTEST_MAIN(tst_readerdesk)
#include "tst_readerdesk.moc"
