// Importing a backup over the live database file.
#include "filecopy.h"
#include "mainwindow.h"
#include "tishi.h"
#include "tongzhi.h"
#include "wenjianduihua.h"

#include <QDir>

void MainWindow::daoRuShuJuKu()
{
    const QString xuanZe = beifen::daKaiDuiHua(this, QStringLiteral("选择文件"),
                                               QDir::homePath() + QStringLiteral("/Desktop/"), tr("数据库文件(*dat)"));
    if (!xuanZe.isEmpty()
        && tishi::queRen(this, tishi::TI_SHI,
                         QStringLiteral("确定要导入数据库文件      ") + xuanZe
                             + QStringLiteral("      吗？（会替换原文件）"))) {
        ziDongBeiFen(false);
        if (beifen::tiHuanShuJuKu(xuanZe)) {
            tongzhi::shuJiBianLe();
            tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("导入数据库文件成功。"));
        } else
            tishi::xinXi(this, tishi::SHI_BAI, QStringLiteral("导入数据库文件失败。"));
    }
    // Whatever happened, the connection is pointed at the file now in place.
    daKaiShuJuKu();
}
