#pragma once
#include "database.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Statements of lending and return on shuJi. Plain values in; rows, values or an
// outcome with the driver's text out.
namespace jiehuan {

using store::Id;

// Books whose zhuangTai equals `zhuangTai` and any other column of a book listing is LIKE %t%
// (t bound), as (id, shuMing, ISBN) rows in id order.
store::HangJieGuo souSuo(const QString& t, const QString& zhuangTai);

// Title, ISBN, status and borrower of the record; youHang is false when no record has this id.
struct DuShuJieGuo : store::JieGuo {
    bool youHang = false;
    QString shuMing;
    QString ISBN;
    QString zhuangTai;
    QString jieYueReng;
};
DuShuJieGuo duShu(Id id);

// Books a scanned code names: the id (when the code is digits only) or the exact ISBN,
// as (id, shuMing, ISBN, zhuangTai) rows in id order.
store::HangJieGuo anMa(const QString& ma);

// What a lend or a return wrote, as an undo needs it: the book's title and ISBN as they
// were written, and the loan record opened or closed with its borrower (jiLuId 0: none).
struct JieHuanJieGuo : store::JieGuo {
    QString shuMing;
    QString ISBN;
    Id jiLuId = 0;
    QString jieYueRen;
};

// zhuangTai becomes "已借" and jieYueReng the borrower; a loan record opens, due after
// the loan period. Only a book still "未借" is lent (else BeiZhan, nothing written).
JieHuanJieGuo jieChu(Id id, const QString& jieYueRen, const QDate& jinTian);
// zhuangTai becomes "未借" and jieYueReng the empty text; the loan record closes. Only a
// book still "已借" is returned (else BeiZhan, nothing written).
JieHuanJieGuo huanHui(Id id, const QDate& jinTian);

// Undo of the return `huan`: the book is lent again to the same borrower and the same
// record is open again, dates unchanged. Undo of the lend `jie`: the book is back on the
// shelf with no borrower and the record it opened is gone. Either only while the book is
// exactly as that write left it (status, borrower, title, ISBN, and its record the latest
// one); else BeiZhan and nothing written, so an undo never overrides another desk.
store::JieGuo cheXiaoHuanHui(Id id, const JieHuanJieGuo& huan);
store::JieGuo cheXiaoJieChu(Id id, const JieHuanJieGuo& jie);

// Distinct non-empty borrower names stored in jieYueReng, sorted.
QStringList jieYueRenMing();

}  // namespace jiehuan
