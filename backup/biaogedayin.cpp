/*
 * Draws the central table and book labels onto a QPrinter. For a table, sheZhiFangXiang picks the
 * orientation from the columns' natural widths; huaBiaoGe then measures them again, squeezes them
 * to the page and pages the rows under a repeated title, header row and footer. For labels,
 * sheZhiBiaoQianZhi sets a marginless A4 sheet, and each label drawer passes a per-label function
 * to geGeBiaoQian, which steps through the grid; each label gets a Code 128 barcode from
 * huaTiaoMa. The page and label loops report to the current progress object when one exists, and
 * stop when it is cancelled.
 */
#include "biaogedayin.h"

#include "houtai.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <zint.h>

#include <memory>

namespace liebiaowenjian {

// The font is bound to device `d`, so its metrics and sizes are in that device's pixels; Qt
// substitutes another family if this one is not installed.
QFont ziTi(QPaintDevice* d, double dian, bool cu)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSizeF(dian);
    f.setBold(cu);
    return QFont(f, d);
}

namespace {

// Natural width of each column in device pixels: its widest text plus padding,
// never more than a quarter of the page's long side.
QVector<double> ziRanKuan(QPrinter* p, const BiaoGeNeiRong& n, double shangXian)
{
    // The same 8-point regular and bold fonts that huaBiaoGe draws with, so the measured widths
    // match the printed ones.
    const QFontMetricsF zheng(ziTi(p, 8), p);
    const QFontMetricsF cu(ziTi(p, 8, true), p);
    // Padding per column: one and a half average characters, added after the widest text.
    const double bian = zheng.averageCharWidth() * 1.5;
    QVector<double> k(n.biaoTou.size());
    for (int c = 0; c < k.size(); ++c)
        k[c] = cu.horizontalAdvance(n.biaoTou.at(c));
    for (const QStringList& h : n.hang)
        for (int c = 0; c < k.size() && c < h.size(); ++c)
            if (h.at(c).size() * zheng.maxWidth() > k[c])  // cheap bound before measuring
                k[c] = qMax(k[c], zheng.horizontalAdvance(h.at(c)));
    for (double& x : k)
        x = qMin(x + bian, shangXian);
    return k;
}

double heJi(const QVector<double>& k)
{
    double s = 0;
    for (double x : k)
        s += x;
    return s;
}

}  // namespace

void sheZhiFangXiang(QPrinter* p, const BiaoGeNeiRong& n)
{
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(QPageLayout::Portrait);
    // The printable area of portrait A4 in device pixels; its height is the long side, the same
    // cap huaBiaoGe uses with qMax(W, H).
    const QRectF shu = p->pageLayout().paintRectPixels(p->resolution());
    const double kuan = heJi(ziRanKuan(p, n, shu.height() / 4));
    // Landscape only when the natural widths together exceed the portrait width; otherwise
    // portrait, set just above, stays.
    if (kuan > shu.width())
        p->setPageOrientation(QPageLayout::Landscape);
}

void huaBiaoGe(QPrinter* p, const QString& biaoTi, const BiaoGeNeiRong& n)
{
    QPainter hua(p);
    const QRectF ye = p->pageLayout().paintRectPixels(p->resolution());
    const double W = ye.width(), H = ye.height();
    // The quarter of the long side matches the cap sheZhiFangXiang measured with, whichever
    // orientation was chosen.
    QVector<double> k = ziRanKuan(p, n, qMax(W, H) / 4);
    const double zong = heJi(k);
    if (zong > W)
        for (double& x : k)
            x *= W / zong;  // squeezed; long texts are shortened with an ellipsis

    const QFont zheng = ziTi(p, 8), cu = ziTi(p, 8, true), tiZi = ziTi(p, 12, true);
    const double hangGao = QFontMetricsF(zheng, p).height() * 1.5;
    // The title band is 1.4 title lines, followed by a gap of 1.2 rows before the header row.
    const double touGao = QFontMetricsF(tiZi, p).height() * 1.4 + hangGao * 1.2;
    const double jiaoGao = hangGao * 1.5;
    // Rows that fit between the title band and the footer, minus one for the repeated header row;
    // at least one row per page.
    const int meiYe = qMax(1, int((H - touGao - jiaoGao) / hangGao) - 1);
    // Rounded up, and at least one page, so an empty table still prints its header: 100 rows at 40
    // per page make 3 pages.
    const int yeShu = qMax(1, (n.hang.size() + meiYe - 1) / meiYe);
    const QString riQi =
        QStringLiteral("打印日期：") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));

    // Draws one row across all columns; header cells get a grey fill, and every text is inset by
    // half an average character on each side and elided to the cell.
    auto hangHua = [&](double y, const QStringList& h, bool biaoTouHang) {
        hua.setFont(biaoTouHang ? cu : zheng);
        const QFontMetricsF fm(hua.font(), p);
        double x = 0;
        for (int c = 0; c < k.size(); ++c) {
            const QRectF ge(x, y, k[c], hangGao);
            if (biaoTouHang)
                hua.fillRect(ge, QColor(230, 230, 230));
            hua.drawRect(ge);
            const QRectF wen = ge.adjusted(fm.averageCharWidth() * 0.5, 0, -fm.averageCharWidth() * 0.5, 0);
            // value() gives an empty cell when a row is shorter than the header.
            hua.drawText(wen, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(h.value(c), Qt::ElideRight, wen.width()));
            x += k[c];
        }
    };

    // Null when no background job is running; the drawing then runs without progress or cancel.
    houtai::JinDu* jd = houtai::dangQianJinDu();
    if (jd)
        jd->sheZongShu(yeShu);
    // Progress and cancel are checked at the start of each page, and a cancel returns at once.
    for (int y = 0; y < yeShu; ++y) {
        if (jd) {
            jd->sheYiWan(y);
            if (jd->quXiaoLe())
                return;
        }
        if (y > 0)
            p->newPage();
        // Width 0 is Qt's cosmetic pen, one device pixel wide at any resolution.
        hua.setPen(QPen(Qt::black, 0));
        hua.setFont(tiZi);
        hua.drawText(QRectF(0, 0, W, touGao - hangGao * 1.2), Qt::AlignLeft | Qt::AlignVCenter, biaoTi);
        hua.setFont(zheng);
        hua.drawText(QRectF(0, 0, W, touGao - hangGao * 1.2), Qt::AlignRight | Qt::AlignVCenter, riQi);
        double yy = touGao;
        hangHua(yy, n.biaoTou, true);
        yy += hangGao;
        // The last page takes only the rows left over.
        const int mo = qMin(n.hang.size(), (y + 1) * meiYe);
        for (int r = y * meiYe; r < mo; ++r, yy += hangGao)
            hangHua(yy, n.hang.at(r), false);
        hua.setFont(zheng);
        hua.drawText(QRectF(0, H - jiaoGao, W, jiaoGao), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("第 %1 页，共 %2 页").arg(y + 1).arg(yeShu));
    }
    if (jd)
        jd->sheYiWan(yeShu);
}

void sheZhiBiaoQianZhi(QPrinter* p)
{
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(QPageLayout::Portrait);
    // Full-page mode with zero margins makes (0, 0) the sheet's corner, which the label grid's
    // millimetre offsets assume.
    p->setFullPage(true);  // positions are measured from the sheet's edge
    p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Encodes `shuJu` as Code 128 and paints its bars centred in `qu`; on an encoding or rendering
// error it puts zint's error text in `cuoWu` and returns false, and the symbol is freed on every
// return.
bool huaTiaoMa(QPainter& hua, double mm, const QRectF& qu, const QString& shuJu, QString* cuoWu)
{
    using ZintFuHao = std::unique_ptr<zint_symbol, void (*)(zint_symbol*)>;
    ZintFuHao fu(ZBarcode_Create(), ZBarcode_Delete);
    fu->symbology = BARCODE_CODE128;
    // The UTF-8 bytes are encoded as given, and no human-readable text is rendered, because the
    // labels draw the ID themselves.
    fu->input_mode = DATA_MODE;
    fu->show_hrt = 0;
    const QByteArray ma = shuJu.toUtf8();
    if (ZBarcode_Encode(fu.get(), reinterpret_cast<const unsigned char*>(ma.constData()), ma.size()) >= ZINT_ERROR
        || ZBarcode_Buffer_Vector(fu.get(), 0) >= ZINT_ERROR || !fu->vector) {
        *cuoWu = QString::fromUtf8(fu->errtxt);
        return false;
    }
    // Module width up to 0.5 mm, keeping a quiet zone of ten modules on both sides.
    const double moKuai = qMin(0.5 * mm, qu.width() / (fu->width + 20));
    const double tiaoKuan = moKuai * fu->width;
    const QRectF tiaoMa(qu.center().x() - tiaoKuan / 2, qu.top(), tiaoKuan, qu.height());
    const zint_vector* v = fu->vector;
    // zint's vector coordinates are scaled from its own width and height onto `tiaoMa`; only
    // rectangles in the two colour codes tested are filled.
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            hua.fillRect(QRectF(tiaoMa.left() + r->x / v->width * tiaoKuan,
                                tiaoMa.top() + r->y / v->height * tiaoMa.height(), r->width / v->width * tiaoKuan,
                                r->height / v->height * tiaoMa.height()),
                         Qt::black);
    return true;
}

namespace {

// Walks the sheet from position `qiShi`, a new sheet when one is full, and lets `huaYiGe` draw
// label i into its rectangle; stops at its first false.
template <typename F>
bool geGeBiaoQian(QPrinter* p, int shu, int qiShi, F huaYiGe)
{
    const double mm = p->resolution() / 25.4;
    // Labels are 70 × 37 mm, the block of rows is centred vertically on the 297 mm sheet, and
    // every label's drawing area is inset 4 mm on each side.
    const double kuan = 70, gao = 37, shangBian = (297 - gao * BIAO_QIAN_HANG) / 2, nei = 4;

    QPainter hua(p);
    hua.setPen(Qt::NoPen);
    // Zero-based and clamped: with a BIAO_QIAN_LIE of 3, `qiShi` 5 gives `wei` 4, which is column
    // 1 of row 1.
    int wei = qBound(1, qiShi, BIAO_QIAN_SHU) - 1;
    houtai::JinDu* jd = houtai::dangQianJinDu();
    if (jd)
        jd->sheZongShu(shu);
    for (int i = 0; i < shu; ++i, ++wei) {
        // Progress is told once per sheet's worth of labels.
        if (jd && i % BIAO_QIAN_SHU == 0) {
            jd->sheYiWan(i);
            if (jd->quXiaoLe())
                return true;  // nothing of it is kept
        }
        // Only the first sheet can start part-way; every later sheet starts at position 0.
        if (wei == BIAO_QIAN_SHU) {
            p->newPage();
            wei = 0;
        }
        const QRectF qian(((wei % BIAO_QIAN_LIE) * kuan + nei) * mm,
                          (shangBian + (wei / BIAO_QIAN_LIE) * gao + nei) * mm, (kuan - 2 * nei) * mm,
                          (gao - 2 * nei) * mm);
        // A false from the drawer stops the walk, leaving the remaining labels undrawn.
        if (!huaYiGe(hua, mm, i, qian))
            return false;
    }
    if (jd)
        jd->sheYiWan(shu);
    return true;
}

// The font at `dian` points, smaller down to `zuiXiao` until `wen` fits `kuan`.
QFont heShiZi(QPaintDevice* d, double dian, double zuiXiao, const QString& wen, double kuan)
{
    QFont z = ziTi(d, dian, true);
    // Steps down one point at a time, and stops at `zuiXiao` even if the text is still too wide.
    while (dian > zuiXiao && QFontMetricsF(z, d).horizontalAdvance(wen) > kuan) {
        dian -= 1;
        z = ziTi(d, dian, true);
    }
    return z;
}

}  // namespace

bool huaBiaoQian(QPrinter* p, const QStringList& id, const QStringList& shuMing, int qiShi, QString* cuoWu)
{
    const QFont biaoTiZi = ziTi(p, 9, true), idZi = ziTi(p, 9);
    return geGeBiaoQian(p, id.size(), qiShi, [&](QPainter& hua, double mm, int i, const QRectF& qian) {
        hua.setPen(Qt::black);
        hua.setFont(biaoTiZi);
        const QFontMetricsF fmT(biaoTiZi, p);
        // The title sits at the top of the label and the ID at its bottom; the barcode fills the
        // space between them, with 1 mm kept clear on each side.
        const QRectF tiHang(qian.left(), qian.top(), qian.width(), fmT.height());
        hua.setFont(idZi);
        const QFontMetricsF fmI(idZi, p);
        const QRectF idHang(qian.left(), qian.bottom() - fmI.height(), qian.width(), fmI.height());
        // The bars are fills and need no outline.
        hua.setPen(Qt::NoPen);
        QString cuo;
        if (!huaTiaoMa(hua, mm,
                       QRectF(qian.left(), tiHang.bottom() + 1 * mm, qian.width(),
                              idHang.top() - tiHang.bottom() - 2 * mm),
                       id.at(i), &cuo)) {
            *cuoWu = QStringLiteral("ID【") + id.at(i) + QStringLiteral("】：") + cuo;
            return false;
        }
        hua.setPen(Qt::black);
        hua.setFont(biaoTiZi);
        hua.drawText(tiHang, Qt::AlignHCenter | Qt::AlignVCenter,
                     fmT.elidedText(shuMing.value(i), Qt::ElideRight, qian.width()));
        hua.setFont(idZi);
        hua.drawText(idHang, Qt::AlignHCenter | Qt::AlignVCenter, id.at(i));
        hua.setPen(Qt::NoPen);
        return true;
    });
}

bool huaShuJiBiaoQian(QPrinter* p, const QStringList& id, const QStringList& shuMing, const QStringList& suoShuHao,
                      int qiShi, QString* cuoWu)
{
    // The metrics are computed once, outside the per-label drawer, since the fonts are the same on
    // every label.
    const QFont haoZi = ziTi(p, 18, true), biaoTiZi = ziTi(p, 8), idZi = ziTi(p, 7);
    const QFontMetricsF fmH(haoZi, p), fmT(biaoTiZi, p), fmI(idZi, p);
    return geGeBiaoQian(p, id.size(), qiShi, [&](QPainter& hua, double mm, int i, const QRectF& qian) {
        // The call number keeps its height when blank, so every label of a sheet lines up.
        const QRectF haoHang(qian.left(), qian.top(), qian.width(), fmH.height());
        const QRectF tiHang(qian.left(), haoHang.bottom(), qian.width(), fmT.height());
        const QRectF idHang(qian.left(), qian.bottom() - fmI.height(), qian.width(), fmI.height());
        QString cuo;
        hua.setPen(Qt::NoPen);
        if (!huaTiaoMa(hua, mm,
                       QRectF(qian.left(), tiHang.bottom() + 1 * mm, qian.width(),
                              idHang.top() - tiHang.bottom() - 1.5 * mm),
                       id.at(i), &cuo)) {
            *cuoWu = QStringLiteral("ID【") + id.at(i) + QStringLiteral("】：") + cuo;
            return false;
        }
        hua.setPen(Qt::black);
        // A call number is never cut: a long one gets a smaller type instead.
        const QString hao = suoShuHao.value(i);
        if (!hao.isEmpty()) {
            hua.setFont(heShiZi(p, 18, 9, hao, qian.width()));
            hua.drawText(haoHang, Qt::AlignHCenter | Qt::AlignVCenter, hao);
        }
        hua.setFont(biaoTiZi);
        hua.drawText(tiHang, Qt::AlignHCenter | Qt::AlignVCenter,
                     fmT.elidedText(shuMing.value(i), Qt::ElideRight, qian.width()));
        hua.setFont(idZi);
        hua.drawText(idHang, Qt::AlignHCenter | Qt::AlignVCenter, id.at(i));
        hua.setPen(Qt::NoPen);
        return true;
    });
}

}  // namespace liebiaowenjian
