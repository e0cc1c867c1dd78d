#include "circulation.h"

#include "quanju.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace jiehuan {

namespace {

XieJieGuo gengXin(int id, const QString& zhuangTai, const QString& jieYueRen)
{
    return store::xie(QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ?"),
                      {zhuangTai, jieYueRen, id});
}

} // namespace

HangJi souSuo(const QString& t, const QString& zhuangTai, bool* ok)
{
    // zhuangTai is the fixed condition and is not itself searched.
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    QVariantList b{zhuangTai};
    for (int i = 0; i < 10; ++i)
        b << moShi;
    return liebiao::duQu(
        QStringLiteral("SELECT id, shuMing, ISBN FROM shuJi WHERE zhuangTai = ? AND ("
                       "id LIKE ? OR shuMing LIKE ? OR zuoZhe LIKE ? OR ISBN LIKE ? OR yeShu LIKE ?"
                       " OR jiaGe LIKE ? OR chuBanShe LIKE ? OR chuBanRiQi LIKE ? OR jieYueReng LIKE ?"
                       " OR beiZhu LIKE ?) ORDER BY id ASC"),
        b, 3, ok);
}

store::Du<bool> cunZai(int id)
{
    const store::DuJieGuo d = store::du(QStringLiteral("SELECT 1 FROM shuJi WHERE id = ? LIMIT 1"), {id});
    return {d.chengGong, d.cuoWu, !d.kong()};
}

store::Du<ShuMingISBN> duShu(int id)
{
    const store::DuJieGuo d = store::du(QStringLiteral("SELECT shuMing, ISBN FROM shuJi WHERE id = ?"), {id});
    store::Du<ShuMingISBN> jg{d.chengGong, d.cuoWu, {}};
    if (!d.kong()) {
        jg.zhi.shuMing = d.hang.first().at(0).toString();
        jg.zhi.ISBN = d.hang.first().at(1).toString();
    }
    return jg;
}

XieJieGuo jieChu(int id, const QString& jieYueRen)
{
    return gengXin(id, YI_JIE, jieYueRen);
}

XieJieGuo huanHui(int id)
{
    return gengXin(id, WEI_JIE, QStringLiteral(""));
}

QStringList jieYueRenMing()
{
    QStringList ming;
    const HangJi h = liebiao::duQu(
        QStringLiteral("SELECT DISTINCT jieYueReng FROM shuJi"
                       " WHERE jieYueReng IS NOT NULL AND jieYueReng <> '' ORDER BY jieYueReng"),
        {}, 1);
    for (const Hang& r : h)
        ming << r.first();
    return ming;
}

} // namespace jiehuan
