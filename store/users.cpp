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

// Lock key of the adds on the server, which take the next id themselves.
const qlonglong YONG_HU_SUO = 0x75736572;

}  // namespace

DengLuJieGuo dengLu(const QString& ming, const QString& miMa)
{
    DengLuJieGuo jg;
    const store::HangJieGuo h =
        store::duHang({QStringLiteral("SELECT id, password, leiXing FROM users WHERE \"user\" = ?"), {ming}}, 3);
    jg.chengGong = h.chengGong;
    jg.cuoWu = h.cuoWu;
    if (!h.chengGong)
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
    jg.chengGong = h.chengGong;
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
    if (!store::shiFuWuQi())
        return store::xie({QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES (?, ?, ?)"),
                           {ming, cunChu, leiXing}});
    // A sequence number is used up even when the insert fails; the next account would skip
    // the id SQLite hands out. The sequence only moves once the row is in.
    QVector<store::YuJu> yuJu = store::fangYan::paiDui(YONG_HU_SUO);
    yuJu.append({QStringLiteral("INSERT INTO users (id, \"user\", password, leiXing) SELECT GREATEST(COALESCE("
                                "pg_sequence_last_value(pg_get_serial_sequence('users', 'id')::regclass), 0),"
                                " (SELECT COALESCE(MAX(id), 0) FROM users)) + 1, ?, ?, ?"),
                 {ming, cunChu, leiXing}});
    yuJu.append({QStringLiteral("SELECT setval(pg_get_serial_sequence('users', 'id'), MAX(id)) FROM users"), {}});
    return store::shiWu(yuJu);
}

JieGuo shanChu(Id id)
{
    // AUTOINCREMENT then hands out the highest remaining id plus one again.
    return store::shiWu({{QStringLiteral("DELETE FROM users WHERE id = ?"), {id}},
                         store::fangYan::jiShuQiHuiLuo(QStringLiteral("users"))});
}

JieGuo xiuGai(Id id, const QString& ming, const QString& miMa, const QString& leiXing)
{
    QString cunChu;
    if (!haXi(miMa, &cunChu))
        return shiBai(JIA_MI_SHI_BAI);
    return store::xie({QStringLiteral("UPDATE users SET \"user\" = ?, password = ?, leiXing = ? WHERE id = ?"),
                       {ming, cunChu, leiXing, id}});
}

JieGuo xiuGaiChaoJiMiMa(const QString& miMa)
{
    QString cunChu;
    if (!haXi(miMa, &cunChu))
        return shiBai(JIA_MI_SHI_BAI);
    return store::xie({QStringLiteral("UPDATE users SET password = ? WHERE id = 1"), {cunChu}});
}

JieGuo gengXinLie(Id id, int lie, const QString& zhi)
{
    switch (lie) {
    case 1:
        return store::xie({QStringLiteral("UPDATE users SET \"user\" = ? WHERE id = ?"), {zhi, id}});
    case 2: {
        QString cunChu;
        if (!haXi(zhi, &cunChu))
            return shiBai(JIA_MI_SHI_BAI);
        return store::xie({QStringLiteral("UPDATE users SET password = ? WHERE id = ?"), {cunChu, id}});
    }
    case 3:
        return store::xie({QStringLiteral("UPDATE users SET leiXing = ? WHERE id = ?"), {zhi, id}});
    default:
        return shiBai(QStringLiteral("无效的列。"));
    }
}

}  // namespace yonghu
