// The list buttons of the backup panel: the central table to a spreadsheet file or a
// printer, books from a CSV file, and barcode labels for the listed books.
#include "beifenggongnenglan.h"

#include "biaoge.h"
#include "biaogedaochu.h"
#include "biaogedayin.h"
#include "biaogeshuchu.h"
#include "books.h"
#include "daoruyulan.h"
#include "database.h"
#include "dayinyulan.h"
#include "guancang.h"
#include "houtai.h"
#include "quanju.h"
#include "shizhong.h"
#include "shuchumubiao.h"
#include "shujidaoru.h"
#include "tishi.h"
#include "tongzhi.h"
#include "wenjianduihua.h"
#include "xianchenglianjie.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTableView>

using namespace liebiaowenjian;

namespace {

// Ends in "/", so a file name can be appended directly.
QString zhuoMian()
{
    return QDir::homePath() + QStringLiteral("/Desktop/");
}

// The name an exported file is offered under: a loan list (or its unregistered borrowers, or a
// stocktake's report, or a statistics table) by what it is; the books and users lists keep the name their files have
// always had.
QString wenJianMing(const BiaoGeNeiRong& n)
{
    // Any other kind, such as a book list, is offered as "表格".
    const liebiao::ZhongLei z = n.jiLu.zhongLei;
    return z == liebiao::ZhongLei::JieYue || z == liebiao::ZhongLei::WeiDengJi || z == liebiao::ZhongLei::PanDian
                   || z == liebiao::ZhongLei::TongJi
               ? n.jiLu.mingCheng()
               : QStringLiteral("表格");
}

// Shown by each list action that finds no header in the table it was given.
const QString KONG_BIAO = QStringLiteral("表格中没有记录：请先在其他功能中列出或查询记录。");

}  // namespace

// Reads the table now, with `fenDuan` passed to duQuBiaoGe; an empty header means no listing is
// shown, and then the snapshot taken when the panel was built stands in.
BiaoGeNeiRong BeiFengGongNengLan::neiRong(bool fenDuan) const
{
    BiaoGeNeiRong n = duQuBiaoGe(fenDuan);
    return n.biaoTou.isEmpty() ? kuaiZhao_ : n;
}

void BeiFengGongNengLan::gengXinNeiRong()
{
    // For a listing of 12 rows the label reads "表格内容：<its name>，共12行".
    const BiaoGeNeiRong n = neiRong();
    qlb_BeiFeng_NeiRong->setText(
        n.biaoTou.isEmpty() ? QStringLiteral("表格中没有记录：请先在其他功能中列出或查询记录。")
                            : QStringLiteral("表格内容：%1，共%2行").arg(n.jiLu.mingCheng()).arg(n.hang.size()));
}

void BeiFengGongNengLan::jianLieBiaoAnNiu()
{
    // The panel is built before the function switch empties the central table.
    kuaiZhao_ = duQuBiaoGe();

    // Same kind of button as the big one, smaller, in one row beneath it.
    QFont ziTi = QApplication::font();
    // The same point size as the big export button, on smaller buttons.
    ziTi.setPointSize(20);
    qw_BeiFeng_LieBiao = new QWidget(this);
    auto* heng = new QHBoxLayout(qw_BeiFeng_LieBiao);
    heng->setContentsMargins(0, 0, 0, 0);
    // Each call makes a button, sizes it and appends it to the row, so the buttons appear in call
    // order.
    auto xin = [&](const QString& t) {
        auto* b = new QPushButton(t, qw_BeiFeng_LieBiao);
        b->setMinimumSize(150, 50);
        b->setFont(ziTi);
        heng->addWidget(b);
        return b;
    };
    qpb_BeiFeng_DaoChuBiaoGe = xin(QStringLiteral("导出表格"));
    // Only administrators get the import button; for others the pointer stays null, which is why
    // its connect below is guarded.
    if (dangQianLeiXing == LEI_XING_ADMIN)
        qpb_BeiFeng_DaoRuShuJi = xin(QStringLiteral("导入书籍"));
    qpb_BeiFeng_DaYinBiaoGe = xin(QStringLiteral("打印表格"));
    qpb_BeiFeng_DaYinBiaoQian = xin(QStringLiteral("打印标签"));
    qgl_BeiFeng->addWidget(qw_BeiFeng_LieBiao, 1, 0, 1, 1, Qt::AlignHCenter | Qt::AlignTop);
    qlb_BeiFeng_NeiRong = new QLabel(this);
    qgl_BeiFeng->addWidget(qlb_BeiFeng_NeiRong, 2, 0, 1, 1, Qt::AlignHCenter | Qt::AlignTop);
    // Filled once here from the snapshot or live table; an import refreshes it after it lists all
    // books.
    gengXinNeiRong();

    connect(qpb_BeiFeng_DaoChuBiaoGe, &QPushButton::clicked, this,
            &BeiFengGongNengLan::qpb_BeiFeng_DaoChuBiaoGe_Onclick);
    if (qpb_BeiFeng_DaoRuShuJi)
        connect(qpb_BeiFeng_DaoRuShuJi, &QPushButton::clicked, this,
                &BeiFengGongNengLan::qpb_BeiFeng_DaoRuShuJi_Onclick);
    connect(qpb_BeiFeng_DaYinBiaoGe, &QPushButton::clicked, this, &BeiFengGongNengLan::qpb_BeiFeng_DaYinBiaoGe_Onclick);
    connect(qpb_BeiFeng_DaYinBiaoQian, &QPushButton::clicked, this,
            &BeiFengGongNengLan::qpb_BeiFeng_DaYinBiaoQian_Onclick);
    // The layout is chosen on the context menu, so a click keeps its one prompt.
    qpb_BeiFeng_DaYinBiaoQian->setContextMenuPolicy(Qt::ActionsContextMenu);
    qpb_BeiFeng_DaYinBiaoQian->setToolTip(QStringLiteral("右键可选择书脊标签"));
    auto* moRen = new QAction(QStringLiteral("标签（默认）"), qpb_BeiFeng_DaYinBiaoQian);
    auto* shuJi = new QAction(QStringLiteral("书脊标签"), qpb_BeiFeng_DaYinBiaoQian);
    // Right-click offers both layouts; a plain click goes through the slot to the default layout.
    qpb_BeiFeng_DaYinBiaoQian->addActions({moRen, shuJi});
    connect(moRen, &QAction::triggered, this, [this] { daYinBiaoQian(false); });
    connect(shuJi, &QAction::triggered, this, [this] { daYinBiaoQian(true); });
}

void BeiFengGongNengLan::qpb_BeiFeng_DaoChuBiaoGe_Onclick()
{
    // The panel's own contents, so the snapshot serves when the central table is empty.
    beifen::daoChuBiaoGe(this, neiRong(true));
}

namespace beifen {

// Exports the live table only, with no snapshot to fall back on.
void daoChuBiaoGe(QWidget* fu)
{
    daoChuBiaoGe(fu, duQuBiaoGe(true));
}

// Prints the live table to a PDF file; here the orientation is measured on the calling thread.
void biaoGeDaoPdf(QWidget* fu)
{
    const BiaoGeNeiRong n = duQuBiaoGe(true);
    if (n.biaoTou.isEmpty()) {
        tishi::xinXi(fu, tishi::TI_SHI, KONG_BIAO);
        return;
    }
    QPrinter p(QPrinter::HighResolution);
    const QString mingZi = biaoTi(n);
    p.setDocName(mingZi);
    sheZhiFangXiang(&p, n);
    const QString lu = daYinDaoPdf(fu, &p, [&](QPrinter* q) { huaBiaoGe(q, mingZi, n); });
    // An empty path ends without any message.
    if (!lu.isEmpty())
        tishi::xinXi(fu, tishi::TI_SHI, QStringLiteral("已打印到PDF文件：【") + lu + QStringLiteral("】"));
}

// Writes `n` to a file the user picks, as xlsx or CSV by the chosen extension, on a background
// worker with progress and cancel.
void daoChuBiaoGe(QWidget* fu, const BiaoGeNeiRong& n)
{
    if (n.biaoTou.isEmpty()) {
        tishi::xinXi(fu, tishi::TI_SHI, KONG_BIAO);
        return;
    }
    // Desktop + time to the second + "_" + wenJianMing(n) + ".xlsx".
    const QString moRen = zhuoMian() + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh_mm_ss"))
                          + QLatin1Char('_') + wenJianMing(n) + QStringLiteral(".xlsx");
    const QString xuanZe = beifen::baoCunDuiHua(fu, QStringLiteral("导出表格"), moRen,
                                                QStringLiteral("Excel工作簿 (*.xlsx);;CSV文件 (*.csv)"), {});
    if (xuanZe.isEmpty())
        return;
    QString mu = xuanZe;
    // The extension is matched case-insensitively: "a.CSV" is written as CSV, while "a.txt"
    // becomes "a.txt.xlsx" and is written as xlsx.
    const bool csv = mu.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    if (!csv && !mu.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        mu += QStringLiteral(".xlsx");
    if (!beifen::keYiXieRu(fu, xuanZe, mu))
        return;
    beifen::zhunBeiXieRu(mu);
    QString cuoWu;
    bool hao = false;
    // The rows are this copy's own: the table may be scrolled and sorted meanwhile.
    const bool quXiao = houtai::yunXing(
        fu, {QStringLiteral("导出表格"), QStringLiteral("正在导出表格……"), true, qtv_BiaoGe},
        [&](houtai::JinDu& jd) {
            // A book list carries the holdings of its books, when any has them.
            BiaoGeNeiRong m = n;
            if (n.jiLu.zhongLei == liebiao::ZhongLei::ShuJi) {
                // Created before the store is read on this worker and kept until the lambda
                // returns.
                const store::XianChengLianJie lianJie;
                // On failure `hao` stays false and `cuoWu` holds the reason, which the failure
                // message below shows.
                if (!jiaGuanCang(&m, &cuoWu))
                    return;
            }
            hao = csv ? xieCsv(mu, m, &cuoWu, &jd) : xieXlsx(mu, m, &cuoWu, &jd);
        });
    if (hao)
        tishi::xinXi(fu, tishi::TI_SHI, QStringLiteral("导出成功：【") + mu + QStringLiteral("】"));
    else if (!quXiao)
        tishi::xinXi(fu, tishi::SHI_BAI, QStringLiteral("导出表格失败：") + cuoWu);
}

}  // namespace beifen

void BeiFengGongNengLan::qpb_BeiFeng_DaoRuShuJi_Onclick()
{
    // Stops early when the database check fails, before any dialog opens.
    if (!liebiao::jianChaShuJuKu(this))
        return;
    const QString lu =
        beifen::daKaiDuiHua(this, QStringLiteral("导入书籍"), zhuoMian(), QStringLiteral("CSV文件 (*.csv)"));
    if (lu.isEmpty())
        return;
    // Reading, decoding and checking a long file, and writing it, run off the window's thread.
    QString duCuo;
    // Filled on the worker and read after it; it stays empty when reading the file fails.
    DaoRuJieXi jx;
    const houtai::GongZuo du{QStringLiteral("导入书籍"), QStringLiteral("正在读取文件……"), true, nullptr};
    // A true result means cancelled, which ends the import with no message.
    if (houtai::yunXing(this, du, [&](houtai::JinDu& jd) {
            QFile f(lu);
            if (!f.open(QIODevice::ReadOnly)) {
                duCuo = QStringLiteral("无法读取文件：") + f.errorString();
                return;
            }
            const QByteArray nei = f.readAll();
            f.close();
            // Cancel is checked after the read and again after the titles are loaded, before the
            // parse.
            if (jd.quXiaoLe())
                return;
            jd.sheJieDuan(QStringLiteral("正在检查书籍……"));
            const store::XianChengLianJie lianJie;
            // The first column of each row goes into `yiYou`, the set handed to jieXi with the
            // file's bytes.
            const store::HangJieGuo ming = shuji::suoYouShuMing();
            if (!ming.wan()) {
                duCuo = QStringLiteral("读取书籍表失败：") + ming.cuoWu;
                return;
            }
            QSet<QString> yiYou;
            yiYou.reserve(ming.hang.size());
            for (const store::Hang& h : ming.hang)
                yiYou.insert(h.at(0));
            if (jd.quXiaoLe())
                return;
            jx = jieXi(nei, yiYou);
        }))
        return;
    // A read error is reported before any parse error, since `jx` was never filled in that case.
    if (!duCuo.isEmpty()) {
        tishi::cuoWu(this, duCuo);
        return;
    }
    if (!jx.cuoWu.isEmpty()) {
        tishi::cuoWu(this, jx.cuoWu);
        return;
    }
    {
        // The preview lives in its own block, so it is gone before writing starts; anything but
        // acceptance writes nothing.
        DaoRuYuLan yuLan(this, lu, jx);
        if (yuLan.exec() != QDialog::Accepted)
            return;
    }
    QVector<shuji::ShuJi> hao;
    hao.reserve(jx.hang.size());
    // The holdings of the new books and of the books of the catalogue the file names, by title,
    // in the same transaction.
    QVector<store::YuJu> guanCang;
    int gengXin = 0;
    // Rows with a problem are skipped; new rows are queued in `hao`, update rows are only counted,
    // and both kinds may add holdings statements.
    for (const DaoRuHang& h : jx.hang) {
        if (!h.wenTi.isEmpty())
            continue;
        if (!h.gengXin)
            hao << h.shu;
        else
            ++gengXin;
        if (h.youGuanCang())
            guanCang += guancang::anShuMingXieRu(h.shu.shuMing, h.guanCang);
    }
    // One transaction: a cancel before its end writes nothing.
    store::JieGuo jg;
    // Taken once on the window's thread, so the whole batch is written with one date.
    const QDate jinTian = shizhong::jinTian();
    const bool quXiao = houtai::yunXing(
        this, {QStringLiteral("导入书籍"), QStringLiteral("正在写入书籍……"), true, nullptr},
        [&](houtai::JinDu& jd) {
            jd.sheZongShu(hao.size());
            const store::XianChengLianJie lianJie;
            jg = shuji::piLiangZengJia(
                hao, jinTian,
                [&jd](int yiXie) {
                    jd.sheYiWan(yiXie);
                    return !jd.quXiaoLe();
                },
                guanCang);
        });
    // A cancel that left no finished result writes nothing; if the write still finished despite a
    // cancel, the import stands and is reported below.
    if (quXiao && !jg.wan()) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("已取消导入，没有写入任何书籍。"));
        return;
    }
    // Only Wan goes on to the refresh; every other outcome reports and returns.
    switch (jg.jieJu) {
    case store::JieJu::Wan:
        break;
    case store::JieJu::BeiZhan:
        // A key another desk's book holds is no text for the user.
        tishi::cuoWu(this, QStringLiteral("导入失败，没有写入任何书籍。其他终端同时增加了书籍，请再试一次。"),
                     tishi::SHI_BAI);
        return;
    case store::JieJu::HangMeiLe:
    case store::JieJu::ShiBai:
        tishi::cuoWu(this, QStringLiteral("导入失败，没有写入任何书籍。") + jg.cuoWu, tishi::SHI_BAI);
        return;
    }
    // After a successful write the other views hear of it, all books are listed, and the label
    // follows the new listing.
    tongzhi::shuJiBianLe();
    liebiao::lieChuSuoYouShuJi(this, false);
    gengXinNeiRong();
    // For 10 rows with 2 problems and 3 updates, `hao` holds 5 books and 10 − 5 − 3 = 2 rows are
    // reported as skipped.
    const int tiaoGuo = jx.hang.size() - hao.size() - gengXin;
    tishi::xinXi(this, tishi::TI_SHI,
                 gengXin == 0 ? QStringLiteral("导入完成：增加%1本书籍，跳过%2行。").arg(hao.size()).arg(tiaoGuo)
                              : QStringLiteral("导入完成：增加%1本书籍，更新%2本书籍的馆藏信息，跳过%3行。")
                                    .arg(hao.size())
                                    .arg(gengXin)
                                    .arg(tiaoGuo));
}

void BeiFengGongNengLan::qpb_BeiFeng_DaYinBiaoGe_Onclick()
{
    // Uses the snapshot when the central table is empty.
    const BiaoGeNeiRong n = neiRong(true);
    if (n.biaoTou.isEmpty()) {
        tishi::xinXi(this, tishi::TI_SHI, KONG_BIAO);
        return;
    }
    QPrinter p(QPrinter::HighResolution);
    const QString mingZi = biaoTi(n);
    p.setDocName(mingZi);
    // The orientation measures every cell: on a long list that is work for the worker too.
    if (houtai::yunXing(this, {QStringLiteral("打印表格"), QStringLiteral("正在排版……"), true, nullptr},
                        [&](houtai::JinDu&) { sheZhiFangXiang(&p, n); }))
        return;
    // Drawing is handed to yuLanDaYin as a callback on the printer.
    beifen::yuLanDaYin(this, &p, [&](QPrinter* q) { huaBiaoGe(q, mingZi, n); });
}

void BeiFengGongNengLan::qpb_BeiFeng_DaYinBiaoQian_Onclick()
{
    daYinBiaoQian(false);
}

void BeiFengGongNengLan::daYinBiaoQian(bool shuJi)
{
    const BiaoGeNeiRong n = neiRong(true);
    QStringList id, shuMing;
    // Both a table that is not a book list and a book list with no IDs end here.
    if (!shuJiHang(n, &id, &shuMing) || id.isEmpty()) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("表格中没有书籍，请先列出或查询书籍。"));
        return;
    }
    bool hao = false;
    // Position 1 to BIAO_QIAN_SHU, counted along rows from the top left, so a partly used sheet
    // can be filled; cancelling the prompt prints nothing.
    const int qiShi = QInputDialog::getInt(
        this, QStringLiteral("打印标签"),
        QStringLiteral("%1本书籍，每张A4标签纸3×8个标签。\n从第几个标签位置开始（按行从左上角数起）：").arg(id.size()),
        1, 1, BIAO_QIAN_SHU, 1, &hao);
    if (!hao)
        return;
    QStringList suoShuHao;
    if (shuJi) {
        // Read here: the drawing runs off this thread and must not call the store.
        const store::HangJieGuo h = guancang::suoYou();
        if (!h.wan()) {
            tishi::cuoWu(this, QStringLiteral("无法读取索书号：") + h.cuoWu);
            return;
        }
        // ID to call number, from the first two columns; an ID with no row gets an empty string,
        // drawn as a blank call-number line.
        QHash<QString, QString> anId;
        for (const store::Hang& r : h.hang)
            anId.insert(r.value(0), r.value(1));
        for (const QString& i : id)
            suoShuHao << anId.value(i);
    }
    QPrinter p(QPrinter::HighResolution);
    p.setDocName(shuJi ? QStringLiteral("墨舟 书脊标签") : QStringLiteral("墨舟 书籍标签"));
    sheZhiBiaoQianZhi(&p);
    QString cuoWu;
    beifen::yuLanDaYin(this, &p, [&](QPrinter* q) {
        if (shuJi)
            huaShuJiBiaoQian(q, id, shuMing, suoShuHao, qiShi, &cuoWu);
        else
            huaBiaoQian(q, id, shuMing, qiShi, &cuoWu);
    });
    // The drawing records the first barcode that could not be made; it is reported after the
    // preview closes.
    if (!cuoWu.isEmpty())
        tishi::cuoWu(this, QStringLiteral("无法生成条码：") + cuoWu);
}
