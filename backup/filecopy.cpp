#include "filecopy.h"

#include "database.h"
#include "fuwuqibeifen.h"
#include "kuaizhao.h"
#include "quanju.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace beifen {

QString baoLiuLuJing()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/墨舟-ink-skiff-数据库文件-导入前.dat");
}

QString chongZhiQianLuJing()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/墨舟-ink-skiff-数据库文件-重置前.dat");
}

QString guiFanLuJing(const QString& luJing)
{
    const QFileInfo xx(luJing);
    const QString ziJi = xx.canonicalFilePath();
    if (!ziJi.isEmpty())
        return ziJi;
    const QString muLu = QFileInfo(xx.absolutePath()).canonicalFilePath();
    if (!muLu.isEmpty())
        return muLu + QLatin1Char('/') + xx.fileName();
    return QDir::cleanPath(xx.absoluteFilePath());
}

bool tongYiWenJian(const QString& a, const QString& b)
{
    return guiFanLuJing(a) == guiFanLuJing(b);
}

bool anQuanFuZhi(const QString& yuan, const QString& mu)
{
    QSaveFile f(mu);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (!store::fuZhiNeiRong(yuan, f)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

namespace {

// On a server the file's rows replace the server's in one transaction, after the server's
// data was kept as the safety copy.
bool tiHuanFuWuQi(const QString& xuanZe, const QString& muLu)
{
    // The bytes that are checked are the bytes that are read in.
    store::LinShiWenJian lin(muLu);
    if (!lin.kai() || !store::fuZhiNeiRong(xuanZe, lin.wenJian()))
        return false;
    if (!store::zhunBeiShangXian(lin.lu()).isEmpty())
        return false;
    if (!store::daoChu(store::shuJuKuLuJing(), baoLiuLuJing()).chengGong)
        return false;
    return store::fuWuQiDaoRu(lin.lu()).chengGong;
}

}  // namespace

bool tiHuanShuJuKu(const QString& xuanZe)
{
    // The settings name a database that is not open; the local file is not it.
    if (store::peiZhi().zuDuan())
        return false;
    const QString huo = store::shuJuKuLuJing();
    const QString muLu = QFileInfo(huo).absolutePath();
    store::qingLiLinShi(muLu);
    if (store::shiFuWuQi())
        return tiHuanFuWuQi(xuanZe, muLu);
    if (tongYiWenJian(xuanZe, huo))
        return store::shiBenChengXuShuJuKu(huo);

    // SQLite must not have its file renamed away under an open connection.
    shuJuKu.close();

    // The bytes that are checked are the bytes that go live, even if the chosen file
    // changes meanwhile.
    store::LinShiWenJian lin(muLu);
    if (!lin.kai() || !store::fuZhiNeiRong(xuanZe, lin.wenJian()))
        return false;
    if (!store::zhunBeiShangXian(lin.lu()).isEmpty())
        return false;
    if (QFileInfo(huo).isFile()) {
        // A temporary file is private to its owner; the live file keeps the access it had.
        lin.wenJian().setPermissions(QFile::permissions(huo));
        // Taken through SQLite, so a crash's hot journal is rolled back and a WAL included;
        // a live file that is no sound database is kept as its bytes.
        if (!store::daoChu(huo, baoLiuLuJing()).chengGong && !(store::sunHuai(huo) && anQuanFuZhi(huo, baoLiuLuJing())))
            return false;
    }
    // A journal or WAL left by a crash would be played into the new file.
    store::shanChuBanSheng(huo);
    return lin.tiHuan(huo);
}

}  // namespace beifen
