#pragma once
#include "listing.h"

#include <QString>

// Statements on shuJi. Plain values in; rows or a result with the driver's text out.
namespace shuji {

// Eleven columns in listing order, all rows in id order.
HangJi suoYou();
// Rows whose any column is LIKE %t% (t bound), in id order.
HangJi moHuChaXun(const QString& t, bool* ok = nullptr);

struct XieJieGuo {
    bool chengGong = false;
    QString cuoWu;
};

} // namespace shuji
