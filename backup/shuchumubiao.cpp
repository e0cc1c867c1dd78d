#include "shuchumubiao.h"

#include "filecopy.h"
#include "kuaizhao.h"
#include "tishi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace beifen {

namespace {

// Kept apart from the settings file, which people edit by hand and the program only reads.
QString muLuLieBiao()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/ink-skiff/export-folders");
}

const int JI_ZHU_SHU = 8;

QStringList jiZhuDeMuLu()
{
    QFile f(muLuLieBiao());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList muLu;
    for (const QByteArray& hang : f.readAll().split('\n'))
        if (!hang.isEmpty() && muLu.size() < JI_ZHU_SHU)
            muLu << QString::fromUtf8(hang);
    return muLu;
}

void jiZhu(const QString& muLu)
{
    QStringList lieBiao = jiZhuDeMuLu();
    if (lieBiao.value(0) == muLu)
        return;
    lieBiao.removeAll(muLu);
    lieBiao.prepend(muLu);
    while (lieBiao.size() > JI_ZHU_SHU)
        lieBiao.removeLast();
    const QString lu = muLuLieBiao();
    if (!QDir().mkpath(QFileInfo(lu).absolutePath()))
        return;
    // Losing the list only means a leftover waits for the next export into its folder.
    QSaveFile f(lu);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(lieBiao.join(QLatin1Char('\n')).toUtf8() + '\n');
        f.commit();
    }
}

QString juJue(BaoHu lei, const QString& lu)
{
    switch (lei) {
    case BaoHu::ShuJuKu:
        return QStringLiteral("无法替换数据库文件本身。");
    case BaoHu::RiZhi:
        return QStringLiteral("无法替换【") + lu
               + QStringLiteral("】：这是数据库文件的日志，数据库要靠它保持完整。请另选文件名。");
    case BaoHu::AnQuanFuBen:
        return QStringLiteral("无法替换【") + lu
               + QStringLiteral("】：这是导入或重置前保留的数据库安全副本。请另选文件名。");
    case BaoHu::ZiDongBeiFen:
        return QStringLiteral("无法保存到【") + lu + QStringLiteral("】：自动备份文件夹只存放自动备份。请另选文件夹。");
    case BaoHu::Wu:
        break;
    }
    return QString();
}

}  // namespace

bool keYiXieRu(QWidget* fu, const QString& xuanZe, const QString& mu)
{
    for (const QString& lu : {mu, xuanZe}) {
        const BaoHu lei = baoHu(lu);
        if (lei != BaoHu::Wu) {
            tishi::xinXi(fu, tishi::TI_SHI, juJue(lei, lu));
            return false;
        }
    }
    // The dialog asked about the name as typed; the program chose another one.
    if (mu != xuanZe && QFileInfo::exists(mu))
        return tishi::queRen(fu, tishi::TI_SHI,
                             QStringLiteral("文件【") + mu + QStringLiteral("】已存在，要替换它吗？"),
                             QStringLiteral("确定"), true);
    return true;
}

void zhunBeiXieRu(const QString& mu)
{
    const QString muLu = QFileInfo(mu).absolutePath();
    if (!QFileInfo(muLu).isDir())
        return;  // nothing can be written there, nor be left
    store::qingLiLinShi(muLu);
    jiZhu(guiFanLuJing(muLu));
}

void qingLiDaoChuMuLu()
{
    for (const QString& muLu : jiZhuDeMuLu())
        store::qingLiLinShi(muLu);
}

}  // namespace beifen
