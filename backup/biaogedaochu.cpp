#include "biaogedaochu.h"

#include "houtai.h"
#include "kuaizhao.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <string>
#include <csv.h>
#include <xlsxwriter.h>

namespace liebiaowenjian {

namespace {

// A spreadsheet takes a cell that starts with one of these as a formula, which can run
// commands or send data away when the file is opened. Such a cell gets a leading "'", so
// it reads as text; a plain number (such as -1.5) is no formula and stays as it is.
QString wenBenGe(const QString& t)
{
    static const QString GONG_SHI_TOU = QStringLiteral("=+-@\t\r");
    if (!t.isEmpty() && GONG_SHI_TOU.contains(t.at(0)) && !shiShuZi(t))
        return QLatin1Char('\'') + t;
    return t;
}

void csvZiDuan(QByteArray* chu, const QString& t)
{
    const QByteArray yuan = wenBenGe(t).toUtf8();
    QByteArray buf(2 * yuan.size() + 2, '\0');
    const size_t n = csv_write(buf.data(), size_t(buf.size()), yuan.constData(), size_t(yuan.size()));
    chu->append(buf.constData(), int(n));
}

void csvHang(QByteArray* chu, const QStringList& h)
{
    for (int i = 0; i < h.size(); ++i) {
        if (i > 0)
            chu->append(',');
        csvZiDuan(chu, h.at(i));
    }
    chu->append("\r\n");
}

// `t` as UTF-8 into `b`, whose memory serves every cell of a sheet: the library copies what
// it is given, so a buffer of its own per cell would only be allocated and freed again.
const char* utf8(const QString& t, std::string* b)
{
    b->clear();
    const ushort* z = t.utf16();
    const int n = t.size();
    for (int i = 0; i < n; ++i) {
        uint c = z[i];
        if (c < 0x80) {
            b->push_back(char(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(z[i + 1]))
            c = QChar::surrogateToUcs4(ushort(c), z[++i]);
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;  // a lone half, as toUtf8() writes it
        if (c < 0x800) {
            b->push_back(char(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            b->push_back(char(0xE0 | (c >> 12)));
            b->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        } else {
            b->push_back(char(0xF0 | (c >> 18)));
            b->push_back(char(0x80 | ((c >> 12) & 0x3F)));
            b->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        }
        b->push_back(char(0x80 | (c & 0x3F)));
    }
    return b->c_str();
}

// The widest a column is made, in the sheet's character units (without its margin of 2).
constexpr double ZUI_KUAN = 58;

// Column width in the sheet's character units: wide (CJK) characters count double.
double kuanDu(const QString& t)
{
    double k = 0;
    for (const QChar c : t)
        k += c.unicode() >= 0x1100 ? 2.1 : 1.1;
    return k;
}

const QString QU_XIAO = QStringLiteral("已取消。");

// Between rows: the count told, and whether to go on.
bool jiXu(houtai::JinDu* jd, int r)
{
    if (!jd)
        return true;
    jd->sheYiWan(r);
    return !jd->quXiaoLe();
}

}  // namespace

bool xieCsv(const QString& lu, const BiaoGeNeiRong& n, QString* cuoWu, houtai::JinDu* jd)
{
    if (jd)
        jd->sheZongShu(n.hang.size());
    QSaveFile f(lu);
    if (!f.open(QIODevice::WriteOnly)) {
        *cuoWu = f.errorString();
        return false;
    }
    QByteArray nei("\xEF\xBB\xBF");  // lets spreadsheet programs recognise UTF-8
    csvHang(&nei, n.biaoTou);
    // Written in parts, so that a long list never sits twice in memory.
    for (int r = 0; r <= n.hang.size(); ++r) {
        if (nei.size() >= (1 << 20) || r == n.hang.size()) {
            if (f.write(nei) != nei.size()) {
                *cuoWu = f.errorString();
                f.cancelWriting();
                return false;
            }
            nei.clear();
        }
        if (r == n.hang.size())
            break;
        if (r % 256 == 0 && !jiXu(jd, r)) {
            f.cancelWriting();
            *cuoWu = QU_XIAO;
            return false;
        }
        csvHang(&nei, n.hang.at(r));
    }
    if (!jiXu(jd, n.hang.size())) {
        f.cancelWriting();
        *cuoWu = QU_XIAO;
        return false;
    }
    if (!f.commit()) {
        *cuoWu = f.errorString();
        return false;
    }
    return true;
}

bool xieXlsx(const QString& lu, const BiaoGeNeiRong& n, QString* cuoWu, houtai::JinDu* jd)
{
    if (jd)
        jd->sheZongShu(n.hang.size());
    // The library writes to a path: a temporary file beside the target, locked while this
    // process lives, is renamed over it. A killed export's file is known by its name and lock.
    store::LinShiWenJian lin(QFileInfo(lu).absolutePath());
    if (!lin.kai()) {
        *cuoWu = lin.wenJian().errorString();
        return false;
    }
    const QByteArray linLu = QFile::encodeName(lin.lu());

    // Each row goes to the library's temporary file as it is written instead of staying in
    // memory until the end; its own temporary files go beside the target.
    const QByteArray linMuLu = QFile::encodeName(QFileInfo(lu).absolutePath());
    lxw_workbook_options xuanXiang{};
    xuanXiang.constant_memory = LXW_TRUE;
    xuanXiang.tmpdir = const_cast<char*>(linMuLu.constData());
    lxw_workbook* wb = workbook_new_opt(linLu.constData(), &xuanXiang);
    if (!wb) {
        *cuoWu = QStringLiteral("无法创建工作簿。");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* cu = workbook_add_format(wb);
    format_set_bold(cu);

    QVector<double> kuan(n.biaoTou.size(), 0);
    for (int c = 0; c < n.biaoTou.size(); ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), n.biaoTou.at(c).toUtf8().constData(), cu);
        kuan[c] = kuanDu(n.biaoTou.at(c));
    }
    std::string huanChong;
    for (int r = 0; r < n.hang.size(); ++r) {
        if (r % 256 == 0 && !jiXu(jd, r)) {
            lxw_workbook_free(wb);  // nothing of it reaches the target
            *cuoWu = QU_XIAO;
            return false;
        }
        const QStringList& h = n.hang.at(r);
        for (int c = 0; c < h.size(); ++c) {
            const QString& t = h.at(c);
            if (t.isEmpty())
                continue;
            if (n.shuZi.value(c))
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), t.toDouble(), nullptr);
            else
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), utf8(t, &huanChong), nullptr);
            // Counted only where it can widen the column: no text is wider than 2.1 per character.
            if (kuan[c] < ZUI_KUAN && t.size() * 2.1 > kuan[c])
                kuan[c] = qMax(kuan[c], kuanDu(t));
        }
    }
    for (int c = 0; c < kuan.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qBound(6.0, kuan[c] + 2, ZUI_KUAN + 2), nullptr);
    worksheet_freeze_panes(ws, 1, 0);

    // Every row is in; the library packs the workbook, which takes a while and cannot stop.
    if (jd) {
        jd->sheYiWan(n.hang.size());
        jd->sheJieDuan(QStringLiteral("正在生成文件……"));
    }
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        *cuoWu = QString::fromUtf8(lxw_strerror(e));
        return false;
    }
    // A cancel while the library packed still leaves the target as it was.
    if (!jiXu(jd, n.hang.size())) {
        *cuoWu = QU_XIAO;
        return false;
    }
    QFile::setPermissions(lin.lu(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!lin.tiHuan(lu)) {
        *cuoWu = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace liebiaowenjian
