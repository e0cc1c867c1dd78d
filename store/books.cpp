#include "books.h"

#include "cihui.h"
#include "guancang.h"
#include "loans.h"

namespace shuji {

using store::JieGuo;
using store::YuJu;
using store::ZhiJieGuo;

namespace {

// Lock key of the statements that must see every stored title.
const qlonglong SHU_MING_SUO = 0x73687500;

// The listing's columns, and the fields alone, as statements write them.
const QString& lie()
{
    static const QString l = lieBiaoLie().join(QStringLiteral(", "));
    return l;
}
const QString& ziDuanLie()
{
    static const QString l = lieBiaoLie().mid(1).join(QStringLiteral(", "));
    return l;
}
// One "?" per field.
const QString& wenHao()
{
    static const QString w = [] {
        QString t = QStringLiteral("?, ").repeated(ziDuan().size());
        t.chop(2);
        return t;
    }();
    return w;
}

QVariantList shiGeZhi(const ShuJi& s)
{
    QVariantList b;
    b.reserve(ziDuan().size());
    for (const ZiDuan& z : ziDuan())
        b << s.*z.zhi;
    return b;
}

// A book's values from a row read in field order, without the id.
ShuJi shuCong(const store::Hang& r)
{
    ShuJi s;
    for (int i = 0; i < ziDuan().size(); ++i)
        s.*ziDuan()[i].zhi = r.at(i);
    return s;
}

QString shiLie()
{
    return QStringLiteral("SELECT ") + ziDuanLie() + QStringLiteral(" FROM shuJi WHERE id = ?");
}

}  // namespace

YuJu suoYouYuJu()
{
    return {QStringLiteral("SELECT ") + lie() + QStringLiteral(" FROM shuJi ORDER BY id ASC"), {}};
}

YuJu yiHangYuJu(Id id)
{
    return {QStringLiteral("SELECT ") + lie() + QStringLiteral(" FROM shuJi WHERE id = ?"), {id}};
}

YuJu moHuChaXunYuJu(const QString& t)
{
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    QVariantList b;
    QString tiaoJian;
    for (const QString& l : lieBiaoLie()) {
        if (!tiaoJian.isEmpty())
            tiaoJian += QStringLiteral(" OR ");
        tiaoJian += store::fangYan::like(l);
        b << moShi;
    }
    return {QStringLiteral("SELECT ") + lie() + QStringLiteral(" FROM shuJi WHERE ") + tiaoJian
                + QStringLiteral(" ORDER BY id ASC"),
            b};
}

ZhiJieGuo shuMingCunZai(const QString& shuMing)
{
    return store::duZhi({QStringLiteral("SELECT id FROM shuJi WHERE shuMing = ? LIMIT 1"), {shuMing}});
}

ZhiJieGuo zuiDaId()
{
    return store::duZhi({QStringLiteral("SELECT MAX(id) FROM shuJi"), {}});
}

ZhiJieGuo idCunZai(Id id)
{
    return store::duZhi({QStringLiteral("SELECT id FROM shuJi WHERE id = ?"), {id}});
}

DuShuJieGuo duQu(Id id)
{
    DuShuJieGuo jg;
    const store::HangJieGuo h = store::duHang({shiLie(), {id}}, ziDuan().size());
    jg.jieJu = h.jieJu;
    jg.cuoWu = h.cuoWu;
    jg.youHang = !h.hang.isEmpty();
    if (jg.youHang)
        jg.shu = shuCong(h.hang.first());
    return jg;
}

ZengJieGuo zengJia(Id xianShiId, const ShuJi& s, const QDate& jinTian)
{
    QVariantList b{xianShiId};
    b << shiGeZhi(s) << s.shuMing;
    // Adds on the server queue behind each other, so the check sees the other desk's title
    // and the id the other desk took.
    QVector<YuJu> yuJu = store::fangYan::paiDui(SHU_MING_SUO);
    const QString id = store::shiFuWuQi()
                           ? QStringLiteral("GREATEST(CAST(? AS BIGINT), (SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi))")
                           : QStringLiteral("max(?, (SELECT IFNULL(MAX(id), 0) + 1 FROM shuJi))");
    // An open loan left under this id by a book deleted long ago is not the new book's.
    yuJu += jieyue::shanChuShu(id, {xianShiId}, jinTian);
    yuJu += guancang::shanChuShu(id, {xianShiId});
    yuJu.append({QStringLiteral("INSERT INTO shuJi (") + lie() + QStringLiteral(") SELECT ") + id + QStringLiteral(", ")
                     + wenHao() + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM shuJi WHERE shuMing = ?)"),
                 b, true});
    // The title is stored once, on this very row.
    YuJu du{QStringLiteral("SELECT id FROM shuJi WHERE shuMing = ?"), {s.shuMing}};
    du.duLie = 1;
    yuJu.append(du);
    yuJu += jieyue::kaiQiXinShu(s.shuMing, jinTian);
    store::HangJi duDao;
    ZengJieGuo jg;
    static_cast<JieGuo&>(jg) = store::shiWu(yuJu, &duDao);
    if (jg.wan())
        jg.id = duDao.value(0).value(0).toLongLong();
    return jg;
}

store::HangJieGuo suoYouShuMing()
{
    return store::duHang({QStringLiteral("SELECT shuMing FROM shuJi ORDER BY id ASC"), {}}, 1);
}

JieGuo piLiangZengJia(const QVector<ShuJi>& shu, const QDate& jinTian, const std::function<bool(int)>& jiXu,
                      const QVector<YuJu>& hou)
{
    // The id is computed inside the transaction, the way the add form computes it.
    const QString sql = QStringLiteral("INSERT INTO shuJi (") + lie() + QStringLiteral(") VALUES ((SELECT ")
                        + (store::shiFuWuQi() ? QStringLiteral("COALESCE") : QStringLiteral("IFNULL"))
                        + QStringLiteral("(MAX(id), 0) + 1 FROM shuJi), ") + wenHao() + QLatin1Char(')');
    // Queued with the single adds, which take their ids under the same lock.
    QVector<YuJu> yuJu = store::fangYan::paiDui(SHU_MING_SUO);
    yuJu.reserve(shu.size() + 8);
    for (const ShuJi& s : shu)
        yuJu.append({sql, shiGeZhi(s)});
    const int qian = yuJu.size() - shu.size();
    yuJu += jieyue::kaiQiQueShao(jinTian);
    yuJu += hou;
    if (!jiXu)
        return store::shiWu(yuJu);
    // Asked before each book and once more when all are written, before the loan records.
    return store::shiWu(yuJu, nullptr, [&](int i) { return i < qian || i > qian + shu.size() || jiXu(i - qian); });
}

JieGuo shanChu(Id id, const QDate& jinTian)
{
    // The row lock first: a lend holding it commits its loan record before the records are
    // closed here, and a lend that comes later finds no book.
    QVector<YuJu> yuJu{{QStringLiteral("UPDATE shuJi SET id = id WHERE id = ?"), {id}}};
    yuJu += jieyue::shanChuShu(id, jinTian);
    yuJu += guancang::shanChuShu(QStringLiteral("?"), {id});
    // Keeps the AUTOINCREMENT counter at the highest id still stored.
    yuJu += QVector<YuJu>{{QStringLiteral("DELETE FROM shuJi WHERE id = ?"), {id}},
                          store::fangYan::jiShuQiHuiLuo(QStringLiteral("shuJi"))};
    return store::shiWu(yuJu);
}

namespace {

GaiJieGuo gaiShu(Id id, const YuJu& xie, bool gaiShuMing, const QDate& jinTian)
{
    YuJu du{shiLie(), {id}};
    du.duLie = ziDuan().size();
    const store::GaiHangJieGuo h =
        store::gaiHang(QStringLiteral("shuJi"), id, gaiShuMing ? store::fangYan::paiDui(SHU_MING_SUO) : QVector<YuJu>(),
                       du, xie, jieyue::tongBu(id, jinTian));
    GaiJieGuo jg;
    static_cast<JieGuo&>(jg) = h;
    if (!h.jiu.isEmpty())
        jg.jiu = shuCong(h.jiu);
    return jg;
}

// Says why a write that would have made the book lent was refused, when it is in a state.
GaiJieGuo shuoMingKuCun(GaiJieGuo jg, Id id, const QString& zhuangTai)
{
    if (jg.jieJu == store::JieJu::BeiZhan && zhuangTai == YI_JIE)
        jg.shuoMing = guancang::buKeJieShuoMing(id);
    return jg;
}

// A write that makes the book lent leaves out a lost, damaged or withdrawn one (bind: the
// new status).
QString keJieTiaoJian()
{
    return QStringLiteral(" AND (CAST(? AS TEXT) <> '") + YI_JIE + QStringLiteral("' OR ")
           + guancang::keJieTiaoJian(QStringLiteral("shuJi.id")) + QLatin1Char(')');
}

// The title stays, or no other book has the new one (bind: title, title, id). A title that
// an older file already holds twice can stay as it is.
QString shuMingTiaoJian()
{
    return QStringLiteral(" AND (shuMing = ? OR NOT EXISTS (SELECT 1 FROM shuJi WHERE shuMing = ? AND id <> ?))");
}

}  // namespace

GaiJieGuo xiuGai(Id id, const ShuJi& s, const QDate& jinTian)
{
    static const QString sql = [] {
        QStringList she;
        for (const ZiDuan& z : ziDuan())
            she << z.ming + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE shuJi SET ") + she.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?")
               + shuMingTiaoJian() + keJieTiaoJian();
    }();
    QVariantList b = shiGeZhi(s);
    b << id << s.shuMing << s.shuMing << id << s.zhuangTai;
    return shuoMingKuCun(gaiShu(id, {sql, b}, true, jinTian), id, s.zhuangTai);
}

GaiJieGuo gengXinLie(Id id, const QString& lie, const QString& zhi, const QDate& jinTian)
{
    // Only the table's names ever reach the statement text.
    const ZiDuan* z = zhaoZiDuan(lie);
    if (!z) {
        GaiJieGuo jg;
        jg.cuoWu = QStringLiteral("无效的列。");
        return jg;
    }
    const bool shuMing = z->lei == ZiDuanLei::ShuMing;
    QString sql = QStringLiteral("UPDATE shuJi SET ") + z->ming + QStringLiteral(" = ? WHERE id = ?");
    QVariantList b{zhi, id};
    if (shuMing) {
        sql += shuMingTiaoJian();
        b << zhi << zhi << id;
    } else if (z->lei == ZiDuanLei::ZhuangTai) {
        sql += keJieTiaoJian();
        b << zhi;
    }
    const GaiJieGuo jg = gaiShu(id, {sql, b}, shuMing, jinTian);
    return z->lei == ZiDuanLei::ZhuangTai ? shuoMingKuCun(jg, id, zhi) : jg;
}

}  // namespace shuji
