// Stocktaking: the flags of each scan, progress, the report's three lists by scope, marking the
// missing books lost, two desks scanning into one stocktake, and a desk killed mid-scan whose
// stocktake is resumed with every acknowledged scan kept.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "kujia.h"
#include "pandian.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

namespace {

const QDate D0(2026, 5, 4);
const QDateTime T0(D0, QTime(9, 0));

// A book with its call number and location (empty: no holdings row), and a holdings state.
bool shu(store::Id id, const QString& suoShuHao, const QString& weiZhi, const QString& zhuangTai = QString(),
         const QString& isbn = QString())
{
    shuji::ShuJi s;
    s.shuMing = QStringLiteral("书%1").arg(id);
    s.ISBN = isbn.isEmpty() ? QStringLiteral("978-%1").arg(id) : isbn;
    s.zhuangTai = WEI_JIE;
    if (!shuji::zengJia(id, s, D0).wan())
        return false;
    if (suoShuHao.isEmpty() && weiZhi.isEmpty() && zhuangTai.isEmpty())
        return true;
    return store::xie({QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, suoShuHao, weiZhi, kuCunZhuangTai)"
                                      " VALUES (?, ?, ?, ?)"),
                       {id, suoShuHao, weiZhi, zhuangTai}})
        .wan();
}

// Shelf A: 1..5 (3 lent to 张三, 4 lost), shelf B: 6, 7; 8 has no holdings row; 7 and 8 share
// an ISBN, as two copies do.
void guDing()
{
    QVERIFY(shu(1, QStringLiteral("I247/1"), QStringLiteral("A")));
    QVERIFY(shu(2, QStringLiteral("I247/2"), QStringLiteral("A")));
    QVERIFY(shu(3, QStringLiteral("I248/1"), QStringLiteral("A")));
    QVERIFY(shu(4, QStringLiteral("I249/1"), QStringLiteral("A"), pandian::YI_SHI));
    QVERIFY(shu(5, QStringLiteral("K1/5"), QStringLiteral("A")));
    QVERIFY(shu(6, QStringLiteral("I247/6"), QStringLiteral("B")));
    QVERIFY(shu(7, QStringLiteral("K2/7"), QStringLiteral("B"), QString(), QStringLiteral("978-78")));
    QVERIFY(shu(8, QString(), QString(), QString(), QStringLiteral("978-78")));
    QVERIFY(jiehuan::jieChu(3, QStringLiteral("张三"), D0).wan());
}

QStringList ids(const store::HangJi& h, int lie = 0)
{
    QStringList r;
    for (const store::Hang& x : h)
        r << x.at(lie);
    return r;
}

// One desk process (tests/race): scans each line "pan <stocktake> <code>", answers "won" once
// the scan is committed.
class Tai
{
public:
    bool qiDong()
    {
        const QString chengXu = QString::fromLocal8Bit(qgetenv("INKSKIFF_RACE_DESK"));
        if (!QFileInfo(chengXu).isExecutable())
            return false;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(chengXu, {QStringLiteral("扫描员")});
        return p.waitForStarted() && p.waitForReadyRead(30000) && p.readLine().trimmed() == "ready";
    }
    void xie(store::Id panDian, const QStringList& ma)
    {
        QByteArray b;
        for (const QString& m : ma)
            b += "pan " + QByteArray::number(panDian) + ' ' + m.toUtf8() + '\n';
        p.write(b);
        p.waitForBytesWritten(30000);
    }
    QByteArray daAn()
    {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(30000))
                return "timeout";
        return p.readLine().trimmed();
    }
    bool jieShu()
    {
        p.closeWriteChannel();
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }
    QProcess p;
};

}  // namespace

class tst_stocktake : public QObject
{
    Q_OBJECT
private slots:
    void flagsAndProgress();
    void reportByScope_data();
    void reportByScope();
    void markMissingLost();
    void twoDesksScanOneStocktake();
    void killedDeskResumes();
};

void tst_stocktake::flagsAndProgress()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    guDing();
    QCOMPARE(pandian::kaiShi(pandian::WEI_ZHI, QStringLiteral("  "), QStringLiteral("admin"), T0).jieJu,
             store::JieJu::ShiBai);
    const pandian::KaiShiJieGuo kai = pandian::kaiShi(pandian::WEI_ZHI, QStringLiteral("A"), QStringLiteral("admin"), T0);
    QVERIFY2(kai.wan(), qPrintable(kai.cuoWu));
    QVERIFY(kai.id > 0);
    const struct {
        const char* ma;
        store::Id shuJiId;
        const QString& biaoJi;
        bool xinShu;
        const char* jieYueRen;
    } saoMa[] = {
        {"1", 1, QString(), true, ""},
        {"978-2", 2, QString(), true, ""},                // the ISBN of one book
        {"3", 3, pandian::YI_JIE, true, "张三"},          // lent: expected, found, flagged
        {"01", 1, pandian::CHONG_FU, false, ""},          // the same book again
        {"6", 6, pandian::WEI_ZHI_BU_FU, false, ""},      // shelf B
        {"4", 4, pandian::YI_SHI, false, ""},             // recorded lost, found
        {"XYZ", 0, pandian::WEI_ZHI_MA, false, ""},       // no book
        {"978-78", 0, pandian::WEI_ZHI_MA, false, ""},    // two copies: no single book
    };
    for (const auto& s : saoMa) {
        const pandian::SaoMaJieGuo jg =
            pandian::saoMa(kai.id, QString::fromUtf8(s.ma), QStringLiteral("admin"), T0.addSecs(60));
        QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
        QCOMPARE(jg.shuJiId, s.shuJiId);
        QCOMPARE(jg.biaoJi, s.biaoJi.isNull() ? QStringLiteral("") : s.biaoJi);
        QCOMPARE(jg.xinShu, s.xinShu);
        QCOMPARE(jg.jieYueRen, QString::fromUtf8(s.jieYueRen));
    }
    // Stored as scanned, each with its flag.
    const store::HangJieGuo cun = store::duHang(
        {QStringLiteral("SELECT ma, COALESCE(CAST(shuJiId AS TEXT), ''), biaoJi FROM panDianSaoMa WHERE panDianId = ?"
                        " ORDER BY id"),
         {kai.id}},
        3);
    QCOMPARE(cun.hang.size(), int(sizeof saoMa / sizeof saoMa[0]));
    QCOMPARE(cun.hang.at(3), (store::Hang{QStringLiteral("01"), QStringLiteral("1"), pandian::CHONG_FU}));
    QCOMPARE(cun.hang.at(7), (store::Hang{QStringLiteral("978-78"), QString(), pandian::WEI_ZHI_MA}));
    // Expected: shelf A without the lost book (1, 2, 3, 5); scanned of those: 1, 2, 3.
    const pandian::JinDuJieGuo jd = pandian::jinDu(kai.id);
    QVERIFY2(jd.wan(), qPrintable(jd.cuoWu));
    QCOMPARE(jd.yiSao, 3);
    QCOMPARE(jd.yingYou, 4);
    const store::HangJieGuo zj = pandian::zuiJin(kai.id, 2);
    QCOMPARE(zj.hang.size(), 2);
    QCOMPARE(zj.hang.at(0).mid(1), (store::Hang{QStringLiteral("978-78"), QString(), QString(), QString(),
                                                pandian::WEI_ZHI_MA, QStringLiteral("admin")}));
    QCOMPARE(zj.hang.at(1).mid(1, 5), (store::Hang{QStringLiteral("XYZ"), QString(), QString(), QString(),
                                                   pandian::WEI_ZHI_MA}));
    QCOMPARE(zj.hang.at(1).at(0), QStringLiteral("09:01:00"));
    // Scanning changed no book.
    QCOMPARE(store::duZhi({QStringLiteral("SELECT count(*) FROM shuJi WHERE zhuangTai = ?"), {YI_JIE}}).zhi.toInt(), 1);
    QCOMPARE(pandian::weiJieShu().panDian.size(), 1);
    QCOMPARE(pandian::weiJieShu().panDian.first().fanWei, QStringLiteral("A"));
    // Finished: no more scans go in, and it leaves the open ones.
    QVERIFY(pandian::jieShu(kai.id, T0.addSecs(120)).wan());
    QCOMPARE(pandian::jieShu(kai.id, T0.addSecs(130)).jieJu, store::JieJu::BeiZhan);
    QCOMPARE(pandian::saoMa(kai.id, QStringLiteral("5"), QStringLiteral("admin"), T0).jieJu, store::JieJu::BeiZhan);
    QCOMPARE(pandian::weiJieShu().panDian.size(), 0);
}

void tst_stocktake::reportByScope_data()
{
    QTest::addColumn<QString>("leiXing");
    QTest::addColumn<QString>("fanWei");
    QTest::addColumn<QStringList>("queShi");
    QTest::addColumn<QStringList>("jieChu");
    QTest::addColumn<QStringList>("weiZhiMa");
    QTest::addColumn<int>("yingYou");
    // Scanned everywhere: 1, 3 (lent), 6, XYZ, 978-78 (two copies) and 4 (lost).
    QTest::newRow("shelf") << pandian::WEI_ZHI << QStringLiteral("A") << QStringList{QStringLiteral("2"), QStringLiteral("5")}
                           << QStringList{QStringLiteral("3")}
                           << QStringList{QStringLiteral("XYZ"), QStringLiteral("978-78")} << 4;
    // Call numbers from I247 on: 1, 2, 6 (I247/...), not I248/1 nor K.
    QTest::newRow("call number prefix") << pandian::SUO_SHU_HAO << QStringLiteral("I247") << QStringList{QStringLiteral("2")}
                                        << QStringList{QStringLiteral("3")}
                                        << QStringList{QStringLiteral("XYZ"), QStringLiteral("978-78")} << 3;
    // Along the shelf: by call number, a book without one first.
    QTest::newRow("everything") << pandian::QUAN_BU << QString()
                                << QStringList{QStringLiteral("8"), QStringLiteral("2"), QStringLiteral("5"),
                                               QStringLiteral("7")}
                                << QStringList{QStringLiteral("3")}
                                << QStringList{QStringLiteral("XYZ"), QStringLiteral("978-78")} << 7;
}

void tst_stocktake::reportByScope()
{
    QFETCH(QString, leiXing);
    QFETCH(QString, fanWei);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    guDing();
    // A withdrawn book inside every scope is expected by none.
    QVERIFY(shu(9, QStringLiteral("I2470"), QStringLiteral("C"), QStringLiteral("剔除")));
    const pandian::KaiShiJieGuo kai = pandian::kaiShi(leiXing, fanWei, QStringLiteral("admin"), T0);
    QVERIFY2(kai.wan(), qPrintable(kai.cuoWu));
    for (const char* ma : {"1", "3", "6", "XYZ", "978-78", "4", "XYZ"})
        QVERIFY(pandian::saoMa(kai.id, QString::fromUtf8(ma), QStringLiteral("admin"), T0).wan());
    const pandian::BaoGaoJieGuo bg = pandian::baoGao(kai.id);
    QVERIFY2(bg.wan(), qPrintable(bg.cuoWu));
    QTEST(ids(bg.queShi), "queShi");
    QTEST(ids(bg.jieChu), "jieChu");
    QTEST(ids(bg.weiZhiMa), "weiZhiMa");
    QCOMPARE(bg.jieChu.first().at(4), QStringLiteral("张三"));
    QCOMPARE(bg.weiZhiMa.first().at(1), QStringLiteral("2"));  // scanned twice, listed once
    QTEST(int(pandian::jinDu(kai.id).yingYou), "yingYou");
    // A return between scan and report takes the book off the lent list.
    QVERIFY(jiehuan::huanHui(3, D0).wan());
    QCOMPARE(pandian::baoGao(kai.id).jieChu, store::HangJi());
}

void tst_stocktake::markMissingLost()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    guDing();
    // A remark already kept stays.
    QVERIFY(store::xie({QStringLiteral("UPDATE shuJiKuoZhan SET kuCunBeiZhu = ? WHERE shuJiId = 5"),
                        {QStringLiteral("捐赠")}})
                .wan());
    const pandian::KaiShiJieGuo kai = pandian::kaiShi(pandian::QUAN_BU, QString(), QStringLiteral("admin"), T0);
    QVERIFY(kai.wan());
    for (const char* ma : {"1", "6"})
        QVERIFY(pandian::saoMa(kai.id, QString::fromUtf8(ma), QStringLiteral("admin"), T0).wan());
    // Missing: 2, 5, 7 (holdings rows) and 8 (none); 3 is lent, 4 lost already.
    const pandian::BiaoJiJieGuo jg = pandian::biaoJiYiShi(kai.id, T0.addDays(1));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(jg.shu, 4);
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT shuJiId, COALESCE(kuCunZhuangTai, ''), COALESCE(kuCunRiQi, ''), COALESCE(kuCunBeiZhu, '')"
                        " FROM shuJiKuoZhan ORDER BY shuJiId"),
         {}},
        4);
    const QString bz = QStringLiteral("盘点%1未找到").arg(kai.id);
    const store::HangJi yuQi{
        {QStringLiteral("1"), QString(), QString(), QString()},
        {QStringLiteral("2"), pandian::YI_SHI, QStringLiteral("2026-05-05"), bz},
        {QStringLiteral("3"), QString(), QString(), QString()},
        {QStringLiteral("4"), pandian::YI_SHI, QString(), QString()},
        {QStringLiteral("5"), pandian::YI_SHI, QStringLiteral("2026-05-05"), QStringLiteral("捐赠")},
        {QStringLiteral("6"), QString(), QString(), QString()},
        {QStringLiteral("7"), pandian::YI_SHI, QStringLiteral("2026-05-05"), bz},
        {QStringLiteral("8"), pandian::YI_SHI, QStringLiteral("2026-05-05"), bz}};
    QCOMPARE(h.hang, yuQi);
    // The stocktake is finished with it, and nothing is missing any more.
    QVERIFY(!pandian::duQu(kai.id).panDian.jieShuShiJian.isEmpty());
    QCOMPARE(pandian::baoGao(kai.id).queShi, store::HangJi());
    QCOMPARE(pandian::biaoJiYiShi(kai.id, T0.addDays(2)).shu, 0);
}

void tst_stocktake::twoDesksScanOneStocktake()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    for (int i = 1; i <= 80; ++i)
        QVERIFY(shu(i, QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("A")));
    const pandian::KaiShiJieGuo kai = pandian::kaiShi(pandian::WEI_ZHI, QStringLiteral("A"), QStringLiteral("admin"), T0);
    QVERIFY(kai.wan());
    Tai jia, yi;
    QVERIFY(jia.qiDong());
    QVERIFY(yi.qiDong());
    // 1..50 at one desk, 26..75 at the other, both at once.
    QStringList a, b;
    for (int i = 1; i <= 50; ++i) {
        a << QString::number(i);
        b << QString::number(i + 25);
    }
    jia.xie(kai.id, a);
    yi.xie(kai.id, b);
    for (int i = 0; i < 50; ++i) {
        QCOMPARE(jia.daAn(), QByteArray("won"));
        QCOMPARE(yi.daAn(), QByteArray("won"));
    }
    QVERIFY(jia.jieShu());
    QVERIFY(yi.jieShu());
    QCOMPARE(store::duZhi({QStringLiteral("SELECT count(*) FROM panDianSaoMa WHERE panDianId = ?"), {kai.id}})
                 .zhi.toInt(),
             100);
    QCOMPARE(pandian::jinDu(kai.id).yiSao, 75);
    QCOMPARE(ids(pandian::baoGao(kai.id).queShi),
             (QStringList{QStringLiteral("76"), QStringLiteral("77"), QStringLiteral("78"), QStringLiteral("79"),
                          QStringLiteral("80")}));
}

void tst_stocktake::killedDeskResumes()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    for (int i = 1; i <= 60; ++i)
        QVERIFY(shu(i, QString(), QStringLiteral("A")));
    const pandian::KaiShiJieGuo kai = pandian::kaiShi(pandian::WEI_ZHI, QStringLiteral("A"), QStringLiteral("admin"), T0);
    QVERIFY(kai.wan());
    QStringList ma;
    for (int i = 1; i <= 50; ++i)
        ma << QString::number(i);
    int queRen = 0;
    {
        Tai t;
        QVERIFY(t.qiDong());
        t.xie(kai.id, ma);
        while (queRen < 20) {
            QCOMPARE(t.daAn(), QByteArray("won"));
            ++queRen;
        }
        // As kill -9 does it: no chance to finish anything.
        ::kill(pid_t(t.p.processId()), SIGKILL);
        QVERIFY(t.p.waitForFinished(30000));
        QCOMPARE(t.p.exitStatus(), QProcess::CrashExit);
    }
    // Every acknowledged scan is there, and the scans are the first ones in order, none torn.
    const store::HangJieGuo cun = store::duHang(
        {QStringLiteral("SELECT ma FROM panDianSaoMa WHERE panDianId = ? ORDER BY id"), {kai.id}}, 1);
    QVERIFY(cun.hang.size() >= queRen);
    QVERIFY(cun.hang.size() < ma.size());
    QCOMPARE(ids(cun.hang), ma.mid(0, cun.hang.size()));
    // Resumed from the open stocktakes by a new desk, which scans the rest.
    const pandian::LieBiaoJieGuo kai2 = pandian::weiJieShu();
    QCOMPARE(kai2.panDian.size(), 1);
    QCOMPARE(kai2.panDian.first().id, kai.id);
    QCOMPARE(pandian::jinDu(kai.id).yiSao, cun.hang.size());
    Tai t;
    QVERIFY(t.qiDong());
    const QStringList rest = ma.mid(cun.hang.size());
    t.xie(kai.id, rest);
    for (int i = 0; i < rest.size(); ++i)
        QCOMPARE(t.daAn(), QByteArray("won"));
    QVERIFY(t.jieShu());
    QCOMPARE(pandian::jinDu(kai.id).yiSao, 50);
    QCOMPARE(pandian::baoGao(kai.id).queShi.size(), 10);
}

QTEST_GUILESS_MAIN(tst_stocktake)
#include "tst_stocktake.moc"
