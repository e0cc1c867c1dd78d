#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QWidget;
class QSqlDatabase;

namespace store {

// The live file: documents folder + "/墨舟-ink-skiff-数据库文件.dat", rebuilt on every call.
QString shuJuKuLuJing();

struct DaKaiJieGuo {
    bool chengGong = false;
    bool xinJian = false;     // no file existed, schema and initial row were written
    QString cuoWu;            // driver text when opening failed
};

// Open-or-create core: points shuJuKu at the live file, opens it and, only when no
// file existed before, creates both tables and the built-in administrator.
DaKaiJieGuo daKai();

// Ensure-open check: refuses with a plain prompt owned by `zhuRen` when the file is
// missing or cannot be opened.
bool jianChaShuJuKu(QWidget* zhuRen);

// How long every connection waits for another writer's lock before giving up.
extern int mangDengDaiHaoMiao;
// Connect options for a connection of this program (the busy timeout, plus `qiTa`).
QString lianJieXuanXiang(const QString& qiTa = QString());

// Outcome of one write: success, or the driver's error text.
struct XieJieGuo {
    bool chengGong = false;
    QString cuoWu;
};
// Runs one statement with the values bound in order.
XieJieGuo xie(const QString& sql, const QVariantList& bangDing);

// Outcome of a read. A failed read (locked, unreadable file) is not "no rows".
struct DuJieGuo {
    bool chengGong = false;
    QString cuoWu;                 // driver text when the read failed
    QList<QVariantList> hang;
    bool kong() const { return hang.isEmpty(); }
    // First value of the first row; an invalid QVariant when there is none.
    QVariant zhi() const { return hang.isEmpty() || hang.first().isEmpty() ? QVariant() : hang.first().first(); }
};
DuJieGuo du(const QString& sql, const QVariantList& bangDing = {});

// A read that answers one value: `chengGong` false (with the driver's text) when the read
// failed, so that a failure never passes for "not found".
template <typename T>
struct Du {
    bool chengGong = false;
    QString cuoWu;
    T zhi{};
};

// A statement with its values, for several writes in one transaction.
struct BangDingYuJu {
    QString sql;
    QVariantList bangDing;
};
// Runs the statements in one transaction; on failure rolls back and returns the driver text.
XieJieGuo shiWu(const QList<BangDingYuJu>& yuJu);
bool shiWu(const QStringList& yuJu, QString* cuoWu);

// Empty when the database on `db` passes quick_check, holds the tables users and shuJi with
// at least the program's own columns and has no trigger; otherwise the reason.
QString moShiCuoWu(QSqlDatabase& db);

// An SQLite 3 file that passes the check above. Opened read-only on its own connection,
// which is removed again.
bool shiBenChengXuShuJuKu(const QString& luJing);

} // namespace store
