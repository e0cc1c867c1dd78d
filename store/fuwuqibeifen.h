#pragma once
// Backups of a server catalogue stay SQLite files: a snapshot of the server written as the
// program's own database file, and such a file read back into the server.
#include "database.h"

#include <functional>

namespace store {

// The server's data at one instant (one read-only REPEATABLE READ transaction) written to
// `mu` as a database file of this program's schema version; `mu` is replaced only when whole.
JieGuo fuWuQiDaoChu(const QString& mu);

// Replaces every row of the server's tables by the rows of the checked database file
// `yuan`, in one transaction, with the loan records of its lent books put in line
// (jieyue::duiQi); the id counters follow the file's. A file of an older program is read from
// a copy brought up to this program's schema; one of a newer program is refused.
JieGuo fuWuQiDaoRu(const QString& yuan);

// The move of a one-desk library to the server on the default connection: the database file
// `wenJian` as SQLite reads it, brought up to this program's schema and with the loan records
// of its lent books put in line, copied into a server whose tables hold no row yet (or only a
// first start's administrator) and compared row by row, all in one transaction (which brings
// the server's schema up as well) that is committed only when every row is equal. A server
// that already holds exactly this copy is left as it is (yiFuZhiGuo). A file or a server of a
// newer program is refused before anything is written.
struct FuZhiJieGuo : JieGuo {
    bool yiFuZhiGuo = false;
    QStringList shuLiang;  // "users 2", "shuJi 2", ...: the rows on the server
};
// `jinDu` hears, on the server connection's thread, each table's rows copied so far (every
// 10,000 and at its end), then an empty table name when the comparison begins.
using FuZhiJinDu = std::function<void(const QString& biao, qlonglong hang)>;
FuZhiJieGuo fuZhiDaoFuWuQi(const QString& wenJian, const FuZhiJinDu& jinDu = {});

// Row counts and every row of the four tables, of the server and of the file `lu`, are
// equal. Empty when they are, else the first difference.
QString fuWuQiHeWenJianBuTong(const QString& lu);

}  // namespace store
