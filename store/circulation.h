#pragma once
#include "database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Statements of lending and return on shuJi. Plain values in; rows, values or an
// outcome with the driver's text out.
namespace jiehuan {

using store::Id;

// Books whose zhuangTai equals `zhuangTai` and any other column of a book listing is LIKE %t%
// (t bound), as (id, shuMing, ISBN) rows in id order.
store::HangJieGuo souSuo(const QString& t, const QString& zhuangTai);

// Lent books as souSuo(t, "已借") finds them, each with what its open loan record says:
// (id, shuMing, ISBN, borrower, due date) rows in id order. The borrower is the book's own;
// the due date is empty when the book has no open record or the record no due date.
store::HangJieGuo souSuoJieChu(const QString& t);
// The same row for the one book `id` (no row when it is not lent).
store::HangJieGuo jieChuXiangQing(Id id);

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
    QString shuoMing;  // with BeiZhan: the refusal in words for the desk, when it is known
};

// zhuangTai becomes "已借" and jieYueReng the borrower; a loan record opens, due after
// the loan period. Only a book still "未借" and in no holdings state (lost, damaged,
// withdrawn) is lent (else BeiZhan, nothing written; shuoMing names the state).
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

// ---- lending to a reader of the register (duzhe.h) ----

// Why a lend or a renewal was refused.
enum class JuJue {
    Wu,            // not refused
    MeiYouDuZhe,   // no such reader
    TingYong,      // the reader is 停用
    ShuBuKeJie,    // the book is gone, not on the shelf, or lost, damaged or withdrawn
    ChaoXian,      // the reader has as many open loans as the kind allows
    YuQi,          // the reader has an overdue loan and the block is on
    YiGuiHuan,     // renewal: the loan is closed or gone
    XuJieYiMan,    // renewal: no renewal left
};
struct DuZheJieChuJieGuo : JieHuanJieGuo {
    JuJue juJue = JuJue::Wu;  // with jieJu BeiZhan; shuoMing names the overdue titles
    QStringList yuQiShuMing;  // the overdue titles, when refused for them
    int xianE = 0;            // the reader's limit, when refused for it
};
// Lends book `shuId` to reader `duZheId`: the book's borrower and the record's borrower text
// are the reader's name, the record names the reader. Inside the write transaction, with the
// reader's row locked (so two desks lending to one reader at once are taken one after the other):
// the reader is 在用, has fewer open loans than the limit of its kind, and, while the overdue
// block is on, no overdue loan, unless `chaoXianQueRen` (an administrator's confirmation, see
// queRenWenBen) is given, which the record then keeps. Refused: BeiZhan with juJue, nothing
// written. An undo is cheXiaoJieChu as for any lend.
DuZheJieChuJieGuo jieGeiDuZhe(Id shuId, Id duZheId, const QDate& jinTian, const QString& chaoXianQueRen = QString());
// The text kept in a record lent past the overdue block: who confirmed it, and when.
QString queRenWenBen(const QString& guanLiYuan, const QDateTime& shiJian);

// Renewal of the open loan record `jiLuId`: due the loan period after its due date (after
// today when that date is past or unknown), one renewal more. Refused (BeiZhan with juJue) when
// the record is closed, no renewal is left, or, while the block is on, the loan or another open
// loan of its reader is overdue. `yingHuanRiQi` is the new due date.
struct XuJieJieGuo : store::JieGuo {
    JuJue juJue = JuJue::Wu;
    QString shuoMing;
    QStringList yuQiShuMing;
    QString yingHuanRiQi;
};
XuJieJieGuo xuJie(Id jiLuId, const QDate& jinTian);

// Distinct non-empty borrower names stored in jieYueReng, sorted.
QStringList jieYueRenMing();

}  // namespace jiehuan
