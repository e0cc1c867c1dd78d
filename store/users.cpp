#include "users.h"

#include "password.h"
#include "quanju.h"

#include <QSqlQuery>
#include <QVariant>
#include <QStandardItemModel>

namespace yonghu {

bool dengLu(const QString& ming, const QString& miMa, QString* leiXing)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT password, leiXing FROM users WHERE user = ?"));
    q.addBindValue(ming);
    if (!q.exec())
        return false;
    while (q.next()) {
        if (mima::yanZheng(q.value(0).toString(), miMa)) {
            if (leiXing)
                *leiXing = q.value(1).toString();
            return true;
        }
    }
    return false;
}

HangJi suoYou()
{
    return liebiao::duQu(QStringLiteral("SELECT id, user, leiXing FROM users ORDER BY id ASC"), {}, 3);
}

void tianChongYongHu()
{
    const bool guanLiYuan = dangQianLeiXing == LEI_XING_ADMIN;
    HangJi hang = suoYou();
    QStringList biaoTou{QStringLiteral("ID"), QStringLiteral("用户")};
    if (guanLiYuan) {
        biaoTou << QStringLiteral("密码");
        for (Hang& h : hang)
            h.insert(2, mima::YAN_MA);  // the stored password is never read for display
    }
    biaoTou << QStringLiteral("用户类型");
    liebiao::tianChong(qsim_BiaoGe, biaoTou, hang, true);
}

} // namespace yonghu
