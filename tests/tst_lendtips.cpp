// The lending panel's borrower side tells who has each book and until when, overdue rows in
// red; the borrower field offers the active readers' names besides the names lent to before.
#include "ceshi.h"
#include "jiehuangongnenglan.h"
#include "mainwindow.h"
#include "shizhong.h"

#include <QBrush>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QtTest>

using namespace ceshi;

namespace {

const QString WEI = QStringLiteral("未借");
const QString YI = QStringLiteral("已借");

int shu(const QString& ming, const QString& zhuangTai, const QString& ren = QString())
{
    // The id is one past the current maximum, or 1 in an empty table because of COALESCE. The ISBN
    // is always the same fixed value.
    zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng)"
                           " VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi), ?, ?, ?, ?)"),
            {ming, QStringLiteral("978"), zhuangTai, ren});
    // The maximum id is the row just inserted.
    return zhi(QStringLiteral("SELECT max(id) FROM shuJi")).toInt();
}

void jiLu(int shuId, const QString& ren, const QString& yingHuan)
{
    // Copies title and ISBN from the book row with `shuId`. The loan date is fixed, and `yingHuan`
    // is the due date.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi)"
                                   " SELECT id, shuMing, ISBN, ?, '2026-11-01', ? FROM shuJi WHERE id = ?"),
                    {ren, yingHuan, shuId}));
}

void duZhe(const QString& ka, const QString& ming, const QString& zhuangTai)
{
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO duZhe (kaHao, xingMing, banJi, leiBie, lianXi, beiZhu, zhuangTai,"
                                   " chuangJian) VALUES (?, ?, '', '学生', '', '', ?, '2026-09-01')"),
                    {ka, ming, zhuangTai}));
}

QString tiShi(const QAbstractItemModel* m, int r, int c)
{
    return m->index(r, c).data(Qt::ToolTipRole).toString();
}

// True only when the foreground is exactly red. A cell with no foreground role data gives false.
bool hong(const QAbstractItemModel* m, int r, int c)
{
    const QVariant v = m->index(r, c).data(Qt::ForegroundRole);
    return v.isValid() && v.value<QBrush>().color() == QColor(Qt::red);
}

}  // namespace

class tst_lendtips : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void borrowedRowsTellBorrowerAndDue();
    void borrowerFieldOffersActiveReaders();

private:
    std::unique_ptr<GongXiang> gx_;
};

void tst_lendtips::initTestCase()
{
    gx_ = std::make_unique<GongXiang>(true);
    // A fixed current date keeps due and overdue texts the same on every run. cleanupTestCase
    // undoes it by passing a null date.
    shizhong::sheZhi(QDate(2026, 12, 15));
}

void tst_lendtips::cleanupTestCase()
{
    shizhong::sheZhi(QDate());
    gx_.reset();
}

void tst_lendtips::borrowedRowsTellBorrowerAndDue()
{
    TiShi tishi;
    MainWindow& w = gx_->guanLiYuan();
    const int a = shu(QStringLiteral("红楼梦"), YI, QStringLiteral("张三"));
    jiLu(a, QStringLiteral("张三"), QStringLiteral("2026-12-01"));
    const int b = shu(QStringLiteral("红楼梦影"), YI, QStringLiteral("李四"));
    jiLu(b, QStringLiteral("李四"), QStringLiteral("2026-12-15"));
    shu(QStringLiteral("红楼旧梦"), YI, QStringLiteral("赵六"));  // lent where no record was kept
    shu(QStringLiteral("红楼新梦"), WEI);
    xuanZeGongNeng(w, w.qpb_JieHuan);
    auto* p = qobject_cast<JieHuanGongNengLan*>(w.qgb_GongNengMianBan);
    QVERIFY(p);
    tishi.qingKong();

    p->qle_JieHuan_JieShuReng_ChaXun->setText(QStringLiteral("红楼"));
    p->qpb_JieHuan_JieShuReng_ChaXun->click();
    const QAbstractItemModel* m = p->qtv_JieHuan_JieShuReng->model();
    // Only the three books with a `YI` status match, since the fourth book has a `WEI` status.
    QCOMPARE(m->rowCount(), 3);
    // From 2026-12-01 to the fixed 2026-12-15 is 14 days overdue. 李四 is due on that very date, and
    // 赵六 has no loan record.
    const QStringList yuQi{QStringLiteral("借阅人：张三\n应还日期：2026-12-01（已逾期14天）"),
                           QStringLiteral("借阅人：李四\n应还日期：2026-12-15"),
                           QStringLiteral("借阅人：赵六\n应还日期：未记录")};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            // Every column of a row carries the same tooltip, and only row 0 is red.
            QCOMPARE(tiShi(m, r, c), yuQi[r]);
            // Due today is not overdue yet.
            QCOMPARE(hong(m, r, c), r == 0);
        }
    }

    // A book lent here joins the list with its new loan.
    p->qle_JieHuan_TuShuGuan_ChaXun->setText(QStringLiteral("新梦"));
    p->qpb_JieHuan_TuShuGuan_ChaXun->click();
    QCOMPARE(p->qsim_JieHuan_TuShuGuan->rowCount(), 1);
    QTableView* v = p->qtv_JieHuan_TuShuGuan;
    QTRY_VERIFY(v->viewport()->rect().contains(v->visualRect(v->model()->index(0, 1)).center()));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(v->model()->index(0, 1)).center());
    // Clicking the row records the chosen book's id on the panel, which the lend button below acts
    // on.
    QVERIFY(p->tuShuGuanId != 0);
    p->qle_JieHuan_JieYueReng->setText(QStringLiteral("王五"));
    tishi.daFu(QStringLiteral("确定"));
    p->qpb_JieHuan_TuShuGuan_Jie->click();
    QVERIFY(tishi.wenBen().contains(QStringLiteral("借出书籍成功。")));
    QCOMPARE(m->rowCount(), 4);
    // The new loan is due 30 days after 2026-12-15: 16 days to 12-31, then 14 more to 2027-01-14.
    QCOMPARE(tiShi(m, 3, 1), QStringLiteral("借阅人：王五\n应还日期：2027-01-14"));
    QVERIFY(!hong(m, 3, 1));
    // The day after the due date the same list shows the row overdue.
    shizhong::sheZhi(QDate(2026, 12, 16));
    p->qpb_JieHuan_JieShuReng_ChaXun->click();
    // One day later, 李四's due date of 2026-12-15 is past by 1 day, so that row turns red.
    QCOMPARE(tiShi(m, 1, 0), QStringLiteral("借阅人：李四\n应还日期：2026-12-15（已逾期1天）"));
    QVERIFY(hong(m, 1, 2));
    // The original date is restored for the next test function.
    shizhong::sheZhi(QDate(2026, 12, 15));
    tishi.qingKong();
}

void tst_lendtips::borrowerFieldOffersActiveReaders()
{
    TiShi tishi;
    MainWindow& w = gx_->guanLiYuan();
    shu(QStringLiteral("论语"), YI, QStringLiteral("孔丘"));
    duZhe(QStringLiteral("DZ1"), QStringLiteral("阿强"), QStringLiteral("在用"));
    duZhe(QStringLiteral("DZ2"), QStringLiteral("阿珍"), QStringLiteral("停用"));
    duZhe(QStringLiteral("DZ3"), QStringLiteral("孔丘"), QStringLiteral("在用"));
    xuanZeGongNeng(w, w.qpb_JieHuan);
    auto* p = qobject_cast<JieHuanGongNengLan*>(w.qgb_GongNengMianBan);
    QVERIFY(p);
    // The names lent to before first, as before, then the active readers not among them.
    QCOMPARE(p->qslm_JieHuan_JieYueReng->stringList(), (QStringList{QStringLiteral("孔丘"), QStringLiteral("阿强")}));
    QCompleter* c = p->qle_JieHuan_JieYueReng->completer();
    QVERIFY(c);
    c->setCompletionPrefix(QStringLiteral("阿"));
    // Only one completion matches "阿", since 阿珍 is not in the list.
    QCOMPARE(c->completionCount(), 1);
    QCOMPARE(c->currentCompletion(), QStringLiteral("阿强"));
    tishi.qingKong();
}

QTEST_MAIN(tst_lendtips)
#include "tst_lendtips.moc"
