// The user-function slots of the main window: listing all users and switching forms.
#include "mainwindow.h"

#include "anniulie.h"
#include "biaoge.h"
#include "buju.h"
#include "quanju.h"
#include "yonghugongnenglanzuo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

// Checks the database first and lists nothing if that fails; otherwise lists every user, rebuilds
// the function bar and passes nullptr, so no user button is marked as chosen.
void MainWindow::qpb_LieChuSuoYouYongHu_onclick()
{
    if (!liebiao::jianChaShuJuKu(this))
        return;
    liebiao::tianChongSuoYouYongHu();
    liebiao::zhengLiShiTu();
    chongJianGongNengLan();
    anniulie::zhuangTai(yongHuAnNiu_, nullptr, dangQianLeiXing);
}

// n picks the user sub-form: 0 to 3 belong to the add, delete, change and query buttons, and any
// other n still builds the form but marks no button.
void MainWindow::xianShiYongHuZiBiaoDan(int n)
{
    yongHuZiGongNeng = n;
    chongJianGongNengLan();
    // The form is made after the function bar is rebuilt and placed in cell 0,0 of the inner grid.
    dangQianZiBiaoDan = new yonghugongnenglanzuo(qgb_GongNengMianBan);
    qgl_NeiBu->addWidget(dangQianZiBiaoDan, 0, 0);
    buju::zhengLi(qgb_GongNengMianBan);
    // Indexed by n; the range check below keeps an n outside 0..3 from reading past the four
    // entries.
    QPushButton* anNiu[4] = {qpb_Zeng, qpb_Shan, qpb_Gai, qpb_Cha};
    anniulie::zhuangTai(yongHuAnNiu_, n >= 0 && n < 4 ? anNiu[n] : nullptr, dangQianLeiXing);
}

void MainWindow::qpb_Zeng_onclick()
{
    xianShiYongHuZiBiaoDan(0);
}
void MainWindow::qpb_Shan_onclick()
{
    xianShiYongHuZiBiaoDan(1);
}
void MainWindow::qpb_Gai_onclick()
{
    xianShiYongHuZiBiaoDan(2);
}
void MainWindow::qpb_Cha_onclick()
{
    xianShiYongHuZiBiaoDan(3);
}
