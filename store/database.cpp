#include "database.h"

#include "password.h"
#include "quanju.h"
#include "tishi.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QStandardPaths>

namespace store {

namespace {
const QByteArray SQLITE_TOU("SQLite format 3\0", 16);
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
    if (!shuJuKu.open()) {
        jg.cuoWu = shuJuKu.lastError().text();
        return jg;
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

bool shiWu(const QStringList& yuJu, QString* cuoWu)
{
    if (!shuJuKu.transaction()) {
        if (cuoWu)
            *cuoWu = shuJuKu.lastError().text();
        return false;
    }
    QSqlQuery q;
    for (const QString& s : yuJu) {
        if (!q.exec(s)) {
            if (cuoWu)
                *cuoWu = q.lastError().text();
            shuJuKu.rollback();
            return false;
        }
    }
    if (!shuJuKu.commit()) {
        if (cuoWu)
            *cuoWu = shuJuKu.lastError().text();
        shuJuKu.rollback();
        return false;
    }
    return true;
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
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            hao = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next()
                && q.value(0).toString() == QLatin1String("ok") && !q.next();
            hao = hao
                && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('users', 'shuJi')"))
                && q.next() && q.value(0).toInt() == 2;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(ming);
    return hao;
}

} // namespace store
