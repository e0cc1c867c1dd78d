#pragma once
// What the central table shows, as plain texts, for export, printing and labels.
#include <QStringList>
#include <QVector>

namespace liebiaowenjian {

struct BiaoGeNeiRong {
    QStringList biaoTou;
    QVector<QStringList> hang;
    QVector<bool> shuZi;  // per column: every filled cell is a number
};

// Header labels and cell texts of qsim_BiaoGe; a "密码" column (only a mask) is left out.
BiaoGeNeiRong duQuBiaoGe();

// A decimal number a spreadsheet keeps exactly as written: no sign but "-", no leading
// zero, no exponent, at most nine digits before the point. Longer digit runs (ISBNs,
// phone numbers) stay text so that they are not shown in exponent form or rounded.
bool shiShuZi(const QString& t);

// Id and title of every row when the table lists books (its header is the book
// header); false otherwise.
bool shuJiHang(const BiaoGeNeiRong& n, QStringList* id, QStringList* shuMing);

}  // namespace liebiaowenjian
