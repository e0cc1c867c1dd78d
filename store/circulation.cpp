#include "circulation.h"

#include "cihui.h"
#include "loans.h"
#include "shujiziduan.h"

namespace jiehuan {

namespace {

// Only from the state the desk saw: of two desks acting on one book, the later finds it
// changed and writes nothing.
JieHuanJieGuo gengXin(Id id, const QString& cong, const QString& zhuangTai, const QString& jieYueRen,
                      const QDate& jinTian)
{
    const bool jie = zhuangTai == YI_JIE;
    QVector<store::YuJu> yuJu{
        {QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ? AND zhuangTai = ?"),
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
    if (!jg.wan())
        return jg;
    if (!du.isEmpty()) {
        jg.shuMing = du.first().value(0);
        jg.ISBN = du.first().value(1);
    }
    if (du.size() > 1) {
        jg.jiLuId = du.at(1).value(0).toLongLong();
        jg.jieYueRen = du.at(1).value(1);
    }
    return jg;
}

// The book as the undone write left it, so an undo never takes back what another desk did since.
QString ruGu()
{
    return QStringLiteral(" AND COALESCE(jieYueReng, '') = ? AND COALESCE(shuMing, '') = ? AND COALESCE(ISBN, '') = ?");
}

}  // namespace

store::HangJieGuo souSuo(const QString& t, const QString& zhuangTai)
{
    // The status is the fixed condition and is not itself searched.
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    QVariantList b{zhuangTai};
    QString tiaoJian;
    for (const QString& lie : shuji::lieBiaoLie()) {
        const shuji::ZiDuan* z = shuji::zhaoZiDuan(lie);
        if (z && z->lei == shuji::ZiDuanLei::ZhuangTai)
            continue;
        if (!tiaoJian.isEmpty())
            tiaoJian += QStringLiteral(" OR ");
        tiaoJian += store::fangYan::like(lie);
        b << moShi;
    }
    return store::duHang({QStringLiteral("SELECT id, shuMing, ISBN FROM shuJi WHERE zhuangTai = ? AND (") + tiaoJian
                              + QStringLiteral(") ORDER BY id ASC"),
                          b},
                         3);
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

QStringList jieYueRenMing()
{
    QStringList ming;
    const store::HangJieGuo h =
        store::duHang({QStringLiteral("SELECT DISTINCT jieYueReng FROM shuJi"
                                      " WHERE jieYueReng IS NOT NULL AND jieYueReng <> '' ORDER BY jieYueReng"),
                       {}},
                      1);
    for (const store::Hang& r : h.hang)
        ming << r.first();
    return ming;
}

}  // namespace jiehuan
