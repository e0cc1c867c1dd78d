#include "fuwuqibeifen.h"

#include "fuwuqixiancheng.h"
#include "kuaizhao.h"
#include "loans.h"
#include "qianyi.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <optional>

namespace store {

namespace {

struct Biao {
    QString ming;
    QStringList lie;         // as written in statements
    QVector<bool> zhengShu;  // an integer column on the server
};

// Every table of the program with the columns it owns, parents first.
const QVector<Biao>& biaoJi()
{
    static const QVector<Biao> b = [] {
        QVector<Biao> r;
        for (const BiaoMiaoShu& m : chengXuBiao()) {
            Biao x{m.ming, {}, {}};
            for (const LieMiaoShu& l : m.lie) {
                x.lie << yinYong(l.ming);
                x.zhengShu << ((l.yao & (lieYao::ZI_ZENG | lieYao::ZHENG_SHU)) != 0);
            }
            r << x;
        }
        return r;
    }();
    return b;
}

// Tables with an id counter: the one of users is seen by the user.
const QStringList JI_SHU_BIAO{QStringLiteral("users"), QStringLiteral("duZhe"), QStringLiteral("jieYueJiLu"),
                               QStringLiteral("panDian"), QStringLiteral("panDianSaoMa")};

JieGuo shiBai(const QString& cuoWu)
{
    JieGuo jg;
    jg.cuoWu = cuoWu;
    return jg;
}

JieGuo hao()
{
    JieGuo jg;
    jg.jieJu = JieJu::Wan;
    return jg;
}

// The rows of `b` that are the catalogue's: a server's schema version is its own, never a
// file's, and goes neither into a backup nor out of the server by an import.
QString tiaoJian(const Biao& b)
{
    return b.ming == QLatin1String("sheZhi") ? QStringLiteral(" WHERE ming <> '%1'").arg(qianyi::BAN_BEN_MING)
                                              : QString();
}

QString xuanZe(const Biao& b, const QStringList& lie)
{
    return QStringLiteral("SELECT ") + lie.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + b.ming + tiaoJian(b)
           + QStringLiteral(" ORDER BY ") + b.lie.first();
}

QString xuanZe(const Biao& b)
{
    return xuanZe(b, b.lie);
}

// The rows of a database file as the server holds them: a value in a text column that is no
// text (a BLOB, a number in a column without a type) as SQLite turns it into text.
QString xuanZeWenJian(const Biao& b)
{
    QStringList lie;
    for (int c = 0; c < b.lie.size(); ++c)
        lie << (b.zhengShu[c] ? b.lie[c] : QStringLiteral("CAST(%1 AS TEXT)").arg(b.lie[c]));
    return xuanZe(b, lie);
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
        // A file of this program's version, as a desk at the same version writes them.
        QStringList jian = wenJianMoShi();
        for (const YuJu& y : qianyi::buZhouBiao(false) + qianyi::jiChuSuoYin())
            jian << y.sql;
        jian << qianyi::sheBanBen(qianyi::BAN_BEN, false).sql;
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
    int banBen = 0;
    {
        WenJian w(yuan, true);
        if (!w.db().open())
            return shiBai(w.db().lastError().text());
        const QString moShi = moShiCuoWu(w.db());
        if (!moShi.isEmpty())
            return shiBai(moShi);
        QString cuoWu;
        banBen = qianyi::duBanBen(w.db(), &cuoWu);
        if (banBen < 0)
            return shiBai(cuoWu);
        if (banBen > qianyi::BAN_BEN)
            return shiBai(qianyi::taiXin(banBen));
    }
    // A file of an older program is read from a copy of it brought up to this program's schema.
    QString lu = yuan;
    std::optional<LinShiWenJian> lin;
    if (banBen < qianyi::BAN_BEN) {
        lin.emplace(QFileInfo(yuan).absolutePath());
        if (!lin->kai())
            return shiBai(lin->wenJian().errorString());
        const JieGuo k = kuaiZhao(yuan, lin->lu());
        if (!k.wan())
            return k;
        WenJian w(lin->lu(), false);
        if (!w.db().open())
            return shiBai(w.db().lastError().text());
        const QString cuoWu = qianyi::wenJianShengJi(w.db());
        if (!cuoWu.isEmpty())
            return shiBai(cuoWu);
        lu = lin->lu();
    }
    QVector<YuJu> yuJu;
    {
        WenJian w(lu, true);
        if (!w.db().open())
            return shiBai(w.db().lastError().text());
        QSqlQuery d(w.db());
        d.setForwardOnly(true);
        // Children first, so that nothing points at a removed row meanwhile.
        for (int i = biaoJi().size() - 1; i >= 0; --i)
            yuJu.append({QStringLiteral("DELETE FROM ") + biaoJi().at(i).ming + tiaoJian(biaoJi().at(i)), {}});
        for (const Biao& b : biaoJi()) {
            // A file that lost its loan tables gets its records from its books below.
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
    // Books lent in the file without their records get them, as when such a file goes live.
    return shiWu(yuJu + jieyue::duiQi(true));
}

namespace {

bool zhiXing(QSqlQuery& q, const YuJu& y)
{
    // The PostgreSQL driver prepares with PREPARE, which takes no CREATE.
    if (y.bangDing.isEmpty())
        return q.exec(y.sql);
    if (!q.prepare(y.sql))
        return false;
    for (const QVariant& v : y.bangDing)
        q.addBindValue(v);
    return q.exec();
}

// Every row of every table of the server and of the file, in the order of their keys, the
// file's as the server would hold them. Empty when they are equal, else the first difference;
// `shu` gets the row counts. A file that kept no loan records gets them on the server, made
// from its books: those tables are not compared.
QString biJiao(QSqlDatabase& fu, QSqlDatabase& wenJian, QStringList* shu = nullptr)
{
    for (const Biao& b : biaoJi()) {
        if (!youBiao(wenJian, b.ming)) {
            if (b.ming == QLatin1String("users") || b.ming == QLatin1String("shuJi"))
                return QStringLiteral("no table ") + b.ming;
            continue;
        }
        QSqlQuery a(fu);
        QSqlQuery f(wenJian);
        a.setForwardOnly(true);
        f.setForwardOnly(true);
        if (!a.exec(xuanZe(b)))
            return a.lastError().text();
        if (!f.exec(xuanZeWenJian(b)))
            return f.lastError().text();
        qlonglong n = 0;
        for (;; ++n) {
            const bool youA = a.next();
            const bool youF = f.next();
            if (!youA && !youF)
                break;
            if (youA != youF)
                return QStringLiteral("%1: row counts differ after %2 rows").arg(b.ming).arg(n);
            if (hangWenBen(a, b.lie.size()) != hangWenBen(f, b.lie.size()))
                return QStringLiteral("%1: row %2 differs").arg(b.ming).arg(n + 1);
        }
        if (a.lastError().isValid())
            return a.lastError().text();
        if (f.lastError().isValid())
            return f.lastError().text();
        if (shu)
            *shu << QStringLiteral("%1 %2").arg(b.ming).arg(n);
    }
    return QString();
}

// The rows of table `b` of the file inserted on the server by `x`, prepared once for all.
QString chaRuBiao(QSqlQuery& x, QSqlDatabase& wenJian, const Biao& b, const FuZhiJinDu& jinDu)
{
    qlonglong n = 0;
    QSqlQuery d(wenJian);
    d.setForwardOnly(true);
    if (!d.exec(xuanZeWenJian(b)))
        return d.lastError().text();
    if (!x.prepare(chaRu(b)))
        return x.lastError().text();
    while (d.next()) {
        for (int c = 0; c < b.lie.size(); ++c)
            x.bindValue(c, d.isNull(c) ? QVariant() : d.value(c));
        if (!x.exec())
            return QStringLiteral("%1 %2 %3: %4")
                .arg(b.ming, b.lie.first(), d.value(0).toString(), x.lastError().text());
        if (++n % 10000 == 0 && jinDu)
            jinDu(b.ming, n);
    }
    if (d.lastError().isValid())
        return d.lastError().text();
    if (jinDu && n % 10000 != 0)
        jinDu(b.ming, n);
    return QString();
}

// The whole copy on the server's open transaction, with the queries `q` and `x` on it. Empty
// when every row is in and equal to the file's; `jg` gets the counts, or learns that the server
// already held exactly this copy.
QString fuZhi(QSqlDatabase& fu, QSqlQuery& q, QSqlQuery& x, QSqlDatabase& wenJian, FuZhiJieGuo* jg,
              const FuZhiJinDu& jinDu)
{
    // The administrator's terminal gets the outcome, not a notice for every table that is there.
    if (!q.exec(QStringLiteral("SET LOCAL client_min_messages = warning")))
        return q.lastError().text();
    // The schema as this program has it, made or brought up behind the desks' lock.
    QVector<YuJu> moShi;
    const QString shengJi = qianyi::fuWuQiShengJiYuJu(fu, &moShi);
    if (!shengJi.isEmpty())
        return shengJi;
    for (const YuJu& y : moShi) {
        if (!zhiXing(q, y))
            return q.lastError().text();
    }
    QStringList biao;
    for (const Biao& b : biaoJi())
        biao << b.ming;
    // No desk writes between the look at the server and the end of the copy.
    if (!q.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(biao.join(QStringLiteral(", ")))))
        return q.lastError().text();
    QString feiKong;
    bool zhiGuanLiYuan = false;
    for (const Biao& b : biaoJi()) {
        if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + b.ming + tiaoJian(b)) || !q.next())
            return q.lastError().text();
        const qlonglong n = q.value(0).toLongLong();
        if (n == 0)
            continue;
        // A schema made by a desk's first connection holds only the built-in administrator.
        if (b.ming == QLatin1String("users") && n == 1) {
            if (!q.exec(QStringLiteral("SELECT count(*) FROM users WHERE id = 1 AND \"user\" = 'admin'")) || !q.next())
                return q.lastError().text();
            zhiGuanLiYuan = q.value(0).toLongLong() == 1;
            if (zhiGuanLiYuan)
                continue;
        }
        if (feiKong.isEmpty())
            feiKong = b.ming;
    }
    if (!feiKong.isEmpty()) {
        // Nothing on the server is ever overwritten by a move; a copy made before is no harm.
        const QString buTong = biJiao(fu, wenJian, &jg->shuLiang);
        if (buTong.isEmpty()) {
            jg->yiFuZhiGuo = true;
            return QString();
        }
        jg->shuLiang.clear();
        return QStringLiteral("the server database is not empty (table %1) and differs from the file (%2)")
            .arg(feiKong, buTong);
    }
    if (zhiGuanLiYuan && !q.exec(QStringLiteral("DELETE FROM users")))
        return q.lastError().text();
    for (const Biao& b : biaoJi()) {
        const QString cuoWu = chaRuBiao(x, wenJian, b, jinDu);
        if (!cuoWu.isEmpty())
            return cuoWu;
    }
    for (const QString& b : JI_SHU_BIAO) {
        // The next id on the server is the one the file would hand out.
        QSqlQuery s(wenJian);
        if (!s.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?")))
            return s.lastError().text();
        s.addBindValue(b);
        if (!s.exec())
            return s.lastError().text();
        const qlonglong zhi = s.next() ? s.value(0).toLongLong() : 0;
        const YuJu y{QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'id'),"
                                    " GREATEST(?, (SELECT COALESCE(MAX(id), 0) FROM %1), 1),"
                                    " GREATEST(?, (SELECT COALESCE(MAX(id), 0) FROM %1)) > 0)")
                         .arg(b),
                     {b.toLower(), zhi, zhi}};
        if (!zhiXing(q, y))
            return q.lastError().text();
    }
    if (jinDu)
        jinDu(QString(), 0);
    const QString buTong = biJiao(fu, wenJian, &jg->shuLiang);
    if (!buTong.isEmpty()) {
        jg->shuLiang.clear();
        return QStringLiteral("check failed: ") + buTong;
    }
    return QString();
}

}  // namespace

namespace {

// On the server connection's thread: the checked snapshot `lu` into the server.
void fuZhiZai(const QString& lu, FuZhiJieGuo* jgp, const FuZhiJinDu& jinDu)
{
    FuZhiJieGuo& jg = *jgp;
    QString cuoWu;
    WenJian w(lu, true);
    if (!w.db().open()) {
        jg.cuoWu = w.db().lastError().text();
        return;
    }
    QSqlDatabase fu = lianJie();
    QString kaiCuo;
    if (!fu.isOpen() && !lianShang(fu, &kaiCuo)) {
        jg.cuoWu = kaiCuo;
        return;
    }
    if (!fu.transaction()) {
        jg.cuoWu = fu.lastError().text();
        return;
    }
    {
        // A prepared statement can be freed only once a failed transaction is over: the
        // queries outlive the rollback.
        QSqlQuery q(fu);
        QSqlQuery x(fu);
        // One transaction: the schema, the rows, the counters and the comparison, or nothing.
        cuoWu = fuZhi(fu, q, x, w.db(), &jg, jinDu);
        q.finish();
        x.finish();
        if (cuoWu.isEmpty() && !jg.yiFuZhiGuo && !fu.commit())
            cuoWu = fu.lastError().text();
        if (!cuoWu.isEmpty() || jg.yiFuZhiGuo)
            fu.rollback();
    }
    jg.cuoWu = cuoWu;
    jg.jieJu = cuoWu.isEmpty() ? JieJu::Wan : JieJu::ShiBai;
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
    return biJiao(fu, w.db());
}

}  // namespace

FuZhiJieGuo fuZhiDaoFuWuQi(const QString& wenJian, const FuZhiJinDu& jinDu)
{
    FuZhiJieGuo jg;
    if (!shiFuWuQi()) {
        jg.cuoWu = QStringLiteral("no server in the [database] section of the settings file");
        return jg;
    }
    if (!shiBenChengXuShuJuKu(wenJian)) {
        jg.cuoWu = QStringLiteral("not a database file of this program: ") + wenJian;
        return jg;
    }
    {
        // Before anything is written anywhere: a file of a newer program is not understood.
        WenJian w(wenJian, true);
        QString cuoWu;
        const int banBen = w.db().open() ? qianyi::duBanBen(w.db(), &cuoWu) : -1;
        if (banBen > qianyi::BAN_BEN) {
            jg.cuoWu = QStringLiteral("%1 comes from a newer version of the program (schema version %2; this program"
                                      " knows up to %3)")
                           .arg(wenJian)
                           .arg(banBen)
                           .arg(qianyi::BAN_BEN);
            return jg;
        }
    }
    // A consistent copy of the file as SQLite reads it, even while a program writes it, brought
    // up to this program's schema with its loan records in line: the server gets exactly that.
    LinShiWenJian lin(QFileInfo(wenJian).absolutePath());
    if (!lin.kai()) {
        jg.cuoWu = lin.wenJian().errorString();
        return jg;
    }
    static_cast<JieGuo&>(jg) = kuaiZhao(wenJian, lin.lu());
    if (!jg.wan())
        return jg;
    jg.jieJu = JieJu::ShiBai;
    {
        WenJian w(lin.lu(), false);
        if (!w.db().open()) {
            jg.cuoWu = w.db().lastError().text();
            return jg;
        }
        // The bytes that are copied are the bytes that are checked.
        jg.cuoWu = moShiCuoWu(w.db());
        if (jg.cuoWu.isEmpty())
            jg.cuoWu = qianyi::zhunBeiWaiLai(w.db());
        if (!jg.cuoWu.isEmpty())
            return jg;
    }
    // The server's side runs where the server connection lives; the file gets a connection there.
    zaiFuWuQiXianCheng([&] { fuZhiZai(lin.lu(), &jg, jinDu); });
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
