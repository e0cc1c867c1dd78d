// After a write to books or loans, whichever panel made it: the loan list in the central
// table and the overdue count in the status bar follow at once, not only at the next login.
#include "mainwindow.h"

#include "biaoge.h"
#include "quanju.h"

#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace {

// An open cell editor is a shown child of the view's viewport.
bool bianJiZhong()
{
    if (!qtv_BiaoGe)
        return false;
    for (const QWidget* w : qtv_BiaoGe->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            return true;
    return false;
}

}  // namespace

void MainWindow::shuJiBianLe()
{
    // Once, after the writer has finished what it shows, however many writes came meanwhile.
    if (daiShuaXin)
        return;
    daiShuaXin = true;
    QTimer::singleShot(0, this, [this] { shuaXinHouBianJi(); });
}

void MainWindow::shuaXinHouBianJi()
{
    // On a server the refresh waits for its answer in an event loop of its own. Begun while a
    // cell's editor is open, that loop would run the editor's pending commit and close it
    // beneath the view, which then uses the deleted editor. So the refresh comes after the edit.
    if (bianJiZhong()) {
        QTimer::singleShot(50, this, [this] { shuaXinHouBianJi(); });
        return;
    }
    daiShuaXin = false;
    shuaXinJieYue();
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
