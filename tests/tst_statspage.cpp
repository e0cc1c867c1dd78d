// The statistics function: its page computed off the window's thread for a period and a class,
// each chart drawn with its labels and its table in the central table, what a normal user's
// page holds, and its outputs (a chart as PNG or SVG, the PDF report, the tables to xlsx).
#include "biaoge.h"
#include "books.h"
#include "ceshi.h"
#include "circulation.h"
#include "duzhe.h"
#include "loans.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shizhong.h"
#include "tongjigongnenglan.h"
#include "tongjitubiao.h"
#include "wenjianduihua.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtTest>

#include <algorithm>

QT_CHARTS_USE_NAMESPACE
using namespace ceshi;

namespace {

// Parses an ISO date such as "2026-03-10". A malformed string gives an invalid QDate, and later
// checks such as cong.isValid() read that as "no date given".
QDate ri(const char* s)
{
    return QDate::fromString(QLatin1String(s), Qt::ISODate);
}

QString daAnLu;  // what the next save dialog answers
// The default path the last save prompt was offered. Tests check its ending to confirm the file
// name the program suggests.
QString moRenLu;
// HuanJing installs this as beifen::baoCunDuiHua, so each save prompt returns daAnLu at once and
// records the offered default in moRenLu. The parent, caption, filter and options are ignored.
QString jiaBaoCun(QWidget*, const QString&, const QString& moRen, const QString&, QFileDialog::Options)
{
    moRenLu = moRen;
    return daAnLu;
}

// Runs a command-line tool and returns its standard output; standard error is dropped. If the tool
// cannot start, or is still running after 60 s, the result is "<no answer>". Callers' contains()
// or regex checks then fail instead of hanging.
QString yunXing(const QString& cheng, const QStringList& can)
{
    QProcess p;
    p.start(cheng, can);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every label a chart's model holds: categories of its axes, names of its bar sets, slices.
QStringList tuBiaoBiaoQian(QChart* c)
{
    // The title comes first so callers can match it with the other labels. Only bar-category axes
    // and pie slices add labels; other axis and series kinds contribute nothing.
    QStringList r{c->title()};
    for (QAbstractAxis* a : c->axes())
        if (auto* f = qobject_cast<QBarCategoryAxis*>(a))
            r << f->categories();
    for (QAbstractSeries* s : c->series())
        if (auto* p = qobject_cast<QPieSeries*>(s))
            for (QPieSlice* x : p->slices())
                r << x->label();
    return r;
}

// A picture is no blank when a good share of it is neither its background nor one colour.
bool buShiKongBai(const QImage& t)
{
    if (t.isNull())
        return false;
    // The top-left pixel is taken as the background colour.
    const QRgb di = t.pixel(0, 0);
    QSet<QRgb> yanSe;
    int qiTa = 0;
    // Only every second row and column is sampled, which is a quarter of the pixels. For a 600×400
    // image that is 60000 samples, so more than 600 must differ from the background. At least four
    // distinct colours, background included, must also appear.
    for (int y = 0; y < t.height(); y += 2)
        for (int x = 0; x < t.width(); x += 2) {
            const QRgb p = t.pixel(x, y);
            if (p != di)
                ++qiTa;
            yanSe.insert(p);
        }
    return qiTa > (t.width() * t.height() / 4) / 100 && yanSe.size() > 3;
}

// Every text of a page: its charts' labels and its tables.
QStringList quanBuWenZi(const tongjiye::Ye& ye)
{
    // Flattens every string field of each chart plus every row cell, so a name search covers chart
    // text and table text together.
    QStringList r;
    for (const tongjiye::TuBiao& b : ye.tuBiao) {
        r << b.biaoTi << b.shuoMing << b.fenLei << b.biaoTou;
        for (const QStringList& h : b.hang)
            r << h;
    }
    return r;
}

// Reads the global qsim_BiaoGe model through its display role: the horizontal headers first, then
// every cell row by row.
QStringList zhongYangWenZi()
{
    QStringList r;
    for (int c = 0; c < qsim_BiaoGe->columnCount(); ++c)
        r << qsim_BiaoGe->headerData(c, Qt::Horizontal).toString();
    for (int h = 0; h < qsim_BiaoGe->rowCount(); ++h)
        for (int c = 0; c < qsim_BiaoGe->columnCount(); ++c)
            r << qsim_BiaoGe->index(h, c).data().toString();
    return r;
}

// The central table's row whose first column is `shou`, empty when none.
QStringList zhongYangHang(const QString& shou, int shouLie = 0)
{
    // shouLie picks the column to match. Matching is an exact comparison of display text, and the
    // first matching row wins.
    for (int h = 0; h < qsim_BiaoGe->rowCount(); ++h)
        if (qsim_BiaoGe->index(h, shouLie).data().toString() == shou) {
            QStringList r;
            for (int c = 0; c < qsim_BiaoGe->columnCount(); ++c)
                r << qsim_BiaoGe->index(h, c).data().toString();
            return r;
        }
    return {};
}

// A library with a year of loans, today 2026-11-20 (the autumn term 2026-09-01 … 2027-01-31),
// loan period 10 days:
//   2026-03-10 西游记 → 李四光 (三年级二班), back 03-15
//   2026-09-05 红楼梦 → 张三丰 (三年级一班), back 09-20
//   2026-10-08 红楼梦 → 李四光, still out (due 10-18: 33 days over)
//   2026-11-02 水浒传 → 张三丰, still out (due 11-12: 8 days over)
//   2026-11-18 西游记 → 张三丰, still out (due 11-28)
// 三国演义 is never lent.
struct HuanJing {
    // The steps run in a set order: pin the date, replace the save prompt, show the window, add
    // data, log in, open the statistics panel. A failure at the end only warns, so each test
    // checks shuJuHao and p itself.
    explicit HuanJing(const QString& leiXing = QStringLiteral("admin"))
    {
        // The date is pinned before the window and the data exist, so everything computed
        // afterwards uses 2026-11-20 as today.
        shizhong::sheZhi(ri("2026-11-20"));
        beifen::baoCunDuiHua = jiaBaoCun;
        w = xianShiChuangKou();
        tianShuJu();
        QString ming = QStringLiteral("admin");
        QString miMa = QStringLiteral("tulip");
        // Any type other than "admin" gets a second account of that type, inserted straight into
        // the users table, and the test logs in with it. The readers test passes "normal".
        if (leiXing != QLatin1String("admin")) {
            ming = QStringLiteral("kanke");
            miMa = QStringLiteral("mima123");
            zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES (?, ?, ?)"),
                    {ming, miMa, leiXing});
        }
        dengLu(*w, ming, miMa, false);
        if (auto* b = gongNengAnNiu(QStringLiteral("【统计】功能")))
            b->click();
        p = qobject_cast<tongJiGongNengLan*>(w->qgb_GongNengMianBan);
        // The checks short-circuit, so a missing panel logs a warning instead of crashing here.
        // qWaitFor polls with its default timeout.
        if (!p || !QTest::qWaitFor([this] { return p->isVisible(); }) || !p->dengDai())
            qWarning("the statistics page was not shown");
    }
    // Resets the clock with an invalid date and puts beifen::zhenBaoCunDuiHua back, so one
    // fixture's pinned date and save prompt do not carry into the next.
    ~HuanJing()
    {
        shizhong::sheZhi(QDate());
        beifen::baoCunDuiHua = beifen::zhenBaoCunDuiHua;
    }

    // A failing QVERIFY returns from this void function early, leaving shuJuHao false for the test
    // to detect.
    void tianShuJu()
    {
        QVERIFY(jieyue::sheZhiJieQi(10).wan());
        duzhe::GuiZe g = duzhe::guiZe();
        g.yuQiJinJie = false;
        QVERIFY(duzhe::sheGuiZe(g).wan());
        const QStringList ming{QStringLiteral("红楼梦"), QStringLiteral("西游记"), QStringLiteral("水浒传"),
                               QStringLiteral("三国演义")};
        // Book ids are i + 1: 红楼梦 is 1, 西游记 2, 水浒传 3 and 三国演义 4. The jie and huan calls below use
        // these ids.
        for (int i = 0; i < ming.size(); ++i) {
            shuji::ShuJi s;
            s.shuMing = ming[i];
            s.zhuangTai = WEI_JIE;
            QVERIFY(shuji::zengJia(i + 1, s, ri("2025-08-30")).wan());
        }
        // Returns 0 when adding the reader fails, so QVERIFY(zhang && li) catches either failure.
        auto duZhe = [](const QString& ka, const QString& xingMing, const QString& banJi) {
            duzhe::DuZhe d;
            d.kaHao = ka;
            d.xingMing = xingMing;
            d.leiBie = duzhe::XUE_SHENG;
            d.banJi = banJi;
            const duzhe::ZengJieGuo jg = duzhe::zengJia(d, ri("2025-09-01"));
            return jg.wan() ? jg.id : 0;
        };
        const store::Id zhang = duZhe(QStringLiteral("K1"), QStringLiteral("张三丰"), QStringLiteral("三年级一班"));
        const store::Id li = duZhe(QStringLiteral("K2"), QStringLiteral("李四光"), QStringLiteral("三年级二班"));
        QVERIFY(zhang && li);
        bool hao = true;
        // After the first failed step, && short-circuits and the later loans and returns are not
        // attempted. A single QVERIFY(hao) covers all seven.
        auto jie = [&hao](store::Id shu, store::Id ren, const char* riQi) {
            hao = hao && jiehuan::jieGeiDuZhe(shu, ren, ri(riQi)).wan();
        };
        auto huan = [&hao](store::Id shu, const char* riQi) { hao = hao && jiehuan::huanHui(shu, ri(riQi)).wan(); };
        jie(2, li, "2026-03-10");
        huan(2, "2026-03-15");
        jie(1, zhang, "2026-09-05");
        huan(1, "2026-09-20");
        jie(1, li, "2026-10-08");
        jie(3, zhang, "2026-11-02");
        jie(2, zhang, "2026-11-18");
        QVERIFY(hao);
        shuJuHao = true;
    }

    // Finds the first button whose tooltip starts with the text; returns nullptr when none does.
    // The constructor then simply skips the click.
    QPushButton* gongNengAnNiu(const QString& t)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->toolTip().startsWith(t))
                return b;
        return nullptr;
    }
    // Chooses the chart `biaoTi` in the list, as a click does.
    bool xuanTuBiao(const QString& biaoTi)
    {
        // A real mouse click at the centre of the item's rectangle on the viewport drives the
        // list's own selection handling. The result is whether that click made the item current.
        const QList<QListWidgetItem*> x = p->qlw_TongJi_TuBiao->findItems(biaoTi, Qt::MatchExactly);
        if (x.isEmpty())
            return false;
        const QRect k = p->qlw_TongJi_TuBiao->visualItemRect(x.first());
        QTest::mouseClick(p->qlw_TongJi_TuBiao->viewport(), Qt::LeftButton, {}, k.center());
        return p->qlw_TongJi_TuBiao->currentItem() == x.first();
    }
    // The page of period `qiJian` (its text in the chooser); a custom one from `cong` to `dao`.
    bool qiJian(const QString& qiJian, const QDate& cong = QDate(), const QDate& dao = QDate())
    {
        const int i = p->qcb_TongJi_QiJian->findText(qiJian);
        if (i < 0)
            return false;
        p->qcb_TongJi_QiJian->setCurrentIndex(i);
        if (cong.isValid()) {
            p->qde_TongJi_Cong->setDate(cong);
            p->qde_TongJi_Dao->setDate(dao);
        }
        return p->dengDai();
    }

    // jia and tishi are declared before w, so they are destroyed after the window, in reverse
    // declaration order.
    JiaYuan jia;
    TiShi tishi;
    std::unique_ptr<MainWindow> w;
    tongJiGongNengLan* p = nullptr;
    bool shuJuHao = false;
};

}  // namespace

class tst_statspage : public QObject
{
    Q_OBJECT
private slots:
    void eachChartDrawsItsLabelsAndListsItsTable_data();
    void eachChartDrawsItsLabelsAndListsItsTable();
    void thePeriodAndTheClassChangeTheFigures_data();
    void thePeriodAndTheClassChangeTheFigures();
    void readersNamesOnlyForAdministrators_data();
    void readersNamesOnlyForAdministrators();
    void theReportIsOnePdf();
    void aChartAsPngOrSvg_data();
    void aChartAsPngOrSvg();
    void aTableToXlsxThroughTheTableExport();
    void aPanelNotShownComputesNothing();
};

// The expected rows follow from the fixture's loans. Ranks are over the term 2026-09-01 to
// 2027-01-31. In that term 张三丰 has three loans (09-05, 11-02, 11-18) and 李四光 one (10-08). 红楼梦 is
// lent twice. Two of the three open loans are past due, giving 66.7%. Three books are out and only
// 三国演义 is on the shelf.
void tst_statspage::eachChartDrawsItsLabelsAndListsItsTable_data()
{
    QTest::addColumn<QString>("biaoTi");
    QTest::addColumn<QString>("biaoQian");  // a label its chart's model holds
    QTest::addColumn<QStringList>("hang");  // a row of its table

    QTest::newRow("loans per month") << "借阅趋势（按月）"
                                     << "2026-10" << QStringList{"2026-11", "2", "0", "0"};
    QTest::newRow("top books") << "热门图书"
                               << "1. 红楼梦" << QStringList{"1", "红楼梦", "2"};
    QTest::newRow("never lent") << "从未借出的图书"
                                << "从未借出 1" << QStringList{"1", "三国演义"};
    QTest::newRow("top readers") << "借阅最多的读者"
                                 << "1. 张三丰" << QStringList{"1", "张三丰", "3"};
    QTest::newRow("top classes") << "班级借阅排行"
                                 << "2. 三年级二班" << QStringList{"2", "三年级二班", "1"};
    QTest::newRow("overdue by age") << "当前逾期（按逾期天数）"
                                    << "30天以上" << QStringList{"逾期占比", "66.7%"};
    QTest::newRow("the collection by state") << "馆藏状态"
                                             << "已借 3" << QStringList{"在架", "1"};
}

void tst_statspage::eachChartDrawsItsLabelsAndListsItsTable()
{
    QFETCH(QString, biaoTi);
    QFETCH(QString, biaoQian);
    QFETCH(QStringList, hang);
    HuanJing h;
    QVERIFY(h.shuJuHao && h.p);
    QVERIFY(!h.p->ye().tuBiao.isEmpty());
    QVERIFY(h.xuanTuBiao(biaoTi));

    // The panel's chart: the labels are in its model, drawn in the program's CJK font.
    QChart* c = h.p->qcv_TongJi_TuBiao->chart();
    QVERIFY(c);
    QCOMPARE(c->title(), biaoTi);
    QVERIFY2(tuBiaoBiaoQian(c).contains(biaoQian), qPrintable(tuBiaoBiaoQian(c).join(QLatin1Char('|'))));
    // The chart title must use the program's CJK family; a fallback font would fail this line.
    QCOMPARE(c->titleFont().family(), QStringLiteral("WenQuanYi Micro Hei"));
    // grab() paints the view into a pixmap, so this checks what is actually drawn, not just the
    // model.
    QVERIFY(buShiKongBai(h.p->qcv_TongJi_TuBiao->grab().toImage()));
    // The same chart rendered on its own, as the exports do.
    const tongjiye::TuBiao* b = nullptr;
    // Takes the last chart with this title, so duplicate titles would resolve to the later one.
    for (const tongjiye::TuBiao& x : h.p->ye().tuBiao)
        if (x.biaoTi == biaoTi)
            b = &x;
    QVERIFY(b);
    QVERIFY(buShiKongBai(tongjiye::tuXiang(*b, 600, 400)));

    // Its table, read-only, a listing of its own.
    QCOMPARE(liebiao::zhongLei(), liebiao::ZhongLei::TongJi);
    QCOMPARE(liebiao::jiLu().tongJi, b->jian);
    QVERIFY(!liebiao::jiLu().cunChu());
    // The first cell of the expected row locates the row; then the whole row must match cell for
    // cell.
    QCOMPARE(zhongYangHang(hang.first()), hang);
    QVERIFY(!(qsim_BiaoGe->flags(qsim_BiaoGe->index(0, 0)) & Qt::ItemIsEditable));
}

// Expected totals counted from the fixture with today at 2026-11-20. This month has 2 loans
// (11-02, 11-18) and the term has 4 (adding 09-05 and 10-08). This year and the last 12 months
// have all 5. March has 1 (03-10). This year restricted to 三年级二班 has 李四光's 03-10 and 10-08, which
// is 2.
void tst_statspage::thePeriodAndTheClassChangeTheFigures_data()
{
    QTest::addColumn<QString>("qiJian");
    QTest::addColumn<QDate>("cong");
    QTest::addColumn<QDate>("dao");
    QTest::addColumn<QString>("banJi");
    QTest::addColumn<QString>("jieChu");  // loans of the period in all

    QTest::newRow("this month") << "本月" << QDate() << QDate() << QString() << "2";
    QTest::newRow("this term") << "本学期" << QDate() << QDate() << QString() << "4";
    QTest::newRow("this year") << "本年" << QDate() << QDate() << QString() << "5";
    QTest::newRow("last 12 months") << "近12个月" << QDate() << QDate() << QString() << "5";
    QTest::newRow("custom, March") << "自定义" << ri("2026-03-01") << ri("2026-03-31") << QString() << "1";
    QTest::newRow("this year, one class") << "本年" << QDate() << QDate() << "三年级二班"
                                          << "2";
}

void tst_statspage::thePeriodAndTheClassChangeTheFigures()
{
    QFETCH(QString, qiJian);
    QFETCH(QDate, cong);
    QFETCH(QDate, dao);
    QFETCH(QString, banJi);
    QFETCH(QString, jieChu);
    HuanJing h;
    QVERIFY(h.shuJuHao && h.p);
    QVERIFY(h.xuanTuBiao(h.p->ye().tuBiao.first().biaoTi));
    if (!banJi.isEmpty()) {
        const int i = h.p->qcb_TongJi_BanJi->findText(banJi);
        // Index 0 is excluded, so the class must not be the chooser's first entry.
        QVERIFY(i > 0);
        h.p->qcb_TongJi_BanJi->setCurrentIndex(i);
    }
    const int i = h.p->qcb_TongJi_QiJian->findText(qiJian);
    QVERIFY(i >= 0);
    // Setting the index that is already current emits no change. The test therefore expects a busy
    // state only when the period really changes, or when a class was just chosen.
    if (i != h.p->qcb_TongJi_QiJian->currentIndex() || !banJi.isEmpty()) {
        h.p->qcb_TongJi_QiJian->setCurrentIndex(i);
        // Computed off the window's thread: the page turns its busy indicator meanwhile.
        QVERIFY(h.p->mang());
        QVERIFY(h.p->qpgb_TongJi_MangLu->isVisible());
    }
    QVERIFY(h.qiJian(qiJian, cong, dao));
    // After dengDai() the busy bar must be hidden again.
    QVERIFY(!h.p->qpgb_TongJi_MangLu->isVisible());
    QCOMPARE(h.p->ye().tiaoJian.banJi, banJi);
    // The trend's total, in the page and in the central table, which follows the page.
    const tongjiye::TuBiao* b = h.p->ye().zhao(QStringLiteral("qushi"));
    QVERIFY(b);
    // The trend table's last row carries the period total in column 1. The central table's 合计 row
    // must show the same figure.
    QCOMPARE(b->hang.last().value(1), jieChu);
    QCOMPARE(zhongYangHang(QStringLiteral("合计")).value(1), jieChu);
}

void tst_statspage::readersNamesOnlyForAdministrators_data()
{
    QTest::addColumn<QString>("leiXing");
    QTest::addColumn<bool>("youXingMing");
    QTest::newRow("admin") << "admin" << true;
    QTest::newRow("normal") << "normal" << false;
}

// An admin must see both readers' names in the page data, the central table and the chart labels;
// a normal user in none of them.
void tst_statspage::readersNamesOnlyForAdministrators()
{
    QFETCH(QString, leiXing);
    QFETCH(bool, youXingMing);
    HuanJing h(leiXing);
    QVERIFY(h.shuJuHao && h.p);
    QVERIFY(h.qiJian(QStringLiteral("本年")));
    const QStringList ye = quanBuWenZi(h.p->ye());
    const tongjiye::TuBiao* duZhe = h.p->ye().zhao(QStringLiteral("duzhe"));
    QVERIFY(duZhe);
    QVERIFY(h.xuanTuBiao(duZhe->biaoTi));
    const QStringList biao = zhongYangWenZi();
    QStringList tu = tuBiaoBiaoQian(h.p->qcv_TongJi_TuBiao->chart());
    for (const QString& ming : {QStringLiteral("张三丰"), QStringLiteral("李四光")}) {
        auto you = [&ming](const QStringList& l) {
            return std::any_of(l.begin(), l.end(), [&ming](const QString& t) { return t.contains(ming); });
        };
        QCOMPARE(you(ye), youXingMing);
        QCOMPARE(you(biao), youXingMing);
        QCOMPARE(you(tu), youXingMing);
    }
    // Counted all the same, by class.
    if (!youXingMing)
        QCOMPARE(duZhe->hang.first(), (QStringList{"1", "三年级一班", "3"}));
}

void tst_statspage::theReportIsOnePdf()
{
    HuanJing h;
    QVERIFY(h.shuJuHao && h.p);
    QAbstractButton* anNiu = ceshi::anNiu(h.p, QStringLiteral("导出报告"));
    QVERIFY(anNiu);

    // Never over the database.
    const QByteArray ku = [&] {
        QFile f(h.jia.shuJuKu());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Only on the SQLite kind is the database a file beside the outputs.
    if (!fuWuQi()) {
        // Answering the prompt with the database's own path must leave its bytes identical to the
        // copy read above. No .pdf may appear beside it either.
        daAnLu = h.jia.shuJuKu();
        h.tishi.qingKong();
        anNiu->click();
        QTRY_VERIFY(!h.tishi.jiLu.isEmpty());
        h.tishi.guanBi();
        QFile f(h.jia.shuJuKu());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), ku);
        QVERIFY(!QFile::exists(h.jia.shuJuKu() + QStringLiteral(".pdf")));
    }

    // The answer has no extension; the expected message and file carry ".pdf" appended to it.
    daAnLu = h.jia.lu() + QStringLiteral("/报告");
    h.tishi.qingKong();
    anNiu->click();
    const QString lu = daAnLu + QStringLiteral(".pdf");
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("导出成功：【") + lu + QStringLiteral("】"));
    QVERIFY(moRenLu.endsWith(QStringLiteral("_借阅统计.pdf")));
    // pdfinfo prints a "Pages: N" line, and N must be at least 1.
    const QRegularExpressionMatch ye =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(yunXing(QStringLiteral("pdfinfo"), {lu}));
    QVERIFY(ye.hasMatch());
    QVERIFY(ye.captured(1).toInt() >= 1);
    // The "-" argument makes pdftotext write to standard output, so yunXing can capture the
    // report's text.
    const QString wen = yunXing(QStringLiteral("pdftotext"), {lu, QStringLiteral("-")});
    for (const QString& t :
         {QStringLiteral("墨舟 借阅统计"), QStringLiteral("2026-09-01 至 2027-01-31"), QStringLiteral("热门图书"),
          QStringLiteral("1. 红楼梦"), QStringLiteral("三国演义"), QStringLiteral("馆藏状态")})
        QVERIFY2(wen.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + wen));
}

void tst_statspage::aChartAsPngOrSvg_data()
{
    // A name without an extension is saved as PNG; an explicit ".svg" is kept.
    QTest::addColumn<QString>("ming");  // as the dialog returns it
    QTest::addColumn<QString>("lu");    // the file written
    QTest::newRow("png by default") << "图"
                                    << "图.png";
    QTest::newRow("svg") << "图.svg"
                         << "图.svg";
}

void tst_statspage::aChartAsPngOrSvg()
{
    QFETCH(QString, ming);
    QFETCH(QString, lu);
    HuanJing h;
    QVERIFY(h.shuJuHao && h.p);
    QVERIFY(h.xuanTuBiao(QStringLiteral("热门图书")));
    daAnLu = h.jia.lu() + QLatin1Char('/') + ming;
    lu = h.jia.lu() + QLatin1Char('/') + lu;
    h.tishi.qingKong();
    ceshi::anNiu(h.p, QStringLiteral("导出图表"))->click();
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("导出成功：【") + lu + QStringLiteral("】"));
    QVERIFY(moRenLu.endsWith(QStringLiteral("_热门图书.png")));
    if (lu.endsWith(QStringLiteral(".png"))) {
        const QImage t(lu);
        // The PNG is written at a fixed 1000×600, whatever size the view has on screen.
        QCOMPARE(t.size(), QSize(1000, 600));
        QVERIFY(buShiKongBai(t));
    } else {
        QFile f(lu);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(f.readAll());
        QVERIFY(svg.contains(QStringLiteral("<svg")));
        QVERIFY(svg.contains(QStringLiteral("热门图书")));
        // Loading the SVG into a QImage needs Qt's SVG image plugin; the result must render as
        // non-blank.
        QVERIFY(buShiKongBai(QImage(lu)));
    }
}

// With 热门图书 selected the central table holds that chart's listing. The backup panel's 导出表格 button
// exports it, and the suggested name carries the chart title.
void tst_statspage::aTableToXlsxThroughTheTableExport()
{
    HuanJing h;
    QVERIFY(h.shuJuHao && h.p);
    QVERIFY(h.xuanTuBiao(QStringLiteral("热门图书")));
    QPushButton* beiFen = h.gongNengAnNiu(QStringLiteral("【备份】功能"));
    QVERIFY(beiFen);
    beiFen->click();
    QAbstractButton* daoChu = anNiu(h.w->qgb_GongNengMianBan, QStringLiteral("导出表格"));
    QVERIFY(daoChu);
    daAnLu = h.jia.lu() + QStringLiteral("/表.xlsx");
    h.tishi.qingKong();
    daoChu->click();
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("导出成功：【") + daAnLu + QStringLiteral("】"));
    QVERIFY2(moRenLu.endsWith(QStringLiteral("_借阅统计·热门图书.xlsx")), qPrintable(moRenLu));
    // unzip -p prints the first worksheet's XML from the xlsx archive without extracting files.
    const QString biao =
        yunXing(QStringLiteral("unzip"), {QStringLiteral("-p"), daAnLu, QStringLiteral("xl/worksheets/sheet1.xml")});
    for (const QString& t : {QStringLiteral("书名"), QStringLiteral("借出次数"), QStringLiteral("红楼梦")})
        QVERIFY2(biao.contains(t), qPrintable(t));
}

// The window builds every panel at start only to measure it: such a panel must not query, nor
// fill the central table later while another function is in use.
void tst_statspage::aPanelNotShownComputesNothing()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = xinChuangKou();
    // No one logs in here, so the user type is set directly for the panel, then cleared at the
    // end.
    dangQianLeiXing = LEI_XING_ADMIN;
    // Built with no parent and never shown, as the window does when measuring panels.
    tongJiGongNengLan p(nullptr, {});
    QVERIFY(!p.mang());
    // Changing the period while hidden must not start a computation or take over the central
    // table.
    p.qcb_TongJi_QiJian->setCurrentIndex(p.qcb_TongJi_QiJian->findText(QStringLiteral("本年")));
    QVERIFY(!p.mang());
    QCOMPARE(liebiao::zhongLei(), liebiao::ZhongLei::Wu);
    // Once in view it computes, with the period chosen meanwhile.
    p.show();
    QVERIFY(p.mang());
    QVERIFY(p.dengDai());
    QVERIFY(!p.ye().tuBiao.isEmpty());
    // The period chosen while hidden is the one computed: 本年 begins on 1 January of jinTian()'s
    // year.
    QCOMPARE(p.ye().tiaoJian.cong, QDate(shizhong::jinTian().year(), 1, 1));
    dangQianLeiXing.clear();
}

QTEST_MAIN(tst_statspage)
#include "tst_statspage.moc"
