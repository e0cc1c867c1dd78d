/*
 * Makes the one notifier lazily under the application object and emits its bianLe signal on
 * request.
 */
#include "tongzhi.h"

#include <QCoreApplication>
#include <QPointer>

shuJiTongZhi* shuJiTongZhi::zhiYou()
{
    static QPointer<shuJiTongZhi> dan;
    if (!dan)
        dan = new shuJiTongZhi(QCoreApplication::instance());
    return dan;
}

namespace tongzhi {

void shuJiBianLe()
{
    emit shuJiTongZhi::zhiYou()->bianLe();
}

}  // namespace tongzhi
