// When the database file cannot be opened because of where it lives: what is missing or
// locked, where, and what to do, in words for the person at the desk.
#include "mainwindow.h"

#include "database.h"
#include "tishi.h"

#include <QDir>
#include <QFileInfo>

// daKaiLe tells whether the database opened; only when it did not and the folder is missing is the
// person offered to create the folder, otherwise at most a message about permissions is shown.
void MainWindow::jieShiWenJian(bool daKaiLe)
{
    // Only a local database file is explained; on a server nothing is shown.
    if (store::shiFuWuQi())
        return;
    const QFileInfo wenJian(store::shuJuKuLuJing());
    const QString jia = QDir::toNativeSeparators(wenJian.absolutePath());
    const QString lu = QDir::toNativeSeparators(wenJian.absoluteFilePath());
    // The folder's own information, for whether it exists and may be written.
    const QFileInfo jiaXinXi(wenJian.absolutePath());
    if (!daKaiLe && !jiaXinXi.exists()) {
        const QString wen =
            QStringLiteral("找不到存放数据库的文件夹：\n%1\n\n"
                           "这是当前用户的“文档”文件夹，程序把数据库文件“%2”保存在这里。文件夹不存在时无法创建数据库，"
                           "也就无法登录。\n\n点击“确定”，程序会创建这个文件夹并重新打开数据库；"
                           "点击“取消”则什么也不做，你也可以自己创建这个文件夹后重新启动程序。")
                .arg(jia, wenJian.fileName());
        if (!tishi::queRen(this, tishi::TI_SHI, wen))
            return;
        // mkpath also creates any missing parent folders, so one step makes the whole path.
        if (!QDir().mkpath(wenJian.absolutePath())) {
            tishi::cuoWu(this, QStringLiteral("无法创建文件夹：\n%1\n\n请检查上一级文件夹是否允许当前用户写入，"
                                              "或请管理员创建它，然后重新启动程序。")
                                   .arg(jia));
            return;
        }
        daKaiShuJuKu();
        return;
    }
    QString wen;
    // The message names the permission that is lacking: write when the file is readable, otherwise
    // read.
    if (wenJian.exists() && (!wenJian.isReadable() || !wenJian.isWritable()))
        wen = QStringLiteral("数据库文件不允许当前用户%1：\n%2\n\n借还、增加和修改都要写入这个文件。"
                             "请在文件管理器里右键点击它，选择“属性”→“权限”，允许当前用户读写（或请管理员修改），"
                             "然后重新启动程序。")
                  .arg(wenJian.isReadable() ? QStringLiteral("写入") : QStringLiteral("读取"), lu);
    else if (!wenJian.exists() && !daKaiLe && !jiaXinXi.isWritable())
        wen = QStringLiteral("文件夹不允许当前用户写入，程序无法在里面创建数据库文件：\n%1\n\n"
                             "请在文件管理器里右键点击它，选择“属性”→“权限”，允许当前用户读写（或请管理员修改），"
                             "然后重新启动程序。")
                  .arg(jia);
    // An empty text means neither case applies, for instance a file with both permissions, and
    // nothing is shown.
    if (!wen.isEmpty())
        tishi::xinXi(this, tishi::TI_SHI, wen);
}
