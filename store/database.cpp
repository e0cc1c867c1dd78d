#include "database.h"

#include "cihui.h"
#include "fuwuqixiancheng.h"
#include "loans.h"
#include "password.h"

#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSet>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace store {

int mangDengDaiHaoMiao = 5000;

namespace {

const QByteArray SQLITE_TOU("SQLite format 3\0", 16);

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

// The driver's error, kept for the server's decision to try again (`cuo` may be null).
JieGuo cuoWuJieGuo(const QSqlError& e, QSqlError* cuo)
{
    if (cuo)
        *cuo = e;
    return cuoWuJieGuo(e.text());
}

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
    jg.chengGong = true;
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
    jg.chengGong = true;
    return jg;
}

JieGuo shiWuZai(QSqlDatabase db, const QVector<YuJu>& yuJu, HangJi* duDao, ShiBai* shiBai)
{
    QSqlError* cuo = shiBai ? &shiBai->cuo : nullptr;
    if (!db.transaction())
        return cuoWuJieGuo(db.lastError(), cuo);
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
        for (const YuJu& y : yuJu) {
            if (!zhiXing(q, y))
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
                jg.chongTu = true;
                return jg;
            }
            q.finish();
        }
    }  // every statement finished before the commit
    if (shiBai)
        shiBai->tiJiaoZhong = true;
    if (db.commit()) {
        JieGuo jg;
        jg.chengGong = true;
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
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

FuWuQi fuWuQiSheZhi()
{
    QSettings sheZhi(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
    sheZhi.beginGroup(QStringLiteral("database"));
    FuWuQi f;
    f.service = sheZhi.value(QStringLiteral("service")).toString().trimmed();
    f.host = sheZhi.value(QStringLiteral("host")).toString().trimmed();
    f.name = sheZhi.value(QStringLiteral("name")).toString().trimmed();
    f.user = sheZhi.value(QStringLiteral("user")).toString().trimmed();
    f.port = sheZhi.value(QStringLiteral("port")).toInt();
    bool ok = false;
    const int miao = sheZhi.value(QStringLiteral("timeout")).toString().trimmed().toInt(&ok);
    if (ok && miao >= 1 && miao <= 3600)
        f.chaoShiMiao = miao;
    return f;
}

QSqlDatabase tianJiaLianJie(const QString& ming)
{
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
    // SQLite folds A-Z only and knows no escape character; lower() and ILIKE fold more.
    static const QString zhuan = QStringLiteral(", 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')");
    return QStringLiteral("translate(CAST(") + lie + QStringLiteral(" AS TEXT)") + zhuan
           + QStringLiteral(" LIKE translate(CAST(? AS TEXT)") + zhuan + QStringLiteral(" ESCAPE ''");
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
            if (jg.chengGong && hangShu > 0)
                jiao();
        },
        jieShou);
    return jg;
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
    if (!jg.chengGong)
        jg.hang.clear();
    return jg;
}

ZhiJieGuo duZhi(const YuJu& y)
{
    if (!shiFuWuQi())
        return duZhiZai(lianJie(), y, nullptr);
    ZhiJieGuo jg;
    fuWuQiDiaoYong(jg, [&](QSqlDatabase& db, ShiBai* shiBai) { jg = duZhiZai(db, y, &shiBai->cuo); });
    return jg;
}

JieGuo xie(const YuJu& y)
{
    if (shiFuWuQi())
        return shiWu({y});
    QSqlQuery q(lianJie());
    if (!zhiXing(q, y))
        return cuoWuJieGuo(q.lastError().text());
    JieGuo jg;
    jg.chengGong = true;
    return jg;
}

JieGuo shiWu(const QVector<YuJu>& yuJu, HangJi* duDao)
{
    if (!shiFuWuQi())
        return shiWuZai(lianJie(), yuJu, duDao, nullptr);
    const int qian = duDao ? duDao->size() : 0;
    JieGuo jg;
    fuWuQiDiaoYong(jg, [&](QSqlDatabase& db, ShiBai* shiBai) {
        if (duDao)
            duDao->resize(qian);  // a second attempt reads afresh
        jg = shiWuZai(db, yuJu, duDao, shiBai);
    });
    return jg;
}

void yongLianJie(const std::function<void(QSqlDatabase&)>& f)
{
    if (!shiFuWuQi()) {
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
    jg.youHang = !duDao.isEmpty();
    if (jg.youHang)
        jg.jiu = duDao.first();
    else
        jg.chongTu = false;  // gone rather than refused by the write's own condition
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
            QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY AUTOINCREMENT,shuMing VARCHAR(100) NOT NULL,"
                           "zuoZhe VARCHAR(100),ISBN VARCHAR(100),yeShu VARCHAR(100),jiaGe VARCHAR(100),"
                           "chuBanShe VARCHAR(100),chuBanRiQi VARCHAR(100),zhuangTai VARCHAR(100),"
                           "jieYueReng VARCHAR(100),beiZhu VARCHAR(200))")};
}

namespace {

// Text columns compare byte by byte, as SQLite compares them.
const QString PG_BIAO[] = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS users (id BIGSERIAL PRIMARY KEY, \"user\" TEXT COLLATE \"C\" NOT NULL,"
                   " password TEXT COLLATE \"C\", leiXing TEXT COLLATE \"C\")"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS shuJi (id BIGINT PRIMARY KEY, shuMing TEXT COLLATE \"C\" NOT NULL,"
                   " zuoZhe TEXT COLLATE \"C\", ISBN TEXT COLLATE \"C\", yeShu TEXT COLLATE \"C\","
                   " jiaGe TEXT COLLATE \"C\", chuBanShe TEXT COLLATE \"C\", chuBanRiQi TEXT COLLATE \"C\","
                   " zhuangTai TEXT COLLATE \"C\", jieYueReng TEXT COLLATE \"C\", beiZhu TEXT COLLATE \"C\")"),
};

// Any number the program's desks agree on, so that only one of them creates the schema.
const qlonglong JIAN_BIAO_SUO = 0x696e6b736b696666LL;

// On the server connection's thread.
DaKaiJieGuo daKaiFuWuQi()
{
    DaKaiJieGuo jg;
    QSqlDatabase db = lianJie();
    if (!db.isOpen() && !lianShang(db, &jg.cuoWu))
        return jg;
    const ZhiJieGuo you = duZhi({QStringLiteral("SELECT to_regclass('users') IS NOT NULL"), {}});
    if (!you.chengGong) {
        jg.cuoWu = you.cuoWu;
        return jg;
    }
    QVector<YuJu> yuJu{{QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {JIAN_BIAO_SUO}}};
    for (const QString& b : PG_BIAO)
        yuJu.append({b, {}});
    if (!you.zhi.toBool()) {
        jg.xinJian = true;
        // Another desk may have created it meanwhile: the administrator comes once.
        yuJu.append({QStringLiteral("INSERT INTO users (\"user\", password, leiXing) SELECT ?, ?, ?"
                                    " WHERE NOT EXISTS (SELECT 1 FROM users)"),
                     {QStringLiteral("admin"), mima::haXi(mima::chuShiMiMa()), LEI_XING_ADMIN}});
    }
    yuJu += jieyue::jianBiao();
    const JieGuo jian = shiWu(yuJu);
    if (!jian.chengGong) {
        jg.xinJian = false;
        jg.cuoWu = jian.cuoWu;
        return jg;
    }
    jg.chengGong = true;
    jieyue::zhunBei();
    return jg;
}

}  // namespace

DaKaiJieGuo daKai()
{
    if (shiFuWuQi()) {
        DaKaiJieGuo jg;
        zaiFuWuQiXianCheng([&jg] { jg = daKaiFuWuQi(); });
        return jg;
    }
    DaKaiJieGuo jg;
    const QString luJing = shuJuKuLuJing();
    const bool youWenJian = QFileInfo(luJing).isFile();  // opening would create it
    QSqlDatabase db = lianJie();
    db.setDatabaseName(luJing);
    db.setConnectOptions(lianJieXuanXiang());
    if (!db.open()) {
        jg.cuoWu = db.lastError().text();
        return jg;
    }
    // Opening never reads the file; garbage would only show up at the first statement.
    if (youWenJian) {
        jg.cuoWu = zhengTiCuoWu(db);
        if (!jg.cuoWu.isEmpty()) {
            db.close();
            return jg;
        }
    }
    jg.chengGong = true;
    if (!youWenJian) {
        jg.xinJian = true;
        xie({wenJianMoShi().at(0), {}});
        xie({QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES (?, ?, ?)"),
             {QStringLiteral("admin"), mima::haXi(mima::chuShiMiMa()), LEI_XING_ADMIN}});
        xie({wenJianMoShi().at(1), {}});
    }
    jieyue::zhunBei();  // a file that is no database of ours refuses; later statements say so
    return jg;
}

KeYongJieGuo jianChaShuJuKu()
{
    KeYongJieGuo jg;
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
    if (!q.exec(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('users', 'shuJi')"))
        || !q.next())
        return q.lastError().text();
    if (q.value(0).toInt() != 2)
        return QStringLiteral("no table users or shuJi");
    static const QList<QPair<QString, QStringList>> biao{
        {QStringLiteral("users"),
         {QStringLiteral("id"), QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("leiXing")}},
        {QStringLiteral("shuJi"),
         {QStringLiteral("id"), QStringLiteral("shuMing"), QStringLiteral("zuoZhe"), QStringLiteral("ISBN"),
          QStringLiteral("yeShu"), QStringLiteral("jiaGe"), QStringLiteral("chuBanShe"), QStringLiteral("chuBanRiQi"),
          QStringLiteral("zhuangTai"), QStringLiteral("jieYueReng"), QStringLiteral("beiZhu")}}};
    for (const auto& b : biao) {
        if (!q.prepare(QStringLiteral("SELECT lower(name) FROM pragma_table_info(?)")))
            return q.lastError().text();
        q.addBindValue(b.first);
        if (!q.exec())
            return q.lastError().text();
        QSet<QString> you;
        while (q.next())
            you.insert(q.value(0).toString());
        for (const QString& lie : b.second) {
            // SQLite matches column names without regard to case.
            if (!you.contains(lie.toLower()))
                return QStringLiteral("no column %1.%2").arg(b.first, lie);
        }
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
