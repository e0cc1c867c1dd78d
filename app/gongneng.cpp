#include "gongneng.h"

#include "bangzhu.h"
#include "beifenggongnenglan.h"
#include "jiehuangongnenglan.h"
#include "jieyuejilugongnenglan.h"
#include "mainwindow.h"
#include "shujigongnenglan.h"

#include <QPushButton>

#include <algorithm>

namespace gongneng {

namespace {

// A panel class of a function's own folder as the content of the bar.
template <typename MianBan>
QWidget* mianBan(MainWindow& w, QGroupBox* box)
{
    w.qgb_GongNengMianBan = new MianBan(box);
    return w.qgb_GongNengMianBan;
}

}  // namespace

// A friend of the window: the rows name its private builders and slots.
const QVector<GongNeng>& biao()
{
    static const QVector<GongNeng> hang = {
        {DengLu, QString(), QString(), QStringLiteral("请登录"), 382, QString(), QString(), &bangzhu::dengLu, nullptr,
         false, [](MainWindow& w, QGroupBox* box) { return w.jianDengLu(box); }, nullptr, nullptr, nullptr},
        {YongHu, QStringLiteral("用户"), QStringLiteral("【用户】功能"), QStringLiteral("【用户】功能"), 250,
         QStringLiteral("用户"), QStringLiteral("此界面为用户功能界面。"), &bangzhu::yongHu, nullptr, true,
         [](MainWindow& w, QGroupBox* box) { return w.jianYongHu(box); }, &MainWindow::qpb_YongHu,
         &MainWindow::qpb_YongHu_onclick,
         [](MainWindow& w, const std::function<void()>& liang) {
             for (int n = 0; n < 4; ++n) {
                 w.xianShiYongHuZiBiaoDan(n);
                 liang();
             }
         }},
        {ShuJi, QStringLiteral("书籍"), QStringLiteral("【书籍】功能"), QStringLiteral("【书籍】功能"), 250,
         QStringLiteral("书籍"), QStringLiteral("此界面为书籍功能界面。"), &bangzhu::shuJi, nullptr, true,
         &mianBan<shuJiGongNengLan>, &MainWindow::qpb_ShuJi, &MainWindow::qpb_ShuJi_onclick,
         [](MainWindow& w, const std::function<void()>& liang) {
             auto* p = qobject_cast<shuJiGongNengLan*>(w.qgb_GongNengMianBan);
             if (!p)
                 return;
             for (QPushButton* b : {p->qpb_ShuJi_Zeng, p->qpb_ShuJi_Shan, p->qpb_ShuJi_Gai, p->qpb_ShuJi_Cha}) {
                 b->click();
                 liang();
             }
         }},
        // The lending panel lists books into the central table, as the books panel does.
        {JieHuan, QStringLiteral("借还"), QStringLiteral("【借还】功能"), QStringLiteral("【借还】功能"), 250,
         QStringLiteral("书籍"), QStringLiteral("此界面为借还功能界面。"), &bangzhu::jieHuan, nullptr, true,
         &mianBan<JieHuanGongNengLan>, &MainWindow::qpb_JieHuan, &MainWindow::qpb_JieHuan_onclick, nullptr},
        {BeiFeng, QStringLiteral("备份"), QStringLiteral("【备份】功能"), QStringLiteral("【备份】功能"), 250,
         QString(), QStringLiteral("此界面为备份功能界面。"), &bangzhu::beiFeng, nullptr, true,
         &mianBan<BeiFengGongNengLan>, &MainWindow::qpb_BeiFeng, &MainWindow::qpb_BeiFeng_onclick, nullptr},
        // Loan records are looked at, never edited in the table.
        {JieYueJiLu, QStringLiteral("记录"), QStringLiteral("【借阅记录】功能"), QStringLiteral("【借阅记录】功能"),
         250, QStringLiteral("借阅记录"), QStringLiteral("此界面为借阅记录功能界面。"), &bangzhu::jieYueJiLu, nullptr,
         false, &mianBan<jieYueJiLuGongNengLan>, &MainWindow::qpb_JieYueJiLu, &MainWindow::qpb_JieYueJiLu_onclick,
         nullptr},
    };
    Q_ASSERT(std::all_of(hang.begin(), hang.end(), [](const GongNeng& g) { return &hang[g.hao] == &g; }));
    return hang;
}

const GongNeng* zhao(int hao)
{
    const QVector<GongNeng>& b = biao();
    return hao >= 0 && hao < b.size() ? &b[hao] : nullptr;
}

bool keKaiQi(const GongNeng& g, const QString& leiXing)
{
    return !g.keKaiQi || g.keKaiQi(leiXing);
}

}  // namespace gongneng
