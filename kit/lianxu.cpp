/*
 * Thin steps of the records chain over tishi and buju: each turns a store::JieGuo or a choice into
 * a prompt and a true or false that tells the panel whether to go on.
 */
#include "lianxu.h"

#include "buju.h"
#include "tishi.h"

namespace lianxu {

void juJue(QWidget* fu, QWidget* ziDuan, const QString& wenZi, const QString& biaoTi, Ti ti)
{
    buju::xianShiZiDuan(ziDuan);
    if (ti == Ti::PuTong)
        tishi::puTong(fu, biaoTi, wenZi);
    else
        tishi::xinXi(fu, biaoTi, wenZi, ti == Ti::XinXiMoTai);
}

bool duDao(QWidget* fu, const store::JieGuo& du)
{
    if (du.wan())
        return true;
    tishi::duShiBai(fu, du.cuoWu);
    return false;
}

bool queRen(QWidget* fu, const QString& wenZi)
{
    return tishi::queRen(fu, tishi::TI_SHI, wenZi);
}

bool xieWan(QWidget* fu, const store::JieGuo& jg, const BaoGao& b)
{
    // Stays null for ShiBai and is ignored when the BaoGao callback is empty, so both cases fall
    // to the error prompt with the driver's text.
    const std::function<void()>* bu = nullptr;
    switch (jg.jieJu) {
    case store::JieJu::Wan:
        return true;
    case store::JieJu::BeiZhan:
        bu = &b.beiZhan;
        break;
    case store::JieJu::HangMeiLe:
        bu = &b.hangMeiLe;
        break;
    case store::JieJu::ShiBai:
        break;
    }
    if (bu && *bu)
        (*bu)();
    else
        tishi::cuoWu(fu, b.shiBai + jg.cuoWu);
    return false;
}

void chengGong(QWidget* fu, const QString& wenZi, bool moTai, const std::function<void()>& qingKong,
               const std::function<void()>& chongLie)
{
    tishi::xinXi(fu, tishi::TI_SHI, wenZi, moTai);
    if (qingKong)
        qingKong();
    if (chongLie)
        chongLie();
}

QString tiHuanShuoMing(const QString& duiXiang, const QVector<TiHuan>& ziDuan)
{
    QString t;
    // A field counts only when the stored value differs from both what the user confirmed over and
    // what was written: confirmed "A", stored "B", written "C" is listed, while stored "C" is not.
    for (const TiHuan& z : ziDuan)
        if (z.cunDe != z.queRen && z.cunDe != z.xieRu)
            t += QStringLiteral("\n") + z.biaoQian + QStringLiteral(":【") + z.xianShi + QStringLiteral("】");
    if (t.isEmpty())
        return t;
    return QStringLiteral("\n另一台电脑在你确认前改过") + duiXiang + QStringLiteral("，它写入的以下值已被你的修改替换：")
           + t;
}

}  // namespace lianxu
