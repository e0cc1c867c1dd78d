// Building the stocktaking panel: the scope, the open stocktakes, the desk of the one taken up.
#include "pandiangongnenglan.h"

#include "biaoge.h"
#include "buju.h"
#include "quanju.h"
#include "tishi.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace {

// How often the progress is read again while a stocktake is at a desk of a server, for the scans
// of the other desks: a count over the scope, too dear for every scan of a large catalogue. A
// desk's own scans move it on at once.
constexpr int JIN_DU_HAO_MIAO = 10000;

}  // namespace

// The constructor builds every widget and lays them out: the setup controls in columns 0 to 2, and
// the scan field, answer line and latest scans in columns 3 and 4. It then wires the signals and
// fills the scope choices, the open stocktakes and the button states, so the panel starts with no
// stocktake at the desk and with scanning disabled.
panDianGongNengLan::panDianGongNengLan(QWidget* parent, ShuChu daoChuXlsx, ShuChu daoChuPdf)
    : QGroupBox(parent), daoChuXlsx_(daoChuXlsx), daoChuPdf_(daoChuPdf)
{
    setMinimumSize(740, 130);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("QGroupBox{border:2px solid gray;border-radius:10px}"));
    // Read once here, only to decide whether the mark-lost button is shown at all; anNiuZhuangTai
    // checks the user type again each time it enables buttons.
    const bool guanLiYuan = dangQianLeiXing == LEI_XING_ADMIN;

    qcb_PanDian_FanWei = new QComboBox(this);
    // The item data, not the shown text, is the scope kind that fanWeiBianLe and
    // qpb_PanDian_KaiShi_onclick read back.
    qcb_PanDian_FanWei->addItem(QStringLiteral("全部"), pandian::QUAN_BU);
    qcb_PanDian_FanWei->addItem(pandian::WEI_ZHI, pandian::WEI_ZHI);
    qcb_PanDian_FanWei->addItem(QStringLiteral("索书号前缀"), pandian::SUO_SHU_HAO);
    qcb_PanDian_ZhiDing = new QComboBox(this);
    // Editable so that any location or call-number prefix can be typed; NoInsert keeps typed text
    // out of the item list, so the list holds only the locations read from the store.
    qcb_PanDian_ZhiDing->setEditable(true);
    qcb_PanDian_ZhiDing->setInsertPolicy(QComboBox::NoInsert);
    qcb_PanDian_ZhiDing->setToolTip(QStringLiteral("要盘点的位置，或索书号的开头"));
    qcb_PanDian_ZhiDing->setMinimumContentsLength(12);
    qcb_PanDian_ZhiDing->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    qpb_PanDian_KaiShi = new QPushButton(QStringLiteral("开始盘点"), this);
    qcb_PanDian_WeiJieShu = new QComboBox(this);
    qcb_PanDian_WeiJieShu->setToolTip(QStringLiteral("尚未结束的盘点，可以在任何终端继续"));
    qcb_PanDian_WeiJieShu->setMinimumContentsLength(24);
    // The scans beside it keep their room, whatever the stocktakes are called.
    qcb_PanDian_WeiJieShu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    qpb_PanDian_JiXu = new QPushButton(QStringLiteral("继续盘点"), this);

    qlb_PanDian_DangQian = new QLabel(QStringLiteral("请开始新的盘点，或选择未结束的盘点继续。"), this);
    qlb_PanDian_DangQian->setWordWrap(true);
    qlb_PanDian_JinDu = new QLabel(this);
    QFont cu = qlb_PanDian_JinDu->font();
    cu.setBold(true);
    qlb_PanDian_JinDu->setFont(cu);
    auto* saoMaBiao = new QLabel(QStringLiteral("扫码盘点"), this);
    qle_PanDian_SaoMa = new QLineEdit(this);
    qle_PanDian_SaoMa->setPlaceholderText(QStringLiteral("扫描书籍条码或输入书籍ID、ISBN后按回车"));
    qlb_PanDian_ZhuangTai = new QLabel(this);
    qlb_PanDian_ZhuangTai->setWordWrap(true);
    // Room for two wrapped lines is kept from the start, so a long answer to a scan does not
    // change the height of the grid rows.
    qlb_PanDian_ZhuangTai->setMinimumHeight(qlb_PanDian_ZhuangTai->fontMetrics().lineSpacing() * 2 + 4);

    // The column count comes from zuiJinBiaoTou. The widths set below assume the order of the row
    // banLi builds: time, code, title, call number, location, flag, scanner. tianJiaZuiJin draws a
    // row red when its column 5, the flag, holds text.
    qsim_ZuiJin = new QStandardItemModel(0, pandian::zuiJinBiaoTou().size(), this);
    qsim_ZuiJin->setHorizontalHeaderLabels(pandian::zuiJinBiaoTou());
    qtv_PanDian_ZuiJin = new QTableView(this);
    qtv_PanDian_ZuiJin->setModel(qsim_ZuiJin);
    qtv_PanDian_ZuiJin->setEditTriggers(QAbstractItemView::NoEditTriggers);
    qtv_PanDian_ZuiJin->setSelectionMode(QAbstractItemView::NoSelection);
    // A click on the list must not take the keys of the next scan away from the scan field.
    qtv_PanDian_ZuiJin->setFocusPolicy(Qt::NoFocus);
    qtv_PanDian_ZuiJin->verticalHeader()->hide();
    QHeaderView* tou = qtv_PanDian_ZuiJin->horizontalHeader();
    const QFontMetrics fm = qtv_PanDian_ZuiJin->fontMetrics();
    // Each fixed column is the width of a sample text plus two average characters of margin.
    const int bian = 2 * fm.averageCharWidth();
    // The sample matches the HH:mm:ss form that banLi writes for each scan's time.
    tou->resizeSection(0, fm.horizontalAdvance(QStringLiteral("00:00:00")) + bian);
    // Widths fixed up front, the title taking the rest: a long day's scans are never measured.
    tou->resizeSection(1, fm.horizontalAdvance(QStringLiteral("978000000000")) + bian);
    tou->setSectionResizeMode(2, QHeaderView::Stretch);
    tou->resizeSection(3, fm.horizontalAdvance(QStringLiteral("I247.5/1000")) + bian);
    tou->resizeSection(4, fm.horizontalAdvance(QStringLiteral("三楼A架")) + bian);
    tou->resizeSection(5, fm.horizontalAdvance(QStringLiteral("位置不符")) + bian);
    tou->resizeSection(6, fm.horizontalAdvance(QStringLiteral("扫描人")) + bian);
    // With an Ignored vertical policy the table takes whatever height the grid gives it. The
    // minimum height is the header, two rows and the frame on both sides.
    qtv_PanDian_ZuiJin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    qtv_PanDian_ZuiJin->setMinimumHeight(tou->sizeHint().height()
                                         + 2 * qtv_PanDian_ZuiJin->verticalHeader()->defaultSectionSize()
                                         + 2 * qtv_PanDian_ZuiJin->frameWidth());

    qpb_PanDian_BaoGao = new QPushButton(QStringLiteral("盘点报告"), this);
    qpb_PanDian_BaoGao->setToolTip(QStringLiteral("在表格中列出缺失、在架但记录为借出的书籍和未知条码"));
    qpb_PanDian_JieShu = new QPushButton(QStringLiteral("结束盘点"), this);
    qpb_PanDian_YiShi = new QPushButton(QStringLiteral("缺失标记遗失"), this);
    qpb_PanDian_YiShi->setToolTip(QStringLiteral("把报告中缺失的书籍全部标记为遗失，并结束盘点（仅管理员）"));
    qpb_PanDian_DaoChu = new QPushButton(QStringLiteral("导出报告"), this);
    qpb_PanDian_DaoChu->setToolTip(QStringLiteral("把盘点报告导出为Excel工作簿"));
    qpb_PanDian_Pdf = new QPushButton(QStringLiteral("报告PDF"), this);
    qpb_PanDian_Pdf->setToolTip(QStringLiteral("把盘点报告保存为PDF文件"));
    for (QPushButton* b : {qpb_PanDian_BaoGao.data(), qpb_PanDian_JieShu.data(), qpb_PanDian_YiShi.data(),
                           qpb_PanDian_DaoChu.data(), qpb_PanDian_Pdf.data()})
        b->setFocusPolicy(Qt::NoFocus);  // the next scan stays in the scan field
    // Hiding the button for non-admins agrees with anNiuZhuangTai, which also keeps it disabled
    // unless the user is an admin.
    if (!guanLiYuan)
        qpb_PanDian_YiShi->hide();
    buju::tiShiKuan(qle_PanDian_SaoMa);

    auto* g = new QGridLayout(this);
    g->addWidget(qcb_PanDian_FanWei, 0, 0);
    g->addWidget(qcb_PanDian_ZhiDing, 0, 1);
    g->addWidget(qpb_PanDian_KaiShi, 0, 2);
    g->addWidget(qcb_PanDian_WeiJieShu, 1, 0, 1, 2);
    g->addWidget(qpb_PanDian_JiXu, 1, 2);
    g->addWidget(qlb_PanDian_DangQian, 2, 0, 1, 3, Qt::AlignTop);
    g->addWidget(qlb_PanDian_JinDu, 3, 0, 1, 3, Qt::AlignTop);
    // The five report buttons sit in a nested grid of two rows under the progress line.
    auto* anNiu = new QGridLayout;
    anNiu->addWidget(qpb_PanDian_BaoGao, 0, 0);
    anNiu->addWidget(qpb_PanDian_JieShu, 0, 1);
    anNiu->addWidget(qpb_PanDian_YiShi, 0, 2);
    anNiu->addWidget(qpb_PanDian_DaoChu, 1, 0);
    anNiu->addWidget(qpb_PanDian_Pdf, 1, 1);
    g->addLayout(anNiu, 4, 0, 1, 3, Qt::AlignTop | Qt::AlignLeft);
    g->addWidget(saoMaBiao, 0, 3, Qt::AlignRight);
    g->addWidget(qle_PanDian_SaoMa, 0, 4);
    g->addWidget(qlb_PanDian_ZhuangTai, 1, 3, 1, 2);
    g->addWidget(qtv_PanDian_ZuiJin, 2, 3, 3, 2);
    // Spare height goes to row 4, the button row. Spare width goes only to column 4, where the
    // scan field sits and the latest-scans table ends.
    g->setRowStretch(4, 1);
    g->setColumnStretch(4, 3);

    // The timer is created stopped. Only jieGuan starts it, for an open stocktake on a server, or
    // stops it, for a finished stocktake.
    qt_JinDu = new QTimer(this);
    qt_JinDu->setInterval(JIN_DU_HAO_MIAO);
    connect(qt_JinDu, &QTimer::timeout, this, &panDianGongNengLan::shuaXinJinDu);

    connect(qcb_PanDian_FanWei, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &panDianGongNengLan::fanWeiBianLe);
    connect(qpb_PanDian_KaiShi, &QPushButton::clicked, this, &panDianGongNengLan::qpb_PanDian_KaiShi_onclick);
    connect(qpb_PanDian_JiXu, &QPushButton::clicked, this, &panDianGongNengLan::qpb_PanDian_JiXu_onclick);
    connect(qpb_PanDian_BaoGao, &QPushButton::clicked, this, &panDianGongNengLan::qpb_PanDian_BaoGao_onclick);
    connect(qpb_PanDian_JieShu, &QPushButton::clicked, this, &panDianGongNengLan::qpb_PanDian_JieShu_onclick);
    connect(qpb_PanDian_YiShi, &QPushButton::clicked, this, &panDianGongNengLan::qpb_PanDian_YiShi_onclick);
    // Each export first rebuilds the report in the central table. The exporter is called, with
    // this panel as the dialog parent, only if that succeeded.
    connect(qpb_PanDian_DaoChu, &QPushButton::clicked, this, [this] {
        if (lieBaoGao())
            daoChuXlsx_(this);
    });
    connect(qpb_PanDian_Pdf, &QPushButton::clicked, this, [this] {
        if (lieBaoGao())
            daoChuPdf_(this);
    });
    // A scanner ends each code with Enter, so each returnPressed is one scan.
    connect(qle_PanDian_SaoMa, &QLineEdit::returnPressed, this, &panDianGongNengLan::saoMa);
    // The filter catches F2 in the scan field; see eventFilter.
    qle_PanDian_SaoMa->installEventFilter(this);

    // These run in this order: scopes, then open stocktakes (a read error shows in the answer
    // line), then button states while panDian_.id is still 0.
    fanWeiBianLe();
    lieWeiJieShu();
    anNiuZhuangTai();
}

// This runs on every change of scope kind. The specifier is emptied and is enabled only when the
// kind's data is non-empty. For the location kind it is filled with the first column of each row
// that weiZhiLieBiao returns. The placeholder text follows the kind.
void panDianGongNengLan::fanWeiBianLe()
{
    const QString lei = qcb_PanDian_FanWei->currentData().toString();
    qcb_PanDian_ZhiDing->clear();
    qcb_PanDian_ZhiDing->setEnabled(!lei.isEmpty());
    if (lei == pandian::WEI_ZHI) {
        const store::HangJieGuo h = pandian::weiZhiLieBiao();
        for (const store::Hang& x : h.hang)
            qcb_PanDian_ZhiDing->addItem(x.at(0));
    }
    qcb_PanDian_ZhiDing->lineEdit()->setPlaceholderText(lei == pandian::WEI_ZHI ? QStringLiteral("位置")
                                                        : lei.isEmpty()          ? QString()
                                                                                 : QStringLiteral("如 I247"));
}

// Refills the open-stocktake list from pandian::weiJieShu. Each entry shows its id, scope, starter
// and characters 5 through 15 of its start time, and carries the id as its data. If the read
// fails, the list stays empty and the error shows in red.
void panDianGongNengLan::lieWeiJieShu(store::Id xuan)
{
    qcb_PanDian_WeiJieShu->clear();
    const pandian::LieBiaoJieGuo jg = pandian::weiJieShu();
    if (!jg.wan()) {
        xianShi(QStringLiteral("读取数据库失败。error：") + jg.cuoWu, true);
        return;
    }
    for (const pandian::PanDian& p : jg.panDian) {
        qcb_PanDian_WeiJieShu->addItem(QStringLiteral("盘点#%1 %2（%3 %4）")
                                           .arg(p.id)
                                           .arg(pandian::fanWeiMiaoShu(p), p.kaiShiRen, p.kaiShiShiJian.mid(5, 11)),
                                       p.id);
        // The tooltip repeats the full text, because the box is held at 24 characters and longer
        // entries are cut.
        qcb_PanDian_WeiJieShu->setItemData(qcb_PanDian_WeiJieShu->count() - 1, qcb_PanDian_WeiJieShu->itemText(
                                               qcb_PanDian_WeiJieShu->count() - 1), Qt::ToolTipRole);
        if (p.id == xuan)
            qcb_PanDian_WeiJieShu->setCurrentIndex(qcb_PanDian_WeiJieShu->count() - 1);
    }
    // The placeholder entry carries id 0, which qpb_PanDian_JiXu_onclick ignores; JiXu is disabled
    // in that case anyway.
    if (jg.panDian.isEmpty())
        qcb_PanDian_WeiJieShu->addItem(QStringLiteral("（没有未结束的盘点）"), 0);
    qpb_PanDian_JiXu->setEnabled(!jg.panDian.isEmpty());
}

// Starts a stocktake over the chosen kind and the specifier text, in the current user's name, at
// the current time. A ShiBai whose message begins with 请填写 is a prompt about missing input, so it
// is shown without the failure prefix. On success the new stocktake is selected in the refreshed
// list and taken up at the desk.
void panDianGongNengLan::qpb_PanDian_KaiShi_onclick()
{
    const QString lei = qcb_PanDian_FanWei->currentData().toString();
    const pandian::KaiShiJieGuo jg =
        pandian::kaiShi(lei, qcb_PanDian_ZhiDing->currentText(), dangQianYongHuMing, QDateTime::currentDateTime());
    if (!jg.wan()) {
        if (jg.jieJu == store::JieJu::ShiBai && jg.cuoWu.startsWith(QStringLiteral("请填写")))
            tishi::cuoWu(this, jg.cuoWu);
        else
            tishi::cuoWu(this, QStringLiteral("开始盘点失败。error：") + jg.cuoWu, tishi::SHI_BAI);
        return;
    }
    lieWeiJieShu(jg.id);
    jieGuan(jg.id);
}

void panDianGongNengLan::qpb_PanDian_JiXu_onclick()
{
    const store::Id id = qcb_PanDian_WeiJieShu->currentData().toLongLong();
    if (id != 0)
        jieGuan(id);
}

// Reads the stocktake fresh each time. This is why it serves both to take a stocktake up and to
// redraw it after it has ended here or at another desk. If the read fails or finds no row,
// panDian_ stays as it was and only the list is refreshed.
void panDianGongNengLan::jieGuan(store::Id id)
{
    const pandian::DuJieGuo p = pandian::duQu(id);
    if (!p.wan() || !p.youHang) {
        tishi::cuoWu(this, p.wan() ? QStringLiteral("这次盘点已不存在。")
                                   : QStringLiteral("读取数据库失败。error：") + p.cuoWu);
        lieWeiJieShu();
        return;
    }
    panDian_ = p.panDian;
    // A pending F2 return belongs to the earlier desk state, so it is dropped.
    huanHuiShuId_ = 0;
    qlb_PanDian_DangQian->setText(QStringLiteral("盘点#%1　范围：%2　%3 开始于 %4%5")
                                      .arg(panDian_.id)
                                      .arg(pandian::fanWeiMiaoShu(panDian_), panDian_.kaiShiRen,
                                           panDian_.kaiShiShiJian,
                                           panDian_.jieShuShiJian.isEmpty()
                                               ? QString()
                                               : QStringLiteral("，已于 %1 结束").arg(panDian_.jieShuShiJian)));
    // zuiJin gives up to ZUI_JIN_SHU rows. tianJiaZuiJin puts each row on top, so walking them
    // from last to first leaves the table in the order zuiJin returned them.
    qsim_ZuiJin->removeRows(0, qsim_ZuiJin->rowCount());
    const store::HangJieGuo zj = pandian::zuiJin(id, ZUI_JIN_SHU);
    for (int i = zj.hang.size() - 1; i >= 0; --i)
        tianJiaZuiJin(zj.hang.at(i));
    // Progress is read at once rather than at the timer's first tick, JIN_DU_HAO_MIAO later.
    shuaXinJinDu();
    xianShi(panDian_.jieShuShiJian.isEmpty() ? QStringLiteral("请扫描书架上的每一本书。")
                                             : QStringLiteral("这次盘点已结束，不能再扫描。"));
    anNiuZhuangTai();
    // The timer runs only when store::shiFuWuQi() holds. Focus goes to the scan field so the first
    // scan lands there.
    if (panDian_.jieShuShiJian.isEmpty()) {
        if (store::shiFuWuQi())
            qt_JinDu->start();
        qle_PanDian_SaoMa->setFocus(Qt::OtherFocusReason);
    } else {
        qt_JinDu->stop();
    }
}

// Skipped while the scan queue is being handled, since a server call there lets the event loop run
// and a tick could arrive mid-scan. A failed read keeps the old counts.
void panDianGongNengLan::shuaXinJinDu()
{
    if (panDian_.id == 0 || banLiZhong_)
        return;
    const pandian::JinDuJieGuo jd = pandian::jinDu(panDian_.id);
    if (!jd.wan())
        return;  // the next read tells, or the next scan does
    // The counts are kept so that banLi can add one for a newly scanned book without a new read.
    yiSao_ = jd.yiSao;
    yingYou_ = jd.yingYou;
    xianShiJinDu();
}

void panDianGongNengLan::xianShiJinDu()
{
    qlb_PanDian_JinDu->setText(QStringLiteral("已扫 %1 / 应有 %2").arg(yiSao_).arg(yingYou_));
}

// A report and its exports need only a stocktake at the desk, so a finished one can still be
// reported. Scanning and finishing need it to be unfinished, and marking books lost also needs an
// admin.
void panDianGongNengLan::anNiuZhuangTai()
{
    const bool you = panDian_.id != 0;
    const bool kai = you && panDian_.jieShuShiJian.isEmpty();
    qle_PanDian_SaoMa->setEnabled(kai);
    qpb_PanDian_BaoGao->setEnabled(you);
    qpb_PanDian_JieShu->setEnabled(kai);
    qpb_PanDian_YiShi->setEnabled(you && dangQianLeiXing == LEI_XING_ADMIN);
    qpb_PanDian_DaoChu->setEnabled(you);
    qpb_PanDian_Pdf->setEnabled(you);
}
