// The register of readers without a window: the rules of lending to a reader, renewals, the
// link of free names, class lists, the school year, the lists with card and class, and every
// path that copies a whole database keeping the readers.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "duzhe.h"
#include "fuwuqibeifen.h"
#include "kuaizhao.h"
#include "kujia.h"
#include "loans.h"
#include "password.h"
#include "qianyi.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every date in the expected strings counts from this day: readers show 2026-03-10 as their
// registration date, a loan taken on it falls due on 2026-04-09, and D0.addDays(31) is 2026-04-10,
// one day late.
const QDate D0(2026, 3, 10);

// Adds book `id` as not lent (WEI_JIE) on D0. A failing add ends only this helper, with the
// store's error as the message.
void zengShu(store::Id id, const QString& shuMing)
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.zhuangTai = WEI_JIE;
    const store::JieGuo jg = shuji::zengJia(id, s, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

// Returns the new reader's id, or 0 when the register refuses it, so callers test the result with
// > 0. With no more arguments the reader is a student of 三年级一班.
store::Id zengDuZhe(const QString& kaHao, const QString& xingMing, const QString& leiBie = duzhe::XUE_SHENG,
                    const QString& banJi = QStringLiteral("三年级一班"))
{
    duzhe::DuZhe d;
    d.kaHao = kaHao;
    d.xingMing = xingMing;
    d.leiBie = leiBie;
    d.banJi = banJi;
    const duzhe::ZengJieGuo jg = duzhe::zengJia(d, D0);
    return jg.wan() ? jg.id : 0;
}

// "duZheId|jieYueRen|chaoXianQueRen" of the open record of book `shuId`.
QString kaiQi(store::Id shuId)
{
    // Gives an empty string when the book has no open record, since value(0) on an empty row list
    // gives an empty row. A loan with no linked reader starts with '|', as in "|某人|".
    return store::duHang({QStringLiteral("SELECT duZheId, jieYueRen, chaoXianQueRen FROM jieYueJiLu"
                                         " WHERE shuId = ? AND guiHuan = 0"),
                          {shuId}},
                         3)
        .hang.value(0)
        .join(QLatin1Char('|'));
}

QStringList duZheHang()
{
    // The first column of each reader row is dropped, so expected rows begin with the card number.
    // The tests below see the rows in card order.
    QStringList r;
    for (const store::Hang& h : duzhe::suoYou().hang)
        r << h.mid(1).join(QLatin1Char('|'));
    return r;
}

}  // namespace

// Every slot that uses the store builds a KuJia first and checks its result, showing both of its
// error texts when it fails.
class tst_readers : public QObject
{
    Q_OBJECT
private slots:
    // mima::chuShiHua must succeed once before any slot runs.
    void initTestCase() { QVERIFY(mima::chuShiHua()); }
    void registerAddModifyRemove();
    void searchComparesLikeTheFile_data();
    void searchComparesLikeTheFile();
    void limitAndOverdueBlock();
    void renewal();
    void freeNamesLinkOnlyOneActiveReader_data();
    void freeNamesLinkOnlyOneActiveReader();
    void classListImport();
    void nextGrade_data();
    void nextGrade();
    void moveUpAndRetire();
    void listsCarryCardAndClass();
    void unregisteredNamesBecomeReaders();
    void copiesKeepTheReaders();
};

void tst_readers::registerAddModifyRemove()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    const store::Id a = zengDuZhe(QStringLiteral("K1"), QStringLiteral("王小明"));
    QVERIFY(a > 0);
    duzhe::DuZhe d;
    d.kaHao = QStringLiteral("K1");
    d.xingMing = QStringLiteral("李四");
    const duzhe::ZengJieGuo zhan = duzhe::zengJia(d, D0);
    QVERIFY2(zhan.jieJu == store::JieJu::BeiZhan, qPrintable(zhan.cuoWu));  // card taken
    // A card of only spaces counts as empty and is refused with the message below.
    d.kaHao = QStringLiteral(" ");
    QCOMPARE(duzhe::zengJia(d, D0).cuoWu, QStringLiteral("卡号不能为空。"));
    d.kaHao = QStringLiteral("K2");
    // An unknown kind fails outright (ShiBai), not as a clash.
    d.leiBie = QStringLiteral("校长");
    QCOMPARE(duzhe::zengJia(d, D0).jieJu, store::JieJu::ShiBai);
    d.leiBie.clear();
    // Ids grow with each registration, so b, added after a, must be larger.
    const store::Id b = duzhe::zengJia(d, D0).id;
    QVERIFY(b > a);
    // The card is trimmed before lookup: " K2 " finds the reader stored as K2.
    QCOMPARE(duzhe::anKaHao(QStringLiteral(" K2 ")).duZhe.xingMing, QStringLiteral("李四"));
    QCOMPARE(duzhe::souSuo(QStringLiteral("k2")).hang.size(), 1);  // ASCII letters fold
    QCOMPARE(duzhe::souSuo(QStringLiteral("一班")).hang.size(), 1);

    // A renamed reader's open loan follows; a card of another reader is refused.
    zengShu(1, QStringLiteral("一"));
    // Reader b borrows book 1, so the rename below has an open loan to carry.
    QVERIFY(jiehuan::jieGeiDuZhe(1, b, D0).wan());
    duzhe::DuZhe x = duzhe::duQu(b).duZhe;
    x.kaHao = QStringLiteral("K1");
    // Taking a's card K1 is a clash (BeiZhan) for an existing reader as well as for a new one.
    QCOMPARE(duzhe::xiuGai(b, x).jieJu, store::JieJu::BeiZhan);
    x.kaHao = QStringLiteral("K2");
    x.xingMing = QStringLiteral("李四四");
    // The rename returns the previous record in jiu. The book's borrower field and the open
    // record's name both switch to 李四四, and the record keeps b's id.
    const duzhe::GaiJieGuo g = duzhe::xiuGai(b, x);
    QVERIFY2(g.wan(), qPrintable(g.cuoWu));
    QCOMPARE(g.jiu.xingMing, QStringLiteral("李四"));
    QCOMPARE(shuji::duQu(1).shu.jieYueReng, QStringLiteral("李四四"));
    QCOMPARE(kaiQi(1), QStringLiteral("%1|李四四|").arg(b));

    // Removal is refused while a loan is open; afterwards history keeps the name.
    QCOMPARE(duzhe::shanChu(b).jieJu, store::JieJu::BeiZhan);
    // Setting b to TING_YONG does not stop the return that follows, and only after that return
    // does the delete succeed.
    QVERIFY(duzhe::sheZhuangTai(b, duzhe::TING_YONG).wan());
    QVERIFY(jiehuan::huanHui(1, D0).wan());
    QVERIFY(duzhe::shanChu(b).wan());
    // Deleting again, or editing the removed reader, reports the row as gone (HangMeiLe).
    QCOMPARE(duzhe::shanChu(b).jieJu, store::JieJu::HangMeiLe);
    QCOMPARE(duzhe::xiuGai(b, x).jieJu, store::JieJu::HangMeiLe);
    // Empty filters: the history still holds the one returned loan, with the reader's last name in
    // column 2.
    const store::HangJieGuo li = jieyue::lieChuDuZhe(jieyue::LieBiao::LiShi, D0, QString(), QString());
    QCOMPARE(li.hang.size(), 1);
    QCOMPARE(li.hang.first().at(2), QStringLiteral("李四四"));
}

void tst_readers::searchComparesLikeTheFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cards");
    // Each row gives a search text and the cards it must find, in the order returned. The "%" row
    // shows AB-01, X3, ab_02: cards in byte order, capitals before small letters.
    QTest::newRow("letters fold in the card") << "ab" << QStringList{"AB-01", "ab_02"};
    QTest::newRow("letters fold in the name") << "tom" << QStringList{"ab_02"};
    QTest::newRow("class") << "一班" << QStringList{"AB-01"};
    QTest::newRow("no letters, contact") << "1号" << QStringList{"AB-01", "X3"};
    // Only AB-01's contact, C:\1号, has a backslash before the 1. X3's contact 1号 has none, so the
    // backslash is matched as a plain character.
    QTest::newRow("a backslash is itself") << "\\1" << QStringList{"AB-01"};
    // _0 needs one character before a 0: AB-01 has -0 and ab_02 has _0, while X3 has no 0.
    QTest::newRow("_ stands for one character") << "_0" << QStringList{"AB-01", "ab_02"};
    QTest::newRow("% stands for any") << "%" << QStringList{"AB-01", "X3", "ab_02"};
}

void tst_readers::searchComparesLikeTheFile()
{
    QFETCH(QString, text);
    QFETCH(QStringList, cards);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    // Three readers are registered: AB-01 in 三年级一班, ab_02 named Tom in 三年级二班, and X3 with no
    // class. Only AB-01 and X3 get a contact.
    const store::Id a = zengDuZhe(QStringLiteral("AB-01"), QStringLiteral("王小明"));
    zengDuZhe(QStringLiteral("ab_02"), QStringLiteral("Tom"), duzhe::XUE_SHENG, QStringLiteral("三年级二班"));
    const store::Id x = zengDuZhe(QStringLiteral("X3"), QStringLiteral("李雷"), duzhe::XUE_SHENG, QString());
    // Contacts are set by editing after registration. Each reader is read back first, so the edit
    // keeps its other fields.
    for (const auto& [id, lianXi] : {std::pair<store::Id, QString>{a, QStringLiteral("C:\\1号")},
                                     std::pair<store::Id, QString>{x, QStringLiteral("1号")}}) {
        duzhe::DuZhe d = duzhe::duQu(id).duZhe;
        d.lianXi = lianXi;
        QVERIFY(duzhe::xiuGai(id, d).wan());
    }
    const store::HangJieGuo jg = duzhe::souSuo(text);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QStringList ka;
    for (const store::Hang& h : jg.hang)
        ka << h.at(1);
    QCOMPARE(ka, cards);
}

void tst_readers::limitAndOverdueBlock()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    for (int i = 1; i <= 5; ++i)
        zengShu(i, QStringLiteral("书%1").arg(i));
    const store::Id xue = zengDuZhe(QStringLiteral("S1"), QStringLiteral("王小明"));
    // Three loans fill the student's limit of 3 (the xianE checked below).
    for (int i = 1; i <= 3; ++i) {
        const jiehuan::DuZheJieChuJieGuo jg = jiehuan::jieGeiDuZhe(i, xue, D0);
        QVERIFY2(jg.wan(), qPrintable(jg.cuoWu + jg.shuoMing));
    }
    // The fourth lend is refused as ChaoXian. The book stays not lent, and the reader's page shows
    // no loans left.
    jiehuan::DuZheJieChuJieGuo jg = jiehuan::jieGeiDuZhe(4, xue, D0);
    QCOMPARE(jg.jieJu, store::JieJu::BeiZhan);
    QCOMPARE(jg.juJue, jiehuan::JuJue::ChaoXian);
    QCOMPARE(jg.xianE, 3);
    QCOMPARE(shuji::duQu(4).shu.zhuangTai, WEI_JIE);
    QCOMPARE(duzhe::ye(xue, D0).haiKeJie, 0);

    // Undo of a lend frees a place; a raised limit lets the fourth in.
    jiehuan::JieHuanJieGuo chu = jiehuan::jieGeiDuZhe(4, xue, D0);
    QCOMPARE(chu.jieJu, store::JieJu::BeiZhan);
    QVERIFY(jiehuan::huanHui(3, D0).wan());
    chu = jiehuan::jieGeiDuZhe(4, xue, D0);
    QVERIFY(chu.wan());
    QVERIFY(jiehuan::cheXiaoJieChu(4, chu).wan());
    QCOMPARE(duzhe::ye(xue, D0).haiKeJie, 1);

    // Thirty-one days later books 1 and 2 are overdue: refused, naming them.
    const QDate hou = D0.addDays(31);
    // Books 1 and 2 fell due on 2026-04-09, so on 2026-04-10 they are one day late. The refusal
    // lists their titles, and its text quotes them in 《》.
    jg = jiehuan::jieGeiDuZhe(4, xue, hou);
    QCOMPARE(jg.juJue, jiehuan::JuJue::YuQi);
    QCOMPARE(jg.yuQiShuMing, QStringList({"书1", "书2"}));
    QVERIFY2(jg.shuoMing.contains(QStringLiteral("《书1》")), qPrintable(jg.shuoMing));
    const duzhe::YeJieGuo ye = duzhe::ye(xue, hou);
    QCOMPARE(ye.yuQiShu, 2);
    QCOMPARE(ye.dangQian.first().yuQiTian, 1);
    // An administrator's confirmation lets it through once, and the record keeps it.
    jg = jiehuan::jieGeiDuZhe(4, xue, hou, jiehuan::queRenWenBen(QStringLiteral("admin"), QDateTime(hou, QTime(9, 0))));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu + jg.shuoMing));
    QCOMPARE(kaiQi(4), QStringLiteral("%1|王小明|admin 2026-04-10 09:00:00").arg(xue));
    // With the block off, only the limit counts.
    QVERIFY(jiehuan::huanHui(4, hou).wan());
    duzhe::GuiZe g = duzhe::guiZe();
    g.yuQiJinJie = false;
    QVERIFY(duzhe::sheGuiZe(g).wan());
    // With yuQiJinJie false, book 4 is lent despite the overdue books and stores an empty
    // confirmation. The reader holds three loans again.
    QVERIFY(jiehuan::jieGeiDuZhe(4, xue, hou).wan());
    QCOMPARE(kaiQi(4), QStringLiteral("%1|王小明|").arg(xue));
    // A reader set to 停用 gets nothing; an unknown one neither.
    QVERIFY(duzhe::sheZhuangTai(xue, duzhe::TING_YONG).wan());
    // Book 5 would also exceed the limit, yet the refusal reported is TingYong, so the inactive
    // state is reported before the limit.
    QCOMPARE(jiehuan::jieGeiDuZhe(5, xue, hou).juJue, jiehuan::JuJue::TingYong);
    QCOMPARE(jiehuan::jieGeiDuZhe(5, xue + 100, hou).juJue, jiehuan::JuJue::MeiYouDuZhe);
    // Settings are checked before they are stored.
    g.xianE[0] = 1000;
    QCOMPARE(duzhe::sheGuiZe(g).jieJu, store::JieJu::ShiBai);
    QCOMPARE(duzhe::guiZe().xianE[0], 3);
}

void tst_readers::renewal()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    zengShu(2, QStringLiteral("二"));
    const store::Id t = zengDuZhe(QStringLiteral("T1"), QStringLiteral("张老师"), duzhe::JIAO_SHI);
    const jiehuan::DuZheJieChuJieGuo a = jiehuan::jieGeiDuZhe(1, t, D0);
    QVERIFY(a.wan());
    // The renewal extends from the old due date, not from the renewal day: 2026-04-09 plus 30 days
    // gives 2026-05-09.
    jiehuan::XuJieJieGuo x = jiehuan::xuJie(a.jiLuId, D0.addDays(5));
    QVERIFY2(x.wan(), qPrintable(x.cuoWu + x.shuoMing));
    QCOMPARE(x.yingHuanRiQi, QStringLiteral("2026-05-09"));  // due 04-09, plus 30 days
    QCOMPARE(duzhe::ye(t, D0).dangQian.first().xuJieCiShu, 1);
    // A second renewal is refused as used up. Once xuJieCiShu is raised to 3 below, the refusal
    // changes to YuQi.
    x = jiehuan::xuJie(a.jiLuId, D0.addDays(6));
    QCOMPARE(x.juJue, jiehuan::JuJue::XuJieYiMan);
    // Another loan overdue blocks the renewal of this one.
    const jiehuan::DuZheJieChuJieGuo b = jiehuan::jieGeiDuZhe(2, t, D0.addDays(-40));
    QVERIFY(b.wan());
    duzhe::GuiZe g = duzhe::guiZe();
    g.xuJieCiShu = 3;
    QVERIFY(duzhe::sheGuiZe(g).wan());
    x = jiehuan::xuJie(a.jiLuId, D0);
    QCOMPARE(x.juJue, jiehuan::JuJue::YuQi);
    QCOMPARE(x.yuQiShuMing, QStringList{"二"});
    QVERIFY(jiehuan::huanHui(1, D0).wan());
    // Once book 1 is returned, its record cannot be renewed at all (YiGuiHuan).
    QCOMPARE(jiehuan::xuJie(a.jiLuId, D0).juJue, jiehuan::JuJue::YiGuiHuan);
}

void tst_readers::freeNamesLinkOnlyOneActiveReader_data()
{
    QTest::addColumn<QString>("ming");
    QTest::addColumn<int>("duZhe");  // 0: none, else the reader's number below
    QTest::newRow("one active reader of the name") << QStringLiteral("王小明") << 1;
    QTest::newRow("a card number") << QStringLiteral("C3") << 3;
    QTest::newRow("a name two readers share") << QStringLiteral("李雷") << 0;
    QTest::newRow("an inactive reader's name") << QStringLiteral("韩梅梅") << 0;
    // A class written before the name matches no reader, even though reader 1 is 王小明 of that
    // class.
    QTest::newRow("the class and the name") << QStringLiteral("三年级一班王小明") << 0;
    QTest::newRow("a book label") << QStringLiteral("12") << 0;
}

void tst_readers::freeNamesLinkOnlyOneActiveReader()
{
    QFETCH(QString, ming);
    QFETCH(int, duZhe);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    // Index 0 is a placeholder, so the data column's reader numbers 1 to 4 index this array
    // directly. C2 and C3 share the name 李雷, and C4 is made inactive next.
    const store::Id id[] = {0, zengDuZhe(QStringLiteral("C1"), QStringLiteral("王小明")),
                            zengDuZhe(QStringLiteral("C2"), QStringLiteral("李雷")),
                            zengDuZhe(QStringLiteral("C3"), QStringLiteral("李雷"), duzhe::XUE_SHENG, QStringLiteral("二班")),
                            zengDuZhe(QStringLiteral("C4"), QStringLiteral("韩梅梅"))};
    QVERIFY(duzhe::sheZhuangTai(id[4], duzhe::TING_YONG).wan());
    zengShu(1, QStringLiteral("一"));
    // The open record holds the linked reader's id, or nothing, then the typed text unchanged: the
    // card C3 is stored as the name, not as 李雷.
    const QString lian = duZhe ? QString::number(id[duZhe]) : QString();
    QVERIFY(jiehuan::jieChu(1, ming, D0).wan());  // the lending panel's free name
    QCOMPARE(kaiQi(1), lian + QLatin1Char('|') + ming + QLatin1Char('|'));
    // A cell edit to another name leaves the reader; back to the name links again.
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("jieYueReng"), QStringLiteral("某人"), D0).wan());
    QCOMPARE(kaiQi(1), QStringLiteral("|某人|"));
    QVERIFY(shuji::gengXinLie(1, QStringLiteral("jieYueReng"), ming, D0).wan());
    QCOMPARE(kaiQi(1), lian + QLatin1Char('|') + ming + QLatin1Char('|'));
    // Only a loan left without a reader is a name to register.
    const store::HangJieGuo wei = duzhe::weiDengJi();
    // weiDengJi lists loans that have no linked reader. When the name links, the list is empty;
    // otherwise its single row starts with the name.
    QCOMPARE(wei.hang.size(), duZhe ? 0 : 1);
    if (!duZhe)
        QCOMPARE(wei.hang.first(), QStringList({ming, "1", "1"}));
}

void tst_readers::classListImport()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    QVERIFY(zengDuZhe(QStringLiteral("DZ00007"), QStringLiteral("老生")) > 0);
    const QString ban = QStringLiteral("三年级一班");
    // Problems are numbered by row from 0. Rows 1, 3, 4, 5, 6 and 7 are flagged, and rows 0, 2 and
    // 8 pass.
    const QVector<duzhe::DaoRuHang> hang{
        {QStringLiteral("甲"), ban, QString(), QString()},
        {QStringLiteral(" "), ban, QString(), QString()},                                // empty name
        {QStringLiteral("乙"), ban, QStringLiteral("X1"), QStringLiteral("教师")},
        {QStringLiteral("丙"), ban, QStringLiteral("X1"), QString()},                    // card twice in the file
        {QStringLiteral("丁"), ban, QStringLiteral("DZ00007"), QString()},               // card stored
        {QStringLiteral("甲"), ban, QString(), QString()},                               // name twice in the class
        {QStringLiteral("老生"), ban, QString(), QString()},                             // already in the class
        {QStringLiteral("戊"), ban, QString(), QStringLiteral("家长")},                  // unknown kind
        {QStringLiteral("甲"), QStringLiteral("三年级二班"), QString(), QString()},      // another class: fine
    };
    const duzhe::DaoRuJieGuo yu = duzhe::jianChaDaoRu(hang, D0);
    QVERIFY(yu.wan());
    QVector<int> huai;
    for (const duzhe::WenTi& w : yu.wenTi)
        huai << w.hang;
    QCOMPARE(huai, QVector<int>({1, 3, 4, 5, 6, 7}));
    QCOMPARE(duzhe::suoYou().hang.size(), 1);  // a preview writes nothing
    // daoRu writes the rows that pass and skips the flagged ones. Rows without a card get
    // generated cards after the stored DZ00007, row 2 keeps X1 and 教师, and a blank kind becomes
    // 学生.
    const duzhe::DaoRuJieGuo jg = duzhe::daoRu(hang, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(duZheHang(), QStringList({"DZ00007|老生|三年级一班|学生|||在用|2026-03-10",
                                       "DZ00008|甲|三年级一班|学生|||在用|2026-03-10",
                                       "DZ00009|甲|三年级二班|学生|||在用|2026-03-10",
                                       "X1|乙|三年级一班|教师|||在用|2026-03-10"}));
}

void tst_readers::nextGrade_data()
{
    QTest::addColumn<QString>("ban");
    QTest::addColumn<QString>("xin");
    // Each row maps a class to the class one grade up. It maps to an empty string when there is no
    // next grade: 十二年级, 高三, a name without a grade, and 13年级.
    QTest::newRow("Chinese grade") << QStringLiteral("三年级一班") << QStringLiteral("四年级一班");
    QTest::newRow("digits") << QStringLiteral("6年级2班") << QStringLiteral("7年级2班");
    QTest::newRow("ten to eleven") << QStringLiteral("十年级") << QStringLiteral("十一年级");
    QTest::newRow("junior middle") << QStringLiteral("初二(3)班") << QStringLiteral("初三(3)班");
    QTest::newRow("last grade") << QStringLiteral("十二年级一班") << QString();
    QTest::newRow("last of senior") << QStringLiteral("高三1班") << QString();
    QTest::newRow("no grade") << QStringLiteral("教师组") << QString();
    QTest::newRow("thirteen") << QStringLiteral("13年级") << QString();
}

void tst_readers::nextGrade()
{
    QFETCH(QString, ban);
    QFETCH(QString, xin);
    // Only text is mapped here, so this slot needs no store.
    QCOMPARE(duzhe::xiaYiNianJi(ban), xin);
}

void tst_readers::moveUpAndRetire()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengDuZhe(QStringLiteral("A"), QStringLiteral("甲"), duzhe::XUE_SHENG, QStringLiteral("三年级一班"));
    zengDuZhe(QStringLiteral("B"), QStringLiteral("乙"), duzhe::XUE_SHENG, QStringLiteral("四年级一班"));
    zengDuZhe(QStringLiteral("C"), QStringLiteral("丙"), duzhe::XUE_SHENG, QStringLiteral("六年级一班"));
    const store::Id d = zengDuZhe(QStringLiteral("D"), QStringLiteral("丁"), duzhe::XUE_SHENG, QStringLiteral("三年级一班"));
    QVERIFY(duzhe::sheZhuangTai(d, duzhe::TING_YONG).wan());
    int gaiLe = 0;
    // tuiBan on 六年级一班 changes one reader: C becomes 停用 and keeps its class. D, in 三年级一班, was
    // already inactive.
    QVERIFY(duzhe::tuiBan(QStringLiteral("六年级一班"), &gaiLe).wan());
    QCOMPARE(gaiLe, 1);
    // moRenShengBan gives the default class-to-class map. Removing the 六年级一班 entry keeps that
    // class where it is.
    QMap<QString, QString> m = duzhe::moRenShengBan();
    m.remove(QStringLiteral("六年级一班"));  // graduated
    // shengBan reports two readers changed through gaiLe, A and B. C is not counted, since its
    // class was taken out of the map.
    QVERIFY(duzhe::shengBan(m, &gaiLe).wan());
    QCOMPARE(gaiLe, 2);
    // Each reader moved once, though 三→四 and 四→五 ran together; the inactive stays.
    QCOMPARE(duZheHang(), QStringList({"A|甲|四年级一班|学生|||在用|2026-03-10", "B|乙|五年级一班|学生|||在用|2026-03-10",
                                       "C|丙|六年级一班|学生|||停用|2026-03-10", "D|丁|三年级一班|学生|||停用|2026-03-10"}));
}

void tst_readers::listsCarryCardAndClass()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    zengShu(2, QStringLiteral("二"));
    zengShu(3, QStringLiteral("三"));
    const store::Id a = zengDuZhe(QStringLiteral("A1"), QStringLiteral("甲"), duzhe::XUE_SHENG, QStringLiteral("一班"));
    const store::Id b = zengDuZhe(QStringLiteral("B1"), QStringLiteral("乙"), duzhe::XUE_SHENG, QStringLiteral("二班"));
    // Book 1, lent 40 days before D0 to a, is 10 days overdue. Book 3 goes to a free name with no
    // reader record.
    QVERIFY(jiehuan::jieGeiDuZhe(1, a, D0.addDays(-40)).wan());
    QVERIFY(jiehuan::jieGeiDuZhe(2, b, D0).wan());
    QVERIFY(jiehuan::jieChu(3, QStringLiteral("路人"), D0).wan());
    // Each row is reduced to title, card and class, read through the column numbers jieyue
    // exports. 路人's loan has an empty card and class.
    auto lie = [](const store::HangJieGuo& h) {
        QStringList r;
        for (const store::Hang& x : h.hang)
            r << x.at(0) + QLatin1Char('|') + x.at(jieyue::KA_HAO_LIE) + QLatin1Char('|') + x.at(jieyue::BAN_JI_LIE);
        return r;
    };
    QCOMPARE(lie(jieyue::lieChuDuZhe(jieyue::LieBiao::DangQian, D0, QString(), QString())),
             QStringList({"一|A1|一班", "二|B1|二班", "三||"}));
    QCOMPARE(lie(jieyue::lieChuDuZhe(jieyue::LieBiao::DangQian, D0, QString(), QStringLiteral("二班"))),
             QStringList({"二|B1|二班"}));
    QCOMPARE(lie(jieyue::lieChuDuZhe(jieyue::LieBiao::YuQi, D0, QString(), QStringLiteral("一班"))),
             QStringList({"一|A1|一班"}));
    // The history list applies the text and class filters together.
    QCOMPARE(lie(jieyue::lieChuDuZhe(jieyue::LieBiao::LiShi, D0, QStringLiteral("二"), QStringLiteral("二班"))),
             QStringList({"二|B1|二班"}));
    // The plain list, without reader columns, has seven columns per row.
    QCOMPARE(jieyue::lieChu(jieyue::LieBiao::DangQian, D0).hang.first().size(), 7);
    // The overdue notice for 一班 has one row: class, name, card, title, an empty column, the due
    // date 2026-02-28 (2026-01-29 plus 30 days) and 10 days late on 2026-03-10.
    const store::HangJieGuo t = duzhe::yuQiTongZhi(QStringLiteral("一班"), D0);
    QCOMPARE(t.hang.size(), 1);
    QCOMPARE(t.hang.first().join(QLatin1Char('|')), QStringLiteral("一班|甲|A1|一||2026-02-28|10"));
}

void tst_readers::unregisteredNamesBecomeReaders()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    zengShu(2, QStringLiteral("二"));
    // Two loans go to free names, both unlinked, so weiDengJi lists two.
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("小红"), D0).wan());
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("小蓝"), D0).wan());
    QCOMPARE(duzhe::weiDengJi().hang.size(), 2);
    // dengJi registers 小红 as a student of 一班 under the first generated card, DZ00001, and links
    // the open loan of book 1 to the new reader. Only 小蓝 is left unregistered.
    const duzhe::DaoRuJieGuo jg = duzhe::dengJi({QStringLiteral("小红")}, QStringLiteral("一班"), duzhe::XUE_SHENG, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    const duzhe::DuZheJieGuo d = duzhe::anKaHao(QStringLiteral("DZ00001"));
    QCOMPARE(d.duZhe.xingMing, QStringLiteral("小红"));
    QCOMPARE(kaiQi(1), QStringLiteral("%1|小红|").arg(d.duZhe.id));
    QCOMPARE(duzhe::weiDengJi().hang.size(), 1);
    QCOMPARE(duzhe::ye(d.duZhe.id, D0).dangQian.size(), 1);
}

void tst_readers::copiesKeepTheReaders()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    const store::Id a = zengDuZhe(QStringLiteral("A1"), QStringLiteral("甲"));
    zengDuZhe(QStringLiteral("B1"), QStringLiteral("乙"));
    QVERIFY(jiehuan::jieGeiDuZhe(1, a, D0).wan());
    // Snapshot of the reader rows while a has book 1 open, compared after the restore.
    const QStringList qian = duZheHang();
    QTemporaryDir muLu;
    const QString lu = muLu.filePath(QStringLiteral("beifen.dat"));
    // Without a server the test ends after checking the file copy. The rest needs the server's own
    // backup.
    if (!store::shiFuWuQi()) {
        // A backup of the file, going live again through an import's preparation.
        QVERIFY(store::wenJianDaoChu(store::shuJuKuLuJing(), lu).wan());
        // zhunBeiShangXian returns an empty message for the exported file, and
        // shiBenChengXuShuJuKu then accepts it.
        QCOMPARE(store::zhunBeiShangXian(lu), QString());
        QVERIFY(store::shiBenChengXuShuJuKu(lu));
        return;
    }
    // The server's backup, read back after the readers went; the counter follows.
    QVERIFY(store::fuWuQiDaoChu(lu).wan());
    QVERIFY(jiehuan::huanHui(1, D0).wan());
    QVERIFY(duzhe::shanChu(a).wan());
    QVERIFY(store::fuWuQiDaoRu(lu).wan());
    QCOMPARE(duZheHang(), qian);
    QCOMPARE(kaiQi(1), QStringLiteral("%1|甲|").arg(a));
    // A reader registered after the import must get an id above a+1, so the restore does not reset
    // the id counter to a lower value.
    QVERIFY(zengDuZhe(QStringLiteral("C1"), QStringLiteral("丙")) > a + 1);
    // The text returned for this backup must mention duZhe.
    QCOMPARE(store::fuWuQiHeWenJianBuTong(lu).contains(QLatin1String("duZhe")), true);
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_readers)
#include "tst_readers.moc"
