// The print preview of a long list: its pages are laid out on a worker while the window runs,
// the preview shows them as drawing them in place would, a cancel opens no preview, and a page
// set-up changed in the preview lays them out again the same way.
#include "biaogedayin.h"
#include "ceshi.h"
#include "dayinyulan.h"
#include "houtai.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>

using namespace ceshi;

namespace {

// A drawing that knows where it ran: two pages upright, three across, a frame and a text on
// each. With `dengHuan` its first page waits (at most 5 s) until the window's event loop has
// turned while it runs.
struct HuaYe {
    QList<QThread*> xianCheng;
    std::atomic<bool> zaiHua{false};
    std::atomic<bool> huanZhuanLe{false};
    bool dengHuan = false;
    int yeShu = 0;  // when set, draws this many pages, stopping when a job is cancelled

    void operator()(QPrinter* q)
    {
        xianCheng << QThread::currentThread();
        zaiHua = true;
        if (dengHuan) {
            QElapsedTimer e;
            e.start();
            while (!huanZhuanLe && e.elapsed() < 5000)
                QThread::msleep(5);
        }
        const bool heng = q->pageLayout().orientation() == QPageLayout::Landscape;
        const QRectF ye = q->pageLayout().paintRectPixels(q->resolution());
        QPainter h(q);
        h.setFont(liebiaowenjian::ziTi(q, 12));
        const int n = yeShu > 0 ? yeShu : heng ? 3 : 2;
        for (int i = 0; i < n; ++i) {
            if (const houtai::JinDu* jd = houtai::dangQianJinDu(); jd && jd->quXiaoLe())
                break;
            if (i > 0)
                q->newPage();
            h.drawRect(QRectF(0, 0, ye.width() / 2, ye.height() / 3));
            h.drawText(QRectF(0, 0, ye.width(), ye.height() / 2), Qt::AlignCenter,
                       QStringLiteral("第%1页，共%2页").arg(i + 1).arg(n));
            if (yeShu > 0)
                QThread::msleep(2);
        }
        zaiHua = false;
    }
};

// Hands the next visible preview to `zuo`, then closes it.
class YuLanFu : public QObject
{
public:
    explicit YuLanFu(std::function<void(QPrintPreviewDialog*)> zuo) : zuo_(std::move(zuo))
    {
        connect(&t_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QPrintPreviewDialog*>(w);
                if (d && d->isVisible()) {
                    t_.stop();
                    ++kaiLe;
                    zuo_(d);
                    if (d->isVisible())
                        d->reject();
                    return;
                }
            }
        });
        t_.start(20);
    }
    int kaiLe = 0;

private:
    std::function<void(QPrintPreviewDialog*)> zuo_;
    QTimer t_;
};

QImage yeMian(QPrintPreviewWidget* w)
{
    w->fitInView();
    QCoreApplication::processEvents();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What a preview of size `da` would show if the drawing ran in place.
QImage zaiDiHua(QPrinter* p, const std::function<void(QPrinter*)>& hua, const QSize& da)
{
    QPrintPreviewWidget w(p);
    QObject::connect(&w, &QPrintPreviewWidget::paintRequested, hua);
    w.resize(da);
    w.show();
    QCoreApplication::processEvents();
    return yeMian(&w);
}

QAction* dongZuo(QPrintPreviewDialog* d, const char* ming)
{
    const QString t = QCoreApplication::translate("QPrintPreviewDialog", ming);
    for (QAction* a : d->findChildren<QAction*>())
        if (a->text() == t)
            return a;
    return nullptr;
}

}  // namespace

class tst_printpreview : public QObject
{
    Q_OBJECT
private slots:
    void init() { houtai::xianShiHaoMiao = 0; }
    void cleanup() { houtai::xianShiHaoMiao = 400; }
    void pagesAreLaidOutOffTheWindowThread();
    void cancelOpensNoPreview();
    void changedPageSetUpIsLaidOutAgain();
};

void tst_printpreview::pagesAreLaidOutOffTheWindowThread()
{
    JiaYuan jia;
    QWidget chuang;
    chuang.show();
    HuaYe hua;
    hua.dengHuan = true;
    QTimer zhuan;
    QObject::connect(&zhuan, &QTimer::timeout, [&] {
        if (hua.zaiHua)
            hua.huanZhuanLe = true;
    });
    zhuan.start(1);
    QPrinter p(QPrinter::HighResolution);
    p.setPageSize(QPageSize(QPageSize::A4));
    QImage xian, yeShu;
    int ye = 0;
    YuLanFu fu([&](QPrintPreviewDialog* d) {
        auto* w = d->findChild<QPrintPreviewWidget*>();
        QVERIFY(w);
        ye = w->pageCount();
        xian = yeMian(w);
    });
    QVERIFY(!beifen::zhenYuLanDaYin(&chuang, &p, std::ref(hua)));
    QCOMPARE(fu.kaiLe, 1);
    QVERIFY2(hua.huanZhuanLe, "the window's event loop did not turn while the pages were drawn");
    QVERIFY(!hua.xianCheng.isEmpty());
    for (QThread* t : hua.xianCheng)
        QVERIFY(t != QApplication::instance()->thread());
    QCOMPARE(ye, 2);
    // The pages look as they would drawn in place.
    HuaYe zaiDi;
    const QImage qiWang = zaiDiHua(&p, std::ref(zaiDi), xian.size());
    QCOMPARE(xian.size(), qiWang.size());
    QVERIFY(xian == qiWang);
}

void tst_printpreview::cancelOpensNoPreview()
{
    JiaYuan jia;
    QWidget chuang;
    chuang.show();
    HuaYe hua;
    hua.yeShu = 2500;  // about 5 s unless cancelled
    QPrinter p(QPrinter::HighResolution);
    YuLanFu fu([](QPrintPreviewDialog*) {});
    bool dianLe = false;
    QTimer quXiao;
    QObject::connect(&quXiao, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible() && !dianLe)
                for (QPushButton* b : d->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("取消") && b->isEnabled()) {
                        dianLe = true;
                        b->click();
                    }
    });
    quXiao.start(20);
    QElapsedTimer e;
    e.start();
    QVERIFY(!beifen::zhenYuLanDaYin(&chuang, &p, std::ref(hua)));
    QVERIFY(dianLe);
    QCoreApplication::processEvents();
    QTest::qWait(100);  // the preview's finder would have seen one open by now
    QCOMPARE(fu.kaiLe, 0);
    QVERIFY2(e.elapsed() < 4000, "the drawing did not stop at the cancel");
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!w->isVisible() || w == &chuang);
}

void tst_printpreview::changedPageSetUpIsLaidOutAgain()
{
    JiaYuan jia;
    QWidget chuang;
    chuang.show();
    HuaYe hua;
    QPrinter p(QPrinter::HighResolution);
    p.setPageSize(QPageSize(QPageSize::A4));
    int shu = 0, hengShu = 0;
    QImage heng;
    YuLanFu fu([&](QPrintPreviewDialog* d) {
        auto* w = d->findChild<QPrintPreviewWidget*>();
        QVERIFY(w);
        shu = w->pageCount();
        QAction* a = dongZuo(d, "Landscape");
        QVERIFY(a);
        a->trigger();
        hengShu = w->pageCount();
        heng = yeMian(w);
    });
    beifen::zhenYuLanDaYin(&chuang, &p, std::ref(hua));
    QCOMPARE(fu.kaiLe, 1);
    QCOMPARE(shu, 2);
    QCOMPARE(hengShu, 3);
    QCOMPARE(hua.xianCheng.size(), 2);
    for (QThread* t : hua.xianCheng)
        QVERIFY(t != QApplication::instance()->thread());
    HuaYe zaiDi;
    QVERIFY(heng == zaiDiHua(&p, std::ref(zaiDi), heng.size()));
}

QTEST_MAIN(tst_printpreview)
#include "tst_printpreview.moc"
