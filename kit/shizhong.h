#pragma once
// Today's date for loan records; tests set a day of their own.
#include <QDate>

namespace shizhong {

QDate jinTian();
// A fixed day from now on; an invalid date goes back to the real clock.
void sheZhi(const QDate& riQi);

}  // namespace shizhong
