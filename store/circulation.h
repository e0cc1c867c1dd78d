#pragma once
#include "listing.h"

#include "database.h"

#include <QString>
#include <QStringList>

// Statements of lending and return on shuJi. Plain values in; rows, values or a
// result with the driver's text out. No widgets.
namespace jiehuan {

// Books whose zhuangTai equals `zhuangTai` and any of the ten other columns is LIKE %t%
// (t bound), as (id, shuMing, ISBN) rows in id order. `ok` is false when the statement failed.
HangJi souSuo(const QString& t, const QString& zhuangTai, bool* ok = nullptr);

// Whether a record with this id exists.
store::Du<bool> cunZai(int id);

struct ShuMingISBN {
    QString shuMing;
    QString ISBN;
};
// Title and ISBN of the record; empty texts when no row comes back.
store::Du<ShuMingISBN> duShu(int id);

using XieJieGuo = store::XieJieGuo;
// zhuangTai becomes "已借" and jieYueReng the borrower.
XieJieGuo jieChu(int id, const QString& jieYueRen);
// zhuangTai becomes "未借" and jieYueReng the empty text.
XieJieGuo huanHui(int id);

// Distinct non-empty borrower names stored in jieYueReng, sorted.
QStringList jieYueRenMing();

} // namespace jiehuan
