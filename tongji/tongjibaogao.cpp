/*
 * Lays out the statistics page as a paginated PDF. xieBaoGao opens a QSaveFile and sets up an A4
 * QPdfWriter at 96 dots per inch with 15 mm margins. It then drives a BaoGao, which draws the
 * heading and then each chart with its table in turn. BaoGao keeps one running vertical offset,
 * y_, shared by all its drawing steps. Each step checks that offset against the page height and
 * starts a new page when the next piece would run past it. The file is committed only after the
 * painter has ended, so a write that fails part way leaves any existing file in place.
 */
#include "tongjibaogao.h"

#include "tongjitubiao.h"

#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tongjiye {

namespace {

// Device units of the report: screen pixels, so the charts keep the proportions and font
// sizes they have in the window.
constexpr int FEN_BIAN_LV = 96;
// Height of each chart on the page, in device units.
constexpr int TU_GAO = 330;
// Height of one text line or one table row; every line and row advances y_ by this much.
constexpr int HANG_GAO = 20;

class BaoGao
{
public:
    // kuan_ and gao_ are the writer's paintable width and height, taken once; margins are already
    // outside them.
    BaoGao(QPdfWriter* w, QPainter* p) : w_(w), p_(p), kuan_(w->width()), gao_(w->height()) {}

    void biaoTou(const Ye& ye, const QDateTime& shiJian)
    {
        p_->setFont(ziTi(18, true));
        p_->drawText(QRect(0, y_, kuan_, 40), Qt::AlignHCenter | Qt::AlignVCenter, baoGaoBiaoTi());
        y_ += 48;
        p_->setFont(ziTi(10));
        hang(QStringLiteral("统计期间：%1　班级：%2").arg(qiJianWenZi(ye.tiaoJian), banJiWenZi(ye.tiaoJian)));
        hang(QStringLiteral("生成时间：%1").arg(shiJian.toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
        y_ += 12;
    }

    void tuBiao(const TuBiao& b)
    {
        // A chart and its table on one page where they fit on one.
        const int gao = TU_GAO + 4 + (b.shuoMing.isEmpty() ? 0 : HANG_GAO) + (int(b.hang.size()) + 1) * HANG_GAO;
        // Starts a new page if the chart alone would overrun, or if the whole block does not fit
        // the rest of this page but would fit an empty one. Example, with a page height of about
        // 1009: at y_ = 600, a ten-row table with no caption needs 330 + 4 + 11 × 20 = 554.
        // Because 1154 > 1009, a new page starts. A block taller than any page starts where it is
        // and breaks row by row.
        if (y_ + TU_GAO > gao_ || (y_ > 0 && y_ + gao > gao_ && gao <= gao_))
            xinYe();
        huaTuBiao(p_, b, QRectF(0, y_, kuan_, TU_GAO));
        y_ += TU_GAO + 4;
        p_->setFont(ziTi(10));
        if (!b.shuoMing.isEmpty())
            hang(b.shuoMing);
        // The table breaks its own pages and repeats its header on each one.
        biaoGe(b);
        y_ += 24;
    }

private:
    void xinYe()
    {
        w_->newPage();
        y_ = 0;
    }

    void hang(const QString& t)
    {
        if (y_ + HANG_GAO > gao_)
            xinYe();
        p_->drawText(QRect(0, y_, kuan_, HANG_GAO), Qt::AlignLeft | Qt::AlignVCenter, t);
        y_ += HANG_GAO;
    }

    void biaoGe(const TuBiao& b)
    {
        const int lie = b.biaoTou.size();
        if (lie == 0)
            return;
        const QFont puTong = ziTi(9);
        const QFont cu = ziTi(9, true);
        // Each column as wide as its widest text, the whole scaled to the page's width.
        QVector<qreal> kuan(lie, 0);
        // Measured against the writer, so widths are in the PDF's units. Bold metrics are used for
        // every cell, so body text is never undercounted.
        const QFontMetrics fm(cu, w_);
        for (int c = 0; c < lie; ++c) {
            kuan[c] = fm.horizontalAdvance(b.biaoTou[c]) + 16;
            for (const QStringList& h : b.hang)
                kuan[c] = qMax<qreal>(kuan[c], fm.horizontalAdvance(h.value(c)) + 16);
        }
        qreal he = 0;
        for (qreal k : kuan)
            he += k;
        // Only tables wider than the page shrink. Example: columns of 400, 300 and 200 on a
        // 680-wide page give bi ≈ 0.756, making them about 302, 227 and 151. Text that no longer
        // fits is elided when drawn.
        const qreal bi = he > kuan_ ? kuan_ / he : 1.0;
        for (qreal& k : kuan)
            k *= bi;
        // When a row would overrun, a new page starts. For a body row, the header is first redrawn
        // in bold, so every page of the table opens with it.
        auto yiHang = [&](const QStringList& h, bool tou) {
            if (y_ + HANG_GAO > gao_) {
                xinYe();
                if (!tou) {
                    p_->setFont(cu);
                    huaHang(b.biaoTou, kuan, true);
                }
            }
            p_->setFont(tou ? cu : puTong);
            huaHang(h, kuan, tou);
        };
        yiHang(b.biaoTou, true);
        for (const QStringList& h : b.hang)
            yiHang(h, false);
    }

    void huaHang(const QStringList& h, const QVector<qreal>& kuan, bool tou)
    {
        qreal x = 0;
        for (int c = 0; c < kuan.size(); ++c) {
            const QRectF ge(x, y_, kuan[c], HANG_GAO);
            if (tou)
                p_->fillRect(ge, QColor(0xE8, 0xEC, 0xF0));
            p_->setPen(QColor(0xB0, 0xB4, 0xBA));
            p_->drawRect(ge);
            p_->setPen(Qt::black);
            // Elided to the cell width less 8 for the 4-unit padding on each side. The font was
            // set just before, so the metrics match the drawn text.
            const QString t = p_->fontMetrics().elidedText(h.value(c), Qt::ElideRight, int(kuan[c]) - 8);
            p_->drawText(ge.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, t);
            x += kuan[c];
        }
        y_ += HANG_GAO;
    }

    QPdfWriter* w_;
    QPainter* p_;
    int kuan_;
    int gao_;
    int y_ = 0;
};

}  // namespace

QString baoGaoBiaoTi()
{
    return QStringLiteral("墨舟 借阅统计");
}

// cuoWu is written on every failure path, so it must point to a string.
bool xieBaoGao(const QString& lu, const Ye& ye, const QDateTime& shiJian, QString* cuoWu)
{
    QSaveFile f(lu);
    if (!f.open(QIODevice::WriteOnly)) {
        *cuoWu = f.errorString();
        return false;
    }
    {
        QPdfWriter w(&f);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // Device units become screen pixels, so chart sizes and fonts match the window.
        w.setResolution(FEN_BIAN_LV);
        w.setTitle(baoGaoBiaoTi());
        w.setCreator(QStringLiteral("墨舟"));
        QPainter p;
        if (!p.begin(&w)) {
            *cuoWu = QStringLiteral("无法写入PDF。");
            return false;
        }
        p.setRenderHint(QPainter::Antialiasing);
        BaoGao bg(&w, &p);
        bg.biaoTou(ye, shiJian);
        for (const TuBiao& b : ye.tuBiao)
            bg.tuBiao(b);
        p.end();
    }
    if (!f.commit()) {
        *cuoWu = f.errorString();
        return false;
    }
    return true;
}

}  // namespace tongjiye
