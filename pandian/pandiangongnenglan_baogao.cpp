// The end of a stocktake: its report in the central table, finishing it, and marking the
// missing books lost in one confirmed step.
#include "pandiangongnenglan.h"

#include "biaoge.h"
#include "houtai.h"
#include "quanju.h"
#include "tishi.h"
#include "tongzhi.h"
#include "xianchenglianjie.h"

#include <QDateTime>
#include <QLabel>

namespace {

// These labels go in the first column and tell the report's three parts apart in one table.
const QString QUE_SHI = QStringLiteral("缺失");
const QString JIE_CHU_ZAI_JIA = QStringLiteral("已借在架");
const QString WEI_ZHI_TIAO_MA = QStringLiteral("未知条码");

// The nine display headers, in the same order as baoGaoLie and as each row lieBaoGao builds.
const QStringList& baoGaoTou()
{
    static const QStringList t{QStringLiteral("类别"),   QStringLiteral("ID"),     QStringLiteral("书名"),
                               QStringLiteral("ISBN"),   QStringLiteral("索书号"), QStringLiteral("位置"),
                               QStringLiteral("借阅人"), QStringLiteral("条码"),   QStringLiteral("说明")};
    return t;
}

// The column keys written into the listing's record (jl.lie), one for each header.
const QStringList& baoGaoLie()
{
    static const QStringList l{QStringLiteral("leiBie"),    QStringLiteral("id"),     QStringLiteral("shuMing"),
                               QStringLiteral("ISBN"),      QStringLiteral("suoShuHao"), QStringLiteral("weiZhi"),
                               QStringLiteral("jieYueRen"), QStringLiteral("ma"),     QStringLiteral("shuoMing")};
    return l;
}

}  // namespace

// Returns false, leaving the central table untouched, when there is no stocktake, the database
// check fails or the report read fails. A true result means the table now holds this stocktake's
// report and queShiShu_ is current; the export lambdas and qpb_PanDian_YiShi_onclick depend on
// that.
bool panDianGongNengLan::lieBaoGao()
{
    if (panDian_.id == 0 || !liebiao::jianChaShuJuKu(this))
        return false;
    // A whole library's report reads every book in scope: on a worker, so the window keeps
    // painting while it is gathered.
    pandian::BaoGaoJieGuo bg;
    const store::Id id = panDian_.id;
    // The lambda writes bg by reference and bg is read right after, so this code relies on yunXing
    // returning only once the work has finished.
    houtai::yunXing(this, {QStringLiteral("盘点报告"), QStringLiteral("正在生成盘点报告……"), false, nullptr},
                    [&](houtai::JinDu&) {
                        const store::XianChengLianJie lianJie;
                        bg = pandian::baoGao(id);
                    });
    if (!bg.wan()) {
        tishi::cuoWu(this, QStringLiteral("读取数据库失败。error：") + bg.cuoWu);
        return false;
    }
    // One table of three parts, each marked in its first column, so one export carries them all.
    store::HangJi hang;
    hang.reserve(bg.queShi.size() + bg.jieChu.size() + bg.weiZhiMa.size());
    // Missing rows fill columns 1 to 5. Lent-but-shelved rows leave ISBN and code empty, put the
    // borrower in column 6 and the scan time in the note. Unknown codes fill only the code column
    // and a note with the count, first time and scanner.
    for (const store::Hang& x : bg.queShi)
        hang << store::Hang{QUE_SHI, x.at(0), x.at(1), x.at(2), x.at(3), x.at(4), QString(), QString(), QString()};
    for (const store::Hang& x : bg.jieChu)
        hang << store::Hang{JIE_CHU_ZAI_JIA, x.at(0), x.at(1), QString(), x.at(2), x.at(3), x.at(4), QString(),
                            QStringLiteral("扫描于 %1").arg(x.at(5))};
    for (const store::Hang& x : bg.weiZhiMa)
        hang << store::Hang{WEI_ZHI_TIAO_MA, QString(), QString(), QString(), QString(), QString(), QString(), x.at(0),
                            QStringLiteral("扫描%1次，首次 %2（%3）").arg(x.at(1), x.at(2), x.at(3))};
    // qpb_PanDian_YiShi_onclick checks this count and shows it in its confirmation.
    queShiShu_ = bg.queShi.size();
    liebiao::JiLu jl;
    jl.zhongLei = liebiao::ZhongLei::PanDian;
    jl.lie = baoGaoLie();
    // Also the name an export is offered under: no folder separator from a call number.
    jl.biaoTi = QStringLiteral("盘点报告#%1 %2")
                    .arg(panDian_.id)
                    .arg(pandian::fanWeiMiaoShu(panDian_))
                    .replace(QLatin1Char('/'), QLatin1Char('-'))
                    .replace(QLatin1Char('\\'), QLatin1Char('-'));
    liebiao::tianChong(qsim_BiaoGe, baoGaoTou(), hang, true, jl);
    liebiao::zhengLiShiTu(false);
    // Progress is read again alongside the fresh report.
    shuaXinJinDu();
    xianShi(QStringLiteral("盘点报告：缺失%1本，在架但记录为借出%2本，未知条码%3个。")
                .arg(bg.queShi.size())
                .arg(bg.jieChu.size())
                .arg(bg.weiZhiMa.size()));
    return true;
}

void panDianGongNengLan::qpb_PanDian_BaoGao_onclick()
{
    lieBaoGao();
}

// After confirmation, BeiZhan counts as done, because the stocktake already ended elsewhere. The
// list is refreshed so the stocktake leaves it, jieGuan rereads it so the desk shows it ended and
// scanning stops, and then the report is shown.
void panDianGongNengLan::qpb_PanDian_JieShu_onclick()
{
    if (panDian_.id == 0)
        return;
    if (!tishi::queRen(this, tishi::TI_SHI,
                       QStringLiteral("确定要结束盘点#%1吗？结束后不能再扫描。").arg(panDian_.id)))
        return;
    const store::JieGuo jg = pandian::jieShu(panDian_.id, QDateTime::currentDateTime());
    if (!jg.wan() && jg.jieJu != store::JieJu::BeiZhan) {  // BeiZhan: another desk finished it first
        tishi::cuoWu(this, QStringLiteral("结束盘点失败。error：") + jg.cuoWu, tishi::SHI_BAI);
        return;
    }
    const store::Id id = panDian_.id;
    lieWeiJieShu();
    jieGuan(id);
    lieBaoGao();
}

void panDianGongNengLan::qpb_PanDian_YiShi_onclick()
{
    // The report is rebuilt first, so queShiShu_ counts what is missing now and not at some
    // earlier report.
    if (panDian_.id == 0 || dangQianLeiXing != LEI_XING_ADMIN || !lieBaoGao())
        return;
    if (queShiShu_ == 0) {
        tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("没有缺失的书籍。"));
        return;
    }
    // The trailing true is passed to tishi::queRen together with a custom 确定 button text.
    if (!tishi::queRen(this, tishi::TI_SHI,
                       QStringLiteral("确定要把盘点#%1中缺失的%2本书籍标记为遗失吗？盘点同时结束。")
                           .arg(panDian_.id)
                           .arg(queShiShu_),
                       QStringLiteral("确定"), true))
        return;
    // According to its message, a failure here has changed no book. Success also ends the
    // stocktake, so the same refresh as for finishing follows, and the shown count is jg.shu from
    // the store.
    const pandian::BiaoJiJieGuo jg = pandian::biaoJiYiShi(panDian_.id, QDateTime::currentDateTime());
    if (!jg.wan()) {
        tishi::cuoWu(this, QStringLiteral("标记遗失失败，没有改动任何书籍。error：") + jg.cuoWu, tishi::SHI_BAI);
        return;
    }
    tongzhi::shuJiBianLe();
    const store::Id id = panDian_.id;
    lieWeiJieShu();
    jieGuan(id);
    lieBaoGao();
    tishi::xinXi(this, tishi::TI_SHI, QStringLiteral("已将%1本书籍标记为遗失。").arg(jg.shu));
}

namespace bangzhu {

// The parameter is unnamed: the text is the same whether or not anyone is logged in. The numbering
// starts at 7, where the help runs on.
QString panDian(bool)
{
    return QStringLiteral(
        "7.开始盘点：选择范围（全部、某个位置或索书号前缀）后点击开始盘点；未结束的盘点可以在列表中选择后继续，"
        "也可以在多个终端同时扫描同一次盘点。\n\n"
        "8.扫码盘点：逐本扫描书架上书籍的条码（或输入书籍ID、ISBN）后按回车，每次扫描立即保存，程序意外退出也不会丢失。"
        "连续扫描的条码按顺序逐个办理，不弹出对话框；已借、位置不符、未知条码、重复扫描和遗失等标记以红色显示。\n\n"
        "9.扫描到记录为已借的书籍时，管理员按F2即可将它还回。\n\n"
        "10.盘点报告在表格中列出缺失的书籍（在架、未扫描、未标记遗失等）、在架但记录为借出的书籍和未知条码，"
        "可以导出为Excel工作簿或PDF文件。\n\n"
        "11.结束盘点后不能再扫描；管理员可以把缺失的书籍一次标记为遗失（同时结束盘点）。普通用户可以盘点和查看报告，"
        "不能还回书籍或标记遗失。\n\n");
}

}  // namespace bangzhu
