#pragma once
// The central table written to a spreadsheet file, replacing the target atomically.
#include "biaogeneirong.h"

#include <QString>

namespace houtai {
class JinDu;
}

namespace liebiaowenjian {

// Both writers may run off the window's thread; `jd` (may be null) hears the rows written and
// is asked between rows whether to stop: a stopped export leaves the target as it was and
// fails with "已取消。".

// UTF-8 with a byte-order mark, every field quoted, CRLF line ends; a cell that a spreadsheet
// would take as a formula (= + - @ tab or CR first, and not a plain number) starts with "'".
bool xieCsv(const QString& lu, const BiaoGeNeiRong& n, QString* cuoWu, houtai::JinDu* jd = nullptr);
// One sheet: bold frozen header, fitted column widths, numbers as numbers, texts as texts.
// Rows go out as they are written (the library's constant-memory mode), texts inline.
bool xieXlsx(const QString& lu, const BiaoGeNeiRong& n, QString* cuoWu, houtai::JinDu* jd = nullptr);

}  // namespace liebiaowenjian
