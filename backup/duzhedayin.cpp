/*
 * Draws library cards and per-class overdue notices on a printer, and writes the same notices as a
 * spreadsheet. The beifen functions first gather rows (banJiDuZhe for cards, tongZhi for notices),
 * then either pass a drawing lambda to yuLanDaYin or build a table for xieXlsx through the save
 * dialog. fenBan groups the notice rows by class, and tongZhiBiaoTou gives the printed table and
 * the spreadsheet the same columns. A barcode failure while drawing cards is carried out through a
 * captured text and told once yuLanDaYin returns.
 */
#include "duzhedayin.h"

#include "biaogedaochu.h"
#include "biaogedayin.h"
#include "dayinyulan.h"
#include "shizhong.h"
#include "shuchumubiao.h"
#include "tishi.h"
#include "wenjianduihua.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace liebiaowenjian {

bool huaDuZheKa(QPrinter* p, const QVector<duzhe::DuZhe>& duZhe, QString* cuoWu)
{
    // Printer pixels per millimetre: the resolution is in dots per inch, and an inch is 25.4 mm,
    // so at 600 dpi one mm is about 23.6 pixels.
    const double mm = p->resolution() / 25.4;
    const double kuan = 85.6, gao = 54, nei = 4;
    // Centres the 2 x 5 grid on a 210 x 297 mm sheet from the painter's origin: (210 - 171.2) / 2
    // = 19.4 mm left and (297 - 270) / 2 = 13.5 mm top.
    const double zuoBian = (210 - kuan * KA_LIE) / 2, shangBian = (297 - gao * KA_HANG) / 2;
    const QFont mingZi = ziTi(p, 14, true), banZi = ziTi(p, 10), kaZi = ziTi(p, 10), touZi = ziTi(p, 7);
    const QFontMetricsF fmM(mingZi, p), fmB(banZi, p), fmK(kaZi, p), fmT(touZi, p);

    QPainter hua(p);
    for (int i = 0; i < duZhe.size(); ++i) {
        // wei is the card's slot on its sheet, so a new page starts every KA_SHU cards: card 10
        // opens page two in slot 0, and card 13 takes slot 3.
        const int wei = i % KA_SHU;
        if (i > 0 && wei == 0)
            p->newPage();
        const duzhe::DuZhe& d = duZhe.at(i);
        // The slot gives column wei % KA_LIE and row wei / KA_LIE. Slot 3 is column 1, row 1, so
        // the card starts at 19.4 + 85.6 = 105 mm across and 13.5 + 54 = 67.5 mm down, then
        // converted to pixels.
        const QRectF ka((zuoBian + (wei % KA_LIE) * kuan) * mm, (shangBian + (wei / KA_LIE) * gao) * mm, kuan * mm,
                        gao * mm);
        // Cutting lines, light enough not to be taken for a bar.
        hua.setPen(QPen(Qt::lightGray, 0));
        hua.setBrush(Qt::NoBrush);
        hua.drawRect(ka);
        // The inner area sits 4 mm inside the cutting line, and every text and the barcode stay
        // within it.
        const QRectF qu = ka.adjusted(nei * mm, nei * mm, -nei * mm, -nei * mm);
        double y = qu.top();
        hua.setPen(Qt::black);
        hua.setFont(touZi);
        // The heading, name and class lines are stacked from the top, and each step moves y down
        // by that font's height.
        hua.drawText(QRectF(qu.left(), y, qu.width(), fmT.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("借书证"));
        y += fmT.height();
        hua.setFont(mingZi);
        hua.drawText(QRectF(qu.left(), y, qu.width(), fmM.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                     fmM.elidedText(d.xingMing, Qt::ElideRight, qu.width()));
        y += fmM.height();
        hua.setFont(banZi);
        hua.drawText(QRectF(qu.left(), y, qu.width(), fmB.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                     fmB.elidedText(d.banJi.isEmpty() ? d.leiBie : d.banJi, Qt::ElideRight, qu.width()));
        y += fmB.height() + 1 * mm;
        // The card-number line is pinned to the bottom of the inner area, and the barcode gets the
        // height between y and 1 mm above that line.
        const QRectF kaHang(qu.left(), qu.bottom() - fmK.height(), qu.width(), fmK.height());
        QString cuo;
        // The first card that cannot be encoded stops the whole run. Pages already drawn stay, the
        // cards after it are not drawn, and the message names the card number.
        if (!huaTiaoMa(hua, mm, QRectF(qu.left(), y, qu.width(), kaHang.top() - y - 1 * mm), d.kaHao, &cuo)) {
            *cuoWu = QStringLiteral("卡号【") + d.kaHao + QStringLiteral("】：") + cuo;
            return false;
        }
        hua.setPen(Qt::black);
        hua.setFont(kaZi);
        hua.drawText(kaHang, Qt::AlignHCenter | Qt::AlignVCenter, d.kaHao);
    }
    return true;
}

// A new group starts whenever column 0 differs from the previous row's, so a class gets one group
// only if its rows are adjacent. Columns 1, 2, 3, 5 and 6 are kept in the order of tongZhiBiaoTou,
// and column 4 is dropped.
QVector<TongZhiBan> fenBan(const store::HangJi& hang)
{
    // Rows come by class, then pupil, then due date.
    QVector<TongZhiBan> ban;
    for (const store::Hang& h : hang) {
        if (ban.isEmpty() || ban.last().banJi != h.value(0))
            ban.append(TongZhiBan{h.value(0), {}});
        ban.last().hang.append(QStringList{h.value(1), h.value(2), h.value(3), h.value(5), h.value(6)});
    }
    return ban;
}

// A function-local static, built once, so the printout and the spreadsheet share one list.
const QStringList& tongZhiBiaoTou()
{
    static const QStringList t = {QStringLiteral("学生"), QStringLiteral("卡号"), QStringLiteral("书名"),
                                  QStringLiteral("应还日期"), QStringLiteral("逾期天数")};
    return t;
}

void huaYuQiTongZhi(QPrinter* p, const QVector<TongZhiBan>& ban)
{
    const double mm = p->resolution() / 25.4;
    const QRectF ye = p->pageLayout().paintRectPixels(p->resolution());
    const double W = ye.width(), H = ye.height();
    const QFont tiZi = ziTi(p, 14, true), zheng = ziTi(p, 10), cu = ziTi(p, 10, true);
    const QFontMetricsF fm(zheng, p), fmT(tiZi, p);
    const double hangGao = fm.height() * 1.5;
    const double touGao = fmT.height() * 2 + fm.height() * 2;
    // Rows per page after the header block, with two rows held back: with H = 10000, touGao = 600
    // and hangGao = 150, (10000 - 600 - 300) / 150 gives 60. The floor of 1 keeps the page loop
    // advancing on a tiny page.
    const int meiYe = qMax(1, int((H - touGao - hangGao * 2) / hangGao));
    // Pupil and title get the room; card, date and days take what they need.
    const QVector<double> bi = {0.2, 0.18, 0.36, 0.14, 0.12};
    const QString riQi = shizhong::jinTian().toString(QStringLiteral("yyyy-MM-dd"));

    QPainter hua(p);
    bool diYiYe = true;
    for (const TongZhiBan& b : ban) {
        // One page per chunk of meiYe rows. The `qi == 0` clause still gives an empty group one
        // page. With 130 rows and 60 per page, qi runs 0, 60, 120, giving three pages.
        for (int qi = 0; qi < b.hang.size() || qi == 0; qi += meiYe) {
            // A page break comes before every page but the first, so the document never starts
            // with a blank page.
            if (!diYiYe)
                p->newPage();
            diYiYe = false;
            hua.setPen(QPen(Qt::black, 0));
            hua.setFont(tiZi);
            hua.drawText(QRectF(0, 0, W, fmT.height() * 1.5), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("逾期通知：") + (b.banJi.isEmpty() ? QStringLiteral("（未分班）") : b.banJi));
            hua.setFont(zheng);
            hua.drawText(QRectF(0, 0, W, fmT.height() * 1.5), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("打印日期：") + riQi);
            hua.drawText(QRectF(0, fmT.height() * 1.5, W, fm.height() * 1.5), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("以下学生有逾期未还的图书，共%1本，请提醒尽快归还。").arg(b.hang.size()));
            double yy = touGao;
            // Draws one table row: each column is W * bi[c] wide, its text inset 1 mm on each side
            // and elided to fit. A rule goes under the row, and yy moves down by one row.
            auto hangHua = [&](const QStringList& h, bool tou) {
                hua.setFont(tou ? cu : zheng);
                double x = 0;
                for (int c = 0; c < bi.size(); ++c) {
                    const double k = W * bi[c];
                    hua.drawText(QRectF(x + 1 * mm, yy, k - 2 * mm, hangGao), Qt::AlignLeft | Qt::AlignVCenter,
                                 fm.elidedText(h.value(c), Qt::ElideRight, k - 2 * mm));
                    x += k;
                }
                hua.drawLine(QPointF(0, yy + hangGao), QPointF(W, yy + hangGao));
                yy += hangGao;
            };
            // The column header is repeated at the top of every page.
            hangHua(tongZhiBiaoTou(), true);
            for (int r = qi; r < qMin(b.hang.size(), qi + meiYe); ++r)
                hangHua(b.hang.at(r), false);
        }
    }
}

}  // namespace liebiaowenjian

namespace beifen {

using namespace liebiaowenjian;

// Reads every reader and filters in memory, keeping only 在用 rows of the class. The read result is
// returned so the caller can tell a failed read from an empty list.
store::JieGuo banJiDuZhe(const QString& banJi, QVector<duzhe::DuZhe>* duZhe)
{
    const store::HangJieGuo jg = duzhe::suoYou();
    for (const store::Hang& h : jg.hang) {
        // id, 卡号 姓名 班级 类别 联系方式 备注 状态 登记日期
        if (h.value(7) != duzhe::ZAI_YONG || (!banJi.isEmpty() && h.value(3) != banJi))
            continue;
        duzhe::DuZhe d;
        d.id = h.value(0).toLongLong();
        d.kaHao = h.value(1);
        d.xingMing = h.value(2);
        d.banJi = h.value(3);
        d.leiBie = h.value(4);
        d.zhuangTai = h.value(7);
        duZhe->append(d);
    }
    return jg;
}

void daYinDuZheKa(QWidget* fu, const QVector<duzhe::DuZhe>& duZhe)
{
    // With nothing to print, no printer is built and no preview is shown.
    if (duZhe.isEmpty()) {
        tishi::xinXi(fu, tishi::TI_SHI, QStringLiteral("没有可以打印借书证的读者。"));
        return;
    }
    QPrinter p(QPrinter::HighResolution);
    p.setDocName(QStringLiteral("墨舟 借书证"));
    sheZhiBiaoQianZhi(&p);
    QString cuoWu;
    // The lambda ignores huaDuZheKa's return value, because a non-empty cuoWu carries the same
    // fact. The message is shown after the preview has closed.
    yuLanDaYin(fu, &p, [&](QPrinter* q) { huaDuZheKa(q, duZhe, &cuoWu); });
    if (!cuoWu.isEmpty())
        tishi::cuoWu(fu, QStringLiteral("无法生成条码：") + cuoWu);
}

namespace {

// The notices to print or export; false after a prompt when there is nothing or the read failed.
bool tongZhi(QWidget* fu, const QString& banJi, store::HangJi* hang)
{
    // Overdue status is judged against shizhong::jinTian, the same day the notice prints as its
    // date.
    const store::HangJieGuo jg = duzhe::yuQiTongZhi(banJi, shizhong::jinTian());
    if (!jg.wan()) {
        tishi::cuoWu(fu, QStringLiteral("读取数据库失败。error：") + jg.cuoWu);
        return false;
    }
    if (jg.hang.isEmpty()) {
        tishi::xinXi(fu, tishi::TI_SHI,
                     banJi.isEmpty() ? QStringLiteral("没有逾期未还的读者借阅。")
                                     : QStringLiteral("【%1】没有逾期未还的借阅。").arg(banJi));
        return false;
    }
    *hang = jg.hang;
    return true;
}

QString mingCheng(const QString& banJi)
{
    // A class name adds "_" and the class; with no class (every class) the name is the bare title.
    return QStringLiteral("逾期通知") + (banJi.isEmpty() ? QString() : QLatin1Char('_') + banJi);
}

}  // namespace

void daYinYuQiTongZhi(QWidget* fu, const QString& banJi)
{
    store::HangJi hang;
    if (!tongZhi(fu, banJi, &hang))
        return;
    const QVector<TongZhiBan> ban = fenBan(hang);
    QPrinter p(QPrinter::HighResolution);
    p.setDocName(QStringLiteral("墨舟 ") + mingCheng(banJi));
    // A4 portrait is set explicitly, because huaYuQiTongZhi takes its page size from this
    // printer's page layout.
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(QPageLayout::Portrait);
    yuLanDaYin(fu, &p, [&](QPrinter* q) { huaYuQiTongZhi(q, ban); });
}

void daoChuYuQiTongZhi(QWidget* fu, const QString& banJi)
{
    store::HangJi hang;
    if (!tongZhi(fu, banJi, &hang))
        return;
    BiaoGeNeiRong n;
    // One flat sheet: the class column comes first, and each notice row gets its class placed in
    // front.
    n.biaoTou = QStringList{QStringLiteral("班级")} + tongZhiBiaoTou();
    for (const TongZhiBan& b : fenBan(hang))
        for (const QStringList& h : b.hang)
            n.hang.append(QStringList{b.banJi} + h);
    // Only the last column, days overdue, is marked numeric.
    n.shuZi = QVector<bool>(n.biaoTou.size(), false);
    n.shuZi.last() = true;  // days overdue
    const QString moRen = QDir::homePath() + QStringLiteral("/Desktop/")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh_mm_ss"))
                          + QLatin1Char('_') + mingCheng(banJi) + QStringLiteral(".xlsx");
    const QString xuanZe =
        baoCunDuiHua(fu, QStringLiteral("导出逾期通知"), moRen, QStringLiteral("Excel工作簿 (*.xlsx)"), {});
    if (xuanZe.isEmpty())
        return;
    // The checks get both the chosen name and the name with ".xlsx" appended, which is the name
    // that is written.
    QString mu = xuanZe;
    if (!mu.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        mu += QStringLiteral(".xlsx");
    if (!keYiXieRu(fu, xuanZe, mu))
        return;
    zhunBeiXieRu(mu);
    QString cuoWu;
    if (xieXlsx(mu, n, &cuoWu))
        tishi::xinXi(fu, tishi::TI_SHI, QStringLiteral("导出成功：【") + mu + QStringLiteral("】"));
    else
        tishi::xinXi(fu, tishi::SHI_BAI, QStringLiteral("导出逾期通知失败：") + cuoWu);
}

}  // namespace beifen
