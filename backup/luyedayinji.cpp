/*
 * A printer that records each page as a QPicture instead of producing output. LuYeYinQing is
 * installed as both paint engine and print engine of LuYeDaYinJi. Each page gets its own picture
 * and a QPainter on it, and every drawing call is forwarded to that painter's engine. Metrics and
 * properties come from a PDF reference printer copied from a sample printer, so the drawing code
 * measures the same page. chongFang replays the recorded pages onto another printer, one picture
 * per page.
 */
#include "luyedayinji.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QPrintEngine>

namespace beifen {

// Every drawing call goes on to the painter of the current page's picture; the printer's own
// questions (resolution, page layout, metrics) go to the reference printer.
class LuYeYinQing : public QPaintEngine, public QPrintEngine
{
public:
    explicit LuYeYinQing(QPrintEngine* canKao)
        : QPaintEngine(PaintEngineFeatures(AllFeatures & ~ObjectBoundingModeGradients)), canKao_(canKao)
    {
    }
    // Deletes the painter of a page still open if end() was never called.
    ~LuYeYinQing() override { delete hua_; }

    QVector<QPicture> ye() const { return ye_; }

    // Each painting session starts a fresh recording, discarding the pages of the last one.
    bool begin(QPaintDevice*) override
    {
        ye_.clear();
        kaiYe();
        zhuangTai_ = QPrinter::Active;
        return true;
    }
    bool end() override
    {
        jieYe();
        zhuangTai_ = QPrinter::Idle;
        return true;
    }
    void updateState(const QPaintEngineState& s) override { yq_->updateState(s); }
    void drawPath(const QPainterPath& path) override { yq_->drawPath(path); }
    void drawPolygon(const QPointF* d, int n, PolygonDrawMode m) override { yq_->drawPolygon(d, n, m); }
    void drawRects(const QRectF* r, int n) override { yq_->drawRects(r, n); }
    void drawLines(const QLineF* l, int n) override { yq_->drawLines(l, n); }
    void drawEllipse(const QRectF& r) override { yq_->drawEllipse(r); }
    void drawPoints(const QPointF* d, int n) override { yq_->drawPoints(d, n); }
    void drawTextItem(const QPointF& p, const QTextItem& t) override { yq_->drawTextItem(p, t); }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { yq_->drawPixmap(r, pm, sr); }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& p) override
    {
        yq_->drawTiledPixmap(r, pm, p);
    }
    void drawImage(const QRectF& r, const QImage& im, const QRectF& sr, Qt::ImageConversionFlags f) override
    {
        yq_->drawImage(r, im, sr, f);
    }
    Type type() const override { return Picture; }

    bool newPage() override
    {
        // Deleting the page's painter ends its recording before the next picture is appended.
        jieYe();
        kaiYe();
        // The new page starts with the state the drawing has now, as a printer's next page would.
        if (const QPainter* w = painter()) {
            hua_->setTransform(w->transform());
            hua_->setPen(w->pen());
            hua_->setBrush(w->brush());
            hua_->setFont(w->font());
            hua_->setBackground(w->background());
            hua_->setBackgroundMode(w->backgroundMode());
            hua_->setBrushOrigin(w->brushOrigin());
            hua_->setOpacity(w->opacity());
            hua_->setRenderHints(w->renderHints());
            if (w->hasClipping())
                hua_->setClipPath(w->clipPath());
            // The picture engine takes up the state just copied, so the first call on the new page
            // draws with it.
            yq_->syncState();
        }
        return true;
    }
    // Aborting discards every recorded page.
    bool abort() override
    {
        jieYe();
        ye_.clear();
        zhuangTai_ = QPrinter::Aborted;
        return true;
    }
    // Page size, resolution and other properties are those of the reference PDF printer.
    void setProperty(PrintEnginePropertyKey k, const QVariant& v) override { canKao_->setProperty(k, v); }
    QVariant property(PrintEnginePropertyKey k) const override { return canKao_->property(k); }
    int metric(QPaintDevice::PaintDeviceMetric m) const override { return canKao_->metric(m); }
    QPrinter::PrinterState printerState() const override { return zhuangTai_; }

private:
    void kaiYe()
    {
        // hua_ paints into the last element of ye_. kaiYe is only called after jieYe has deleted
        // the previous painter, because the append may move the vector's elements.
        ye_.append(QPicture());
        hua_ = new QPainter(&ye_.last());
        yq_ = hua_->paintEngine();
    }
    void jieYe()
    {
        delete hua_;
        hua_ = nullptr;
        yq_ = nullptr;
    }

    QPrintEngine* canKao_;
    QVector<QPicture> ye_;
    QPainter* hua_ = nullptr;
    QPaintEngine* yq_ = nullptr;
    QPrinter::PrinterState zhuangTai_ = QPrinter::Idle;
};

LuYeDaYinJi::LuYeDaYinJi(QPrinter* yang) : QPrinter(QPrinter::HighResolution), canKao_(QPrinter::HighResolution)
{
    canKao_.setOutputFormat(QPrinter::PdfFormat);
    // The reference printer copies the sample's resolution, name, full-page flag and page layout,
    // so metrics match the printer that will replay the pages.
    canKao_.setResolution(yang->resolution());
    canKao_.setDocName(yang->docName());
    canKao_.setFullPage(yang->fullPage());
    canKao_.setPageLayout(yang->pageLayout());
    yinQing_ = std::make_unique<LuYeYinQing>(canKao_.printEngine());
    setEngines(yinQing_.get(), yinQing_.get());
}

LuYeDaYinJi::~LuYeDaYinJi() = default;

QVector<QPicture> LuYeDaYinJi::ye() const
{
    return yinQing_->ye();
}

void chongFang(QPrinter* p, const QVector<QPicture>& ye)
{
    QPainter hua(p);
    // Replays each recorded page at the origin, with a page break between pictures.
    for (int i = 0; i < ye.size(); ++i) {
        if (i > 0)
            p->newPage();
        hua.drawPicture(0, 0, ye.at(i));
    }
}

}  // namespace beifen
