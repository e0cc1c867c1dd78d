#include "daochu.h"

#include "fuwuqibeifen.h"
#include "kuaizhao.h"

namespace store {

JieGuo daoChu(const QString& yuan, const QString& mu)
{
    // On a server the live database is no file; its copy is still one.
    if (shiFuWuQi() && yuan == shuJuKuLuJing())
        return fuWuQiDaoChu(mu);
    return wenJianDaoChu(yuan, mu);
}

}  // namespace store
