/*
 * Asks for confirmation, writes the state through guancang::sheZhuangTai with today's date from
 * shizhong, then turns each store::JieJu outcome into a prompt. Only a completed write calls
 * liebiao::gengXinShuJi for the book, signals tongzhi::shuJiBianLe and returns true. A missing row
 * also refreshes the book's listing; a conflict or a failure leaves the lists as they are.
 */
#include "kucunzhuangtai.h"

#include "biaoge.h"
#include "guancang.h"
#include "shizhong.h"
#include "tishi.h"
#include "tongzhi.h"

namespace kucunzhuangtai {

bool sheZhi(QWidget* fu, qlonglong id, const QString& shuMing, const QString& zhuangTai)
{
    // Registering the lost state (guancang::YI_SHI) adds a warning that an open loan of the book
    // will end as lost.
    const QString wen = zhuangTai.isEmpty()
                            ? QStringLiteral("确定清除ID:【%1】   书名:【%2】   的库存状态，使其回到书架吗？").arg(id).arg(shuMing)
                            : QStringLiteral("确定把ID:【%1】   书名:【%2】   登记为%3吗？").arg(id).arg(shuMing, zhuangTai)
                                  + (zhuangTai == guancang::YI_SHI
                                         ? QStringLiteral("\n若此书已借出，它的借阅将以遗失结束，借阅人仍记在记录里。")
                                         : QString());
    if (!tishi::queRen(fu, tishi::TI_SHI, wen))
        return false;
    const guancang::SheJieGuo jg = guancang::sheZhuangTai(id, zhuangTai, shizhong::jinTian());
    switch (jg.jieJu) {
    case store::JieJu::Wan:
        break;
    // A conflict shows the store's own explanation when it has one, else a generic request to try
    // again.
    case store::JieJu::BeiZhan:
        tishi::xinXi(fu, tishi::TI_SHI, jg.shuoMing.isEmpty() ? QStringLiteral("另一个终端刚改动了这本书，请再试一次。")
                                                              : jg.shuoMing);
        return false;
    case store::JieJu::HangMeiLe:
        liebiao::gengXinShuJi(fu, id);
        tishi::xinXi(fu, tishi::TI_SHI, QStringLiteral("所选书籍记录已不存在。"));
        return false;
    case store::JieJu::ShiBai:
        tishi::cuoWu(fu, QStringLiteral("保存失败。error：") + jg.cuoWu);
        return false;
    }
    liebiao::gengXinShuJi(fu, id);
    tongzhi::shuJiBianLe();
    tishi::xinXi(fu, tishi::TI_SHI,
                 zhuangTai.isEmpty() ? QStringLiteral("已清除库存状态，此书回到书架。")
                                     : QStringLiteral("已登记为%1。").arg(zhuangTai)
                                           + (jg.guanBiJieYue ? QStringLiteral("它的借阅已以遗失结束。") : QString()));
    return true;
}

}  // namespace kucunzhuangtai
