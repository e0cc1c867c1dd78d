#pragma once
// Loan records beside the book table: one row per lending, opened, renamed and closed in
// the same transaction as the write to shuJi that causes it, so the two never disagree.
#include "database.h"

#include <QDate>
#include <QStringList>
#include <QVector>

namespace jieyue {

using store::Id;
using store::YuJu;

constexpr int MO_REN_JIE_QI = 30;  // days, until the library sets its own
constexpr int ZUI_DUAN_JIE_QI = 1;
constexpr int ZUI_CHANG_JIE_QI = 365;

// Statements that bring the records in line with the books, whatever wrote them: every lent
// book without an open record gets one with an unknown lending date and no due date, open
// records of books no longer lent are closed, and their borrowers follow the books. Run where
// a database comes from elsewhere (an import, a copy to a server) or lost its records, never
// at an ordinary start: it reads every book.
QVector<YuJu> duiQi(bool fuWuQi);
// Run at every open: open records of books that are no longer lent, or lent to someone else
// (what a program that keeps no records leaves when it writes the file), are closed and
// renamed as duiQi does. Reads only the open records, through their index, and writes only
// when one is out of line.
store::JieGuo genShang();

// The loan period stored in the database (so it travels with backups).
int jieQi();
store::JieGuo sheZhiJieQi(int tian);

// Statements that bring the open record of book `shuId` in line with its row in shuJi:
// opened (lent today, due today + the loan period) when the book is lent and has none,
// renamed when its borrower changed (and then no longer its reader's), closed today when it is
// no longer lent. An open record without a reader is linked to the active reader whose card
// is its borrower text, else to the one active reader of that name.
QVector<YuJu> tongBu(Id shuId, const QDate& jinTian);
// The book just added under the title `shuMing` gets its open record when it is lent.
QVector<YuJu> kaiQiXinShu(const QString& shuMing, const QDate& jinTian);
// Every lent book without an open record gets one, lent on `jinTian` (after a bulk add).
QVector<YuJu> kaiQiQueShao(const QDate& jinTian);
// The book is being deleted: its open record is closed today and marked as deleted.
QVector<YuJu> shanChuShu(Id shuId, const QDate& jinTian);
// The same for the book whose id is the SQL expression `shuId` with its values `bangDing`.
QVector<YuJu> shanChuShu(const QString& shuId, const QVariantList& bangDing, const QDate& jinTian);
// Every record goes (a reset that clears the books).
QVector<YuJu> qingKong();
// Reads the open record of book `shuId` as one row (id, borrower), so that a lend or a
// return can tell which record it opened or closed.
QVector<YuJu> duKaiQi(Id shuId);
// An undone return: the closed record `jiLuId` of book `shuId` is open again, exactly as it
// was, but only while it is the book's latest record (the statement must change a row).
QVector<YuJu> chongKai(Id jiLuId, Id shuId);
// An undone lend: the open record `jiLuId` of book `shuId` goes, as if never opened (the
// statement must change a row).
QVector<YuJu> cheXiaoKaiQi(Id jiLuId, Id shuId);

// Lists in the columns of lieBiaoTou(), as texts.
enum class LieBiao { DangQian, YuQi, LiShi };
store::HangJieGuo lieChu(LieBiao lb, const QDate& jinTian, const QString& souSuo = QString());
// The same rows handed over one by one (seven texts each), for large lists.
store::JieGuo lieChu(LieBiao lb, const QDate& jinTian, const QString& souSuo,
                     const std::function<void(const QString* hang)>& meiHang);
const QStringList& lieBiaoTou();
constexpr int YU_QI_LIE = 6;  // 逾期天数: empty unless overdue
// The same lists with the reader's card and class after the seven columns (nine texts, headers
// lieBiaoTouDuZhe(); both empty for a loan to a free name); `banJi` not empty: only the loans of
// readers of that class.
store::HangJieGuo lieChuDuZhe(LieBiao lb, const QDate& jinTian, const QString& souSuo, const QString& banJi);
// The same rows appended to `kuai` (9 columns), read as the engine keeps them.
store::JieGuo lieChuDuZhe(LieBiao lb, const QDate& jinTian, const QString& souSuo, const QString& banJi,
                          store::HangKuai* kuai);
store::JieGuo lieChuDuZhe(LieBiao lb, const QDate& jinTian, const QString& souSuo, const QString& banJi,
                          const std::function<void(const QString* hang)>& meiHang);
const QStringList& lieBiaoTouDuZhe();
// The one statement behind those lists: eleven columns (the seven, then guiHuan, shuYiShanChu,
// card and class), which the readers above shape into the listed texts.
YuJu lieBiaoYuJu(LieBiao lb, const QDate& jinTian, const QString& souSuo, const QString& banJi);
constexpr int KA_HAO_LIE = 7;
constexpr int BAN_JI_LIE = 8;

// Open loans whose due date has passed.
store::ZhiJieGuo yuQiShu(const QDate& jinTian);

// Texts shown for what a record does not know.
inline const QString WEI_ZHI = QStringLiteral("未知");
inline const QString YI_SHAN_CHU = QStringLiteral("（书已删除）");
// How a closed loan ended, shown after its closing date where the lists show it: "（遗失）"
// (guanBiFangShi) or "（书已删除）" (shuYiShanChu), with "，逾期N天" inside the brackets when it
// closed after its due date ("（已还，逾期N天）" for a late return); empty for a return in time,
// whose date says it. Dates as stored; an unreadable one gives no days.
QString guanBiShuoMing(const QString& yingHuanRiQi, const QString& guiHuanRiQi, bool shuYiShanChu,
                       const QString& guanBiFangShi);

}  // namespace jieyue
