#pragma once
#include "database.h"

#include <QDate>
#include <QString>

// Statements on shuJi. Plain values in; rows, values or an outcome with the driver's text out.
namespace shuji {

using store::Id;

// The eleven columns in listing order, every row in id order.
store::YuJu suoYouYuJu();
// Rows whose any column is LIKE %t% (t bound once per column; "%" and "_" in t
// stay wildcards), in id order.
store::YuJu moHuChaXunYuJu(const QString& t);

// The ten stored columns of a book besides its id, in listing order.
struct ShuJi {
    QString shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi, zhuangTai, jieYueReng, beiZhu;
};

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
// Adds nothing (chongTu) when a book with this exact title is stored, checked inside the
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
// get their loan record, lent on `jinTian`.
store::JieGuo piLiangZengJia(const QVector<ShuJi>& shu, const QDate& jinTian);
// Deletes the row and sets the table's sequence back to the highest remaining id
// (left alone when none remains), both in one transaction. The book's row is locked before
// its open loan is closed, so a lend that another desk commits meanwhile is closed with it.
store::JieGuo shanChu(Id id, const QDate& jinTian);
// What a write of an existing book found. The later of two desks wins, so the write goes
// ahead even when another desk changed the book since it was read; `jiu` is what it replaced,
// so the desk can say so. Nothing is written when the book is gone (!youHang) or the new
// title belongs to another book (chongTu), both checked inside the write.
struct GaiJieGuo : store::JieGuo {
    bool youHang = false;
    ShuJi jiu;  // the stored values right before the write
};
// Rewrites all ten columns of the row.
GaiJieGuo xiuGai(Id id, const ShuJi& s, const QDate& jinTian);
// One column of the book listing, 1 (shuMing) to 10 (beiZhu); the field name comes
// from a fixed table by number, any other column is refused without a statement.
GaiJieGuo gengXinLie(Id id, int lie, const QString& zhi, const QDate& jinTian);
// Column `lie` (1 to 10) of a book's values.
QString lieZhi(const ShuJi& s, int lie);

}  // namespace shuji
