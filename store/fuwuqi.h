#pragma once
// Which server the settings name, read where the open step and the server connection's
// thread can both reach it.
#include <QString>

namespace store {

// Where the catalogue lives: the SQLite file, unless the settings file's [database] section
// names a PostgreSQL server (service, or host, port, name, user; never a password: libpq
// reads ~/.pgpass, PGPASSFILE and pg_service.conf itself).
struct FuWuQi {
    QString service, host, name, user;
    int port = 0;
    static constexpr int MO_REN_CHAO_SHI_MIAO = 10;
    // The key "timeout": how many seconds one statement may take, a wait for a lock
    // included, before the server gives it up (1 to 3600; anything else is the default).
    int chaoShiMiao = MO_REN_CHAO_SHI_MIAO;
    bool you() const { return !service.isEmpty() || !host.isEmpty() || !name.isEmpty(); }
};
FuWuQi fuWuQiSheZhi();

}  // namespace store
