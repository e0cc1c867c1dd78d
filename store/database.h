#pragma once
#include <QString>
#include <QVariantList>

class QWidget;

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

// Outcome of one write: success, or the driver's error text.
struct XieJieGuo {
    bool chengGong = false;
    QString cuoWu;
};
// Runs one statement with the values bound in order.
XieJieGuo xie(const QString& sql, const QVariantList& bangDing);

// Runs `statements` in one transaction; on failure rolls back and returns the driver text.
bool shiWu(const QStringList& yuJu, QString* cuoWu);

// An SQLite 3 file that passes quick_check and holds the tables users and shuJi.
// Opened read-only on its own connection, which is removed again.
bool shiBenChengXuShuJuKu(const QString& luJing);

} // namespace store
