/*
 * Reads the server's connection values from the settings' database group, each text trimmed; the
 * timeout replaces the default only when it parses as a whole number from 1 to 3600.
 */
#include "fuwuqi.h"

#include <QSettings>

namespace store {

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
    // An empty or non-numeric value leaves ok false, so the default of ten seconds stays.
    const int miao = sheZhi.value(QStringLiteral("timeout")).toString().trimmed().toInt(&ok);
    if (ok && miao >= 1 && miao <= 3600)
        f.chaoShiMiao = miao;
    return f;
}

}  // namespace store
