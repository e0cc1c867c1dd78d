#pragma once
#include <QStringList>
#include <QVariantList>
#include <QVector>

class QStandardItemModel;
class QWidget;

using Hang = QStringList;          // one row of cell texts (NULL read as empty text)
using HangJi = QVector<Hang>;

namespace liebiao {

// Runs one statement with bound values and returns every row as texts.
HangJi duQu(const QString& sql, const QVariantList& bangDing, int lieShu, bool* ok = nullptr);

// Replaces header, rows and columns of `m` by the given rows. Cheap for large listings:
// rows are built before insertion. `fangHu` raises zhengZaiTianChong around the fill.
void tianChong(QStandardItemModel* m, const QStringList& biaoTou, const HangJi& hang, bool fangHu);

// Re-attaches qsim_BiaoGe to the central view and dresses it as after every listing.
void zhengLiShiTu();

// Empties the central model entirely (rows, columns and header labels).
void qingKong();

// The book listing into the central table: open check (prompt owned by `zhuRen`),
// fill, view set-up. Answers false when the open check refused.
bool lieChuSuoYouShuJi(QWidget* zhuRen, bool jianCha = true);

// The fuzzy book query into the central table, with its two refusals.
void moHuChaXunShuJi(QWidget* zhuRen, const QString& t);

// The eleven book header labels in listing order.
const QStringList& shuJiBiaoTou();

} // namespace liebiao
