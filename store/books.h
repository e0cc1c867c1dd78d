#pragma once
#include "database.h"
#include "shujiziduan.h"

#include <QDate>
#include <QString>

#include <functional>

// Statements on shuJi. Plain values in; rows, values or an outcome with the driver's text out.
namespace shuji {

using store::Id;

// The columns of lieBiaoLie(), every row in id order.
store::YuJu suoYouYuJu();
// The columns of lieBiaoLie() of the book with this id (no row when there is none).
store::YuJu yiHangYuJu(Id id);
// Rows whose any column is LIKE %t% (t bound once per column; "%" and "_" in t
// stay wildcards), in id order.
store::YuJu moHuChaXunYuJu(const QString& t);

struct DuShuJieGuo : store::JieGuo {
    bool youHang = false;
    ShuJi shu;
};

// Whether a row has exactly this title (case and blanks count): youHang.
store::ZhiJieGuo shuMingCunZai(const QString& shuMing);
// MAX(id); NULL for an empty table.
store::ZhiJieGuo zuiDaId();
store::ZhiJieGuo idCunZai(Id id);
// The stored values of that id; NULL cells read as the empty text.
DuShuJieGuo duQu(Id id);

// Every write keeps the book's loan record in line with its status and borrower, in the
// same transaction (see loans.h); `jinTian` dates what it opens or closes.
// Adds nothing (BeiZhan) when a book with this exact title is stored, checked inside the
// write, so that of two desks adding one title only one succeeds. The id is taken inside the
// write as well: `xianShiId` (the id the desk showed, the highest stored + 1 when it read)
// unless another desk has meanwhile stored that id or a higher one, then the highest stored
// + 1. `id` is the one the book got.
struct ZengJieGuo : store::JieGuo {
    Id id = 0;
};
ZengJieGuo zengJia(Id xianShiId, const ShuJi& s, const QDate& jinTian);
// Every stored title, in id order (one text per row).
store::HangJieGuo suoYouShuMing();
// Adds the books in one transaction, all or none; each gets the highest stored id + 1
// at the moment it is written, so they follow the catalogue in file order. Lent ones
// get their loan record, lent on `jinTian`. `jiXu`, when set, hears how many books are
// written so far before each next one; false undoes them all (see store::shiWu).
// `hou` runs last in the same transaction (the holdings of the new books, by their titles).
store::JieGuo piLiangZengJia(const QVector<ShuJi>& shu, const QDate& jinTian,
                             const std::function<bool(int yiXie)>& jiXu = {}, const QVector<store::YuJu>& hou = {});
// Deletes the row and sets the table's sequence back to the highest remaining id
// (left alone when none remains), both in one transaction. The book's row is locked before
// its open loan is closed, so a lend that another desk commits meanwhile is closed with it.
store::JieGuo shanChu(Id id, const QDate& jinTian);
// What a write of an existing book found. The later of two desks wins, so the write goes
// ahead even when another desk changed the book since it was read; `jiu` is what it replaced,
// so the desk can say so. Nothing is written when the book is gone (HangMeiLe) or the new
// title belongs to another book (BeiZhan), both checked inside the write.
// A write that would make a lost, damaged or withdrawn book lent is refused too (BeiZhan with
// shuoMing, the reason in words).
struct GaiJieGuo : store::JieGuo {
    ShuJi jiu;  // the stored values right before the write
    QString shuoMing;
};
// Rewrites every field of the row.
GaiJieGuo xiuGai(Id id, const ShuJi& s, const QDate& jinTian);
// The field stored in column `lie`; a name that is no field of the table (the id's included) is
// refused without a statement.
GaiJieGuo gengXinLie(Id id, const QString& lie, const QString& zhi, const QDate& jinTian);

}  // namespace shuji
