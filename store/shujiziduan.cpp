/*
 * Holds the table of a book's fields and derives from it, each built once on first call, the
 * lookup by column name, the listing's columns and headers, and the CREATE TABLE texts for a file
 * and for a server. Every derived list follows ziDuan()'s order, after id.
 */
#include "shujiziduan.h"

#include "cihui.h"

#include <QHash>

namespace shuji {

const QVector<ZiDuan>& ziDuan()
{
    using L = ZiDuanLei;
    // Built once and never changed, so pointers into it and positions taken from it stay valid for
    // the whole run.
    static const QVector<ZiDuan> z{
        {QStringLiteral("shuMing"), QStringLiteral("书名"), 100, L::ShuMing, {}, &ShuJi::shuMing},
        {QStringLiteral("zuoZhe"), QStringLiteral("作者"), 100, L::WenBen, {}, &ShuJi::zuoZhe},
        {QStringLiteral("ISBN"), QStringLiteral("ISBN"), 100, L::WenBen, {}, &ShuJi::ISBN},
        {QStringLiteral("yeShu"), QStringLiteral("页数"), 100, L::WenBen, {}, &ShuJi::yeShu},
        {QStringLiteral("jiaGe"), QStringLiteral("价格"), 100, L::WenBen, {}, &ShuJi::jiaGe},
        {QStringLiteral("chuBanShe"), QStringLiteral("出版社"), 100, L::WenBen, {}, &ShuJi::chuBanShe},
        {QStringLiteral("chuBanRiQi"), QStringLiteral("出版日期"), 100, L::WenBen, {}, &ShuJi::chuBanRiQi},
        {QStringLiteral("zhuangTai"), QStringLiteral("状态"), 100, L::ZhuangTai, {WEI_JIE, YI_JIE}, &ShuJi::zhuangTai},
        {QStringLiteral("jieYueReng"), QStringLiteral("借阅人"), 100, L::JieYueRen, {}, &ShuJi::jieYueReng},
        {QStringLiteral("beiZhu"), QStringLiteral("备注"), 200, L::BeiZhu, {}, &ShuJi::beiZhu},
    };
    return z;
}

const ZiDuan* zhaoZiDuan(const QString& ming)
{
    // Maps each column name to its position in ziDuan(); "id" and any unlisted name are absent,
    // which gives the null below.
    static const QHash<QString, int> weiZhi = [] {
        QHash<QString, int> w;
        for (int i = 0; i < ziDuan().size(); ++i)
            w.insert(ziDuan()[i].ming, i);
        return w;
    }();
    const auto i = weiZhi.constFind(ming);
    return i == weiZhi.cend() ? nullptr : &ziDuan()[*i];
}

const QStringList& lieBiaoLie()
{
    static const QStringList l = [] {
        QStringList r{QStringLiteral("id")};
        for (const ZiDuan& z : ziDuan())
            r << z.ming;
        return r;
    }();
    return l;
}

const QStringList& biaoTou()
{
    static const QStringList t = [] {
        QStringList r{QStringLiteral("ID")};
        for (const ZiDuan& z : ziDuan())
            r << z.biaoQian;
        return r;
    }();
    return t;
}

QString jianBiaoWenJian()
{
    // Only shuMing gets NOT NULL. For example, the first two fields give "…AUTOINCREMENT,shuMing
    // VARCHAR(100) NOT NULL,zuoZhe VARCHAR(100)". Because this text stays in the file and is
    // compared with older files, its spacing matters too.
    QString s = QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY AUTOINCREMENT");
    for (const ZiDuan& z : ziDuan()) {
        s += QStringLiteral(",%1 VARCHAR(%2)").arg(z.ming).arg(z.zuiChang);
        if (z.lei == ZiDuanLei::ShuMing)
            s += QStringLiteral(" NOT NULL");
    }
    return s + QLatin1Char(')');
}

QString jianBiaoFuWuQi()
{
    // Text columns compare byte by byte, as SQLite compares them.
    QString s = QStringLiteral("CREATE TABLE IF NOT EXISTS shuJi (id BIGINT PRIMARY KEY");
    for (const ZiDuan& z : ziDuan()) {
        // A server column is TEXT with no width, so zuiChang reaches only the file schema.
        s += QStringLiteral(", %1 TEXT COLLATE \"C\"").arg(z.ming);
        if (z.lei == ZiDuanLei::ShuMing)
            s += QStringLiteral(" NOT NULL");
    }
    return s + QLatin1Char(')');
}

}  // namespace shuji
