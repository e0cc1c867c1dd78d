// Holdings beside the book table, without a window: call numbers and shelves, and the states
// lost, damaged and withdrawn through every write that lends, modifies or deletes a book.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "duzhe.h"
#include "guancang.h"
#include "kujia.h"
#include "loans.h"

#include <QtTest>

namespace {

// The expected dates come from it: D0 is 2026-03-10, D0.addDays(50) is 2026-04-29, and
// D0.addDays(2) is 2026-03-12.
const QDate D0(2026, 3, 10);

// The book gets the given id. A failing QVERIFY2 here returns from this helper only, and the
// calling test goes on.
void zengShu(store::Id id, const QString& shuMing, const QString& zhuangTai = WEI_JIE, const QString& ren = {})
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.zhuangTai = zhuangTai;
    s.jieYueReng = ren;
    const store::JieGuo jg = shuji::zengJia(id, s, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

// Callers check the returned id for > 0 where it matters.
store::Id zengDuZhe(const QString& kaHao, const QString& xingMing)
{
    duzhe::DuZhe d;
    d.kaHao = kaHao;
    d.xingMing = xingMing;
    d.leiBie = duzhe::JIAO_SHI;  // room for every loan of a case
    return duzhe::zengJia(d, D0).id;
}

// The book as "zhuangTai|jieYueReng".
QString shu(store::Id id)
{
    const jiehuan::DuShuJieGuo d = jiehuan::duShu(id);
    return d.zhuangTai + QLatin1Char('|') + d.jieYueReng;
}

// Every loan record of book `id` as "jieYueRen|duZhe|guiHuan|guiHuanRiQi|shuYiShanChu|guanBiFangShi".
QStringList jiLu(store::Id id)
{
    // The CASE turns the reader id into 'd' or '-', so the expected strings do not depend on the
    // id given out. ORDER BY id lists records in the order they were made. The count passed
    // matches the six columns selected.
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT jieYueRen, CASE WHEN duZheId IS NULL THEN '-' ELSE 'd' END, guiHuan, guiHuanRiQi,"
                        " shuYiShanChu, guanBiFangShi FROM jieYueJiLu WHERE shuId = ? ORDER BY id"),
         {id}},
        6);
    QStringList r;
    for (const store::Hang& x : h.hang)
        r << x.join(QLatin1Char('|'));
    return r;
}

// The holdings rows as "shuJiId|suoShuHao|weiZhi|ruCang|kuCunZhuangTai|kuCunRiQi|kuCunBeiZhu".
QStringList kuoZhan()
{
    // A book without a row does not appear; empty fields show as nothing between the bars.
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT shuJiId, suoShuHao, weiZhi, ruCang, kuCunZhuangTai, kuCunRiQi, kuCunBeiZhu"
                        " FROM shuJiKuoZhan ORDER BY shuJiId"),
         {}},
        7);
    QStringList r;
    for (const store::Hang& x : h.hang)
        r << x.join(QLatin1Char('|'));
    return r;
}

}  // namespace

class tst_holdings : public QObject
{
    Q_OBJECT
private slots:
    void fieldsAreKeptAndListed();
    void aBookInAStateIsNotLent_data();
    void aBookInAStateIsNotLent();
    void lostWhileLentClosesTheLoan();
    void damagedOrWithdrawnWaitsForTheReturn();
    void clearingPutsItBackOnTheShelf();
    void deleteTakesTheHoldings();
    void historyKeepsHowALoanEnded();
};

void tst_holdings::fieldsAreKeptAndListed()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("呐喊"));
    zengShu(2, QStringLiteral("彷徨"));
    zengShu(3, QStringLiteral("野草"));
    // Adding books makes no holdings rows.
    QCOMPARE(kuoZhan(), QStringList());
    guancang::GuanCang g;
    g.suoShuHao = QStringLiteral("I210.6/1");
    g.weiZhi = QStringLiteral("A架");
    g.ruCang = QStringLiteral("2020-09-01");
    QVERIFY(guancang::xieRu(1, g).wan());
    // Book 2 has no row yet; setting one column creates it, as the later listing shows.
    QVERIFY(guancang::gengXinLie(2, QStringLiteral("weiZhi"), QStringLiteral("B架")).wan());
    // There is no book 9, so nothing is written.
    QCOMPARE(guancang::gengXinLie(9, QStringLiteral("weiZhi"), QStringLiteral("B架")).jieJu, store::JieJu::HangMeiLe);
    // The state cannot be set as a plain column; only sheZhuangTai sets it, with its date.
    QVERIFY(!guancang::gengXinLie(2, QStringLiteral("kuCunZhuangTai"), guancang::YI_SHI).wan());
    // Sets the state and stamps kuCunRiQi with the date passed, so row 3 reads 2026-03-10.
    QVERIFY(guancang::sheZhuangTai(3, guancang::SUN_HUAI, D0).wan());
    QCOMPARE(kuoZhan(), QStringList({"1|I210.6/1|A架|2020-09-01|||", "2||B架||||", "3||||损坏|2026-03-10|"}));
    QCOMPARE(guancang::duQu(1).g.weiZhi, QStringLiteral("A架"));

    const auto ids = [](const store::HangJieGuo& h) {
        QStringList r;
        for (const store::Hang& x : h.hang)
            r << x.join(QLatin1Char('|'));
        return r;
    };
    QCOMPARE(ids(guancang::lieChu(QString())),
             QStringList({"1|呐喊|I210.6/1|A架|", "2|彷徨||B架|", "3|野草|||损坏"}));
    QCOMPARE(ids(guancang::lieChu(QStringLiteral("架"))), QStringList({"1|呐喊|I210.6/1|A架|", "2|彷徨||B架|"}));
    // "i210" finds "I210.6/1", so the text is matched regardless of case.
    QCOMPARE(ids(guancang::lieChu(QStringLiteral("i210"))), QStringList({"1|呐喊|I210.6/1|A架|"}));
    QCOMPARE(ids(guancang::lieChu(QString(), guancang::SUN_HUAI)), QStringList({"3|野草|||损坏"}));
    // WU_ZHUANG_TAI keeps only rows without a state; combined with the text, book 3 drops out.
    QCOMPARE(ids(guancang::lieChu(QStringLiteral("架"), guancang::WU_ZHUANG_TAI)),
             QStringList({"1|呐喊|I210.6/1|A架|", "2|彷徨||B架|"}));

    // A row emptied of everything goes.
    QVERIFY(guancang::gengXinLie(2, QStringLiteral("weiZhi"), QString()).wan());
    // Row 2 held only its shelf; once that is cleared, the empty row is gone and two rows remain.
    QCOMPARE(kuoZhan().size(), 2);
}

void tst_holdings::aBookInAStateIsNotLent_data()
{
    // One row for each name guancang::zhuangTaiMing gives; the name is also the row's tag.
    QTest::addColumn<QString>("zhuangTai");
    for (const QString& z : guancang::zhuangTaiMing())
        QTest::newRow(qPrintable(z)) << z;
}

void tst_holdings::aBookInAStateIsNotLent()
{
    QFETCH(QString, zhuangTai);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("呐喊"));
    const store::Id du = zengDuZhe(QStringLiteral("K1"), QStringLiteral("张三"));
    QVERIFY(du > 0);
    QVERIFY(guancang::sheZhuangTai(1, zhuangTai, D0).wan());
    const QString liYou = QStringLiteral("此书已登记为%1，不能借出。").arg(zhuangTai);

    // The lending panel, the desk, the modify form and the cell of the central table.
    const jiehuan::JieHuanJieGuo jie = jiehuan::jieChu(1, QStringLiteral("张三"), D0);
    // Each of the four ways to lend is refused with the same text, built from the state.
    QCOMPARE(jie.jieJu, store::JieJu::BeiZhan);
    QCOMPARE(jie.shuoMing, liYou);
    const jiehuan::DuZheJieChuJieGuo dz = jiehuan::jieGeiDuZhe(1, du, D0);
    QCOMPARE(dz.jieJu, store::JieJu::BeiZhan);
    QCOMPARE(dz.juJue, jiehuan::JuJue::ShuBuKeJie);
    QCOMPARE(dz.shuoMing, liYou);
    shuji::ShuJi s = shuji::duQu(1).shu;
    s.zhuangTai = YI_JIE;
    s.jieYueReng = QStringLiteral("张三");
    const shuji::GaiJieGuo gai = shuji::xiuGai(1, s, D0);
    QCOMPARE(gai.jieJu, store::JieJu::BeiZhan);
    QCOMPARE(gai.shuoMing, liYou);
    const shuji::GaiJieGuo ge = shuji::gengXinLie(1, QStringLiteral("zhuangTai"), YI_JIE, D0);
    QCOMPARE(ge.jieJu, store::JieJu::BeiZhan);
    QCOMPARE(ge.shuoMing, liYou);
    // After the four refusals, the book is still on the shelf with no borrower, and no loan record
    // exists.
    QCOMPARE(shu(1), QStringLiteral("未借|"));
    QCOMPARE(jiLu(1), QStringList());

    // Other fields are still written.
    s = shuji::duQu(1).shu;
    // The re-read record keeps its shelf status, and only the author changes, so it is accepted:
    // the refusal stops only writes that lend.
    s.zuoZhe = QStringLiteral("鲁迅");
    QVERIFY(shuji::xiuGai(1, s, D0).wan());
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("beiZhu"), QStringLiteral("旧"), D0).wan());
}

void tst_holdings::lostWhileLentClosesTheLoan()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("呐喊"));
    zengShu(2, QStringLiteral("彷徨"));
    const store::Id du = zengDuZhe(QStringLiteral("K1"), QStringLiteral("张三"));
    // Book 1 is lent to a reader, so its record has a reader id ('d'); book 2 is lent to a name
    // only ('-').
    QVERIFY(jiehuan::jieGeiDuZhe(1, du, D0).wan());
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("李四"), D0).wan());

    // Lost 50 days after D0, on 2026-04-29. guanBiJieYue is set because an open loan was closed.
    const guancang::SheJieGuo jg = guancang::sheZhuangTai(1, guancang::YI_SHI, D0.addDays(50));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QVERIFY(jg.guanBiJieYue);
    QCOMPARE(shu(1), QStringLiteral("未借|"));
    // The record is closed as returned on the loss date, its reader kept, with 遗失 as the way it
    // ended.
    QCOMPARE(jiLu(1), QStringList{QStringLiteral("张三|d|1|2026-04-29|0|遗失")});
    QCOMPARE(kuoZhan(), QStringList{QStringLiteral("1||||遗失|2026-04-29|")});
    // The other lent book is as it was.
    QCOMPARE(shu(2), QStringLiteral("已借|李四"));
    // Book 2's record stays open: not returned, no date and no closing way.
    QCOMPARE(jiLu(2), QStringList{QStringLiteral("李四|-|0||0|")});

    // A book on the shelf is marked lost without a loan to close.
    zengShu(3, QStringLiteral("野草"));
    const guancang::SheJieGuo jia = guancang::sheZhuangTai(3, guancang::YI_SHI, D0);
    QVERIFY(jia.wan());
    QVERIFY(!jia.guanBiJieYue);
    QCOMPARE(jiLu(3), QStringList());
    // There is no book 9 to mark.
    QCOMPARE(guancang::sheZhuangTai(9, guancang::YI_SHI, D0).jieJu, store::JieJu::HangMeiLe);
}

void tst_holdings::damagedOrWithdrawnWaitsForTheReturn()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("呐喊"));
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), D0).wan());
    // Damaged and withdrawn are both refused while the book is lent, unlike lost.
    for (const QString& z : {guancang::SUN_HUAI, guancang::TI_CHU}) {
        const guancang::SheJieGuo jg = guancang::sheZhuangTai(1, z, D0);
        QCOMPARE(jg.jieJu, store::JieJu::BeiZhan);
        QCOMPARE(jg.shuoMing, QStringLiteral("此书已借出，不能登记为%1：请先还回。").arg(z));
    }
    QCOMPARE(shu(1), QStringLiteral("已借|张三"));
    // The refusals leave no holdings row.
    QCOMPARE(kuoZhan(), QStringList());
    // Once returned, the book can be marked damaged.
    QVERIFY(jiehuan::huanHui(1, D0).wan());
    QVERIFY(guancang::sheZhuangTai(1, guancang::SUN_HUAI, D0).wan());
}

void tst_holdings::clearingPutsItBackOnTheShelf()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("呐喊"));
    zengShu(2, QStringLiteral("彷徨"));
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), D0).wan());
    QVERIFY(guancang::sheZhuangTai(1, guancang::YI_SHI, D0).wan());
    // Book 2 gets a call number, so its row holds more than a state.
    QVERIFY(guancang::gengXinLie(2, QStringLiteral("suoShuHao"), QStringLiteral("I210/2")).wan());
    QVERIFY(guancang::sheZhuangTai(2, guancang::TI_CHU, D0).wan());

    // Found again: on the shelf, lent like any other; the lost loan stays in the history.
    QVERIFY(guancang::sheZhuangTai(1, QString(), D0.addDays(3)).wan());
    // Clearing the state also clears its date. Book 1's row then holds nothing and goes, while
    // book 2 keeps only its call number.
    QVERIFY(guancang::sheZhuangTai(2, QString(), D0.addDays(3)).wan());
    QCOMPARE(kuoZhan(), QStringList{QStringLiteral("2|I210/2|||||")});
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("李四"), D0.addDays(4)).wan());
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("李四"), D0.addDays(4)).wan());
    // The loan closed by the loss keeps its D0 date and 遗失; the new loan follows it, still open.
    QCOMPARE(jiLu(1), QStringList({"张三|-|1|2026-03-10|0|遗失", "李四|-|0||0|"}));
}

void tst_holdings::deleteTakesTheHoldings()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("呐喊"));
    zengShu(2, QStringLiteral("彷徨"));
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("张三"), D0).wan());
    QVERIFY(guancang::gengXinLie(1, QStringLiteral("weiZhi"), QStringLiteral("A架")).wan());
    QVERIFY(guancang::gengXinLie(2, QStringLiteral("weiZhi"), QStringLiteral("A架")).wan());
    // Deleted on D0+2, 2026-03-12, while lent to 张三.
    QVERIFY(shuji::shanChu(2, D0.addDays(2)).wan());
    // Only the deleted book's holdings row goes; book 1's row stays.
    QCOMPARE(kuoZhan(), QStringList{QStringLiteral("1||A架||||")});
    // The lent book's loan closes as deleted, its reader kept.
    QCOMPARE(jiLu(2), QStringList{QStringLiteral("张三|-|1|2026-03-12|1|")});
    // A new book under the freed id starts without holdings.
    zengShu(2, QStringLiteral("野草"));
    // The freed id brings back no holdings of the deleted book.
    QCOMPARE(guancang::duQu(2).g.weiZhi, QString());
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("李四"), D0).wan());
}

// Returned, lost, deleted: the history and the reader's page say which, with the days a late
// one was overdue, also once the book is gone.
void tst_holdings::historyKeepsHowALoanEnded()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    for (int i = 1; i <= 4; ++i)
        zengShu(i, QStringLiteral("书%1").arg(i));
    const store::Id du = zengDuZhe(QStringLiteral("K1"), QStringLiteral("张三"));
    for (int i = 1; i <= 4; ++i)
        QVERIFY(jiehuan::jieGeiDuZhe(i, du, D0).wan());  // due 2026-04-09
    // Returned 2026-04-12, three days after the due date of 2026-04-09. Deleting it afterwards
    // leaves the record as returned.
    QVERIFY(jiehuan::huanHui(1, QDate(2026, 4, 12)).wan());
    QVERIFY(shuji::shanChu(1, QDate(2026, 4, 13)).wan());
    // Lost 2026-04-20, eleven days after it was due.
    QVERIFY(guancang::sheZhuangTai(2, guancang::YI_SHI, QDate(2026, 4, 20)).wan());
    // Deleted 2026-03-15 and returned 2026-03-12, both before the due date, so neither shows
    // overdue days.
    QVERIFY(shuji::shanChu(3, QDate(2026, 3, 15)).wan());
    QVERIFY(jiehuan::huanHui(4, QDate(2026, 3, 12)).wan());

    // The lists are read on 2026-05-01, but overdue days end at the closing date: book 2 shows 11
    // (04-09 to 04-20), not 22.
    const QDate jin(2026, 5, 1);
    QStringList li;
    // Each row is the title, the borrower, the closing text and the overdue column; the overdue
    // column is empty for every closed loan.
    for (const store::Hang& h : jieyue::lieChu(jieyue::LieBiao::LiShi, jin).hang)
        li << h.at(0) + QLatin1Char('|') + h.at(2) + QLatin1Char('|') + h.at(5) + QLatin1Char('|')
                  + h.at(jieyue::YU_QI_LIE);
    // The rows come in the reverse of the order the loans were made, not by closing date. A return
    // on time shows only its date; a late one shows 已还 and its days.
    QCOMPARE(li, QStringList({"书4|张三|2026-03-12|", "书3|张三|2026-03-15（书已删除）|",
                              "书2|张三|2026-04-20（遗失，逾期11天）|", "书1|张三|2026-04-12（已还，逾期3天）|"}));
    // The rows of the large lists say the same.
    store::HangKuai kuai(9);
    // Fills `kuai` through the pointer; column 5 of each row holds the same closing text.
    QVERIFY(jieyue::lieChuDuZhe(jieyue::LieBiao::LiShi, jin, QString(), QString(), &kuai).wan());
    QStringList kuaiLi;
    for (int r = 0; r < kuai.hangShu(); ++r)
        kuaiLi << kuai.wenBen(r, 5);
    QCOMPARE(kuaiLi, QStringList({"2026-03-12", "2026-03-15（书已删除）", "2026-04-20（遗失，逾期11天）",
                                  "2026-04-12（已还，逾期3天）"}));

    const duzhe::YeJieGuo ye = duzhe::ye(du, jin);
    QStringList yeLi;
    for (const duzhe::JieYue& j : ye.liShi)
        yeLi << j.shuMing + QLatin1Char('|') + j.guiHuanRiQi + j.guanBi;
    QCOMPARE(yeLi, QStringList({"书4|2026-03-12", "书3|2026-03-15（书已删除）", "书2|2026-04-20（遗失，逾期11天）",
                                "书1|2026-04-12（已还，逾期3天）"}));
    // Every loan of the reader is closed, so nothing is current.
    QVERIFY(ye.dangQian.isEmpty());
}

QTEST_GUILESS_MAIN(tst_holdings)
#include "tst_holdings.moc"
