// Reset of software and database to the built-in administrator.
#include "mainwindow.h"

#include "anquanfuben.h"
#include "biaoge.h"
#include "cihui.h"
#include "daochu.h"
#include "database.h"
#include "filecopy.h"
#include "gongneng.h"
#include "guancang.h"
#include "guanliyuanduihua.h"
#include "kuaizhao.h"
#include "loans.h"
#include "quanju.h"
#include "tishi.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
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
    // On a server the reset clears every desk's accounts: only an administrator of the
    // catalogue may, logged in at this desk or named now.
    QString caoZuoRen = dengLuMing;
    if (store::shiFuWuQi() && !(yiDengLu == 1 && dangQianLeiXing == LEI_XING_ADMIN)
        && !beifen::guanLiYuanTongGuo(
            this, QStringLiteral("重置"),
            QStringLiteral("重置会删除服务器上所有终端共用的用户（内置管理员除外）")
                + (qingKongShuJi ? QStringLiteral("和全部书籍记录。") : QStringLiteral("。"))
                + QStringLiteral("重置前的数据会作为安全副本保存在服务器上，任何终端都能恢复。\n"
                                 "请输入当前数据库中一位管理员的用户名和密码："),
            QStringLiteral("未重置。"), &caoZuoRen))
        return;

    // A fade-in still running would reveal the buttons of the logged-out window.
    qtm_DengLuHou->stop();
    gongNengLanXianShi = 0;
    xianShiGongNengLan(gongneng::DengLu);
    qpb_DaoRuShuJuKu->setEnabled(true);

    // Importing this copy undoes the reset; without it nothing is deleted. With no live file
    // there is nothing to keep: the open step below makes a new one with the administrator.
    ziDongBeiFen(false);
    const bool meiYouWenJian = !store::shiFuWuQi() && !QFileInfo(store::shuJuKuLuJing()).isFile();
    store::JieGuo jg;
    if (store::peiZhi().zuDuan())
        jg.cuoWu = peizhi::WEI_DA_KAI;
    else if (meiYouWenJian)
        jg.jieJu = store::JieJu::Wan;
    else
        jg = store::daoChu(store::shuJuKuLuJing(), beifen::chongZhiQianLuJing());
    // Every desk can restore it from the server's safety copies.
    if (jg.wan() && store::shiFuWuQi())
        jg = store::cunAnQuanFuBen(beifen::chongZhiQianLuJing(), store::CHONG_ZHI_QIAN, caoZuoRen);
    if (jg.wan() && !meiYouWenJian) {
        // Both deletes or neither; the loan records go with the books.
        QVector<store::YuJu> yuJu{{QStringLiteral("DELETE FROM users WHERE id >= 2"), {}}};
        if (qingKongShuJi)
            yuJu << store::YuJu{QStringLiteral("DELETE FROM shuJi WHERE id >= 1"), {}} << jieyue::qingKong()
                 << guancang::qingKong();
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
    liebiao::qingKong();
    qpb_onclick();
    if (jg.wan())
        tishi::xinXi(this, tishi::TI_SHI,
                     qingKongShuJi ? QStringLiteral("重置成功") : QStringLiteral("重置成功（保留书籍记录）"));
    else
        tishi::cuoWu(this, QStringLiteral("重置失败。error：") + jg.cuoWu);
    dangQianGongNeng = gongneng::DengLu;
    daKaiShuJuKu();
    chongJianGongNengLan();
    yiDengLu = 0;
    for (QPushButton* b : gongNengAnNiu())
        b->hide();
}
