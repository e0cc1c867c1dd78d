#pragma once
// The database file and the one way every store file talks to it: statements with bound
// values, each returning its outcome with the driver's text.
#include "fuwuqi.h"
#include "hangkuai.h"
#include "jieguo.h"
#include "peizhi.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>

namespace store {

// A record id, as stored and as handed between store and panels.
using Id = qlonglong;
// A typed id: ASCII digits only ("03" is 3); blanks, signs, decimals, exponents and
// values past the id range are no id.
bool jieXiId(const QString& wenBen, Id* id);

using Hang = QStringList;  // one row of cell texts (NULL read as empty text)
using HangJi = QVector<Hang>;

struct HangJieGuo : JieGuo {
    HangJi hang;
};

struct ZhiJieGuo : JieGuo {
    bool youHang = false;  // the statement returned a row
    QVariant zhi;          // first column of the first row
};

struct YuJu {
    QString sql;
    QVariantList bangDing;
    bool yaoGaiHang = false;  // in shiWu: no row changed undoes the whole transaction
    int duLie = 0;            // in shiWu: a read whose first duLie columns are handed back
};

// The program's connection on this thread. On the file, and for the server's settings, the
// default connection; on a server the statements run on a thread of their own, whose
// connection this is there (yongLianJie reaches it from anywhere).
QSqlDatabase lianJie();

// Adds the connection `ming` with the driver the settings choose, pointed at the server
// when one is set. The settings file is checked first (peiZhi()); while its database part
// cannot be used as written, the connection refuses every statement with that report and
// no file is opened in its place. The program's server connection gets the settings'
// statement and lock timeout each time it opens.
QSqlDatabase tianJiaLianJie(const QString& ming = QLatin1String(QSqlDatabase::defaultConnection));
// The settings file as the last tianJiaLianJie found it.
const peizhi::JieGuo& peiZhi();
// The default connection talks to a PostgreSQL server.
bool shiFuWuQi();
// The server in use, for the status bar; empty on the SQLite file.
QString fuWuQiMiaoShu();

// Statement text that differs between the two databases.
namespace fangYan {
// `lie LIKE ?` as SQLite matches it (ASCII letters without regard to case, no escape).
QString like(const QString& lie);
// The counter of `biao` set back to its highest id, left alone when the table is empty.
YuJu jiShuQiHuiLuo(const QString& biao);
// First statement of a transaction that must not run beside another one with the same
// `jian` on another desk. SQLite lets one writer in at a time anyway: nothing there.
QVector<YuJu> paiDui(qlonglong jian);
// A bound id in a SELECT list, typed where the server cannot tell its type.
QString idCanShu();
}  // namespace fangYan

// How long every connection waits for another writer's lock before giving up.
extern int mangDengDaiHaoMiao;
// Connect options for a connection of this program (the busy timeout, plus `qiTa`).
QString lianJieXuanXiang(const QString& qiTa = QString());

// On a server every call below runs on the connection's own thread while the caller waits
// (see sheDengDai). A connection the server dropped (a restart, a killed session) is opened
// again once and the call run again, unless it may already have committed; when that fails,
// cuoWu holds the driver's reason. duHang and duZhi are reads and are always run again.

// Every row, `lieShu` columns as texts.
HangJieGuo duHang(const YuJu& y, int lieShu);
// Hands each row to `meiHang` as it is read (`lieShu` texts), without keeping the rows. On a
// server `meiHang` runs on the caller's thread while later rows are still being read, so it
// must not call the store itself.
JieGuo duHang(const YuJu& y, int lieShu, const std::function<void(const QString* hang)>& meiHang);
// Appends every row (kuai->lieShu() columns) to `kuai`. On the file the texts are read as the
// engine keeps them (UTF-8), with no text object per cell; on a server as duHang reads them.
// On a failure `kuai` may hold part of the rows.
JieGuo duKuai(const YuJu& y, HangKuai* kuai);
// Hands each row to `meiHang` as UTF-8 bytes and their lengths (`lieShu` cells; a null pointer
// for NULL), read as duKuai reads them. The bytes are valid during the call only.
JieGuo duZiJie(const YuJu& y, int lieShu, const std::function<void(const char* const* zi, const int* chang)>& meiHang);
// The first column of the first row.
ZhiJieGuo duZhi(const YuJu& y);
// One statement that changes data (on a server in a transaction of its own, so that a
// connection lost before the end leaves nothing behind).
JieGuo xie(const YuJu& y);
// All statements in one transaction: every one or none. On SQLite the transaction takes the
// write lock when it begins, so that it never reads first and then finds another writer in
// its way. The rows of the statements with
// duLie > 0 are appended to `duDao`, as texts, in order (also when a later statement had to
// change a row and did not). `jiXu`, when set, is asked before statement i (0-based) runs, on
// the thread that runs it; false undoes everything and fails with "已取消。".
JieGuo shiWu(const QVector<YuJu>& yuJu, HangJi* duDao = nullptr, const std::function<bool(int)>& jiXu = {});

// An edit of an existing row of `biao`: in one transaction `qian`, the row locked (on SQLite
// the no-op update takes the write lock), read by `du` (its first row handed back as `jiu`),
// written by `xie` (which must change a row), then `hou`. So what is read is exactly what the
// write replaces. Nothing is written when the row is gone (HangMeiLe) or `xie` changed no row
// for another reason (BeiZhan).
struct GaiHangJieGuo : JieGuo {
    Hang jiu;
};
GaiHangJieGuo gaiHang(const QString& biao, Id id, const QVector<YuJu>& qian, const YuJu& du, const YuJu& xie,
                      const QVector<YuJu>& hou = {});

// Runs `f` with the program's connection, on the thread that owns it (a server call waits
// like the calls above, without their second attempt). For what no helper above covers.
void yongLianJie(const std::function<void(QSqlDatabase&)>& f);

// The caller's side of a wait for the server, for a caller with an event loop (the window):
// while a call waits, that loop keeps running timers and repaints but takes no user input,
// so no handler is entered a second time. `gouZi` hears true once a call has waited for
// about 0.3 s and false when it ends. Unset (the default), callers simply block.
void sheDengDai(std::function<void(bool dengDai)> gouZi);
// True while the application's main thread waits for the server in that loop: input that
// arrives now is held back until the call has ended.
bool dengDaiZhong();

// The live file (never used on a server): documents folder + "/墨舟-ink-skiff-数据库文件.dat", rebuilt on every call.
QString shuJuKuLuJing();

struct DaKaiJieGuo : JieGuo {
    bool xinJian = false;  // no file existed, schema and initial row were written
};

// The statements that create users and shuJi in a new database file; every other table comes
// from the steps of qianyi.h.
QStringList wenJianMoShi();
// The same on a server, each when missing.
QStringList fuWuQiMoShi();

// Open-or-create: points the connection at the live file (created private to the user, an
// existing one made so), opens it and brings it up to the program's schema (qianyi::shengJi).
// A file of no bytes is a new one. Fails with the reason when the file cannot be opened, is
// cut off, is damaged where a due step would write, cannot be brought up or lacks a column
// the program reads. A database of a newer
// program (or one whose due step failed) is left as it is, and until the next open every
// statement and the ensure-open check are refused with the reason.
DaKaiJieGuo daKai();

// On a file the check of every page runs after the open, on a thread of its own, so that a
// start need not read a large catalogue before the window shows; a write waits for it. When
// it finds the file damaged, every statement is refused with its reason from then on, and
// `tongZhi` hears the reason on the application's thread (unset: nobody is told).
void sheSunHuaiTongZhi(std::function<void(const QString& cuoWu)> tongZhi);
// The outcome of that check, waited for: empty when the file passed, or none runs.
QString dengZhengTiJianCha();

// Ensure-open check, before a listing or an add.
enum class KeYong { Hao, MeiYouWenJian, DaKaiShiBai };
struct KeYongJieGuo {
    KeYong zhuangTai = KeYong::Hao;
    QString cuoWu;  // driver text
};
KeYongJieGuo jianChaShuJuKu();

// What the program relies on in a column of a database file.
namespace lieYao {
enum : unsigned {
    ZI_ZENG = 1,    // INTEGER PRIMARY KEY: SQLite hands out the ids of new rows
    ZHENG_SHU = 2,  // integer affinity: sorted, compared and counted as numbers
    LING = 4,       // defaults to 0: records are opened without it
    JIAN = 8,       // the table's only key: rows are replaced by it
    KE_JIAN = 16,   // may be the table's key
    BI_TIAN = 32,   // every write gives it a value, so NOT NULL does no harm
};
}
struct LieMiaoShu {
    QString ming;
    unsigned yao = 0;
    int banBen = 1;  // the schema version that brought it: a file of an older one lacks it
};
struct BiaoMiaoShu {
    QString ming;
    // users and shuJi are in every file; a file without the loan tables comes from a program
    // that kept no records and gets them when it is opened.
    bool biXu = false;
    QVector<LieMiaoShu> lie;
    QStringList suoYin;  // the program's indexes on the table
    // Its one unique index besides the key, on the column of that name (empty: none allowed).
    QString weiYiLie;
};
// Every table the program uses in a database file, parents first. The one description of
// the program's tables: what an opened database must hold, what a file to import is checked
// against, and what a server copy carries.
const QVector<BiaoMiaoShu>& chengXuBiao();
// A column as statements write it ("user" is a keyword of the server).
QString yinYong(const QString& lie);

// Empty when the database on `db` passes quick_check, has no trigger and holds every table of
// chengXuBiao() it must hold, each (when there) a real table with every column in the form
// the program relies on, no other key, unique index or column that a write cannot leave
// empty; otherwise the reason. Columns and tables later than the file's version are not
// asked for: the steps bring them.
QString moShiCuoWu(QSqlDatabase& db);

// An SQLite 3 file that passes the check above. Opened read-only on its own connection,
// which is removed again.
bool shiBenChengXuShuJuKu(const QString& luJing);

}  // namespace store
