#include "zidongbeifen.h"

#include "database.h"
#include "kuaizhao.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace beifen {

namespace {
const QString QIAN_ZHUI = QStringLiteral("墨舟-ink-skiff-");
const int MO_REN_BAO_LIU = 30;
}  // namespace

QString beiFenMuLu()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/墨舟-ink-skiff-备份");
}

int baoLiuShu()
{
    QSettings sheZhi(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
    bool ok = false;
    const int n = sheZhi.value(QStringLiteral("keepBackups")).toInt(&ok);
    return ok && n > 0 ? n : MO_REN_BAO_LIU;
}

store::JieGuo xieBeiFen()
{
    store::JieGuo jg;
    const QString huo = store::shuJuKuLuJing();
    if (!QFileInfo(huo).isFile() && !store::shiFuWuQi()) {
        jg.chengGong = true;
        return jg;
    }
    const QString muLu = beiFenMuLu();
    // The documents folder itself is never created.
    if (!QFileInfo(muLu).isDir() && !QDir(QFileInfo(muLu).absolutePath()).mkdir(QFileInfo(muLu).fileName())) {
        jg.cuoWu = QStringLiteral("cannot create ") + muLu;
        return jg;
    }
    store::qingLiLinShi(muLu);
    const QString ming =
        QIAN_ZHUI + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral(".dat");
    jg = store::daoChu(huo, muLu + QLatin1Char('/') + ming);
    if (!jg.chengGong)
        return jg;
    // The names sort by time; the oldest come first.
    const QDir d(muLu);
    QStringList quanBu =
        d.entryList({QIAN_ZHUI + QStringLiteral("\?\?\?\?-\?\?-\?\?-\?\?\?\?\?\?.dat")}, QDir::Files, QDir::Name);
    const int duo = quanBu.size() - baoLiuShu();
    for (int i = 0; i < duo; ++i)
        QFile::remove(d.filePath(quanBu.at(i)));
    return jg;
}

store::JieGuo meiRiBeiFen()
{
    const QString jinTian =
        QIAN_ZHUI + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-\?\?\?\?\?\?.dat");
    if (!QDir(beiFenMuLu()).entryList({jinTian}, QDir::Files).isEmpty()) {
        store::JieGuo jg;
        jg.chengGong = true;
        return jg;
    }
    return xieBeiFen();
}

}  // namespace beifen
