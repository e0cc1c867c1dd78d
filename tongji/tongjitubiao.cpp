/*
 * Draws a page's chart with Qt Charts. xinTuBiao builds a QChart as a pie or as bars up or across,
 * with axes. huaTuBiao lays that chart out in a temporary scene of the target's size and renders
 * it into any painter. tuXiang draws through that path into an image, and xieTuBiao into a PNG or
 * SVG file. ziTi supplies the one font family used everywhere.
 */
#include "tongjitubiao.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

QT_CHARTS_USE_NAMESPACE

namespace tongjiye {

namespace {

// An axis label stays on one line of the chart; the table holds the whole text.
QString duanBiaoQian(const QString& t)
{
    constexpr int ZUI_CHANG = 18;
    // A longer label keeps 17 characters plus an ellipsis, so it is 18 characters long.
    return t.size() > ZUI_CHANG ? t.left(ZUI_CHANG - 1) + QChar(0x2026) : t;
}

// A count axis with whole steps: never "0, 0, 1, 1, 2" for small counts.
QValueAxis* shuZhou(qint64 zuiDa)
{
    auto* a = new QValueAxis;
    // The step grows until at most five steps cover the maximum. Example: a maximum of 37 gives a
    // step of 10, a top of 40 and ticks at 0, 10, 20, 30, 40.
    qint64 bu = 1;
    while (zuiDa > bu * 5) {
        if (zuiDa <= bu * 2 * 5)
            bu *= 2;
        else if (zuiDa <= bu * 5 * 5)
            bu *= 5;
        else
            bu *= 10;
    }
    // Rounds the top up to a whole step. The minimum of 1 gives an all-zero chart a range of 0 to
    // 1 with two ticks.
    const qint64 ding = qMax<qint64>(1, (zuiDa + bu - 1) / bu * bu);
    a->setRange(0, double(ding));
    a->setTickCount(int(ding / bu) + 1);
    a->setLabelFormat(QStringLiteral("%d"));
    a->setLabelsFont(ziTi(8));
    return a;
}

qint64 zuiDa(const TuBiao& b)
{
    qint64 m = 0;
    for (const XiLie& x : b.xiLie)
        for (qint64 v : x.zhi)
            m = qMax(m, v);
    return m;
}

}  // namespace

QFont ziTi(qreal dian, bool cu)
{
    // The family is chosen once per process: the named font when installed, otherwise the
    // application's font.
    static const QString jia = [] {
        const QString wqy = QStringLiteral("WenQuanYi Micro Hei");
        return QFontDatabase().families().contains(wqy) ? wqy : QApplication::font().family();
    }();
    QFont f(jia);
    f.setPointSizeF(dian);
    f.setBold(cu);
    return f;
}

QChart* xinTuBiao(const TuBiao& b)
{
    auto* c = new QChart;
    c->setAnimationOptions(QChart::NoAnimation);
    c->setTheme(QChart::ChartThemeLight);
    c->setTitle(b.biaoTi);
    c->setTitleFont(ziTi(11, true));
    c->legend()->setFont(ziTi(9));
    c->setBackgroundRoundness(0);

    if (b.lei == TuBiao::Lei::Bing) {
        auto* s = new QPieSeries;
        // value(0) yields an empty series when there is none, so every slice falls back to 0.
        const XiLie x = b.xiLie.value(0);
        qint64 he = 0;
        for (qint64 v : x.zhi)
            he += v;
        for (int i = 0; i < b.fenLei.size(); ++i) {
            const qint64 v = x.zhi.value(i);
            QPieSlice* p = s->append(QStringLiteral("%1 %2").arg(b.fenLei[i]).arg(v), double(v));
            p->setLabelFont(ziTi(9));
            // Labels of thin slices would lie on each other; the legend names every slice.
            p->setLabelVisible(v > 0 && v * 20 >= he);
        }
        s->setPieSize(0.6);
        c->addSeries(s);
        c->legend()->setAlignment(Qt::AlignRight);
        return c;
    }

    const bool heng = b.lei == TuBiao::Lei::HengZhu;
    // Both kinds are handled through their common base, so labels, axes and series are set up
    // once.
    QAbstractBarSeries* s = heng ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                 : static_cast<QAbstractBarSeries*>(new QBarSeries);
    QStringList fenLei;
    for (const QString& f : b.fenLei)
        fenLei << duanBiaoQian(f);
    // Across, the first of a ranking is drawn on top: the axis counts from the bottom.
    if (heng)
        std::reverse(fenLei.begin(), fenLei.end());
    for (const XiLie& x : b.xiLie) {
        auto* tiao = new QBarSet(x.ming);
        // Reversed on a copy, so the chart data itself keeps the ranking order.
        QVector<qint64> zhi = x.zhi;
        if (heng)
            std::reverse(zhi.begin(), zhi.end());
        for (qint64 v : zhi)
            *tiao << double(v);
        tiao->setLabelFont(ziTi(8));
        tiao->setLabelColor(Qt::black);
        s->append(tiao);
    }
    // Figures on the bars where one series leaves room for them.
    if (b.xiLie.size() == 1) {
        s->setLabelsVisible(true);
        s->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        s->setLabelsFormat(QStringLiteral("@value"));
    }
    c->addSeries(s);
    auto* fen = new QBarCategoryAxis;
    fen->append(fenLei);
    fen->setLabelsFont(ziTi(8));
    QValueAxis* shu = shuZhou(zuiDa(b));
    // For bars across, the category and value axes swap sides.
    c->addAxis(fen, heng ? Qt::AlignLeft : Qt::AlignBottom);
    c->addAxis(shu, heng ? Qt::AlignBottom : Qt::AlignLeft);
    s->attachAxis(fen);
    s->attachAxis(shu);
    // With a single series its name is already the column heading, so the legend is shown only for
    // several series.
    c->legend()->setVisible(b.xiLie.size() > 1);
    c->legend()->setAlignment(Qt::AlignTop);
    return c;
}

void huaTuBiao(QPainter* p, const TuBiao& b, const QRectF& qu)
{
    // The scene lives on the stack and deletes the chart when the function returns.
    QGraphicsScene changJing;
    QChart* c = xinTuBiao(b);
    changJing.addItem(c);  // the scene owns it
    // The chart is laid out at the origin with the target's size; render then maps it onto `qu`,
    // which may be offset.
    const QRectF yuan(0, 0, qu.width(), qu.height());
    c->setGeometry(yuan);
    changJing.setSceneRect(yuan);
    changJing.render(p, qu, yuan);
}

QImage tuXiang(const TuBiao& b, int kuan, int gao)
{
    QImage t(kuan, gao, QImage::Format_ARGB32);
    // Filled white so the picture has a background behind the chart.
    t.fill(Qt::white);
    QPainter p(&t);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    huaTuBiao(&p, b, QRectF(0, 0, kuan, gao));
    p.end();
    return t;
}

bool xieTuBiao(const QString& lu, const TuBiao& b, QString* cuoWu)
{
    // QSaveFile replaces `lu` only on commit, so every early return leaves an existing file as it
    // was.
    QSaveFile f(lu);
    if (!f.open(QIODevice::WriteOnly)) {
        *cuoWu = f.errorString();
        return false;
    }
    constexpr int KUAN = 1000, GAO = 600;
    // The format follows the extension, ignoring case; any other name is written as PNG.
    if (lu.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator g;
        g.setOutputDevice(&f);
        g.setSize(QSize(KUAN, GAO));
        g.setViewBox(QRect(0, 0, KUAN, GAO));
        g.setTitle(b.biaoTi);
        g.setDescription(QStringLiteral("墨舟 借阅统计"));
        QPainter p;
        if (!p.begin(&g)) {
            *cuoWu = QStringLiteral("无法写入SVG。");
            return false;
        }
        p.fillRect(QRect(0, 0, KUAN, GAO), Qt::white);
        huaTuBiao(&p, b, QRectF(0, 0, KUAN, GAO));
        p.end();
    } else if (!tuXiang(b, KUAN, GAO).save(&f, "PNG")) {
        *cuoWu = QStringLiteral("无法写入PNG图片。");
        return false;
    }
    if (!f.commit()) {
        *cuoWu = f.errorString();
        return false;
    }
    return true;
}

}  // namespace tongjiye
