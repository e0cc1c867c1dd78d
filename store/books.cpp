#include "books.h"

#include "quanju.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace shuji {

namespace {
const QString LIE = QStringLiteral(
    "id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai, jieYueReng, beiZhu");

bool zhiXing(QSqlQuery& q, const QString& sql, const QVariantList& bangDing)
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : bangDing)
        q.addBindValue(v);
    return q.exec();
}

QVariantList shiGeZhi(const ShuJi& s)
{
    return {s.shuMing, s.zuoZhe, s.ISBN, s.yeShu, s.jiaGe, s.chuBanShe, s.chuBanRiQi,
            s.zhuangTai, s.jieYueReng, s.beiZhu};
}
} // namespace

YuJu suoYouYuJu()
{
    return {QStringLiteral("SELECT ") + LIE + QStringLiteral(" FROM shuJi ORDER BY id ASC"), {}};
}

HangJi suoYou()
{
    const YuJu y = suoYouYuJu();
    return liebiao::duQu(y.sql, y.bangDing, 11);
}

YuJu moHuChaXunYuJu(const QString& t)
{
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    QVariantList b;
    for (int i = 0; i < 11; ++i)
        b << moShi;
    return {QStringLiteral("SELECT ") + LIE
                + QStringLiteral(" FROM shuJi WHERE id LIKE ? OR shuMing LIKE ? OR zuoZhe LIKE ? OR ISBN LIKE ?"
                                 " OR yeShu LIKE ? OR jiaGe LIKE ? OR chuBanShe LIKE ? OR chuBanRiQi LIKE ?"
                                 " OR zhuangTai LIKE ? OR jieYueReng LIKE ? OR beiZhu LIKE ? ORDER BY id ASC"),
            b};
}

HangJi moHuChaXun(const QString& t, bool* ok)
{
    const YuJu y = moHuChaXunYuJu(t);
    return liebiao::duQu(y.sql, y.bangDing, 11, ok);
}

store::Du<bool> shuMingCunZai(const QString& shuMing)
{
    const store::DuJieGuo d = store::du(QStringLiteral("SELECT id FROM shuJi WHERE shuMing = ? LIMIT 1"), {shuMing});
    return {d.chengGong, d.cuoWu, !d.kong()};
}

store::Du<qlonglong> zuiDaId()
{
    const store::DuJieGuo d = store::du(QStringLiteral("SELECT MAX(id) FROM shuJi"));
    return {d.chengGong, d.cuoWu, d.zhi().toLongLong()};  // NULL for an empty table reads as 0
}

bool idWenBenHeFa(const QString& idWenBen)
{
    if (idWenBen.isEmpty())
        return false;
    for (const QChar c : idWenBen) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

store::Du<bool> idCunZai(const QString& idWenBen)
{
    if (!idWenBenHeFa(idWenBen))
        return {true, QString(), false};
    const store::DuJieGuo d = store::du(QStringLiteral("SELECT id FROM shuJi WHERE id = ? LIMIT 1"), {idWenBen});
    return {d.chengGong, d.cuoWu, !d.kong()};
}

store::Du<ShuJi> duQu(const QString& idWenBen)
{
    store::Du<ShuJi> jg;
    const store::DuJieGuo d = store::du(
        QStringLiteral("SELECT shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai,"
                       " jieYueReng, beiZhu FROM shuJi WHERE id = ?"),
        {idWenBen});
    jg.chengGong = d.chengGong;
    jg.cuoWu = d.cuoWu;
    if (!d.kong()) {
        ShuJi& s = jg.zhi;
        QString* zhi[10] = {&s.shuMing, &s.zuoZhe, &s.ISBN, &s.yeShu, &s.jiaGe, &s.chuBanShe,
                            &s.chuBanRiQi, &s.zhuangTai, &s.jieYueReng, &s.beiZhu};
        for (int i = 0; i < 10; ++i)
            *zhi[i] = d.hang.first().at(i).toString();
    }
    return jg;
}

XieJieGuo zengJia(qlonglong id, const ShuJi& s)
{
    QVariantList b{id};
    b << shiGeZhi(s);
    return store::xie(QStringLiteral("INSERT INTO shuJi (") + LIE
                   + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               b);
}

XieJieGuo shanChu(const QString& idWenBen)
{
    XieJieGuo jg;
    if (!shuJuKu.transaction()) {
        jg.cuoWu = shuJuKu.lastError().text();
        return jg;
    }
    auto shiBai = [&](const QSqlQuery& q) {
        jg.cuoWu = q.lastError().text();
        shuJuKu.rollback();
        return jg;
    };
    {
        QSqlQuery q;
        if (!zhiXing(q, QStringLiteral("DELETE FROM shuJi WHERE id = ?"), {idWenBen}))
            return shiBai(q);
    }
    {
        // Keeps the AUTOINCREMENT counter at the highest id still stored.
        QSqlQuery q;
        if (!zhiXing(q, QStringLiteral("SELECT MAX(id) FROM shuJi"), {}) || !q.next())
            return shiBai(q);
        const QVariant zuiDa = q.value(0);
        q.finish();
        if (!zuiDa.isNull()
            && !zhiXing(q, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = 'shuJi'"),
                        {zuiDa.toLongLong()}))
            return shiBai(q);
    }
    if (!shuJuKu.commit()) {
        jg.cuoWu = shuJuKu.lastError().text();
        shuJuKu.rollback();
        return jg;
    }
    jg.chengGong = true;
    return jg;
}

XieJieGuo xiuGai(const QString& idWenBen, const ShuJi& s)
{
    QVariantList b = shiGeZhi(s);
    b << idWenBen;
    return store::xie(QStringLiteral("UPDATE shuJi SET shuMing = ?, zuoZhe = ?, ISBN = ?, yeShu = ?, jiaGe = ?,"
                              " chuBanShe = ?, chuBanRiQi = ?, zhuangTai = ?, jieYueReng = ?, beiZhu = ?"
                              " WHERE id = ?"),
               b);
}

} // namespace shuji
