// Building the loan-records panel, its three lists and the loan period.
#include "jieyuejilugongnenglan.h"

#include "biaoge.h"
#include "buju.h"
#include "duzhe.h"
#include "loans.h"
#include "quanju.h"
#include "saomajilu.h"
#include "shizhong.h"
#include "tishi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

jieYueJiLuGongNengLan::jieYueJiLuGongNengLan(QWidget* parent) : QGroupBox(parent)
{
    setMinimumSize(740, 130);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("QGroupBox{border:2px solid gray;border-radius:10px}"));
    const bool guanLiYuan = dangQianLeiXing == LEI_XING_ADMIN;

    qpb_JiLu_DangQian = new QPushButton(QStringLiteral("当前借出"), this);
    qpb_JiLu_YuQi = new QPushButton(QStringLiteral("逾期清单"), this);
    qpb_JiLu_WeiDengJi = new QPushButton(QStringLiteral("未登记借阅人"), this);
    qpb_JiLu_WeiDengJi->setToolTip(QStringLiteral("列出借阅记录中尚未登记为读者的借阅人"));
    qle_JiLu_LiShi = new QLineEdit(this);
    qle_JiLu_LiShi->setPlaceholderText(QStringLiteral("书名、ISBN或借阅人（空为全部）"));
    qpb_JiLu_LiShi = new QPushButton(QStringLiteral("借阅历史"), this);
    qcb_JiLu_BanJi = new QComboBox(this);
    qcb_JiLu_BanJi->setToolTip(QStringLiteral("只列出该班级读者的借阅"));
    qcb_JiLu_BanJi->addItem(QStringLiteral("全部班级"), QString());
    const store::HangJieGuo ban = duzhe::banJiLieBiao();
    for (const store::Hang& h : ban.hang)
        if (!h.at(0).isEmpty())
            qcb_JiLu_BanJi->addItem(h.at(0), h.at(0));

    auto* jieQi = new QLabel(QStringLiteral("借期（天）"), this);
    qsb_JiLu_JieQi = new QSpinBox(this);
    qsb_JiLu_JieQi->setRange(jieyue::ZUI_DUAN_JIE_QI, jieyue::ZUI_CHANG_JIE_QI);
    qsb_JiLu_JieQi->setValue(jieyue::jieQi());
    qsb_JiLu_JieQi->setKeyboardTracking(false);  // typed digits are saved once, not one by one
    qsb_JiLu_JieQi->setEnabled(guanLiYuan);

    auto* saoMa = new QLabel(QStringLiteral("扫码借还"), this);
    qle_JiLu_SaoMa = new QLineEdit(this);
    qle_JiLu_SaoMa->setPlaceholderText(QStringLiteral("扫描条码或输入书籍ID、ISBN后按回车"));
    qlb_JiLu_ZhuangTai = new QLabel(this);
    qlb_JiLu_ZhuangTai->setWordWrap(true);
    qle_JiLu_SaoMa->setEnabled(guanLiYuan);

    // The log outlives the panel: it belongs to the window.
    jiLu = saoMaJiLu::zhiYou(window());
    qtv_JiLu_DongZuo = new QTableView(this);
    qtv_JiLu_DongZuo->setModel(jiLu);
    qtv_JiLu_DongZuo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    qtv_JiLu_DongZuo->setSelectionMode(QAbstractItemView::NoSelection);
    // A click on the log must not take the keys of the next scan away from the scan field.
    qtv_JiLu_DongZuo->setFocusPolicy(Qt::NoFocus);
    qtv_JiLu_DongZuo->verticalHeader()->hide();
    // Widths fixed up front: a long day's log is never measured again row by row.
    QHeaderView* tou = qtv_JiLu_DongZuo->horizontalHeader();
    const QFontMetrics fm = qtv_JiLu_DongZuo->fontMetrics();
    const int bian = 2 * fm.averageCharWidth();
    tou->resizeSection(0, fm.horizontalAdvance(QStringLiteral("00:00:00")) + bian);
    tou->resizeSection(1, fm.horizontalAdvance(QStringLiteral("9780000000000")) + bian);
    tou->resizeSection(3, fm.horizontalAdvance(QStringLiteral("借阅人借阅人")) + bian);
    tou->setSectionResizeMode(2, QHeaderView::Stretch);
    tou->setSectionResizeMode(4, QHeaderView::Stretch);
    // Two actions at least, the newest on top; more when the window gives the room. Its height
    // is no wish of its own: the function bar scrolls only when the desk's minimum cannot fit.
    qtv_JiLu_DongZuo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    qtv_JiLu_DongZuo->setMinimumHeight(qtv_JiLu_DongZuo->horizontalHeader()->sizeHint().height()
                                       + 1 * qtv_JiLu_DongZuo->verticalHeader()->defaultSectionSize()
                                       + 2 * qtv_JiLu_DongZuo->frameWidth());
    qpb_JiLu_CheXiao = new QPushButton(QStringLiteral("撤销上一笔"), this);
    qpb_JiLu_CheXiao->setToolTip(QStringLiteral("撤销最近一次扫码还回或借出（Ctrl+Z）"));
    qpb_JiLu_CheXiao->setFocusPolicy(Qt::NoFocus);
    keCheXiaoBianLe();

    // The reader at the desk, shown only while one is selected.
    qlb_JiLu_DuZhe = new QLabel(this);
    qlb_JiLu_DuZhe->setWordWrap(true);
    // Its two lines get their room: a wrapped label only tells the grid its height for a
    // width, and a squeezed row let it spill over the list of actions above.
    qlb_JiLu_DuZhe->setMinimumHeight(qlb_JiLu_DuZhe->fontMetrics().lineSpacing() * 2 + 4);
    qlb_JiLu_DuZhe->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    qsim_DuZheJieYue = new QStandardItemModel(0, 4, this);
    qsim_DuZheJieYue->setHorizontalHeaderLabels(
        {QStringLiteral("书名"), QStringLiteral("应还日期"), QStringLiteral("逾期"), QStringLiteral("续借次数")});
    qtv_JiLu_DuZheJieYue = new QTableView(this);
    qtv_JiLu_DuZheJieYue->setModel(qsim_DuZheJieYue);
    qtv_JiLu_DuZheJieYue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    qtv_JiLu_DuZheJieYue->setSelectionBehavior(QAbstractItemView::SelectRows);
    qtv_JiLu_DuZheJieYue->setSelectionMode(QAbstractItemView::SingleSelection);
    qtv_JiLu_DuZheJieYue->setFocusPolicy(Qt::NoFocus);  // the next scan stays in the scan field
    qtv_JiLu_DuZheJieYue->verticalHeader()->hide();
    qtv_JiLu_DuZheJieYue->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    qtv_JiLu_DuZheJieYue->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    qtv_JiLu_DuZheJieYue->setMinimumHeight(qtv_JiLu_DongZuo->minimumHeight());
    qpb_JiLu_XuJie = new QPushButton(QStringLiteral("续借"), this);
    qpb_JiLu_XuJie->setToolTip(QStringLiteral("续借读者借阅中选中的书（F8）"));
    qpb_JiLu_XuJie->setFocusPolicy(Qt::NoFocus);
    qpb_JiLu_ChaoXian = new QPushButton(QStringLiteral("逾期仍借"), this);
    qpb_JiLu_ChaoXian->setToolTip(QStringLiteral("管理员确认后，将因逾期被拒的书仍借给该读者一次"));
    qpb_JiLu_ChaoXian->setFocusPolicy(Qt::NoFocus);
    // Their room is kept while no reader is at the desk: the bar is sized when the panel is
    // built, and a reader shown later would otherwise be squeezed over the list of actions.
    for (QWidget* w : {static_cast<QWidget*>(qlb_JiLu_DuZhe), static_cast<QWidget*>(qtv_JiLu_DuZheJieYue),
                       static_cast<QWidget*>(qpb_JiLu_XuJie), static_cast<QWidget*>(qpb_JiLu_ChaoXian)}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
        w->hide();
    }
    qt_JiLu_KongXian = new QTimer(this);
    qt_JiLu_KongXian->setSingleShot(true);
    connect(qt_JiLu_KongXian, &QTimer::timeout, this,
            [this] { jieShuDuZhe(QStringLiteral("读者%1已空闲超时，已结束。").arg(duZheMing)); });
    if (!guanLiYuan)
        qlb_JiLu_ZhuangTai->setText(QStringLiteral("普通用户只能查看借阅记录。"));

    // Hints are read whole; a narrow window scrolls the function bar instead.
    for (QLineEdit* e : {qle_JiLu_LiShi.data(), qle_JiLu_SaoMa.data()})
        buju::tiShiKuan(e);

    auto* g = new QGridLayout(this);
    g->addWidget(qpb_JiLu_DangQian, 0, 0);
    g->addWidget(qpb_JiLu_YuQi, 0, 1);
    g->addWidget(qpb_JiLu_WeiDengJi, 4, 0, Qt::AlignTop);
    g->addWidget(qle_JiLu_LiShi, 1, 0);
    g->addWidget(qpb_JiLu_LiShi, 1, 1);
    g->addWidget(jieQi, 2, 0, Qt::AlignRight);
    g->addWidget(qsb_JiLu_JieQi, 2, 1);
    g->addWidget(saoMa, 0, 2, Qt::AlignRight);
    g->addWidget(qle_JiLu_SaoMa, 0, 3);
    g->addWidget(qlb_JiLu_ZhuangTai, 1, 2, 2, 2);
    g->addWidget(qcb_JiLu_BanJi, 3, 0, Qt::AlignTop);
    g->addWidget(qpb_JiLu_CheXiao, 3, 1, Qt::AlignTop);
    g->addWidget(qtv_JiLu_DongZuo, 3, 2, 1, 2);
    g->addWidget(qlb_JiLu_DuZhe, 4, 2, 1, 2);
    g->addWidget(qpb_JiLu_XuJie, 5, 1, Qt::AlignTop);
    g->addWidget(qpb_JiLu_ChaoXian, 6, 1, Qt::AlignTop);
    g->addWidget(qtv_JiLu_DuZheJieYue, 5, 2, 2, 2);
    g->setRowStretch(3, 1);
    g->setRowStretch(5, 1);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 3);

    connect(qpb_JiLu_DangQian, &QPushButton::clicked, this, &jieYueJiLuGongNengLan::qpb_JiLu_DangQian_onclick);
    connect(qpb_JiLu_YuQi, &QPushButton::clicked, this, &jieYueJiLuGongNengLan::qpb_JiLu_YuQi_onclick);
    connect(qpb_JiLu_WeiDengJi, &QPushButton::clicked, this, &jieYueJiLuGongNengLan::qpb_JiLu_WeiDengJi_onclick);
    connect(qpb_JiLu_LiShi, &QPushButton::clicked, this, &jieYueJiLuGongNengLan::qpb_JiLu_LiShi_onclick);
    connect(qle_JiLu_LiShi, &QLineEdit::returnPressed, this, &jieYueJiLuGongNengLan::qpb_JiLu_LiShi_onclick);
    connect(qsb_JiLu_JieQi, QOverload<int>::of(&QSpinBox::valueChanged), this, &jieYueJiLuGongNengLan::jieQiGaiBian);
    connect(qle_JiLu_SaoMa, &QLineEdit::returnPressed, this, &jieYueJiLuGongNengLan::saoMa);
    connect(qpb_JiLu_CheXiao, &QPushButton::clicked, this, &jieYueJiLuGongNengLan::cheXiao);
    connect(jiLu, &saoMaJiLu::keCheXiaoBianLe, this, &jieYueJiLuGongNengLan::keCheXiaoBianLe);
    connect(qpb_JiLu_XuJie, &QPushButton::clicked, this, &jieYueJiLuGongNengLan::xuJie);
    connect(qpb_JiLu_ChaoXian, &QPushButton::clicked, this, &jieYueJiLuGongNengLan::chaoXianJieChu);
    qle_JiLu_SaoMa->installEventFilter(this);
    // The desk is ready for the first scan the moment it opens.
    // (once shown: the panel appears after the function bar's layout has run).
    if (qle_JiLu_SaoMa->isEnabled())
        QTimer::singleShot(0, this, &jieYueJiLuGongNengLan::huiDaoSaoMa);
}

void jieYueJiLuGongNengLan::qpb_JiLu_DangQian_onclick()
{
    liebiao::lieChuJieYue(this, jieyue::LieBiao::DangQian, QString(), banJi());
}

void jieYueJiLuGongNengLan::qpb_JiLu_YuQi_onclick()
{
    liebiao::lieChuJieYue(this, jieyue::LieBiao::YuQi, QString(), banJi());
}

void jieYueJiLuGongNengLan::qpb_JiLu_WeiDengJi_onclick()
{
    liebiao::lieChuWeiDengJi(this);
}

void jieYueJiLuGongNengLan::qpb_JiLu_LiShi_onclick()
{
    liebiao::lieChuJieYue(this, jieyue::LieBiao::LiShi, qle_JiLu_LiShi->text(), banJi());
}

QString jieYueJiLuGongNengLan::banJi() const
{
    return qcb_JiLu_BanJi->currentData().toString();
}

void jieYueJiLuGongNengLan::jieQiGaiBian()
{
    if (dangQianLeiXing != LEI_XING_ADMIN)
        return;
    const store::JieGuo jg = jieyue::sheZhiJieQi(qsb_JiLu_JieQi->value());
    if (!jg.wan()) {
        const QSignalBlocker zu(qsb_JiLu_JieQi);
        qsb_JiLu_JieQi->setValue(jieyue::jieQi());
        tishi::cuoWu(this, QStringLiteral("保存失败。error：") + jg.cuoWu);
        return;
    }
    qlb_JiLu_ZhuangTai->setText(
        QStringLiteral("借期已改为%1天，此后借出的书籍按此计算应还日期。").arg(qsb_JiLu_JieQi->value()));
}
