#pragma once
// The holdings of a book beside its row in shuJi: call number, shelf, acquisition date, and a
// state that takes it out of circulation (lost, damaged, withdrawn) with its date and remark.
// One row of shuJiKuoZhan per book where any of them is set; a book without one has none.
#include "database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace guancang {

using store::Id;

inline const QString YI_SHI = QStringLiteral("遗失");
inline const QString SUN_HUAI = QStringLiteral("损坏");
inline const QString TI_CHU = QStringLiteral("剔除");
// The states, in the order they are offered.
const QStringList& zhuangTaiMing();

struct GuanCang {
    QString suoShuHao;       // call number, e.g. I247.5/12
    QString weiZhi;          // shelf or room
    QString ruCang;          // yyyy-MM-dd
    QString kuCunZhuangTai;  // empty, or one of zhuangTaiMing()
    QString kuCunRiQi;       // when the state was set
    QString kuCunBeiZhu;
};

// The fields that are edited as text, as columns of shuJiKuoZhan, in listing order; the
// state is set and cleared by sheZhuangTai alone.
const QStringList& wenBenLie();

struct DuJieGuo : store::JieGuo {
    GuanCang g;  // all empty for a book without holdings
};
DuJieGuo duQu(Id shuJiId);

// Why a book in state `zhuangTai` is not lent, in words for the desk.
QString buKeJie(const QString& zhuangTai);
// An SQL condition that holds when the book whose id is the SQL expression `shuId` is in no
// state (binds nothing).
QString keJieTiaoJian(const QString& shuId);
// The book's state when it has one and the reason it is not lent; empty when it may be lent
// (or the read failed).
QString buKeJieShuoMing(Id shuJiId);

// Writes the text field `lie` (one of wenBenLie()) of book `shuJiId`; a row that is left
// with nothing goes. HangMeiLe when there is no such book.
store::JieGuo gengXinLie(Id shuJiId, const QString& lie, const QString& zhi);
// Writes every text field of `g` (its state fields are not touched).
store::JieGuo xieRu(Id shuJiId, const GuanCang& g);

// What setting or clearing a state did.
struct SheJieGuo : store::JieGuo {
    QString shuoMing;      // with BeiZhan: why it was refused, in words
    bool guanBiJieYue = false;  // a lent book's open loan was closed as lost
};
// Sets the state `zhuangTai` (empty: clears it, the book is back on the shelf) dated `jinTian`.
// A lent book can only be marked lost: in the same transaction its open loan closes as lost
// (guanBiFangShi "遗失", its reader kept) and the book is no longer lent. Damaged or withdrawn
// is refused for a lent book (BeiZhan with shuoMing). HangMeiLe when there is no such book.
SheJieGuo sheZhuangTai(Id shuJiId, const QString& zhuangTai, const QDate& jinTian);

// The statements that drop the holdings of the book whose id is the SQL expression `shuId`
// with its values (a delete, or a new book taking an id a deleted one left behind).
QVector<store::YuJu> shanChuShu(const QString& shuId, const QVariantList& bangDing);
// Every row goes (a reset that clears the books).
QVector<store::YuJu> qingKong();

// The labels of the text fields a file carries (CSV import, exports), in the order of
// wenJianLie(): 索书号, 位置, 入藏日期.
const QStringList& wenJianBiaoQian();
const QStringList& wenJianLie();
// The statements that give the book with exactly the title `shuMing` the non-empty text fields
// of `g` (an empty one keeps what is stored), its row made when it has none.
QVector<store::YuJu> anShuMingXieRu(const QString& shuMing, const GuanCang& g);
// Every row of holdings as (shuJiId, suoShuHao, weiZhi, ruCang, kuCunZhuangTai), by id.
store::HangJieGuo suoYou();

// The holdings listing: id, title, call number, location, state, as texts in id order, of
// the books where any of those columns holds `souSuo` (empty: every book), with the state
// `zhuangTai` when given ("无" for books in no state).
inline const QString WU_ZHUANG_TAI = QStringLiteral("无");
const QStringList& lieBiaoTou();
store::HangJieGuo lieChu(const QString& souSuo, const QString& zhuangTai = QString());

}  // namespace guancang
