// Every write ends in one outcome: done, the row it was to change is gone, another desk was
// first, or failed with the driver's text. Whatever is not done leaves the database as it was.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "kujia.h"
#include "loans.h"
#include "password.h"
#include "users.h"

#include <QtTest>

#include <functional>

namespace {

// Every write in the setup and in the rows uses this one date, so dates never differ between the
// snapshots taken before and after a write.
const QDate D0(2026, 1, 1);

using Xie = std::function<store::JieGuo()>;

// What happens between the desk's checks and its write.
enum class QianTi {
    Wu,       // nothing
    ShanShu,  // another desk deleted book 1
    ShanRen,  // another desk deleted user 2
    JuJue,    // the database refuses every change of a book or a user
};

// Sets only the title and zhuangTai WEI_JIE and leaves the other fields at their defaults; the
// title matters because the "title held" rows reuse the title of book 2.
shuji::ShuJi shu(const QString& shuMing)
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.zhuangTai = WEI_JIE;
    return s;
}

// Every row of the program's tables, as texts.
QStringList quanBu()
{
    // Each table's query adds one status line, "ok" or the driver's error text, then one line per
    // row with its columns joined by '|'. Because every query is ordered, two snapshots are equal
    // only if no row in these four tables changed.
    QStringList r;
    // The number paired with each query is the column count passed to duHang, and it matches the
    // columns listed in that SELECT.
    const QPair<QString, int> biao[] = {
        {QStringLiteral("SELECT id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai,"
                        " jieYueReng, beiZhu FROM shuJi ORDER BY id"),
         11},
        {QStringLiteral("SELECT id, \"user\", password, leiXing FROM users ORDER BY id"), 4},
        {QStringLiteral("SELECT id, shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi, guiHuan, guiHuanRiQi,"
                        " shuYiShanChu FROM jieYueJiLu ORDER BY id"),
         10},
        {QStringLiteral("SELECT ming, zhi FROM sheZhi ORDER BY ming"), 2}};
    for (const auto& [sql, lie] : biao) {
        const store::HangJieGuo h = store::duHang({sql, {}}, lie);
        // A failed read still yields a line, so a read that fails before a write and not after it,
        // or the reverse, shows up as a difference.
        r << (h.wan() ? QStringLiteral("ok") : h.cuoWu);
        for (const store::Hang& x : h.hang)
            r << x.join(QLatin1Char('|'));
    }
    return r;
}

// Installs triggers that raise 'refused by test' before any insert, update or delete on shuJi and
// users. It returns an empty string when every statement succeeds, or else the error text of the
// first one that fails.
QString juJue()
{
    QStringList sql;
    // The PostgreSQL form needs one plpgsql function plus one row trigger per table, which makes
    // two triggers.
    if (pgceshi::kaiQi()) {
        sql << QStringLiteral("CREATE FUNCTION juJue() RETURNS trigger LANGUAGE plpgsql AS"
                              " $$BEGIN RAISE EXCEPTION 'refused by test'; END$$");
        for (const char* b : {"shuJi", "users"})
            sql << QStringLiteral("CREATE TRIGGER juJue_%1 BEFORE INSERT OR UPDATE OR DELETE ON %1"
                                  " FOR EACH ROW EXECUTE FUNCTION juJue()")
                       .arg(QLatin1String(b));
    } else {
        // The SQLite form, RAISE(ABORT), allows one event per trigger, so it creates 2 tables × 3
        // events = 6 triggers.
        for (const char* b : {"shuJi", "users"})
            for (const char* shi : {"INSERT", "UPDATE", "DELETE"})
                sql << QStringLiteral("CREATE TRIGGER juJue_%1_%2 BEFORE %2 ON %1 BEGIN"
                                      " SELECT RAISE(ABORT, 'refused by test'); END")
                           .arg(QLatin1String(b), QLatin1String(shi));
    }
    // Stops at the first failure so the caller sees that statement's text and no later statement
    // runs.
    for (const QString& s : sql) {
        const store::JieGuo jg = store::xie({s, {}});
        if (!jg.wan())
            return jg.cuoWu;
    }
    return QString();
}

}  // namespace

// QTest data columns and QFETCH need these types to be registered with the meta-type system.
Q_DECLARE_METATYPE(Xie)
Q_DECLARE_METATYPE(QianTi)
Q_DECLARE_METATYPE(store::JieJu)

class tst_outcomes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(mima::chuShiHua()); }
    void everyWriteEndsInOneOutcome_data();
    void everyWriteEndsInOneOutcome();
};

// Each row gives a step run before the snapshot, the write under test, the expected JieJu, and
// whether the driver's text must come back.
void tst_outcomes::everyWriteEndsInOneOutcome_data()
{
    using J = store::JieJu;
    using Q = QianTi;
    QTest::addColumn<QianTi>("qianTi");
    QTest::addColumn<Xie>("xie");
    QTest::addColumn<store::JieJu>("jieJu");
    QTest::addColumn<bool>("youWenBen");  // the outcome carries the driver's text

    // Book 1 "甲" on the shelf, book 2 "乙" lent to 张三, user 2 "bob".
    const Xie zengShu = [] { return store::JieGuo(shuji::zengJia(3, shu(QStringLiteral("丙")), D0)); };
    QTest::newRow("book add") << Q::Wu << zengShu << J::Wan << false;
    QTest::newRow("book add, title held")
        << Q::Wu << Xie([] { return store::JieGuo(shuji::zengJia(3, shu(QStringLiteral("乙")), D0)); }) << J::BeiZhan
        << false;
    // The triggers from juJue make the database itself fail the write, so the text must be present
    // and contain the trigger's message.
    QTest::newRow("book add, refused") << Q::JuJue << zengShu << J::ShiBai << true;

    const Xie gaiShu = [] { return store::JieGuo(shuji::xiuGai(1, shu(QStringLiteral("甲二")), D0)); };
    QTest::newRow("book modify") << Q::Wu << gaiShu << J::Wan << false;
    QTest::newRow("book modify, gone") << Q::ShanShu << gaiShu << J::HangMeiLe << false;
    QTest::newRow("book modify, title held")
        << Q::Wu << Xie([] { return store::JieGuo(shuji::xiuGai(1, shu(QStringLiteral("乙")), D0)); }) << J::BeiZhan
        << false;
    QTest::newRow("book modify, refused") << Q::JuJue << gaiShu << J::ShiBai << true;

    const Xie gaiGe = [] {
        return store::JieGuo(shuji::gengXinLie(1, QStringLiteral("zuoZhe"), QStringLiteral("某人"), D0));
    };
    QTest::newRow("book cell") << Q::Wu << gaiGe << J::Wan << false;
    QTest::newRow("book cell, gone") << Q::ShanShu << gaiGe << J::HangMeiLe << false;
    QTest::newRow("book cell, title held") << Q::Wu << Xie([] {
        return store::JieGuo(shuji::gengXinLie(1, QStringLiteral("shuMing"), QStringLiteral("乙"), D0));
    }) << J::BeiZhan << false;
    QTest::newRow("book cell, refused") << Q::JuJue << gaiGe << J::ShiBai << true;
    // Naming "id" as the column is expected to fail with text, the same outcome as a refused
    // write.
    QTest::newRow("book cell, no such field") << Q::Wu << Xie([] {
        return store::JieGuo(shuji::gengXinLie(1, QStringLiteral("id"), QStringLiteral("9"), D0));
    }) << J::ShiBai << true;

    const Xie shanShu = [] { return shuji::shanChu(1, D0); };
    QTest::newRow("book delete") << Q::Wu << shanShu << J::Wan << false;
    QTest::newRow("book delete, refused") << Q::JuJue << shanShu << J::ShiBai << true;

    const Xie jie = [] { return store::JieGuo(jiehuan::jieChu(1, QStringLiteral("李四"), D0)); };
    QTest::newRow("lend") << Q::Wu << jie << J::Wan << false;
    // Unlike the modify and cell rows, lending a deleted book is expected as BeiZhan, not
    // HangMeiLe.
    QTest::newRow("lend, gone") << Q::ShanShu << jie << J::BeiZhan << false;
    QTest::newRow("lend, lent already") << Q::Wu << Xie([] {
        // Book 2 was lent to 张三 during setup.
        return store::JieGuo(jiehuan::jieChu(2, QStringLiteral("李四"), D0));
    }) << J::BeiZhan << false;
    QTest::newRow("lend, refused") << Q::JuJue << jie << J::ShiBai << true;
    QTest::newRow("return") << Q::Wu << Xie([] { return store::JieGuo(jiehuan::huanHui(2, D0)); }) << J::Wan << false;
    // Book 1 was never lent, so returning it is expected to be BeiZhan with nothing changed.
    QTest::newRow("return, on the shelf")
        << Q::Wu << Xie([] { return store::JieGuo(jiehuan::huanHui(1, D0)); }) << J::BeiZhan << false;
    // A default-constructed JieHuanJieGuo gives the undo nothing to reverse, so it is expected as
    // BeiZhan.
    QTest::newRow("undo, nothing recorded")
        << Q::Wu << Xie([] { return jiehuan::cheXiaoJieChu(2, jiehuan::JieHuanJieGuo()); }) << J::BeiZhan << false;

    const Xie zengRen = [] { return yonghu::zengJia(QStringLiteral("carol"), QStringLiteral("pw"), LEI_XING_NORMAL); };
    QTest::newRow("user add") << Q::Wu << zengRen << J::Wan << false;
    QTest::newRow("user add, name held") << Q::Wu << Xie([] {
        return yonghu::zengJia(QStringLiteral("bob"), QStringLiteral("pw"), LEI_XING_NORMAL);
    }) << J::BeiZhan << false;
    QTest::newRow("user add, refused") << Q::JuJue << zengRen << J::ShiBai << true;
    const Xie gaiRen = [] {
        return store::JieGuo(yonghu::xiuGai(2, QStringLiteral("bobby"), QStringLiteral("pw"), LEI_XING_ADMIN));
    };
    QTest::newRow("user modify") << Q::Wu << gaiRen << J::Wan << false;
    QTest::newRow("user modify, gone") << Q::ShanRen << gaiRen << J::HangMeiLe << false;
    QTest::newRow("user modify, name held") << Q::Wu << Xie([] {
        return store::JieGuo(yonghu::xiuGai(2, QStringLiteral("admin"), QStringLiteral("pw"), LEI_XING_NORMAL));
    }) << J::BeiZhan << false;
    QTest::newRow("user modify, refused") << Q::JuJue << gaiRen << J::ShiBai << true;
    QTest::newRow("user cell, gone") << Q::ShanRen
                                     << Xie([] { return store::JieGuo(yonghu::gengXinLie(2, 3, LEI_XING_ADMIN)); })
                                     << J::HangMeiLe << false;
    QTest::newRow("user delete") << Q::Wu << Xie([] { return yonghu::shanChu(2); }) << J::Wan << false;

    // sheZhi has no juJue triggers, so the loan period has no "refused" row.
    QTest::newRow("loan period") << Q::Wu << Xie([] { return jieyue::sheZhiJieQi(14); }) << J::Wan << false;
    // A key another row holds: told apart from a failure, the driver's text kept for the record.
    QTest::newRow("key held") << Q::Wu << Xie([] {
        // Id 1 belongs to book 1 from the setup.
        return store::xie({QStringLiteral("INSERT INTO shuJi (id, shuMing) VALUES (?, ?)"), {1, QStringLiteral("丁")}});
    }) << J::BeiZhan << true;
}

// Rebuilds the same fixture for every row, applies the row's step, snapshots every table, runs the
// write, then checks the outcome and whether the tables changed.
void tst_outcomes::everyWriteEndsInOneOutcome()
{
    QFETCH(QianTi, qianTi);
    QFETCH(Xie, xie);
    QFETCH(store::JieJu, jieJu);
    QFETCH(bool, youWenBen);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    // Both books must exist before book 2 can be lent on the next line.
    QVERIFY(shuji::zengJia(1, shu(QStringLiteral("甲")), D0).wan());
    QVERIFY(shuji::zengJia(2, shu(QStringLiteral("乙")), D0).wan());
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("张三"), D0).wan());
    // Stored as an older file holds it: a hash costs a noticeable moment.
    QVERIFY(
        store::shiWu({{QStringLiteral("INSERT INTO users (id, \"user\", password, leiXing) VALUES (2, 'bob', 'pw', ?)"),
                       {LEI_XING_NORMAL}},
                      store::fangYan::jiShuQiHuiLuo(QStringLiteral("users"))})
            .wan());
    // This step runs after the setup so the setup's own writes are never refused. It runs before
    // the snapshot so only the write under test is compared.
    switch (qianTi) {
    case QianTi::Wu:
        break;
    case QianTi::ShanShu:
        QVERIFY(shuji::shanChu(1, D0).wan());
        break;
    case QianTi::ShanRen:
        QVERIFY(yonghu::shanChu(2).wan());
        break;
    case QianTi::JuJue:
        QCOMPARE(juJue(), QString());
        break;
    }
    const QStringList qian = quanBu();

    const store::JieGuo jg = xie();
    // jg.wan() must be true exactly when the outcome is Wan.
    QCOMPARE(jg.jieJu, jieJu);
    QCOMPARE(jg.wan(), jieJu == store::JieJu::Wan);
    // The != works as an exclusive or: the text is empty exactly when youWenBen is false.
    QVERIFY2(jg.cuoWu.isEmpty() != youWenBen, qPrintable(jg.cuoWu));
    // The trigger message shows that the database, not an earlier check, caused the failure.
    if (qianTi == QianTi::JuJue)
        QVERIFY2(jg.cuoWu.contains(QStringLiteral("refused by test")), qPrintable(jg.cuoWu));
    // A done write must change at least one line of the snapshot. Any other outcome must leave all
    // four tables, and the status of each read, exactly as they were.
    if (jieJu == store::JieJu::Wan)
        QVERIFY(quanBu() != qian);
    else
        QCOMPARE(quanBu(), qian);
}

// Runs the test under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(tst_outcomes)
#include "tst_outcomes.moc"
