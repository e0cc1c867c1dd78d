/*
 * Builds the main window: a table group on top, a row of picture buttons for the functions, and
 * below it a scrollable function bar whose per-row group boxes are stacked in one grid cell.
 * Buttons and boxes are made by walking gongneng::biao() and are indexed by each row's hao, so the
 * table decides which buttons exist and where their clicks go. The constructor also opens the
 * database, registers store callbacks for server waits and later damage, and wires the timers and
 * signals. The destructor unregisters the wait callback and clears shared references. ziDongBeiFen
 * reports the outcome of a background backup.
 */
#include "mainwindow.h"

#include "buju.h"
#include "chongzhianniu.h"
#include "cihui.h"
#include "database.h"
#include "gongneng.h"
#include "guancangcaidan.h"
#include "jieduantishi.h"
#include "kuaizhao.h"
#include "liekuan.h"
#include "password.h"
#include "quanju.h"
#include "shuchumubiao.h"
#include "tishi.h"
#include "tongzhi.h"
#include "zidongbeifen.h"
#include "zhongyangmoxing.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

// The wait callback compares against this text, so it clears only its own message and not one
// shown since.
const QString DENG_DAI_FU_WU_QI = QStringLiteral("正在等待服务器…");

namespace {
// The window whose status bar tells of a wait for the server.
MainWindow* dengDaiChuangKou = nullptr;
}  // namespace

// Builds a style sheet for picture group zu: the normal state uses the disabled picture, and hover
// and pressed have their own. All three are under :/res/<zu>/.
QString gongNengAnNiuYangShi(const QString& zu)
{
    return QStringLiteral("QPushButton{border-image: url(:/res/%1/%1-禁用.png)}"
                          "QPushButton:hover{border-image: url(:/res/%1/%1-悬停.png)}"
                          "QPushButton:pressed{border-image: url(:/res/%1/%1-按下.png)}")
        .arg(zu);
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    // The start size and the minimum are the same, so 800x550 is the smallest the window allows.
    resize(800, 550);
    setMinimumSize(800, 550);
    auto* zhuangTaiLan = new QStatusBar(this);
    zhuangTaiLan->setObjectName(QStringLiteral("statusBar"));
    zhuangTaiLan->setAutoFillBackground(false);
    setStatusBar(zhuangTaiLan);
    setWindowTitle(QCoreApplication::translate("MainWindow", "墨舟-ink-skiff"));
    setWindowIcon(QIcon(QStringLiteral(":/res/书籍/书籍-无边框.png")));

    // The window starts on the login function, row 0.
    dangQianGongNeng = gongneng::DengLu;

    qtm_ShiJian = new QTimer(this);
    // Ticks every 1000 ms, and each timeout runs gengXinShiJian through the connection made at the
    // end of the constructor.
    qtm_ShiJian->start(1000);
    qlb_ShiJian = new QLabel(this);

    shuJuKu = store::tianJiaLianJie();

    // Table area.
    qw_ZhongYang = new QWidget(this);
    qgb_BiaoGe = new QGroupBox(qw_ZhongYang);
    qgb_BiaoGe->setMinimumSize(780, 260);
    qgb_BiaoGe->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Only its Send signal, from a left double-click, is connected (to shuangJiChongZhiAnNiu), so
    // a single click does nothing.
    qpb_ChongZhi = new chongZhiAnNiu(qgb_BiaoGe);
    qpb_ChongZhi->setFixedSize(40, 40);
    qpb_ChongZhi->setStyleSheet(QStringLiteral(
        "QPushButton{border-image: url(:/res/感叹号.png)}QPushButton:hover{border-image: url(:/res/感叹号-悬停.png)}"
        "QPushButton:pressed{border-image: url(:/res/感叹号-按下.png)}"));
    qpb_ChongZhi->setToolTip(QStringLiteral("双击重置软件和数据库"));

    qpb_BangZhu = new QPushButton(qgb_BiaoGe);
    qpb_BangZhu->setFixedSize(40, 40);
    qpb_BangZhu->setStyleSheet(QStringLiteral(
        "QPushButton{border-image: url(:/res/问号.png)}QPushButton:hover{border-image: url(:/res/问号-悬停.png)}"
        "QPushButton:pressed{border-image: url(:/res/问号-按下.png)}"));
    qpb_BangZhu->setToolTip(QStringLiteral("帮助"));
    // Picture buttons are for the mouse: no focus frame, no Tab stop, no stray Space.
    qpb_ChongZhi->setFocusPolicy(Qt::NoFocus);
    qpb_BangZhu->setFocusPolicy(Qt::NoFocus);

    qlb_BiaoGeBiaoTi = new QLabel(QStringLiteral("欢迎！"), qgb_BiaoGe);

    qtv_BiaoGe = new QTableView(qgb_BiaoGe);
    // qsim_BiaoGe is a model shared beyond this window, which is why the destructor disconnects
    // from it.
    qtv_BiaoGe->setModel(qsim_BiaoGe);
    qtv_BiaoGe->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    qtv_BiaoGe->setAlternatingRowColors(true);
    qtv_BiaoGe->setStyleSheet(QStringLiteral("alternate-background-color:white;alternate-background-color:lightGray"));
    // Editors open only through the double-click handler, which checks the user's rights.
    qtv_BiaoGe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liekuan::anZhuang(qtv_BiaoGe);
    jieduantishi::anZhuang(qtv_BiaoGe);
    // The holdings of a book row; its state is an administrator's, from the books function.
    guancangcaidan::anZhuang(qtv_BiaoGe, [] {
        // The lambda captures nothing and reads the current function and user type each time it is
        // asked, so the menu follows logins and function switches.
        return dangQianGongNeng == gongneng::ShuJi && dangQianLeiXing == LEI_XING_ADMIN;
    });
    qtv_BiaoGe->setFocus(Qt::OtherFocusReason);

    // Function buttons and the bar toggle.
    qw_AnNiuHang = new QWidget(qw_ZhongYang);
    qw_AnNiuHang->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    qhbl_AnNiuHang = new QHBoxLayout(qw_AnNiuHang);
    qhbl_AnNiuHang->setContentsMargins(5, 0, 5, 0);
    // Sized to the whole table so anNiu_ is indexed by hao; rows without a zu keep a null entry.
    anNiu_.fill(nullptr, gongneng::biao().size());
    for (const gongneng::GongNeng& g : gongneng::biao()) {
        if (g.zu.isEmpty())
            continue;
        auto* b = new QPushButton(qw_AnNiuHang);
        b->setFixedSize(30, 30);
        b->setToolTip(g.tiShi);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        qhbl_AnNiuHang->addWidget(b, 1, Qt::AlignLeft | Qt::AlignBottom);
        anNiu_[g.hao] = b;
        // Rows with names of their own also get the button stored in their MainWindow member
        // through the pointer-to-member anNiu.
        if (g.anNiu)
            this->*g.anNiu = b;
        // A row's own slot takes precedence. Otherwise the click chooses the row by its hao,
        // captured by value.
        if (g.cao)
            connect(b, &QPushButton::clicked, this, g.cao);
        else
            connect(b, &QPushButton::clicked, this, [this, hao = g.hao] { xuanZeGongNeng(hao); });
    }
    qpb_YinCangXianShi = new QPushButton(qw_AnNiuHang);
    qpb_YinCangXianShi->setFixedSize(60, 20);
    qpb_YinCangXianShi->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(:/res/下拉按钮.png)}QPushButton:hover{border-image: "
                       "url(:/res/下拉按钮-悬停.png)}"
                       "QPushButton:pressed{border-image: url(:/res/下拉按钮-按下.png)}"));
    qpb_YinCangXianShi->setToolTip(QStringLiteral("隐藏功能栏"));
    qpb_YinCangXianShi->setFocusPolicy(Qt::NoFocus);
    // A stretch of 9999 against each button's 1 gives almost all spare width to the toggle's
    // right-aligned cell, so the buttons stay packed on the left.
    qhbl_AnNiuHang->addWidget(qpb_YinCangXianShi, 9999, Qt::AlignRight | Qt::AlignBottom);

    // The function bar has a box for each function; they share one cell, exactly one is visible.
    qw_GongNengLan = new QWidget;
    auto* gongNengLanGe = new QGridLayout(qw_GongNengLan);
    gongNengLanGe->setContentsMargins(0, 0, 0, 0);
    qgb_GongNengLan.fill(nullptr, gongneng::biao().size());
    for (int i = 0; i < qgb_GongNengLan.size(); ++i) {
        auto* box = new QGroupBox(qw_GongNengLan);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        box->setMinimumSize(780, 200);
        box->setStyleSheet(QStringLiteral("QGroupBox{border:1px solid #C2C7CB;border-radius:10px}"));
        // Only box 0, the login row's, starts enabled and visible, matching dangQianGongNeng =
        // DengLu.
        box->setEnabled(i == 0);
        box->setVisible(i == 0);
        qgb_GongNengLan[i] = box;
        gongNengLanGe->addWidget(box, 0, 0);
    }
    // The bar's widget was created without a parent; setWidget inside gunDong reparents it into
    // the scroll area.
    qsa_GongNengLan = buju::gunDong(qw_GongNengLan, qw_ZhongYang);
    qsa_GongNengLan->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    qsa_GongNengLan->setMinimumHeight(200);

    qgl_ZhongYang = new QGridLayout(qw_ZhongYang);
    // Row stretches of 260:60:200 share extra height between the table, the button row and the
    // bar, in line with the minimum heights of 260 and 200 set on the table group and the bar.
    qgl_ZhongYang->setRowStretch(0, 260);
    qgl_ZhongYang->setRowStretch(1, 60);
    qgl_ZhongYang->setRowStretch(2, 200);
    qgl_ZhongYang->setColumnStretch(0, 1);
    qgl_ZhongYang->setSpacing(0);
    qgl_ZhongYang->setContentsMargins(10, 10, 10, 0);
    qgl_ZhongYang->addWidget(qgb_BiaoGe, 0, 0);
    qgl_ZhongYang->addWidget(qw_AnNiuHang, 1, 0);
    qgl_ZhongYang->addWidget(qsa_GongNengLan, 2, 0);

    qgl_BiaoGe = new QGridLayout(qgb_BiaoGe);
    qgl_BiaoGe->setRowStretch(0, 40);
    qgl_BiaoGe->setRowStretch(1, 220);
    qgl_BiaoGe->setColumnStretch(0, 1);
    // All three header widgets share cell (0,0) and are kept apart only by their alignment: left,
    // right and centre.
    qgl_BiaoGe->addWidget(qpb_ChongZhi, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    qgl_BiaoGe->addWidget(qpb_BangZhu, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    qgl_BiaoGe->addWidget(qlb_BiaoGeBiaoTi, 0, 0, Qt::AlignCenter | Qt::AlignBottom);
    qgl_BiaoGe->addWidget(qtv_BiaoGe, 1, 0);
    setCentralWidget(qw_ZhongYang);

    qlb_YongHu = new QLabel(this);
    qlb_LeiXing = new QLabel(this);
    qlb_YongHu->hide();
    qlb_LeiXing->hide();
    qtm_DengLuHou = new QTimer(this);

    // A failure is reported, but construction carries on.
    if (!mima::chuShiHua())
        tishi::cuoWu(this, QStringLiteral("密码加密库初始化失败，无法校验密码。"));

    // A desk waiting for the server keeps painting and ticking, and says that it waits.
    dengDaiChuangKou = this;
    // Every true pushes a busy override cursor and every false pops one. Qt stacks override
    // cursors, so true and false calls have to pair up.
    store::sheDengDai([this](bool dengDai) {
        if (dengDai) {
            statusBar()->showMessage(DENG_DAI_FU_WU_QI);
            QApplication::setOverrideCursor(Qt::BusyCursor);
            return;
        }
        QApplication::restoreOverrideCursor();
        if (statusBar()->currentMessage() == DENG_DAI_FU_WU_QI)
            statusBar()->clearMessage();
    });

    // Settings the program has to pass over; when they concern the database, the open step
    // reports them instead and opens nothing.
    if (!store::peiZhi().hao() && !store::peiZhi().zuDuan())
        tishi::cuoWu(this, store::peiZhi().baoGao());
    // Damage found after the open is told as the open tells it.
    store::sheSunHuaiTongZhi([chuangKou = QPointer<MainWindow>(this)](const QString& cuoWu) {
        // The window is held through a QPointer, so a damage report that arrives after it is
        // destroyed is dropped.
        if (chuangKou)
            tishi::xinXi(chuangKou, tishi::CUO_WU, QStringLiteral("打开数据库错误。error：") + cuoWu);
    });
    daKaiShuJuKu();
    chongJianGongNengLan();

    qpb_DaoRuShuJuKu = new QPushButton(QStringLiteral("导入数据库"), statusBar());
    statusBar()->setStyleSheet(
        QStringLiteral("QStatusBar::item{border:1px solid lightGray;border-left-width:0px;border-top-width:0px;"
                       "border-right-width:1px solid black;border-bottom-width:0px}"));
    statusBar()->addWidget(qpb_DaoRuShuJuKu, 0);
    statusBar()->addPermanentWidget(qlb_ShiJian, 0);
    // Several desks share a server: each says which one it works on.
    const QString fuWuQi = store::fuWuQiMiaoShu();
    // The label is added only when a server description is returned.
    if (!fuWuQi.isEmpty()) {
        auto* shuJuKuMing = new QLabel(fuWuQi, statusBar());
        shuJuKuMing->setObjectName(QStringLiteral("qlb_ShuJuKu"));
        statusBar()->addPermanentWidget(shuJuKuMing, 0);
    }

    connect(qpb_YinCangXianShi, &QPushButton::clicked, this, &MainWindow::qpb_onclick);
    connect(qtm_ShiJian, &QTimer::timeout, this, &MainWindow::gengXinShiJian);
    connect(qpb_DaoRuShuJuKu, &QPushButton::clicked, this, &MainWindow::daoRuShuJuKu);
    connect(qpb_ChongZhi, &chongZhiAnNiu::Send, this, &MainWindow::shuangJiChongZhiAnNiu);
    connect(qpb_BangZhu, &QPushButton::clicked, this, &MainWindow::bangZhuAnNiuTiShi);
    connect(qtm_DengLuHou, &QTimer::timeout, this, &MainWindow::dengLuHou);
    connect(qtv_BiaoGe, &QTableView::doubleClicked, this, &MainWindow::qtv_ShuangJi);
    connect(qsim_BiaoGe, &QAbstractItemModel::dataChanged, this, &MainWindow::qsim_YongHu_XiuGaiWanShuJu);
    connect(shuJiTongZhi::zhiYou(), &shuJiTongZhi::bianLe, this, &MainWindow::shuJiBianLe);

    jianKuaiJieJian();
}

MainWindow::~MainWindow()
{
    // Only the window that registered the wait callback removes it, so destroying another window
    // leaves that callback in place.
    if (dengDaiChuangKou == this) {
        store::sheDengDai(nullptr);
        dengDaiChuangKou = nullptr;
    }
    // The shared model and the view globals outlive this window.
    disconnect(qsim_BiaoGe, nullptr, this, nullptr);
    qtv_BiaoGe = nullptr;
    qgb_GongNengLan.clear();
    qlb_GongNengLanBiaoTi = nullptr;
    qvbl_GongNengLan = nullptr;
    qw_YongHuAnNiu = nullptr;
}

void MainWindow::gengXinShiJian()
{
    // The format gives hours, minutes and seconds, then the locale's short weekday name.
    qlb_ShiJian->setText(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss ddd")));
}

void MainWindow::daKaiShuJuKu()
{
    // Copies left by an import, a snapshot or an export that was killed.
    store::qingLiLinShi(QFileInfo(store::shuJuKuLuJing()).absolutePath());
    // Leftovers are cleared before daKai, so the open starts without them.
    beifen::qingLiDaoChuMuLu();
    const store::DaKaiJieGuo jg = store::daKai();
    if (jg.wan())
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("打开数据库成功。"));
    else
        tishi::xinXi(this, tishi::CUO_WU, QStringLiteral("打开数据库错误。error：") + jg.cuoWu);
    // jieShiWenJian receives whether the open worked, after the message has been shown.
    jieShiWenJian(jg.wan());
}

void MainWindow::ziDongBeiFen(bool meiRi)
{
    // meiRi is passed through unchanged. The outcome is reported in one of three exclusive ways,
    // checked in this order: damaged copy, failure, then rotation note.
    const beifen::BeiFenJieGuo jg = beifen::houTaiBeiFen(this, meiRi);
    if (jg.sunHuai) {
        // Nothing else may wait: the next backups would be just as damaged.
        QString t = QStringLiteral("自动备份没有通过检查（与导入数据库时的检查相同），数据库可能已经损坏。\n"
                                   "这份备份另存为“%1”，不算作备份，也没有挤掉任何旧备份。\n")
                        .arg(QFileInfo(jg.luJing).fileName());
        // An empty zuiXinHao means no sound backup is known, so the text names only the folder.
        if (jg.zuiXinHao.isEmpty())
            t += QStringLiteral("备份文件夹“%1”里没有正常的备份；").arg(beifen::beiFenMuLu());
        else
            t += QStringLiteral("最近一份正常的备份是“%1”（在文件夹“%2”里）；")
                     .arg(QFileInfo(jg.zuiXinHao).fileName(), beifen::beiFenMuLu());
        t += QStringLiteral("请尽快重新启动程序，用“导入数据库”导入一份正常的备份（名字里没有“损坏”的）。"
                            "导入时，现在的数据库会另存为“墨舟-ink-skiff-数据库文件-导入前.dat”。");
        tishi::cuoWu(this, t);
        // The status bar keeps the damaged file's name after the dialog closes.
        statusBar()->showMessage(QStringLiteral("自动备份未通过检查，另存为：") + QFileInfo(jg.luJing).fileName());
    } else if (!jg.wan()) {
        statusBar()->showMessage(QStringLiteral("自动备份失败：") + jg.cuoWu);
    } else if (!jg.lunHuan.isEmpty()) {
        // Only a non-empty rotation note is shown; a plain success adds nothing to the status bar.
        statusBar()->showMessage(jg.lunHuan);
    }
}
