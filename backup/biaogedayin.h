#pragma once
// Drawing the central table and book labels onto a printer (or a PDF printer).
#include "biaogeneirong.h"

#include <QString>
#include <QStringList>

class QPrinter;

namespace liebiaowenjian {

// Portrait, or landscape when the columns at their natural width need it.
void sheZhiFangXiang(QPrinter* p, const BiaoGeNeiRong& n);
// Pages with the title, the print date and "第 i 页，共 N 页"; the header row on every page.
void huaBiaoGe(QPrinter* p, const QString& biaoTi, const BiaoGeNeiRong& n);

// An A4 sheet of 3 x 8 labels of 70 x 37 mm.
constexpr int BIAO_QIAN_LIE = 3;
constexpr int BIAO_QIAN_HANG = 8;
constexpr int BIAO_QIAN_SHU = BIAO_QIAN_LIE * BIAO_QIAN_HANG;
void sheZhiBiaoQianZhi(QPrinter* p);
// One label per book, from position `qiShi` (1 = top left, row by row) of the first
// sheet: the title shortened to fit, a Code 128 barcode of the id and the id.
// False, with the barcode library's text, when an id cannot be encoded.
bool huaBiaoQian(QPrinter* p, const QStringList& id, const QStringList& shuMing, int qiShi, QString* cuoWu);

}  // namespace liebiaowenjian
