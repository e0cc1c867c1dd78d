#pragma once
// The central table written to a spreadsheet file, replacing the target atomically.
#include "biaogeneirong.h"

#include <QString>

namespace liebiaowenjian {

// UTF-8 with a byte-order mark, every field quoted, CRLF line ends; a cell that a spreadsheet
// would take as a formula (= + - @ tab or CR first, and not a plain number) starts with "'".
bool xieCsv(const QString& lu, const BiaoGeNeiRong& n, QString* cuoWu);
// One sheet: bold frozen header, fitted column widths, numbers as numbers, texts as texts.
bool xieXlsx(const QString& lu, const BiaoGeNeiRong& n, QString* cuoWu);

}  // namespace liebiaowenjian
