#include "filecopy.h"

#include "database.h"
#include "quanju.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVariant>

#include <cstdio>
#include <unistd.h>

namespace beifen {
namespace {

// Only regular files are read: a FIFO would block the open and a folder has no bytes.
bool xieRu(const QString& yuan, QFileDevice& mu)
{
    if (!QFileInfo(yuan).isFile())
        return false;
    QFile f(yuan);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray kuai(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(kuai.data(), kuai.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (mu.write(kuai.constData(), n) != n)
            return false;
    }
    return f.error() == QFileDevice::NoError && mu.flush();
}


} // namespace

QString baoLiuLuJing()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/墨舟-ink-skiff-数据库文件-导入前.dat");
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
    if (!xieRu(yuan, f)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool tiHuanShuJuKu(const QString& xuanZe)
{
    const QString huo = store::shuJuKuLuJing();
    if (tongYiWenJian(xuanZe, huo))
        return store::shiBenChengXuShuJuKu(huo);

    // SQLite must not have its file renamed away under an open connection.
    shuJuKu.close();

    // The bytes that are checked are the bytes that go live, even if the chosen file
    // changes meanwhile.
    QTemporaryFile lin(QFileInfo(huo).absolutePath() + QStringLiteral("/墨舟-ink-skiff-导入-XXXXXX.tmp"));
    if (!lin.open() || !xieRu(xuanZe, lin) || ::fsync(lin.handle()) != 0)
        return false;
    lin.close();
    if (!store::shiBenChengXuShuJuKu(lin.fileName()))
        return false;
    if (QFileInfo(huo).isFile()) {
        // A temporary file is private to its owner; the live file keeps the access it had.
        lin.setPermissions(QFile::permissions(huo));
        if (!anQuanFuZhi(huo, baoLiuLuJing()))
            return false;
    }
    if (std::rename(QFile::encodeName(lin.fileName()).constData(), QFile::encodeName(huo).constData()) != 0)
        return false;
    lin.setAutoRemove(false);
    return true;
}

} // namespace beifen
