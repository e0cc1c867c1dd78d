#include "dayinyulan.h"

#include "houtai.h"
#include "kuaizhao.h"
#include "shuchumubiao.h"
#include "tishi.h"
#include "wenjianduihua.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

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
    hua(p);
    return true;
}

}  // namespace

bool zhenYuLanDaYin(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua)
{
    QPrintPreviewDialog yuLan(p, fu);
    yuLan.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&yuLan, &QPrintPreviewDialog::paintRequested, &yuLan, [&hua](QPrinter* q) { hua(q); });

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
