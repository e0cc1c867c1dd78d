#include "fuwuqibeifen.h"

#include "fuwuqixiancheng.h"
#include "kuaizhao.h"
#include "loans.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace store {

namespace {

struct Biao {
    QString ming;
    QStringList lie;
};

// Every table of the program with the columns it owns, parents first.
const QVector<Biao>& biaoJi()
{
    static const QVector<Biao> b{
        {QStringLiteral("users"),
         {QStringLiteral("id"), QStringLiteral("\"user\""), QStringLiteral("password"), QStringLiteral("leiXing")}},
        {QStringLiteral("shuJi"),
         {QStringLiteral("id"), QStringLiteral("shuMing"), QStringLiteral("zuoZhe"), QStringLiteral("ISBN"),
          QStringLiteral("yeShu"), QStringLiteral("jiaGe"), QStringLiteral("chuBanShe"), QStringLiteral("chuBanRiQi"),
          QStringLiteral("zhuangTai"), QStringLiteral("jieYueReng"), QStringLiteral("beiZhu")}},
        {QStringLiteral("jieYueJiLu"),
         {QStringLiteral("id"), QStringLiteral("shuId"), QStringLiteral("shuMing"), QStringLiteral("ISBN"),
          QStringLiteral("jieYueRen"), QStringLiteral("jieChuRiQi"), QStringLiteral("yingHuanRiQi"),
          QStringLiteral("guiHuan"), QStringLiteral("guiHuanRiQi"), QStringLiteral("shuYiShanChu")}},
        {QStringLiteral("sheZhi"), {QStringLiteral("ming"), QStringLiteral("zhi")}},
    };
    return b;
}

// Tables with an id counter: the one of users is seen by the user.
const QStringList JI_SHU_BIAO{QStringLiteral("users"), QStringLiteral("jieYueJiLu")};

JieGuo shiBai(const QString& cuoWu)
{
    JieGuo jg;
    jg.cuoWu = cuoWu;
    return jg;
}

JieGuo hao()
{
    JieGuo jg;
    jg.chengGong = true;
    return jg;
}

QString xuanZe(const Biao& b)
{
    return QStringLiteral("SELECT ") + b.lie.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + b.ming
           + (b.lie.first() == QLatin1String("id") ? QStringLiteral(" ORDER BY id") : QStringLiteral(" ORDER BY ming"));
}

QString chaRu(const Biao& b)
{
    QString wen = QStringLiteral("?, ").repeated(b.lie.size());
    wen.chop(2);
    return QStringLiteral("INSERT INTO ") + b.ming + QStringLiteral(" (") + b.lie.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + wen + QLatin1Char(')');
}

// A connection of its own on a database file, removed again when it goes out of scope.
class WenJian
{
public:
    explicit WenJian(const QString& lu, bool zhiDu)
        : ming_(QStringLiteral("fuwuqibeifen_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming_);
        db_.setDatabaseName(lu);
        db_.setConnectOptions(lianJieXuanXiang(zhiDu ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString()));
    }
    ~WenJian()
    {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(ming_);
    }
    QSqlDatabase& db() { return db_; }

private:
    QString ming_;
    QSqlDatabase db_;
};

bool youBiao(QSqlDatabase& wenJian, const QString& ming)
{
    QSqlQuery q(wenJian);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"));
    q.addBindValue(ming);
    return q.exec() && q.next();
}

// The rows of one table as written by the SQL text, NULL kept apart from the empty text.
QString hangWenBen(QSqlQuery& q, int lieShu)
{
    QStringList h;
    for (int c = 0; c < lieShu; ++c)
        h << (q.isNull(c) ? QStringLiteral("<NULL>") : q.value(c).toString());
    return h.join(QLatin1Char('\x1f'));
}

}  // namespace

namespace {

// On the server connection's thread, `fu` open.
JieGuo daoChuZai(QSqlDatabase& fu, const QString& mu)
{
    LinShiWenJian lin(QFileInfo(mu).absolutePath());
    if (!lin.kai())
        return shiBai(lin.wenJian().errorString());
    QString cuoWu;
    {
        WenJian w(lin.lu(), false);
        if (!w.db().open())
            return shiBai(w.db().lastError().text());
        QSqlQuery x(w.db());
        QStringList jian = wenJianMoShi();
        for (const YuJu& y : jieyue::wenJianJianBiao())
            jian << y.sql;
        if (!w.db().transaction())
            return shiBai(w.db().lastError().text());
        for (const QString& s : jian) {
            if (!x.exec(s))
                return shiBai(x.lastError().text());
        }
        // One consistent read of the whole server, whatever the other desks commit meanwhile.
        if (!fu.transaction())
            return shiBai(fu.lastError().text());
        {
            QSqlQuery d(fu);
            d.setForwardOnly(true);
            if (!d.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
                cuoWu = d.lastError().text();
            for (const Biao& b : biaoJi()) {
                if (!cuoWu.isEmpty())
                    break;
                if (!d.exec(xuanZe(b)) || !x.prepare(chaRu(b))) {
                    cuoWu = d.lastError().isValid() ? d.lastError().text() : x.lastError().text();
                    break;
                }
                while (cuoWu.isEmpty() && d.next()) {
                    for (int c = 0; c < b.lie.size(); ++c)
                        x.bindValue(c, d.isNull(c) ? QVariant() : d.value(c));
                    if (!x.exec())
                        cuoWu = x.lastError().text();
                }
            }
            for (const QString& b : JI_SHU_BIAO) {
                if (!cuoWu.isEmpty())
                    break;
                // The next id on the server is the next id in the file.
                if (!d.exec(QStringLiteral("SELECT last_value, is_called FROM %1_id_seq").arg(b.toLower()))
                    || !d.next()) {
                    cuoWu = d.lastError().text();
                    break;
                }
                const qlonglong zhi = d.value(1).toBool() ? d.value(0).toLongLong() : 0;
                // sqlite_sequence has no key: the row the inserts made is replaced by hand.
                if (!x.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(b))
                    || !x.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq)"
                                                 " SELECT ?, max(?, IFNULL((SELECT MAX(id) FROM %1), 0))")
                                      .arg(b))) {
                    cuoWu = x.lastError().text();
                    break;
                }
                x.addBindValue(b);
                x.addBindValue(zhi);
                if (!x.exec())
                    cuoWu = x.lastError().text();
            }
        }
        fu.rollback();
        if (cuoWu.isEmpty() && !w.db().commit())
            cuoWu = w.db().lastError().text();
        if (!cuoWu.isEmpty()) {
            x = QSqlQuery();
            w.db().rollback();
            return shiBai(cuoWu);
        }
    }
    if (!lin.tiHuan(mu))
        return shiBai(QStringLiteral("cannot write ") + mu);
    return hao();
}

}  // namespace

JieGuo fuWuQiDaoChu(const QString& mu)
{
    if (!shiFuWuQi())
        return shiBai(QStringLiteral("not connected to a server"));
    // Only reads the server: a connection lost on the way is simply tried again.
    JieGuo jg;
    fuWuQiDiaoYong(jg, [&](QSqlDatabase& fu, ShiBai*) { jg = daoChuZai(fu, mu); });
    return jg;
}

JieGuo fuWuQiDaoRu(const QString& yuan)
{
    if (!shiFuWuQi())
        return shiBai(QStringLiteral("not connected to a server"));
    QVector<YuJu> yuJu;
    {
        WenJian w(yuan, true);
        if (!w.db().open())
            return shiBai(w.db().lastError().text());
        const QString moShi = moShiCuoWu(w.db());
        if (!moShi.isEmpty())
            return shiBai(moShi);
        QSqlQuery d(w.db());
        d.setForwardOnly(true);
        // Children first, so that nothing points at a removed row meanwhile.
        for (int i = biaoJi().size() - 1; i >= 0; --i)
            yuJu.append({QStringLiteral("DELETE FROM ") + biaoJi().at(i).ming, {}});
        for (const Biao& b : biaoJi()) {
            // A file of a program that kept no loan records has only the two tables.
            if (!youBiao(w.db(), b.ming))
                continue;
            if (!d.exec(xuanZe(b)))
                return shiBai(d.lastError().text());
            const QString sql = chaRu(b);
            while (d.next()) {
                QVariantList zhi;
                for (int c = 0; c < b.lie.size(); ++c)
                    zhi << (d.isNull(c) ? QVariant() : d.value(c));
                yuJu.append({sql, zhi});
            }
            if (d.lastError().isValid())
                return shiBai(d.lastError().text());
        }
        for (const QString& b : JI_SHU_BIAO) {
            // The counter as the file has it, so that the next id is the same on both.
            qlonglong zhi = 0;
            if (youBiao(w.db(), QStringLiteral("sqlite_sequence"))) {
                d.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
                d.addBindValue(b);
                if (d.exec() && d.next())
                    zhi = d.value(0).toLongLong();
            }
            yuJu.append({QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'id'),"
                                        " GREATEST(?, (SELECT COALESCE(MAX(id), 0) FROM %1), 1),"
                                        " GREATEST(?, (SELECT COALESCE(MAX(id), 0) FROM %1)) > 0)")
                             .arg(b),
                         {b.toLower(), zhi, zhi}});
        }
    }
    const JieGuo jg = shiWu(yuJu);
    if (!jg.chengGong)
        return jg;
    // Books lent in a file without records get theirs, as when such a file is opened.
    return jieyue::zhunBei();
}

namespace {

// On the server connection's thread.
JieGuo fuZhiZai(const QString& wenJian, QString* baoGao)
{
    if (!shiBenChengXuShuJuKu(wenJian))
        return shiBai(QStringLiteral("not a database file of this program: ") + wenJian);
    QSqlDatabase fu = lianJie();
    QString kaiCuo;
    if (!fu.isOpen() && !lianShang(fu, &kaiCuo))
        return shiBai(kaiCuo);
    // Only into an empty catalogue: nothing on the server is ever overwritten by a move.
    for (const Biao& b : biaoJi()) {
        const ZhiJieGuo you = duZhi({QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {b.ming.toLower()}});
        if (!you.chengGong)
            return shiBai(you.cuoWu);
        if (!you.zhi.toBool())
            continue;
        const ZhiJieGuo hang = duZhi({QStringLiteral("SELECT count(*) FROM ") + b.ming, {}});
        if (!hang.chengGong)
            return shiBai(hang.cuoWu);
        // A schema made by the program's first connection holds only the built-in administrator.
        const bool zhiGuanLiYuan =
            b.ming == QLatin1String("users") && hang.zhi.toLongLong() == 1
            && duZhi({QStringLiteral("SELECT count(*) FROM users WHERE id = 1 AND \"user\" = 'admin'"), {}})
                       .zhi.toLongLong()
                   == 1;
        if (hang.zhi.toLongLong() != 0 && !zhiGuanLiYuan)
            return shiBai(QStringLiteral("the server database is not empty (table %1)").arg(b.ming));
    }
    const DaKaiJieGuo kai = daKai();
    if (!kai.chengGong)
        return shiBai(kai.cuoWu);
    // A consistent copy of the file as SQLite reads it, even while a program writes it.
    LinShiWenJian lin(QFileInfo(wenJian).absolutePath());
    if (!lin.kai())
        return shiBai(lin.wenJian().errorString());
    JieGuo jg = kuaiZhao(wenJian, lin.lu());
    if (!jg.chengGong)
        return jg;
    jg = fuWuQiDaoRu(lin.lu());
    if (!jg.chengGong)
        return jg;
    const QString buTong = fuWuQiHeWenJianBuTong(lin.lu());
    if (!buTong.isEmpty())
        return shiBai(QStringLiteral("check failed: ") + buTong);
    QStringList shu;
    for (const Biao& b : biaoJi())
        shu << QStringLiteral("%1 %2").arg(b.ming).arg(
            duZhi({QStringLiteral("SELECT count(*) FROM ") + b.ming, {}}).zhi.toLongLong());
    if (baoGao)
        *baoGao = shu.join(QStringLiteral(", "));
    return hao();
}

// On the server connection's thread.
QString buTongZai(const QString& lu)
{
    WenJian w(lu, true);
    if (!w.db().open())
        return w.db().lastError().text();
    QSqlDatabase fu = lianJie();
    QString kaiCuo;
    if (!fu.isOpen() && !lianShang(fu, &kaiCuo))
        return kaiCuo;
    for (const Biao& b : biaoJi()) {
        QSqlQuery a(fu);
        QSqlQuery f(w.db());
        a.setForwardOnly(true);
        f.setForwardOnly(true);
        // A file that kept no loan records gets them on the server, made from its books.
        if (!youBiao(w.db(), b.ming)) {
            if (b.ming == QLatin1String("users") || b.ming == QLatin1String("shuJi"))
                return QStringLiteral("no table ") + b.ming;
            continue;
        }
        const bool wenJianYou = true;
        if (!a.exec(xuanZe(b)))
            return a.lastError().text();
        if (!f.exec(xuanZe(b)))
            return f.lastError().text();
        int n = 0;
        for (;; ++n) {
            const bool youA = a.next();
            const bool youF = wenJianYou && f.next();
            if (!youA && !youF)
                break;
            if (youA != youF)
                return QStringLiteral("%1: row counts differ after %2 rows").arg(b.ming).arg(n);
            if (hangWenBen(a, b.lie.size()) != hangWenBen(f, b.lie.size()))
                return QStringLiteral("%1: row %2 differs").arg(b.ming).arg(n + 1);
        }
    }
    return QString();
}

}  // namespace

JieGuo fuZhiDaoFuWuQi(const QString& wenJian, QString* baoGao)
{
    tianJiaLianJie();
    if (!shiFuWuQi())
        return shiBai(QStringLiteral("no server in the [database] section of the settings file"));
    JieGuo jg;
    zaiFuWuQiXianCheng([&] { jg = fuZhiZai(wenJian, baoGao); });
    return jg;
}

QString fuWuQiHeWenJianBuTong(const QString& lu)
{
    if (!shiFuWuQi())
        return QStringLiteral("not connected to a server");
    QString buTong;
    zaiFuWuQiXianCheng([&] { buTong = buTongZai(lu); });
    return buTong;
}

}  // namespace store
