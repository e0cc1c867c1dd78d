// Importing a backup over the live database file, or over a server's shared catalogue.
#include "anquanfuben.h"
#include "database.h"
#include "filecopy.h"
#include "guanliyuanduihua.h"
#include "mainwindow.h"
#include "tishi.h"
#include "tongzhi.h"
#include "wenjianduihua.h"

#include <QDir>

void MainWindow::daoRuShuJuKu()
{
    // On a server the import replaces every desk's catalogue: only its administrator may.
    if (store::shiFuWuQi())
        daoRuFuWuQi();
    else
        daoRuWenJian(QString());
    // Whatever happened, the connection is pointed at the file now in place.
    daKaiShuJuKu();
}

void MainWindow::daoRuWenJian(const QString& caoZuoRen)
{
    const QString xuanZe = beifen::daKaiDuiHua(this, QStringLiteral("选择文件"),
                                               QDir::homePath() + QStringLiteral("/Desktop/"), tr("数据库文件(*dat)"));
    if (!xuanZe.isEmpty()
        && tishi::queRen(this, tishi::TI_SHI,
                         QStringLiteral("确定要导入数据库文件      ") + xuanZe
                             + QStringLiteral("      吗？（会替换原文件）"))) {
        ziDongBeiFen(false);
        if (beifen::tiHuanShuJuKu(this, xuanZe, caoZuoRen)) {
            tongzhi::shuJiBianLe();
            tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("导入数据库文件成功。"));
        } else
            tishi::xinXi(this, tishi::SHI_BAI, QStringLiteral("导入数据库文件失败。"));
    }
}

void MainWindow::daoRuFuWuQi()
{
    // A list that cannot be read leaves the file as the only source; the check of the
    // administrator below reports a server that cannot be read.
    const store::AnQuanFuBenJieGuo fuBen = store::anQuanFuBenLieBiao();
    QStringList laiYuan{QStringLiteral("选择文件……")};
    for (const store::AnQuanFuBen& f : fuBen.fuBen)
        laiYuan << QStringLiteral("服务器上的安全副本：%1　%2　%3").arg(f.shiJian, f.zhongLei, f.caoZuoRen);
    QString ming;
    int xuan = -1;
    if (!beifen::guanLiYuanTongGuo(this, QStringLiteral("导入数据库"),
                                   QStringLiteral("导入会替换服务器上所有终端共用的数据库（书籍、用户和借阅记录）。"
                                                  "导入前的数据会作为安全副本保存在服务器上，任何终端都能恢复。\n"
                                                  "请输入当前数据库中一位管理员的用户名和密码："),
                                   QStringLiteral("未导入。"), &ming, laiYuan, &xuan))
        return;
    if (xuan <= 0) {
        daoRuWenJian(ming);
        return;
    }
    const store::AnQuanFuBen& f = fuBen.fuBen.at(xuan - 1);
    if (!tishi::queRen(this, tishi::TI_SHI,
                       QStringLiteral("确定要恢复服务器上的安全副本【") + f.shiJian + QStringLiteral("　") + f.zhongLei
                           + QStringLiteral("】吗？（会替换服务器上的数据）")))
        return;
    ziDongBeiFen(false);
    if (beifen::huiFuAnQuanFuBen(this, f.id, ming)) {
        tongzhi::shuJiBianLe();
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("恢复安全副本成功。"));
    } else
        tishi::xinXi(this, tishi::SHI_BAI, QStringLiteral("恢复安全副本失败。"));
}
