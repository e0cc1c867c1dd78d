#pragma once
// The central table: every listing fills qsim_BiaoGe here, under the fill guard, and
// dresses the central view; the refusals of the store become the window's prompts.
#include "database.h"
#include "loans.h"

#include <QStringList>

class QStandardItemModel;
class QWidget;
class ZhongYangMoXing;

namespace liebiao {

using store::Hang;
using store::HangJi;

// What the central table lists: stored books or users (the stored tables themselves), a loan
// list, a preview of what is not stored yet, statistics, stored readers, the borrower names of
// loans without a reader, a stocktake's report, or nothing. Readers are changed through their panel's forms only,
// never in a cell.
enum class ZhongLei { Wu, ShuJi, YongHu, JieYue, YuLan, TongJi, DuZhe, WeiDengJi, PanDian };

// The record every fill of the central table leaves. Whatever works on the listing (cell
// edits, exports, print titles, labels, the refresh after a write) asks it, not the header
// texts or the chosen function.
struct JiLu {
    ZhongLei zhongLei = ZhongLei::Wu;
    jieyue::LieBiao jieYue = jieyue::LieBiao::DangQian;  // which loan list
    QString souSuo;                                      // the loan history's search text
    QString banJi;                                       // a loan list's class (empty: every class)
    // Which table of the statistics: its chart's fixed key and its title ("热门图书").
    QString tongJi;
    QString tongJiMing;
    // The columns by name: the store's column names for a stored table, fixed keys otherwise.
    QStringList lie;
    // What a listing that names itself is called (a stocktake's report, which says which one).
    QString biaoTi;

    // Only a stored table may be edited in place; every other list is read-only.
    bool cunChu() const { return zhongLei == ZhongLei::ShuJi || zhongLei == ZhongLei::YongHu; }
    // The column named `ming`, -1 when the listing has none.
    int lieHao(const QString& ming) const { return lie.indexOf(ming); }
    // What the listing is called in print and export titles ("书籍列表", "逾期清单" ...).
    QString mingCheng() const;
};

// The record of the central table; nothing (Wu) once the table was emptied, or its header or
// columns were changed by anything but a fill.
const JiLu& jiLu();
ZhongLei zhongLei();

// The central model: it keeps the record and offers no cell for editing unless it lists a
// stored table.
ZhongYangMoXing* xinZhongYangMoXing();

// Replaces header, rows and columns of `m` by the given rows. Cheap for large listings:
// rows are built before insertion. `fangHu` raises zhengZaiTianChong around the fill.
void tianChong(QStandardItemModel* m, const QStringList& biaoTou, const HangJi& hang, bool fangHu);
// The same for the central model, which the fill leaves with `jl` as its record (its own
// fill is always guarded; `fangHu` false leaves the guard as it found it afterwards).
void tianChong(ZhongYangMoXing* m, const QStringList& biaoTou, const HangJi& hang, bool fangHu,
               const JiLu& jl = JiLu());

// After a write of the book with this id: when the central table lists every stored book, its
// row is read again and takes its place in the listing (or leaves it), as a full listing
// would show it, without reading the rest; any other listing of the books is listed again.
// False when the central table lists no books.
bool gengXinShuJi(QWidget* zhuRen, store::Id id);

// Re-attaches qsim_BiaoGe to the central view and dresses it as after every listing; the
// view takes the focus unless `jiaoDian` is false. A click on a header sorts by that column,
// a second one the other way; a new listing comes in its own order.
void zhengLiShiTu(bool jiaoDian = true);

// Empties the central model entirely (rows, columns and header labels); it lists nothing.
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

// A list of loan records into the central table, with the reader's card and class, overdue
// rows in red; only the loans of readers of class `banJi` unless it is empty. A history search
// that finds nothing is refused like a book search.
bool lieChuJieYue(QWidget* zhuRen, jieyue::LieBiao lb, const QString& t = QString(), const QString& banJi = QString());
// The borrower names of loan records that name no reader, with their open loans and all their
// records (read-only), so an administrator sees who is still to be registered.
bool lieChuWeiDengJi(QWidget* zhuRen);
// When the central table still shows a loan list or those names, lists it again (same kind, same search
// text, same class) without a prompt and without taking the focus; a list that no longer finds
// anything stays as an empty list under its header.
store::JieGuo shuaXinJieYue();

// The book header labels in listing order, and the store's names of those columns.
const QStringList& shuJiBiaoTou();
const QStringList& shuJiLie();
// The stored column that column `lie` of the central table lists: a book's column name
// ("id", "shuMing" ...) while it lists stored books, else empty.
QString lieMing(int lie);
// The names of the users listing's columns, with the password column when `guanLiYuan`.
QStringList yongHuLie(bool guanLiYuan);
// Fixed keys of a loan list's columns (in the order of jieyue::lieBiaoTouDuZhe()).
const QStringList& jieYueLie();

}  // namespace liebiao
