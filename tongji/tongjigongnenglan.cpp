/*
 * A panel for the statistics function. Controls for period, date range and class sit beside a list
 * of chart names, a chart view, and buttons to export a chart or a report. Any change to the
 * conditions calls jiSuan, which runs tongjiye::jiSuan as a background task with its own database
 * connection and passes the finished Ye to xianShi. xianShi keeps the Ye in ye_, rebuilds the list
 * and reselects the previously chosen chart by its key. Choosing a chart builds a fresh QChart to
 * replace the shown one and fills the shared central table. Nothing is computed until the panel is
 * first shown.
 */
#include "tongjigongnenglan.h"

#include "biaoge.h"
#include "buju.h"
#include "houtairenwu.h"
#include "quanju.h"
#include "shizhong.h"
#include "tishi.h"
#include "tongjibaogao.h"
#include "tongjitubiao.h"
#include "xianchenglianjie.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <memory>

QT_CHARTS_USE_NAMESPACE

using tongjiye::QiJian;

namespace {

// Builds the default save path: the home Desktop folder, the current time as yyyy-MM-dd_hh_mm_ss,
// an underscore, the name and the suffix.
QString moRenMing(const QString& mingCheng, const QString& houZhui)
{
    return QDir::homePath() + QStringLiteral("/Desktop/")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh_mm_ss")) + QLatin1Char('_') + mingCheng
           + houZhui;
}

}  // namespace

// shuChu_ supplies the save dialog and the overwrite check that both exports go through.
tongJiGongNengLan::tongJiGongNengLan(QWidget* parent, ShuChu shuChu) : QGroupBox(parent), shuChu_(std::move(shuChu))
{
    setMinimumSize(740, 130);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("QGroupBox{border:2px solid gray;border-radius:10px}"));

    auto* qiJian = new QLabel(QStringLiteral("统计期间"), this);
    qcb_TongJi_QiJian = new QComboBox(this);
    // Each item carries its QiJian value as int. Below, the term is selected by using its enum
    // value as the row index, so this list must stay in the enum's order.
    for (QiJian q : {QiJian::BenYue, QiJian::BenXueQi, QiJian::BenNian, QiJian::Jin12GeYue, QiJian::ZiDingYi})
        qcb_TongJi_QiJian->addItem(tongjiye::qiJianMing(q), int(q));
    qcb_TongJi_QiJian->setToolTip(QStringLiteral("本学期：秋季学期9月1日至次年1月31日，春季学期2月1日至8月31日"));
    qde_TongJi_Cong = new QDateEdit(this);
    qde_TongJi_Dao = new QDateEdit(this);
    for (QDateEdit* d : {qde_TongJi_Cong.data(), qde_TongJi_Dao.data()}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    qde_TongJi_Cong->setToolTip(QStringLiteral("开始日期（含）"));
    qde_TongJi_Dao->setToolTip(QStringLiteral("结束日期（含）"));
    auto* zhi = new QLabel(QStringLiteral("至"), this);

    auto* banJi = new QLabel(QStringLiteral("班级"), this);
    qcb_TongJi_BanJi = new QComboBox(this);
    // Empty data stands for all classes and reaches tiaoJian as an empty banJi.
    qcb_TongJi_BanJi->addItem(QStringLiteral("全部班级"), QString());
    const tongji::BanJiJieGuo ban = tongji::banJi();
    // Empty class names are skipped, so no item can look like the "all classes" entry.
    for (const QString& b : ban.banJi)
        if (!b.isEmpty())
            qcb_TongJi_BanJi->addItem(b, b);
    // Until readers with classes exist there is nothing to choose.
    qcb_TongJi_BanJi->setEnabled(qcb_TongJi_BanJi->count() > 1);

    qpb_TongJi_DaoChuTuBiao = new QPushButton(QStringLiteral("导出图表"), this);
    qpb_TongJi_DaoChuTuBiao->setToolTip(QStringLiteral("把显示的图表保存为PNG或SVG图片"));
    qpb_TongJi_DaoChuBaoGao = new QPushButton(QStringLiteral("导出报告"), this);
    qpb_TongJi_DaoChuBaoGao->setToolTip(QStringLiteral("把全部图表和表格保存为一个PDF报告"));
    qlb_TongJi_ZhuangTai = new QLabel(this);
    qlb_TongJi_ZhuangTai->setWordWrap(true);
    qpgb_TongJi_MangLu = new QProgressBar(this);
    qpgb_TongJi_MangLu->setRange(0, 0);  // no count: it only turns
    qpgb_TongJi_MangLu->setTextVisible(false);
    qpgb_TongJi_MangLu->setMaximumHeight(12);
    QSizePolicy sp = qpgb_TongJi_MangLu->sizePolicy();
    // Space is kept while the bar is hidden, so the layout does not jump each time a computation
    // starts or ends.
    sp.setRetainSizeWhenHidden(true);
    qpgb_TongJi_MangLu->setSizePolicy(sp);
    qpgb_TongJi_MangLu->hide();

    qlw_TongJi_TuBiao = new QListWidget(this);
    qlw_TongJi_TuBiao->setToolTip(QStringLiteral("点击图表名称显示该图表，其数据列在上方表格中"));
    // An Ignored vertical policy lets the list and the chart take whatever height the grid gives,
    // without pushing the bar taller.
    qlw_TongJi_TuBiao->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // As wide as its longest name: the rest of the bar is the chart's.
    const int kuan = fontMetrics().horizontalAdvance(QStringLiteral("借阅最多的读者（按班级）")) + 30;
    qlw_TongJi_TuBiao->setMinimumWidth(kuan);
    qlw_TongJi_TuBiao->setMaximumWidth(kuan);
    qcv_TongJi_TuBiao = new QChartView(this);
    qcv_TongJi_TuBiao->setRenderHint(QPainter::Antialiasing);
    qcv_TongJi_TuBiao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    qcv_TongJi_TuBiao->setMinimumHeight(110);
    qcv_TongJi_TuBiao->setToolTip(QStringLiteral("点击图表，把它的数据列在上方表格中；双击放大"));
    // Mouse events on a chart view arrive at its viewport, so the filter goes there.
    qcv_TongJi_TuBiao->viewport()->installEventFilter(this);

    auto* g = new QGridLayout(this);
    g->addWidget(qiJian, 0, 0);
    g->addWidget(qcb_TongJi_QiJian, 0, 1, 1, 3);
    g->addWidget(qde_TongJi_Cong, 1, 0, 1, 2);
    g->addWidget(zhi, 1, 2);
    g->addWidget(qde_TongJi_Dao, 1, 3);
    g->addWidget(banJi, 2, 0);
    g->addWidget(qcb_TongJi_BanJi, 2, 1, 1, 3);
    g->addWidget(qpb_TongJi_DaoChuTuBiao, 3, 0, 1, 2);
    g->addWidget(qpb_TongJi_DaoChuBaoGao, 3, 2, 1, 2);
    g->addWidget(qpgb_TongJi_MangLu, 4, 0, 1, 4);
    g->addWidget(qlb_TongJi_ZhuangTai, 5, 0, 1, 4, Qt::AlignTop);
    // The list and the chart span all six rows. Only column 5 stretches, so extra width goes to
    // the chart.
    g->addWidget(qlw_TongJi_TuBiao, 0, 4, 6, 1);
    g->addWidget(qcv_TongJi_TuBiao, 0, 5, 6, 1);
    g->setRowStretch(5, 1);
    g->setColumnStretch(5, 1);

    renWu_ = new houtai::RenWu(this);
    // Shows the turning bar while the task is busy. The "computing" text stays until xianShi
    // replaces it with the result or the error.
    connect(renWu_, &houtai::RenWu::mangBianLe, this, [this](bool m) {
        qpgb_TongJi_MangLu->setVisible(m);
        if (m)
            qlb_TongJi_ZhuangTai->setText(QStringLiteral("正在统计……"));
    });
    // A period change goes through qiJianGaiBian, which sets the dates first. Date and class
    // changes go straight to jiSuan.
    connect(qcb_TongJi_QiJian, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &tongJiGongNengLan::qiJianGaiBian);
    connect(qde_TongJi_Cong, &QDateEdit::dateChanged, this, &tongJiGongNengLan::jiSuan);
    connect(qde_TongJi_Dao, &QDateEdit::dateChanged, this, &tongJiGongNengLan::jiSuan);
    connect(qcb_TongJi_BanJi, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &tongJiGongNengLan::jiSuan);
    connect(qlw_TongJi_TuBiao, &QListWidget::currentRowChanged, this, &tongJiGongNengLan::xuanTuBiao);
    connect(qpb_TongJi_DaoChuTuBiao, &QPushButton::clicked, this, &tongJiGongNengLan::qpb_TongJi_DaoChuTuBiao_onclick);
    connect(qpb_TongJi_DaoChuBaoGao, &QPushButton::clicked, this, &tongJiGongNengLan::qpb_TongJi_DaoChuBaoGao_onclick);

    // The term's page first: what a report at the end of a term is about.
    {
        // Blocked so that selecting the term does not run qiJianGaiBian; it is called once,
        // explicitly, just after.
        const QSignalBlocker s(qcb_TongJi_QiJian);
        qcb_TongJi_QiJian->setCurrentIndex(int(QiJian::BenXueQi));
    }
    // Before the first show, jiSuan returns at once; showEvent starts the first computation.
    qiJianGaiBian();
}

// Both dates are inclusive, and an empty banJi means all classes.
tongji::TiaoJian tongJiGongNengLan::tiaoJian() const
{
    tongji::TiaoJian t;
    t.cong = qde_TongJi_Cong->date();
    t.dao = qde_TongJi_Dao->date();
    t.banJi = qcb_TongJi_BanJi->currentData().toString();
    return t;
}

bool tongJiGongNengLan::mang() const
{
    return renWu_->mang();
}

bool tongJiGongNengLan::dengDai(int haoMiao)
{
    return renWu_->dengDai(haoMiao);
}

void tongJiGongNengLan::qiJianGaiBian()
{
    const auto q = QiJian(qcb_TongJi_QiJian->currentData().toInt());
    const bool ziDingYi = q == QiJian::ZiDingYi;
    qde_TongJi_Cong->setEnabled(ziDingYi);
    qde_TongJi_Dao->setEnabled(ziDingYi);
    if (!ziDingYi) {
        // The dates show the period's days; one computation for both.
        const QPair<QDate, QDate> r = tongjiye::qiJianRiQi(q, shizhong::jinTian());
        // Both editors are blocked, so jiSuan does not run twice, once on a half-updated range; it
        // is called once afterwards.
        const QSignalBlocker s1(qde_TongJi_Cong);
        const QSignalBlocker s2(qde_TongJi_Dao);
        qde_TongJi_Cong->setDate(r.first);
        qde_TongJi_Dao->setDate(r.second);
    }
    jiSuan();
}

void tongJiGongNengLan::showEvent(QShowEvent* e)
{
    QGroupBox::showEvent(e);
    // Only the first show starts a computation. Later shows keep the result already on the panel.
    if (kaiShi_)
        return;
    kaiShi_ = true;
    jiSuan();
}

void tongJiGongNengLan::jiSuan()
{
    if (!kaiShi_)
        return;
    const tongji::TiaoJian t = tiaoJian();
    // An inverted range only sets a message, and the last result stays shown.
    if (t.cong > t.dao) {
        qlb_TongJi_ZhuangTai->setText(QStringLiteral("开始日期晚于结束日期，请重新选择。"));
        return;
    }
    // The admin flag, today's date and the conditions are taken here and copied into the task, so
    // the task never reads widgets. ye is shared by both lambdas, so it lives until the completion
    // callback has used it.
    const bool guanLiYuan = dangQianLeiXing == LEI_XING_ADMIN;
    const QDate jinTian = shizhong::jinTian();
    auto ye = std::make_shared<tongjiye::Ye>();
    renWu_->qiDong(
        [t, guanLiYuan, jinTian, ye](houtai::JinDu& jd) {
            // The task opens its own connection. On failure it leaves Ye default except for the
            // error text, which xianShi shows.
            store::XianChengLianJie lianJie;
            if (!lianJie.cuoWu().isEmpty()) {
                ye->jieGuo.cuoWu = lianJie.cuoWu();
                return;
            }
            *ye = tongjiye::jiSuan(t, guanLiYuan, jinTian, &jd);
        },
        [this, ye] { xianShi(*ye); });
}

void tongJiGongNengLan::xianShi(const tongjiye::Ye& ye)
{
    // On failure, only the status changes; ye_, the list and the chart keep the previous result.
    // The error is HTML-escaped because the label shows rich text.
    if (!ye.jieGuo.wan()) {
        qlb_TongJi_ZhuangTai->setText(
            QStringLiteral("<span style='color:red'>统计失败：%1</span>").arg(ye.jieGuo.cuoWu.toHtmlEscaped()));
        return;
    }
    ye_ = ye;
    qlb_TongJi_ZhuangTai->setText(
        QStringLiteral("%1\n%2").arg(tongjiye::qiJianWenZi(ye.tiaoJian), tongjiye::banJiWenZi(ye.tiaoJian)));
    // The key of the chart chosen before, matched by key because the new result may list different
    // charts.
    const QString xuan = xuanDing_;
    {
        const QSignalBlocker s(qlw_TongJi_TuBiao);
        qlw_TongJi_TuBiao->clear();
        for (const tongjiye::TuBiao& b : ye_.tuBiao) {
            auto* x = new QListWidgetItem(b.biaoTi, qlw_TongJi_TuBiao);
            x->setData(Qt::UserRole, b.jian);
        }
    }
    // Falls back to row 0 when the key is gone. With duplicate keys, the last match wins.
    int hang = 0;
    for (int i = 0; i < ye_.tuBiao.size(); ++i)
        if (ye_.tuBiao[i].jian == xuan)
            hang = i;
    {
        // Blocked so xuanTuBiao runs exactly once, explicitly, after the row is set.
        const QSignalBlocker s(qlw_TongJi_TuBiao);
        qlw_TongJi_TuBiao->setCurrentRow(hang);
    }
    xuanTuBiao();
}

const tongjiye::TuBiao* tongJiGongNengLan::dangQianTuBiao() const
{
    const int i = qlw_TongJi_TuBiao->currentRow();
    // Null while there is no current row or no result yet.
    return i >= 0 && i < ye_.tuBiao.size() ? &ye_.tuBiao[i] : nullptr;
}

void tongJiGongNengLan::xuanTuBiao()
{
    const tongjiye::TuBiao* b = dangQianTuBiao();
    if (!b)
        return;
    xuanDing_ = b->jian;
    // The old chart is held until the new one is set, then deleted.
    QChart* jiu = qcv_TongJi_TuBiao->chart();
    QChart* c = tongjiye::xinTuBiao(*b);
    if (!b->shuoMing.isEmpty())
        c->setToolTip(b->shuoMing);
    // The bar is low: the chart takes all of its box, its legend beside it.
    c->setMargins(QMargins(2, 0, 2, 0));
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->legend()->setAlignment(Qt::AlignRight);
    // Ten places of a ranking share that height: smaller names stay whole.
    if (b->lei == tongjiye::TuBiao::Lei::HengZhu)
        for (QAbstractAxis* a : c->axes(Qt::Vertical))
            a->setLabelsFont(tongjiye::ziTi(7));
    qcv_TongJi_TuBiao->setChart(c);
    delete jiu;  // the view lets go of the chart it showed
    lieChuBiao();
}

void tongJiGongNengLan::lieChuBiao()
{
    const tongjiye::TuBiao* b = dangQianTuBiao();
    // Only the chosen function's panel, the one in view, speaks for the central table.
    if (!b || !isVisible())
        return;
    liebiao::JiLu jl;
    jl.zhongLei = liebiao::ZhongLei::TongJi;
    jl.tongJi = b->jian;
    jl.tongJiMing = b->biaoTi;
    jl.lie = b->biaoTou;
    // Fills the shared table with this chart's header and rows. jl records which statistic and
    // columns the table now holds.
    liebiao::tianChong(qsim_BiaoGe, b->biaoTou, store::HangJi(b->hang.begin(), b->hang.end()), true, jl);
    liebiao::zhengLiShiTu(false);
}

bool tongJiGongNengLan::eventFilter(QObject* o, QEvent* e)
{
    // A press fills the table and a double-click opens the enlarged view. The event is always
    // passed on, never consumed.
    if (qcv_TongJi_TuBiao && o == qcv_TongJi_TuBiao->viewport()) {
        if (e->type() == QEvent::MouseButtonPress)
            lieChuBiao();
        else if (e->type() == QEvent::MouseButtonDblClick)
            fangDa();
    }
    return QGroupBox::eventFilter(o, e);
}

void tongJiGongNengLan::fangDa()
{
    const tongjiye::TuBiao* b = dangQianTuBiao();
    if (!b)
        return;
    // The bar is low for ten names of a ranking: the chart once more, as large as an export.
    auto* d = new QDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(b->biaoTi);
    auto* v = new QChartView(tongjiye::xinTuBiao(*b), d);
    v->setRenderHint(QPainter::Antialiasing);
    auto* l = new QVBoxLayout(d);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(v);
    d->resize(900, 560);
    d->show();
}

void tongJiGongNengLan::qpb_TongJi_DaoChuTuBiao_onclick()
{
    const tongjiye::TuBiao* b = dangQianTuBiao();
    if (!b) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("统计尚未完成，请稍候再导出。"));
        return;
    }
    const tongjiye::TuBiao tu = *b;  // the page may change while the dialog is open
    const QString xuanZe =
        shuChu_.duiHua(this, QStringLiteral("导出图表"), moRenMing(tu.biaoTi, QStringLiteral(".png")),
                       QStringLiteral("PNG图片 (*.png);;SVG图片 (*.svg)"));
    if (xuanZe.isEmpty())
        return;
    // Adds .png when the name ends in neither suffix, in any letter case. For example, "tu"
    // becomes "tu.png", while "tu.SVG" stays an SVG. keXie gets both the chosen and the final
    // path.
    QString mu = xuanZe;
    if (!mu.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)
        && !mu.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        mu += QStringLiteral(".png");
    if (!shuChu_.keXie(this, xuanZe, mu))
        return;
    QString cuoWu;
    if (tongjiye::xieTuBiao(mu, tu, &cuoWu))
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("导出成功：【") + mu + QStringLiteral("】"));
    else
        tishi::xinXi(this, tishi::SHI_BAI, QStringLiteral("导出图表失败：") + cuoWu);
}

void tongJiGongNengLan::qpb_TongJi_DaoChuBaoGao_onclick()
{
    if (ye_.tuBiao.isEmpty()) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("统计尚未完成，请稍候再导出。"));
        return;
    }
    // A copy, for the same reason as the chart export: ye_ may be replaced while the dialog is
    // open.
    const tongjiye::Ye ye = ye_;
    const QString xuanZe =
        shuChu_.duiHua(this, QStringLiteral("导出报告"), moRenMing(QStringLiteral("借阅统计"), QStringLiteral(".pdf")),
                       QStringLiteral("PDF文件 (*.pdf)"));
    if (xuanZe.isEmpty())
        return;
    QString mu = xuanZe;
    if (!mu.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        mu += QStringLiteral(".pdf");
    if (!shuChu_.keXie(this, xuanZe, mu))
        return;
    QString cuoWu;
    // The current time is printed in the report's heading as its generation time.
    if (tongjiye::xieBaoGao(mu, ye, QDateTime::currentDateTime(), &cuoWu))
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("导出成功：【") + mu + QStringLiteral("】"));
    else
        tishi::xinXi(this, tishi::SHI_BAI, QStringLiteral("导出报告失败：") + cuoWu);
}

namespace bangzhu {

// The flag is ignored: the same help text is returned either way.
QString tongJi(bool)
{
    return QStringLiteral(
        "7.选择统计期间（本月、本学期、本年、近12个月或自定义起止日期）和班级，统计在后台进行，"
        "统计期间可以继续操作；更改期间或班级后显示新的结果。本学期：秋季学期为9月1日至次年1月31日，"
        "春季学期为2月1日至8月31日。\n\n"
        "8.左边列出各个图表：借阅趋势、热门图书、从未借出的图书、借阅最多的读者、班级借阅排行、当前逾期、"
        "馆藏状态、馆藏位置和每年入藏。点击图表名称或图表，它的数据列在上方表格中，表格只能查看。"
        "双击图表可放大查看。普通用户看不到读者姓名，只看到班级。\n\n"
        "9.导出图表把显示的图表保存为PNG或SVG图片；导出报告把全部图表和表格保存为一个PDF文件，"
        "含期间、班级和生成时间。表格可以在备份功能中用导出表格保存为xlsx文件。\n\n");
}

}  // namespace bangzhu
