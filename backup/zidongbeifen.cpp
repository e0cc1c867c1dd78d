#include "zidongbeifen.h"

#include "daochu.h"
#include "database.h"
#include "houtai.h"
#include "kuaizhao.h"
#include "xianchenglianjie.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace beifen {

namespace {
const QString QIAN_ZHUI = QStringLiteral("墨舟-ink-skiff-");
const QString MO_SHI = QIAN_ZHUI + QStringLiteral("\?\?\?\?-\?\?-\?\?-\?\?\?\?\?\?.dat");
const QString SUN_HUAI = QStringLiteral("-损坏.dat");
const int MO_REN_BAO_LIU = 30;

// The folder holds copies of every password hash: the user's alone, whatever the umask.
bool siYouMuLu(const QString& muLu)
{
    const QByteArray lu = QFile::encodeName(muLu);
    // The documents folder itself is never created.
    if (!QFileInfo(muLu).isDir() && ::mkdir(lu.constData(), S_IRWXU) != 0)
        return false;
    struct stat xinXi;
    if (::stat(lu.constData(), &xinXi) == 0 && (xinXi.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(lu.constData(), xinXi.st_mode & S_IRWXU);
    return true;
}

// The backups that count, oldest first by the age of the files. A file changed "in the
// future" was written while the clock was ahead: how old it really is, is unknown, and it
// must not outlive every later backup, so it goes first.
QFileInfoList anNianLing(const QString& muLu)
{
    QFileInfoList l = QDir(muLu).entryInfoList({MO_SHI}, QDir::Files);
    const QDateTime xianZai = QDateTime::currentDateTimeUtc();
    std::stable_sort(l.begin(), l.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified().toUTC();
        const QDateTime tb = b.lastModified().toUTC();
        const bool wa = ta > xianZai;
        const bool wb = tb > xianZai;
        if (wa != wb)
            return wa;
        if (ta != tb)
            return ta < tb;
        return a.fileName() < b.fileName();
    });
    return l;
}

// Removes the oldest beyond baoLiuShu(), never `xin`; what could not be done, else empty.
QString lunHuan(const QString& muLu, const QString& xin)
{
    QFileInfoList l = anNianLing(muLu);
    const int baoLiu = baoLiuShu();
    QStringList shiBai;
    int shengXia = l.size();
    for (const QFileInfo& f : l) {
        if (shengXia <= baoLiu)
            break;
        if (f.fileName() == xin)
            continue;
        QFile w(f.filePath());
        if (w.remove())
            --shengXia;
        else
            shiBai << QStringLiteral("%1：%2").arg(f.fileName(), w.errorString());
    }
    if (shengXia <= baoLiu)
        return QString();
    QString t =
        QStringLiteral("自动备份已写好，但备份文件夹里有%1个备份，多于设定保留的%2个").arg(shengXia).arg(baoLiu);
    if (!shiBai.isEmpty())
        t += QStringLiteral("；删不掉：") + shiBai.join(QStringLiteral("；"));
    return t;
}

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

BeiFenJieGuo xieBeiFen()
{
    BeiFenJieGuo jg;
    if (store::peiZhi().zuDuan()) {
        jg.cuoWu = peizhi::WEI_DA_KAI;
        return jg;
    }
    const QString huo = store::shuJuKuLuJing();
    if (!QFileInfo(huo).isFile() && !store::shiFuWuQi()) {
        jg.jieJu = store::JieJu::Wan;
        return jg;
    }
    const QString muLu = beiFenMuLu();
    if (!siYouMuLu(muLu)) {
        jg.cuoWu = QStringLiteral("cannot create ") + muLu;
        return jg;
    }
    store::qingLiLinShi(muLu);
    const QString shiJian = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString ming = QIAN_ZHUI + shiJian + QStringLiteral(".dat");
    // Written under the name of a damaged copy and renamed only once it passed the check, so
    // a copy that was never checked (a kill in between) never counts.
    const QString sunHuaiLu = muLu + QLatin1Char('/') + QIAN_ZHUI + shiJian + SUN_HUAI;
    static_cast<store::JieGuo&>(jg) = store::daoChu(huo, sunHuaiLu);
    if (!jg.wan())
        return jg;
    if (!store::shiBenChengXuShuJuKu(sunHuaiLu)) {
        jg.jieJu = store::JieJu::ShiBai;
        jg.sunHuai = true;
        jg.luJing = sunHuaiLu;
        jg.cuoWu = QStringLiteral("the copy fails the check of an import");
        const QFileInfoList hao = anNianLing(muLu);
        if (!hao.isEmpty())
            jg.zuiXinHao = hao.last().filePath();
        return jg;
    }
    jg.luJing = muLu + QLatin1Char('/') + ming;
    if (std::rename(QFile::encodeName(sunHuaiLu).constData(), QFile::encodeName(jg.luJing).constData()) != 0) {
        jg.jieJu = store::JieJu::ShiBai;
        jg.cuoWu = QStringLiteral("cannot rename ") + sunHuaiLu;
        return jg;
    }
    jg.lunHuan = lunHuan(muLu, ming);
    return jg;
}

BeiFenJieGuo meiRiBeiFen()
{
    const QString jinTian =
        QIAN_ZHUI + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-\?\?\?\?\?\?.dat");
    if (!QDir(beiFenMuLu()).entryList({jinTian}, QDir::Files).isEmpty()) {
        BeiFenJieGuo jg;
        jg.jieJu = store::JieJu::Wan;
        return jg;
    }
    return xieBeiFen();
}

BeiFenJieGuo houTaiBeiFen(QWidget* fu, bool meiRi)
{
    BeiFenJieGuo jg;
    houtai::yunXing(fu, {QStringLiteral("自动备份"), QStringLiteral("正在备份数据库……"), false, nullptr},
                    [&](houtai::JinDu&) {
                        const store::XianChengLianJie lianJie;
                        jg = meiRi ? meiRiBeiFen() : xieBeiFen();
                    });
    return jg;
}

}  // namespace beifen
