// Reset of software and database to the built-in administrator.
#include "mainwindow.h"

#include "database.h"
#include "filecopy.h"
#include "kuaizhao.h"
#include "loans.h"
#include "quanju.h"
#include "tishi.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

void MainWindow::shuangJiChongZhiAnNiu(QString)
{
    if (!tishi::queRen(this, tishi::JING_GAO, QStringLiteral("确定要重置软件和数据库文件吗？")))
        return;
    const tishi::DaAn daAn = tishi::shiFou(this, tishi::JING_GAO, QStringLiteral("要清空   书籍记录   吗？"));
    if (daAn == tishi::DaAn::QuXiao)
        return;
    const bool qingKongShuJi = daAn == tishi::DaAn::Shi;
    if (!tishi::queRen(this, tishi::TI_SHI,
                       qingKongShuJi ? QStringLiteral("请再次确定要重置软件和数据库文件吗（清空书籍记录）？")
                                     : QStringLiteral("请再次确定要重置软件和数据库文件吗（保留书籍记录）？"),
                       QStringLiteral("再次确定"), true))
        return;

    // A fade-in still running would reveal the buttons of the logged-out window.
    qtm_DengLuHou->stop();
    gongNengLanXianShi = 0;
    for (int i = 0; i < GONG_NENG_LAN_SHU; ++i) {
        qgb_GongNengLan[i]->setEnabled(i == 0);
        qgb_GongNengLan[i]->setVisible(i == 0);
    }
    qpb_DaoRuShuJuKu->setEnabled(true);

    // Importing this copy undoes the reset; without it nothing is deleted. With no live file
    // there is nothing to keep: the open step below makes a new one with the administrator.
    ziDongBeiFen(false);
    const bool meiYouWenJian = !store::shiFuWuQi() && !QFileInfo(store::shuJuKuLuJing()).isFile();
    store::JieGuo jg;
    if (store::peiZhi().zuDuan())
        jg.cuoWu = peizhi::WEI_DA_KAI;
    else if (meiYouWenJian)
        jg.chengGong = true;
    else
        jg = store::daoChu(store::shuJuKuLuJing(), beifen::chongZhiQianLuJing());
    if (jg.chengGong && !meiYouWenJian) {
        // Both deletes or neither; the loan records go with the books.
        QVector<store::YuJu> yuJu{{QStringLiteral("DELETE FROM users WHERE id >= 2"), {}}};
        if (qingKongShuJi)
            yuJu << store::YuJu{QStringLiteral("DELETE FROM shuJi WHERE id >= 1"), {}} << jieyue::qingKong();
        jg = store::shiWu(yuJu);
    }

    statusBar()->removeWidget(qlb_YongHu);
    delete qlb_YuQi;  // the next login counts again
    qlb_YuQi = nullptr;
    statusBar()->removeWidget(qlb_LeiXing);
    qtv_BiaoGe->setFocus(Qt::OtherFocusReason);
    qlb_BiaoGeBiaoTi->setText(QStringLiteral("欢迎！"));
    for (QPushButton* b : gongNengAnNiu()) {
        b->hide();
        b->setDown(false);
    }
    anNiuQuanYangShi();
    qsim_BiaoGe->clear();
    qpb_onclick();
    if (jg.chengGong)
        tishi::xinXi(this, tishi::TI_SHI,
                     qingKongShuJi ? QStringLiteral("重置成功") : QStringLiteral("重置成功（保留书籍记录）"));
    else
        tishi::cuoWu(this, QStringLiteral("重置失败。error：") + jg.cuoWu);
    dangQianGongNeng = 0;
    daKaiShuJuKu();
    chongJianGongNengLan();
    yiDengLu = 0;
    for (QPushButton* b : gongNengAnNiu())
        b->hide();
}
