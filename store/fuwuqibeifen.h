#pragma once
// Backups of a server catalogue stay SQLite files: a snapshot of the server written as the
// program's own database file, and such a file read back into the server.
#include "database.h"

namespace store {

// The server's data at one instant (one read-only REPEATABLE READ transaction) written to
// `mu` as a database file of this program; `mu` is replaced only when whole.
JieGuo fuWuQiDaoChu(const QString& mu);

// Replaces every row of the server's tables by the rows of the checked database file
// `yuan`, in one transaction; the id counters follow the file's.
JieGuo fuWuQiDaoRu(const QString& yuan);

// The move of a one-desk library to the server named in the settings: the database file
// `wenJian` (as SQLite reads it) copied into a server whose tables hold no row yet, then
// compared row by row. `baoGao` gets the counts copied.
JieGuo fuZhiDaoFuWuQi(const QString& wenJian, QString* baoGao);

// Row counts and every row of the four tables, of the server and of the file `lu`, are
// equal. Empty when they are, else the first difference.
QString fuWuQiHeWenJianBuTong(const QString& lu);

}  // namespace store
