/*
 * Makes consistent copies of SQLite database files and readies a file that is about to go live.
 * Each database is opened through ZhuLianJie, a connection with its own name that is removed again
 * in its destructor, so these functions share no connection with their callers. Every copy is
 * first written into a LinShiWenJian in the target's folder. That file holds an flock while it
 * lives and is renamed over the target only after a flush and an fsync. qingLiLinShi removes any
 * temporary file whose lock no owner holds.
 */
#include "kuaizhao.h"

#include "password.h"
#include "qianyi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace store {

// qingLiLinShi finds temporaries by this prefix alone, so any file in the folder that starts with
// it is treated as one.
const QString LIN_SHI_QIAN_ZHUI = QStringLiteral("墨舟-ink-skiff-临时-");

namespace {

// The files SQLite may keep beside a database. shanChuBanSheng and qingLiLinShi both work from
// this list.
const QStringList BAN_SHENG{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// A connection of its own on one file, removed again when it goes out of scope.
class ZhuLianJie
{
public:
    // A fresh UUID in the connection name keeps several copies running at once from clashing in
    // Qt's registry of connections.
    explicit ZhuLianJie(const QString& lu)
        : ming_(QStringLiteral("kuaizhao_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ming_);
        db_.setDatabaseName(lu);
        db_.setConnectOptions(lianJieXuanXiang());
    }
    ~ZhuLianJie()
    {
        db_.close();
        // The handle is dropped before removeDatabase, because Qt expects no QSqlDatabase object
        // to still refer to a connection it removes.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(ming_);
    }
    QSqlDatabase& db() { return db_; }
    bool kai(QString* cuoWu)
    {
        if (db_.open())
            return true;
        *cuoWu = db_.lastError().text();
        return false;
    }

private:
    QString ming_;
    QSqlDatabase db_;
};

// Keeps the default ShiBai outcome and sets only the text.
JieGuo shiBai(const QString& cuoWu)
{
    JieGuo jg;
    jg.cuoWu = cuoWu;
    return jg;
}

// Rollback-journal mode, so that the file alone always holds every committed write.
QString zhuanHuiGun(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !q.next())
        return q.lastError().text();
    if (q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("journal_mode ") + q.value(0).toString();
    return QString();
}

}  // namespace

LinShiWenJian::LinShiWenJian(const QString& muLu)
    : f_(muLu + QLatin1Char('/') + LIN_SHI_QIAN_ZHUI + QStringLiteral("XXXXXX.tmp"))
{
    // kai_ is true only when the file opened and its exclusive lock was taken without waiting.
    // That lock is what tells qingLiLinShi in any process that the file still has an owner.
    kai_ = f_.open() && ::flock(f_.handle(), LOCK_EX | LOCK_NB) == 0;
}

LinShiWenJian::~LinShiWenJian()
{
    // autoRemove is still set only when tiHuan never renamed the file. QTemporaryFile deletes the
    // file itself; this call deletes the companions a SQLite connection on it may have left.
    if (f_.autoRemove())
        shanChuBanSheng(f_.fileName());
}

bool LinShiWenJian::tiHuan(const QString& mu)
{
    // The fsync comes before the rename, so the target's name never points at bytes that are not
    // yet on disk.
    if (!kai_ || !f_.flush() || ::fsync(f_.handle()) != 0)
        return false;
    if (std::rename(QFile::encodeName(f_.fileName()).constData(), QFile::encodeName(mu).constData()) != 0)
        return false;
    // After the rename the temporary's name is the target's, so auto-removal would delete the
    // finished copy.
    f_.setAutoRemove(false);
    return true;
}

void shanChuBanSheng(const QString& lu)
{
    for (const QString& h : BAN_SHENG)
        QFile::remove(lu + h);
}

void qingLiLinShi(const QString& muLu)
{
    const QDir d(muLu);
    const QStringList ming = d.entryList({LIN_SHI_QIAN_ZHUI + QStringLiteral("*")}, QDir::Files | QDir::Hidden);
    for (const QString& m : ming) {
        const QString lu = d.filePath(m);
        // A .tmp file goes only when its lock can be taken. A companion such as "…abc123.tmp-wal"
        // goes only when "…abc123.tmp" no longer exists.
        if (m.endsWith(QLatin1String(".tmp"))) {
            const int fd = ::open(QFile::encodeName(lu).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            // The owner holds the lock until it has renamed or removed its file.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                QFile::remove(lu);
                shanChuBanSheng(lu);
            }
            ::close(fd);
        } else {
            for (const QString& h : BAN_SHENG) {
                // Cutting the suffix off the path gives the path of the temporary the companion
                // belongs to.
                if (m.endsWith(QStringLiteral(".tmp") + h) && !QFileInfo::exists(lu.left(lu.size() - h.size())))
                    QFile::remove(lu);
            }
        }
    }
}

bool fuZhiNeiRong(const QString& yuan, QFileDevice& mu)
{
    // Only regular files are read: a FIFO would block the open and a folder has no bytes.
    if (!QFileInfo(yuan).isFile())
        return false;
    QFile f(yuan);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // One 64 KiB buffer is reused for every read.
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
    // A read that stopped on an error also ends the loop with n == 0, so the file's error state is
    // checked as well. flush only hands the bytes to the descriptor; tiHuan does the fsync.
    return f.error() == QFileDevice::NoError && mu.flush();
}

JieGuo kuaiZhao(const QString& yuan, const QString& mu)
{
    // Opening a missing file would create an empty database.
    if (!QFileInfo(yuan).isFile())
        return shiBai(QStringLiteral("no file ") + yuan);
    // Placing the temporary in the target's folder keeps the rename within one filesystem.
    LinShiWenJian lin(QFileInfo(mu).absolutePath());
    if (!lin.kai())
        return shiBai(lin.wenJian().errorString());
    QString cuoWu;
    {
        // This scope closes the source connection before the copy is opened.
        ZhuLianJie y(yuan);
        if (!y.kai(&cuoWu))
            return shiBai(cuoWu);
        QSqlQuery q(y.db());
        // VACUUM INTO accepts an empty file as its target.
        if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
            return shiBai(q.lastError().text());
        q.addBindValue(lin.lu());
        if (!q.exec())
            return shiBai(q.lastError().text());
    }
    {
        // The copy keeps its source's journal mode, so a WAL source would give a WAL copy. It is
        // switched to rollback mode, and its connection closes before the rename.
        ZhuLianJie m(lin.lu());
        if (!m.kai(&cuoWu))
            return shiBai(cuoWu);
        cuoWu = zhuanHuiGun(m.db());
        if (!cuoWu.isEmpty())
            return shiBai(cuoWu);
    }
    // On any early return, the LinShiWenJian destructor deletes the temporary.
    if (!lin.tiHuan(mu))
        return shiBai(QStringLiteral("cannot write ") + mu);
    JieGuo jg;
    jg.jieJu = JieJu::Wan;
    return jg;
}

JieGuo wenJianDaoChu(const QString& yuan, const QString& mu)
{
    if (!QFileInfo(yuan).isFile())
        return shiBai(QStringLiteral("no file ") + yuan);
    QString cuoWu;
    ZhuLianJie y(yuan);
    if (!y.kai(&cuoWu))
        return shiBai(cuoWu);
    {
        // In WAL mode the main file alone misses committed writes, and a read lock does
        // not stop checkpoints; SQLite has to write the copy.
        QSqlQuery q(y.db());
        if (!q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next())
            return shiBai(q.lastError().text());
        if (q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
            // The query and the connection are released before kuaiZhao opens the file on its own
            // connection.
            q = QSqlQuery();
            y.db().close();
            return kuaiZhao(yuan, mu);
        }
    }
    // A deferred transaction takes no lock yet; the read below is what takes the shared lock.
    if (!y.db().transaction())
        return shiBai(y.db().lastError().text());
    {
        // The read takes the shared lock (after rolling back a hot journal) and keeps it
        // until the transaction ends: no writer can commit while the bytes are copied.
        QSqlQuery q(y.db());
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
            cuoWu = q.lastError().text();
            q = QSqlQuery();
            y.db().rollback();
            return shiBai(cuoWu);
        }
    }
    LinShiWenJian lin(QFileInfo(mu).absolutePath());
    // Each step runs only when the one before it succeeded.
    const bool hao = lin.kai() && fuZhiNeiRong(yuan, lin.wenJian()) && lin.tiHuan(mu);
    if (!hao)
        cuoWu = lin.wenJian().errorString();
    // The shared lock is released only now, after the rename, so no writer committed while the
    // bytes were copied.
    y.db().rollback();
    if (!hao)
        return shiBai(cuoWu);
    JieGuo jg;
    jg.jieJu = JieJu::Wan;
    return jg;
}

bool sunHuai(const QString& lu)
{
    if (!QFileInfo(lu).isFile())
        return false;
    ZhuLianJie m(lu);
    QString cuoWu;
    if (!m.kai(&cuoWu))
        return false;
    QSqlQuery q(m.db());
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        // Only the low byte of the driver's code is compared, so extended codes count as their
        // primary one: 267 & 0xff = 11, SQLITE_CORRUPT. A busy or unopenable file gives false.
        const int daiMa = q.lastError().nativeErrorCode().toInt() & 0xff;
        return daiMa == 11 || daiMa == 26;  // SQLITE_CORRUPT, SQLITE_NOTADB
    }
    // A sound file answers with a single row "ok". No row, or any other text, counts as damage.
    return !q.next() || q.value(0).toString() != QLatin1String("ok");
}

QString zhunBeiShangXian(const QString& lu)
{
    QString cuoWu;
    {
        ZhuLianJie m(lu);
        if (!m.kai(&cuoWu))
            return cuoWu;
        cuoWu = moShiCuoWu(m.db());
        // A file of a newer program is refused before this copy of it is changed at all.
        if (cuoWu.isEmpty()) {
            const int banBen = qianyi::duBanBen(m.db(), &cuoWu);
            if (banBen > qianyi::BAN_BEN)
                cuoWu = qianyi::taiXin(banBen);
        }
        if (cuoWu.isEmpty())
            cuoWu = zhuanHuiGun(m.db());
        if (cuoWu.isEmpty())
            cuoWu = qianyi::zhunBeiWaiLai(m.db());
    }
    // Once the connection is closed, the file is in rollback mode and holds everything, so its
    // companions are removed.
    shanChuBanSheng(lu);
    return cuoWu;
}

namespace {

// rowid names each row even where a crafted file repeats an id.
struct MingWen {
    qlonglong hang;
    QString miMa;
};

// A forward-only query is used. A password that mima::shiHaXi rejects is kept, with its rowid, as
// a clear one.
QString duMingWen(QSqlDatabase& db, QVector<MingWen>* mingWen)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid, password FROM users")))
        return q.lastError().text();
    while (q.next()) {
        const QString miMa = q.value(1).toString();
        if (!mima::shiHaXi(miMa))
            mingWen->append({q.value(0).toLongLong(), miMa});
    }
    // An error met partway through the rows also ends the loop, so it is checked here.
    return q.lastError().isValid() ? q.lastError().text() : QString();
}

}  // namespace

int mingWenMiMaShu(const QString& lu)
{
    ZhuLianJie m(lu);
    QString cuoWu;
    QVector<MingWen> mingWen;
    // Returns -1 when the file cannot be opened or read, and 0 when every password is already a
    // hash.
    if (!m.kai(&cuoWu) || !duMingWen(m.db(), &mingWen).isEmpty())
        return -1;
    return mingWen.size();
}

JieGuo haXiMingWenMiMa(const QString& lu, const std::function<bool(int, int)>& jinDu)
{
    QString cuoWu;
    ZhuLianJie m(lu);
    if (!m.kai(&cuoWu))
        return shiBai(cuoWu);
    QVector<MingWen> mingWen;
    cuoWu = duMingWen(m.db(), &mingWen);
    if (!cuoWu.isEmpty())
        return shiBai(cuoWu);
    // Every hash is computed before the transaction starts, so the write lock is held only for the
    // updates.
    QVector<QString> haXi;
    for (int i = 0; i < mingWen.size(); ++i) {
        // jinDu is told (0,n) before the first hash and (n,n) after the last. When it answers
        // false, a default JieGuo is returned (ShiBai, empty cuoWu) and nothing has been written.
        if (jinDu && !jinDu(i, mingWen.size()))
            return JieGuo();
        haXi.append(mima::haXi(mingWen[i].miMa));
        if (haXi.last().isEmpty())
            return shiBai(QStringLiteral("密码加密失败。"));
    }
    if (jinDu && !jinDu(mingWen.size(), mingWen.size()))
        return JieGuo();
    // With nothing to hash, no transaction is opened.
    if (mingWen.isEmpty()) {
        JieGuo jg;
        jg.jieJu = JieJu::Wan;
        return jg;
    }
    if (!m.db().transaction())
        return shiBai(m.db().lastError().text());
    {
        QSqlQuery q(m.db());
        // One prepared statement is rebound for each row; each exec uses up the values bound to
        // it.
        if (!q.prepare(QStringLiteral("UPDATE users SET password = ? WHERE rowid = ?")))
            cuoWu = q.lastError().text();
        for (int i = 0; cuoWu.isEmpty() && i < mingWen.size(); ++i) {
            q.addBindValue(haXi[i]);
            q.addBindValue(mingWen[i].hang);
            if (!q.exec())
                cuoWu = q.lastError().text();
        }
    }
    // The commit runs only when every update succeeded. Any failure rolls back, so either every
    // clear password is hashed or none is.
    if (cuoWu.isEmpty() && !m.db().commit())
        cuoWu = m.db().lastError().text();
    if (!cuoWu.isEmpty()) {
        m.db().rollback();
        return shiBai(cuoWu);
    }
    JieGuo jg;
    jg.jieJu = JieJu::Wan;
    return jg;
}

}  // namespace store
