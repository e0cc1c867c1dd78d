#pragma once
// The version of the schema and the ordered steps that bring an older database up to it: one
// list for both kinds of database. A file keeps its version in SQLite's user_version, a server
// in the row moShiBanBen of sheZhi. Each step runs in a transaction of its own that also sets
// the version, so a kill leaves the database at the old version or the new one, whole. A
// database of a newer program is never written.
#include "database.h"

#include <QSqlDatabase>
#include <QVector>

#include <functional>

namespace qianyi {

using store::YuJu;

// The schema this program reads and writes. A later step raises it.
constexpr int BAN_BEN = 4;
// The row of sheZhi that holds a server's version (never copied to or from a file).
inline const QString BAN_BEN_MING = QStringLiteral("moShiBanBen");

// One step: what brings a database of version banBen - 1 to banBen, in the dialect asked for.
// A step once released never changes: databases out there went through it as it stood.
struct BuZhou {
    int banBen;
    QVector<YuJu> (*yuJu)(bool fuWuQi);
};
// Every step, in order.
const QVector<BuZhou>& buZhou();

// Every table the steps make, as the current version has it (with its indexes), each created
// when missing, in the order a new database gets them.
QVector<YuJu> buZhouBiao(bool fuWuQi);
// The indexes the steps give users and shuJi, each made when missing (either kind).
QVector<YuJu> jiChuSuoYin();

// The statement that records `banBen` as the database's version.
YuJu sheBanBen(int banBen, bool fuWuQi);

// The version of the database on `db`: user_version on SQLite, the settings row on a server
// (0 where sheZhi or the row is missing); -1 with `cuoWu` when it cannot be read. Only reads.
int duBanBen(QSqlDatabase& db, QString* cuoWu);

// The reason a database of version `banBen` is refused, in words for the user; empty when it
// is not newer than this program.
QString taiXin(int banBen);

// Brings the database file on `db` (a copy about to go live or to be copied to a server) to
// BAN_BEN, each step in a transaction of its own. Empty when it is there, else the reason; a
// file of a newer program is refused unchanged.
QString wenJianShengJi(QSqlDatabase& db);

// A database file from elsewhere (an import, a file copied to a server) on a connection of its
// own: brought to BAN_BEN, then its loan records put in line with its books (jieyue::duiQi) in
// one transaction. Empty when done, else the reason; a file of a newer program is refused
// unchanged.
QString zhunBeiWaiLai(QSqlDatabase& db);

// Inside the transaction open on the server `db`: takes the lock every desk takes for the
// schema and hands over in `yuJu` what brings the schema to BAN_BEN (users and shuJi made
// where there are none, no account), for the caller to run in the same transaction. Empty
// when it could, else the reason; a schema of a newer program is refused.
QString fuWuQiShengJiYuJu(QSqlDatabase& db, QVector<YuJu>* yuJu);

// What opening found and did.
struct KaiJieGuo : store::JieGuo {
    bool xinJian = false;  // users was made here
    bool juJue = false;    // the database is not at this program's version: nothing may run on it
};
// Brings the database open on `db` (the program's connection, on the thread that owns it) up
// to what the program needs: due steps, then every table and the built-in administrator (a
// row with id 1, never changed when present). When nothing is due, it only reads: a start on
// a current schema runs no DDL, so a server role with data rights alone can start. What is
// due is done in one transaction per step (a new database: in one transaction with its first
// tables and administrator); a server takes the desks' lock first and looks again. When
// something is due, `xieQian` (if given) runs first: a reason from it stops the open before
// anything is written.
KaiJieGuo shengJi(QSqlDatabase& db, const std::function<QString()>& xieQian = {});

}  // namespace qianyi
