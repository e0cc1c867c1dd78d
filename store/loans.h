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

// Creates the loan and settings tables when missing, gives every lent book without an
// open record one with an unknown lending date and no due date, and closes open records
// of books no longer lent (written by a program that keeps no records). Run at every open.
store::JieGuo zhunBei();
// The statements that create the loan tables when they are missing.
QVector<YuJu> jianBiao();
// The same for a database file, whatever the program is connected to.
QVector<YuJu> wenJianJianBiao();
// What zhunBei runs, for a database file, whatever the program is connected to.
QVector<YuJu> wenJianZhunBei();

// The loan period stored in the database (so it travels with backups).
int jieQi();
store::JieGuo sheZhiJieQi(int tian);

// Statements that bring the open record of book `shuId` in line with its row in shuJi:
// opened (lent today, due today + the loan period) when the book is lent and has none,
// renamed when its borrower changed, closed today when it is no longer lent.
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
// Each of these statement lists starts by creating the tables when missing, so a write
// never fails on a file whose tables could not be made when it was opened.

// Lists in the columns of lieBiaoTou(), as texts.
enum class LieBiao { DangQian, YuQi, LiShi };
store::HangJieGuo lieChu(LieBiao lb, const QDate& jinTian, const QString& souSuo = QString());
// The same rows handed over one by one (seven texts each), for large lists.
store::JieGuo lieChu(LieBiao lb, const QDate& jinTian, const QString& souSuo,
                     const std::function<void(const QString* hang)>& meiHang);
const QStringList& lieBiaoTou();
constexpr int YU_QI_LIE = 6;  // 逾期天数: empty unless overdue

// Open loans whose due date has passed.
store::ZhiJieGuo yuQiShu(const QDate& jinTian);

// Texts shown for what a record does not know.
inline const QString WEI_ZHI = QStringLiteral("未知");
inline const QString YI_SHAN_CHU = QStringLiteral("（书已删除）");

}  // namespace jieyue
