#include "circulation.h"

#include "cihui.h"
#include "duzhe.h"
#include "guancang.h"
#include "loans.h"
#include "shujiziduan.h"

namespace jiehuan {

namespace {

// The title and ISBN of the book, and the open record a lend or return read back.
void tianDuDao(JieHuanJieGuo* jg, const store::HangJi& du)
{
    if (!du.isEmpty()) {
        // Empty, never null: an undo compares them as bound values.
        jg->shuMing = du.first().value(0);
        jg->ISBN = du.first().value(1);
        if (jg->shuMing.isNull())
            jg->shuMing = QLatin1String("");
        if (jg->ISBN.isNull())
            jg->ISBN = QLatin1String("");
    }
    if (du.size() > 1) {
        jg->jiLuId = du.at(1).value(0).toLongLong();
        jg->jieYueRen = du.at(1).value(1);
    }
}

// Only from the state the desk saw: of two desks acting on one book, the later finds it
// changed and writes nothing.
JieHuanJieGuo gengXin(Id id, const QString& cong, const QString& zhuangTai, const QString& jieYueRen,
                      const QDate& jinTian)
{
    const bool jie = zhuangTai == YI_JIE;
    // A lost, damaged or withdrawn book is not lent.
    const QString keJie = jie ? QStringLiteral(" AND ") + guancang::keJieTiaoJian(QStringLiteral("shuJi.id")) : QString();
    QVector<store::YuJu> yuJu{
        {QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ? AND zhuangTai = ?") + keJie,
         {zhuangTai, jieYueRen, id, cong},
         true},
        {QStringLiteral("SELECT shuMing, ISBN FROM shuJi WHERE id = ?"), {id}, false, 2}};
    // The record a return closes is read before it closes, the one a lend opens after.
    if (!jie)
        yuJu += jieyue::duKaiQi(id);
    yuJu += jieyue::tongBu(id, jinTian);
    if (jie)
        yuJu += jieyue::duKaiQi(id);
    store::HangJi du;
    JieHuanJieGuo jg;
    static_cast<store::JieGuo&>(jg) = store::shiWu(yuJu, &du);
    if (jie && jg.jieJu == store::JieJu::BeiZhan)
        jg.shuoMing = guancang::buKeJieShuoMing(id);
    if (!jg.wan())
        return jg;
    tianDuDao(&jg, du);
    return jg;
}

// The book as the undone write left it, so an undo never takes back what another desk did since.
QString ruGu()
{
    return QStringLiteral(" AND COALESCE(jieYueReng, '') = ? AND COALESCE(shuMing, '') = ? AND COALESCE(ISBN, '') = ?");
}

}  // namespace

namespace {

// Any listed column but the status holds t; the status is the fixed condition and is not
// itself searched. Binds one pattern per column after what b holds.
QString souSuoTiaoJian(const QString& t, QVariantList* b)
{
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    QString tiaoJian;
    for (const QString& lie : shuji::lieBiaoLie()) {
        const shuji::ZiDuan* z = shuji::zhaoZiDuan(lie);
        if (z && z->lei == shuji::ZiDuanLei::ZhuangTai)
            continue;
        if (!tiaoJian.isEmpty())
            tiaoJian += QStringLiteral(" OR ");
        tiaoJian += store::fangYan::like(lie);
        *b << moShi;
    }
    return QStringLiteral("(") + tiaoJian + QStringLiteral(")");
}

}  // namespace

store::HangJieGuo souSuo(const QString& t, const QString& zhuangTai)
{
    QVariantList b{zhuangTai};
    const QString tiaoJian = souSuoTiaoJian(t, &b);
    return store::duHang(
        {QStringLiteral("SELECT id, shuMing, ISBN FROM shuJi WHERE zhuangTai = ? AND ") + tiaoJian
             + QStringLiteral(" ORDER BY id ASC"),
         b},
        3);
}

namespace {

// A lent book's row with the due date of its open record (the latest, should there be two).
const QString JIE_CHU_HANG = QStringLiteral(
    "SELECT id, shuMing, ISBN, jieYueReng, (SELECT j.yingHuanRiQi FROM jieYueJiLu j WHERE j.shuId = shuJi.id"
    " AND j.guiHuan = 0 ORDER BY j.id DESC LIMIT 1) FROM shuJi WHERE zhuangTai = ? AND ");

}  // namespace

store::HangJieGuo souSuoJieChu(const QString& t)
{
    QVariantList b{YI_JIE};
    const QString tiaoJian = souSuoTiaoJian(t, &b);
    return store::duHang({JIE_CHU_HANG + tiaoJian + QStringLiteral(" ORDER BY id ASC"), b}, 5);
}

store::HangJieGuo jieChuXiangQing(Id id)
{
    return store::duHang({JIE_CHU_HANG + QStringLiteral("id = ?"), {YI_JIE, id}}, 5);
}

DuShuJieGuo duShu(Id id)
{
    DuShuJieGuo jg;
    const store::HangJieGuo h =
        store::duHang({QStringLiteral("SELECT shuMing, ISBN, zhuangTai, jieYueReng FROM shuJi WHERE id = ?"), {id}}, 4);
    jg.jieJu = h.jieJu;
    jg.cuoWu = h.cuoWu;
    jg.youHang = !h.hang.isEmpty();
    if (jg.youHang) {
        jg.shuMing = h.hang.first().at(0);
        jg.ISBN = h.hang.first().at(1);
        jg.zhuangTai = h.hang.first().at(2);
        jg.jieYueReng = h.hang.first().at(3);
    }
    return jg;
}

store::HangJieGuo anMa(const QString& ma)
{
    Id id = 0;
    const QVariant idZhi = store::jieXiId(ma, &id) ? QVariant(id) : QVariant();
    return store::duHang(
        {QStringLiteral("SELECT id, shuMing, ISBN, zhuangTai FROM shuJi WHERE id = ? OR ISBN = ? ORDER BY id ASC"),
         {idZhi, ma}},
        4);
}

JieHuanJieGuo jieChu(Id id, const QString& jieYueRen, const QDate& jinTian)
{
    return gengXin(id, WEI_JIE, YI_JIE, jieYueRen, jinTian);
}

JieHuanJieGuo huanHui(Id id, const QDate& jinTian)
{
    return gengXin(id, YI_JIE, WEI_JIE, QStringLiteral(""), jinTian);
}

store::JieGuo cheXiaoHuanHui(Id id, const JieHuanJieGuo& huan)
{
    if (huan.jiLuId == 0) {
        store::JieGuo jg;
        jg.jieJu = store::JieJu::BeiZhan;  // no record was closed: nothing to take back exactly
        return jg;
    }
    // The book row first: on a server its lock holds every other desk's write to it back.
    QVector<store::YuJu> yuJu{
        {QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ? AND zhuangTai = ?") + ruGu(),
         {YI_JIE, huan.jieYueRen, id, WEI_JIE, QStringLiteral(""), huan.shuMing, huan.ISBN},
         true}};
    yuJu += jieyue::chongKai(huan.jiLuId, id);
    return store::shiWu(yuJu);
}

store::JieGuo cheXiaoJieChu(Id id, const JieHuanJieGuo& jie)
{
    if (jie.jiLuId == 0) {
        store::JieGuo jg;
        jg.jieJu = store::JieJu::BeiZhan;
        return jg;
    }
    QVector<store::YuJu> yuJu{
        {QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ? AND zhuangTai = ?") + ruGu(),
         {WEI_JIE, QStringLiteral(""), id, YI_JIE, jie.jieYueRen, jie.shuMing, jie.ISBN},
         true}};
    yuJu += jieyue::cheXiaoKaiQi(jie.jiLuId, id);
    return store::shiWu(yuJu);
}

namespace {

const QString RI_QI = QStringLiteral("yyyy-MM-dd");

// The titles of the open loans of reader `duZheId` (or of record `jiLuId`) due before today.
QStringList yuQiShuMing(Id duZheId, Id jiLuId, const QDate& jinTian)
{
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT shuMing FROM jieYueJiLu WHERE guiHuan = 0 AND yingHuanRiQi < ?"
                        " AND (duZheId = ? OR id = ?) ORDER BY yingHuanRiQi, id"),
         {jinTian.toString(RI_QI), duZheId, jiLuId}},
        1);
    QStringList r;
    for (const store::Hang& x : h.hang)
        r << x.first();
    return r;
}

QString yuQiShuoMing(const QStringList& shuMing)
{
    return QStringLiteral("有逾期未还的书：《%1》，不能借书。").arg(shuMing.join(QStringLiteral("》《")));
}

// Why a lend that wrote nothing was refused, read after it.
void liYou(DuZheJieChuJieGuo* jg, Id shuId, Id duZheId, const QDate& jinTian, bool kanYuQi)
{
    const duzhe::DuZheJieGuo d = duzhe::duQu(duZheId);
    if (!d.wan()) {
        static_cast<store::JieGuo&>(*jg) = d;
        return;
    }
    if (!d.youHang) {
        jg->juJue = JuJue::MeiYouDuZhe;
        jg->shuoMing = QStringLiteral("没有这个读者。");
        return;
    }
    if (d.duZhe.zhuangTai != duzhe::ZAI_YONG) {
        jg->juJue = JuJue::TingYong;
        jg->shuoMing = QStringLiteral("读者%1已停用，不能借书。").arg(d.duZhe.xingMing);
        return;
    }
    const DuShuJieGuo shu = duShu(shuId);
    if (!shu.youHang || shu.zhuangTai != WEI_JIE) {
        jg->juJue = JuJue::ShuBuKeJie;
        jg->shuoMing = shu.youHang ? QStringLiteral("《%1》不在架上。").arg(shu.shuMing) : QStringLiteral("没有这本书。");
        return;
    }
    const QString kuCun = guancang::buKeJieShuoMing(shuId);
    if (!kuCun.isEmpty()) {
        jg->juJue = JuJue::ShuBuKeJie;
        jg->shuoMing = kuCun;
        return;
    }
    const store::ZhiJieGuo kai = store::duZhi(
        {QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE duZheId = ? AND guiHuan = 0"), {duZheId}});
    jg->xianE = duzhe::guiZe().xianEZhi(d.duZhe.leiBie);
    if (kai.zhi.toInt() >= jg->xianE) {
        jg->juJue = JuJue::ChaoXian;
        jg->shuoMing = QStringLiteral("%1已借%2本，已到上限%3本。").arg(d.duZhe.xingMing).arg(kai.zhi.toInt()).arg(jg->xianE);
        return;
    }
    if (kanYuQi) {
        jg->yuQiShuMing = yuQiShuMing(duZheId, 0, jinTian);
        if (!jg->yuQiShuMing.isEmpty()) {
            jg->juJue = JuJue::YuQi;
            jg->shuoMing = d.duZhe.xingMing + yuQiShuoMing(jg->yuQiShuMing);
            return;
        }
    }
    // Another desk was first, and is done by now.
    jg->shuoMing = QStringLiteral("另一个终端刚改动了这本书或这位读者，请再试一次。");
}

}  // namespace

QString queRenWenBen(const QString& guanLiYuan, const QDateTime& shiJian)
{
    return guanLiYuan + QLatin1Char(' ') + shiJian.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

DuZheJieChuJieGuo jieGeiDuZhe(Id shuId, Id duZheId, const QDate& jinTian, const QString& chaoXianQueRen)
{
    const duzhe::GuiZe g = duzhe::guiZe();
    const QString jin = jinTian.toString(RI_QI);
    const bool kanYuQi = g.yuQiJinJie && chaoXianQueRen.isEmpty();
    const QString yuQi = QStringLiteral("EXISTS (SELECT 1 FROM jieYueJiLu WHERE duZheId = ? AND guiHuan = 0"
                                        " AND yingHuanRiQi < ?)");
    QVariantList b{YI_JIE, duZheId, shuId, WEI_JIE, duZheId, duzhe::XUE_SHENG, g.xianE[0], duzhe::JIAO_SHI, g.xianE[1],
                   g.xianE[2], duZheId};
    QString tiaoJian;
    if (kanYuQi) {
        tiaoJian = QStringLiteral(" AND NOT ") + yuQi;
        b << duZheId << jin;
    }
    QVector<store::YuJu> yuJu{
        // Locks the reader: a second lend to the same reader waits here and then counts this one.
        {QStringLiteral("UPDATE duZhe SET id = id WHERE id = ? AND zhuangTai = ?"), {duZheId, duzhe::ZAI_YONG}, true},
        {QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = (SELECT xingMing FROM duZhe WHERE id = ?)"
                        " WHERE id = ? AND zhuangTai = ? AND ")
             + guancang::keJieTiaoJian(QStringLiteral("shuJi.id"))
             + QStringLiteral(" AND (SELECT count(*) FROM jieYueJiLu WHERE duZheId = ? AND guiHuan = 0) <"
                        " (SELECT CASE leiBie WHEN ? THEN CAST(? AS INTEGER) WHEN ? THEN CAST(? AS INTEGER)"
                        " ELSE CAST(? AS INTEGER) END FROM duZhe WHERE id = ?)")
             + tiaoJian,
         b,
         true},
        {QStringLiteral("SELECT shuMing, ISBN FROM shuJi WHERE id = ?"), {shuId}, false, 2}};
    // The confirmation is kept only where it let the lend past an overdue loan.
    QVariantList queRen{duZheId};
    QString queRenLie = QStringLiteral("NULL");
    if (!chaoXianQueRen.isEmpty() && g.yuQiJinJie) {
        queRenLie = QStringLiteral("CASE WHEN ") + yuQi + QStringLiteral(" THEN ? ELSE NULL END");
        queRen << duZheId << jin << chaoXianQueRen;
    }
    yuJu += jieyue::tongBu(shuId, jinTian);
    yuJu.append({QStringLiteral("UPDATE jieYueJiLu SET duZheId = ?, chaoXianQueRen = ") + queRenLie
                     + QStringLiteral(" WHERE shuId = ? AND guiHuan = 0"),
                 queRen + QVariantList{shuId},
                 true});
    yuJu += jieyue::duKaiQi(shuId);
    store::HangJi du;
    DuZheJieChuJieGuo jg;
    static_cast<store::JieGuo&>(jg) = store::shiWu(yuJu, &du);
    if (jg.jieJu == store::JieJu::BeiZhan) {
        liYou(&jg, shuId, duZheId, jinTian, kanYuQi);
        return jg;
    }
    if (!jg.wan())
        return jg;
    tianDuDao(&jg, du);
    return jg;
}

XuJieJieGuo xuJie(Id jiLuId, const QDate& jinTian)
{
    XuJieJieGuo jg;
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT guiHuan, COALESCE(yingHuanRiQi, ''), xuJieCiShu, duZheId FROM jieYueJiLu WHERE id = ?"),
         {jiLuId}},
        4);
    if (!h.wan()) {
        static_cast<store::JieGuo&>(jg) = h;
        return jg;
    }
    auto juJue = [&](JuJue j, const QString& shuoMing) {
        jg.jieJu = store::JieJu::BeiZhan;
        jg.juJue = j;
        jg.shuoMing = shuoMing;
        return jg;
    };
    if (h.hang.isEmpty() || h.hang.first().at(0) != QLatin1String("0"))
        return juJue(JuJue::YiGuiHuan, QStringLiteral("这本书已经还了。"));
    const QString jiu = h.hang.first().at(1);
    const int ciShu = h.hang.first().at(2).toInt();
    const duzhe::GuiZe g = duzhe::guiZe();
    if (ciShu >= g.xuJieCiShu)
        return juJue(JuJue::XuJieYiMan, QStringLiteral("已续借%1次，不能再续借。").arg(ciShu));
    if (g.yuQiJinJie) {
        Id duZheId = 0;
        store::jieXiId(h.hang.first().at(3), &duZheId);
        jg.yuQiShuMing = yuQiShuMing(duZheId, jiLuId, jinTian);
        if (!jg.yuQiShuMing.isEmpty())
            return juJue(JuJue::YuQi, yuQiShuoMing(jg.yuQiShuMing).replace(QStringLiteral("借书"), QStringLiteral("续借")));
    }
    QDate ji = QDate::fromString(jiu, RI_QI);
    if (!ji.isValid() || ji < jinTian)
        ji = jinTian;
    jg.yingHuanRiQi = ji.addDays(jieyue::jieQi()).toString(RI_QI);
    // Only from the state read: of two renewals at once, one counts.
    static_cast<store::JieGuo&>(jg) = store::shiWu(
        {{QStringLiteral("UPDATE jieYueJiLu SET yingHuanRiQi = ?, xuJieCiShu = xuJieCiShu + 1"
                         " WHERE id = ? AND guiHuan = 0 AND xuJieCiShu = ? AND COALESCE(yingHuanRiQi, '') = ?"),
          {jg.yingHuanRiQi, jiLuId, ciShu, jiu},
          true}});
    if (jg.jieJu == store::JieJu::BeiZhan)
        jg.shuoMing = QStringLiteral("另一个终端刚改动了这条借阅记录，请再试一次。");
    return jg;
}

QStringList jieYueRenMing()
{
    QStringList ming;
    // One step through the index of lent books per name, in order: the panel opens as fast on
    // a large catalogue as on a small one.
    const QString youMing = QStringLiteral("jieYueReng IS NOT NULL AND jieYueReng <> ''");
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("WITH RECURSIVE m(n) AS (SELECT min(jieYueReng) FROM shuJi WHERE %1"
                        " UNION ALL SELECT (SELECT min(jieYueReng) FROM shuJi WHERE %1 AND jieYueReng > m.n)"
                        " FROM m WHERE m.n IS NOT NULL) SELECT n FROM m WHERE n IS NOT NULL")
             .arg(youMing),
         {}},
        1);
    for (const store::Hang& r : h.hang)
        ming << r.first();
    return ming;
}

}  // namespace jiehuan
