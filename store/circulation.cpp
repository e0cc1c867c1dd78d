#include "circulation.h"

#include "cihui.h"
#include "loans.h"

namespace jiehuan {

namespace {

// Only from the state the desk saw: of two desks acting on one book, the later finds it
// changed and writes nothing.
store::JieGuo gengXin(Id id, const QString& cong, const QString& zhuangTai, const QString& jieYueRen,
                      const QDate& jinTian)
{
    QVector<store::YuJu> yuJu{
        {QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ? AND zhuangTai = ?"),
         {zhuangTai, jieYueRen, id, cong},
         true}};
    yuJu += jieyue::tongBu(id, jinTian);
    return store::shiWu(yuJu);
}

}  // namespace

store::HangJieGuo souSuo(const QString& t, const QString& zhuangTai)
{
    // zhuangTai is the fixed condition and is not itself searched.
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    QVariantList b{zhuangTai};
    for (int i = 0; i < 10; ++i)
        b << moShi;
    QString tiaoJian;
    for (const char* lie :
         {"id", "shuMing", "zuoZhe", "ISBN", "yeShu", "jiaGe", "chuBanShe", "chuBanRiQi", "jieYueReng", "beiZhu"}) {
        if (!tiaoJian.isEmpty())
            tiaoJian += QStringLiteral(" OR ");
        tiaoJian += store::fangYan::like(QLatin1String(lie));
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
    jg.chengGong = h.chengGong;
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

store::JieGuo jieChu(Id id, const QString& jieYueRen, const QDate& jinTian)
{
    return gengXin(id, WEI_JIE, YI_JIE, jieYueRen, jinTian);
}

store::JieGuo huanHui(Id id, const QDate& jinTian)
{
    return gengXin(id, YI_JIE, WEI_JIE, QStringLiteral(""), jinTian);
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
