#include "database.h"

#include "password.h"
#include "quanju.h"
#include "tishi.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QPair>
#include <QVariant>
#include <QStandardPaths>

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
}

QString lianJieXuanXiang(const QString& qiTa)
{
    QString x = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(mangDengDaiHaoMiao);
    if (!qiTa.isEmpty())
        x += QLatin1Char(';') + qiTa;
    return x;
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
    shuJuKu.setDatabaseName(luJing);
    shuJuKu.setConnectOptions(lianJieXuanXiang());
    if (!shuJuKu.open()) {
        jg.cuoWu = shuJuKu.lastError().text();
        return jg;
    }
    // Opening never reads the file; garbage would only show up at the first statement.
    if (youWenJian) {
        jg.cuoWu = zhengTiCuoWu(shuJuKu);
        if (!jg.cuoWu.isEmpty()) {
            shuJuKu.close();
            return jg;
        }
    }
    jg.chengGong = true;
    if (!youWenJian) {
        jg.xinJian = true;
        QSqlQuery q;
        q.exec(QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT,user VARCHAR(10) NOT NULL,password VARCHAR(10),leiXing VARCHAR(10))"));
        q.prepare(QStringLiteral("INSERT INTO users (user, password, leiXing) VALUES (?, ?, ?)"));
        q.addBindValue(QStringLiteral("admin"));
        q.addBindValue(mima::haXi(mima::chuShiMiMa()));
        q.addBindValue(LEI_XING_ADMIN);
        q.exec();
        q.exec(QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY AUTOINCREMENT,shuMing VARCHAR(100) NOT NULL,zuoZhe VARCHAR(100),ISBN VARCHAR(100),yeShu VARCHAR(100),jiaGe VARCHAR(100),chuBanShe VARCHAR(100),chuBanRiQi VARCHAR(100),zhuangTai VARCHAR(100),jieYueReng VARCHAR(100),beiZhu VARCHAR(200))"));
    }
    return jg;
}

bool jianChaShuJuKu(QWidget* zhuRen)
{
    if (!QFileInfo(shuJuKuLuJing()).isFile()) {
        tishi::puTong(zhuRen, tishi::CUO_WU,
                      QStringLiteral("数据库文件不存在。error：") + shuJuKu.lastError().text());
        return false;
    }
    if (!shuJuKu.open()) {
        tishi::puTong(zhuRen, tishi::CUO_WU,
                      QStringLiteral("打开数据库错误。error：") + shuJuKu.lastError().text());
        return false;
    }
    return true;
}

XieJieGuo xie(const QString& sql, const QVariantList& bangDing)
{
    XieJieGuo jg;
    QSqlQuery q;
    if (q.prepare(sql)) {
        for (const QVariant& v : bangDing)
            q.addBindValue(v);
        jg.chengGong = q.exec();
    }
    if (!jg.chengGong)
        jg.cuoWu = q.lastError().text();
    return jg;
}

DuJieGuo du(const QString& sql, const QVariantList& bangDing)
{
    DuJieGuo jg;
    QSqlQuery q;
    q.setForwardOnly(true);
    if (q.prepare(sql)) {
        for (const QVariant& v : bangDing)
            q.addBindValue(v);
        if (q.exec()) {
            const int lie = q.record().count();
            while (q.next()) {
                QVariantList h;
                h.reserve(lie);
                for (int i = 0; i < lie; ++i)
                    h << q.value(i);
                jg.hang << h;
            }
            // A step that fails halfway (busy, corrupt page) ends the rows early.
            jg.chengGong = !q.lastError().isValid();
        }
    }
    if (!jg.chengGong) {
        jg.cuoWu = q.lastError().text();
        jg.hang.clear();
    }
    return jg;
}

XieJieGuo shiWu(const QList<BangDingYuJu>& yuJu)
{
    XieJieGuo jg;
    if (!shuJuKu.transaction()) {
        jg.cuoWu = shuJuKu.lastError().text();
        return jg;
    }
    for (const BangDingYuJu& y : yuJu) {
        const XieJieGuo yi = xie(y.sql, y.bangDing);
        if (!yi.chengGong) {
            shuJuKu.rollback();
            return yi;
        }
    }
    if (!shuJuKu.commit()) {
        jg.cuoWu = shuJuKu.lastError().text();
        shuJuKu.rollback();
        return jg;
    }
    jg.chengGong = true;
    return jg;
}

bool shiWu(const QStringList& yuJu, QString* cuoWu)
{
    QList<BangDingYuJu> y;
    for (const QString& s : yuJu)
        y << BangDingYuJu{s, {}};
    const XieJieGuo jg = shiWu(y);
    if (!jg.chengGong && cuoWu)
        *cuoWu = jg.cuoWu;
    return jg.chengGong;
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
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('users', 'shuJi')"))
        || !q.next())
        return q.lastError().text();
    if (q.value(0).toInt() != 2)
        return QStringLiteral("no table users or shuJi");
    static const QList<QPair<QString, QStringList>> biao{
        {QStringLiteral("users"),
         {QStringLiteral("id"), QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("leiXing")}},
        {QStringLiteral("shuJi"),
         {QStringLiteral("id"), QStringLiteral("shuMing"), QStringLiteral("zuoZhe"), QStringLiteral("ISBN"),
          QStringLiteral("yeShu"), QStringLiteral("jiaGe"), QStringLiteral("chuBanShe"),
          QStringLiteral("chuBanRiQi"), QStringLiteral("zhuangTai"), QStringLiteral("jieYueReng"),
          QStringLiteral("beiZhu")}}};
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
        if (!QFileInfo(luJing).isFile() || !f.open(QIODevice::ReadOnly)
            || f.read(SQLITE_TOU.size()) != SQLITE_TOU)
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

} // namespace store
