#include "shujidaoru.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTextCodec>

#include <csv.h>

namespace liebiaowenjian {

namespace {

// Collects records from libcsv, with the line each one starts on.
struct ShouJi {
    QVector<QStringList> jiLu;
    QVector<int> qiShiHang;
    QStringList dangQian;
    const char* kaiShi = nullptr;  // start of the buffer, to count lines
    const char* weiZhi = nullptr;  // where the parser is, approximately
    int hangHao = 1;
    bool xinJiLu = true;
    // A quoted field may run over several lines and is handed over only where it ends, so
    // the line a record begins on is noted when its first line is fed to the parser.
    int kaiShiHang = 1;
    bool zaiJiLuZhong = false;
};

void ziDuan(void* s, size_t len, void* d)
{
    auto* sj = static_cast<ShouJi*>(d);
    if (sj->xinJiLu) {
        sj->qiShiHang << sj->kaiShiHang;
        sj->xinJiLu = false;
    }
    sj->dangQian << QString::fromUtf8(static_cast<const char*>(s), int(len));
}

void jiLuJieShu(int, void* d)
{
    auto* sj = static_cast<ShouJi*>(d);
    if (sj->xinJiLu)
        sj->qiShiHang << sj->kaiShiHang;
    sj->jiLu << sj->dangQian;
    sj->dangQian.clear();
    sj->xinJiLu = true;
    sj->zaiJiLuZhong = false;
}

int buShiKongGe(unsigned char)
{
    return 0;  // fields are taken as typed, blanks included
}

// End of the line that starts at `qi`, its break included: LF, CR LF, or a CR alone (as
// old Mac programs write), exactly where the parser ends a record. No byte of a multi-byte
// character in UTF-8 or GB18030 is a CR or LF, so this holds in either encoding.
int hangMo(const QByteArray& nei, int qi)
{
    for (int i = qi; i < nei.size(); ++i) {
        if (nei.at(i) == '\n')
            return i + 1;
        if (nei.at(i) == '\r')
            return i + 1 < nei.size() && nei.at(i + 1) == '\n' ? i + 2 : i + 1;
    }
    return int(nei.size());
}

// Feeds one line (record ends included) at a time, so that line numbers are known.
QString fenXi(const QByteArray& nei, ShouJi* sj)
{
    csv_parser p;
    if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI) != 0)
        return QStringLiteral("无法初始化CSV解析器。");
    csv_set_space_func(&p, buShiKongGe);
    QString cuoWu;
    int qi = 0;
    while (qi < nei.size() && cuoWu.isEmpty()) {
        const int mo = hangMo(nei, qi);
        const size_t chang = size_t(mo - qi);
        // A line of nothing but its break begins no record (the parser skips it).
        const bool kong = nei.at(qi) == '\r' || nei.at(qi) == '\n';
        if (!sj->zaiJiLuZhong && !kong) {
            sj->kaiShiHang = sj->hangHao;
            sj->zaiJiLuZhong = true;
        }
        if (csv_parse(&p, nei.constData() + qi, chang, ziDuan, jiLuJieShu, sj) != chang)
            cuoWu = QStringLiteral("第%1行格式错误（%2），其后的内容无法读取。")
                        .arg(sj->hangHao)
                        .arg(QString::fromLatin1(csv_strerror(csv_error(&p))));
        ++sj->hangHao;
        qi = mo;
    }
    if (cuoWu.isEmpty() && csv_fini(&p, ziDuan, jiLuJieShu, sj) != 0)
        cuoWu = QStringLiteral("文件末尾的引号没有闭合，最后一条记录无法读取。");
    csv_free(&p);
    return cuoWu;
}

// The column names a file may have: the fields' labels.
const QStringList& lieMing()
{
    static const QStringList m = shuji::biaoTou().mid(1);
    return m;
}

const char UTF8_BOM[] = "\xEF\xBB\xBF";

bool shiUtf8(const char* p, int n, QString* wenBen = nullptr)
{
    QTextCodec::ConverterState zt;
    const QString u = QTextCodec::codecForName("UTF-8")->toUnicode(p, n, &zt);
    if (wenBen)
        *wenBen = u;
    return zt.invalidChars == 0 && zt.remainingChars == 0;
}

// A line that is valid UTF-8 and cannot be GB18030 text: read as GB18030 it has bytes that
// are no character, characters of the private area (no spreadsheet writes those), or it
// loses a column name it has in UTF-8. GB18030 text that happens to be valid UTF-8 reads
// cleanly as GB18030, so it never counts here.
bool zhiNengShiUtf8(const QByteArray& hang)
{
    QString u;
    if (!shiUtf8(hang.constData(), int(hang.size()), &u))
        return false;
    QTextCodec::ConverterState zt;
    const QString g = QTextCodec::codecForName("GB18030")->toUnicode(hang.constData(), int(hang.size()), &zt);
    if (zt.invalidChars > 0 || zt.remainingChars > 0)
        return true;
    for (const QChar c : g)
        if (c.unicode() == 0xFFFD || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF))
            return true;
    for (const QString& m : lieMing())
        if (u.contains(m) && !g.contains(m))
            return true;
    return false;
}

// For a file that is not UTF-8 throughout: the refusal when one part of it is UTF-8 (a
// byte-order mark, or a line that can only be UTF-8) and another is not. Read as either
// encoding, one part would be garbled: the header seemingly missing, or titles stored as
// nonsense.
QString hunYongBianMa(const QByteArray& yuan)
{
    if (shiUtf8(yuan.constData(), int(yuan.size())))
        return QString();
    const bool bom = yuan.startsWith(UTF8_BOM);
    int utf8Hang = bom ? 1 : 0;
    int feiUtf8Hang = 0;
    int hangHao = 1;
    for (int qi = bom ? 3 : 0; qi < yuan.size() && (utf8Hang == 0 || feiUtf8Hang == 0); ++hangHao) {
        const int mo = hangMo(yuan, qi);
        const QByteArray hang = yuan.mid(qi, mo - qi);
        qi = mo;
        if (feiUtf8Hang == 0 && !shiUtf8(hang.constData(), int(hang.size())))
            feiUtf8Hang = hangHao;
        else if (utf8Hang == 0 && zhiNengShiUtf8(hang))
            utf8Hang = hangHao;
    }
    if (utf8Hang == 0 || feiUtf8Hang == 0)
        return QString();
    return QStringLiteral("文件里混用了两种编码（第%1行是UTF-8，第%2行是GB18030等其他编码），无法正确读取。"
                          "请把整个文件另存为同一种编码（例如UTF-8）后再导入。")
        .arg(utf8Hang)
        .arg(feiUtf8Hang);
}

}  // namespace

bool DaoRuHang::youGuanCang() const
{
    return !guanCang.suoShuHao.isEmpty() || !guanCang.weiZhi.isEmpty() || !guanCang.ruCang.isEmpty();
}

int DaoRuJieXi::haoHang() const
{
    int n = 0;
    for (const DaoRuHang& h : hang)
        n += h.wenTi.isEmpty() ? 1 : 0;
    return n;
}

QString jieMa(const QByteArray& yuan, QString* bianMa)
{
    QByteArray b = yuan;
    if (b.startsWith(UTF8_BOM))
        b.remove(0, 3);
    QString u;
    if (shiUtf8(b.constData(), int(b.size()), &u)) {
        *bianMa = QStringLiteral("UTF-8");
        return u;
    }
    *bianMa = QStringLiteral("GB18030");
    return QTextCodec::codecForName("GB18030")->toUnicode(yuan);
}

DaoRuJieXi jieXi(const QByteArray& yuan, const QSet<QString>& yiYou)
{
    DaoRuJieXi jg;
    jg.cuoWu = hunYongBianMa(yuan);
    if (!jg.cuoWu.isEmpty())
        return jg;
    const QByteArray nei = jieMa(yuan, &jg.bianMa).toUtf8();
    ShouJi sj;
    const QString geShi = fenXi(nei, &sj);
    if (sj.jiLu.isEmpty()) {
        jg.cuoWu = geShi.isEmpty() ? QStringLiteral("文件是空的。") : geShi;
        return jg;
    }
    // Header: each known name at its first place.
    const QVector<shuji::ZiDuan>& ziDuan = shuji::ziDuan();
    const QStringList& tou = sj.jiLu.first();
    QVector<int> weiZhi(ziDuan.size());
    for (int i = 0; i < ziDuan.size(); ++i)
        weiZhi[i] = tou.indexOf(ziDuan[i].biaoQian);
    if (!tou.contains(shuji::zhaoZiDuan(QStringLiteral("shuMing"))->biaoQian)) {
        jg.cuoWu = QStringLiteral("文件的第一行没有【书名】列。");
        return jg;
    }
    QVector<int> guanCangWei;
    for (const QString& b : guancang::wenJianBiaoQian())
        guanCangWei << tou.indexOf(b);
    QHash<QString, int> wenJianLi;  // title -> line of its first row in the file
    QHash<QString, int> gengXinLi;  // title of the catalogue -> line of the row that gives its holdings
    jg.hang.reserve(sj.jiLu.size());
    for (int r = 1; r < sj.jiLu.size(); ++r) {
        const QStringList& j = sj.jiLu.at(r);
        DaoRuHang h;
        h.hangHao = sj.qiShiHang.value(r);
        for (int i = 0; i < ziDuan.size(); ++i)
            if (weiZhi[i] >= 0)
                h.shu.*ziDuan[i].zhi = j.value(weiZhi[i]);
        h.guanCang.suoShuHao = j.value(guanCangWei[0]).trimmed();
        h.guanCang.weiZhi = j.value(guanCangWei[1]).trimmed();
        h.guanCang.ruCang = j.value(guanCangWei[2]).trimmed();
        QStringList wenTi;
        if (j.size() != tou.size())
            wenTi << QStringLiteral("列数为%1，表头为%2列").arg(j.size()).arg(tou.size());
        if (h.shu.shuMing.isEmpty())
            wenTi << QStringLiteral("书名为空");
        else if (yiYou.contains(h.shu.shuMing) && h.youGuanCang() && !gengXinLi.contains(h.shu.shuMing)) {
            h.gengXin = true;
            gengXinLi.insert(h.shu.shuMing, h.hangHao);
        } else if (yiYou.contains(h.shu.shuMing) && h.youGuanCang())
            wenTi << QStringLiteral("书名与第%1行重复").arg(gengXinLi.value(h.shu.shuMing));
        else if (yiYou.contains(h.shu.shuMing))
            wenTi << QStringLiteral("书名已在书籍表中");
        else if (wenJianLi.contains(h.shu.shuMing))
            wenTi << QStringLiteral("书名与第%1行重复").arg(wenJianLi.value(h.shu.shuMing));
        else
            wenJianLi.insert(h.shu.shuMing, h.hangHao);
        const QStringList guanCangZhi{h.guanCang.suoShuHao, h.guanCang.weiZhi, h.guanCang.ruCang};
        for (int i = 0; i < guanCangZhi.size(); ++i)
            if (guanCangZhi[i].size() > 100)
                wenTi << QStringLiteral("%1超过100个字").arg(guancang::wenJianBiaoQian().at(i));
        if (!h.guanCang.ruCang.isEmpty() && !QDate::fromString(h.guanCang.ruCang, QStringLiteral("yyyy-MM-dd")).isValid())
            wenTi << QStringLiteral("入藏日期应写成2024-09-01的样子");
        // The other fields of a book of the catalogue are not written: not checked either.
        for (const shuji::ZiDuan& z : ziDuan)
            if (!h.gengXin && (h.shu.*z.zhi).size() > z.zuiChang)
                wenTi << QStringLiteral("%1超过%2个字").arg(z.biaoQian).arg(z.zuiChang);
        // A field of a few values takes the first when the file leaves it empty.
        for (const shuji::ZiDuan& z : ziDuan) {
            if (h.gengXin)
                break;
            QString& zhi = h.shu.*z.zhi;
            if (z.keXuan.isEmpty())
                continue;
            if (zhi.isEmpty())
                zhi = z.keXuan.first();
            else if (!z.keXuan.contains(zhi))
                wenTi << z.biaoQian + QStringLiteral("只能为<") + z.keXuan.join(QStringLiteral(">或<"))
                             + QLatin1Char('>');
        }
        h.wenTi = wenTi.join(QStringLiteral("；"));
        jg.hang << h;
    }
    if (!geShi.isEmpty()) {
        DaoRuHang h;
        h.hangHao = sj.hangHao - 1;
        h.wenTi = geShi;
        jg.hang << h;
    }
    return jg;
}

}  // namespace liebiaowenjian
