#include "users.h"

#include "password.h"

namespace yonghu {

using store::JieGuo;
using store::ZhiJieGuo;

namespace {

JieGuo shiBai(const QString& cuoWu)
{
    JieGuo jg;
    jg.cuoWu = cuoWu;
    return jg;
}

// An empty hash would be stored as an empty clear password; refuse the write instead.
bool haXi(const QString& miMa, QString* cunChu)
{
    *cunChu = mima::haXi(miMa);
    return !cunChu->isEmpty();
}

const QString JIA_MI_SHI_BAI = QStringLiteral("密码加密失败。");

// Lock key of the statements that must see every stored name.
const qlonglong MING_SUO = 0x75736572;

// The name stays, or no other user has the new one (bind: name, name, id).
const QString MING_TIAO_JIAN =
    QStringLiteral(" AND (\"user\" = ? OR NOT EXISTS (SELECT 1 FROM users WHERE \"user\" = ? AND id <> ?))");

GaiJieGuo gaiYongHu(Id id, const store::YuJu& xie, bool gaiMing)
{
    store::YuJu du{QStringLiteral("SELECT \"user\", leiXing FROM users WHERE id = ?"), {id}};
    du.duLie = 2;
    const store::GaiHangJieGuo h = store::gaiHang(
        QStringLiteral("users"), id, gaiMing ? store::fangYan::paiDui(MING_SUO) : QVector<store::YuJu>(), du, xie);
    GaiJieGuo jg;
    static_cast<JieGuo&>(jg) = h;
    if (!h.jiu.isEmpty())
        jg.jiu = {h.jiu.at(0), h.jiu.at(1)};
    return jg;
}

GaiJieGuo gaiShiBai(const QString& cuoWu)
{
    GaiJieGuo jg;
    jg.cuoWu = cuoWu;
    return jg;
}

}  // namespace

DengLuJieGuo dengLu(const QString& ming, const QString& miMa)
{
    DengLuJieGuo jg;
    const store::HangJieGuo h =
        store::duHang({QStringLiteral("SELECT id, password, leiXing FROM users WHERE \"user\" = ?"), {ming}}, 3);
    jg.jieJu = h.jieJu;
    jg.cuoWu = h.cuoWu;
    if (!h.wan())
        return jg;
    if (h.hang.isEmpty()) {
        mima::kongYanZheng(miMa);
        return jg;
    }
    for (const store::Hang& r : h.hang) {
        const QString& cunChu = r.at(1);
        if (!mima::yanZheng(cunChu, miMa))
            continue;
        jg.tongGuo = true;
        jg.leiXing = r.at(2);
        if (!mima::shiHaXi(cunChu)) {
            const QString xin = mima::haXi(miMa);
            // Only the value that was just compared is replaced.
            if (!xin.isEmpty())
                store::xie({QStringLiteral("UPDATE users SET password = ? WHERE id = ? AND password = ?"),
                            {xin, r.at(0).toLongLong(), cunChu}});
        }
        break;
    }
    return jg;
}

store::HangJieGuo suoYou()
{
    return store::duHang({QStringLiteral("SELECT id, \"user\", leiXing FROM users ORDER BY id ASC"), {}}, 3);
}

store::HangJieGuo moHuChaXun(const QString& t)
{
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    return store::duHang({QStringLiteral("SELECT id, \"user\", leiXing FROM users WHERE ")
                              + store::fangYan::like(QStringLiteral("id")) + QStringLiteral(" OR ")
                              + store::fangYan::like(QStringLiteral("\"user\"")) + QStringLiteral(" OR ")
                              + store::fangYan::like(QStringLiteral("leiXing")) + QStringLiteral(" ORDER BY id ASC"),
                          {moShi, moShi, moShi}},
                         3);
}

ZhiJieGuo mingCunZai(const QString& ming)
{
    return store::duZhi({QStringLiteral("SELECT 1 FROM users WHERE \"user\" = ? LIMIT 1"), {ming}});
}

ZhiJieGuo idCunZai(Id id)
{
    return store::duZhi({QStringLiteral("SELECT 1 FROM users WHERE id = ? LIMIT 1"), {id}});
}

DuYongHuJieGuo duQu(Id id)
{
    DuYongHuJieGuo jg;
    const store::HangJieGuo h =
        store::duHang({QStringLiteral("SELECT \"user\", leiXing FROM users WHERE id = ?"), {id}}, 2);
    jg.jieJu = h.jieJu;
    jg.cuoWu = h.cuoWu;
    jg.youHang = !h.hang.isEmpty();
    if (jg.youHang)
        jg.yongHu = {h.hang.first().at(0), h.hang.first().at(1)};
    return jg;
}

JieGuo zengJia(const QString& ming, const QString& miMa, const QString& leiXing)
{
    QString cunChu;
    if (!haXi(miMa, &cunChu))
        return shiBai(JIA_MI_SHI_BAI);
    // The name is checked inside the add, so of two desks adding one name only one succeeds.
    const QString shiFou = QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM users WHERE \"user\" = ?)");
    if (!store::shiFuWuQi())
        return store::shiWu({{QStringLiteral("INSERT INTO users (\"user\", password, leiXing) SELECT ?, ?, ?") + shiFou,
                              {ming, cunChu, leiXing, ming},
                              true}});
    // A sequence number is used up even when the insert fails; the next account would skip
    // the id SQLite hands out. The add takes the next id itself, under the lock that also
    // queues names, and the sequence only moves once the row is in.
    QVector<store::YuJu> yuJu = store::fangYan::paiDui(MING_SUO);
    yuJu.append({QStringLiteral("INSERT INTO users (id, \"user\", password, leiXing) SELECT GREATEST(COALESCE("
                                "pg_sequence_last_value(pg_get_serial_sequence('users', 'id')::regclass), 0),"
                                " (SELECT COALESCE(MAX(id), 0) FROM users)) + 1, ?, ?, ?")
                     + shiFou,
                 {ming, cunChu, leiXing, ming},
                 true});
    yuJu.append({QStringLiteral("SELECT setval(pg_get_serial_sequence('users', 'id'), MAX(id)) FROM users"), {}});
    return store::shiWu(yuJu);
}

JieGuo shanChu(Id id)
{
    // AUTOINCREMENT then hands out the highest remaining id plus one again.
    return store::shiWu({{QStringLiteral("DELETE FROM users WHERE id = ?"), {id}},
                         store::fangYan::jiShuQiHuiLuo(QStringLiteral("users"))});
}

GaiJieGuo xiuGai(Id id, const QString& ming, const QString& miMa, const QString& leiXing)
{
    QString cunChu;
    if (!haXi(miMa, &cunChu))
        return gaiShiBai(JIA_MI_SHI_BAI);
    return gaiYongHu(
        id,
        {QStringLiteral("UPDATE users SET \"user\" = ?, password = ?, leiXing = ? WHERE id = ?") + MING_TIAO_JIAN,
         {ming, cunChu, leiXing, id, ming, ming, id}},
        true);
}

JieGuo xiuGaiChaoJiMiMa(const QString& miMa)
{
    QString cunChu;
    if (!haXi(miMa, &cunChu))
        return shiBai(JIA_MI_SHI_BAI);
    return store::xie({QStringLiteral("UPDATE users SET password = ? WHERE id = 1"), {cunChu}});
}

GaiJieGuo gengXinLie(Id id, int lie, const QString& zhi)
{
    switch (lie) {
    case 1:
        return gaiYongHu(
            id,
            {QStringLiteral("UPDATE users SET \"user\" = ? WHERE id = ?") + MING_TIAO_JIAN, {zhi, id, zhi, zhi, id}},
            true);
    case 2: {
        QString cunChu;
        if (!haXi(zhi, &cunChu))
            return gaiShiBai(JIA_MI_SHI_BAI);
        return gaiYongHu(id, {QStringLiteral("UPDATE users SET password = ? WHERE id = ?"), {cunChu, id}}, false);
    }
    case 3:
        return gaiYongHu(id, {QStringLiteral("UPDATE users SET leiXing = ? WHERE id = ?"), {zhi, id}}, false);
    default:
        return gaiShiBai(QStringLiteral("无效的列。"));
    }
}

}  // namespace yonghu
