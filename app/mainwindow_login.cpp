// Login against users and the fade-in of the function buttons.
#include "mainwindow.h"

#include "gongneng.h"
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
    if (!jg.wan()) {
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
    for (const gongneng::GongNeng& g : gongneng::biao())
        if (QPushButton* b = anNiuHao(g.hao))
            b->setEnabled(gongneng::keKaiQi(g, dangQianLeiXing));
    // Before the fade-in starts: the backup runs as a long job, whose event loop would run the
    // fade-in's steps meanwhile.
    ziDongBeiFen(true);
    qtm_DengLuHou->start(100);
    dengLuHouBuShu = 0;
    qpb_DaoRuShuJuKu->setEnabled(false);
    qlb_BiaoGeBiaoTi->setText(QString());
    yiDengLu = 1;
    dengLuMing = ming;
    dangQianYongHuMing = ming;
    tiShiYuQi();
}

void MainWindow::tiShiYuQi()
{
    const store::ZhiJieGuo jg = jieyue::yuQiShu(shizhong::jinTian());
    const int shu = jg.zhi.toInt();
    if (!jg.wan())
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
    // Each button appears 200 ms after the one before it and fades in over 400 ms; a function
    // this user may not choose keeps its place in the sequence but is never shown.
    QVector<const gongneng::GongNeng*> you;
    for (const gongneng::GongNeng& g : gongneng::biao())
        if (anNiuHao(g.hao))
            you << &g;
    const int zuiHou = 2 * (you.size() - 1) + 4;  // the last button's last frame
    const int buShu = dengLuHouBuShu;
    if (buShu == qMax(2000, (zuiHou + 1) * 100)) {
        qtm_DengLuHou->stop();
    } else if (buShu >= 0 && buShu <= zuiHou * 100 && buShu % 100 == 0) {
        const int zhen = buShu / 100;
        for (int i = 0; i < you.size(); ++i) {
            const int j = zhen - 2 * i;  // this button's own frame: 0..4
            const gongneng::GongNeng& g = *you[i];
            if (j < 0 || j > 4 || !gongneng::keKaiQi(g, dangQianLeiXing))
                continue;
            QPushButton* b = anNiuHao(g.hao);
            if (j == 0)
                b->setVisible(true);
            if (j < 4) {
                b->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/res/%1/%1-禁用%2.png)}")
                                     .arg(g.zu)
                                     .arg((j + 1) * 20));
            } else if (g.hao == dangQianGongNeng) {
                // Chosen while the row still faded in (by its key): it stays pressed, as a
                // click on it would build its panel anew.
                b->setEnabled(false);
                b->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/res/%1/%1-按下.png)}").arg(g.zu));
            } else {
                b->setEnabled(true);
                b->setStyleSheet(gongNengAnNiuYangShi(g.zu));
            }
        }
    }
    dengLuHouBuShu += 100;
}
