// The lent books of the lending panel's borrower side with who has each one and until when,
// and the names of the active readers a borrower field offers.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "duzhe.h"
#include "kujia.h"

#include <QtTest>

namespace {

const QDate D0(2026, 3, 10);

void zengShu(store::Id id, const QString& shuMing)
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.ISBN = QStringLiteral("978-%1").arg(id);
    s.zhuangTai = WEI_JIE;
    const store::JieGuo jg = shuji::zengJia(id, s, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

}  // namespace

class tst_lentbooks : public QObject
{
    Q_OBJECT
private slots:
    void borrowerAndDueDate();
    void activeReaderNames();
};

void tst_lentbooks::borrowerAndDueDate()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("红楼梦"));
    zengShu(2, QStringLiteral("红楼梦影"));
    zengShu(3, QStringLiteral("红楼旧梦"));
    zengShu(4, QStringLiteral("红楼新梦"));
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), D0).wan());
    // Lent, back, lent again: the open record tells, not the closed one.
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("李四"), D0).wan());
    QVERIFY(jiehuan::huanHui(2, D0.addDays(3)).wan());
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("王五"), D0.addDays(5)).wan());
    // Lent by a program that keeps no records: no due date to tell.
    QVERIFY(store::shiWu({{QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ?"),
                           {YI_JIE, QStringLiteral("赵六"), 3}}})
                .wan());
    // Book 4 stays on the shelf and is never on the borrower side.

    const store::HangJieGuo jg = jiehuan::souSuoJieChu(QStringLiteral("红楼"));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    const store::HangJi yuQi{
        {QStringLiteral("1"), QStringLiteral("红楼梦"), QStringLiteral("978-1"), QStringLiteral("张三"),
         QStringLiteral("2026-04-09")},
        {QStringLiteral("2"), QStringLiteral("红楼梦影"), QStringLiteral("978-2"), QStringLiteral("王五"),
         QStringLiteral("2026-04-14")},
        {QStringLiteral("3"), QStringLiteral("红楼旧梦"), QStringLiteral("978-3"), QStringLiteral("赵六"), QString()}};
    QCOMPARE(jg.hang, yuQi);
    // The text is searched in every column but the status, as on the shelf side.
    QCOMPARE(jiehuan::souSuoJieChu(QStringLiteral("王五")).hang, store::HangJi{yuQi[1]});
    QCOMPARE(jiehuan::souSuoJieChu(QStringLiteral("新梦")).hang, store::HangJi());
    QCOMPARE(jiehuan::jieChuXiangQing(2).hang, store::HangJi{yuQi[1]});
    QCOMPARE(jiehuan::jieChuXiangQing(4).hang, store::HangJi());
}

void tst_lentbooks::activeReaderNames()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    QCOMPARE(duzhe::zaiYongXingMing().hang, store::HangJi());
    const struct {
        const char* ka;
        const char* ming;
        const QString& zhuangTai;
    } duZhe[] = {{"DZ1", "张三", duzhe::ZAI_YONG},
                 {"DZ2", "李四", duzhe::TING_YONG},
                 {"DZ3", "张三", duzhe::ZAI_YONG},
                 {"DZ4", "阿强", duzhe::ZAI_YONG}};
    for (const auto& x : duZhe) {
        duzhe::DuZhe d;
        d.kaHao = QString::fromUtf8(x.ka);
        d.xingMing = QString::fromUtf8(x.ming);
        d.leiBie = duzhe::leiBieJi().first();
        d.zhuangTai = x.zhuangTai;
        const store::JieGuo jg = duzhe::zengJia(d, D0);
        QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    }
    const store::HangJieGuo jg = duzhe::zaiYongXingMing();
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QStringList ming;
    for (const store::Hang& h : jg.hang)
        ming << h.value(0);
    // Each active name once, in the database's order; a reader 停用 is not offered.
    QCOMPARE(ming.size(), 2);
    ming.sort();
    QCOMPARE(ming, (QStringList{QStringLiteral("张三"), QStringLiteral("阿强")}));
}

QTEST_GUILESS_MAIN(tst_lentbooks)
#include "tst_lentbooks.moc"
