#include "users.h"

#include "password.h"
#include "quanju.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QStandardItemModel>

namespace yonghu {

namespace {

QSqlQuery zhunBei(const QString& sql, const QVariantList& bangDing, bool* ok)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    bool hao = q.prepare(sql);
    if (hao) {
        for (const QVariant& v : bangDing)
            q.addBindValue(v);
        hao = q.exec();
    }
    *ok = hao;
    return q;
}

// One value of the first row; false when the statement failed or returned nothing.
bool yiGeZhi(const QString& sql, const QVariantList& bangDing, QString* zhi = nullptr)
{
    bool ok = false;
    QSqlQuery q = zhunBei(sql, bangDing, &ok);
    if (!ok || !q.next())
        return false;
    if (zhi)
        *zhi = q.value(0).toString();
    return true;
}

// An empty hash would be stored as an empty clear password; refuse the write instead.
bool haXi(const QString& miMa, QString* cunChu, XieJieGuo* jg)
{
    *cunChu = mima::haXi(miMa);
    if (cunChu->isEmpty()) {
        jg->chengGong = false;
        jg->cuoWu = QStringLiteral("密码加密失败。");
        return false;
    }
    return true;
}

} // namespace

DengLuJieGuo dengLu(const QString& ming, const QString& miMa)
{
    DengLuJieGuo jg;
    const store::DuJieGuo d = store::du(QStringLiteral("SELECT id, password, leiXing FROM users WHERE user = ?"), {ming});
    if (!d.chengGong) {
        jg.cuoWu = d.cuoWu;
        return jg;
    }
    jg.duChengGong = true;
    if (d.kong()) {
        mima::kongYanZheng(miMa);
        return jg;
    }
    for (const QVariantList& h : d.hang) {
        const QString cunChu = h.at(1).toString();
        if (!mima::yanZheng(cunChu, miMa))
            continue;
        jg.tongGuo = true;
        jg.leiXing = h.at(2).toString();
        if (!mima::shiHaXi(cunChu)) {
            const QString xin = mima::haXi(miMa);
            // Only the value that was just compared is replaced.
            if (!xin.isEmpty())
                store::xie(QStringLiteral("UPDATE users SET password = ? WHERE id = ? AND password = ?"),
                           {xin, h.at(0), cunChu});
        }
        break;
    }
    return jg;
}

HangJi suoYou()
{
    return liebiao::duQu(QStringLiteral("SELECT id, user, leiXing FROM users ORDER BY id ASC"), {}, 3);
}

HangJi moHuChaXun(const QString& t, bool* ok)
{
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    return liebiao::duQu(QStringLiteral("SELECT id, user, leiXing FROM users"
                                        " WHERE id LIKE ? OR user LIKE ? OR leiXing LIKE ? ORDER BY id ASC"),
                         {moShi, moShi, moShi}, 3, ok);
}

void tianChongYongHu(const HangJi& hangJi)
{
    const bool guanLiYuan = dangQianLeiXing == LEI_XING_ADMIN;
    HangJi hang = hangJi;
    QStringList biaoTou{QStringLiteral("ID"), QStringLiteral("用户")};
    if (guanLiYuan) {
        biaoTou << QStringLiteral("密码");
        for (Hang& h : hang)
            h.insert(2, mima::YAN_MA);  // the stored password is never read for display
    }
    biaoTou << QStringLiteral("用户类型");
    liebiao::tianChong(qsim_BiaoGe, biaoTou, hang, true);
}

void tianChongYongHu()
{
    tianChongYongHu(suoYou());
}

bool mingCunZai(const QString& ming)
{
    return yiGeZhi(QStringLiteral("SELECT 1 FROM users WHERE user = ? LIMIT 1"), {ming});
}

bool idCunZai(qlonglong id)
{
    return yiGeZhi(QStringLiteral("SELECT 1 FROM users WHERE id = ? LIMIT 1"), {id});
}

bool duYongHu(qlonglong id, QString* ming)
{
    return yiGeZhi(QStringLiteral("SELECT user FROM users WHERE id = ?"), {id}, ming);
}

bool duLeiXing(qlonglong id, QString* leiXing)
{
    return yiGeZhi(QStringLiteral("SELECT leiXing FROM users WHERE id = ?"), {id}, leiXing);
}

XieJieGuo zengJia(const QString& ming, const QString& miMa, const QString& leiXing)
{
    XieJieGuo jg;
    QString cunChu;
    if (!haXi(miMa, &cunChu, &jg))
        return jg;
    return store::xie(QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES (?, ?, ?)"),
               {ming, cunChu, leiXing});
}

XieJieGuo shanChu(qlonglong id)
{
    XieJieGuo jg;
    if (!shuJuKu.transaction()) {
        jg.cuoWu = shuJuKu.lastError().text();
        return jg;
    }
    bool ok = false;
    QString cuoWu;
    {
        QSqlQuery q = zhunBei(QStringLiteral("DELETE FROM users WHERE id = ?"), {id}, &ok);
        if (!ok)
            cuoWu = q.lastError().text();
    }
    if (ok) {
        // AUTOINCREMENT then hands out the highest remaining id plus one again.
        const QSqlQuery q = zhunBei(QStringLiteral("UPDATE sqlite_sequence SET seq = (SELECT MAX(id) FROM users)"
                                             " WHERE name = 'users' AND EXISTS (SELECT 1 FROM users)"),
                              {}, &ok);
        if (!ok)
            cuoWu = q.lastError().text();
    }  // statements finished before the commit
    if (ok && !shuJuKu.commit()) {
        ok = false;
        cuoWu = shuJuKu.lastError().text();
    }
    if (!ok) {
        shuJuKu.rollback();
        jg.cuoWu = cuoWu;
        return jg;
    }
    jg.chengGong = true;
    return jg;
}

XieJieGuo xiuGai(qlonglong id, const QString& ming, const QString& miMa, const QString& leiXing)
{
    XieJieGuo jg;
    QString cunChu;
    if (!haXi(miMa, &cunChu, &jg))
        return jg;
    return store::xie(QStringLiteral("UPDATE users SET user = ?, password = ?, leiXing = ? WHERE id = ?"),
               {ming, cunChu, leiXing, id});
}

XieJieGuo xiuGaiChaoJiMiMa(const QString& miMa)
{
    XieJieGuo jg;
    QString cunChu;
    if (!haXi(miMa, &cunChu, &jg))
        return jg;
    return store::xie(QStringLiteral("UPDATE users SET password = ? WHERE id = 1"), {cunChu});
}

} // namespace yonghu
