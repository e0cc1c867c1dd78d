#include "dayinyulan.h"

#include "houtai.h"
#include "kuaizhao.h"
#include "luyedayinji.h"
#include "shuchumubiao.h"
#include "tishi.h"
#include "wenjianduihua.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsEffect>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLayout>
#include <QPrintDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace beifen {

namespace {

const QString PDF_WEN_JIAN = QStringLiteral("打印到PDF文件…");

// Off the window's thread: what `hua` draws goes into `pdf`, whose file is `lin`, which then
// replaces `mu`. A cancel between pages leaves `mu` as it was.
bool xiePdf(store::LinShiWenJian& lin, QPrinter& pdf, const QString& mu, const std::function<void(QPrinter*)>& hua,
            QString* cuoWu)
{
    hua(&pdf);
    const houtai::JinDu* jd = houtai::dangQianJinDu();
    if (jd && jd->quXiaoLe()) {
        *cuoWu = QStringLiteral("已取消。");
        return false;
    }
    if (pdf.printerState() == QPrinter::Error || QFileInfo(lin.lu()).size() == 0) {
        *cuoWu = QStringLiteral("无法生成PDF。");
        return false;
    }
    QFile::setPermissions(lin.lu(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!lin.tiHuan(mu)) {
        *cuoWu = QStringLiteral("无法写入") + mu;
        return false;
    }
    return true;
}

// The pages of a preview, drawn off the window's thread for one page set-up.
struct YeJi {
    std::shared_ptr<const QVector<QPicture>> ye = std::make_shared<QVector<QPicture>>();
    QPageLayout buJu;
    int fenBianLv = 0;
    bool tongYi(QPrinter* p) const { return fenBianLv == p->resolution() && buJu.isEquivalentTo(p->pageLayout()); }
};

// Draws what `hua` draws for the page set-up of `p` into pages kept as pictures, on a worker
// behind the progress dialog. False when the user cancelled.
bool luYe(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua, YeJi* ji)
{
    LuYeDaYinJi lu(p);
    bool wan = false;
    const bool quXiao =
        houtai::yunXing(fu, {QStringLiteral("打印预览"), QStringLiteral("正在排版……"), true, nullptr},
                        [&](houtai::JinDu& jd) {
                            hua(&lu);
                            wan = !jd.quXiaoLe();
                        });
    if (quXiao || !wan)
        return false;
    ji->ye = std::make_shared<QVector<QPicture>>(lu.ye());
    ji->buJu = p->pageLayout();
    ji->fenBianLv = p->resolution();
    return true;
}

// Paints a recorded page over the blank page the preview made for it: the toolkit's page
// keeps its paper and shadow, and only pages in view are ever drawn.
class YeMianXiaoGuo : public QGraphicsEffect
{
public:
    YeMianXiaoGuo(std::shared_ptr<const QVector<QPicture>> ye, int i, const QRectF& zhi, const QRectF& yeMian)
        : ye_(std::move(ye)), i_(i), zhi_(zhi), yeMian_(yeMian)
    {
        bian_.addRect(zhi_);
        bian_.addRect(yeMian_);
    }

protected:
    void draw(QPainter* hua) override
    {
        drawSource(hua);
        if (i_ >= ye_->size())
            return;
        const QPicture& ye = ye_->at(i_);
        hua->save();
        hua->setClipRect(zhi_, Qt::IntersectClip);
        hua->save();
        hua->translate(yeMian_.topLeft());
        // A picture is played scaled by the device's resolution over its own; the toolkit's
        // pages are played into a cache of the picture's resolution, so unscaled.
        if (const QPaintDevice* d = hua->device(); d && d->logicalDpiX() > 0 && d->logicalDpiY() > 0)
            hua->scale(qreal(ye.logicalDpiX()) / d->logicalDpiX(), qreal(ye.logicalDpiY()) / d->logicalDpiY());
        hua->drawPicture(0, 0, ye);
        hua->restore();
        // What falls in the margins looks washed out, as on the toolkit's own pages.
        hua->setPen(Qt::NoPen);
        hua->setBrush(QColor(255, 255, 255, 180));
        hua->drawPath(bian_);
        hua->restore();
    }

private:
    std::shared_ptr<const QVector<QPicture>> ye_;
    int i_;
    QRectF zhi_;   // the paper
    QRectF yeMian_;   // the printable area on it
    QPainterPath bian_;
};

// Puts each recorded page on the preview's page of the same number, once.
void tieShang(QPrintPreviewWidget* shiTu, QPrinter* p, const YeJi& ji)
{
    auto* kan = shiTu->findChild<QGraphicsView*>();
    if (!kan || !kan->scene())
        return;
    QList<QGraphicsItem*> ye;
    for (QGraphicsItem* x : kan->scene()->items(Qt::AscendingOrder))
        if (!x->parentItem())
            ye << x;
    if (ye.size() != ji.ye->size())
        return;
    const QPageLayout b = p->pageLayout();
    const QRectF zhi(QPointF(0, 0), b.fullRectPixels(p->resolution()).size());
    const QRectF keYin = b.paintRectPixels(p->resolution());
    for (int i = 0; i < ye.size(); ++i)
        if (!ye.at(i)->graphicsEffect())
            ye.at(i)->setGraphicsEffect(new YeMianXiaoGuo(ji.ye, i, zhi, keYin));
}

// To a printer only: a file goes through daYinDaoPdf.
bool daYinDaoDaYinJi(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        tishi::xinXi(fu, tishi::TI_SHI,
                     QStringLiteral("没有找到打印机。要保存为PDF文件，请用“") + PDF_WEN_JIAN + QStringLiteral("”。"));
        return false;
    }
    p->setOutputFileName(QString());
    p->setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog duiHua(p, fu);
    duiHua.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (duiHua.exec() != QDialog::Accepted)
        return false;
    if (p->outputFormat() != QPrinter::NativeFormat || !p->outputFileName().isEmpty()) {
        p->setOutputFileName(QString());
        tishi::xinXi(fu, tishi::TI_SHI,
                     QStringLiteral("要保存为PDF文件，请用“") + PDF_WEN_JIAN + QStringLiteral("”。"));
        return false;
    }
    // Off the window's thread as well; a print under way is not stopped halfway.
    houtai::yunXing(fu, {QStringLiteral("打印"), QStringLiteral("正在打印……"), false, nullptr},
                    [&](houtai::JinDu&) { hua(p); });
    return true;
}

}  // namespace

bool zhenYuLanDaYin(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua)
{
    // A long list's pages are laid out before the preview opens, off the window's thread; the
    // preview then makes blank pages and shows the recorded ones on them as they come into view.
    YeJi ji;
    if (!luYe(fu, p, hua, &ji))
        return false;
    QPrintPreviewDialog yuLan(p, fu);
    yuLan.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&yuLan, &QPrintPreviewDialog::paintRequested, &yuLan, [&](QPrinter* q) {
        // A page set-up changed in the preview: its pages are laid out again, or on a cancel
        // the preview closes rather than show pages of another size.
        if (!ji.tongYi(q) && !luYe(&yuLan, q, hua, &ji)) {
            ji = YeJi();
            QTimer::singleShot(0, &yuLan, &QDialog::reject);
        }
        QPainter kong(q);
        for (int i = 1; i < ji.ye->size(); ++i)
            q->newPage();
    });
    if (auto* shiTu = yuLan.findChild<QPrintPreviewWidget*>())
        QObject::connect(shiTu, &QPrintPreviewWidget::previewChanged, &yuLan, [&, shiTu] { tieShang(shiTu, p, ji); });

    // The toolkit's print action opens a print dialog whose "print to file" writes any path
    // unchecked, the database file too; it is replaced by two actions of the program's own.
    const QString qtDaYin = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    QIcon tuBiao;
    for (QAction* a : yuLan.findChildren<QAction*>()) {
        if (a->text() == qtDaYin || a->text() == QLatin1String("Print")) {
            tuBiao = a->icon();
            QObject::disconnect(a, nullptr, &yuLan, nullptr);
            a->setEnabled(false);
            a->setVisible(false);
        }
    }
    auto* lan = yuLan.findChild<QToolBar*>();
    if (!lan) {
        lan = new QToolBar(&yuLan);
        if (yuLan.layout())
            yuLan.layout()->addWidget(lan);
    }
    // First in the bar, where a narrow window cannot push them out of sight.
    QAction* qianMian = lan->actions().value(0);
    auto* daYinJi = new QAction(tuBiao, QStringLiteral("打印…"), lan);
    auto* pdf = new QAction(PDF_WEN_JIAN, lan);
    lan->insertAction(qianMian, daYinJi);
    lan->insertAction(qianMian, pdf);
    lan->insertSeparator(qianMian);
    for (QAction* a : {daYinJi, pdf})
        if (auto* b = qobject_cast<QToolButton*>(lan->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Two thirds of the screen, as the toolkit would open it, and wide enough for the whole bar.
    if (const QScreen* ping = fu ? fu->screen() : QGuiApplication::primaryScreen()) {
        const QRect r = ping->availableGeometry();
        yuLan.resize(qMin(r.width(), qMax(r.width() * 2 / 3, lan->sizeHint().width() + 40)), r.height() * 2 / 3);
    }
    QObject::connect(daYinJi, &QAction::triggered, &yuLan, [&] {
        if (daYinDaoDaYinJi(&yuLan, p, hua))
            yuLan.accept();
    });
    QString pdfLu;
    QObject::connect(pdf, &QAction::triggered, &yuLan, [&] {
        pdfLu = daYinDaoPdf(&yuLan, p, hua);
        if (!pdfLu.isEmpty())
            yuLan.accept();
    });
    const bool daYinLe = yuLan.exec() == QDialog::Accepted;
    // Told once the preview is gone, which would take a prompt of its own along.
    if (!pdfLu.isEmpty())
        tishi::xinXi(fu, tishi::TI_SHI, QStringLiteral("已打印到PDF文件：【") + pdfLu + QStringLiteral("】"));
    return daYinLe;
}

YuLanDaYin yuLanDaYin = zhenYuLanDaYin;

QString daYinDaoPdf(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua)
{
    const QString moRen = QDir::homePath() + QStringLiteral("/Desktop/") + p->docName() + QStringLiteral(".pdf");
    const QString xuanZe =
        baoCunDuiHua(fu, QStringLiteral("打印到PDF文件"), moRen, QStringLiteral("PDF文件 (*.pdf)"), {});
    if (xuanZe.isEmpty())
        return QString();
    QString mu = xuanZe;
    if (!mu.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        mu += QStringLiteral(".pdf");
    if (!keYiXieRu(fu, xuanZe, mu))
        return QString();
    zhunBeiXieRu(mu);
    QString cuoWu;
    store::LinShiWenJian lin(QFileInfo(mu).absolutePath());
    if (!lin.kai()) {
        tishi::cuoWu(fu, QStringLiteral("打印到PDF文件失败：") + lin.wenJian().errorString(), tishi::SHI_BAI);
        return QString();
    }
    // Made here, painted on only by the job: a long list's pages are drawn off the window's thread.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(lin.lu());
    pdf.setDocName(p->docName());
    pdf.setFullPage(p->fullPage());
    pdf.setPageLayout(p->pageLayout());
    bool hao = false;
    const bool quXiao =
        houtai::yunXing(fu, {QStringLiteral("打印到PDF文件"), QStringLiteral("正在生成PDF文件……"), true, nullptr},
                        [&](houtai::JinDu&) { hao = xiePdf(lin, pdf, mu, hua, &cuoWu); });
    if (!hao) {
        if (!quXiao)
            tishi::cuoWu(fu, QStringLiteral("打印到PDF文件失败：") + cuoWu, tishi::SHI_BAI);
        return QString();
    }
    return mu;
}

}  // namespace beifen
