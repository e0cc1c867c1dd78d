// Readers in the lists and on paper: the loan lists with card and class and their class
// filter, library cards whose barcodes scan back to the card numbers (a class from the backup
// panel, the chosen readers from the readers panel), and the overdue notices per class as PDF
// pages and spreadsheet rows.
#include "beifenggongnenglan.h"
#include "biaoge.h"
#include "ceshi.h"
#include "dayinyulan.h"
#include "duzhegongnenglan.h"
#include "jieyuejilugongnenglan.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shizhong.h"
#include "wenjianduihua.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QXmlStreamReader>
#include <QtTest>

using namespace ceshi;

namespace {

// The date Chang passes to shizhong::sheZhi before the window is built. The expected overdue days
// are counted to it: due 2026-12-05 gives 10, 2026-12-10 gives 5, and 2026-11-15 gives 30.
const QDate JIN(2026, 12, 15);

// Answers for jiaBaoCun, taken first in, first out. Tests fill it before a click that asks where
// to save.
QStringList daAn;
// Where jiaYuLan prints. Each test sets it before pressing a print button and then reads that file
// back.
QString pdfLu;

// Replaces the save dialog while a JiaDuiHua lives. It ignores every argument and returns the
// oldest queued answer from daAn, or an empty QString once the queue is empty.
QString jiaBaoCun(QWidget*, const QString&, const QString&, const QString&, QFileDialog::Options)
{
    return daAn.isEmpty() ? QString() : daAn.takeFirst();
}
// Prints what the preview would show to the PDF file `pdfLu`, as its PDF action does.
bool jiaYuLan(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua)
{
    // Put at the front rather than appended, so it is the first answer taken even when the test
    // has already queued others.
    daAn.prepend(pdfLu);
    // The preview counts as accepted only when daYinDaoPdf returns a non-empty string.
    return !beifen::daYinDaoPdf(fu, p, hua).isEmpty();
}
// Swaps both beifen hooks for this file's functions while alive and puts the zhen… ones back on
// destruction. The queue is cleared first, so answers left over from an earlier test are never
// handed out.
struct JiaDuiHua {
    JiaDuiHua()
    {
        daAn.clear();
        beifen::baoCunDuiHua = jiaBaoCun;
        beifen::yuLanDaYin = jiaYuLan;
    }
    ~JiaDuiHua()
    {
        beifen::baoCunDuiHua = beifen::zhenBaoCunDuiHua;
        beifen::yuLanDaYin = beifen::zhenYuLanDaYin;
    }
};

// Runs an external tool and returns its standard output decoded as UTF-8; standard error is
// dropped. If the tool does not finish within 60 s, or never starts, the result is "<no answer>",
// which none of the checks below accept.
QString yunXing(const QString& cheng, const QStringList& can)
{
    QProcess p;
    p.start(cheng, can);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the "Pages:" line of pdfinfo. It gives -1 when there is no such line (no file, or no
// tool), so any compare against 1 or 2 fails.
int pdfYeShu(const QString& lu)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(yunXing(QStringLiteral("pdfinfo"), {lu}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Text of a single page, since -f and -l are both `ye`. -layout keeps the cells of a row on one
// line, which lets the \s+ patterns below match them in order; "-" sends the text to stdout.
QString pdfYe(const QString& lu, int ye)
{
    return yunXing(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(ye),
                                                 QStringLiteral("-l"), QString::number(ye), lu, QStringLiteral("-")});
}

// The texts of every row of the first sheet, cell by cell.
QVector<QStringList> xlsxHang(const QString& lu)
{
    // Shared strings of the workbook. Each <si> opens a new entry and every <t> inside it is
    // appended, so a string stored in several runs comes back whole.
    QStringList gongXiang;
    {
        QXmlStreamReader r(yunXing(QStringLiteral("unzip"), {QStringLiteral("-p"), lu, QStringLiteral("xl/sharedStrings.xml")}));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement) {
                if (r.name() == QLatin1String("si"))
                    gongXiang << QString();
                else if (r.name() == QLatin1String("t"))
                    gongXiang.last() += r.readElementText();
            }
    }
    QVector<QStringList> hang;
    QXmlStreamReader r(
        yunXing(QStringLiteral("unzip"), {QStringLiteral("-p"), lu, QStringLiteral("xl/worksheets/sheet1.xml")}));
    // The t attribute of the current <c>. "s" means its <v> is an index into gongXiang; any other
    // kind is taken as the literal text.
    QString lei;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("row"))
            hang.append(QStringList());
        else if (r.name() == QLatin1String("c"))
            lei = r.attributes().value(QLatin1String("t")).toString();
        else if (r.name() == QLatin1String("v") && !hang.isEmpty())
            hang.last() << (lei == QLatin1String("s") ? gongXiang.value(r.readElementText().toInt()) : r.readElementText());
        else if (r.name() == QLatin1String("t") && !hang.isEmpty())
            hang.last() << r.readElementText();
    }
    return hang;
}

// Adds a reader of kind '学生' created on 2026-09-01, by default in the state '在用'. It returns the
// id found by card number, so every reader in a test gets a distinct card.
qlonglong duZhe(const QString& ka, const QString& ming, const QString& banJi,
                const QString& zhuangTai = QStringLiteral("在用"))
{
    zhiXing(QStringLiteral("INSERT INTO duZhe (kaHao, xingMing, banJi, leiBie, lianXi, beiZhu, zhuangTai, chuangJian)"
                           " VALUES (?, ?, ?, '学生', '', '', ?, '2026-09-01')"),
            {ka, ming, banJi, zhuangTai});
    return zhi(QStringLiteral("SELECT id FROM duZhe WHERE kaHao = ?"), {ka}).toLongLong();
}

// A book lent to `ren` (reader `duZheId`, 0: a free name), due on `yingHuan`.
void jieGei(qlonglong duZheId, const QString& ren, const QString& ming, const QString& yingHuan)
{
    // The new id is one past the largest existing one, or 1 in an empty table. The book is marked
    // '已借' and carries the borrower's name.
    zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng)"
                           " VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi), ?, '', '已借', ?)"),
            {ming, ren});
    // Reads back the id just given, to link the loan record to it.
    const int id = zhi(QStringLiteral("SELECT max(id) FROM shuJi")).toInt();
    // Every loan starts on 2026-11-01. A duZheId of 0 binds a null QVariant, so the record has no
    // reader, as for a borrower who is only a name.
    zhiXing(QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi, duZheId)"
                           " VALUES (?, ?, '', ?, '2026-11-01', ?, ?)"),
            {id, ming, ren, yingHuan, duZheId ? QVariant(duZheId) : QVariant()});
}

// Members are built in declaration order, so the JiaYuan, the prompt catcher and the hooks exist
// before the body sets the clock and creates the window. On destruction the clock is reset first,
// then the window, hooks, prompts and JiaYuan go in reverse order.
struct Chang {
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    std::unique_ptr<MainWindow> w;
    Chang()
    {
        // Set before xinChuangKou, so the window starts out with JIN as today.
        shizhong::sheZhi(JIN);
        w = xinChuangKou();
    }
    ~Chang() { shizhong::sheZhi(QDate()); }
    // The one account every test here logs in with.
    void dengLu() { ceshi::dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip")); }
    // Opens the backup panel through its button and picks `banJi` by its text. It returns nullptr
    // when the panel shown is of another type. A class missing from the combo makes findText give
    // -1, which clears the choice.
    BeiFengGongNengLan* beiFeng(const QString& banJi)
    {
        w->qpb_BeiFeng->click();
        auto* b = qobject_cast<BeiFengGongNengLan*>(w->qgb_GongNengMianBan);
        if (b)
            b->qcb_BeiFeng_BanJi->setCurrentIndex(b->qcb_BeiFeng_BanJi->findText(banJi));
        return b;
    }
};

}  // namespace

class tst_readerprints : public QObject
{
    Q_OBJECT
private slots:
    void loanListsWithCardAndClass_data();
    void loanListsWithCardAndClass();
    void cardsScanBackToCardNumbers();
    void cardsOfTheChosenReaders_data();
    void cardsOfTheChosenReaders();
    void overdueNoticesPerClass();
};

// Three loans, checked against JIN: 甲书 (K001, 三年级一班) due 2026-12-01 is overdue; 乙书 (K002, 四年级二班)
// due 2027-01-01 is not; 丙书 lent to a plain name is overdue. Choosing one class appends its name
// in full-width brackets to the title.
void tst_readerprints::loanListsWithCardAndClass_data()
{
    QTest::addColumn<QString>("list");   // the button
    QTest::addColumn<QString>("banJi");  // chosen in the combo
    QTest::addColumn<QStringList>("rows");  // title|borrower|card|class
    QTest::addColumn<QString>("title");     // what print and export call it
    // The free name's row has empty card and class cells, because its loan has no reader.
    const QString a = "甲书|王一|K001|三年级一班", b = "乙书|李二|K002|四年级二班", c = "丙书|路人||";
    QTest::newRow("current, every class") << "当前借出" << "全部班级" << QStringList{a, b, c} << "当前借出";
    QTest::newRow("current, one class") << "当前借出" << "三年级一班" << QStringList{a} << "当前借出（三年级一班）";
    QTest::newRow("overdue, every class") << "逾期清单" << "全部班级" << QStringList{a, c} << "逾期清单";
    // 四年级二班's only loan is not yet due, so its overdue list is empty but still titled with the
    // class.
    QTest::newRow("overdue, a class without") << "逾期清单" << "四年级二班" << QStringList{} << "逾期清单（四年级二班）";
    QTest::newRow("history, one class") << "借阅历史" << "四年级二班" << QStringList{b} << "借阅历史（四年级二班）";
}

void tst_readerprints::loanListsWithCardAndClass()
{
    QFETCH(QString, list);
    QFETCH(QString, banJi);
    QFETCH(QStringList, rows);
    QFETCH(QString, title);
    Chang c;
    jieGei(duZhe(QStringLiteral("K001"), QStringLiteral("王一"), QStringLiteral("三年级一班")), QStringLiteral("王一"),
           QStringLiteral("甲书"), QStringLiteral("2026-12-01"));
    jieGei(duZhe(QStringLiteral("K002"), QStringLiteral("李二"), QStringLiteral("四年级二班")), QStringLiteral("李二"),
           QStringLiteral("乙书"), QStringLiteral("2027-01-01"));
    jieGei(0, QStringLiteral("路人"), QStringLiteral("丙书"), QStringLiteral("2026-12-10"));
    c.dengLu();
    c.w->qpb_JieYueJiLu->click();
    c.tishi.qingKong();  // the overdue reminder at login
    auto* p = qobject_cast<jieYueJiLuGongNengLan*>(c.w->qgb_GongNengMianBan);
    QVERIFY(p);
    // The classes offered come from the readers, after the entry for every class; the free name
    // adds none.
    QStringList ban;
    for (int i = 0; i < p->qcb_JiLu_BanJi->count(); ++i)
        ban << p->qcb_JiLu_BanJi->itemText(i);
    QCOMPARE(ban, QStringList({"全部班级", "三年级一班", "四年级二班"}));
    p->qcb_JiLu_BanJi->setCurrentIndex(p->qcb_JiLu_BanJi->findText(banJi));
    anNiu(p, list)->click();
    // Listing must raise no prompt at all.
    QCOMPARE(c.tishi.jiLu.size(), 0);
    // The card and class columns are at 7 and 8 of the 9, checked both by header text and through
    // the list's own column numbers below.
    QCOMPARE(qsim_BiaoGe->columnCount(), 9);
    QCOMPARE(qsim_BiaoGe->headerData(7, Qt::Horizontal).toString(), QStringLiteral("卡号"));
    QCOMPARE(qsim_BiaoGe->headerData(8, Qt::Horizontal).toString(), QStringLiteral("班级"));
    QStringList hang;
    // Columns 0, 2, 7 and 8 hold title, borrower, card and class, joined in the same shape as the
    // rows data.
    for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r)
        hang << QStringList{qsim_BiaoGe->index(r, 0).data().toString(), qsim_BiaoGe->index(r, 2).data().toString(),
                            qsim_BiaoGe->index(r, 7).data().toString(), qsim_BiaoGe->index(r, 8).data().toString()}
                    .join(QLatin1Char('|'));
    // Both sides are sorted, because the order of the listed rows is not under test.
    hang.sort();
    rows.sort();
    QCOMPARE(hang, rows);
    QCOMPARE(liebiao::jiLu().mingCheng(), title);
    QCOMPARE(liebiao::jiLu().lieHao(QStringLiteral("kaHao")), 7);
    QCOMPARE(liebiao::jiLu().lieHao(QStringLiteral("banJi")), 8);
    // A write elsewhere lists it again under the same class.
    QVERIFY(liebiao::shuaXinJieYue().wan());
    QCOMPARE(liebiao::jiLu().mingCheng(), title);
    // The refresh keeps the class filter, so the count matches the expected rows again.
    QCOMPARE(qsim_BiaoGe->rowCount(), rows.size());
}

void tst_readerprints::cardsScanBackToCardNumbers()
{
    Chang c;
    QStringList ka;
    // Zero padding gives DZ00001 … DZ00012. Their text order then matches the number order, which
    // the sorted compare at the end relies on; unpadded, DZ10 would sort before DZ2.
    for (int i = 1; i <= 12; ++i) {
        ka << QStringLiteral("DZ%1").arg(i, 5, 10, QLatin1Char('0'));
        duZhe(ka.last(), QStringLiteral("学生%1").arg(i), QStringLiteral("一年级一班"));
    }
    // A reader of the same class but in the state '停用', and one of another class. Neither may
    // appear on the cards.
    duZhe(QStringLiteral("DZ09999"), QStringLiteral("毕业生"), QStringLiteral("一年级一班"), QStringLiteral("停用"));
    duZhe(QStringLiteral("DZ08888"), QStringLiteral("别班生"), QStringLiteral("二年级一班"));
    c.dengLu();
    BeiFengGongNengLan* b = c.beiFeng(QStringLiteral("一年级一班"));
    QVERIFY(b);
    pdfLu = c.jia.lu() + QStringLiteral("/cards.pdf");
    b->qpb_BeiFeng_JieShuZheng->click();
    // Ten cards a sheet: the class's twelve readers in use on two sheets.
    QCOMPARE(pdfYeShu(pdfLu), 2);
    QStringList du;
    for (int ye = 1; ye <= 2; ++ye) {
        const QString tu = c.jia.lu() + QStringLiteral("/ye");
        // Renders one page at 200 dpi in grey. -singlefile writes the image to `tu` plus ".pgm",
        // with no page number in the name.
        yunXing(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"),
                                             QStringLiteral("-f"), QString::number(ye), QStringLiteral("-l"),
                                             QString::number(ye), QStringLiteral("-singlefile"), pdfLu, tu});
        // -q and --raw make zbarimg print just each decoded text, one per line, with no symbology
        // prefix.
        QStringList ma = yunXing(QStringLiteral("zbarimg"),
                                 {QStringLiteral("-q"), QStringLiteral("--raw"), tu + QStringLiteral(".pgm")})
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Ten codes on the first sheet and the remaining two on the second.
        QCOMPARE(ma.size(), ye == 1 ? 10 : 2);
        du += ma;
        const QString t = pdfYe(pdfLu, ye);
        QVERIFY2(t.contains(QStringLiteral("一年级一班")), qPrintable(t.left(300)));
        QVERIFY(!t.contains(QStringLiteral("毕业生")) && !t.contains(QStringLiteral("别班生")));
    }
    du.sort();
    QCOMPARE(du, ka);
    // The name must be followed by a space or a line break, so that 学生10, 学生11 or 学生12 cannot
    // satisfy the check for 学生1.
    QVERIFY(pdfYe(pdfLu, 1).contains(QStringLiteral("学生1 ")) || pdfYe(pdfLu, 1).contains(QStringLiteral("学生1\n")));
}

// Readers: DZ00001 and DZ00002 in 一年级一班; DZ00003, DZ00004 and DZ00005 in 一年级二班, with DZ00004 in
// the state '停用'. A reader chosen by hand is printed even when set aside. With nothing chosen,
// "二班" lists the three readers of 一年级二班, and only DZ00003 and DZ00005, the ones in use, are
// printed.
void tst_readerprints::cardsOfTheChosenReaders_data()
{
    QTest::addColumn<QString>("search");     // what the readers panel lists: "" every reader, "-" nothing
    QTest::addColumn<QStringList>("chosen");  // cards clicked in the table, the first plain, then with Ctrl
    QTest::addColumn<QStringList>("printed");  // the card numbers decoded from the sheet
    QTest::addColumn<QString>("prompt");       // the prompt instead of a sheet
    QTest::newRow("two chosen") << "" << QStringList{"DZ00002", "DZ00005"} << QStringList{"DZ00002", "DZ00005"}
                                << "";
    QTest::newRow("a reader set aside, chosen") << "" << QStringList{"DZ00004", "DZ00001"}
                                                << QStringList{"DZ00001", "DZ00004"} << "";
    QTest::newRow("none chosen: those listed in use") << "二班" << QStringList{} << QStringList{"DZ00003", "DZ00005"}
                                                     << "";
    QTest::newRow("nothing listed") << "-" << QStringList{} << QStringList{} << "请先列出或查询读者，再打印借书证。";
}

void tst_readerprints::cardsOfTheChosenReaders()
{
    QFETCH(QString, search);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, printed);
    QFETCH(QString, prompt);
    Chang c;
    duZhe(QStringLiteral("DZ00001"), QStringLiteral("甲一"), QStringLiteral("一年级一班"));
    duZhe(QStringLiteral("DZ00002"), QStringLiteral("乙二"), QStringLiteral("一年级一班"));
    duZhe(QStringLiteral("DZ00003"), QStringLiteral("丙三"), QStringLiteral("一年级二班"));
    duZhe(QStringLiteral("DZ00004"), QStringLiteral("丁四"), QStringLiteral("一年级二班"), QStringLiteral("停用"));
    duZhe(QStringLiteral("DZ00005"), QStringLiteral("戊五"), QStringLiteral("一年级二班"));
    c.dengLu();
    QPushButton* gn = nullptr;
    // The readers panel button is found by its tooltip prefix; if several match, the last one
    // found is used.
    for (QPushButton* b : c.w->findChildren<QPushButton*>())
        if (b->toolTip().startsWith(QStringLiteral("【读者】功能")))
            gn = b;
    QVERIFY(gn);
    gn->click();
    auto* p = qobject_cast<duZheGongNengLan*>(c.w->qgb_GongNengMianBan);
    QVERIFY(p);
    c.tishi.qingKong();
    // An empty search lists everyone; "-" leaves the table as the panel first shows it, which the
    // last row expects to be empty.
    if (search.isEmpty()) {
        anNiu(p, QStringLiteral("列出所有读者"))->click();
    } else if (search != QLatin1String("-")) {
        p->qle_DuZhe_Cha_NeiRong->setText(search);
        anNiu(p, QStringLiteral("查询读者"))->click();
    }
    const int ka = liebiao::jiLu().lieHao(QStringLiteral("kaHao"));
    // Each chosen card is looked up in the card column. The view is scrolled so that its cell is
    // visible before it is clicked: the first click replaces the selection, and the later Ctrl
    // clicks add to it.
    for (int n = 0; n < chosen.size(); ++n) {
        int r = 0;
        while (r < qsim_BiaoGe->rowCount() && qsim_BiaoGe->index(r, ka).data().toString() != chosen[n])
            ++r;
        QVERIFY(r < qsim_BiaoGe->rowCount());
        const QModelIndex i = qsim_BiaoGe->index(r, ka);
        qtv_BiaoGe->scrollTo(i);
        QTest::mouseClick(qtv_BiaoGe->viewport(), Qt::LeftButton, n ? Qt::ControlModifier : Qt::NoModifier,
                          qtv_BiaoGe->visualRect(i).center());
    }
    pdfLu = c.jia.lu() + QStringLiteral("/chosen.pdf");
    QAbstractButton* da = anNiu(p, QStringLiteral("打印借书证"));
    QVERIFY(da);
    da->click();
    // QTRY_COMPARE keeps polling until the prompt arrives or the timeout passes. No PDF may have
    // been written.
    if (!prompt.isEmpty()) {
        QTRY_COMPARE(c.tishi.zuiHouWenBen(), prompt);
        QVERIFY(!QFile::exists(pdfLu));
        return;
    }
    QCOMPARE(c.tishi.jiLu.size(), 0);
    // Up to ten cards fit one sheet, so every case here prints one page, and the render needs no
    // page range.
    QCOMPARE(pdfYeShu(pdfLu), 1);
    const QString tu = c.jia.lu() + QStringLiteral("/chosen");
    yunXing(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), pdfLu, tu});
    QStringList du = yunXing(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), tu + QStringLiteral(".pgm")})
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted because the order of the cards on the sheet is not under test; "a reader set aside,
    // chosen" clicks DZ00004 first yet expects DZ00001 first.
    du.sort();
    QCOMPARE(du, printed);
}

// With JIN as today: 钱丑's 书甲 is 10 days late, 赵子's 书乙 is 5, and 孙寅's 书丁 is 30. 书丙 is not yet due,
// and 路人 has no reader, so it belongs to no class.
void tst_readerprints::overdueNoticesPerClass()
{
    Chang c;
    const qlonglong a = duZhe(QStringLiteral("K1"), QStringLiteral("赵子"), QStringLiteral("三年级一班"));
    const qlonglong b = duZhe(QStringLiteral("K2"), QStringLiteral("钱丑"), QStringLiteral("三年级一班"));
    const qlonglong d = duZhe(QStringLiteral("K3"), QStringLiteral("孙寅"), QStringLiteral("五年级二班"));
    jieGei(b, QStringLiteral("钱丑"), QStringLiteral("书甲"), QStringLiteral("2026-12-05"));
    jieGei(a, QStringLiteral("赵子"), QStringLiteral("书乙"), QStringLiteral("2026-12-10"));
    jieGei(a, QStringLiteral("赵子"), QStringLiteral("书丙"), QStringLiteral("2027-01-10"));  // not overdue
    jieGei(d, QStringLiteral("孙寅"), QStringLiteral("书丁"), QStringLiteral("2026-11-15"));
    jieGei(0, QStringLiteral("路人"), QStringLiteral("书戊"), QStringLiteral("2026-11-15"));  // no reader, no class
    c.dengLu();

    // Every class: a page each, the pupils in order, days overdue counted to today.
    BeiFengGongNengLan* p = c.beiFeng(QStringLiteral("全部班级"));
    QVERIFY(p);
    pdfLu = c.jia.lu() + QStringLiteral("/notices.pdf");
    p->qpb_BeiFeng_YuQiTongZhi->click();
    // One page per class that has an overdue loan: 三年级一班 first, then 五年级二班.
    QCOMPARE(pdfYeShu(pdfLu), 2);
    const QString ye1 = pdfYe(pdfLu, 1), ye2 = pdfYe(pdfLu, 2);
    QVERIFY2(ye1.contains(QStringLiteral("逾期通知：三年级一班")), qPrintable(ye1));
    QVERIFY(ye1.contains(QRegularExpression(QStringLiteral("钱丑\\s+K2\\s+书甲\\s+2026-12-05\\s+10"))));
    QVERIFY(ye1.contains(QRegularExpression(QStringLiteral("赵子\\s+K1\\s+书乙\\s+2026-12-10\\s+5"))));
    // By pupil, in the order of their names' characters (赵 U+8D75 before 钱 U+94B1), not by due date.
    QVERIFY(ye1.indexOf(QStringLiteral("赵子")) < ye1.indexOf(QStringLiteral("钱丑")));
    QVERIFY(!ye1.contains(QStringLiteral("书丙")) && !ye1.contains(QStringLiteral("孙寅")));
    QVERIFY2(ye2.contains(QStringLiteral("逾期通知：五年级二班")), qPrintable(ye2));
    QVERIFY(ye2.contains(QRegularExpression(QStringLiteral("孙寅\\s+K3\\s+书丁\\s+2026-11-15\\s+30"))));
    QVERIFY(!ye1.contains(QStringLiteral("路人")) && !ye2.contains(QStringLiteral("路人")));

    // One class as a spreadsheet: the header and a row per overdue loan.
    p = c.beiFeng(QStringLiteral("三年级一班"));
    const QString lu = c.jia.lu() + QStringLiteral("/notices.xlsx");
    // The save answer for the export, replacing anything left in the queue.
    daAn = QStringList{lu};
    c.tishi.qingKong();
    p->qpb_BeiFeng_DaoChuTongZhi->click();
    QCOMPARE(c.tishi.zuiHouWenBen(), QStringLiteral("导出成功：【") + lu + QStringLiteral("】"));
    QVector<QStringList> x = xlsxHang(lu);
    // The header row plus one row for each overdue loan of 三年级一班.
    QCOMPARE(x.size(), 3);
    QCOMPARE(x.at(0), QStringList({"班级", "学生", "卡号", "书名", "应还日期", "逾期天数"}));
    // Joined and compared by membership, so the order of the two loan rows does not matter.
    QStringList hang{x.at(1).join(QLatin1Char('|')), x.at(2).join(QLatin1Char('|'))};
    QVERIFY(hang.contains(QStringLiteral("三年级一班|钱丑|K2|书甲|2026-12-05|10")));
    QVERIFY(hang.contains(QStringLiteral("三年级一班|赵子|K1|书乙|2026-12-10|5")));

    // A class without overdue loans says so and writes nothing.
    p = c.beiFeng(QStringLiteral("全部班级"));
    // Marks every loan as returned on JIN, so no class has anything overdue.
    zhiXing(QStringLiteral("UPDATE jieYueJiLu SET guiHuan = 1, guiHuanRiQi = '2026-12-15'"));
    c.tishi.qingKong();
    pdfLu = c.jia.lu() + QStringLiteral("/none.pdf");
    p->qpb_BeiFeng_YuQiTongZhi->click();
    QCOMPARE(c.tishi.zuiHouWenBen(), QStringLiteral("没有逾期未还的读者借阅。"));
    // The prompt replaces the sheet: the chosen PDF path must not exist.
    QVERIFY(!QFile::exists(pdfLu));
}

// The test class is declared in this file, so its moc output is included here for Q_OBJECT.
QTEST_MAIN(tst_readerprints)
#include "tst_readerprints.moc"
