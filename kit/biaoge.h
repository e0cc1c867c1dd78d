#pragma once
// The central table: every listing fills qsim_BiaoGe here, under the fill guard, and
// dresses the central view; the refusals of the store become the window's prompts.
#include "database.h"
#include "loans.h"

#include <QStringList>

class QStandardItemModel;
class QWidget;

namespace liebiao {

using store::Hang;
using store::HangJi;

// What the central table lists. Only a listing of stored books or users is the stored table
// itself; any other list (loan records, an emptied table ...) is read-only.
enum class ZhongLei { QiTa, ShuJi, YongHu };

// What the last fill of the central table listed; QiTa once the table no longer holds it
// (emptied or refilled by other means).
ZhongLei zhongLei();

// Replaces header, rows and columns of `m` by the given rows. Cheap for large listings:
// rows are built before insertion. `fangHu` raises zhengZaiTianChong around the fill.
void tianChong(QStandardItemModel* m, const QStringList& biaoTou, const HangJi& hang, bool fangHu,
               ZhongLei z = ZhongLei::QiTa);

// Re-attaches qsim_BiaoGe to the central view and dresses it as after every listing; the
// view takes the focus unless `jiaoDian` is false.
void zhengLiShiTu(bool jiaoDian = true);

// Empties the central model entirely (rows, columns and header labels).
void qingKong();

// Ensure-open check with its prompts, owned by `zhuRen`.
bool jianChaShuJuKu(QWidget* zhuRen);

// The book listing into the central table: open check (prompt owned by `zhuRen`),
// fill, view set-up. Answers false when the open check refused.
bool lieChuSuoYouShuJi(QWidget* zhuRen, bool jianCha = true);

// The fuzzy book query into the central table, with its two refusals.
void moHuChaXunShuJi(QWidget* zhuRen, const QString& t);

// The users listing: with the password column (masked) when `guanLiYuan`.
void tianChongYongHu(const HangJi& hang, bool guanLiYuan);
// Every user, with the columns the logged-in type may see.
void tianChongSuoYouYongHu();

// A list of loan records into the central table, overdue rows in red; a history search
// that finds nothing is refused like a book search.
bool lieChuJieYue(QWidget* zhuRen, jieyue::LieBiao lb, const QString& t = QString());
// When the central table still shows a loan list, lists it again (same kind, same search
// text) without a prompt and without taking the focus; a list that no longer finds
// anything stays as an empty list under its header.
store::JieGuo shuaXinJieYue();

// The header of a book listing (shuji::biaoTou()).
const QStringList& shuJiBiaoTou();
// The stored column that column `lie` of the central table lists: a book's column name
// ("id", "shuMing" ...) while it lists stored books, else empty.
QString lieMing(int lie);

}  // namespace liebiao
