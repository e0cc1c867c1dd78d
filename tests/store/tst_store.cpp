// The store's own rules, without a window: statements, outcomes, search patterns,
// counters and the password rule, on a fresh database file per test.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "kujia.h"
#include "password.h"
#include "users.h"
#include "xianchenglianjie.h"

#include <QFile>
#include <QThread>
#include <QtTest>

namespace {

void zengShu(store::Id id, const QString& shuMing, const QString& zuoZhe = QString(),
             const QString& zhuangTai = WEI_JIE)
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.zuoZhe = zuoZhe;
    s.zhuangTai = zhuangTai;
    const store::JieGuo jg = shuji::zengJia(id, s, QDate(2026, 1, 1));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

QStringList lieYi(const store::HangJieGuo& h)
{
    QStringList ids;
    for (const store::Hang& r : h.hang)
        ids << r.first();
    return ids;
}

// The table's id counter. On the server only users has one: a new book's id is always
// the highest stored id + 1 there.
qlonglong xuLie(const QString& biao)
{
    if (pgceshi::kaiQi())
        return store::duZhi({QStringLiteral("SELECT last_value FROM users_id_seq WHERE ? = 'users'"), {biao}})
            .zhi.toLongLong();
    return store::duZhi({QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {biao}}).zhi.toLongLong();
}

}  // namespace

class tst_store : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(mima::chuShiHua()); }
    void newFileGetsSchemaAndAdministrator();
    void damagedDatabaseIsRepairedAtOpen_data();
    void damagedDatabaseIsRepairedAtOpen();
    void damagedFileIsRefusedBeforeAnyWrite();
    void idText_data();
    void idText();
    void bookSearch_data();
    void bookSearch();
    void userAndShelfSearchesKeepTheirColumns();
    void deleteKeepsCounterAtHighestId();
    void failedStatementsCarryDriverText();
    void addTakesItsIdInsideTheWrite_data();
    void addTakesItsIdInsideTheWrite();
    void transactionIsAllOrNothing();
    void stoppedImportWritesNothing();
    void workerThreadWritesThroughItsOwnConnection();
    void writesOnlyFromTheStateSeen();
    void editsReportWhatTheyReplaced();
    void columnWritesComeFromAFixedTable();
    void passwordRule();
};

void tst_store::newFileGetsSchemaAndAdministrator()
{
    KuJia k;
    QVERIFY(k.jg.wan());
    QVERIFY(k.jg.xinJian);
    const store::HangJieGuo u = yonghu::suoYou();
    QVERIFY(u.wan());
    QCOMPARE(u.hang.size(), 1);
    QCOMPARE(u.hang[0], QStringList({"1", "admin", "admin"}));
    QVERIFY(yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip")).tongGuo);
    const QVariant cunChu = store::duZhi({QStringLiteral("SELECT password FROM users WHERE id = 1"), {}}).zhi;
    QVERIFY(mima::shiHaXi(cunChu.toString()));

    // A second open of the same file creates nothing.
    store::lianJie().close();
    const store::DaKaiJieGuo zaiCi = store::daKai();
    QVERIFY(zaiCi.wan());
    QVERIFY(!zaiCi.xinJian);
    QCOMPARE(yonghu::suoYou().hang.size(), 1);
}

void tst_store::damagedDatabaseIsRepairedAtOpen_data()
{
    QTest::addColumn<QStringList>("sunHuai");  // statements run on a database of the program
    QTest::addColumn<QStringList>("yongHu");   // users afterwards: id user leiXing
    QTest::addColumn<QString>("dengLu");       // name/password that logs in afterwards
    QTest::addColumn<bool>("xinJian");
    const QStringList qingMiMa{QStringLiteral("UPDATE users SET password = 'clear1' WHERE id = 1")};
    QTest::newRow("no users table") << QStringList{"DROP TABLE users"} << QStringList{"1 admin admin"} << "admin/tulip"
                                    << true;
    QTest::newRow("users without id 1") << QStringList{"DELETE FROM users WHERE id = 1"}
                                        << QStringList{"1 admin admin", "2 li normal"} << "admin/tulip" << false;
    QTest::newRow("no shuJi") << qingMiMa + QStringList{"DROP TABLE shuJi"}
                              << QStringList{"1 admin admin", "2 li normal"} << "admin/clear1" << false;
    QTest::newRow("no loan tables") << qingMiMa + QStringList{"DROP TABLE jieYueJiLu", "DROP TABLE sheZhi"}
                                    << QStringList{"1 admin admin", "2 li normal"} << "admin/clear1" << false;
    // The built-in administrator is a row with id 1: its name and password are the library's.
    QTest::newRow("id 1 renamed") << QStringList{"UPDATE users SET \"user\" = 'boss', password = 'clear1' WHERE id = 1"}
                                  << QStringList{"1 boss admin", "2 li normal"} << "boss/clear1" << false;
}

void tst_store::damagedDatabaseIsRepairedAtOpen()
{
    QFETCH(QStringList, sunHuai);
    QFETCH(QStringList, yongHu);
    QFETCH(QString, dengLu);
    QFETCH(bool, xinJian);
    KuJia k;
    QVERIFY(k.jg.wan());
    QVERIFY(yonghu::zengJia(QStringLiteral("li"), QStringLiteral("pw"), LEI_XING_NORMAL).wan());
    zengShu(1, QStringLiteral("书"));
    for (const QString& s : sunHuai) {
        const store::JieGuo jg = store::xie({s, {}});
        QVERIFY2(jg.wan(), qPrintable(s + QStringLiteral(": ") + jg.cuoWu));
    }
    store::lianJie().close();
    const store::DaKaiJieGuo kai = store::daKai();
    QVERIFY2(kai.wan(), qPrintable(kai.cuoWu));
    QCOMPARE(kai.xinJian, xinJian);
    QStringList you;
    for (const store::Hang& h : yonghu::suoYou().hang)
        you << h.join(QLatin1Char(' '));
    QCOMPARE(you, yongHu);
    const QStringList mingMiMa = dengLu.split(QLatin1Char('/'));
    QVERIFY(yonghu::dengLu(mingMiMa.at(0), mingMiMa.at(1)).tongGuo);
    QVERIFY(!yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("wrong")).tongGuo);
    // Every table answers, and the next account follows the highest id.
    for (const char* b : {"shuJi", "jieYueJiLu", "sheZhi"})
        QVERIFY2(store::duZhi({QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(b)), {}}).wan(), b);
    QVERIFY(yonghu::zengJia(QStringLiteral("wang"), QStringLiteral("pw"), LEI_XING_NORMAL).wan());
    QCOMPARE(store::duZhi({QStringLiteral("SELECT id FROM users WHERE \"user\" = 'wang'"), {}}).zhi.toLongLong(),
             yongHu.size() + 1);
    // A whole database is left as it is at the next open.
    store::lianJie().close();
    QVERIFY(store::daKai().wan());
    QCOMPARE(yonghu::suoYou().hang.size(), yongHu.size() + 1);
}

void tst_store::damagedFileIsRefusedBeforeAnyWrite()
{
    if (pgceshi::kaiQi())
        QSKIP("the check of every page is a file's");
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    // Books over many pages after those of the other tables; one page amid them spoilt.
    QVERIFY(store::xie({QStringLiteral("INSERT INTO shuJi (id, shuMing, beiZhu) WITH RECURSIVE k(i) AS (SELECT 1"
                                       " UNION ALL SELECT i + 1 FROM k WHERE i < 2000)"
                                       " SELECT i, '书' || i, replace(hex(zeroblob(200)), '0', 'y') FROM k"),
                        {}})
                .wan());
    store::lianJie().close();
    const QString lu = store::shuJuKuLuJing();
    QByteArray nei;
    {
        QFile f(lu);
        QVERIFY(f.open(QIODevice::ReadOnly));
        nei = f.readAll();
    }
    const int yeDa = (quint8(nei[16]) << 8) | quint8(nei[17]);
    const int ye = nei.size() / yeDa / 2;
    for (int i = 0; i < yeDa; ++i)
        nei[ye * yeDa + i] = char(0xa5 ^ i);
    {
        QFile f(lu);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(nei), qint64(nei.size()));
    }
    QString gaoZhi;
    store::sheSunHuaiTongZhi([&gaoZhi](const QString& cuoWu) { gaoZhi = cuoWu; });

    // The open does not read every page of the file ...
    k.kai();
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    // ... but the first write waits for the check and is refused with what it found.
    shuji::ShuJi s;
    s.shuMing = QStringLiteral("新书");
    s.zhuangTai = WEI_JIE;
    const store::JieGuo jg = shuji::zengJia(2001, s, QDate(2026, 1, 1));
    QVERIFY(!jg.wan());
    QVERIFY2(jg.cuoWu.contains(QStringLiteral("database main")), qPrintable(jg.cuoWu));
    QCOMPARE(store::dengZhengTiJianCha(), jg.cuoWu);
    // So is every statement after it, and the window hears of it on its own.
    QVERIFY(!store::duZhi({QStringLiteral("SELECT count(*) FROM shuJi"), {}}).wan());
    QTRY_COMPARE(gaoZhi, jg.cuoWu);
    store::sheSunHuaiTongZhi(nullptr);
    store::lianJie().close();
    QFile f(lu);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), nei);

    // A file put right again opens and takes writes.
    QVERIFY(QFile::remove(lu));
    k.kai();
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    QVERIFY(shuji::zengJia(1, s, QDate(2026, 1, 1)).wan());
    QCOMPARE(store::dengZhengTiJianCha(), QString());
}

void tst_store::idText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("id");
    QTest::newRow("plain") << "5" << true << 5LL;
    QTest::newRow("leading zero") << "03" << true << 3LL;
    QTest::newRow("large") << "9223372036854775807" << true << 9223372036854775807LL;
    QTest::newRow("past the range") << "9223372036854775808" << false << 0LL;
    QTest::newRow("empty") << "" << false << 0LL;
    QTest::newRow("blank before") << " 5" << false << 0LL;
    QTest::newRow("blank after") << "5 " << false << 0LL;
    QTest::newRow("decimal") << "5.0" << false << 0LL;
    QTest::newRow("exponent") << "4e0" << false << 0LL;
    QTest::newRow("sign") << "+5" << false << 0LL;
    QTest::newRow("minus") << "-5" << false << 0LL;
    QTest::newRow("hex") << "0x5" << false << 0LL;
    QTest::newRow("full-width digit") << "５" << false << 0LL;
}

void tst_store::idText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qlonglong, id);
    store::Id jieGuo = 0;
    QCOMPARE(store::jieXiId(text, &jieGuo), ok);
    if (ok)
        QCOMPARE(jieGuo, id);
}

void tst_store::bookSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("title part") << "Qt" << QStringList{"1", "2"};
    QTest::newRow("ASCII case ignored") << "qT" << QStringList{"1", "2"};
    QTest::newRow("other case kept") << "äpfel" << QStringList{};
    QTest::newRow("same non-ASCII case") << "Äpf" << QStringList{"3"};
    QTest::newRow("percent stays a wildcard") << "%" << QStringList{"1", "2", "3", "4", "5", "6"};
    QTest::newRow("underscore stays a wildcard") << "Q_" << QStringList{"1", "2"};
    QTest::newRow("author") << "鲁迅" << QStringList{"4"};
    QTest::newRow("ASCII case ignored beside Chinese") << "qt 编" << QStringList{"1"};
    QTest::newRow("Greek case kept") << "σοφ" << QStringList{};
    QTest::newRow("same Greek case") << "Σοφ" << QStringList{"6"};
    QTest::newRow("full-width letters are no ASCII") << "ｑｔ" << QStringList{};
    QTest::newRow("same full-width letters") << "ＱＴ" << QStringList{"6"};
    QTest::newRow("status column") << YI_JIE << QStringList{"2"};
    QTest::newRow("id column") << "3" << QStringList{"3"};
    QTest::newRow("nothing") << "没有" << QStringList{};
    // No escape character: a backslash is a plain character.
    QTest::newRow("backslash is plain") << "C:\\t" << QStringList{"5"};
    QTest::newRow("backslash escapes nothing") << "\\%" << QStringList{"5"};
}

void tst_store::bookSearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    KuJia k;
    zengShu(1, QStringLiteral("Qt 编程"));
    zengShu(2, QStringLiteral("Advanced QT"), QString(), YI_JIE);
    zengShu(3, QStringLiteral("Äpfel"));
    zengShu(4, QStringLiteral("呐喊"), QStringLiteral("鲁迅"));
    zengShu(5, QStringLiteral("C:\\temp"));
    zengShu(6, QStringLiteral("ＱＴ 全角"), QStringLiteral("Σοφία"));
    const store::HangJieGuo h = store::duHang(shuji::moHuChaXunYuJu(text), 11);
    QVERIFY(h.wan());
    QCOMPARE(lieYi(h), ids);
}

void tst_store::userAndShelfSearchesKeepTheirColumns()
{
    KuJia k;
    QVERIFY(yonghu::zengJia(QStringLiteral("zhang"), QStringLiteral("secret"), LEI_XING_NORMAL).wan());
    // The password is never searched, and no stored hash leaks into a match.
    QCOMPARE(lieYi(yonghu::moHuChaXun(QStringLiteral("secret"))), QStringList());
    QCOMPARE(lieYi(yonghu::moHuChaXun(QStringLiteral("argon"))), QStringList());
    QCOMPARE(lieYi(yonghu::moHuChaXun(QStringLiteral("NORM"))), QStringList({"2"}));

    zengShu(1, QStringLiteral("书一"));
    zengShu(2, QStringLiteral("书二"));
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("王五"), QDate(2026, 1, 1)).wan());
    // The status is the fixed condition, never a searched column.
    QCOMPARE(lieYi(jiehuan::souSuo(WEI_JIE, WEI_JIE)), QStringList());
    QCOMPARE(lieYi(jiehuan::souSuo(QStringLiteral("书"), WEI_JIE)), QStringList({"1"}));
    QCOMPARE(lieYi(jiehuan::souSuo(QStringLiteral("王"), YI_JIE)), QStringList({"2"}));
    QCOMPARE(jiehuan::jieYueRenMing(), QStringList({"王五"}));
    // Each name once, in the order of their bytes.
    for (int i = 3; i <= 6; ++i)
        zengShu(i, QStringLiteral("书%1").arg(i));
    for (const auto& j : {qMakePair(3, QStringLiteral("Alice")), qMakePair(4, QStringLiteral("王五")),
                          qMakePair(5, QStringLiteral("张三"))})
        QVERIFY(jiehuan::jieChu(j.first, j.second, QDate(2026, 1, 1)).wan());
    QCOMPARE(jiehuan::jieYueRenMing(), QStringList({"Alice", "张三", "王五"}));
    QVERIFY(jiehuan::huanHui(2, QDate(2026, 1, 2)).wan());
    QCOMPARE(shuji::duQu(2).shu.jieYueReng, QString());
    QCOMPARE(shuji::duQu(2).shu.zhuangTai, WEI_JIE);
}

void tst_store::deleteKeepsCounterAtHighestId()
{
    KuJia k;
    for (int i = 1; i <= 3; ++i)
        zengShu(i, QStringLiteral("书%1").arg(i));
    const bool youJiShu = !pgceshi::kaiQi();
    QVERIFY(shuji::shanChu(3, QDate(2026, 1, 1)).wan());
    if (youJiShu)
        QCOMPARE(xuLie(QStringLiteral("shuJi")), 2LL);
    QVERIFY(shuji::shanChu(1, QDate(2026, 1, 1)).wan());  // a gap below the top leaves the counter
    if (youJiShu)
        QCOMPARE(xuLie(QStringLiteral("shuJi")), 2LL);
    QVERIFY(shuji::shanChu(2, QDate(2026, 1, 1)).wan());  // nothing left: the counter stays
    if (youJiShu)
        QCOMPARE(xuLie(QStringLiteral("shuJi")), 2LL);
    QCOMPARE(shuji::zuiDaId().zhi.isNull(), true);

    for (const char* ming : {"a", "b", "c"})
        QVERIFY(yonghu::zengJia(QString::fromLatin1(ming), QStringLiteral("p"), LEI_XING_NORMAL).wan());
    QVERIFY(yonghu::shanChu(4).wan());
    QCOMPARE(xuLie(QStringLiteral("users")), 3LL);
    QVERIFY(yonghu::zengJia(QStringLiteral("d"), QStringLiteral("p"), LEI_XING_NORMAL).wan());
    QCOMPARE(lieYi(yonghu::suoYou()), QStringList({"1", "2", "3", "4"}));
}

void tst_store::failedStatementsCarryDriverText()
{
    KuJia k;
    // A read that fails is not "no rows".
    const store::ZhiJieGuo meiBiao = store::duZhi({QStringLiteral("SELECT id FROM meiYouZheZhangBiao"), {}});
    QVERIFY(!meiBiao.wan());
    // PostgreSQL folds unquoted names to lower case in its text.
    QVERIFY(meiBiao.cuoWu.contains(QStringLiteral("meiYouZheZhangBiao"),
                                   pgceshi::kaiQi() ? Qt::CaseInsensitive : Qt::CaseSensitive));
    const store::ZhiJieGuo meiHang = shuji::idCunZai(42);
    QVERIFY(meiHang.wan());
    QVERIFY(!meiHang.youHang);
    const store::HangJieGuo h = store::duHang({QStringLiteral("SELECT nope FROM shuJi"), {}}, 1);
    QVERIFY(!h.wan());
    QVERIFY(!h.cuoWu.isEmpty());

    // A write the schema refuses (shuMing NOT NULL, duplicate primary key).
    shuji::ShuJi s;
    store::JieGuo w = store::xie({QStringLiteral("INSERT INTO shuJi (id, shuMing) VALUES (?, ?)"), {1, QVariant()}});
    QVERIFY(!w.wan());
    QVERIFY2(w.cuoWu.contains(pgceshi::kaiQi() ? QStringLiteral("not-null") : QStringLiteral("NOT NULL")),
             qPrintable(w.cuoWu));
    QVERIFY(w.jieJu != store::JieJu::BeiZhan);
    zengShu(1, QStringLiteral("一"));
    // A key another row holds: nothing written, told apart as another desk's row; the
    // driver's text stays for the record.
    const QString chaRu = QStringLiteral("INSERT INTO shuJi (id, shuMing) VALUES (?, ?)");
    w = store::xie({chaRu, {1, QStringLiteral("二")}});
    QVERIFY(!w.wan());
    QCOMPARE(w.jieJu, store::JieJu::BeiZhan);
    QVERIFY(!w.cuoWu.isEmpty());
    w = store::shiWu({{chaRu, {2, QStringLiteral("二")}}, {chaRu, {1, QStringLiteral("三")}}});
    QVERIFY(!w.wan());
    QCOMPARE(w.jieJu, store::JieJu::BeiZhan);
    QVERIFY(!shuji::idCunZai(2).youHang);
    QCOMPARE(lieYi(store::duHang(shuji::suoYouYuJu(), 11)), QStringList{"1"});
}

void tst_store::addTakesItsIdInsideTheWrite_data()
{
    QTest::addColumn<QList<int>>("you");  // ids stored before
    QTest::addColumn<int>("xianShi");     // the id the desk showed
    QTest::addColumn<int>("xin");         // the id the book gets
    QTest::newRow("shown id free") << QList<int>{1, 2} << 3 << 3;
    QTest::newRow("empty table") << QList<int>{} << 1 << 1;
    QTest::newRow("shown id taken") << QList<int>{1, 2, 3} << 3 << 4;
    QTest::newRow("shown id and more taken") << QList<int>{1, 2, 3, 4, 5} << 3 << 6;
    QTest::newRow("highest deleted since it was shown") << QList<int>{1} << 3 << 3;
}

void tst_store::addTakesItsIdInsideTheWrite()
{
    QFETCH(QList<int>, you);
    QFETCH(int, xianShi);
    QFETCH(int, xin);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    for (int id : you)
        zengShu(id, QStringLiteral("书%1").arg(id));
    // An open loan of a book that was deleted under the id the new book gets: not the new
    // book's loan.
    QVERIFY(store::xie({QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, jieYueRen) VALUES (?, '旧书', '旧人')"),
                        {xin}})
                .wan());
    shuji::ShuJi s;
    s.shuMing = QStringLiteral("新书");
    s.zhuangTai = YI_JIE;
    s.jieYueReng = QStringLiteral("甲");
    const shuji::ZengJieGuo jg = shuji::zengJia(xianShi, s, QDate(2026, 1, 1));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(jg.id, store::Id(xin));
    QCOMPARE(shuji::duQu(xin).shu.shuMing, QStringLiteral("新书"));
    const store::HangJieGuo jiLu = store::duHang(
        {QStringLiteral("SELECT jieYueRen, guiHuan, shuYiShanChu FROM jieYueJiLu WHERE shuId = ? ORDER BY id"), {xin}},
        3);
    QCOMPARE(jiLu.hang, (store::HangJi{{"旧人", "1", "1"}, {"甲", "0", "0"}}));
}

void tst_store::transactionIsAllOrNothing()
{
    KuJia k;
    zengShu(1, QStringLiteral("一"));
    const store::JieGuo jg = store::shiWu({{QStringLiteral("DELETE FROM shuJi WHERE id = ?"), {1}},
                                           {QStringLiteral("INSERT INTO meiYouZheZhangBiao VALUES (1)"), {}}});
    QVERIFY(!jg.wan());
    QVERIFY(!jg.cuoWu.isEmpty());
    QVERIFY(shuji::idCunZai(1).youHang);  // the first statement was rolled back
    // The connection is usable again afterwards, outside any transaction.
    QVERIFY(shuji::shanChu(1, QDate(2026, 1, 1)).wan());
    QVERIFY(!shuji::idCunZai(1).youHang);
}

void tst_store::stoppedImportWritesNothing()
{
    KuJia k;
    zengShu(1, QStringLiteral("原有"));
    QVector<shuji::ShuJi> shu(5);
    for (int i = 0; i < shu.size(); ++i) {
        shu[i].shuMing = QStringLiteral("导入%1").arg(i);
        shu[i].zhuangTai = i == 4 ? YI_JIE : WEI_JIE;
        shu[i].jieYueReng = i == 4 ? QStringLiteral("小明") : QString();
    }
    // Stopped after three books are written, within the one transaction.
    QVector<int> tingDao;
    const store::JieGuo jg = shuji::piLiangZengJia(shu, QDate(2026, 1, 1), [&](int yiXie) {
        tingDao << yiXie;
        return yiXie < 3;
    });
    QVERIFY(!jg.wan());
    QCOMPARE(jg.cuoWu, QStringLiteral("已取消。"));
    QCOMPARE(tingDao, (QVector<int>{0, 1, 2, 3}));
    QCOMPARE(lieYi(store::duHang({QStringLiteral("SELECT id FROM shuJi ORDER BY id"), {}}, 1)), QStringList{QStringLiteral("1")});
    // Not stopped: every book, and the count heard up to the last one.
    tingDao.clear();
    QVERIFY(shuji::piLiangZengJia(shu, QDate(2026, 1, 1), [&](int yiXie) {
                tingDao << yiXie;
                return true;
            }).wan());
    QCOMPARE(tingDao, (QVector<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(store::duHang({QStringLiteral("SELECT id FROM shuJi ORDER BY id"), {}}, 1).hang.size(), 6);
}

void tst_store::workerThreadWritesThroughItsOwnConnection()
{
    KuJia k;
    zengShu(1, QStringLiteral("原有"));
    QString cuoWu = QStringLiteral("not run");
    QString ming;
    store::JieGuo jg;
    QVector<shuji::ShuJi> shu(2);
    shu[0].shuMing = QStringLiteral("线程甲");
    shu[1].shuMing = QStringLiteral("线程乙");
    std::unique_ptr<QThread> xian(QThread::create([&] {
        const store::XianChengLianJie lianJie;
        cuoWu = lianJie.cuoWu();
        ming = store::xianChengLianJieMing();
        jg = shuji::piLiangZengJia(shu, QDate(2026, 1, 1));
    }));
    xian->start();
    QVERIFY(xian->wait(30000));
    QCOMPARE(cuoWu, QString());
    QVERIFY(!ming.isEmpty());
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    // The window's connection sees the books; the worker's connection went with its thread.
    QCOMPARE(store::duHang({QStringLiteral("SELECT id FROM shuJi ORDER BY id"), {}}, 1).hang.size(), 3);
    QVERIFY(!QSqlDatabase::contains(ming));
    QCOMPARE(store::xianChengLianJieMing(), QString());
    if (pgceshi::kaiQi())
        return;
    // Without a live file the worker's connection makes none: that is the open step's to do.
    store::lianJie().close();
    QVERIFY(QFile::remove(store::shuJuKuLuJing()));
    xian.reset(QThread::create([&] {
        const store::XianChengLianJie lianJie;
        cuoWu = lianJie.cuoWu();
        jg = shuji::piLiangZengJia(shu, QDate(2026, 1, 1));
    }));
    xian->start();
    QVERIFY(xian->wait(30000));
    QVERIFY(!cuoWu.isEmpty());
    QVERIFY(!jg.wan());
    QVERIFY(!QFileInfo::exists(store::shuJuKuLuJing()));
}

void tst_store::writesOnlyFromTheStateSeen()
{
    KuJia k;
    const QDate d(2026, 1, 1);
    zengShu(1, QStringLiteral("一"));
    // A return of a book on the shelf, a lend of a lent or missing book: nothing written.
    store::JieGuo jg = jiehuan::huanHui(1, d);
    QVERIFY(!jg.wan());
    QCOMPARE(jg.jieJu, store::JieJu::BeiZhan);
    QCOMPARE(jg.cuoWu, QString());
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("甲"), d).wan());
    jg = jiehuan::jieChu(1, QStringLiteral("乙"), d);
    QVERIFY(!jg.wan());
    QCOMPARE(jg.jieJu, store::JieJu::BeiZhan);
    QCOMPARE(shuji::duQu(1).shu.jieYueReng, QStringLiteral("甲"));
    QCOMPARE(store::duHang({QStringLiteral("SELECT jieYueRen FROM jieYueJiLu WHERE guiHuan = 0"), {}}, 1).hang,
             store::HangJi{QStringList{QStringLiteral("甲")}});
    QCOMPARE(jiehuan::jieChu(42, QStringLiteral("乙"), d).jieJu, store::JieJu::BeiZhan);
    QVERIFY(jiehuan::huanHui(1, d).wan());
    QCOMPARE(jiehuan::huanHui(1, d).jieJu, store::JieJu::BeiZhan);

    // A title that is stored already is not added again; case and blanks count.
    shuji::ShuJi s;
    s.shuMing = QStringLiteral("一");
    s.zhuangTai = WEI_JIE;
    jg = shuji::zengJia(2, s, d);
    QVERIFY(!jg.wan());
    QCOMPARE(jg.jieJu, store::JieJu::BeiZhan);
    QVERIFY(!shuji::idCunZai(2).youHang);
    s.shuMing = QStringLiteral("一 ");
    QVERIFY(shuji::zengJia(2, s, d).wan());
    QCOMPARE(lieYi(store::duHang(shuji::suoYouYuJu(), 11)), QStringList({"1", "2"}));
}

void tst_store::editsReportWhatTheyReplaced()
{
    KuJia k;
    const QDate d(2026, 1, 1);
    zengShu(1, QStringLiteral("一"), QStringLiteral("甲"));
    zengShu(2, QStringLiteral("二"));
    // Another desk wrote between this desk's read and its write: the write still wins and
    // hands back what it replaced.
    QVERIFY(store::xie({QStringLiteral("UPDATE shuJi SET zuoZhe = '乙', ISBN = '978' WHERE id = 1"), {}}).wan());
    shuji::GaiJieGuo jg = shuji::gengXinLie(1, QStringLiteral("zuoZhe"), QStringLiteral("丙"), d);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QVERIFY(jg.jieJu != store::JieJu::HangMeiLe);
    QCOMPARE(jg.jiu.zuoZhe, QStringLiteral("乙"));
    QCOMPARE(shuji::duQu(1).shu.zuoZhe, QStringLiteral("丙"));
    QCOMPARE(shuji::duQu(1).shu.ISBN, QStringLiteral("978"));  // a cell write leaves the rest alone

    // A title another book has: nothing written, both books as they were.
    jg = shuji::gengXinLie(1, QStringLiteral("shuMing"), QStringLiteral("二"), d);
    QVERIFY(!jg.wan());
    QCOMPARE(jg.jieJu, store::JieJu::BeiZhan);
    shuji::ShuJi s = shuji::duQu(1).shu;
    s.shuMing = QStringLiteral("二");
    s.beiZhu = QStringLiteral("备注");
    jg = shuji::xiuGai(1, s, d);
    QCOMPARE(jg.jieJu, store::JieJu::BeiZhan);
    QCOMPARE(lieYi(store::duHang({QStringLiteral("SELECT shuMing FROM shuJi ORDER BY id"), {}}, 1)),
             QStringList({"一", "二"}));
    QCOMPARE(shuji::duQu(1).shu.beiZhu, QString());
    // Keeping a title that an older file holds twice is no clash.
    QVERIFY(store::xie({QStringLiteral("UPDATE shuJi SET shuMing = '一' WHERE id = 2"), {}}).wan());
    s.shuMing = QStringLiteral("一");
    jg = shuji::xiuGai(1, s, d);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(jg.jiu.zuoZhe, QStringLiteral("丙"));
    QCOMPARE(shuji::duQu(1).shu.beiZhu, QStringLiteral("备注"));

    // A book deleted meanwhile: refused without a driver text, no row made.
    QVERIFY(shuji::shanChu(2, d).wan());
    for (const shuji::GaiJieGuo& weiZhi :
         {shuji::gengXinLie(2, QStringLiteral("ISBN"), QStringLiteral("x"), d), shuji::xiuGai(2, s, d)}) {
        QVERIFY(!weiZhi.wan());
        QCOMPARE(weiZhi.jieJu, store::JieJu::HangMeiLe);
        QVERIFY(weiZhi.jieJu != store::JieJu::BeiZhan);
        QCOMPARE(weiZhi.cuoWu, QString());
    }
    QVERIFY(!shuji::idCunZai(2).youHang);

    // Users: names are checked inside the write; a deleted user is refused.
    QVERIFY(yonghu::zengJia(QStringLiteral("bob"), QStringLiteral("pw"), LEI_XING_NORMAL).wan());
    const store::JieGuo chong = yonghu::zengJia(QStringLiteral("bob"), QStringLiteral("pw2"), LEI_XING_ADMIN);
    QVERIFY(!chong.wan());
    QCOMPARE(chong.jieJu, store::JieJu::BeiZhan);
    QCOMPARE(store::duZhi({QStringLiteral("SELECT count(*) FROM users WHERE \"user\" = 'bob'"), {}}).zhi.toInt(), 1);
    const store::Id bob =
        store::duZhi({QStringLiteral("SELECT id FROM users WHERE \"user\" = 'bob'"), {}}).zhi.toLongLong();
    QCOMPARE(yonghu::gengXinLie(bob, 1, QStringLiteral("admin")).jieJu, store::JieJu::BeiZhan);
    QCOMPARE(yonghu::xiuGai(bob, QStringLiteral("admin"), QStringLiteral("pw"), LEI_XING_NORMAL).jieJu,
             store::JieJu::BeiZhan);
    QVERIFY(store::xie({QStringLiteral("UPDATE users SET leiXing = ? WHERE id = ?"), {LEI_XING_ADMIN, bob}}).wan());
    yonghu::GaiJieGuo yg = yonghu::gengXinLie(bob, 3, LEI_XING_NORMAL);
    QVERIFY(yg.wan());
    QCOMPARE(yg.jiu.leiXing, LEI_XING_ADMIN);
    QCOMPARE(yg.jiu.ming, QStringLiteral("bob"));
    QVERIFY(yonghu::shanChu(bob).wan());
    yg = yonghu::gengXinLie(bob, 1, QStringLiteral("carol"));
    QVERIFY(!yg.wan());
    QCOMPARE(yg.jieJu, store::JieJu::HangMeiLe);
    QVERIFY(yg.jieJu != store::JieJu::BeiZhan);
    QCOMPARE(store::duZhi({QStringLiteral("SELECT count(*) FROM users"), {}}).zhi.toInt(), 1);
}

void tst_store::columnWritesComeFromAFixedTable()
{
    KuJia k;
    zengShu(1, QStringLiteral("一"));
    // The id, a name in another case (SQLite would take it), text that would run as SQL.
    for (const QString& lie : {QString(), QStringLiteral("id"), QStringLiteral("shuming"), QStringLiteral("beiZhu2"),
                               QStringLiteral("shuMing = shuMing, beiZhu")}) {
        const store::JieGuo jg = shuji::gengXinLie(1, lie, QStringLiteral("x"), QDate(2026, 1, 1));
        QVERIFY(!jg.wan());
        QCOMPARE(jg.cuoWu, QStringLiteral("无效的列。"));
    }
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("beiZhu"), QStringLiteral("备注"), QDate(2026, 1, 1)).wan());
    QCOMPARE(shuji::duQu(1).shu.beiZhu, QStringLiteral("备注"));
    for (int lie : {0, 4})
        QCOMPARE(yonghu::gengXinLie(1, lie, QStringLiteral("x")).cuoWu, QStringLiteral("无效的列。"));
    // A password cell is stored hashed.
    QVERIFY(yonghu::gengXinLie(1, 2, QStringLiteral("neu")).wan());
    QVERIFY(yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("neu")).tongGuo);
    QVERIFY(!yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip")).tongGuo);
}

void tst_store::passwordRule()
{
    KuJia k;
    const QString h = mima::haXi(QStringLiteral("p@ss"));
    QVERIFY(h.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(h != mima::haXi(QStringLiteral("p@ss")));  // salted
    QVERIFY(mima::yanZheng(h, QStringLiteral("p@ss")));
    QVERIFY(!mima::yanZheng(h, QStringLiteral("p@sS")));
    // A clear value from an older file is compared unchanged.
    QVERIFY(store::xie({QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES (?, ?, ?)"),
                        {QStringLiteral("old"), QStringLiteral("clear1"), LEI_XING_NORMAL}})
                .wan());
    const yonghu::DengLuJieGuo ok = yonghu::dengLu(QStringLiteral("old"), QStringLiteral("clear1"));
    QVERIFY(ok.tongGuo);
    QCOMPARE(ok.leiXing, LEI_XING_NORMAL);
    QVERIFY(!yonghu::dengLu(QStringLiteral("old"), QStringLiteral("clear")).tongGuo);
    QVERIFY(!yonghu::dengLu(QStringLiteral("nobody"), QStringLiteral("clear1")).tongGuo);
    QVERIFY(!yonghu::dengLu(QStringLiteral("OLD"), QStringLiteral("clear1")).tongGuo);
}

QTEST_GUILESS_MAIN(tst_store)
#include "tst_store.moc"
