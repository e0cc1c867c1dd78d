#pragma once
#include "listing.h"

#include "database.h"

#include <QString>

// Statements on shuJi. Plain values in; rows or a result with the driver's text out.
namespace shuji {

// A statement with its bound values, for listings that read rows as they come.
struct YuJu {
    QString sql;
    QVariantList bangDing;
};

// Eleven columns in listing order, all rows in id order.
YuJu suoYouYuJu();
HangJi suoYou();
// Rows whose any column is LIKE %t% (t bound once per column; "%" and "_" in t
// stay wildcards), in id order.
YuJu moHuChaXunYuJu(const QString& t);
HangJi moHuChaXun(const QString& t, bool* ok = nullptr);

using XieJieGuo = store::XieJieGuo;

// The ten stored columns of a book besides its id, in listing order.
struct ShuJi {
    QString shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai, jieYueReng, beiZhu;
};

// A row has exactly this title (case and blanks count).
store::Du<bool> shuMingCunZai(const QString& shuMing);
// MAX(id); 0 for an empty table.
store::Du<qlonglong> zuiDaId();
// Only ASCII digits make an id text ("03" is book 3); " 5", "5.0" or "4e0" are no id,
// although SQLite would turn them into one.
bool idWenBenHeFa(const QString& idWenBen);
// False without reading for a text that is no id.
store::Du<bool> idCunZai(const QString& idWenBen);
// The stored values of that id; a NULL value is the empty text.
store::Du<ShuJi> duQu(const QString& idWenBen);

// Writes.
XieJieGuo zengJia(qlonglong id, const ShuJi& s);
// Deletes the rows with that id and sets the table's sequence back to the highest
// remaining id (left alone when none remains), both in one transaction.
XieJieGuo shanChu(const QString& idWenBen);
// Rewrites all ten columns of the rows with that id.
XieJieGuo xiuGai(const QString& idWenBen, const ShuJi& s);

} // namespace shuji
