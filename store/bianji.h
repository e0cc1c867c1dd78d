#pragma once
#include "database.h"

#include <QString>

// Single-value writes from the central table. Plain values in; success or the driver's text out.
namespace bianji {

using JieGuo = store::XieJieGuo;

// Column numbers of the administrator's users listing: 1 user, 2 password (stored hashed),
// 3 leiXing. Any other column is refused without touching the database.
JieGuo gengXinYongHu(int id, int lie, const QString& zhi);

// Column numbers of the book listing, 1 (shuMing) to 10 (beiZhu). The field name comes from
// a fixed table by number; any other column is refused without touching the database.
JieGuo gengXinShuJi(int id, int lie, const QString& zhi);

// Whether any account already carries this exact name.
bool yongHuMingCunZai(const QString& ming);
// Whether any book already carries this exact title.
bool shuMingCunZai(const QString& shuMing);

} // namespace bianji
