#pragma once
// The test cluster's socket folder is in INKSKIFF_TEST_PG when a test runs on the server.
// Each test program has a database of its own there, emptied for every fixture, and the
// settings file points the program at it.
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace pgceshi {

inline QString muLu()
{
    return QString::fromLocal8Bit(qgetenv("INKSKIFF_TEST_PG"));
}

inline bool kaiQi()
{
    return !muLu().isEmpty();
}

inline QString kuMing()
{
    return QCoreApplication::applicationName().toLower();
}

// Runs `sql` on database `ku` of the test cluster; empty when it worked, else the reason.
inline QString zhiXing(const QString& ku, const QStringList& sql)
{
    const QString ming = QStringLiteral("pgceshi_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString cuoWu;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), ming);
        db.setHostName(muLu());
        db.setUserName(QStringLiteral("inkskiff"));
        db.setDatabaseName(ku);
        if (!db.open()) {
            cuoWu = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const QString& s : sql) {
                if (!q.exec(s)) {
                    cuoWu = q.lastError().text();
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(ming);
    return cuoWu;
}

// An empty database for this program and the settings that name it.
inline QString zhunBei()
{
    const QString ku = kuMing();
    // Fails when it exists already; the next statements fail when it does not.
    zhiXing(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE %1").arg(ku)});
    const QString cuoWu =
        zhiXing(ku, {QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"), QStringLiteral("CREATE SCHEMA public")});
    if (!cuoWu.isEmpty())
        return cuoWu;
    // QSettings keeps the folder of the first HOME it saw for the whole process; a desk
    // started as a second process reads the file under the current HOME.
    QSettings zheGe(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
    QSettings ziJinCheng(QDir::homePath() + QStringLiteral("/.config/ink-skiff/ink-skiff.conf"), QSettings::IniFormat);
    for (QSettings* s : {&zheGe, &ziJinCheng}) {
        s->beginGroup(QStringLiteral("database"));
        s->setValue(QStringLiteral("host"), muLu());
        s->setValue(QStringLiteral("name"), ku);
        s->setValue(QStringLiteral("user"), QStringLiteral("inkskiff"));
        s->endGroup();
        s->sync();
    }
    return QString();
}

inline void qingChuSheZhi()
{
    QSettings(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff")).remove(QStringLiteral("database"));
}

// Ends the program's sessions on this program's database, as a restart of the server does;
// empty when it worked, else the reason.
inline QString duanKai()
{
    return zhiXing(QStringLiteral("postgres"),
                   {QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity"
                                   " WHERE datname = '%1' AND application_name = 'ink-skiff'")
                        .arg(kuMing())});
}

// While it lives, this program's database takes no new connection, as a stopped server.
struct BuJieShou {
    BuJieShou()
    {
        cuoWu = zhiXing(QStringLiteral("postgres"),
                        {QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(kuMing())});
    }
    ~BuJieShou()
    {
        zhiXing(QStringLiteral("postgres"),
                {QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(kuMing())});
    }
    BuJieShou(const BuJieShou&) = delete;
    BuJieShou& operator=(const BuJieShou&) = delete;
    QString cuoWu;
};

// A session of the test's own on this program's database, kept open, for locks and triggers.
// A transaction it leaves open ends after 8 s idle at the latest, whatever the program does.
class ZhuLianJie
{
public:
    ZhuLianJie()
    {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), ming_);
        db_.setHostName(muLu());
        db_.setUserName(QStringLiteral("inkskiff"));
        db_.setDatabaseName(kuMing());
        db_.setConnectOptions(QStringLiteral("options='-c idle_in_transaction_session_timeout=8000'"));
        if (!db_.open())
            qWarning("second session: %s", qPrintable(db_.lastError().text()));
    }
    ~ZhuLianJie()
    {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(ming_);
    }
    ZhuLianJie(const ZhuLianJie&) = delete;
    ZhuLianJie& operator=(const ZhuLianJie&) = delete;
    bool zhiXing(const QString& sql)
    {
        QSqlQuery q(db_);
        if (q.exec(sql))
            return true;
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }

private:
    const QString ming_ = QStringLiteral("pgceshi_zhu");
    QSqlDatabase db_;
};

}  // namespace pgceshi
