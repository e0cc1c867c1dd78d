/*
 * Turns a CSV or xlsx class list into rows for the register. Each reader first gathers the file's
 * records as string lists, and zhengLi then maps them, by the labels of the first record, into a
 * MingDan. For CSV, jieMa decodes the bytes, libcsv gets them as UTF-8, and the ziDuan and
 * jiLuJieShu callbacks collect the records into a ShouJi. For xlsx, Zip holds the open archive,
 * duRuMu unpacks the shared strings and the first worksheet, and the sheet's sparse rows and cells
 * are laid out as dense records. A file that cannot be used sets cuoWu and leaves hang empty.
 */
#include "banjimingdan.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <csv.h>
#include <minizip/unzip.h>

namespace mingdan {

namespace {

// State shared by the two libcsv callbacks: dangQian is the record being built and jiLu holds the
// finished ones.
struct ShouJi {
    QVector<QStringList> jiLu;
    QStringList dangQian;
};

// libcsv calls this once per field. len does not count the terminator that CSV_APPEND_NULL adds.
// The bytes are UTF-8 because duCsv re-encodes the input before parsing.
void ziDuan(void* s, size_t len, void* d)
{
    static_cast<ShouJi*>(d)->dangQian << QString::fromUtf8(static_cast<const char*>(s), int(len));
}

// Called at the end of each record, and by csv_fini for a last line with no newline; it moves
// dangQian into jiLu and starts an empty record.
void jiLuJieShu(int, void* d)
{
    auto* sj = static_cast<ShouJi*>(d);
    sj->jiLu << sj->dangQian;
    sj->dangQian.clear();
}

QString jieMa(const QByteArray& yuan)
{
    QByteArray nei = yuan;
    // The byte-order mark is stripped first, so it never sticks to the first header label.
    if (nei.startsWith("\xEF\xBB\xBF"))
        nei.remove(0, 3);
    // With ConvertInvalidToNull the state counts invalid sequences; a single invalid byte makes
    // the whole file decode as GB18030.
    QTextCodec::ConverterState zt(QTextCodec::ConvertInvalidToNull);
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    const QString t = utf8->toUnicode(nei.constData(), nei.size(), &zt);
    if (zt.invalidChars == 0)
        return t;
    // Spreadsheet programs on Chinese systems save CSV in GB18030 unless told otherwise.
    return QTextCodec::codecForName("GB18030")->toUnicode(nei);
}

// An open zip archive, closed when it goes.
struct Zip {
    // unzOpen64 gives a null handle when the archive cannot be opened, and duXlsx tests z before
    // any other use.
    explicit Zip(const QString& lu) : z(unzOpen64(QFile::encodeName(lu).constData())) {}
    ~Zip()
    {
        if (z)
            unzClose(z);
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    unzFile z;
};

// The zip entry `ming` of an open archive; empty when it is missing or cannot be unpacked.
QByteArray duRuMu(Zip& zip, const QString& ming, bool* you = nullptr)
{
    // Reset first, so every early return reports failure.
    if (you)
        *you = false;
    // The argument 1 asks for a case-sensitive name match.
    if (unzLocateFile(zip.z, ming.toUtf8().constData(), 1) != UNZ_OK || unzOpenCurrentFile(zip.z) != UNZ_OK)
        return {};
    QByteArray nei;
    char kuai[16384];
    int n = 0;
    // unzReadCurrentFile returns the bytes read, 0 at the end of the entry and a negative value on
    // error. So n == 0 means the entry was read to its end, and a failing close (for instance a
    // checksum mismatch) still counts as failure.
    while ((n = unzReadCurrentFile(zip.z, kuai, sizeof kuai)) > 0)
        nei.append(kuai, n);
    const bool hao = unzCloseCurrentFile(zip.z) == UNZ_OK && n == 0;
    if (you)
        *you = hao;
    return hao ? nei : QByteArray();
}

// The text of every <si> of the shared strings, rich runs joined.
QStringList gongXiangZiFu(const QByteArray& xml)
{
    QStringList t;
    QXmlStreamReader r(xml);
    QString dangQian;
    bool zaiSi = false;
    while (!r.atEnd()) {
        r.readNext();
        // zaiSi keeps <t> elements outside an <si> from counting. The position in the list is the
        // shared-string number that cells of type "s" refer to.
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            zaiSi = true;
            dangQian.clear();
        } else if (r.isStartElement() && zaiSi && r.name() == QLatin1String("t")) {
            dangQian += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            zaiSi = false;
            t << dangQian;
        }
    }
    return t;
}

// The first sheet the workbook names, through its relationships; sheet1 when they say nothing.
QString diYiBiao(Zip& zip)
{
    QString rId;
    {
        QXmlStreamReader r(duRuMu(zip, QStringLiteral("xl/workbook.xml")));
        while (!r.atEnd() && rId.isEmpty()) {
            r.readNext();
            // Only the first <sheet> is used. Its attribute is matched by local name, so the
            // namespaced relationship id is found.
            if (r.isStartElement() && r.name() == QLatin1String("sheet"))
                for (const QXmlStreamAttribute& a : r.attributes())
                    if (a.name() == QLatin1String("id"))
                        rId = a.value().toString();
        }
    }
    if (!rId.isEmpty()) {
        QXmlStreamReader r(duRuMu(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("Relationship")
                && r.attributes().value(QLatin1String("Id")) == rId) {
                QString mu = r.attributes().value(QLatin1String("Target")).toString();
                // A target with a leading slash is taken from the archive root; any other target
                // is relative to xl/, so "worksheets/sheet2.xml" becomes
                // "xl/worksheets/sheet2.xml".
                if (mu.startsWith(QLatin1Char('/')))
                    return mu.mid(1);
                return QStringLiteral("xl/") + mu;
            }
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "AB12" → column 27 (0-based); -1 when the reference has no letters.
int lieHao(const QString& r)
{
    int n = 0;
    bool you = false;
    for (const QChar c : r) {
        // Stops at the first character outside A–Z, which is normally the row digits.
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        n = n * 26 + (c.unicode() - 'A' + 1);
        you = true;
    }
    return you ? n - 1 : -1;
}

}  // namespace

MingDan zhengLi(const QVector<QStringList>& jiLu)
{
    MingDan md;
    if (jiLu.isEmpty()) {
        md.cuoWu = QStringLiteral("文件是空的。");
        return md;
    }
    QHash<QString, int> lie;
    // QHash::insert replaces, so when a label repeats, its rightmost column wins.
    for (int i = 0; i < jiLu[0].size(); ++i)
        lie.insert(jiLu[0][i].trimmed(), i);
    const int xingMing = lie.value(QStringLiteral("姓名"), -1);
    const int banJi = lie.value(QStringLiteral("班级"), -1);
    const int kaHao = lie.value(QStringLiteral("卡号"), -1);
    const int leiBie = lie.value(QStringLiteral("类别"), -1);
    // 卡号 and 类别 may be missing; their index stays -1 and the rows get empty strings for them.
    if (xingMing < 0 || banJi < 0) {
        md.cuoWu = QStringLiteral("第一行必须有“姓名”和“班级”两列（“卡号”“类别”可以没有）。");
        return md;
    }
    for (int r = 1; r < jiLu.size(); ++r) {
        const QStringList& j = jiLu[r];
        bool kong = true;
        // A record counts as blank when every field trims to empty; a record with no fields is
        // blank too.
        for (const QString& z : j)
            kong = kong && z.trimmed().isEmpty();
        if (kong)
            continue;  // a blank line in a list typed by hand
        duzhe::DaoRuHang h;
        // QStringList::value gives an empty string when a record is shorter than the header.
        h.xingMing = j.value(xingMing).trimmed();
        h.banJi = j.value(banJi).trimmed();
        h.kaHao = kaHao >= 0 ? j.value(kaHao).trimmed() : QString();
        h.leiBie = leiBie >= 0 ? j.value(leiBie).trimmed() : QString();
        md.hang << h;
        // Index 0 of jiLu is the header on file row 1, so index r is file row r + 1.
        md.hangHao << r + 1;
    }
    return md;
}

MingDan duCsv(const QByteArray& yuan)
{
    // Decoding and then re-encoding means libcsv always sees UTF-8, whatever the file used.
    const QByteArray nei = jieMa(yuan).toUtf8();
    csv_parser p;
    MingDan md;
    if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) {
        md.cuoWu = QStringLiteral("无法初始化CSV解析器。");
        return md;
    }
    ShouJi sj;
    // In strict mode csv_parse stops early at malformed quoting and returns fewer bytes than it
    // was given. csv_fini flushes the last record and fails on a quote left open.
    if (csv_parse(&p, nei.constData(), size_t(nei.size()), ziDuan, jiLuJieShu, &sj) != size_t(nei.size())
        || csv_fini(&p, ziDuan, jiLuJieShu, &sj) != 0) {
        md.cuoWu = QStringLiteral("CSV格式错误：") + QString::fromUtf8(csv_strerror(csv_error(&p)));
        csv_free(&p);
        return md;
    }
    csv_free(&p);
    return zhengLi(sj.jiLu);
}

MingDan duXlsx(const QString& luJing)
{
    MingDan md;
    Zip zip(luJing);
    if (!zip.z) {
        md.cuoWu = QStringLiteral("无法打开xlsx文件。");
        return md;
    }
    // Without shared strings the list is empty, and every shared-string cell then reads as empty.
    const QStringList gongXiang = gongXiangZiFu(duRuMu(zip, QStringLiteral("xl/sharedStrings.xml")));
    bool you = false;
    // you stays false when the chosen sheet entry is missing or cannot be unpacked.
    const QByteArray biao = duRuMu(zip, diYiBiao(zip), &you);
    if (!you) {
        md.cuoWu = QStringLiteral("xlsx文件里没有工作表。");
        return md;
    }
    // Rows by their number, cells by their column: empty cells are not stored in the sheet.
    QMap<int, QMap<int, QString>> hang;
    QXmlStreamReader r(biao);
    int hangHao = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("row")) {
            const int n = r.attributes().value(QLatin1String("r")).toInt();
            // The r attribute is the 1-based row number; a row without it follows the previous
            // row.
            hangHao = n > 0 ? n : hangHao + 1;
        } else if (r.isStartElement() && r.name() == QLatin1String("c")) {
            const QString lei = r.attributes().value(QLatin1String("t")).toString();
            int lie = lieHao(r.attributes().value(QLatin1String("r")).toString());
            // A cell with no column letters goes just right of the rightmost cell already stored
            // for the row, or into column 0.
            if (lie < 0)
                lie = hang[hangHao].isEmpty() ? 0 : hang[hangHao].lastKey() + 1;
            QString zhi;
            // Gathers the text of <v> (stored values) and of <t> (inline strings) up to the cell's
            // end tag.
            while (!(r.isEndElement() && r.name() == QLatin1String("c")) && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement() && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t")))
                    zhi += r.readElementText();
            }
            if (lei == QLatin1String("s"))
                zhi = gongXiang.value(zhi.toInt());
            hang[hangHao][lie] = zhi;
        }
    }
    if (r.hasError()) {
        md.cuoWu = QStringLiteral("xlsx文件的工作表无法读取：") + r.errorString();
        return md;
    }
    QVector<QStringList> jiLu;
    int qian = 0;
    for (auto it = hang.cbegin(); it != hang.cend(); ++it) {
        // Rows the sheet leaves out are blank rows; keep the numbering of the file.
        for (++qian; qian < it.key() && !jiLu.isEmpty(); ++qian)
            jiLu << QStringList();
        qian = it.key();
        QStringList h;
        for (auto c = it->cbegin(); c != it->cend(); ++c) {
            // Pads the gaps between columns, so cells "a" in column 0 and "c" in column 2 give
            // ["a", "", "c"].
            while (h.size() < c.key())
                h << QString();
            h << c.value();
        }
        jiLu << h;
    }
    return zhengLi(jiLu);
}

MingDan duWenJian(const QString& luJing)
{
    if (QFileInfo(luJing).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return duXlsx(luJing);
    QFile f(luJing);
    if (!f.open(QIODevice::ReadOnly)) {
        MingDan md;
        md.cuoWu = QStringLiteral("无法读取文件：") + f.errorString();
        return md;
    }
    return duCsv(f.readAll());
}

}  // namespace mingdan
