// Login against users and the fade-in of the five function buttons.
#include "mainwindow.h"

#include "loans.h"
#include "password.h"
#include "quanju.h"
#include "shizhong.h"
#include "tishi.h"
#include "users.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

void MainWindow::qpb_DengLu_onclick()
{
    const QString ming = qle_YongHuMing->text();
    const QString miMa = qle_MiMa->text();
    const yonghu::DengLuJieGuo jg = yonghu::dengLu(ming, miMa);
    if (!jg.chengGong) {
        // A locked or unreadable file is not a wrong password.
        tishi::duShiBai(this, jg.cuoWu);
        return;
    }
    if (!jg.tongGuo) {
        tishi::xinXi(this, tishi::TI_SHI,
                     ming.isEmpty() ? QStringLiteral("用户名不能为空。") : QStringLiteral("账号或密码错误。"));
        return;
    }
    qlb_GongNengLanBiaoTi->setText(QStringLiteral("请在此框框左上角选择功能！"));
    qw_DengLu->setEnabled(false);
    qw_DengLu->hide();
    qlb_YongHu->setText(QStringLiteral("用户： ") + ming);
    dangQianLeiXing = jg.leiXing;
    qlb_LeiXing->setText(QStringLiteral("用户类型： ") + dangQianLeiXing);
    statusBar()->removeWidget(qlb_ShiJian);
    statusBar()->addPermanentWidget(qlb_YongHu, 0);
    statusBar()->addPermanentWidget(qlb_LeiXing, 0);
    statusBar()->addPermanentWidget(qlb_ShiJian, 0);
    // A desk's server name keeps its place at the right end, where the window put it.
    if (auto* ku = statusBar()->findChild<QLabel*>(QStringLiteral("qlb_ShuJuKu"))) {
        statusBar()->removeWidget(ku);
        statusBar()->addPermanentWidget(ku, 0);
        ku->show();
    }
    qlb_YongHu->show();
    qlb_LeiXing->show();
    qlb_ShiJian->show();
    qle_YongHuMing->clear();
    qle_MiMa->clear();
    qpb_YongHu->setEnabled(true);
    qpb_ShuJi->setEnabled(true);
    qpb_JieHuan->setEnabled(true);
    qpb_BeiFeng->setEnabled(true);
    qpb_JieYueJiLu->setEnabled(true);
    qtm_DengLuHou->start(100);
    dengLuHouBuShu = 0;
    qpb_DaoRuShuJuKu->setEnabled(false);
    qlb_BiaoGeBiaoTi->setText(QString());
    yiDengLu = 1;
    dengLuMing = ming;
    ziDongBeiFen(true);
    tiShiYuQi();
}

void MainWindow::tiShiYuQi()
{
    const store::ZhiJieGuo jg = jieyue::yuQiShu(shizhong::jinTian());
    const int shu = jg.zhi.toInt();
    if (!jg.chengGong)
        return;
    if (shu <= 0) {
        if (qlb_YuQi)
            qlb_YuQi->hide();
        return;
    }
    if (!qlb_YuQi) {
        qlb_YuQi = new QLabel(statusBar());
        qlb_YuQi->setStyleSheet(QStringLiteral("color:red"));
        statusBar()->addWidget(qlb_YuQi, 0);
    }
    qlb_YuQi->setText(QStringLiteral("有%1本书逾期未还").arg(shu));
    qlb_YuQi->show();
}

void MainWindow::dengLuHou()
{
    // Each button appears 200 ms after the one before it and fades in over 400 ms.
    const QVector<QPushButton*> anNiu = gongNengAnNiu();
    static const QString zu[5] = {QStringLiteral("用户"), QStringLiteral("书籍"), QStringLiteral("借还"),
                                  QStringLiteral("备份"), QStringLiteral("记录")};
    const int buShu = dengLuHouBuShu;
    if (buShu == 2000) {
        qtm_DengLuHou->stop();
    } else if (buShu >= 0 && buShu <= 1200 && buShu % 100 == 0) {
        const int zhen = buShu / 100;
        for (int i = 0; i < anNiu.size(); ++i) {
            const int j = zhen - 2 * i;  // this button's own frame: 0..4
            if (j < 0 || j > 4)
                continue;
            QPushButton* b = anNiu[i];
            if (j == 0)
                b->setVisible(true);
            if (j < 4) {
                b->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/res/%1/%1-禁用%2.png)}")
                                     .arg(zu[i])
                                     .arg((j + 1) * 20));
            } else {
                b->setEnabled(true);
                b->setStyleSheet(gongNengAnNiuYangShi(zu[i]));
            }
        }
    }
    dengLuHouBuShu += 100;
}
