#include "database.h"

#include "fuwuqixiancheng.h"
#include "loans.h"
#include "qianyi.h"
#include "shujiziduan.h"
#include "xianchenglianjie.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStandardPaths>
#include <QUuid>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

namespace store {

int mangDengDaiHaoMiao = 5000;

namespace {

const QByteArray SQLITE_TOU("SQLite format 3\0", 16);

// Set while the database open is not at this program's version (a newer program's, or one
// whose due step failed): every statement is refused with this reason until the next open.
std::mutex juJueSuo;
std::atomic<bool> juJueZhong{false};
QString juJueYuanYin;

void sheJuJue(const QString& yuanYin)
{
    std::lock_guard<std::mutex> s(juJueSuo);
    juJueYuanYin = yuanYin;
    juJueZhong = !yuanYin.isEmpty();
}

// The reason every statement is refused now; empty while statements may run.
QString juJue()
{
    if (!juJueZhong)
        return QString();
    std::lock_guard<std::mutex> s(juJueSuo);
    return juJueYuanYin;
}

// The checks of a file reach every page, so a truncated or foreign file shows up at once.
QString zhengTiCuoWu(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return q.lastError().text();
    QStringList bao;
    while (q.next())
        bao << q.value(0).toString();
    if (bao != QStringList{QStringLiteral("ok")})
        return bao.join(QLatin1Char('\n'));
    return QString();
}

// A file shorter than its header says was cut off (a copy broken off, a full disk): told by
// the first page alone, so an open catches it before anything else reads the file.
bool duanLe(const QString& luJing)
{
    QFile f(luJing);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray tou = f.read(100);
    if (tou.size() < 100 || !tou.startsWith(SQLITE_TOU))
        return false;
    auto shu = [&tou](int k, int n) {
        quint32 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | quint8(tou[k + i]);
        return v;
    };
    const quint32 yeDa = shu(16, 2) == 1 ? 65536 : shu(16, 2);
    const quint32 yeShu = shu(28, 4);
    // The page count is valid only when written by the same change as the counter.
    if (yeShu == 0 || shu(92, 4) != shu(24, 4))
        return false;
    return f.size() < qint64(yeShu) * yeDa;
}

// The check of the whole file that an open of a file leaves to a thread of its own, so a
// start does not read a large catalogue before the window shows. Writes wait for its
// outcome: a damaged file is refused before anything is written to it, as at the open.
struct ZhengTiJianCha {
    std::mutex suo;
    std::thread xianCheng;
    std::shared_future<QString> jieGuo;  // valid from the start of a check
    std::function<void(const QString&)> tongZhi;
    bool zhuCe = false;

    // Waits for the check under way, if any, and forgets it.
    void jieShu()
    {
        std::thread t;
        {
            std::lock_guard<std::mutex> s(suo);
            t.swap(xianCheng);
            jieGuo = std::shared_future<QString>();
        }
        if (t.joinable())
            t.join();
    }
};

ZhengTiJianCha& zhengTiJianCha()
{
    static ZhengTiJianCha j;
    return j;
}

// Runs the check on the file at `luJing`; damage is reason enough to refuse every statement.
void kaiShiZhengTiJianCha(const QString& luJing)
{
    ZhengTiJianCha& j = zhengTiJianCha();
    j.jieShu();
    auto chengNuo = std::make_shared<std::promise<QString>>();
    std::lock_guard<std::mutex> s(j.suo);
    if (!j.zhuCe && QCoreApplication::instance()) {
        // The thread is joined while the application object still exists, before the
        // driver plug-in goes.
        j.zhuCe = true;
        qAddPostRoutine([] { zhengTiJianCha().jieShu(); });
    }
    j.jieGuo = chengNuo->get_future().share();
    const std::function<void(const QString&)> tongZhi = j.tongZhi;
    j.xianCheng = std::thread([chengNuo, luJing, tongZhi] {
        // Behind the window's own work: the start paints first, the check reads the file after.
        setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
        const QString ming = QStringLiteral("inkskiff_zhengti_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString cuoWu;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming);
            db.setDatabaseName(luJing);
            db.setConnectOptions(lianJieXuanXiang(QStringLiteral("QSQLITE_OPEN_READONLY")));
            if (db.open()) {
                QSqlQuery q(db);
                // A file another program holds locked could not be checked now; that is no damage.
                if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
                    const int ma = q.lastError().nativeErrorCode().toInt() & 0xff;
                    if (ma != 5 && ma != 6)
                        cuoWu = q.lastError().text();
                } else {
                    QStringList bao;
                    while (q.next())
                        bao << q.value(0).toString();
                    if (bao != QStringList{QStringLiteral("ok")})
                        cuoWu = bao.join(QLatin1Char('\n'));
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(ming);
        if (!cuoWu.isEmpty()) {
            sheJuJue(cuoWu);
            if (tongZhi && QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [tongZhi, cuoWu] { tongZhi(cuoWu); }, Qt::QueuedConnection);
        }
        chengNuo->set_value(cuoWu);
    });
}

// Before a write on the file: the outcome of the check under way (waited for); empty when
// the file passed or no check runs.
QString xieQianJianCha()
{
    std::shared_future<QString> f;
    {
        ZhengTiJianCha& j = zhengTiJianCha();
        std::lock_guard<std::mutex> s(j.suo);
        f = j.jieGuo;
    }
    return f.valid() ? f.get() : QString();
}

bool zhiXing(QSqlQuery& q, const YuJu& y)
{
    q.setForwardOnly(true);
    // The PostgreSQL driver prepares with PREPARE, which takes no CREATE or DO.
    if (y.bangDing.isEmpty() && q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL)
        return q.exec(y.sql);
    if (!q.prepare(y.sql))
        return false;
    for (const QVariant& v : y.bangDing)
        q.addBindValue(v);
    return q.exec();
}

JieGuo cuoWuJieGuo(const QString& cuoWu)
{
    JieGuo jg;
    jg.cuoWu = cuoWu;
    return jg;
}

// A key that another row holds: the server's SQLSTATE, SQLite's constraint code with its
// own (never translated) words.
bool chongFuJian(const QSqlError& e)
{
    if (e.nativeErrorCode() == QLatin1String("23505"))
        return true;
    return (e.nativeErrorCode().toInt() & 0xff) == 19
           && e.databaseText().startsWith(QLatin1String("UNIQUE constraint failed"));
}

// The driver's error, kept for the server's decision to try again (`cuo` may be null).
JieGuo cuoWuJieGuo(const QSqlError& e, QSqlError* cuo = nullptr)
{
    if (cuo)
        *cuo = e;
    JieGuo jg = cuoWuJieGuo(e.text());
    if (chongFuJian(e))
        jg.jieJu = JieJu::BeiZhan;
    return jg;
}

// A deferred BEGIN reads under a shared lock and asks for the write lock only at its first
// write; when another connection holds that lock and waits for readers to leave, SQLite
// refuses at once ("database is locked") instead of waiting. Asking at BEGIN waits instead.
// Empty when the transaction began, else the reason.
QString kaiShiXie(QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return db.transaction() ? QString() : db.lastError().text();
    QSqlQuery q(db);
    return q.exec(QStringLiteral("BEGIN IMMEDIATE")) ? QString() : q.lastError().text();
}

peizhi::JieGuo peiZhiJieGuo;

// The connection while the settings name a database that cannot be used as written: it is
// "open" so that every statement reaches it, and each one is refused with the report. Nothing
// can open a file in its place, whoever tries.
class JuJueJieGuo : public QSqlResult
{
public:
    JuJueJieGuo(const QSqlDriver* quDong, const QString& yuanYin) : QSqlResult(quDong), yuanYin_(yuanYin) {}

protected:
    QVariant data(int) override { return QVariant(); }
    bool isNull(int) override { return true; }
    bool reset(const QString&) override { return juJue(); }
    bool exec() override { return juJue(); }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }

private:
    bool juJue()
    {
        setLastError(QSqlError(yuanYin_, QString(), QSqlError::ConnectionError));
        return false;
    }
    QString yuanYin_;
};

class JuJueQuDong : public QSqlDriver
{
public:
    explicit JuJueQuDong(const QString& yuanYin) : yuanYin_(yuanYin)
    {
        setOpen(true);
        setLastError(QSqlError(yuanYin_, QString(), QSqlError::ConnectionError));
    }
    bool hasFeature(DriverFeature) const override { return false; }
    bool open(const QString&, const QString&, const QString&, const QString&, int, const QString&) override
    {
        return true;
    }
    void close() override {}
    QSqlResult* createResult() const override { return new JuJueJieGuo(this, yuanYin_); }

private:
    QString yuanYin_;
};


// Rows of texts on their way from the server connection's thread to the caller: all their
// characters in one buffer and the length of each text (-1: NULL). The caller makes its own
// strings from memory it reads in order; strings made on one thread and used on another
// would cost a cache miss each.
struct Kuai {
    std::u16string zi;
    std::vector<int> chang;
};

// The statements themselves, on the connection `db`, for both databases.

JieGuo duHangZai(QSqlDatabase db, const YuJu& y, int lieShu, const std::function<void(const QString*)>& meiHang,
                 QSqlError* cuo)
{
    JieGuo jg;
    QSqlQuery q(db);
    if (!zhiXing(q, y))
        return cuoWuJieGuo(q.lastError(), cuo);
    QVector<QString> hang(lieShu);
    while (q.next()) {
        for (int c = 0; c < lieShu; ++c)
        // NULL becomes the empty text (the PostgreSQL driver hands a typed NULL, "0" as text).
        {
            const QVariant v = q.value(c);
            hang[c] = v.isNull() ? QString() : v.toString();
        }
        meiHang(hang.constData());
    }
    if (q.lastError().isValid())
        return cuoWuJieGuo(q.lastError(), cuo);
    jg.jieJu = JieJu::Wan;
    return jg;
}

ZhiJieGuo duZhiZai(QSqlDatabase db, const YuJu& y, QSqlError* cuo)
{
    ZhiJieGuo jg;
    QSqlQuery q(db);
    if (!zhiXing(q, y)) {
        static_cast<JieGuo&>(jg) = cuoWuJieGuo(q.lastError(), cuo);
        return jg;
    }
    jg.youHang = q.next();
    if (jg.youHang)
        jg.zhi = q.value(0);
    else if (q.lastError().isValid()) {
        static_cast<JieGuo&>(jg) = cuoWuJieGuo(q.lastError(), cuo);
        return jg;
    }
    jg.jieJu = JieJu::Wan;
    return jg;
}

JieGuo shiWuZai(QSqlDatabase db, const QVector<YuJu>& yuJu, HangJi* duDao, ShiBai* shiBai,
                const std::function<bool(int)>& jiXu)
{
    QSqlError* cuo = shiBai ? &shiBai->cuo : nullptr;
    const QString kaiShi = kaiShiXie(db);
    if (!kaiShi.isEmpty()) {
        if (cuo)
            *cuo = db.lastError();
        return cuoWuJieGuo(kaiShi);
    }
    {
        QSqlQuery q(db);
        // The server refuses everything, freeing the query's statement included, in a
        // failed transaction until it is rolled back: the query is finished first.
        auto shiBaiLe = [&](const QSqlError& e) {
            q.finish();
            if (db.isOpen())  // a lost connection has nothing left to roll back
                db.rollback();
            return cuoWuJieGuo(e, cuo);
        };
        // A run of the same statement (an import's rows) is prepared once and only bound again.
        QString zhunBeiDe;
        for (int i = 0; i < yuJu.size(); ++i) {
            const YuJu& y = yuJu.at(i);
            if (jiXu && !jiXu(i)) {
                q.finish();
                db.rollback();
                return cuoWuJieGuo(QStringLiteral("已取消。"));
            }
            bool zhiXingLe = false;
            if (!y.bangDing.isEmpty() && y.sql == zhunBeiDe) {
                for (int b = 0; b < y.bangDing.size(); ++b)
                    q.bindValue(b, y.bangDing.at(b));
                zhiXingLe = q.exec();
            } else {
                zhiXingLe = zhiXing(q, y);
                zhunBeiDe = y.bangDing.isEmpty() ? QString() : y.sql;
            }
            if (!zhiXingLe)
                return shiBaiLe(q.lastError());
            if (y.duLie > 0 && duDao) {
                while (q.next()) {
                    Hang r;
                    for (int c = 0; c < y.duLie; ++c)
                        r << q.value(c).toString();
                    duDao->append(r);
                }
                if (q.lastError().isValid())
                    return shiBaiLe(q.lastError());
            }
            if (y.yaoGaiHang && q.numRowsAffected() == 0) {
                q.finish();
                db.rollback();
                JieGuo jg;
                jg.jieJu = JieJu::BeiZhan;
                return jg;
            }
            q.finish();
        }
    }  // every statement finished before the commit
    if (shiBai)
        shiBai->tiJiaoZhong = true;
    if (db.commit()) {
        JieGuo jg;
        jg.jieJu = JieJu::Wan;
        return jg;
    }
    const QSqlError e = db.lastError();
    if (db.isOpen())
        db.rollback();
    return cuoWuJieGuo(e, cuo);
}

}  // namespace

bool jieXiId(const QString& wenBen, Id* id)
{
    if (wenBen.isEmpty())
        return false;
    for (const QChar c : wenBen)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    const Id zhi = wenBen.toLongLong(&ok, 10);
    if (ok && id)
        *id = zhi;
    return ok;
}

QSqlDatabase lianJie()
{
    if (zaiFuWuQiXianChengShang())
        return fuWuQiLianJie();
    const QString ziJi = xianChengLianJieMing();
    if (!ziJi.isEmpty())
        return QSqlDatabase::database(ziJi, false);
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

const peizhi::JieGuo& peiZhi()
{
    return peiZhiJieGuo;
}

QSqlDatabase tianJiaLianJie(const QString& ming)
{
    peiZhiJieGuo = peizhi::jianCha(peizhi::wenJianLu());
    if (peiZhiJieGuo.zuDuan())
        return QSqlDatabase::addDatabase(new JuJueQuDong(peiZhiJieGuo.baoGao()), ming);
    // The server connection's thread follows the program's connection.
    if (ming == QLatin1String(QSqlDatabase::defaultConnection))
        fuWuQiLianJieGengXin();
    const FuWuQi f = fuWuQiSheZhi();
    if (!f.you())
        return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), ming);
    db.setHostName(f.host);
    db.setDatabaseName(f.name);
    db.setUserName(f.user);
    if (f.port > 0)
        db.setPort(f.port);
    // A server that does not answer is reported after a few seconds, not after minutes.
    QString xuanXiang = QStringLiteral("connect_timeout=5;application_name=ink-skiff");
    if (!f.service.isEmpty())
        xuanXiang += QStringLiteral(";service=") + f.service;
    db.setConnectOptions(xuanXiang);
    return db;
}

bool shiFuWuQi()
{
    return lianJie().driverName() == QLatin1String("QPSQL");
}

QString fuWuQiMiaoShu()
{
    if (!shiFuWuQi())
        return QString();
    const QSqlDatabase db = lianJie();
    const FuWuQi f = fuWuQiSheZhi();
    QString ming = db.databaseName();
    if (ming.isEmpty())
        ming = f.service.isEmpty() ? QStringLiteral("-") : QStringLiteral("service=") + f.service;
    QString zhuJi = db.hostName().isEmpty() ? QStringLiteral("localhost") : db.hostName();
    if (db.port() > 0)
        zhuJi += QLatin1Char(':') + QString::number(db.port());
    return QStringLiteral("数据库：PostgreSQL %1 @ %2").arg(ming, zhuJi);
}

namespace fangYan {

QString like(const QString& lie)
{
    if (!shiFuWuQi())
        return lie + QStringLiteral(" LIKE ?");
    // SQLite folds A-Z only and knows no escape character. Under the "C" collation lower()
    // folds A-Z only too, whatever the database's locale, and much faster than translate();
    // the trigram indexes of the schema are made on exactly this expression.
    return QStringLiteral("lower(CAST(") + lie + QStringLiteral(" AS TEXT) COLLATE \"C\")")
           + QStringLiteral(" LIKE lower(CAST(? AS TEXT) COLLATE \"C\") ESCAPE ''");
}

YuJu jiShuQiHuiLuo(const QString& biao)
{
    if (!shiFuWuQi())
        return {QStringLiteral("UPDATE sqlite_sequence SET seq = (SELECT MAX(id) FROM %1)"
                               " WHERE name = '%1' AND EXISTS (SELECT 1 FROM %1)")
                    .arg(biao),
                {}};
    return {QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'id'), MAX(id)) FROM %1 HAVING MAX(id) IS NOT NULL")
                .arg(biao),
            {biao.toLower()}};
}

QVector<YuJu> paiDui(qlonglong jian)
{
    if (!shiFuWuQi())
        return {};
    return {{QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {jian}}};
}

QString idCanShu()
{
    return shiFuWuQi() ? QStringLiteral("CAST(? AS BIGINT)") : QStringLiteral("?");
}

}  // namespace fangYan

QString lianJieXuanXiang(const QString& qiTa)
{
    QString x = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(mangDengDaiHaoMiao);
    if (!qiTa.isEmpty())
        x += QLatin1Char(';') + qiTa;
    return x;
}

JieGuo duHang(const YuJu& y, int lieShu, const std::function<void(const QString*)>& meiHang)
{
    const QString juJueLe = juJue();
    if (!juJueLe.isEmpty())
        return cuoWuJieGuo(juJueLe);
    if (!shiFuWuQi())
        return duHangZai(lianJie(), y, lieShu, meiHang, nullptr);
    // The rows come over in parts while the next are read: the caller's work per row is
    // done on its own thread, and the server never waits for it within the statement's time.
    constexpr int KUAI = 1024;
    std::mutex suo;
    std::deque<Kuai> daiShou;  // parts handed over, not yet taken
    Kuai kuai;                 // the part being read
    JieGuo jg;
    auto jieShou = [&] {
        std::deque<Kuai> na;
        {
            std::lock_guard<std::mutex> s(suo);
            na.swap(daiShou);
        }
        QVector<QString> hang(lieShu);
        for (const Kuai& k : na) {
            const char16_t* zi = k.zi.data();
            for (size_t i = 0; i < k.chang.size();) {
                for (int c = 0; c < lieShu; ++c, ++i) {
                    const int n = k.chang[i];
                    hang[c] = n < 0 ? QString() : QString(reinterpret_cast<const QChar*>(zi), n);
                    zi += qMax(n, 0);
                }
                meiHang(hang.constData());
            }
        }
    };
    fuWuQiDiaoYong(
        jg,
        [&](QSqlDatabase& db, ShiBai* shiBai) {
            kuai = Kuai();
            int hangShu = 0;
            auto jiao = [&] {
                {
                    std::lock_guard<std::mutex> s(suo);
                    daiShou.push_back(std::move(kuai));
                }
                kuai = Kuai();
                hangShu = 0;
                shiBai->yiJiaoGei = true;
                jiaoGei();
            };
            jg = duHangZai(
                db, y, lieShu,
                [&](const QString* h) {
                    for (int c = 0; c < lieShu; ++c) {
                        kuai.chang.push_back(h[c].isNull() ? -1 : h[c].size());
                        kuai.zi.append(reinterpret_cast<const char16_t*>(h[c].utf16()), size_t(h[c].size()));
                    }
                    if (++hangShu == KUAI)
                        jiao();
                },
                &shiBai->cuo);
            if (jg.wan() && hangShu > 0)
                jiao();
        },
        jieShou);
    return jg;
}

namespace {

// The file's own handle behind the driver, null when the connection is no open SQLite one.
sqlite3* sqliteJuBing(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

bool bangDing(sqlite3_stmt* s, const QVariantList& zhi)
{
    for (int i = 0; i < zhi.size(); ++i) {
        const QVariant& v = zhi.at(i);
        int jg = SQLITE_OK;
        if (v.isNull()) {
            jg = sqlite3_bind_null(s, i + 1);
        } else {
            switch (v.userType()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Bool:
                jg = sqlite3_bind_int64(s, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                jg = sqlite3_bind_double(s, i + 1, v.toDouble());
                break;
            default: {
                const QByteArray u = v.toString().toUtf8();
                jg = sqlite3_bind_text(s, i + 1, u.constData(), u.size(), SQLITE_TRANSIENT);
            }
            }
        }
        if (jg != SQLITE_OK)
            return false;
    }
    return true;
}

}  // namespace

JieGuo duZiJie(const YuJu& y, int lieShu, const std::function<void(const char* const*, const int*)>& meiHang)
{
    QVector<const char*> zi(lieShu);
    QVector<int> chang(lieShu);
    auto tongYong = [&] {
        QVector<QByteArray> u(lieShu);
        return duHang(y, lieShu, [&](const QString* h) {
            for (int c = 0; c < lieShu; ++c) {
                u[c] = h[c].toUtf8();
                zi[c] = h[c].isNull() ? nullptr : u[c].constData();
                chang[c] = u[c].size();
            }
            meiHang(zi.constData(), chang.constData());
        });
    };
    if (!juJue().isEmpty() || shiFuWuQi())
        return tongYong();
    sqlite3* db = sqliteJuBing(lianJie());
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = y.sql.toUtf8();
    // Whatever the engine refuses before the first row goes the driver's way, so the user
    // reads the driver's own words for it.
    if (!db || sqlite3_prepare_v2(db, sql.constData(), sql.size(), &s, nullptr) != SQLITE_OK || !s
        || sqlite3_column_count(s) < lieShu || !bangDing(s, y.bangDing)) {
        sqlite3_finalize(s);
        return tongYong();
    }
    int jg = SQLITE_ROW;
    while ((jg = sqlite3_step(s)) == SQLITE_ROW) {
        for (int c = 0; c < lieShu; ++c) {
            zi[c] = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            chang[c] = sqlite3_column_bytes(s, c);
        }
        meiHang(zi.constData(), chang.constData());
    }
    JieGuo j;
    if (jg == SQLITE_DONE)
        j.jieJu = JieJu::Wan;
    else
        j.cuoWu = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(s);
    return j;
}

JieGuo duKuai(const YuJu& y, HangKuai* kuai)
{
    const JieGuo j = duZiJie(y, kuai->lieShu(), [kuai](const char* const* zi, const int* chang) {
        kuai->jiaHang(zi, chang);
    });
    kuai->shouJin();
    return j;
}

HangJieGuo duHang(const YuJu& y, int lieShu)
{
    HangJieGuo jg;
    const JieGuo j = duHang(y, lieShu, [&](const QString* h) {
        Hang r;
        r.reserve(lieShu);
        for (int c = 0; c < lieShu; ++c)
            r << h[c];
        jg.hang << r;
    });
    static_cast<JieGuo&>(jg) = j;
    if (!jg.wan())
        jg.hang.clear();
    return jg;
}

ZhiJieGuo duZhi(const YuJu& y)
{
    const QString juJueLe = juJue();
    if (!juJueLe.isEmpty()) {
        ZhiJieGuo jg;
        jg.cuoWu = juJueLe;
        return jg;
    }
    if (!shiFuWuQi())
        return duZhiZai(lianJie(), y, nullptr);
    ZhiJieGuo jg;
    fuWuQiDiaoYong(jg, [&](QSqlDatabase& db, ShiBai* shiBai) { jg = duZhiZai(db, y, &shiBai->cuo); });
    return jg;
}

JieGuo xie(const YuJu& y)
{
    const QString juJueLe = juJue();
    if (!juJueLe.isEmpty())
        return cuoWuJieGuo(juJueLe);
    if (shiFuWuQi())
        return shiWu({y});
    const QString sunHuai = xieQianJianCha();
    if (!sunHuai.isEmpty())
        return cuoWuJieGuo(sunHuai);
    QSqlQuery q(lianJie());
    if (!zhiXing(q, y))
        return cuoWuJieGuo(q.lastError());
    JieGuo jg;
    jg.jieJu = JieJu::Wan;
    return jg;
}

JieGuo shiWu(const QVector<YuJu>& yuJu, HangJi* duDao, const std::function<bool(int)>& jiXu)
{
    const QString juJueLe = juJue();
    if (!juJueLe.isEmpty())
        return cuoWuJieGuo(juJueLe);
    if (!shiFuWuQi()) {
        const QString sunHuai = xieQianJianCha();
        if (!sunHuai.isEmpty())
            return cuoWuJieGuo(sunHuai);
        return shiWuZai(lianJie(), yuJu, duDao, nullptr, jiXu);
    }
    const int qian = duDao ? duDao->size() : 0;
    JieGuo jg;
    fuWuQiDiaoYong(jg, [&](QSqlDatabase& db, ShiBai* shiBai) {
        if (duDao)
            duDao->resize(qian);  // a second attempt reads afresh
        jg = shiWuZai(db, yuJu, duDao, shiBai, jiXu);
    });
    return jg;
}

void yongLianJie(const std::function<void(QSqlDatabase&)>& f)
{
    if (!shiFuWuQi()) {
        xieQianJianCha();  // whatever f does, not beside the check
        QSqlDatabase db = lianJie();
        f(db);
        return;
    }
    zaiFuWuQiXianCheng([&f] {
        QSqlDatabase db = lianJie();
        QString cuoWu;
        if (!db.isOpen())
            lianShang(db, &cuoWu);
        f(db);
    });
}

GaiHangJieGuo gaiHang(const QString& biao, Id id, const QVector<YuJu>& qian, const YuJu& du, const YuJu& xie,
                      const QVector<YuJu>& hou)
{
    // `biao` is one of the program's table names, never typed text.
    QVector<YuJu> yuJu = qian;
    yuJu.append({QStringLiteral("UPDATE %1 SET id = id WHERE id = ?").arg(biao), {id}});
    yuJu.append(du);
    yuJu.append(xie);
    yuJu.last().yaoGaiHang = true;
    yuJu += hou;
    HangJi duDao;
    GaiHangJieGuo jg;
    static_cast<JieGuo&>(jg) = shiWu(yuJu, &duDao);
    if (!duDao.isEmpty())
        jg.jiu = duDao.first();
    else if (jg.jieJu == JieJu::BeiZhan)
        jg.jieJu = JieJu::HangMeiLe;  // gone rather than refused by the write's own condition
    return jg;
}

QString shuJuKuLuJing()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/墨舟-ink-skiff-数据库文件.dat");
}

QStringList wenJianMoShi()
{
    return {QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT,user VARCHAR(10) NOT NULL,"
                           "password VARCHAR(10),leiXing VARCHAR(10))"),
            shuji::jianBiaoWenJian()};
}

QStringList fuWuQiMoShi()
{
    // Text columns compare byte by byte, as SQLite compares them.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS users (id BIGSERIAL PRIMARY KEY, \"user\" TEXT COLLATE \"C\" NOT NULL,"
                           " password TEXT COLLATE \"C\", leiXing TEXT COLLATE \"C\")"),
            shuji::jianBiaoFuWuQi()};
}

namespace {

// Every column the program reads, read once: a table that lacks one is no table of ours.
QString lieCuoWu()
{
    for (const BiaoMiaoShu& b : chengXuBiao()) {
        QStringList lie;
        for (const LieMiaoShu& l : b.lie)
            lie << yinYong(l.ming);
        const HangJieGuo h = duHang(
            {QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(lie.join(QStringLiteral(", ")), b.ming), {}}, 0);
        if (!h.wan())
            return h.cuoWu;
    }
    return QString();
}

// The live file is the user's alone, whatever the umask: made so when it is created, and an
// older one loses the access of group and others. The documents folder is left as it is.
void siYou(const QString& luJing)
{
    const QByteArray lu = QFile::encodeName(luJing);
    struct stat xinXi;
    if (::stat(lu.constData(), &xinXi) != 0) {
        // Fails when the folder is missing; opening then says why.
        const int fd = ::open(lu.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            ::fchmod(fd, S_IRUSR | S_IWUSR);
            ::close(fd);
        }
    } else if (S_ISREG(xinXi.st_mode) && (xinXi.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::chmod(lu.constData(), xinXi.st_mode & S_IRWXU);
    }
}

// The rest of an open once `kai` (qianyi::shengJi) has brought the database up.
DaKaiJieGuo zhunBeiHao(const qianyi::KaiJieGuo& kai)
{
    DaKaiJieGuo jg;
    if (!kai.wan()) {
        jg.cuoWu = kai.cuoWu;
        if (kai.juJue)
            sheJuJue(kai.cuoWu);
        return jg;
    }
    jg.xinJian = kai.xinJian;
    jg.cuoWu = lieCuoWu();
    if (!jg.cuoWu.isEmpty())
        return jg;
    jg.jieJu = JieJu::Wan;
    // Best effort, as any write: a record out of line is closed at the next open instead.
    jieyue::genShang();
    return jg;
}

}  // namespace

DaKaiJieGuo daKai()
{
    // The check of the file open until now has nothing more to say.
    zhengTiJianCha().jieShu();
    sheJuJue(QString());
    if (peiZhi().zuDuan()) {
        DaKaiJieGuo jg;
        jg.cuoWu = peiZhi().baoGao();
        return jg;
    }
    if (shiFuWuQi()) {
        // A session the server ended is opened again, and the look at the schema made anew.
        qianyi::KaiJieGuo kai;
        fuWuQiDiaoYong(kai, [&kai](QSqlDatabase& db, ShiBai*) { kai = qianyi::shengJi(db); });
        return zhunBeiHao(kai);
    }
    DaKaiJieGuo jg;
    const QString luJing = shuJuKuLuJing();
    // A file of no bytes is what a first start leaves when it is killed before its commit.
    const QFileInfo xinXi(luJing);
    const bool youNeiRong = xinXi.isFile() && xinXi.size() > 0;
    siYou(luJing);
    QSqlDatabase db = lianJie();
    db.setDatabaseName(luJing);
    db.setConnectOptions(lianJieXuanXiang());
    if (!db.open()) {
        jg.cuoWu = db.lastError().text();
        return jg;
    }
    // Opening never reads the file; garbage shows up at the first statement, a file cut off
    // in its header, damage inside it in the check of every page. That check reads the
    // whole file: at once only before a write at the open (a due step) or when the file
    // was cut off, else on its own thread once the open is done, with writes waiting for it.
    bool jianChaLe = false;
    QString sunHuai;
    auto jianCha = [&] {
        if (youNeiRong && !jianChaLe) {
            jianChaLe = true;
            sunHuai = zhengTiCuoWu(db);
        }
        return sunHuai;
    };
    if (youNeiRong && duanLe(luJing) && !jianCha().isEmpty()) {
        jg.cuoWu = sunHuai;
        db.close();
        return jg;
    }
    const qianyi::KaiJieGuo kai = qianyi::shengJi(db, jianCha);
    if (!sunHuai.isEmpty()) {
        jg.cuoWu = sunHuai;
        db.close();
        return jg;
    }
    if (kai.wan() && youNeiRong && !jianChaLe)
        kaiShiZhengTiJianCha(luJing);
    jg = zhunBeiHao(kai);
    // A file of a newer program stays as it is: nothing may reach it through this connection.
    if (!juJue().isEmpty())
        db.close();
    return jg;
}

void sheSunHuaiTongZhi(std::function<void(const QString&)> tongZhi)
{
    ZhengTiJianCha& j = zhengTiJianCha();
    std::lock_guard<std::mutex> s(j.suo);
    j.tongZhi = std::move(tongZhi);
}

QString dengZhengTiJianCha()
{
    return xieQianJianCha();
}

KeYongJieGuo jianChaShuJuKu()
{
    KeYongJieGuo jg;
    if (peiZhi().zuDuan()) {
        jg.zhuangTai = KeYong::DaKaiShiBai;
        jg.cuoWu = peiZhi().baoGao();
        return jg;
    }
    jg.cuoWu = juJue();
    if (!jg.cuoWu.isEmpty()) {
        jg.zhuangTai = KeYong::DaKaiShiBai;
        return jg;
    }
    if (shiFuWuQi()) {
        // A connection the server dropped reopens here.
        zaiFuWuQiXianCheng([&jg] {
            QSqlDatabase db = lianJie();
            if (!db.isOpen() && !lianShang(db, &jg.cuoWu))
                jg.zhuangTai = KeYong::DaKaiShiBai;
        });
        return jg;
    }
    QSqlDatabase db = lianJie();
    if (!QFileInfo(shuJuKuLuJing()).isFile()) {
        jg.zhuangTai = KeYong::MeiYouWenJian;
        jg.cuoWu = db.lastError().text();
    } else if (!db.open()) {
        jg.zhuangTai = KeYong::DaKaiShiBai;
        jg.cuoWu = db.lastError().text();
    }
    return jg;
}

namespace {

// The book table's columns: the id, and the fields as declared (only the title NOT NULL).
QVector<LieMiaoShu> shuJiLie()
{
    using namespace lieYao;
    QVector<LieMiaoShu> l{{QStringLiteral("id"), ZHENG_SHU | KE_JIAN | BI_TIAN}};
    for (const shuji::ZiDuan& z : shuji::ziDuan())
        l.append({z.ming, z.lei == shuji::ZiDuanLei::ShuMing ? unsigned(BI_TIAN) : 0u});
    return l;
}

}  // namespace

QString yinYong(const QString& lie)
{
    return lie == QLatin1String("user") ? QStringLiteral("\"user\"") : lie;
}

const QVector<BiaoMiaoShu>& chengXuBiao()
{
    using namespace lieYao;
    static const QVector<BiaoMiaoShu> b{
        {QStringLiteral("users"),
         true,
         {{QStringLiteral("id"), ZI_ZENG},
          {QStringLiteral("user"), BI_TIAN},
          {QStringLiteral("password"), BI_TIAN},
          {QStringLiteral("leiXing"), BI_TIAN}},
         {},
         {}},
        {QStringLiteral("shuJi"), true, shuJiLie(), {}, {}},
        {QStringLiteral("duZhe"),
         false,
         {{QStringLiteral("id"), ZI_ZENG, 2},
          {QStringLiteral("kaHao"), BI_TIAN, 2},
          {QStringLiteral("xingMing"), BI_TIAN, 2},
          {QStringLiteral("banJi"), BI_TIAN, 2},
          {QStringLiteral("leiBie"), 0, 2},
          {QStringLiteral("lianXi"), 0, 2},
          {QStringLiteral("beiZhu"), 0, 2},
          {QStringLiteral("zhuangTai"), 0, 2},
          {QStringLiteral("chuangJian"), 0, 2}},
         {QStringLiteral("duZhe_kaHao"), QStringLiteral("duZhe_banJi"), QStringLiteral("duZhe_xingMing")},
         QStringLiteral("kaHao")},
        {QStringLiteral("jieYueJiLu"),
         false,
         {{QStringLiteral("id"), ZI_ZENG},
          {QStringLiteral("shuId"), ZHENG_SHU | BI_TIAN},
          {QStringLiteral("shuMing")},
          {QStringLiteral("ISBN")},
          {QStringLiteral("jieYueRen")},
          {QStringLiteral("jieChuRiQi")},
          {QStringLiteral("yingHuanRiQi")},
          {QStringLiteral("guiHuan"), ZHENG_SHU | LING},
          {QStringLiteral("guiHuanRiQi")},
          {QStringLiteral("shuYiShanChu"), ZHENG_SHU | LING},
          {QStringLiteral("duZheId"), ZHENG_SHU, 2},
          {QStringLiteral("xuJieCiShu"), ZHENG_SHU | LING, 2},
          {QStringLiteral("chaoXianQueRen"), 0, 2},
          {QStringLiteral("guanBiFangShi"), 0, 4}},
         {QStringLiteral("jieYueJiLu_shu"), QStringLiteral("jieYueJiLu_yingHuan"), QStringLiteral("jieYueJiLu_duZhe"),
          QStringLiteral("jieYueJiLu_jieChuRi"), QStringLiteral("jieYueJiLu_shuRi"), QStringLiteral("jieYueJiLu_duZheRi"),
          QStringLiteral("jieYueJiLu_guiHuanRi")},
         {}},
        {QStringLiteral("sheZhi"),
         false,
         {{QStringLiteral("ming"), JIAN | BI_TIAN}, {QStringLiteral("zhi"), BI_TIAN}},
         {},
         {}},
        {QStringLiteral("shuJiKuoZhan"),
         false,
         {{QStringLiteral("shuJiId"), ZHENG_SHU | JIAN | BI_TIAN, 4},
          {QStringLiteral("suoShuHao"), 0, 4},
          {QStringLiteral("weiZhi"), 0, 4},
          {QStringLiteral("ruCang"), 0, 4},
          {QStringLiteral("kuCunZhuangTai"), 0, 4},
          {QStringLiteral("kuCunRiQi"), 0, 4},
          {QStringLiteral("kuCunBeiZhu"), 0, 4}},
         {QStringLiteral("shuJiKuoZhan_weiZhi"), QStringLiteral("shuJiKuoZhan_suoShuHao"),
          QStringLiteral("shuJiKuoZhan_zhuangTai")},
         {}},
        {QStringLiteral("panDian"),
         false,
         {{QStringLiteral("id"), ZI_ZENG, 4},
          {QStringLiteral("fanWeiLeiXing"), BI_TIAN, 4},
          {QStringLiteral("fanWei"), BI_TIAN, 4},
          {QStringLiteral("kaiShiShiJian"), 0, 4},
          {QStringLiteral("kaiShiRen"), 0, 4},
          {QStringLiteral("jieShuShiJian"), 0, 4}},
         {},
         {}},
        {QStringLiteral("panDianSaoMa"),
         false,
         {{QStringLiteral("id"), ZI_ZENG, 4},
          {QStringLiteral("panDianId"), ZHENG_SHU | BI_TIAN, 4},
          {QStringLiteral("ma"), BI_TIAN, 4},
          {QStringLiteral("shuJiId"), ZHENG_SHU, 4},
          {QStringLiteral("shiJian"), 0, 4},
          {QStringLiteral("saoMaRen"), 0, 4},
          {QStringLiteral("biaoJi"), 0, 4}},
         {QStringLiteral("panDianSaoMa_shu"), QStringLiteral("panDianSaoMa_xu")},
         {}},
    };
    return b;
}

namespace {

// The kinds of the objects named `ming` (SQLite matches names without regard to case).
QStringList zhongLei(QSqlQuery& q, const QString& ming, QString* cuoWu)
{
    QStringList r;
    if (!q.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE lower(name) = lower(?)"))) {
        *cuoWu = q.lastError().text();
        return r;
    }
    q.addBindValue(ming);
    if (!q.exec()) {
        *cuoWu = q.lastError().text();
        return r;
    }
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// The columns of a table that is there, against what the program's statements rely on.
QString lieCuoWu(QSqlQuery& q, const BiaoMiaoShu& b, int banBen)
{
    using namespace lieYao;
    struct Lie {
        QString lei;  // declared type, upper case
        bool feiKong = false;
        bool youMoRen = false;
        QString moRen;
        int jian = 0;
        int yinCang = 0;
    };
    if (!q.prepare(QStringLiteral("SELECT lower(name), upper(type), \"notnull\", dflt_value, pk, hidden"
                                  " FROM pragma_table_xinfo(?)")))
        return q.lastError().text();
    q.addBindValue(b.ming);
    if (!q.exec())
        return q.lastError().text();
    QHash<QString, Lie> you;
    QStringList shunXu;
    int jianShu = 0;
    while (q.next()) {
        Lie l;
        l.lei = q.value(1).toString();
        l.feiKong = q.value(2).toInt() != 0;
        l.youMoRen = !q.isNull(3);
        l.moRen = q.value(3).toString();
        l.jian = q.value(4).toInt();
        l.yinCang = q.value(5).toInt();
        if (l.jian > 0)
            ++jianShu;
        you.insert(q.value(0).toString(), l);
        shunXu << q.value(0).toString();
    }
    // A WITHOUT ROWID table keeps its key in an index of origin 'pk' and hands out no ids;
    // any other unique index refuses rows the program writes as a matter of course.
    // The table's own unique index is allowed, on its one column and no other.
    if (!q.prepare(QStringLiteral("SELECT origin, (SELECT group_concat(lower(name)) FROM pragma_index_info(l.name))"
                                  " FROM pragma_index_list(?) l WHERE \"unique\"")))
        return q.lastError().text();
    q.addBindValue(b.ming);
    if (!q.exec())
        return q.lastError().text();
    bool jianSuoYin = false;
    while (q.next()) {
        if (q.value(0).toString() == QLatin1String("pk")) {
            jianSuoYin = true;
            continue;
        }
        if (b.weiYiLie.isEmpty() || q.value(1).toString() != b.weiYiLie.toLower())
            return QStringLiteral("unique index on %1").arg(b.ming);
    }
    QHash<QString, unsigned> yao;
    for (const LieMiaoShu& m : b.lie)
        yao.insert(m.ming.toLower(), m.yao);
    for (const QString& ming : shunXu) {
        const Lie& l = you[ming];
        const unsigned y = yao.value(ming);
        if (l.jian > 0 && !(y & (ZI_ZENG | JIAN | KE_JIAN)))
            return QStringLiteral("%1.%2 is a key").arg(b.ming, ming);
        if (l.feiKong && !l.youMoRen && l.jian == 0 && !(y & (BI_TIAN | LING)) && l.yinCang == 0)
            return QStringLiteral("%1.%2 is NOT NULL without a default").arg(b.ming, ming);
    }
    for (const LieMiaoShu& m : b.lie) {
        if (m.banBen > banBen)
            continue;
        const QString ming = m.ming.toLower();
        const auto l = you.constFind(ming);
        // A generated column cannot be written.
        if (l == you.constEnd() || l->yinCang != 0)
            return QStringLiteral("no column %1.%2").arg(b.ming, m.ming);
        const bool weiYiJian = l->jian > 0 && jianShu == 1;
        if ((m.yao & ZI_ZENG) && (l->lei != QLatin1String("INTEGER") || !weiYiJian || jianSuoYin))
            return QStringLiteral("%1.%2 is not INTEGER PRIMARY KEY").arg(b.ming, m.ming);
        if ((m.yao & ZHENG_SHU) && !l->lei.contains(QLatin1String("INT")))
            return QStringLiteral("%1.%2 is not an integer column").arg(b.ming, m.ming);
        if ((m.yao & LING) && l->moRen != QLatin1String("0"))
            return QStringLiteral("%1.%2 does not default to 0").arg(b.ming, m.ming);
        if ((m.yao & JIAN) && !weiYiJian)
            return QStringLiteral("%1.%2 is not the key of %1").arg(b.ming, m.ming);
    }
    return QString();
}

}  // namespace

QString moShiCuoWu(QSqlDatabase& db)
{
    const QString zhengTi = zhengTiCuoWu(db);
    if (!zhengTi.isEmpty())
        return zhengTi;
    QSqlQuery q(db);
    // A trigger would run the file's own statements inside every later write.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")) || !q.next())
        return q.lastError().text();
    if (q.value(0).toInt() != 0)
        return QStringLiteral("trigger");
    QString banBenCuo;
    // A newer file is refused by its version, never by what it may have added.
    int banBen = qianyi::duBanBen(db, &banBenCuo);
    if (banBen < 0)
        return banBenCuo;
    // A file from before versions holds what version 1 holds.
    banBen = qBound(1, banBen, qianyi::BAN_BEN);
    for (const BiaoMiaoShu& b : chengXuBiao()) {
        QString cuoWu;
        // A view, or an index, under a table's name takes its place: CREATE TABLE IF NOT
        // EXISTS passes over it and every write to it fails; a table under an index's name
        // makes the index fail at every open.
        const QStringList lei = zhongLei(q, b.ming, &cuoWu);
        if (!cuoWu.isEmpty())
            return cuoWu;
        if (lei.isEmpty() && b.biXu)
            return QStringLiteral("no table ") + b.ming;
        if (!lei.isEmpty() && lei != QStringList{QStringLiteral("table")})
            return QStringLiteral("%1 is no table (%2)").arg(b.ming, lei.join(QLatin1Char('/')));
        for (const QString& s : b.suoYin) {
            const QStringList sLei = zhongLei(q, s, &cuoWu);
            if (!cuoWu.isEmpty())
                return cuoWu;
            if (!sLei.isEmpty() && sLei != QStringList{QStringLiteral("index")})
                return QStringLiteral("%1 is no index (%2)").arg(s, sLei.join(QLatin1Char('/')));
        }
        if (lei.isEmpty())
            continue;
        cuoWu = lieCuoWu(q, b, banBen);
        if (!cuoWu.isEmpty())
            return cuoWu;
    }
    return QString();
}

bool shiBenChengXuShuJuKu(const QString& luJing)
{
    {
        QFile f(luJing);
        if (!QFileInfo(luJing).isFile() || !f.open(QIODevice::ReadOnly) || f.read(SQLITE_TOU.size()) != SQLITE_TOU)
            return false;
    }
    const QString ming = QStringLiteral("beifen_jianyan_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool hao = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming);
        db.setDatabaseName(luJing);
        db.setConnectOptions(lianJieXuanXiang(QStringLiteral("QSQLITE_OPEN_READONLY")));
        if (db.open())
            hao = moShiCuoWu(db).isEmpty();
        db.close();
    }
    QSqlDatabase::removeDatabase(ming);
    return hao;
}

}  // namespace store
