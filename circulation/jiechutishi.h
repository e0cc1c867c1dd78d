#pragma once
// A lent book's row in the borrower-side table says who has it and until when: both in the
// tool tip of each of its cells, and the row in red once the due date has passed.
#include "database.h"

class QAbstractItemModel;

namespace jiechu {

// Row `hang` of `m` shows the lent book of `shu`, a row of jiehuan::souSuoJieChu (id, title,
// ISBN, borrower, due date).
void biaoHang(QAbstractItemModel* m, int hang, const store::Hang& shu);

// The first three columns of those rows: what the table shows.
store::HangJi xianShiLie(const store::HangJi& hang);

}  // namespace jiechu
