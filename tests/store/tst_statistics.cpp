// The statistics' figures on a small library whose answers are counted by hand: a loan and
// a return on each side of the period's edges, month ends, the leap day, a loan lent late in
// the evening, a deleted book, a free name and a reader renamed after lending; on the file and
// on a server, and under time zones far from the desk's.
#include "books.h"
#include "circulation.h"
#include "cihui.h"
#include "database.h"
#include "duzhe.h"
#include "kujia.h"
#include "loans.h"
#include "password.h"
#include "tongji.h"

#include <QtTest>
#include <time.h>

Q_DECLARE_METATYPE(tongji::TiaoJian)

namespace {

QDate ri(const char* s)
{
    return QDate::fromString(QLatin1String(s), Qt::ISODate);
}

// "label:count" pieces, in order.
QStringList pian(const QVector<tongji::Tiao>& tiao)
{
    QStringList r;
    for (const tongji::Tiao& t : tiao)
        r << t.ming + QLatin1Char(':') + QString::number(t.shu);
    return r;
}

QList<qint64> lie(const QVector<qint64>& v)
{
    return QList<qint64>(v.begin(), v.end());
}

tongji::TiaoJian qiJian(const char* cong, const char* dao, const QString& banJi = QString())
{
    return {ri(cong), ri(dao), banJi};
}

const QString YI_BAN = QStringLiteral("一班");
const QString ER_BAN = QStringLiteral("二班");

// The process's zone (and the server session's) for the figures: what a desk far from the
// server, or a server in another zone, would read with.
class ShiQu
{
public:
    explicit ShiQu(const QByteArray& qu)
    {
        jiu_ = qgetenv("TZ");
        you_ = qEnvironmentVariableIsSet("TZ");
        if (qu.isEmpty())
            return;
        qputenv("TZ", qu);
        tzset();
        if (store::shiFuWuQi())
            sheZhi(QString::fromLatin1(qu));
    }
    ~ShiQu()
    {
        if (you_)
            qputenv("TZ", jiu_);
        else
            qunsetenv("TZ");
        tzset();
        if (store::shiFuWuQi())
            sheZhi(QStringLiteral("UTC"));
    }

private:
    static void sheZhi(const QString& qu)
    {
        store::yongLianJie([&qu](QSqlDatabase& db) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(QStringLiteral("SET TIME ZONE '%1'").arg(qu)), qPrintable(q.lastError().text()));
        });
    }
    QByteArray jiu_;
    bool you_ = false;
};

}  // namespace

class tst_statistics : public QObject
{
    Q_OBJECT
private slots:
    // One library for every case: they only read it, but the last, which returns and removes.
    void initTestCase();
    void cleanupTestCase() { k_.reset(); }
    void loansOverTime_data();
    void loansOverTime();
    void rankings_data();
    void rankings();
    void overdueNow_data();
    void overdueNow();
    void refusesAnEmptyPeriod();
    void collection();
    void readersByIdNotByName();
    void lostIsNoReturn();

private:
    void zengShu(store::Id id, const QString& shuMing);
    store::Id zengDuZhe(const QString& kaHao, const QString& xingMing, const QString& banJi);
    void jie(store::Id shu, store::Id duZhe, const char* riQi);
    void huan(store::Id shu, const char* riQi);

    std::unique_ptr<KuJia> k_;
    store::Id r1_ = 0, r2_ = 0, r3_ = 0;
};

void tst_statistics::zengShu(store::Id id, const QString& shuMing)
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.zhuangTai = WEI_JIE;
    const store::JieGuo jg = shuji::zengJia(id, s, ri("2023-09-01"));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

store::Id tst_statistics::zengDuZhe(const QString& kaHao, const QString& xingMing, const QString& banJi)
{
    duzhe::DuZhe d;
    d.kaHao = kaHao;
    d.xingMing = xingMing;
    d.leiBie = duzhe::XUE_SHENG;
    d.banJi = banJi;
    const duzhe::ZengJieGuo jg = duzhe::zengJia(d, ri("2023-09-01"));
    return jg.wan() ? jg.id : 0;
}

void tst_statistics::jie(store::Id shu, store::Id duZhe, const char* riQi)
{
    const jiehuan::DuZheJieChuJieGuo jg = jiehuan::jieGeiDuZhe(shu, duZhe, ri(riQi));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu + jg.shuoMing));
}

void tst_statistics::huan(store::Id shu, const char* riQi)
{
    const jiehuan::JieHuanJieGuo jg = jiehuan::huanHui(shu, ri(riQi));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

// Books 甲 乙 丙 丁 戊 己 庚 辛 壬 (1 … 9); readers 王一 (一班), 李二 (二班), 张三 (一班); the
// loan period 10 days. In date order:
//   2023-12-31 辛 → 王一, back 01-05 (lent before the period, back within it, in time)
//   2024-01-15 丁 → the free name 赵六, back 04-02 (late, after the period)
//   2024-01-31 甲 → 王一, back 02-29 (late); 己 → 张三 at 23:30 on the desk's clock, still out
//   2024-02-10 戊 → 王一; 戊 deleted on 02-20, which closes its loan without a return
//   2024-02-29 乙 → 李二, back 03-01 (in time)
//   2024-03-05 甲 → 张三, back 03-31 (late)
//   2024-03-10 壬 → 王一, still out (due 03-20)
//   2024-03-31 丙 → 李二, still out (due 04-10)
//   2024-04-10 乙 → 李二, still out (due 04-20)
// then 王一 is renamed 王一一. 庚 is never lent.
void tst_statistics::initTestCase()
{
    QVERIFY(mima::chuShiHua());
    k_.reset(new KuJia);
    QVERIFY2(k_->jg.wan(), qPrintable(k_->jg.cuoWu + k_->zhunBeiCuoWu));
    QCOMPARE(store::shiFuWuQi(), pgceshi::kaiQi());
    QVERIFY(jieyue::sheZhiJieQi(10).wan());
    duzhe::GuiZe g = duzhe::guiZe();
    g.yuQiJinJie = false;
    QVERIFY(duzhe::sheGuiZe(g).wan());
    const QStringList ming{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                           QStringLiteral("丁"), QStringLiteral("戊"), QStringLiteral("己"),
                           QStringLiteral("庚"), QStringLiteral("辛"), QStringLiteral("壬")};
    for (int i = 0; i < ming.size(); ++i)
        zengShu(i + 1, ming.at(i));
    r1_ = zengDuZhe(QStringLiteral("K1"), QStringLiteral("王一"), YI_BAN);
    r2_ = zengDuZhe(QStringLiteral("K2"), QStringLiteral("李二"), ER_BAN);
    r3_ = zengDuZhe(QStringLiteral("K3"), QStringLiteral("张三"), YI_BAN);
    QVERIFY(r1_ > 0 && r2_ > 0 && r3_ > 0);

    jie(8, r1_, "2023-12-31");
    huan(8, "2024-01-05");
    QVERIFY(jiehuan::jieChu(4, QStringLiteral("赵六"), ri("2024-01-15")).wan());
    jie(1, r1_, "2024-01-31");
    {
        // The desk's day is its own calendar's: at 23:30 on the 31st in Los Angeles it is
        // already February in UTC.
        ShiQu qu("America/Los_Angeles");
        const QDateTime wanShang(ri("2024-01-31"), QTime(23, 30), Qt::LocalTime);
        QCOMPARE(wanShang.toUTC().date(), ri("2024-02-01"));
        const jiehuan::DuZheJieChuJieGuo jg = jiehuan::jieGeiDuZhe(6, r3_, wanShang.date());
        QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    }
    jie(5, r1_, "2024-02-10");
    QVERIFY(shuji::shanChu(5, ri("2024-02-20")).wan());
    huan(1, "2024-02-29");
    jie(2, r2_, "2024-02-29");
    huan(2, "2024-03-01");
    jie(1, r3_, "2024-03-05");
    jie(9, r1_, "2024-03-10");
    jie(3, r2_, "2024-03-31");
    huan(1, "2024-03-31");
    huan(4, "2024-04-02");
    jie(2, r2_, "2024-04-10");

    duzhe::DuZhe d = duzhe::duQu(r1_).duZhe;
    d.xingMing = QStringLiteral("王一一");
    QVERIFY(duzhe::xiuGai(r1_, d).wan());
}

void tst_statistics::loansOverTime_data()
{
    QTest::addColumn<tongji::TiaoJian>("t");
    QTest::addColumn<QByteArray>("shiQu");
    QTest::addColumn<bool>("anZhou");
    QTest::addColumn<QStringList>("qi");
    QTest::addColumn<QList<qint64>>("jieChu");
    QTest::addColumn<QList<qint64>>("guiHuan");
    QTest::addColumn<QList<qint64>>("yuQi");

    const QStringList yue{QStringLiteral("2024-01"), QStringLiteral("2024-02"), QStringLiteral("2024-03")};
    // January: 丁, 甲, 己 (lent at 23:30 on the 31st); the return of 辛. February: 戊 (deleted
    // later, so no return) and 乙 on the leap day; 甲 back late on the leap day. March: 甲, 壬, 丙
    // on the last day; 乙 back in time, 甲 late.
    for (const QByteArray& qu : {QByteArray(), QByteArray("Pacific/Kiritimati"), QByteArray("America/Los_Angeles")})
        QTest::addRow("quarter %s", qu.isEmpty() ? "UTC" : qu.constData())
            << qiJian("2024-01-01", "2024-03-31") << qu << false << yue << QList<qint64>{3, 2, 3}
            << QList<qint64>{1, 1, 2} << QList<qint64>{0, 1, 1};
    QTest::addRow("one class") << qiJian("2024-01-01", "2024-03-31", YI_BAN) << QByteArray() << false << yue
                               << QList<qint64>{2, 1, 2} << QList<qint64>{1, 1, 1} << QList<qint64>{0, 1, 1};
    QTest::addRow("across the year, empty months as 0")
        << qiJian("2023-11-15", "2024-04-30") << QByteArray() << false
        << QStringList{QStringLiteral("2023-11"), QStringLiteral("2023-12"), QStringLiteral("2024-01"),
                       QStringLiteral("2024-02"), QStringLiteral("2024-03"), QStringLiteral("2024-04")}
        << QList<qint64>{0, 1, 3, 2, 3, 1} << QList<qint64>{0, 0, 1, 1, 2, 1} << QList<qint64>{0, 0, 0, 1, 1, 1};
    // Weeks from the period's first day; the last one has six days. The deletion on 02-20 is no
    // return; 壬 on the last day counts.
    QTest::addRow("weeks") << qiJian("2024-02-20", "2024-03-10") << QByteArray() << true
                           << QStringList{QStringLiteral("2024-02-20"), QStringLiteral("2024-02-27"),
                                          QStringLiteral("2024-03-05")}
                           << QList<qint64>{0, 1, 2} << QList<qint64>{0, 2, 0} << QList<qint64>{0, 1, 0};
    QTest::addRow("one day, the leap day") << qiJian("2024-02-29", "2024-02-29") << QByteArray() << true
                                           << QStringList{QStringLiteral("2024-02-29")} << QList<qint64>{1}
                                           << QList<qint64>{1} << QList<qint64>{1};
}

void tst_statistics::loansOverTime()
{
    QFETCH(tongji::TiaoJian, t);
    QFETCH(QByteArray, shiQu);
    ShiQu qu(shiQu);
    const tongji::QuShiJieGuo r = tongji::quShi(t);
    QVERIFY2(r.wan(), qPrintable(r.cuoWu));
    QTEST(r.quShi.anZhou, "anZhou");
    QTEST(r.quShi.qi, "qi");
    QTEST(lie(r.quShi.jieChu), "jieChu");
    QTEST(lie(r.quShi.guiHuan), "guiHuan");
    QTEST(lie(r.quShi.yuQiGuiHuan), "yuQi");
}

void tst_statistics::rankings_data()
{
    QTest::addColumn<tongji::TiaoJian>("t");
    QTest::addColumn<QStringList>("shu");
    QTest::addColumn<QStringList>("weiJie");
    QTest::addColumn<qint64>("weiJieShu");
    QTest::addColumn<QStringList>("duZhe");
    QTest::addColumn<QStringList>("niMing");
    QTest::addColumn<QStringList>("banJi");

    const QString shan = jieyue::YI_SHAN_CHU;
    // Ties by the label's bytes: 丁 < 丙 < 乙 < 己 < 戊 and 张 < 李.
    QTest::addRow("quarter") << qiJian("2024-01-01", "2024-03-31")
                             << QStringList{QStringLiteral("甲:2"), QStringLiteral("丁:1"), QStringLiteral("丙:1"),
                                            QStringLiteral("乙:1"), QStringLiteral("壬:1"), QStringLiteral("己:1"),
                                            QStringLiteral("戊") + shan + QStringLiteral(":1")}
                             << QStringList{QStringLiteral("庚:0"), QStringLiteral("辛:0")} << qint64(2)
                             << QStringList{QStringLiteral("王一一:3"), QStringLiteral("张三:2"),
                                            QStringLiteral("李二:2"), QStringLiteral("赵六:1")}
                             << QStringList{YI_BAN + QStringLiteral(":3"), YI_BAN + QStringLiteral(":2"),
                                            ER_BAN + QStringLiteral(":2"), QStringLiteral(":1")}
                             << QStringList{YI_BAN + QStringLiteral(":5"), ER_BAN + QStringLiteral(":2"),
                                            QStringLiteral(":1")};
    QTest::addRow("one class") << qiJian("2024-01-01", "2024-03-31", YI_BAN)
                               << QStringList{QStringLiteral("甲:2"), QStringLiteral("壬:1"), QStringLiteral("己:1"),
                                              QStringLiteral("戊") + shan + QStringLiteral(":1")}
                               << QStringList{QStringLiteral("丁:0"), QStringLiteral("丙:0"), QStringLiteral("乙:0"),
                                              QStringLiteral("庚:0"), QStringLiteral("辛:0")}
                               << qint64(5)
                               << QStringList{QStringLiteral("王一一:3"), QStringLiteral("张三:2")}
                               << QStringList{YI_BAN + QStringLiteral(":3"), YI_BAN + QStringLiteral(":2")}
                               << QStringList{YI_BAN + QStringLiteral(":5")};
    // A school year: long enough for the file to count per book and per reader along their
    // own indexes. The deleted book follows the catalogue's books of its count.
    QTest::addRow("school year") << qiJian("2023-09-01", "2024-08-31")
                                 << QStringList{QStringLiteral("乙:2"), QStringLiteral("甲:2"), QStringLiteral("丁:1"),
                                                QStringLiteral("丙:1"), QStringLiteral("壬:1"), QStringLiteral("己:1"),
                                                QStringLiteral("辛:1"), QStringLiteral("戊") + shan + QStringLiteral(":1")}
                                 << QStringList{QStringLiteral("庚:0")} << qint64(1)
                                 << QStringList{QStringLiteral("王一一:4"), QStringLiteral("李二:3"),
                                                QStringLiteral("张三:2"), QStringLiteral("赵六:1")}
                                 << QStringList{YI_BAN + QStringLiteral(":4"), ER_BAN + QStringLiteral(":3"),
                                                YI_BAN + QStringLiteral(":2"), QStringLiteral(":1")}
                                 << QStringList{YI_BAN + QStringLiteral(":6"), ER_BAN + QStringLiteral(":3"),
                                                QStringLiteral(":1")};
    // Only the loan of 辛 on the year's last day; the return on 01-05 is no loan.
    QTest::addRow("the old year's last day") << qiJian("2023-12-31", "2024-01-05")
                                             << QStringList{QStringLiteral("辛:1")}
                                             << QStringList{QStringLiteral("丁:0"), QStringLiteral("丙:0"),
                                                            QStringLiteral("乙:0"), QStringLiteral("壬:0"),
                                                            QStringLiteral("己:0"), QStringLiteral("庚:0"),
                                                            QStringLiteral("甲:0")}
                                             << qint64(7) << QStringList{QStringLiteral("王一一:1")}
                                             << QStringList{YI_BAN + QStringLiteral(":1")}
                                             << QStringList{YI_BAN + QStringLiteral(":1")};
}

void tst_statistics::rankings()
{
    QFETCH(tongji::TiaoJian, t);
    const tongji::TiaoJieGuo shu = tongji::reMenShu(t, 20);
    QVERIFY2(shu.wan(), qPrintable(shu.cuoWu));
    QTEST(pian(shu.tiao), "shu");
    const tongji::WeiJieJieGuo weiJie = tongji::congWeiJie(t, 20);
    QVERIFY2(weiJie.wan(), qPrintable(weiJie.cuoWu));
    QTEST(pian(weiJie.shu), "weiJie");
    QTEST(weiJie.zongShu, "weiJieShu");
    const tongji::TiaoJieGuo duZhe = tongji::reMenDuZhe(t, 20);
    QVERIFY2(duZhe.wan(), qPrintable(duZhe.cuoWu));
    QTEST(pian(duZhe.tiao), "duZhe");
    const tongji::TiaoJieGuo niMing = tongji::reMenDuZheNiMing(t, 20);
    QVERIFY2(niMing.wan(), qPrintable(niMing.cuoWu));
    QTEST(pian(niMing.tiao), "niMing");
    const tongji::TiaoJieGuo banJi = tongji::reMenBanJi(t);
    QVERIFY2(banJi.wan(), qPrintable(banJi.cuoWu));
    QTEST(pian(banJi.tiao), "banJi");

    // The limits cut the lists, not the count.
    const tongji::WeiJieJieGuo yi = tongji::congWeiJie(t, 1);
    QCOMPARE(yi.shu.size(), 1);
    QTEST(yi.zongShu, "weiJieShu");
    QCOMPARE(tongji::reMenShu(t, 1).tiao.size(), 1);
}

// The records keep the name each loan was made under (王一 on the closed ones, 王一一 on the
// open one); the ranking counts the reader once, under the register's name. A reader removed
// later keeps counting under the name the records hold.
void tst_statistics::readersByIdNotByName()
{
    QCOMPARE(store::duHang({QStringLiteral("SELECT DISTINCT jieYueRen FROM jieYueJiLu WHERE duZheId = ?"
                                           " ORDER BY jieYueRen"),
                            {r1_}},
                           1)
                 .hang.size(),
             2);
    huan(2, "2024-04-11");
    huan(3, "2024-04-11");
    QVERIFY(duzhe::shanChu(r2_).wan());
    const tongji::TiaoJieGuo r = tongji::reMenDuZhe(qiJian("2024-01-01", "2024-03-31"), 2);
    QVERIFY2(r.wan(), qPrintable(r.cuoWu));
    QCOMPARE(pian(r.tiao), (QStringList{QStringLiteral("王一一:3"), QStringLiteral("张三:2")}));
    QCOMPARE(pian(tongji::reMenDuZhe(qiJian("2024-02-29", "2024-03-31"), 5).tiao),
             (QStringList{QStringLiteral("李二:2"), QStringLiteral("张三:1"), QStringLiteral("王一一:1")}));
    // A removed reader has no class any more: the class figures count it under the empty label.
    QCOMPARE(pian(tongji::reMenBanJi(qiJian("2024-02-29", "2024-03-31")).tiao),
             (QStringList{QStringLiteral(":2"), YI_BAN + QStringLiteral(":2")}));
    const tongji::BanJiJieGuo b = tongji::banJi();
    QVERIFY2(b.wan(), qPrintable(b.cuoWu));
    QCOMPARE(b.banJi, QStringList{YI_BAN});
}

// A loan closed because the book was lost was not taken back: 癸 lent on 05-02 and written off on
// 05-06, beside 子 lent on 05-03 and back on 05-06 (庚 is withdrawn by now and cannot be lent).
void tst_statistics::lostIsNoReturn()
{
    zengShu(10, QStringLiteral("癸"));
    zengShu(11, QStringLiteral("子"));
    jie(10, r3_, "2024-05-02");
    jie(11, r1_, "2024-05-03");
    huan(11, "2024-05-06");
    QVERIFY(store::xie({QStringLiteral("UPDATE jieYueJiLu SET guiHuan = 1, guiHuanRiQi = ?, guanBiFangShi = ?"
                                       " WHERE shuId = ? AND guiHuan = 0"),
                        {QStringLiteral("2024-05-06"), QStringLiteral("遗失"), 10}})
                .wan());
    const tongji::QuShiJieGuo r = tongji::quShi(qiJian("2024-05-01", "2024-05-31"));
    QVERIFY2(r.wan(), qPrintable(r.cuoWu));
    QCOMPARE(lie(r.quShi.jieChu), (QList<qint64>{2, 0, 0, 0, 0}));
    QCOMPARE(lie(r.quShi.guiHuan), (QList<qint64>{1, 0, 0, 0, 0}));
}

void tst_statistics::overdueNow_data()
{
    QTest::addColumn<QDate>("jinTian");
    QTest::addColumn<QString>("banJi");
    QTest::addColumn<qint64>("yuQi");
    QTest::addColumn<QList<qint64>>("duan");
    QTest::addColumn<QStringList>("anBanJi");

    // Out now: 己 (张三, due 02-10), 壬 (王一一, due 03-20), 丙 (李二, due 04-10), 乙 (李二, due 04-20).
    const QStringList liangBan{YI_BAN + QStringLiteral(":2"), ER_BAN + QStringLiteral(":1")};
    QTest::addRow("7, 28 and 67 days") << ri("2024-04-17") << QString() << qint64(3) << QList<qint64>{1, 1, 1}
                                       << liangBan;
    QTest::addRow("8 days") << ri("2024-04-18") << QString() << qint64(3) << QList<qint64>{0, 2, 1} << liangBan;
    QTest::addRow("30 days") << ri("2024-04-19") << QString() << qint64(3) << QList<qint64>{0, 2, 1} << liangBan;
    QTest::addRow("31 days, due today is not late")
        << ri("2024-04-20") << QString() << qint64(3) << QList<qint64>{0, 1, 2} << liangBan;
    QTest::addRow("1 day") << ri("2024-04-21") << QString() << qint64(4) << QList<qint64>{1, 1, 2}
                           << QStringList{YI_BAN + QStringLiteral(":2"), ER_BAN + QStringLiteral(":2")};
    QTest::addRow("one class") << ri("2024-04-17") << ER_BAN << qint64(1) << QList<qint64>{1, 0, 0}
                               << QStringList{ER_BAN + QStringLiteral(":1")};
    QTest::addRow("nothing late yet") << ri("2024-02-10") << QString() << qint64(0) << QList<qint64>{0, 0, 0}
                                      << QStringList();
}

void tst_statistics::overdueNow()
{
    QFETCH(QDate, jinTian);
    QFETCH(QString, banJi);
    // The period is no part of what is out now.
    const tongji::TiaoJian t{ri("2020-01-01"), ri("2020-01-31"), banJi};
    const tongji::YuQi y = tongji::yuQi(t, jinTian);
    QVERIFY2(y.wan(), qPrintable(y.cuoWu));
    QCOMPARE(y.kaiQi, banJi.isEmpty() ? qint64(4) : qint64(2));
    QTEST(y.yuQi, "yuQi");
    QTEST((QList<qint64>{y.duan[0], y.duan[1], y.duan[2]}), "duan");
    QCOMPARE(y.bi(), double(y.yuQi) / double(y.kaiQi));
    const tongji::TiaoJieGuo b = tongji::yuQiBanJi(t, jinTian);
    QVERIFY2(b.wan(), qPrintable(b.cuoWu));
    QTEST(pian(b.tiao), "anBanJi");
}

// Holdings: 甲 and 乙 in A区 (added 2019 and on 2024's leap day), 丙 in B区 and lost while lent,
// 丁 in B区 and damaged (added on 2024's last day), 庚 withdrawn with an empty shelf, 辛 with a
// call number only; the deleted 戊 left a row in C区. 己 and 壬 have none.
void tst_statistics::collection()
{
    const QVector<QVariantList> hang{
        {1, QStringLiteral("A区"), QStringLiteral("2019-09-01"), QVariant()},
        {2, QStringLiteral("A区"), QStringLiteral("2024-02-29"), QString()},
        {3, QStringLiteral("B区"), QVariant(), QStringLiteral("遗失")},
        {4, QStringLiteral("B区"), QStringLiteral("2024-12-31"), QStringLiteral("损坏")},
        {5, QStringLiteral("C区"), QStringLiteral("2020-01-01"), QVariant()},
        {7, QString(), QString(), QStringLiteral("剔除")},
        {8, QVariant(), QVariant(), QString()},
    };
    for (const QVariantList& h : hang)
        QVERIFY(store::xie({QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, weiZhi, ruCang, kuCunZhuangTai,"
                                           " suoShuHao) VALUES (?, ?, ?, ?, 'I247')"),
                            h})
                    .wan());
    // Lent now: 乙, 丙, 己, 壬; 丙's loss counts before its loan.
    const tongji::TiaoJieGuo z = tongji::anZhuangTai();
    QVERIFY2(z.wan(), qPrintable(z.cuoWu));
    QCOMPARE(pian(z.tiao), (QStringList{QStringLiteral("在架:2"), QStringLiteral("已借:3"), QStringLiteral("遗失:1"),
                                        QStringLiteral("损坏:1"), QStringLiteral("剔除:1")}));
    const tongji::TiaoJieGuo w = tongji::anWeiZhi();
    QVERIFY2(w.wan(), qPrintable(w.cuoWu));
    QCOMPARE(pian(w.tiao), (QStringList{QStringLiteral(":4"), QStringLiteral("A区:2"), QStringLiteral("B区:2")}));
    const tongji::TiaoJieGuo n = tongji::anRuCangNian();
    QVERIFY2(n.wan(), qPrintable(n.cuoWu));
    QCOMPARE(pian(n.tiao), (QStringList{QStringLiteral("2019:1"), QStringLiteral("2024:2"), QStringLiteral(":5")}));
}

void tst_statistics::refusesAnEmptyPeriod()
{
    const tongji::TiaoJian t = qiJian("2024-03-01", "2024-02-01");
    QCOMPARE(tongji::quShi(t).jieJu, store::JieJu::ShiBai);
    QCOMPARE(tongji::reMenShu(t).jieJu, store::JieJu::ShiBai);
    QCOMPARE(tongji::congWeiJie(t).jieJu, store::JieJu::ShiBai);
    QCOMPARE(tongji::reMenDuZhe(t).jieJu, store::JieJu::ShiBai);
    QCOMPARE(tongji::reMenBanJi(t).jieJu, store::JieJu::ShiBai);
}

QTEST_GUILESS_MAIN(tst_statistics)
#include "tst_statistics.moc"
