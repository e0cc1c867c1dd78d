// Loan records kept beside the book table, without a window: every path that lends,
// returns, renames or deletes, old files, the loan period and the overdue arithmetic.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "kujia.h"
#include "loans.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Fixed lending day for most cases: with the default 30-day period a loan made on it falls due on
// 2026-04-09 (10 + 30 = 40, minus the 31 days of March).
const QDate D0(2026, 3, 10);

// Adds a book with ISBN "978-<id>", so book 4 is "978-4"; a failed add marks the test failed, but
// QVERIFY2 returns only from this helper, so the caller runs on.
void zengShu(store::Id id, const QString& shuMing, const QString& zhuangTai = WEI_JIE, const QString& ren = {})
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.ISBN = QStringLiteral("978-%1").arg(id);
    s.zhuangTai = zhuangTai;
    s.jieYueReng = ren;
    // The add is dated D0, so a book added already lent opens a record lent on 2026-03-10.
    const store::JieGuo jg = shuji::zengJia(id, s, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

// Every record as "shuId|shuMing|jieYueRen|jieChu|yingHuan|guiHuan|guiHuanRiQi|shanChu", in id order.
QStringList jiLu()
{
    // The 8 matches the eight selected columns; a NULL date joins as an empty field, so an open
    // record reads "…|0||0".
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT shuId, shuMing, jieYueRen, jieChuRiQi, yingHuanRiQi, guiHuan, guiHuanRiQi,"
                        " shuYiShanChu FROM jieYueJiLu ORDER BY id"),
         {}},
        8);
    QStringList r;
    for (const store::Hang& x : h.hang)
        r << x.join(QLatin1Char('|'));
    return r;
}

}  // namespace

// Most tests build a fresh KuJia first; built with false (oldFileGetsRecordsOnOpen), it leaves the
// file to the test until kai() opens it.
class tst_loans : public QObject
{
    Q_OBJECT
private slots:
    void lendAndReturn();
    void everyBookWriteKeepsTheRecord();
    void deleteClosesAndMarks();
    void loanPeriod();
    void oldFileGetsRecordsOnOpen();
    // Each _data slot supplies rows that the slot of the same name reads through QFETCH, once per
    // row.
    void overdue_data();
    void overdue();
    void lists();
    void blockListsMatchTexts_data();
    void blockListsMatchTexts();
    void undo_data();
    void undo();
    void closedNeverBeforeLent_data();
    void closedNeverBeforeLent();
};

void tst_loans::lendAndReturn()
{
    KuJia k;
    zengShu(1, QStringLiteral("红楼梦"));
    // A book that is only added has no record.
    QCOMPARE(jiLu(), QStringList());
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), D0).wan());
    QCOMPARE(jiLu(), QStringList({"1|红楼梦|张三|2026-03-10|2026-04-09|0||0"}));
    // Returning on D0+3 closes the same record with 2026-03-13 and keeps its due day.
    QVERIFY(jiehuan::huanHui(1, D0.addDays(3)).wan());
    QCOMPARE(jiLu(), QStringList({"1|红楼梦|张三|2026-03-10|2026-04-09|1|2026-03-13|0"}));
    // A second lending is a second record; the title is the one at lending time.
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("shuMing"), QStringLiteral("石头记"), D0).wan());
    // D0+5 is 2026-03-15, due 2026-04-14 (15 + 30 = 45, minus 31).
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("李四"), D0.addDays(5)).wan());
    QCOMPARE(jiLu().size(), 2);
    QCOMPARE(jiLu().last(), QStringLiteral("1|石头记|李四|2026-03-15|2026-04-14|0||0"));
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("shuMing"), QStringLiteral("红楼梦"), D0).wan());
    // The still-open record keeps the title it had when it was lent, even after the book is
    // renamed back.
    QVERIFY(jiLu().last().startsWith(QStringLiteral("1|石头记|")));
}

void tst_loans::everyBookWriteKeepsTheRecord()
{
    KuJia k;
    zengShu(1, QStringLiteral("一"));
    // Cell edits: status to lent opens (borrower from the row), borrower renames, back closes.
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("jieYueReng"), QStringLiteral("王五"), D0).wan());
    QCOMPARE(jiLu(), QStringList());  // a borrower alone does not lend
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("zhuangTai"), YI_JIE, D0).wan());
    QCOMPARE(jiLu(), QStringList({"1|一|王五|2026-03-10|2026-04-09|0||0"}));
    // Renaming the borrower of an open loan rewrites its borrower but keeps its lending and due
    // days from 2026-03-10.
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("jieYueReng"), QStringLiteral("赵六"), D0.addDays(1)).wan());
    QCOMPARE(jiLu(), QStringList({"1|一|赵六|2026-03-10|2026-04-09|0||0"}));
    // Setting the status back closes the loan on the edit's day, D0+2 = 2026-03-12.
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("zhuangTai"), WEI_JIE, D0.addDays(2)).wan());
    QCOMPARE(jiLu(), QStringList({"1|一|赵六|2026-03-10|2026-04-09|1|2026-03-12|0"}));

    // The modify form rewrites status and borrower together; an add can be lent already.
    shuji::ShuJi s = shuji::duQu(1).shu;
    s.zhuangTai = YI_JIE;
    s.jieYueReng = QStringLiteral("钱七");
    // The form save on D0+4 opens a second record: lent 2026-03-14, due 2026-04-13.
    QVERIFY(shuji::xiuGai(1, s, D0.addDays(4)).wan());
    QCOMPARE(jiLu().last(), QStringLiteral("1|一|钱七|2026-03-14|2026-04-13|0||0"));
    zengShu(2, QStringLiteral("二"), YI_JIE, QStringLiteral("孙八"));
    QCOMPARE(jiLu().last(), QStringLiteral("2|二|孙八|2026-03-10|2026-04-09|0||0"));
    // Writes that leave status and borrower alone change no record.
    const QStringList vorher = jiLu();
    QVERIFY(shuji::gengXinLie(2, QStringLiteral("beiZhu"), QStringLiteral("备注"), D0.addDays(9)).wan());
    QVERIFY(shuji::xiuGai(1, s, D0.addDays(9)).wan());
    QCOMPARE(jiLu(), vorher);
}

// Deleting a lent book closes its record on the delete day and sets shuYiShanChu to 1.
void tst_loans::deleteClosesAndMarks()
{
    KuJia k;
    zengShu(1, QStringLiteral("一"));
    zengShu(2, QStringLiteral("二"));
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("张三"), D0).wan());
    QVERIFY(shuji::shanChu(2, D0.addDays(1)).wan());
    QCOMPARE(jiLu(), QStringList({"2|二|张三|2026-03-10|2026-04-09|1|2026-03-11|1"}));
    // The id is handed out again; the new book's loan is its own.
    zengShu(2, QStringLiteral("新二"));
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("李四"), D0.addDays(2)).wan());
    QCOMPARE(jiLu().size(), 2);
    QCOMPARE(jiLu().first(), QStringLiteral("2|二|张三|2026-03-10|2026-04-09|1|2026-03-11|1"));
    QCOMPARE(jiLu().last(), QStringLiteral("2|新二|李四|2026-03-12|2026-04-11|0||0"));
    // A reset that clears the books clears the records.
    QVERIFY(store::shiWu(jieyue::qingKong()).wan());
    QCOMPARE(jiLu(), QStringList());
}

void tst_loans::loanPeriod()
{
    KuJia k;
    // The default is 30, as the check after the refused values confirms.
    QCOMPARE(jieyue::jieQi(), jieyue::MO_REN_JIE_QI);
    for (int tian : {0, -1, 366}) {
        // 0, -1 and 366 are refused with an error text and leave the period at 30.
        const store::JieGuo jg = jieyue::sheZhiJieQi(tian);
        QVERIFY(!jg.wan());
        QVERIFY(!jg.cuoWu.isEmpty());
    }
    QCOMPARE(jieyue::jieQi(), 30);
    QVERIFY(jieyue::sheZhiJieQi(7).wan());
    // 365 is accepted; setting 7 again shows the last accepted value is the one read.
    QVERIFY(jieyue::sheZhiJieQi(365).wan());
    QVERIFY(jieyue::sheZhiJieQi(7).wan());
    QCOMPARE(jieyue::jieQi(), 7);
    zengShu(1, QStringLiteral("一"));
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), D0).wan());
    // With 7 days, 2026-03-10 falls due 2026-03-17.
    QCOMPARE(jiLu(), QStringList({"1|一|张三|2026-03-10|2026-03-17|0||0"}));
    // A value no program of ours writes reads as the default.
    QVERIFY(store::xie({QStringLiteral("UPDATE sheZhi SET zhi = 'abc' WHERE ming = 'jieQi'"), {}}).wan());
    QCOMPARE(jieyue::jieQi(), 30);
}

void tst_loans::oldFileGetsRecordsOnOpen()
{
    KuJia k(false);
    {
        // A file as a program without records leaves it: two lent books, one on the shelf.
        QSqlDatabase db = store::lianJie();
        // Only the file case needs the store's path; the server case uses the connection as it is.
        if (!pgceshi::kaiQi())
            db.setDatabaseName(store::shuJuKuLuJing());
        QVERIFY(db.open());
        QSqlQuery q(db);
        if (pgceshi::kaiQi()) {
            // A server catalogue filled by another program, before the loan tables.
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE users (id BIGSERIAL PRIMARY KEY, \"user\" TEXT NOT NULL,"
                                          " password TEXT, leiXing TEXT)")));
            QVERIFY(
                q.exec(QStringLiteral("CREATE TABLE shuJi (id BIGINT PRIMARY KEY, shuMing TEXT NOT NULL, zuoZhe TEXT,"
                                      " ISBN TEXT, yeShu TEXT, jiaGe TEXT, chuBanShe TEXT, chuBanRiQi TEXT,"
                                      " zhuangTai TEXT, jieYueReng TEXT, beiZhu TEXT)")));
        } else {
            QVERIFY(q.exec(
                QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT,user VARCHAR(10) NOT NULL,"
                               "password VARCHAR(10),leiXing VARCHAR(10))")));
            QVERIFY(q.exec(
                QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY AUTOINCREMENT,shuMing VARCHAR(100) NOT NULL,"
                               "zuoZhe VARCHAR(100),ISBN VARCHAR(100),yeShu VARCHAR(100),jiaGe VARCHAR(100),"
                               "chuBanShe VARCHAR(100),chuBanRiQi VARCHAR(100),zhuangTai VARCHAR(100),"
                               "jieYueReng VARCHAR(100),beiZhu VARCHAR(200))")));
        }
        // Status literals are written directly into the table, and the open must read books 1 and
        // 3 as lent and book 2 as on the shelf.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES"
                                      " (1, '一', 'I1', '已借', '张三'), (2, '二', 'I2', '未借', ''),"
                                      " (3, '三', 'I3', '已借', '李四')")));
        // Closed so that k.kai() starts on the file the test wrote.
        db.close();
    }
    k.kai();
    QVERIFY(k.jg.wan());
    // The open adds a record for each lent book, with empty lending and due days, because neither
    // is known.
    QCOMPARE(jiLu(), QStringList({"1|一|张三|||0||0", "3|三|李四|||0||0"}));
    // Shown as lent since an unknown day, never as overdue.
    const store::HangJieGuo dang = jieyue::lieChu(jieyue::LieBiao::DangQian, QDate(2099, 1, 1));
    QCOMPARE(dang.hang.size(), 2);
    // Row columns: title, ISBN, borrower, lent, due, returned, overdue days.
    QCOMPARE(dang.hang[0], QStringList({"一", "I1", "张三", jieyue::WEI_ZHI, "", "", ""}));
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::YuQi, QDate(2099, 1, 1)).hang.size(), 0);

    // Opening again adds nothing; a book returned meanwhile by such a program is closed, day unknown.
    QVERIFY(
        store::xie({QStringLiteral("UPDATE shuJi SET zhuangTai = '未借', jieYueReng = '' WHERE id = 3"), {}}).wan());
    // Closing forces k.kai() to reopen and run the open-time matching against the books again.
    store::lianJie().close();
    k.kai();
    QCOMPARE(jiLu().size(), 2);
    // The record of book 3, now on the shelf, is closed with guiHuan 1 and no return day; no
    // record is added.
    QCOMPARE(jiLu().last(), QStringLiteral("3|三|李四|||1||0"));
    const store::HangJieGuo li = jieyue::lieChu(jieyue::LieBiao::LiShi, D0, QStringLiteral("李四"));
    QCOMPARE(li.hang.size(), 1);
    // The return column of the history shows WEI_ZHI where the return day is unknown.
    QCOMPARE(li.hang[0].at(5), jieyue::WEI_ZHI);
}

void tst_loans::overdue_data()
{
    QTest::addColumn<QDate>("lent");
    QTest::addColumn<int>("period");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("days");  // empty: not overdue
    // The due day is the lending day plus the period in calendar days: 2026-01-31 + 30 gives 03-02
    // in a non-leap year, and 2028-02-20 + 10 gives 03-01 because February 2028 has 29 days. The
    // overdue days are today minus the due day, counted only when above zero, so being due today
    // is not overdue.
    QTest::newRow("due today") << QDate(2026, 3, 1) << 30 << QDate(2026, 3, 31) << "2026-03-31"
                               << "";
    QTest::newRow("one day late") << QDate(2026, 3, 1) << 30 << QDate(2026, 4, 1) << "2026-03-31"
                                  << "1";
    QTest::newRow("across month end") << QDate(2026, 1, 31) << 30 << QDate(2026, 3, 3) << "2026-03-02"
                                      << "1";
    QTest::newRow("leap day due") << QDate(2028, 2, 1) << 28 << QDate(2028, 3, 1) << "2028-02-29"
                                  << "1";
    QTest::newRow("across leap February") << QDate(2028, 2, 20) << 10 << QDate(2028, 3, 10) << "2028-03-01"
                                          << "9";
    QTest::newRow("across year end") << QDate(2026, 12, 20) << 14 << QDate(2027, 1, 10) << "2027-01-03"
                                     << "7";
    QTest::newRow("a year late") << QDate(2026, 1, 1) << 1 << QDate(2027, 1, 2) << "2026-01-02"
                                 << "365";
    QTest::newRow("not yet due") << QDate(2026, 3, 1) << 365 << QDate(2026, 3, 2) << "2027-03-01"
                                 << "";
}

void tst_loans::overdue()
{
    QFETCH(QDate, lent);
    QFETCH(int, period);
    QFETCH(QDate, today);
    QFETCH(QString, due);
    QFETCH(QString, days);
    KuJia k;
    // Set before lending, because the due day is fixed from the period at lending time.
    QVERIFY(jieyue::sheZhiJieQi(period).wan());
    zengShu(1, QStringLiteral("一"));
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), lent).wan());
    const store::HangJieGuo h = jieyue::lieChu(jieyue::LieBiao::DangQian, today);
    QCOMPARE(h.hang.size(), 1);
    QCOMPARE(h.hang[0].at(4), due);
    QCOMPARE(h.hang[0].at(jieyue::YU_QI_LIE), days);
    // The overdue list and the count hold only loans with overdue days.
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::YuQi, today).hang.size(), days.isEmpty() ? 0 : 1);
    QCOMPARE(jieyue::yuQiShu(today).zhi.toInt(), days.isEmpty() ? 0 : 1);
    // A returned book is never overdue.
    QVERIFY(jiehuan::huanHui(1, today).wan());
    // The same day that was overdue while the book was lent shows no overdue days once it is
    // returned.
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::LiShi, today).hang.at(0).at(jieyue::YU_QI_LIE), QString());
}

void tst_loans::lists()
{
    KuJia k;
    for (int i = 1; i <= 4; ++i)
        zengShu(i, QStringLiteral("书%1").arg(i));
    // Due dates use the default 30 days; on 2026-03-01 book 2 is 29 days late (01-31 to 03-01) and
    // book 1 is 20 days late (02-09 to 03-01).
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), QDate(2026, 1, 10)).wan());  // due 02-09
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("李四"), QDate(2026, 1, 1)).wan());   // due 01-31
    QVERIFY(jiehuan::jieChu(3, QStringLiteral("张三"), QDate(2026, 3, 1)).wan());   // due 03-31
    QVERIFY(jiehuan::jieChu(4, QStringLiteral("王五"), QDate(2026, 1, 5)).wan());
    // Book 4 is returned and appears only in the history.
    QVERIFY(jiehuan::huanHui(4, QDate(2026, 1, 6)).wan());
    const QDate jin(2026, 3, 1);
    auto shuMing = [](const store::HangJieGuo& h) {
        QStringList r;
        for (const store::Hang& x : h.hang)
            r << x.first();
        return r;
    };
    QCOMPARE(shuMing(jieyue::lieChu(jieyue::LieBiao::DangQian, jin)), QStringList({"书1", "书2", "书3"}));
    // Most overdue first.
    const store::HangJieGuo yq = jieyue::lieChu(jieyue::LieBiao::YuQi, jin);
    QCOMPARE(shuMing(yq), QStringList({"书2", "书1"}));
    QCOMPARE(yq.hang[0].at(jieyue::YU_QI_LIE), QStringLiteral("29"));
    QCOMPARE(yq.hang[1].at(jieyue::YU_QI_LIE), QStringLiteral("20"));
    QCOMPARE(jieyue::yuQiShu(jin).zhi.toInt(), 2);
    // History, newest lending first, fuzzy over title, ISBN and borrower.
    QCOMPARE(shuMing(jieyue::lieChu(jieyue::LieBiao::LiShi, jin, QString())),
             QStringList({"书4", "书3", "书2", "书1"}));
    // "张" matches borrower 张三 on books 1 and 3.
    QCOMPARE(shuMing(jieyue::lieChu(jieyue::LieBiao::LiShi, jin, QStringLiteral("张"))), QStringList({"书3", "书1"}));
    QCOMPARE(shuMing(jieyue::lieChu(jieyue::LieBiao::LiShi, jin, QStringLiteral("978-4"))), QStringList({"书4"}));
    // A returned row shows its return day and empty overdue days.
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::LiShi, jin, QStringLiteral("王五")).hang.at(0),
             QStringList({"书4", "978-4", "王五", "2026-01-05", "2026-02-04", "2026-01-06", ""}));
}

void tst_loans::blockListsMatchTexts_data()
{
    QTest::addColumn<int>("lieBiao");
    QTest::addColumn<QString>("souSuo");
    QTest::newRow("current") << int(jieyue::LieBiao::DangQian) << QString();
    QTest::newRow("overdue") << int(jieyue::LieBiao::YuQi) << QString();
    QTest::newRow("history") << int(jieyue::LieBiao::LiShi) << QString();
    QTest::newRow("history search") << int(jieyue::LieBiao::LiShi) << QStringLiteral("张");
}

// The lists read into a block show the same texts as the rows of texts: unknown days, a deleted
// book's mark, overdue days, cards and classes.
void tst_loans::blockListsMatchTexts()
{
    QFETCH(int, lieBiao);
    QFETCH(QString, souSuo);
    KuJia k;
    for (int i = 1; i <= 5; ++i)
        zengShu(i, QStringLiteral("书%1").arg(i));
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), QDate(2026, 1, 10)).wan());
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("李四"), QDate(2026, 1, 1)).wan());
    QVERIFY(jiehuan::jieChu(3, QStringLiteral("张三"), QDate(2026, 3, 1)).wan());
    QVERIFY(jiehuan::jieChu(4, QStringLiteral("王五"), QDate(2026, 1, 5)).wan());
    QVERIFY(jiehuan::huanHui(4, QDate(2026, 1, 6)).wan());
    QVERIFY(jiehuan::jieChu(5, QStringLiteral("张四"), QDate(2026, 1, 7)).wan());
    // Book 5 is lent and then deleted, so its closed record carries the deleted-book mark.
    QVERIFY(shuji::shanChu(5, QDate(2026, 1, 8)).wan());
    // NULLing the lending day of book 3 and the return day of book 4 makes unknown days appear in
    // the lists.
    QVERIFY(store::xie({QStringLiteral("UPDATE jieYueJiLu SET jieChuRiQi = NULL WHERE shuId = 3"), {}}).wan());
    QVERIFY(store::xie({QStringLiteral("UPDATE jieYueJiLu SET guiHuanRiQi = NULL WHERE shuId = 4"), {}}).wan());

    const auto lb = jieyue::LieBiao(lieBiao);
    const QDate jin(2026, 3, 1);
    const store::HangJieGuo wenBen = jieyue::lieChuDuZhe(lb, jin, souSuo, QString());
    QVERIFY(wenBen.wan());
    QVERIFY(!wenBen.hang.isEmpty());
    // The block is sized by the number of reader-list headers, the same columns the text rows
    // have.
    store::HangKuai kuai(jieyue::lieBiaoTouDuZhe().size());
    // The same call as above, this time filling the block; each cell's text is compared with the
    // text row.
    QVERIFY(jieyue::lieChuDuZhe(lb, jin, souSuo, QString(), &kuai).wan());
    QList<QStringList> kuaiHang;
    for (int r = 0; r < kuai.hangShu(); ++r) {
        QStringList h;
        for (int c = 0; c < kuai.lieShu(); ++c)
            h << kuai.wenBen(r, c);
        kuaiHang << h;
    }
    QCOMPARE(kuaiHang, QList<QStringList>(wenBen.hang.begin(), wenBen.hang.end()));
}

namespace {

// Status, borrower and title of book 1 ("gone" when it has none).
QString shuYi()
{
    const shuji::DuShuJieGuo d = shuji::duQu(1);
    // youHang false means the book no longer exists, shown as "gone".
    return d.youHang ? d.shu.zhuangTai + QLatin1Char('|') + d.shu.jieYueReng + QLatin1Char('|') + d.shu.shuMing
                     : QStringLiteral("gone");
}

}  // namespace

void tst_loans::undo_data()
{
    QTest::addColumn<bool>("lend");        // the write undone is a lend, else a return
    QTest::addColumn<QString>("between");  // what happens to the book before the undo
    QTest::addColumn<bool>("undone");
    // Only an undo with nothing in between succeeds; any later change to the book or record makes
    // it refused.
    QTest::newRow("return") << false << "" << true;
    QTest::newRow("lend") << true << "" << true;
    QTest::newRow("return, lent again") << false << "lend" << false;
    QTest::newRow("return, lent again and returned") << false << "lend return" << false;
    QTest::newRow("return, retitled") << false << "title" << false;
    QTest::newRow("return, deleted") << false << "delete" << false;
    QTest::newRow("return, deleted, id given to another") << false << "delete add" << false;
    QTest::newRow("lend, returned") << true << "return" << false;
    QTest::newRow("lend, returned and lent to the same") << true << "return lend" << false;
    QTest::newRow("lend, borrower edited") << true << "borrower" << false;
    QTest::newRow("lend, deleted") << true << "delete" << false;
}

void tst_loans::undo()
{
    QFETCH(bool, lend);
    QFETCH(QString, between);
    QFETCH(bool, undone);
    KuJia k;
    zengShu(1, QStringLiteral("红楼梦"));
    // A return needs an open loan, so the return case first lends on D0.
    if (!lend)
        QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), D0).wan());
    const QStringList jiLuQian = jiLu();
    const QString shuQian = shuYi();
    const jiehuan::JieHuanJieGuo jg =
        lend ? jiehuan::jieChu(1, QStringLiteral("张三"), D0.addDays(1)) : jiehuan::huanHui(1, D0.addDays(1));
    QVERIFY(jg.wan());
    // What the write tells about itself: the book as written and the record it opened or closed.
    QCOMPARE(jg.shuMing, QStringLiteral("红楼梦"));
    QCOMPARE(jg.ISBN, QStringLiteral("978-1"));
    QCOMPARE(jg.jieYueRen, QStringLiteral("张三"));
    // jiLuId is the newest record's id, the one this write opened or closed.
    QCOMPARE(store::duZhi({QStringLiteral("SELECT max(id) FROM jieYueJiLu"), {}}).zhi.toLongLong(), jg.jiLuId);

    const QDate d2 = D0.addDays(2);
    for (const QString& bu : between.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (bu == QLatin1String("lend"))
            QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), d2).wan());
        else if (bu == QLatin1String("return"))
            QVERIFY(jiehuan::huanHui(1, d2).wan());
        else if (bu == QLatin1String("title"))
            QVERIFY(shuji::gengXinLie(1, QStringLiteral("shuMing"), QStringLiteral("石头记"), d2).wan());
        else if (bu == QLatin1String("borrower"))
            QVERIFY(shuji::gengXinLie(1, QStringLiteral("jieYueReng"), QStringLiteral("李四"), d2).wan());
        else if (bu == QLatin1String("delete"))
            QVERIFY(shuji::shanChu(1, d2).wan());
        else if (bu == QLatin1String("add"))
            zengShu(1, QStringLiteral("新书"));
    }
    const QStringList jiLuZhiHou = jiLu();
    const QString shuZhiHou = shuYi();

    // The undo is handed the write's own result, so it can tell whether the book and record are
    // still as written.
    const store::JieGuo che = lend ? jiehuan::cheXiaoJieChu(1, jg) : jiehuan::cheXiaoHuanHui(1, jg);
    // A refusal carries no error text; only jieJu tells it apart from success.
    QVERIFY2(che.cuoWu.isEmpty(), qPrintable(che.cuoWu));
    QCOMPARE(che.wan(), undone);
    // jieJu is BeiZhan exactly when the undo was refused.
    QCOMPARE(che.jieJu == store::JieJu::BeiZhan, !undone);
    if (undone) {
        // As before the write: the same record open again with its dates, or no record at all.
        QCOMPARE(jiLu(), jiLuQian);
        // An undone lend leaves the book on the shelf with no borrower and removes its record.
        QCOMPARE(shuYi(), lend ? QStringLiteral("未借||红楼梦") : shuQian);
        if (!lend)
            QCOMPARE(store::duZhi({QStringLiteral("SELECT id FROM jieYueJiLu WHERE guiHuan = 0"), {}}).zhi.toLongLong(),
                     jg.jiLuId);
        // Once: a second undo finds the book changed.
        const store::JieGuo noch = lend ? jiehuan::cheXiaoJieChu(1, jg) : jiehuan::cheXiaoHuanHui(1, jg);
        QCOMPARE(noch.jieJu, store::JieJu::BeiZhan);
    } else {
        // A refused undo writes nothing: records and book stay as they were after the in-between
        // steps.
        QCOMPARE(jiLu(), jiLuZhiHou);
        QCOMPARE(shuYi(), shuZhiHou);
    }
}

void tst_loans::closedNeverBeforeLent_data()
{
    QTest::addColumn<QString>("how");    // how the loan ends: return, status, delete
    QTest::addColumn<QString>("lent");   // the record's lending day when not D0 ("NULL": unknown)
    QTest::addColumn<int>("afterDays");  // the desk's today, counted from D0
    QTest::addColumn<QString>("closed");
    // The clock was set back or the desk moved to another time zone after lending on D0.
    QTest::newRow("return three days before") << "return"
                                              << "" << -3 << "2026-03-10";
    // When the lending day is a date, the closing day is the later of it and today: -3 keeps
    // 2026-03-10, +1 gives 2026-03-11.
    QTest::newRow("return a day before") << "return"
                                         << "" << -1 << "2026-03-10";
    QTest::newRow("return the same day") << "return"
                                         << "" << 0 << "2026-03-10";
    QTest::newRow("return a day after") << "return"
                                        << "" << 1 << "2026-03-11";
    QTest::newRow("status edited back, a year before") << "status"
                                                       << "" << -365 << "2026-03-10";
    QTest::newRow("deleted a week before") << "delete"
                                           << "" << -7 << "2026-03-10";
    QTest::newRow("deleted two days after") << "delete"
                                            << "" << 2 << "2026-03-12";
    // Only a lending day written as a date holds the return back.
    QTest::newRow("unknown lending day") << "return"
                                         << "NULL" << -3 << "2026-03-07";
    QTest::newRow("lending day not a date") << "return"
                                            << "3月10日" << -3 << "2026-03-07";
}

void tst_loans::closedNeverBeforeLent()
{
    QFETCH(QString, how);
    QFETCH(QString, lent);
    QFETCH(int, afterDays);
    QFETCH(QString, closed);
    KuJia k;
    zengShu(1, QStringLiteral("一"));
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), D0).wan());
    // The default QVariant(QVariant::String) binds a null string, so the NULL case stores SQL NULL
    // and not text.
    if (!lent.isEmpty())
        QVERIFY(store::xie({QStringLiteral("UPDATE jieYueJiLu SET jieChuRiQi = ?"),
                            {lent == QLatin1String("NULL") ? QVariant(QVariant::String) : QVariant(lent)}})
                    .wan());
    const QDate jin = D0.addDays(afterDays);
    if (how == QLatin1String("return"))
        QVERIFY(jiehuan::huanHui(1, jin).wan());
    else if (how == QLatin1String("status"))
        QVERIFY(shuji::gengXinLie(1, QStringLiteral("zhuangTai"), WEI_JIE, jin).wan());
    else
        QVERIFY(shuji::shanChu(1, jin).wan());
    const QStringList r = jiLu();
    QCOMPARE(r.size(), 1);
    // The lending day is kept as stored, NULL read as empty.
    QCOMPARE(r[0].section(QLatin1Char('|'), 3, 3), lent.isEmpty()                  ? QStringLiteral("2026-03-10")
                                                   : lent == QLatin1String("NULL") ? QString()
                                                                                   : lent);
    // Fields 5 to 6 are guiHuan and guiHuanRiQi, so a closed record reads "1|" plus the closing
    // day.
    QCOMPARE(r[0].section(QLatin1Char('|'), 5, 6), QStringLiteral("1|") + closed);
    // The history shows the loan closed, never overdue, whatever today is.
    const store::HangJieGuo li = jieyue::lieChu(jieyue::LieBiao::LiShi, jin);
    QCOMPARE(li.hang.size(), 1);
    // Only the start of the return column is checked against the closing day.
    QVERIFY(li.hang[0].at(5).startsWith(closed));
    QCOMPARE(li.hang[0].at(jieyue::YU_QI_LIE), QString());
}

// Runs the tests with a QCoreApplication, with no window.
QTEST_GUILESS_MAIN(tst_loans)
#include "tst_loans.moc"
