#pragma once
// What the central table shows, as plain texts, for export, printing and labels.
#include "biaoge.h"

#include <QStringList>
#include <QVector>

namespace liebiaowenjian {

struct BiaoGeNeiRong {
    QStringList biaoTou;
    QVector<QStringList> hang;
    QVector<bool> shuZi;  // per column: every filled cell is a number
    // What the table listed; its columns are those kept here.
    liebiao::JiLu jiLu;
};

// Header labels and cell texts of qsim_BiaoGe with the record of what it lists; the password
// column (only a mask) is left out. `fenDuan`: a long table is read in parts, the window's
// timers and repaints running between them (user input waits); a listing that changes
// meanwhile is read again from the start, so the copy is always of one listing.
BiaoGeNeiRong duQuBiaoGe(bool fenDuan = false);

// The title a printout or an export of `n` carries: "墨舟 书籍列表", "墨舟 逾期清单" ...
QString biaoTi(const BiaoGeNeiRong& n);

// A decimal number a spreadsheet keeps exactly as written: no sign but "-", no leading
// zero, no exponent, at most nine digits before the point. Longer digit runs (ISBNs,
// phone numbers) stay text so that they are not shown in exponent form or rounded.
bool shiShuZi(const QString& t);

// A list of stored books gets the columns 索书号, 位置, 入藏日期 and 库存状态 from the books'
// holdings, when any book has some; the listed columns stay as they are. False with the
// reason when they cannot be read.
bool jiaGuanCang(BiaoGeNeiRong* n, QString* cuoWu);

// Id and title of every row when the table lists the stored books; false otherwise.
bool shuJiHang(const BiaoGeNeiRong& n, QStringList* id, QStringList* shuMing);

}  // namespace liebiaowenjian
