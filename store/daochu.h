#pragma once
// A backup of the live database, wherever it lives: the file copied as SQLite reads it, or
// the server's data written as such a file.
#include "database.h"

namespace store {

// `yuan` copied to `mu` (kuaizhao.h: wenJianDaoChu); on a server, `yuan` being
// shuJuKuLuJing(), the server's data as a database file of this program (fuWuQiDaoChu).
// `mu` is replaced only when whole.
JieGuo daoChu(const QString& yuan, const QString& mu);

}  // namespace store
