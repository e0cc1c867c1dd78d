#pragma once
// Consistent copies of a database file, temporary files with one recognisable name, and
// the preparation of a file that is about to go live.
#include "database.h"

#include <QFileDevice>
#include <QString>
#include <QTemporaryFile>
#include <functional>

namespace store {

// Every temporary file of an import, an export or a snapshot is named
// "墨舟-ink-skiff-临时-XXXXXX.tmp" and carries an flock while its owner lives.
extern const QString LIN_SHI_QIAN_ZHUI;

class LinShiWenJian
{
public:
    explicit LinShiWenJian(const QString& muLu);
    ~LinShiWenJian();  // removes the file and its SQLite companions unless it was renamed
    bool kai() const { return kai_; }
    QString lu() const { return f_.fileName(); }
    QFileDevice& wenJian() { return f_; }
    // Flushes to disk and renames the file over `mu`.
    bool tiHuan(const QString& mu);

private:
    QTemporaryFile f_;
    bool kai_ = false;
};

// Removes the "-journal", "-wal" and "-shm" files beside `lu`.
void shanChuBanSheng(const QString& lu);

// Removes temporary files in `muLu` that no living owner holds, with their companions.
void qingLiLinShi(const QString& muLu);

// Appends the bytes of the regular file `yuan` to `mu`.
bool fuZhiNeiRong(const QString& yuan, QFileDevice& mu);

// The database `yuan` as SQLite itself reads it (a hot journal rolled back, a WAL
// included), written to `mu` in rollback-journal mode; `mu` is replaced only when whole.
JieGuo kuaiZhao(const QString& yuan, const QString& mu);

// A copy of the database file `yuan` taken while a read transaction keeps every writer from
// committing, so it is the committed database at one instant as SQLite reads it (the read
// first rolls back a hot journal) and, in rollback-journal mode, the file's own bytes; a file
// in WAL mode is copied by kuaiZhao. Waits for a running writer up to the busy timeout.
JieGuo wenJianDaoChu(const QString& yuan, const QString& mu);

// The file reads as something SQLite can tell is not a sound database (foreign bytes,
// a damaged page). A file that is merely locked or missing is not damaged.
bool sunHuai(const QString& lu);

// Checks a copy that is about to go live (see moShiCuoWu; a file of a newer program is
// refused), puts it in rollback-journal mode, brings it up to this program's schema and its
// loan records in line with its books (qianyi::zhunBeiWaiLai). Empty when it may go live, else
// the reason.
QString zhunBeiShangXian(const QString& lu);

// The clear passwords (any stored value that is no hash, NULL read as the empty text) of the
// checked database file `lu`: how many there are, -1 when the file cannot be read.
int mingWenMiMaShu(const QString& lu);
// Replaces them by their hashes, all in one transaction. `jinDu(zuoWan, gongJi)` is told
// before the first and after each hash; when it answers false nothing is written (ShiBai
// with cuoWu empty). Uses a connection of its own, so it may run on any thread.
JieGuo haXiMingWenMiMa(const QString& lu, const std::function<bool(int zuoWan, int gongJi)>& jinDu = {});

}  // namespace store
