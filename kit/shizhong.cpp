/*
 * Gives today's date, or the fixed day sheZhi last set if valid.
 */
#include "shizhong.h"

namespace shizhong {

namespace {
QDate guDing;
}

QDate jinTian()
{
    return guDing.isValid() ? guDing : QDate::currentDate();
}

void sheZhi(const QDate& riQi)
{
    guDing = riQi;
}

}  // namespace shizhong
