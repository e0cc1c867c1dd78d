#include "database.h"

#include "cihui.h"
#include "loans.h"
#include "password.h"

#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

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
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

QString lianJieXuanXiang(const QString& qiTa)
{
    QString x = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(mangDengDaiHaoMiao);
    if (!qiTa.isEmpty())
        x += QLatin1Char(';') + qiTa;
    return x;
}

JieGuo duHang(const YuJu& y, int lieShu, const std::function<void(const QString*)>& meiHang)
{
    JieGuo jg;
    QSqlQuery q(lianJie());
    if (!zhiXing(q, y))
        return cuoWuJieGuo(q.lastError().text());
    QVector<QString> hang(lieShu);
    while (q.next()) {
        for (int c = 0; c < lieShu; ++c)
            hang[c] = q.value(c).toString();  // NULL becomes the empty text
        meiHang(hang.constData());
    }
    if (q.lastError().isValid())
        return cuoWuJieGuo(q.lastError().text());
    jg.chengGong = true;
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
    jg.chengGong = j.chengGong;
    jg.cuoWu = j.cuoWu;
    if (!jg.chengGong)
        jg.hang.clear();
    return jg;
}

ZhiJieGuo duZhi(const YuJu& y)
{
    ZhiJieGuo jg;
    QSqlQuery q(lianJie());
    if (!zhiXing(q, y)) {
        jg.cuoWu = q.lastError().text();
        return jg;
    }
    jg.youHang = q.next();
    if (jg.youHang)
        jg.zhi = q.value(0);
    else if (q.lastError().isValid()) {
        jg.cuoWu = q.lastError().text();
        return jg;
    }
    jg.chengGong = true;
    return jg;
}

JieGuo xie(const YuJu& y)
{
    QSqlQuery q(lianJie());
    if (!zhiXing(q, y))
        return cuoWuJieGuo(q.lastError().text());
    JieGuo jg;
    jg.chengGong = true;
    return jg;
}

JieGuo shiWu(const QVector<YuJu>& yuJu)
{
    QSqlDatabase db = lianJie();
    if (!db.transaction())
        return cuoWuJieGuo(db.lastError().text());
    QString cuoWu;
    {
        QSqlQuery q(db);
        for (const YuJu& y : yuJu) {
            if (!zhiXing(q, y)) {
                cuoWu = q.lastError().text();
                break;
            }
            q.finish();
        }
    }  // every statement finished before the commit
    if (cuoWu.isEmpty() && db.commit()) {
        JieGuo jg;
        jg.chengGong = true;
        return jg;
    }
    if (cuoWu.isEmpty())
        cuoWu = db.lastError().text();
    db.rollback();
    return cuoWuJieGuo(cuoWu);
}

QString shuJuKuLuJing()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/墨舟-ink-skiff-数据库文件.dat");
}

DaKaiJieGuo daKai()
{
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
        xie({QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT,user VARCHAR(10) NOT NULL,"
                            "password VARCHAR(10),leiXing VARCHAR(10))"),
             {}});
        xie({QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES (?, ?, ?)"),
             {QStringLiteral("admin"), mima::haXi(mima::chuShiMiMa()), LEI_XING_ADMIN}});
        xie({QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY AUTOINCREMENT,shuMing VARCHAR(100) NOT NULL,"
                            "zuoZhe VARCHAR(100),ISBN VARCHAR(100),yeShu VARCHAR(100),jiaGe VARCHAR(100),"
                            "chuBanShe VARCHAR(100),chuBanRiQi VARCHAR(100),zhuangTai VARCHAR(100),"
                            "jieYueReng VARCHAR(100),beiZhu VARCHAR(200))"),
             {}});
    }
    jieyue::zhunBei();  // a file that is no database of ours refuses; later statements say so
    return jg;
}

KeYongJieGuo jianChaShuJuKu()
{
    KeYongJieGuo jg;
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
