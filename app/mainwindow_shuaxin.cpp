// After a write to books or loans, whichever panel made it: the loan list in the central
// table and the overdue count in the status bar follow at once, not only at the next login.
#include "mainwindow.h"

#include "biaoge.h"

#include <QStatusBar>
#include <QTimer>

void MainWindow::shuJiBianLe()
{
    // Once, after the writer has finished what it shows, however many writes came meanwhile.
    if (daiShuaXin)
        return;
    daiShuaXin = true;
    QTimer::singleShot(0, this, [this] {
        daiShuaXin = false;
        shuaXinJieYue();
    });
}

void MainWindow::shuaXinJieYue()
{
    if (yiDengLu != 1)
        return;  // logged out: nothing is listed, and the next login counts again
    tiShiYuQi();
    const store::JieGuo jg = liebiao::shuaXinJieYue();
    if (!jg.wan())
        statusBar()->showMessage(QStringLiteral("借阅列表未能刷新。error：") + jg.cuoWu);
}
