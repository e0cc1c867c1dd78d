#pragma once
// Window-less fixture: a temporary home whose documents folder holds a new database,
// opened on the default connection.
#include "database.h"
#include "pgceshi.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>

namespace store {
// A failed comparison of outcomes names them.
inline char* toString(JieJu j)
{
    static const char* const ming[] = {"Wan", "HangMeiLe", "BeiZhan", "ShiBai"};
    return qstrdup(ming[int(j)]);
}
}  // namespace store

class KuJia
{
public:
    // `daKai` false: the database is opened later with kai(), so a test can lay a file first.
    explicit KuJia(bool daKai = true)
    {
        jiuHome_ = qgetenv("HOME");
        qputenv("HOME", dir_.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("INKSKIFF_INITIAL_PASSWORD");
        QDir(dir_.path()).mkdir(QStringLiteral("Documents"));
        // The same rules on the test server, when the test runs on one.
        if (pgceshi::kaiQi())
            zhunBeiCuoWu = pgceshi::zhunBei();
        store::tianJiaLianJie();
        if (daKai)
            kai();
    }
    void kai() { jg = store::daKai(); }
    ~KuJia()
    {
        store::lianJie().close();
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
        qputenv("HOME", jiuHome_);
    }
    store::DaKaiJieGuo jg;
    QString zhunBeiCuoWu;  // the test server could not be prepared

private:
    QTemporaryDir dir_;
    QByteArray jiuHome_;
};
