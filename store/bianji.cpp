/*
 * Updates one column of a users or shuJi row chosen by column number, and checks whether an exact
 * name or title exists. Each update maps the number to a fixed field name, so only known names
 * reach the statement, while the value and the id are bound. Passwords are hashed with mima::haXi
 * before they are stored, and an empty hash stops the write.
 */
#include "bianji.h"

#include "password.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace bianji {

namespace {

JieGuo zhiXing(const QString& sql, const QString& zhi, int id)
{
    return store::xie(sql, {zhi, id});
}

// Returns false when prepare or exec fails as well as when no row matches, so a caller cannot tell
// a database error from absence.
bool cunZai(const QString& sql, const QString& zhi)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    q.addBindValue(zhi);
    return q.exec() && q.next();
}

JieGuo wuXiaoLie()
{
    JieGuo jg;
    jg.cuoWu = QStringLiteral("无效的列。");
    return jg;
}

} // namespace

JieGuo gengXinYongHu(int id, int lie, const QString& zhi)
{
    switch (lie) {
    case 1:
        return zhiXing(QStringLiteral("UPDATE users SET user = ? WHERE id = ?"), zhi, id);
    case 2: {
        const QString cunChu = mima::haXi(zhi);
        // An empty hash is refused rather than stored as the password.
        if (cunChu.isEmpty()) {
            JieGuo jg;
            jg.cuoWu = QStringLiteral("密码加密失败。");
            return jg;
        }
        return zhiXing(QStringLiteral("UPDATE users SET password = ? WHERE id = ?"), cunChu, id);
    }
    case 3:
        return zhiXing(QStringLiteral("UPDATE users SET leiXing = ? WHERE id = ?"), zhi, id);
    default:
        return wuXiaoLie();
    }
}

JieGuo gengXinShuJi(int id, int lie, const QString& zhi)
{
    // Index = listing column; only these names ever reach the statement text.
    static const char* const ziDuan[] = {nullptr,     "shuMing",   "zuoZhe",     "ISBN",
                                         "yeShu",     "jiaGe",     "chuBanShe",  "chuBanRiQi",
                                         "zhuangTai", "jieYueReng", "beiZhu"};
    // shu is 11, so lie 1 to 10 are accepted; entry 0 is nullptr, so lie 0 is refused by the check
    // below.
    constexpr int shu = int(sizeof(ziDuan) / sizeof(ziDuan[0]));
    if (lie < 1 || lie >= shu)
        return wuXiaoLie();
    // The value and the id are bound in that order, matching the two placeholders.
    return zhiXing(QStringLiteral("UPDATE shuJi SET ") + QLatin1String(ziDuan[lie])
                       + QStringLiteral(" = ? WHERE id = ?"),
                   zhi, id);
}

bool yongHuMingCunZai(const QString& ming)
{
    return cunZai(QStringLiteral("SELECT id FROM users WHERE user = ? LIMIT 1"), ming);
}

bool shuMingCunZai(const QString& shuMing)
{
    return cunZai(QStringLiteral("SELECT id FROM shuJi WHERE shuMing = ? LIMIT 1"), shuMing);
}

} // namespace bianji
