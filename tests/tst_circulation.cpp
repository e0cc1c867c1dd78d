// The lending-and-return panel: its two side searches, the recorded choice, lending,
// returning, the refusals and the rights of each user type.
#include "biaoge.h"
#include "ceshi.h"
#include "database.h"
#include "jiehuangongnenglan.h"
#include "mainwindow.h"
#include "quanju.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

using namespace ceshi;

namespace {

// Every cell of the central table, row by row, as shown.
QList<QStringList> zhongYangHang()
{
    QList<QStringList> t;
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r) {
        QStringList h;
        for (int k = 0; k < qsim_BiaoGe->columnCount(); ++k)
            h << qsim_BiaoGe->index(r, k).data().toString();
        t << h;
    }
    return t;
}

const QString WEI = QStringLiteral("未借");
const QString YI = QStringLiteral("已借");

GongXiang* gongXiang = nullptr;

// The prompt recorder, a shown window and the panel of the chosen user: the program's
// shared administrator's window, or for another account a window of its own in the same home.
struct Chang {
    TiShi tishi;
    std::unique_ptr<MainWindow> ziJi;
    MainWindow* w = nullptr;
    JieHuanGongNengLan* p = nullptr;

    // The rows of a first start; the books and loans of the case come next.
    void chuangJian()
    {
        w = &gongXiang->guanLiYuan();
        w->resize(1280, 800);
    }
    // Logs in and opens the panel; any books must be seeded before for the completion.
    void daKai(const QString& ming = QStringLiteral("admin"), const QString& miMa = QStringLiteral("tulip"))
    {
        if (ming != QLatin1String("admin") || miMa != QLatin1String("tulip")) {
            ziJi = xianShiChuangKou();
            w = ziJi.get();
            w->resize(1280, 800);
            dengLu(*w, ming, miMa);
        }
        xuanZeGongNeng(*w, w->qpb_JieHuan);
        p = qobject_cast<JieHuanGongNengLan*>(w->qgb_GongNengMianBan);
        tishi.qingKong();
    }
};

int shu(const QString& ming, const QString& isbn, const QString& zhuangTai, const QString& ren = QString(),
        const QString& beiZhu = QString())
{
    zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng, beiZhu)"
                           " VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi), ?, ?, ?, ?, ?)"),
            {ming, isbn, zhuangTai, ren, beiZhu});
    return zhi(QStringLiteral("SELECT max(id) FROM shuJi")).toInt();
}

QStringList lie(const QAbstractItemModel* m, int c = 0)
{
    QStringList t;
    for (int r = 0; r < m->rowCount(); ++r)
        t << m->index(r, c).data().toString();
    return t;
}

QStringList biaoTou(const QAbstractItemModel* m)
{
    QStringList t;
    for (int c = 0; c < m->columnCount(); ++c)
        t << m->headerData(c, Qt::Horizontal).toString();
    return t;
}

QStringList zhuangTai()
{
    QStringList t;
    for (const QVariantList& h : hang(QStringLiteral("SELECT id, zhuangTai, jieYueReng FROM shuJi ORDER BY id")))
        t << h[0].toString() + QLatin1Char('|') + h[1].toString() + QLatin1Char('|') + h[2].toString();
    return t;
}

void dianJi(QTableView* v, int r, int c = 1)
{
    // A panel just built is laid out by the event loop.
    QTRY_VERIFY2(v->viewport()->rect().contains(v->visualRect(v->model()->index(r, c)).center()), "row not visible");
    const QRect rect = v->visualRect(v->model()->index(r, c));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

void souSuo(JieHuanGongNengLan* p, bool tuShuGuan, const QString& t)
{
    (tuShuGuan ? p->qle_JieHuan_TuShuGuan_ChaXun : p->qle_JieHuan_JieShuReng_ChaXun)->setText(t);
    (tuShuGuan ? p->qpb_JieHuan_TuShuGuan_ChaXun : p->qpb_JieHuan_JieShuReng_ChaXun)->click();
}

// One book on each side, both listed; the one to lend (or return) is clicked and a
// borrower typed.
JieHuanGongNengLan* liangBenYiXuan(Chang& c, bool jie)
{
    c.chuangJian();
    shu(QStringLiteral("周易"), QStringLiteral("1"), WEI);
    shu(QStringLiteral("尚书"), QStringLiteral("2"), YI, QStringLiteral("孔"));
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    souSuo(p, true, QStringLiteral("%"));
    souSuo(p, false, QStringLiteral("%"));
    dianJi(jie ? p->qtv_JieHuan_TuShuGuan : p->qtv_JieHuan_JieShuReng, 0);
    p->qle_JieHuan_JieYueReng->setText(QStringLiteral("孟"));
    return p;
}

// Statements the window's own server session still holds prepared; -1 on the file.
int zhunBeiZhong()
{
    if (!fuWuQi())
        return -1;
    int shu = -2;
    store::yongLianJie([&shu](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")) && q.next())
            shu = q.value(0).toInt();
    });
    return shu;
}

const QStringList SAN_LIE = {QStringLiteral("ID"), QStringLiteral("书名"), QStringLiteral("ISBN")};

}  // namespace

class tst_circulation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { gongXiang = new GongXiang(true); }
    // A failed case may leave a prompt or a half-typed panel behind.
    void cleanup()
    {
        if (QTest::currentTestFailed())
            gongXiang->fangQi();
    }
    void cleanupTestCase()
    {
        delete gongXiang;
        gongXiang = nullptr;
    }
    void panelLayoutAndTables();
    void lendAndReturnEndToEnd();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void researchBetweenClickAndLendMovesTheRightRow_data();
    void researchBetweenClickAndLendMovesTheRightRow();
    void clickRecordsIdFromColumnZeroOnly();
    void onlyAdminMayLendAndReturn_data();
    void onlyAdminMayLendAndReturn();
    void sideSearches_data();
    void sideSearches();
    void listAllAndFreeSearchFillTheCentralTable();
    void failedUpdateIsReportedAndMovesNothing_data();
    void failedUpdateIsReportedAndMovesNothing();
    void anotherDeskWasFirst_data();
    void anotherDeskWasFirst();
    void aBookInAStateIsNotLent_data();
    void aBookInAStateIsNotLent();
    void borrowerCompletion();
    void centralListingFollowsLendAndReturn_data();
    void centralListingFollowsLendAndReturn();
    void listThatIsNotTheStoredBooksStaysAsItIs();
    void lendInSortedListingMatchesRelist();
};

void tst_circulation::panelLayoutAndTables()
{
    Chang c;
    c.chuangJian();
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    QVERIFY(p);
    QCOMPARE(p->title(), QString());
    QCOMPARE(p->minimumSize(), QSize(740, 130));

    struct Wei {
        QWidget* w;
        int r, c, rs, cs;
    };
    const QList<Wei> wei = {{p->qlb_JieHuan_TuShuGuan, 0, 0, 8, 1},
                            {p->qtv_JieHuan_TuShuGuan, 0, 1, 8, 7},
                            {p->qw_JieHuan_TuShuGuan_ChaXun, 9, 1, 2, 7},
                            {p->qpb_JieHuan_TuShuGuan_Jie, 0, 8, 1, 2},
                            {p->qw_JieHuan_JieYueReng, 3, 8, 1, 2},
                            {p->qpb_JieHuan_JieShuReng_Huan, 7, 8, 1, 2},
                            {p->qtv_JieHuan_JieShuReng, 0, 10, 8, 7},
                            {p->qw_JieHuan_JieShuReng_ChaXun, 9, 10, 2, 7},
                            {p->qlb_JieHuan_JieShuReng, 0, 17, 8, 1},
                            {p->qf_JieHuan_FenGeXian, 0, 18, 10, 1},
                            {p->qpb_JieHuan_LieChuSuoYouShuJi, 0, 19, 10, 1},
                            {p->qte_JieHuan_ChaXun, 0, 21, 10, 1},
                            {p->qpb_JieHuan_ChaXun, 0, 22, 10, 1}};
    for (const Wei& x : wei) {
        int r, col, rs, cs;
        const int i = p->qgl_JieHuan->indexOf(x.w);
        QVERIFY(i >= 0);
        p->qgl_JieHuan->getItemPosition(i, &r, &col, &rs, &cs);
        QCOMPARE(QList<int>({r, col, rs, cs}), QList<int>({x.r, x.c, x.rs, x.cs}));
    }
    QList<int> laShen;
    for (int col = 0; col <= 22; ++col)
        laShen << p->qgl_JieHuan->columnStretch(col);
    QCOMPARE(laShen,
             QList<int>({19, 18, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 18, 19, 1, 37, 37, 37, 37}));
    for (int r = 0; r <= 9; ++r)
        QCOMPARE(p->qgl_JieHuan->rowStretch(r), 1);

    QCOMPARE(p->qle_JieHuan_JieYueReng->maxLength(), 10);
    QCOMPARE(p->qle_JieHuan_JieYueReng->font().pointSize(), 8);
    QCOMPARE(p->qlb_JieHuan_JieYueReng->text(), QStringLiteral("借阅人:"));
    QCOMPARE(biaoQianPangDe<QLineEdit>(p, QStringLiteral("借阅人:")), p->qle_JieHuan_JieYueReng);
    for (QTableView* v : {p->qtv_JieHuan_TuShuGuan, p->qtv_JieHuan_JieShuReng}) {
        QCOMPARE(v->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(v->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(v->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(v->alternatingRowColors());
        QVERIFY(v->horizontalHeader()->height() <= 24);
        QCOMPARE(v->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        auto* m = qobject_cast<QStandardItemModel*>(v->model());
        QVERIFY(m);
        QCOMPARE(biaoTou(m), SAN_LIE);
        QCOMPARE(m->rowCount(), 0);
    }
    QVERIFY(p->qtv_JieHuan_TuShuGuan->model() != p->qtv_JieHuan_JieShuReng->model());
    QCOMPARE(p->tuShuGuanId + p->tuShuGuanHang + p->jieShuRengId + p->jieShuRengHang, 0);
    QVERIFY(c.tishi.jiLu.isEmpty());
}

void tst_circulation::lendAndReturnEndToEnd()
{
    Chang c;
    c.chuangJian();
    const int a = shu(QStringLiteral("三体"), QStringLiteral("978-1"), WEI);
    const int b = shu(QStringLiteral("三国演义"), QStringLiteral("978-2"), WEI);
    const int d = shu(QStringLiteral("三字经"), QStringLiteral("978-3"), YI, QStringLiteral("老周"));
    c.daKai();
    JieHuanGongNengLan* p = c.p;

    souSuo(p, true, QStringLiteral("三"));
    souSuo(p, false, QStringLiteral("三"));
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), QStringList({QString::number(a), QString::number(b)}));
    QCOMPARE(lie(p->qsim_JieHuan_JieShuReng), QStringList({QString::number(d)}));
    QVERIFY(c.tishi.jiLu.isEmpty());

    // Lend the second shelf book to a borrower of the full 10 characters.
    dianJi(p->qtv_JieHuan_TuShuGuan, 1);
    QCOMPARE(p->tuShuGuanId, b);
    QCOMPARE(p->tuShuGuanHang, 1);
    const QString ren = QStringLiteral("欧阳ABCDEFGH");
    p->qle_JieHuan_JieYueReng->setText(QStringLiteral("欧阳"));
    QTest::keyClicks(p->qle_JieHuan_JieYueReng, QStringLiteral("ABCDEFGHIJ"));  // cut at 10 characters
    QCOMPARE(p->qle_JieHuan_JieYueReng->text(), ren);
    c.tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QCOMPARE(c.tishi.jiLu.size(), 2);
    QCOMPARE(c.tishi.jiLu[0].biaoTi, QStringLiteral("提示"));
    QCOMPARE(c.tishi.jiLu[0].anNiu, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
    QCOMPARE(c.tishi.jiLu[0].wenBen, QStringLiteral("确定要把ID:【") + QString::number(b)
                                         + QStringLiteral("】   书名:【三国演义】   ISBN:【978-2】\n借给\n") + ren
                                         + QStringLiteral("   吗？"));
    QCOMPARE(c.tishi.jiLu[1].biaoTi, QStringLiteral("提示"));
    QCOMPARE(c.tishi.jiLu[1].wenBen, QStringLiteral("借出书籍成功。"));
    QCOMPARE(c.tishi.jiLu[1].moTai, Qt::NonModal);

    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {b}).toString(), YI);
    QCOMPARE(zhi(QStringLiteral("SELECT jieYueReng FROM shuJi WHERE id = ?"), {b}).toString(), ren);
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {a}).toString(), WEI);
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), QStringList({QString::number(a)}));
    QCOMPARE(lie(p->qsim_JieHuan_JieShuReng), QStringList({QString::number(d), QString::number(b)}));
    QCOMPARE(lie(p->qsim_JieHuan_JieShuReng, 1).last(), QStringLiteral("三国演义"));
    QCOMPARE(lie(p->qsim_JieHuan_JieShuReng, 2).last(), QStringLiteral("978-2"));
    QCOMPARE(p->qle_JieHuan_JieYueReng->text(), QString());
    QCOMPARE(p->tuShuGuanId, 0);
    QCOMPARE(p->tuShuGuanHang, 0);
    QVERIFY(!p->qtv_JieHuan_TuShuGuan->selectionModel()->hasSelection());
    QVERIFY(!p->qtv_JieHuan_TuShuGuan->hasFocus());

    // The same button again is refused until another row is clicked.
    c.tishi.qingKong();
    p->qle_JieHuan_JieYueReng->setText(QStringLiteral("x"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QCOMPARE(c.tishi.wenBen(), QStringList({QStringLiteral("没有选择图书馆书籍。")}));

    // Take it back from the end of the borrower side.
    c.tishi.qingKong();
    dianJi(p->qtv_JieHuan_JieShuReng, 1, 0);
    QCOMPARE(p->jieShuRengId, b);
    c.tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_JieShuReng_Huan->click();
    QCOMPARE(c.tishi.wenBen(),
             QStringList({QStringLiteral("确定要把ID:【") + QString::number(b)
                              + QStringLiteral("】   书名:【三国演义】   ISBN:【978-2】\n还给图书馆吗？"),
                          QStringLiteral("还回书籍成功。")}));
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {b}).toString(), WEI);
    QCOMPARE(
        zhi(QStringLiteral("SELECT jieYueReng IS NOT NULL AND jieYueReng = '' FROM shuJi WHERE id = ?"), {b}).toInt(),
        1);
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), QStringList({QString::number(a), QString::number(b)}));
    QCOMPARE(lie(p->qsim_JieHuan_JieShuReng), QStringList({QString::number(d)}));
    QCOMPARE(p->jieShuRengId, 0);
    QCOMPARE(p->qle_JieHuan_JieYueReng->text(), QStringLiteral("x"));  // a return leaves the borrower field
    QVERIFY(!p->qtv_JieHuan_JieShuReng->selectionModel()->hasSelection());
}

void tst_circulation::refusalsChangeNothing_data()
{
    QTest::addColumn<bool>("jie");       // lend, else return
    QTest::addColumn<bool>("dianJi");    // a row was clicked first
    QTest::addColumn<QString>("ren");    // borrower field
    QTest::addColumn<bool>("shanChu");   // record deleted through another connection after the click
    QTest::addColumn<QString>("daAn");   // answer to the confirmation, empty when none is expected
    QTest::addColumn<QString>("tiShi");  // the prompt shown last

    const QString meiXuan = QStringLiteral("没有选择图书馆书籍。");
    const QString meiHuan = QStringLiteral("没有选择要还的书籍。");
    const QString kong = QStringLiteral("借阅人栏不能为空。");
    const QString meiYou = QStringLiteral("所选书籍记录已不存在。");
    QTest::newRow("lend: no choice, borrower typed") << true << false << "钱七" << false << "" << meiXuan;
    QTest::newRow("lend: no choice, no borrower") << true << false << "" << false << "" << meiXuan;
    QTest::newRow("lend: choice, no borrower") << true << true << "" << false << "" << kong;
    QTest::newRow("lend: choice, record deleted") << true << true << "钱七" << true << "" << meiYou;
    QTest::newRow("lend: cancelled") << true << true << "钱七" << false << "取消"
                                     << "";
    QTest::newRow("lend: Esc") << true << true << "钱七" << false << "Esc"
                               << "";
    QTest::newRow("lend: closed") << true << true << "钱七" << false << "X"
                                  << "";
    QTest::newRow("return: no choice") << false << false << "钱七" << false << "" << meiHuan;
    QTest::newRow("return: record deleted") << false << true << "" << true << "" << meiYou;
    QTest::newRow("return: cancelled") << false << true << "钱七" << false << "取消"
                                       << "";
}

void tst_circulation::refusalsChangeNothing()
{
    QFETCH(bool, jie);
    QFETCH(bool, dianJi);
    QFETCH(QString, ren);
    QFETCH(bool, shanChu);
    QFETCH(QString, daAn);
    QFETCH(QString, tiShi);

    Chang c;
    c.chuangJian();
    shu(QStringLiteral("史记"), QStringLiteral("1"), WEI);
    const int zai = shu(QStringLiteral("汉书"), QStringLiteral("2"), WEI);
    const int chu = shu(QStringLiteral("后汉书"), QStringLiteral("3"), YI, QStringLiteral("赵六"));
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    souSuo(p, true, QStringLiteral("书"));
    souSuo(p, false, QStringLiteral("书"));
    QTableView* v = jie ? p->qtv_JieHuan_TuShuGuan : p->qtv_JieHuan_JieShuReng;
    if (dianJi)
        ::dianJi(v, 0);
    const int id = jie ? p->tuShuGuanId : p->jieShuRengId;
    QCOMPARE(id, dianJi ? (jie ? zai : chu) : 0);
    if (shanChu)
        QVERIFY(zhiXing(QStringLiteral("DELETE FROM shuJi WHERE id = ?"), {id}));
    p->qle_JieHuan_JieYueReng->setText(ren);
    const QStringList qianShu = zhuangTai();
    const QStringList qianZuo = lie(p->qsim_JieHuan_TuShuGuan);
    const QStringList qianYou = lie(p->qsim_JieHuan_JieShuReng);

    c.tishi.qingKong();
    if (!daAn.isEmpty())
        c.tishi.daFu(daAn);
    (jie ? p->qpb_JieHuan_TuShuGuan_Jie : p->qpb_JieHuan_JieShuReng_Huan)->click();

    if (daAn.isEmpty()) {
        QCOMPARE(c.tishi.wenBen(), QStringList({tiShi}));
        QCOMPARE(c.tishi.zuiHou().biaoTi, QStringLiteral("提示"));
    } else {
        QVERIFY(!c.tishi.daiDaFu());
        QCOMPARE(c.tishi.jiLu.size(), 1);  // the confirmation only
        QCOMPARE(c.tishi.jiLu[0].anNiu, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
    }
    QCOMPARE(zhuangTai(), qianShu);
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), qianZuo);
    QCOMPARE(lie(p->qsim_JieHuan_JieShuReng), qianYou);
    QCOMPARE(p->qle_JieHuan_JieYueReng->text(), ren);
    QCOMPARE(jie ? p->tuShuGuanId : p->jieShuRengId, id);

    // After a cancel, the same button asks again with the same choice and borrower.
    if (!daAn.isEmpty()) {
        c.tishi.qingKong();
        c.tishi.daFu(QStringLiteral("确定"));
        (jie ? p->qpb_JieHuan_TuShuGuan_Jie : p->qpb_JieHuan_JieShuReng_Huan)->click();
        QCOMPARE(c.tishi.zuiHouWenBen(), jie ? QStringLiteral("借出书籍成功。") : QStringLiteral("还回书籍成功。"));
        QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {id}).toString(), jie ? YI : WEI);
    }
}

void tst_circulation::researchBetweenClickAndLendMovesTheRightRow_data()
{
    QTest::addColumn<int>("dianJiHang");        // row clicked after searching "苹果" (ids 1, 2, 3)
    QTest::addColumn<QStringList>("shengXia");  // shelf ids after re-searching "香蕉" (ids 2, 3) and lending
    QTest::newRow("book now at another row") << 2 << QStringList{"2"};
    QTest::newRow("book no longer listed") << 0 << QStringList{"2", "3"};
}

void tst_circulation::researchBetweenClickAndLendMovesTheRightRow()
{
    QFETCH(int, dianJiHang);
    QFETCH(QStringList, shengXia);
    Chang c;
    c.chuangJian();
    shu(QStringLiteral("红苹果"), QStringLiteral("a"), WEI);
    shu(QStringLiteral("青苹果香蕉"), QStringLiteral("b"), WEI);
    shu(QStringLiteral("黄香蕉苹果"), QStringLiteral("c"), WEI);
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    souSuo(p, true, QStringLiteral("苹果"));
    dianJi(p->qtv_JieHuan_TuShuGuan, dianJiHang);
    const QString id = QString::number(dianJiHang + 1);
    souSuo(p, true, QStringLiteral("香蕉"));
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), QStringList({"2", "3"}));
    QCOMPARE(p->tuShuGuanId, dianJiHang + 1);  // a successful search keeps the choice

    p->qle_JieHuan_JieYueReng->setText(QStringLiteral("孙八"));
    c.tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QCOMPARE(c.tishi.zuiHouWenBen(), QStringLiteral("借出书籍成功。"));
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), shengXia);
    QCOMPARE(lie(p->qsim_JieHuan_JieShuReng), QStringList({id}));
    QCOMPARE(hang(QStringLiteral("SELECT id FROM shuJi WHERE zhuangTai = ?"), {YI}),
             QList<QVariantList>({{id.toLongLong()}}));
}

void tst_circulation::clickRecordsIdFromColumnZeroOnly()
{
    Chang c;
    c.chuangJian();
    shu(QStringLiteral("x-9"), QStringLiteral("77"), WEI);
    shu(QStringLiteral("x-8"), QStringLiteral("66"), WEI);
    shu(QStringLiteral("x-7"), QStringLiteral("55"), YI, QStringLiteral("某"));
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    souSuo(p, true, QStringLiteral("x-"));
    souSuo(p, false, QStringLiteral("x-"));

    dianJi(p->qtv_JieHuan_JieShuReng, 0, 2);
    QCOMPARE(p->jieShuRengId, 3);
    QVERIFY(p->qtv_JieHuan_JieShuReng->selectionModel()->hasSelection());
    // The ISBN cell holds "66", the title "x-8": the id comes from column 0 whatever is clicked.
    dianJi(p->qtv_JieHuan_TuShuGuan, 1, 2);
    QCOMPARE(p->tuShuGuanId, 2);
    QCOMPARE(p->tuShuGuanHang, 1);
    QVERIFY(!p->qtv_JieHuan_JieShuReng->selectionModel()->hasSelection());
    QCOMPARE(p->jieShuRengId, 3);  // the other side's choice stays
    // Moving the selection with the keyboard records nothing.
    QTest::keyClick(p->qtv_JieHuan_TuShuGuan, Qt::Key_Up);
    QCOMPARE(p->qtv_JieHuan_TuShuGuan->currentIndex().row(), 0);
    QCOMPARE(p->tuShuGuanId, 2);
    QCOMPARE(p->tuShuGuanHang, 1);
    // Losing the focus forgets nothing.
    p->qle_JieHuan_JieYueReng->setFocus();
    QTRY_VERIFY(!p->qtv_JieHuan_TuShuGuan->hasFocus());
    QCOMPARE(p->tuShuGuanId, 2);
}

void tst_circulation::onlyAdminMayLendAndReturn_data()
{
    QTest::addColumn<QString>("leiXing");
    QTest::addColumn<bool>("keJie");
    QTest::newRow("admin") << "admin" << true;
    QTest::newRow("normal") << "normal" << false;
    QTest::newRow("guest") << "guest" << false;
    QTest::newRow("Admin") << "Admin" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_circulation::onlyAdminMayLendAndReturn()
{
    QFETCH(QString, leiXing);
    QFETCH(bool, keJie);
    Chang c;
    c.chuangJian();
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES (?, ?, ?)"),
                    {QStringLiteral("lib"), QStringLiteral("pw1234"), leiXing}));
    const int id = shu(QStringLiteral("论语"), QStringLiteral("9"), WEI);
    c.daKai(QStringLiteral("lib"), QStringLiteral("pw1234"));
    QCOMPARE(dangQianLeiXing, leiXing);
    JieHuanGongNengLan* p = c.p;
    QVERIFY(p);
    QCOMPARE(p->qpb_JieHuan_TuShuGuan_Jie->isEnabled(), keJie);
    QCOMPARE(p->qpb_JieHuan_JieShuReng_Huan->isEnabled(), keJie);
    QCOMPARE(p->qlb_JieHuan_JieYueReng->isEnabled(), keJie);
    QCOMPARE(p->qle_JieHuan_JieYueReng->isEnabled(), keJie);
    for (QWidget* x :
         {static_cast<QWidget*>(p->qpb_JieHuan_TuShuGuan_ChaXun),
          static_cast<QWidget*>(p->qpb_JieHuan_JieShuReng_ChaXun),
          static_cast<QWidget*>(p->qpb_JieHuan_LieChuSuoYouShuJi), static_cast<QWidget*>(p->qpb_JieHuan_ChaXun),
          static_cast<QWidget*>(p->qle_JieHuan_TuShuGuan_ChaXun), static_cast<QWidget*>(p->qte_JieHuan_ChaXun)})
        QVERIFY(x->isEnabled());

    // Searching works for everyone; a disabled button cannot be pressed by the mouse.
    souSuo(p, true, QStringLiteral("论"));
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), QStringList({QString::number(id)}));
    dianJi(p->qtv_JieHuan_TuShuGuan, 0);
    QTest::keyClicks(p->qle_JieHuan_JieYueReng, QStringLiteral("abc"));
    c.tishi.daFu(QStringLiteral("确定"));
    QTest::mouseClick(p->qpb_JieHuan_TuShuGuan_Jie, Qt::LeftButton);
    QCOMPARE(c.tishi.daiDaFu(), !keJie);
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {id}).toString(), keJie ? YI : WEI);
}

void tst_circulation::sideSearches_data()
{
    QTest::addColumn<QString>("t");
    QTest::addColumn<QStringList>("zuo");  // shelf ids, empty = refused
    QTest::addColumn<QStringList>("you");  // borrower-side ids, empty = refused
    // Books: 1 "Qt 编程" 未借; 2 "三国演义" 已借 by 张三; 3 "O'Reilly 手册" 未借;
    // 4 "50% 折扣" 已借 by Li_Si; 5 "两  空格" 未借 with remark "未借完"; 6 "三国志" 未借.
    const QStringList zuoQuan = {"1", "3", "5", "6"};
    const QStringList youQuan = {"2", "4"};
    QTest::newRow("percent is a wildcard") << "%" << zuoQuan << youQuan;
    QTest::newRow("underscore is a wildcard") << "_" << zuoQuan << youQuan;
    QTest::newRow("quote is plain") << "'" << QStringList{"3"} << QStringList{};
    QTest::newRow("two blanks") << "  " << QStringList{"5"} << QStringList{};
    QTest::newRow("chinese") << "三国" << QStringList{"6"} << QStringList{"2"};
    QTest::newRow("chinese exact only") << "三國" << QStringList{} << QStringList{};
    QTest::newRow("ascii ignores case") << "qT" << QStringList{"1"} << QStringList{};
    QTest::newRow("status not searched") << "未借" << QStringList{"5"} << QStringList{};
    QTest::newRow("borrower name") << "li_si" << QStringList{} << QStringList{"4"};
    QTest::newRow("empty") << "" << QStringList{} << QStringList{};
}

void tst_circulation::sideSearches()
{
    QFETCH(QString, t);
    QFETCH(QStringList, zuo);
    QFETCH(QStringList, you);
    Chang c;
    c.chuangJian();
    shu(QStringLiteral("Qt 编程"), QStringLiteral("111"), WEI);
    shu(QStringLiteral("三国演义"), QStringLiteral("222"), YI, QStringLiteral("张三"));
    shu(QStringLiteral("O'Reilly 手册"), QStringLiteral("333"), WEI);
    shu(QStringLiteral("50% 折扣"), QStringLiteral("444"), YI, QStringLiteral("Li_Si"));
    shu(QStringLiteral("两  空格"), QStringLiteral("555"), WEI, QString(), QStringLiteral("未借完"));
    shu(QStringLiteral("三国志"), QStringLiteral("666"), WEI);
    c.daKai();
    JieHuanGongNengLan* p = c.p;

    // A choice on each side and a listing in the central table, to see what a search touches.
    souSuo(p, true, QStringLiteral("%"));
    souSuo(p, false, QStringLiteral("%"));
    dianJi(p->qtv_JieHuan_TuShuGuan, 0);
    dianJi(p->qtv_JieHuan_JieShuReng, 0);
    p->qpb_JieHuan_LieChuSuoYouShuJi->click();
    QCOMPARE(qsim_BiaoGe->rowCount(), 6);
    c.tishi.qingKong();

    const QString juJue =
        t.isEmpty() ? QStringLiteral("要查询的内容不能为空。") : QStringLiteral("没有符合查询条件的记录。");
    for (const bool zuoBian : {true, false}) {
        const QStringList yao = zuoBian ? zuo : you;
        QStandardItemModel* m = zuoBian ? p->qsim_JieHuan_TuShuGuan : p->qsim_JieHuan_JieShuReng;
        QStandardItemModel* ling = zuoBian ? p->qsim_JieHuan_JieShuReng : p->qsim_JieHuan_TuShuGuan;
        const QStringList lingQian = lie(ling);
        const int lingId = zuoBian ? p->jieShuRengId : p->tuShuGuanId;
        c.tishi.qingKong();
        souSuo(p, zuoBian, t);
        const int id = zuoBian ? p->tuShuGuanId : p->jieShuRengId;
        if (yao.isEmpty()) {
            QCOMPARE(c.tishi.wenBen(), QStringList({juJue}));
            QCOMPARE(m->columnCount(), 0);
            QCOMPARE(m->rowCount(), 0);
            QVERIFY(m->headerData(0, Qt::Horizontal).toString() != QStringLiteral("ID"));
            QCOMPARE(id, 0);
        } else {
            QVERIFY(c.tishi.jiLu.isEmpty());
            QCOMPARE(lie(m), yao);
            QCOMPARE(biaoTou(m), SAN_LIE);
            QCOMPARE(id, zuoBian ? 1 : 2);
            for (int r = 0; r < m->rowCount(); ++r) {
                const auto h = hang(QStringLiteral("SELECT shuMing, ISBN FROM shuJi WHERE id = ?"), {yao[r]});
                QCOMPARE(m->item(r, 1)->text(), h[0][0].toString());
                QCOMPARE(m->item(r, 2)->text(), h[0][1].toString());
            }
            QVERIFY(
                !(zuoBian ? p->qtv_JieHuan_TuShuGuan : p->qtv_JieHuan_JieShuReng)->selectionModel()->hasSelection());
        }
        QCOMPARE(lie(ling), lingQian);
        QCOMPARE(zuoBian ? p->jieShuRengId : p->tuShuGuanId, lingId);
    }
    // The two fixed conditions never list one book on both sides.
    for (const QString& id : lie(p->qsim_JieHuan_TuShuGuan))
        QVERIFY(!lie(p->qsim_JieHuan_JieShuReng).contains(id));
    QCOMPARE(qsim_BiaoGe->rowCount(), 6);
    QCOMPARE(qsim_BiaoGe->columnCount(), 11);
}

void tst_circulation::listAllAndFreeSearchFillTheCentralTable()
{
    Chang c;
    c.chuangJian();
    shu(QStringLiteral("离骚"), QStringLiteral("1"), WEI);
    shu(QStringLiteral("九歌"), QStringLiteral("2"), YI, QStringLiteral("屈"));
    shu(QStringLiteral("天问"), QStringLiteral("3"), WEI, QString(), QStringLiteral("离"));
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    QAbstractButton* lieChu = anNiu(p, QStringLiteral("列\n出\n所\n有"));
    QAbstractButton* chaXun = anNiu(p, QStringLiteral("查\n\n\n询"));
    QVERIFY(lieChu && chaXun);

    lieChu->click();
    QCOMPARE(qsim_BiaoGe->rowCount(), 3);
    QCOMPARE(qsim_BiaoGe->columnCount(), 11);
    QCOMPARE(qsim_BiaoGe->index(1, 9).data().toString(), QStringLiteral("屈"));

    p->qte_JieHuan_ChaXun->setPlainText(QStringLiteral("离"));
    chaXun->click();
    QCOMPARE(lie(qsim_BiaoGe), QStringList({"1", "3"}));
    // The status column is searched here, unlike the side searches.
    p->qte_JieHuan_ChaXun->setPlainText(QStringLiteral("已借"));
    chaXun->click();
    QCOMPARE(lie(qsim_BiaoGe), QStringList({"2"}));
    // Enter (either key) in the query box searches; the line break is not kept.
    for (const Qt::Key jian : {Qt::Key_Return, Qt::Key_Enter}) {
        p->qte_JieHuan_ChaXun->clear();
        QInputMethodEvent ime;  // typed through an input method, as Chinese is
        ime.setCommitString(QStringLiteral("离"));
        QApplication::sendEvent(p->qte_JieHuan_ChaXun, &ime);
        QTest::keyClick(p->qte_JieHuan_ChaXun, jian);
        QCOMPARE(p->qte_JieHuan_ChaXun->toPlainText(), QStringLiteral("离"));
        QCOMPARE(lie(qsim_BiaoGe), QStringList({"1", "3"}));
        p->qte_JieHuan_ChaXun->setPlainText(QStringLiteral("已借"));  // the next round starts elsewhere
        chaXun->click();
        QCOMPARE(lie(qsim_BiaoGe), QStringList({"2"}));
    }
    QVERIFY(c.tishi.jiLu.isEmpty());
    p->qte_JieHuan_ChaXun->clear();
    chaXun->click();
    QCOMPARE(c.tishi.wenBen(), QStringList({QStringLiteral("要查询的内容不能为空。")}));
    QCOMPARE(qsim_BiaoGe->columnCount(), 0);
    // The panel's own tables are not touched.
    QCOMPARE(p->qsim_JieHuan_TuShuGuan->rowCount(), 0);
    QCOMPARE(biaoTou(p->qsim_JieHuan_TuShuGuan), SAN_LIE);
}

void tst_circulation::failedUpdateIsReportedAndMovesNothing_data()
{
    QTest::addColumn<bool>("jie");
    QTest::newRow("lend") << true;
    QTest::newRow("return") << false;
}

void tst_circulation::failedUpdateIsReportedAndMovesNothing()
{
    QFETCH(bool, jie);
    Chang c;
    JieHuanGongNengLan* p = liangBenYiXuan(c, jie);
    QVERIFY(zuSe(QStringLiteral("shuJi"), QStringLiteral("UPDATE"), QStringLiteral("shelf is locked")));
    const QStringList qian = zhuangTai();
    const int zhunBeiQian = zhunBeiZhong();

    c.tishi.daFu(QStringLiteral("确定"));
    (jie ? p->qpb_JieHuan_TuShuGuan_Jie : p->qpb_JieHuan_JieShuReng_Huan)->click();
    // The failed transaction leaves no statement behind in the session.
    QCOMPARE(zhunBeiZhong(), zhunBeiQian);
    QCOMPARE(c.tishi.jiLu.size(), 2);
    const JiLu cuo = c.tishi.zuiHou();
    QCOMPARE(cuo.biaoTi, QStringLiteral("错误"));
    const QString qianZhui = jie ? QStringLiteral("借出书籍失败。error：") : QStringLiteral("还回书籍失败。error：");
    QVERIFY2(cuo.wenBen.startsWith(qianZhui) && cuo.wenBen.contains(QStringLiteral("shelf is locked")),
             qPrintable(cuo.wenBen));
    QCOMPARE(zhuangTai(), qian);
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), QStringList({"1"}));
    QCOMPARE(lie(p->qsim_JieHuan_JieShuReng), QStringList({"2"}));
    QCOMPARE(jie ? p->tuShuGuanId : p->jieShuRengId, jie ? 1 : 2);
    QCOMPARE(p->qle_JieHuan_JieYueReng->text(), QStringLiteral("孟"));
}

void tst_circulation::anotherDeskWasFirst_data()
{
    QTest::addColumn<bool>("jie");
    QTest::addColumn<QString>("taiBie");   // what the other desk wrote between listing and click
    QTest::addColumn<QStringList>("zai");  // the shelf side afterwards
    QTest::addColumn<QStringList>("jieChu");
    QTest::newRow("lent meanwhile") << true
                                    << QStringLiteral(
                                           "UPDATE shuJi SET zhuangTai = '已借', jieYueReng = '荀' WHERE id = 1")
                                    << QStringList() << QStringList({"1", "2"});
    QTest::newRow("returned meanwhile") << false
                                        << QStringLiteral(
                                               "UPDATE shuJi SET zhuangTai = '未借', jieYueReng = '' WHERE id = 2")
                                        << QStringList({"1", "2"}) << QStringList();
}

void tst_circulation::anotherDeskWasFirst()
{
    QFETCH(bool, jie);
    QFETCH(QString, taiBie);
    QFETCH(QStringList, zai);
    QFETCH(QStringList, jieChu);
    Chang c;
    JieHuanGongNengLan* p = liangBenYiXuan(c, jie);
    c.tishi.qingKong();
    QVERIFY(zhiXing(taiBie));
    const QStringList qian = zhuangTai();

    c.tishi.daFu(QStringLiteral("确定"));
    (jie ? p->qpb_JieHuan_TuShuGuan_Jie : p->qpb_JieHuan_JieShuReng_Huan)->click();
    // The other desk's write stands; this desk says so and lists the books anew.
    QCOMPARE(zhuangTai(), qian);
    QCOMPARE(c.tishi.zuiHou().biaoTi, QStringLiteral("提示"));
    QCOMPARE(c.tishi.zuiHouWenBen(), jie ? JIE_CHU_CHONG_TU : HUAN_HUI_CHONG_TU);
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), zai);
    QCOMPARE(lie(p->qsim_JieHuan_JieShuReng), jieChu);
    QCOMPARE(p->tuShuGuanId, 0);
    QCOMPARE(p->jieShuRengId, 0);
}

void tst_circulation::aBookInAStateIsNotLent_data()
{
    QTest::addColumn<QString>("kuCun");
    QTest::newRow("lost") << QStringLiteral("遗失");
    QTest::newRow("damaged") << QStringLiteral("损坏");
    QTest::newRow("withdrawn") << QStringLiteral("剔除");
}

// A lost, damaged or withdrawn book on the shelf side is refused with the reason, before the
// confirmation; the choice and the borrower stay, and once cleared it is lent.
void tst_circulation::aBookInAStateIsNotLent()
{
    QFETCH(QString, kuCun);
    Chang c;
    JieHuanGongNengLan* p = liangBenYiXuan(c, true);
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, kuCunZhuangTai) VALUES (1, ?)"), {kuCun}));
    const QStringList qian = zhuangTai();
    c.tishi.qingKong();
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QCOMPARE(c.tishi.wenBen(), QStringList{QStringLiteral("此书已登记为%1，不能借出。").arg(kuCun)});
    QCOMPARE(c.tishi.zuiHou().biaoTi, QStringLiteral("提示"));
    QCOMPARE(zhuangTai(), qian);
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE shuId = 1")).toInt(), 0);
    QCOMPARE(lie(p->qsim_JieHuan_TuShuGuan), QStringList{"1"});
    QCOMPARE(p->tuShuGuanId, 1);
    QCOMPARE(p->qle_JieHuan_JieYueReng->text(), QStringLiteral("孟"));

    QVERIFY(zhiXing(QStringLiteral("DELETE FROM shuJiKuoZhan WHERE shuJiId = 1")));
    c.tishi.qingKong();
    c.tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QCOMPARE(c.tishi.zuiHouWenBen(), QStringLiteral("借出书籍成功。"));
    QCOMPARE(zhi(QStringLiteral("SELECT zhuangTai || jieYueReng FROM shuJi WHERE id = 1")).toString(),
             QStringLiteral("已借孟"));
}

void tst_circulation::borrowerCompletion()
{
    Chang c;
    c.chuangJian();
    shu(QStringLiteral("a"), QStringLiteral("1"), YI, QStringLiteral("Zhang San"));
    shu(QStringLiteral("b"), QStringLiteral("2"), YI, QStringLiteral("zhao"));
    shu(QStringLiteral("c"), QStringLiteral("3"), YI, QStringLiteral("Zhang San"));
    shu(QStringLiteral("d"), QStringLiteral("4"), WEI, QStringLiteral(""));
    const int e = shu(QStringLiteral("e"), QStringLiteral("5"), WEI);
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    QLineEdit* ren = p->qle_JieHuan_JieYueReng;
    QCompleter* bu = ren->completer();
    QVERIFY(bu);

    ren->setFocus();
    QTest::keyClicks(ren, QStringLiteral("ZH"));
    QTRY_VERIFY(bu->popup()->isVisible());
    QStringList tiGong;
    for (int i = 0; bu->setCurrentRow(i); ++i)
        tiGong << bu->currentCompletion();
    QCOMPARE(tiGong, QStringList({QStringLiteral("Zhang San"), QStringLiteral("zhao")}));
    // Taking a proposal fills the field; free text stays possible, within 10 characters.
    QTest::keyClick(bu->popup(), Qt::Key_Down);
    QTest::keyClick(bu->popup(), Qt::Key_Return);
    QCOMPARE(ren->text(), QStringLiteral("Zhang San"));
    ren->clear();
    QTest::keyClicks(ren, QStringLiteral("Wu Liu the 2nd"));
    QCOMPARE(ren->text(), QStringLiteral("Wu Liu the"));
    if (bu->popup()->isVisible())
        QTest::keyClick(bu->popup(), Qt::Key_Escape);

    // A new borrower is offered right after the lend.
    souSuo(p, true, QStringLiteral("e"));
    dianJi(p->qtv_JieHuan_TuShuGuan, 0);
    QCOMPARE(p->tuShuGuanId, e);
    c.tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QCOMPARE(c.tishi.zuiHouWenBen(), QStringLiteral("借出书籍成功。"));
    ren->setFocus();
    QTest::keyClicks(ren, QStringLiteral("wu"));
    QTRY_VERIFY(bu->popup()->isVisible());
    QCOMPARE(bu->currentCompletion(), QStringLiteral("Wu Liu the"));
    QCOMPARE(bu->completionCount(), 1);
}

void tst_circulation::centralListingFollowsLendAndReturn_data()
{
    QTest::addColumn<bool>("shuJiLieBiao");  // the central table lists books (else users)
    QTest::newRow("books listed") << true;
    QTest::newRow("users listed") << false;
}

void tst_circulation::centralListingFollowsLendAndReturn()
{
    QFETCH(bool, shuJiLieBiao);
    Chang c;
    c.chuangJian();
    const int a = shu(QStringLiteral("三体"), QStringLiteral("978-1"), WEI);
    const int b = shu(QStringLiteral("红楼梦"), QStringLiteral("978-2"), WEI, QString(), QStringLiteral("旧"));
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    if (shuJiLieBiao) {
        p->qpb_JieHuan_LieChuSuoYouShuJi->click();
    } else {
        zhengZaiTianChong = 1;
        qsim_BiaoGe->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("用户名")});
        qsim_BiaoGe->appendRow({QString::number(b), QStringLiteral("admin")});
        zhengZaiTianChong = -1;
    }
    const QList<QStringList> qian = zhongYangHang();
    const int zhuangTaiLie = 8, renLie = 9;
    auto ge = [](int r, int k) { return qsim_BiaoGe->index(r, k).data().toString(); };

    // Lend the second book: its row in the central listing shows the new state and borrower.
    souSuo(p, true, QStringLiteral("978"));
    dianJi(p->qtv_JieHuan_TuShuGuan, 1);
    QCOMPARE(p->tuShuGuanId, b);
    p->qle_JieHuan_JieYueReng->setText(QStringLiteral("老周"));
    c.tishi.qingKong();
    c.tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    // Only the question and the success: the table-edit handler took the writes for a fill.
    QCOMPARE(c.tishi.wenBen().size(), 2);
    QCOMPARE(c.tishi.wenBen().last(), QStringLiteral("借出书籍成功。"));
    QCOMPARE(zhuangTai(), QStringList({QString::number(a) + QStringLiteral("|未借|"),
                                       QString::number(b) + QStringLiteral("|已借|老周")}));
    if (shuJiLieBiao) {
        QCOMPARE(qsim_BiaoGe->rowCount(), 2);
        QCOMPARE(ge(0, zhuangTaiLie), WEI);
        QCOMPARE(ge(1, 0), QString::number(b));
        QCOMPARE(ge(1, zhuangTaiLie), YI);
        QCOMPARE(ge(1, renLie), QStringLiteral("老周"));
        QCOMPARE(ge(1, 10), QStringLiteral("旧"));  // other cells untouched
    } else {
        QCOMPARE(qsim_BiaoGe->columnCount(), 2);
        QCOMPARE(ge(0, 1), QStringLiteral("admin"));
    }

    // Take it back: the row shows the book on the shelf again, with no borrower.
    souSuo(p, false, QStringLiteral("978"));
    dianJi(p->qtv_JieHuan_JieShuReng, 0);
    c.tishi.qingKong();
    c.tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_JieShuReng_Huan->click();
    QCOMPARE(c.tishi.wenBen().size(), 2);
    QCOMPARE(c.tishi.wenBen().last(), QStringLiteral("还回书籍成功。"));
    if (shuJiLieBiao) {
        QCOMPARE(ge(1, zhuangTaiLie), WEI);
        QCOMPARE(ge(1, renLie), QString());
    }
    QList<QStringList> hou;
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r) {
        QStringList h;
        for (int k = 0; k < qsim_BiaoGe->columnCount(); ++k)
            h << ge(r, k);
        hou << h;
    }
    QCOMPARE(hou, qian);  // lent and returned: back to what was listed
    QCOMPARE(zhuangTai(), QStringList({QString::number(a) + QStringLiteral("|未借|"),
                                       QString::number(b) + QStringLiteral("|未借|")}));
}

// A list under the books' header that is not the listing of the stored books (what an import
// would add, say) is no book: lending one of its ids leaves it as it was.
void tst_circulation::listThatIsNotTheStoredBooksStaysAsItIs()
{
    Chang c;
    c.chuangJian();
    const int a = shu(QStringLiteral("三体"), QStringLiteral("978-1"), WEI);
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    const store::Hang hang = {QString::number(a),
                              QStringLiteral("三体"),
                              QString(),
                              QStringLiteral("978-1"),
                              QString(),
                              QString(),
                              QString(),
                              QString(),
                              WEI,
                              QString(),
                              QString()};
    liebiao::tianChong(qsim_BiaoGe, liebiao::shuJiBiaoTou(), {hang}, true);
    souSuo(p, true, QStringLiteral("978"));
    dianJi(p->qtv_JieHuan_TuShuGuan, 0);
    p->qle_JieHuan_JieYueReng->setText(QStringLiteral("老周"));
    c.tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QCOMPARE(c.tishi.wenBen().last(), QStringLiteral("借出书籍成功。"));
    QCOMPARE(zhuangTai(), QStringList({QString::number(a) + QStringLiteral("|已借|老周")}));
    QCOMPARE(biaoTou(qsim_BiaoGe), liebiao::shuJiBiaoTou());
    QCOMPARE(qsim_BiaoGe->rowCount(), 1);
    for (int k = 0; k < hang.size(); ++k)
        QCOMPARE(qsim_BiaoGe->index(0, k).data().toString(), hang[k]);
}

// A lend in a listing sorted by status moves the book's row where a new listing, sorted the same
// way, puts it; the rest of the listing is not read again.
void tst_circulation::lendInSortedListingMatchesRelist()
{
    Chang c;
    c.chuangJian();
    const int a = shu(QStringLiteral("三体"), QStringLiteral("978-1"), WEI);
    const int b = shu(QStringLiteral("红楼梦"), QStringLiteral("978-2"), WEI);
    const int d = shu(QStringLiteral("活着"), QStringLiteral("978-3"), WEI);
    c.daKai();
    JieHuanGongNengLan* p = c.p;
    const int zhuangTaiLie = 8;
    auto quanBu = zhongYangHang;
    p->qpb_JieHuan_LieChuSuoYouShuJi->click();
    qtv_BiaoGe->sortByColumn(zhuangTaiLie, Qt::DescendingOrder);  // 未借 before 已借
    QCOMPARE(lie(qsim_BiaoGe), (QStringList{QString::number(a), QString::number(b), QString::number(d)}));
    QSignalSpy chongZhi(qsim_BiaoGe, &QAbstractItemModel::modelReset);

    souSuo(p, true, QStringLiteral("978-1"));
    dianJi(p->qtv_JieHuan_TuShuGuan, 0);
    QCOMPARE(p->tuShuGuanId, a);
    p->qle_JieHuan_JieYueReng->setText(QStringLiteral("老周"));
    c.tishi.qingKong();
    c.tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QCOMPARE(c.tishi.wenBen().last(), QStringLiteral("借出书籍成功。"));
    QCOMPARE(chongZhi.count(), 0);
    QCOMPARE(lie(qsim_BiaoGe), (QStringList{QString::number(b), QString::number(d), QString::number(a)}));
    const QList<QStringList> xian = quanBu();

    p->qpb_JieHuan_LieChuSuoYouShuJi->click();
    qtv_BiaoGe->sortByColumn(zhuangTaiLie, Qt::DescendingOrder);
    QCOMPARE(quanBu(), xian);
}

QTEST_MAIN(tst_circulation)
#include "tst_circulation.moc"
