// The help text of the current state and function.
#include "mainwindow.h"

#include "bangzhu.h"
#include "gongneng.h"
#include "password.h"
#include "quanju.h"
#include "shujiziduan.h"
#include "tishi.h"
#include "zidongbeifen.h"

#include <QRegularExpression>

namespace {

// Both %1 take the version; the function's own screen text and a blank line follow.
QString biaoTou(const QString& banBen, const QString& jieMian)
{
    return QStringLiteral(
               "欢迎使用墨舟 <%1> ！\n<%1>修复的问题：修复书籍功能增加、修改界面备注栏不随窗口大小改变而改变。"
               "修改借阅人字体大小。修改备份功能栏下部框样式。\n\n数据库用的是一万级小数据库sqlite，"
               "支持最小分辨率800X600，支持导入导出数据库文件。")
               .arg(banBen)
           + jieMian + QStringLiteral("\n\n");
}

const QString C1_6 =
    QStringLiteral("1.双击左上角感叹号按钮为重置软件和数据库（谨慎使用）（可以选择是否清空书籍记录)。\n\n"
                   "2.点击右上角问号按钮为帮助提示。\n\n"
                   "3.中间上部为表格。\n\n"
                   "4.下部为功能栏。\n\n"
                   "5.点击功能栏右上角下拉按钮可以隐藏功能栏。\n\n"
                   "6.功能栏隐藏时点击右下角上拉按钮可以恢复显示功能栏。\n\n");
const QString T7 = QStringLiteral("7.双击表格中的单元格可以修改单元格值。\n\n");
const QString S10 = QStringLiteral("10.右下角显示当前时间与当前登录的用户及用户类型。\n\n");
const QString S11 = QStringLiteral("11.普通用户没有增、删、改权限。\n\n");
const QString S13 = QStringLiteral("13.数据库文件保存在<文档>目录下。\n\n");
const QString B8 = QStringLiteral("8.ID列无法修改，书名无法为空或重复，状态只能修改为<未借>或<已借>。\n\n");
const QString B9 = QStringLiteral("9.查询书籍为模糊查询，只要有符合查询条件的记录都会显示在表格上。\n\n");

// Names the built-in account; shows its password only while it is the documented default.
QString dengLuHang()
{
    // The default password appears only while mima::chuShiMiMaShiMoRen reports it is still in use.
    const QString zhu = mima::chuShiMiMaShiMoRen()
                            ? QStringLiteral("（初始管理员用户名：admin，初始密码：%1）").arg(mima::MO_REN_MI_MA)
                            : QStringLiteral("（初始管理员用户名：admin，初始密码为安装时设置的密码）");
    return QStringLiteral("7.在功能栏中间用户名输入框和密码输入框输入用户名和密码再点击登录按钮登录系统") + zhu
           + QStringLiteral("。\n\n");
}

// What the program learnt since the texts above: the dated backups, where the scanner desk
// is, the keys. Numbered on from the last line of the text they follow, shown under it.
QString fuJia(const QString& wen, int hao, bool yiDengLu)
{
    QStringList hang;
    // The backup note goes to the backup function, and to the login function only before a login.
    if (hao == gongneng::BeiFeng || (hao == gongneng::DengLu && !yiDengLu))
        hang << QStringLiteral("每天第一次登录时、每次导入数据库和重置之前，程序都会自动备份数据库，备份的文件名带日期，"
                               "保存在“%1”文件夹里；导入其中一份即可回到当时的数据。")
                    .arg(beifen::beiFenMuLu());
    if (hao == gongneng::JieHuan)
        hang << QStringLiteral("扫码借还（先扫描读者的借书证，再扫描书籍条码）在【借阅记录】功能里。");
    // Counts the functions that have a shortcut, which gives the N in "Ctrl+1 to Ctrl+N".
    int gongNengShu = 0;
    for (const gongneng::GongNeng& g : gongneng::biao())
        if (!gongneng::kuaiJieJian(g).isEmpty())
            ++gongNengShu;
    hang << QStringLiteral("快捷键（登录后可用）：Ctrl+1至Ctrl+%1按功能按钮的顺序选择功能，"
                           "Ctrl+F转到当前功能的查询栏，F1打开帮助。")
                .arg(gongNengShu);
    // Finds the highest "N." at the start of the text or after a blank line; the new lines
    // continue from it. For example, a text whose last item is 17 gets 18 and 19. Numbers inside a
    // sentence, such as "1到365天", do not match.
    int n = 0;
    const QRegularExpression xuHao(QStringLiteral("(?:^|\\n\\n)(\\d+)\\."));
    for (auto it = xuHao.globalMatch(wen); it.hasNext();)
        n = qMax(n, it.next().captured(1).toInt());
    QString t;
    for (const QString& h : hang)
        t += QString::number(++n) + QStringLiteral(".") + h + QStringLiteral("\n\n");
    return t;
}

}  // namespace

namespace bangzhu {

QString dengLu(bool yiDengLu)
{
    // Before a login the text tells how to log in and import; after it, only the status-bar,
    // rights and file-location lines, numbered 7 to 9.
    if (!yiDengLu)
        return dengLuHang()
               + QStringLiteral(
                   "8.点击左下角导入数据库按钮可以导入以前备份的dat数据库文件（覆盖当前数据库文件，谨慎操作）。\n\n"
                   "9.右下角显示当前时间与当前登录的用户及用户类型。\n\n"
                   "10.普通用户没有增、删、改权限。\n\n"
                   "11.数据库文件保存在<文档>目录下。\n\n"
                   "12.每次重置前的数据库保存为<文档>目录下的“墨舟-ink-skiff-数据库文件-重置前.dat”，"
                   "导入该文件可以撤销重置。\n\n");
    return QStringLiteral("7.右下角显示当前时间与当前登录的用户及用户类型。\n\n"
                          "8.普通用户没有增、删、改权限。\n\n"
                          "9.数据库文件保存在<文档>目录下。\n\n");
}

// The login flag is ignored here and in the other function texts; only dengLu varies with it.
QString yongHu(bool)
{
    return T7
           + QStringLiteral("8.超级管理员admin用户名和用户类型无法修改，ID列无法修改，用户名无法为空或重复，"
                            "用户类型只能为admin或normal，修改后的值只能是键盘上能输入的字符。\n\n"
                            "9.查询用户为模糊查询，只要有符合查询条件的记录都会显示在表格上。\n\n")
           + S10 + S11 + QStringLiteral("12.增加新用户的ID为数据库里用户表里ID最大值。\n\n") + S13;
}

// This text and the two after it begin with the same items 7 to 11 and differ from 12 on.
QString shuJi(bool)
{
    return T7 + B8 + B9 + S10 + S11 + QStringLiteral("12.增加新书籍记录的ID为数据库里书籍表里ID最大值。\n\n") + S13;
}

QString jieHuan(bool)
{
    return T7 + B8 + B9 + S10 + S11
           + QStringLiteral(
               "12."
               "如何借书：先左边图书馆查询栏里模糊查询书籍，未借且符合条件的书籍记录会显示在左边的图书馆书籍表格里，\n"
               "点击要借出的书籍以及填好正确的借阅人，点击  >>>>借>>>>  按钮，按提示操作即可。\n\n"
               "13."
               "如何还书：先右边借阅人查询栏里模糊查询书籍，已借且符合条件的书籍记录会显示在右边的借阅人书籍表格里，\n"
               "点击要借出的书籍再点击  <<<<还<<<<  按钮，按提示操作即可。\n\n"
               "14."
               "最右边的列出所有按钮和书籍功能里的列出所有书籍按钮一样，查询按钮和书籍功能里的查询书籍按钮一样。\n\n"
               "15.普通用户无法借、还图书。\n\n"
               "16.数据库文件保存在<文档>目录下。\n\n");
}

QString beiFeng(bool)
{
    return T7 + B8 + B9 + S10 + S11
           + QStringLiteral(
               "12.如何备份：点击功能栏中间备份数据库按钮，选择路径并且填好文件名（不能为当前使用的数据库），"
               "确定后导出。\n（会替代存在相同路径、文件名的文件）。\n\n")
           + S13
           + QStringLiteral(
               "14.点击导出表格按钮可以把表格当前显示的内容导出为xlsx或csv文件（不含密码列）。\n\n"
               "15.管理员点击导入书籍按钮可以从csv文件（UTF-8或GB18030编码）导入书籍，按第一行的列名（")
           + shuji::biaoTou().mid(1).join(QStringLiteral("、"))
           + QStringLiteral(
               "）对应，导入前预览每一行及其问题，有问题的行跳过。\n\n"
               "16.点击打印表格按钮可以预览并打印表格当前显示的内容（可打印为PDF文件）。\n\n"
               "17.点击打印标签按钮可以为表格中列出的书籍打印条码标签（A4标签纸3×8个，可选择起始位置）。\n\n");
}

// This text has its own items 7 to 12 and shares only the file-location line.
QString jieYueJiLu(bool)
{
    return QStringLiteral(
               "7.点击当前借出按钮列出所有未还的书籍，点击逾期清单按钮列出超过应还日期的书籍"
               "（逾期最久的在前，逾期的行显示为红色）。\n\n"
               "8.借阅历史为模糊查询（书名、ISBN、借阅人），查询栏为空时列出全部借阅记录，在查询栏按回车即可查询。\n\n"
               "9.借期（天）为借出时计算应还日期的天数（1到365天），修改后立即保存，只对此后借出的书籍有效。\n\n"
               "10.扫码借还：先扫描读者的借书证，再扫描书籍条码（或输入书籍ID、ISBN）后按回车，未借的书籍即借给该读者；"
               "没有扫描借书证时不能借出。已借的书籍扫描后立即还回，不论借给谁。按Esc、扫描另一张借书证或空闲超时"
               "结束当前读者，按F8或点击续借可续借读者选中的书。连续扫描的条码按扫描顺序逐个办理，"
               "出错时以红色显示，不弹出对话框。下方列表记录本次运行中的每一笔操作，"
               "点击撤销上一笔或在扫码栏按Ctrl+Z可撤销最近一次还回或借出。\n\n"
               "11.借阅记录表格只能查看，不能修改；普通用户只能查看借阅记录。\n\n"
               "12.右下角显示当前时间与当前登录的用户及用户类型，有逾期未还的书籍时还显示逾期的数量。\n\n")
           + S13;
}

}  // namespace bangzhu

void MainWindow::bangZhuAnNiuTiShi()
{
    // An unknown current function falls back to the login entry's help.
    const gongneng::GongNeng* g = gongneng::zhao(dangQianGongNeng);
    if (!g)
        g = gongneng::zhao(gongneng::DengLu);
    const QString wen = biaoTou(banBen, g->bangZhuJieMian) + C1_6 + g->bangZhu(yiDengLu == 1);
    // fuJia is given the full text so its lines number on from it; they are passed separately,
    // trimmed of the trailing blank line.
    tishi::xinXi(this, tishi::TI_SHI, wen, fuJia(wen, g->hao, yiDengLu == 1).trimmed());
}
