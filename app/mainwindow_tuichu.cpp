// Log-out: back to the window of a fresh start, without ending the program, so that for
// instance a backup can be imported.
#include "mainwindow.h"

#include "biaoge.h"
#include "gongneng.h"
#include "quanju.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

void MainWindow::qpb_TuiChuDengLu_onclick()
{
    if (yiDengLu != 1)
        return;
    // A fade-in still running would reveal the buttons of the logged-out window.
    qtm_DengLuHou->stop();
    statusBar()->removeWidget(qpb_TuiChuDengLu);
    statusBar()->removeWidget(qlb_YongHu);
    statusBar()->removeWidget(qlb_LeiXing);
    delete qlb_YuQi;  // the next login counts again
    qlb_YuQi = nullptr;
    for (QPushButton* b : gongNengAnNiu()) {
        b->hide();
        b->setDown(false);
    }
    anNiuQuanYangShi();
    liebiao::qingKong();
    qlb_BiaoGeBiaoTi->setText(QStringLiteral("欢迎！"));
    // The bar as at start: shown, with the login form in box 0.
    if (gongNengLanXianShi == 0)
        qpb_onclick();
    dangQianGongNeng = gongneng::DengLu;
    xianShiGongNengLan(gongneng::DengLu);
    chongJianGongNengLan();
    yiDengLu = 0;
    // Nobody's rights stay behind for the next user.
    dangQianLeiXing.clear();
    dengLuMing.clear();
    dangQianYongHuMing.clear();
    qpb_DaoRuShuJuKu->setEnabled(true);
    qtv_BiaoGe->setFocus(Qt::OtherFocusReason);
}
