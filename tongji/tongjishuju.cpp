/*
 * Builds the statistics page: jiSuan asks the store's aggregates one after another and turns each
 * answer into a TuBiao with categories, series, table header and rows, appended in the same order
 * as tuBiaoJian. paiHang and fenBu shape rankings and plain distributions, while the trend,
 * never-lent and overdue charts are built inline. A shared step lambda records the first failure
 * in the page's jieGuo, reports progress to the JinDu and stops on cancellation, so a stopped page
 * keeps only the charts finished before it stopped. The period helpers give a period's dates and
 * the texts naming a period and a class.
 */
#include "tongjishuju.h"

#include "houtai.h"

#include <functional>

namespace tongjiye {

namespace {

// Label for an empty class name in the rankings grouped by class.
const QString WU_BAN_JI = QStringLiteral("（无班级）");

// An empty `wu` leaves an empty name empty, which the rankings of books and named readers rely on.
QString huoWu(const QString& ming, const QString& wu)
{
    return ming.isEmpty() ? wu : ming;
}

// A ranking's label on the axis: its place first, so that two books of the same title stay
// two bars.
QString paiMing(int i, const QString& ming)
{
    // `i` is zero-based: i = 0 with "Dune" gives "1. Dune".
    return QStringLiteral("%1. %2").arg(i + 1).arg(ming);
}

// A ranking as bars across: one series named after the count column, and a table with a place
// column in front. Rows keep the order the aggregate returned, so places follow that order.
TuBiao paiHang(const QString& jian, const QString& biaoTi, const QString& mingLie, const QString& shuLie,
               const QVector<tongji::Tiao>& tiao, const QString& wu)
{
    TuBiao b;
    b.jian = jian;
    b.biaoTi = biaoTi;
    b.lei = TuBiao::Lei::HengZhu;
    b.biaoTou = QStringList{QStringLiteral("排名"), mingLie, shuLie};
    // Values are appended alongside the categories, so zhi[i] always belongs to fenLei[i].
    XiLie x{shuLie, {}};
    for (int i = 0; i < tiao.size(); ++i) {
        const QString ming = huoWu(tiao[i].ming, wu);
        b.fenLei << paiMing(i, ming);
        x.zhi << tiao[i].shu;
        b.hang << QStringList{QString::number(i + 1), ming, QString::number(tiao[i].shu)};
    }
    b.xiLie << x;
    return b;
}

// Labels and counts as they come, one row each.
TuBiao fenBu(const QString& jian, const QString& biaoTi, TuBiao::Lei lei, const QString& mingLie, const QString& shuLie,
             const QVector<tongji::Tiao>& tiao, const QString& wu)
{
    TuBiao b;
    b.jian = jian;
    b.biaoTi = biaoTi;
    b.lei = lei;
    b.biaoTou = QStringList{mingLie, shuLie};
    XiLie x{shuLie, {}};
    for (const tongji::Tiao& t : tiao) {
        const QString ming = huoWu(t.ming, wu);
        b.fenLei << ming;
        x.zhi << t.shu;
        b.hang << QStringList{ming, QString::number(t.shu)};
    }
    b.xiLie << x;
    return b;
}

// A share as a percentage with one decimal: 0.125 gives "12.5%".
QString baiFenBi(double bi)
{
    return QString::number(bi * 100.0, 'f', 1) + QLatin1Char('%');
}

}  // namespace

// ZiDingYi, and any value outside the enum, falls through to the name of the custom period.
QString qiJianMing(QiJian q)
{
    switch (q) {
    case QiJian::BenYue:
        return QStringLiteral("本月");
    case QiJian::BenXueQi:
        return QStringLiteral("本学期");
    case QiJian::BenNian:
        return QStringLiteral("本年");
    case QiJian::Jin12GeYue:
        return QStringLiteral("近12个月");
    case QiJian::ZiDingYi:
        break;
    }
    return QStringLiteral("自定义");
}

QPair<QDate, QDate> qiJianRiQi(QiJian q, const QDate& jinTian)
{
    const int y = jinTian.year();
    const int m = jinTian.month();
    switch (q) {
    case QiJian::BenYue:
        return {QDate(y, m, 1), QDate(y, m, jinTian.daysInMonth())};
    case QiJian::BenXueQi:
        // September to December opens the autumn term, which runs into the next January.
        if (m >= 9)
            return {QDate(y, 9, 1), QDate(y + 1, 1, 31)};
        // January still belongs to the autumn term begun the year before: 2027-01-15 gives
        // 2026-09-01 to 2027-01-31.
        if (m == 1)
            return {QDate(y - 1, 9, 1), QDate(y, 1, 31)};
        return {QDate(y, 2, 1), QDate(y, 8, 31)};
    case QiJian::BenNian:
        return {QDate(y, 1, 1), QDate(y, 12, 31)};
    // Example: 2026-03-10 gives 2025-04-01 to 2026-03-31.
    case QiJian::Jin12GeYue:
        // Whole months: this one and the eleven before it.
        return {QDate(y, m, 1).addMonths(-11), QDate(y, m, jinTian.daysInMonth())};
    case QiJian::ZiDingYi:
        break;
    }
    // A pair of default-constructed, invalid dates; the caller supplies its own dates for a custom
    // period.
    return {};
}

QString qiJianWenZi(const tongji::TiaoJian& t)
{
    const QString f = QStringLiteral("yyyy-MM-dd");
    return t.cong.toString(f) + QStringLiteral(" 至 ") + t.dao.toString(f);
}

QString banJiWenZi(const tongji::TiaoJian& t)
{
    return t.banJi.isEmpty() ? QStringLiteral("全部班级") : t.banJi;
}

// Linear search returning the first chart with this key, or nullptr when the page has no such
// chart, as after an early stop.
const TuBiao* Ye::zhao(const QString& jian) const
{
    for (const TuBiao& b : tuBiao)
        if (b.jian == jian)
            return &b;
    return nullptr;
}

// Built once on first call. Its size is also the total number of steps that jiSuan reports.
const QStringList& tuBiaoJian()
{
    static const QStringList jian = {QStringLiteral("qushi"),     QStringLiteral("remenshu"),  QStringLiteral("weijie"),
                                     QStringLiteral("duzhe"),     QStringLiteral("banji"),     QStringLiteral("yuqi"),
                                     QStringLiteral("yuqibanji"), QStringLiteral("zhuangtai"), QStringLiteral("weizhi"),
                                     QStringLiteral("rucang")};
    return jian;
}

Ye jiSuan(const tongji::TiaoJian& t, bool guanLiYuan, const QDate& jinTian, houtai::JinDu* jd)
{
    Ye ye;
    ye.tiaoJian = t;
    ye.guanLiYuan = guanLiYuan;
    ye.jinTian = jinTian;
    // Starts as done; only the step lambda replaces it, with the first failure or a cancellation.
    ye.jieGuo.jieJu = store::JieJu::Wan;
    const int zong = tuBiaoJian().size();
    if (jd)
        jd->sheZongShu(zong);
    // One step per figure; false ends the page (failed or stopped).
    auto bu = [&](const store::JieGuo& jg) {
        if (!jg.wan()) {
            ye.jieGuo = jg;
            return false;
        }
        if (jd) {
            jd->sheYiWan(ye.tuBiao.size());
            if (jd->quXiaoLe()) {
                // A cancellation is stored as a failure with its own message, so callers treat it
                // like any other unfinished page.
                ye.jieGuo.jieJu = store::JieJu::ShiBai;
                ye.jieGuo.cuoWu = QStringLiteral("已取消。");
                return false;
            }
        }
        return true;
    };

    const tongji::QuShiJieGuo qs = tongji::quShi(t);
    if (!bu(qs))
        return ye;
    {
        TuBiao b;
        b.jian = QStringLiteral("qushi");
        // The aggregate chooses weeks or months; the title and the first column follow its choice.
        b.biaoTi = qs.quShi.anZhou ? QStringLiteral("借阅趋势（按周）") : QStringLiteral("借阅趋势（按月）");
        b.lei = TuBiao::Lei::Zhu;
        b.fenLei = qs.quShi.qi;
        b.xiLie = {{QStringLiteral("借出"), qs.quShi.jieChu},
                   {QStringLiteral("归还"), qs.quShi.guiHuan},
                   {QStringLiteral("逾期归还"), qs.quShi.yuQiGuiHuan}};
        b.biaoTou = QStringList{qs.quShi.anZhou ? QStringLiteral("周（起始日）") : QStringLiteral("月份"),
                                QStringLiteral("借出"), QStringLiteral("归还"), QStringLiteral("逾期归还")};
        qint64 he[3] = {0, 0, 0};
        for (int i = 0; i < b.fenLei.size(); ++i) {
            // value(i) yields 0 when a series is shorter than the category list, so a missing
            // figure adds nothing to the totals.
            const qint64 v[3] = {qs.quShi.jieChu.value(i), qs.quShi.guiHuan.value(i), qs.quShi.yuQiGuiHuan.value(i)};
            b.hang << QStringList{b.fenLei[i], QString::number(v[0]), QString::number(v[1]), QString::number(v[2])};
            for (int k = 0; k < 3; ++k)
                he[k] += v[k];
        }
        // The totals row goes only into the table; the chart shows the periods alone.
        b.hang << QStringList{QStringLiteral("合计"), QString::number(he[0]), QString::number(he[1]),
                              QString::number(he[2])};
        b.shuoMing = QStringLiteral("共借出%1次，归还%2次，其中逾期归还%3次").arg(he[0]).arg(he[1]).arg(he[2]);
        ye.tuBiao << b;
    }

    const tongji::TiaoJieGuo rs = tongji::reMenShu(t, 10);
    if (!bu(rs))
        return ye;
    ye.tuBiao << paiHang(QStringLiteral("remenshu"), QStringLiteral("热门图书"), QStringLiteral("书名"),
                         QStringLiteral("借出次数"), rs.tiao, QString());

    // The collection's states first: the books never lent are a share of all of them.
    const tongji::TiaoJieGuo zt = tongji::anZhuangTai();
    // Both are fetched before either is checked; the short-circuit stops at the first failure. zt
    // is reused further down for the collection-state chart without asking the store again.
    const tongji::WeiJieJieGuo wj = tongji::congWeiJie(t, 50);
    if (!bu(zt) || !bu(wj))
        return ye;
    {
        qint64 quanBu = 0;
        // The total collection is the sum of the counts over all states.
        for (const tongji::Tiao& x : zt.tiao)
            quanBu += x.shu;
        TuBiao b;
        b.jian = QStringLiteral("weijie");
        b.biaoTi = QStringLiteral("从未借出的图书");
        b.lei = TuBiao::Lei::Bing;
        b.fenLei = QStringList{QStringLiteral("期间借出过"), QStringLiteral("从未借出")};
        // Clamped so the lent slice never goes negative if the two counts disagree. Example: 500
        // books with 120 never lent gives slices of 380 and 120.
        b.xiLie = {{QStringLiteral("册数"), {qMax<qint64>(0, quanBu - wj.zongShu), wj.zongShu}}};
        // The list is capped at 50 titles by the call above; when more were never lent, the note
        // says how many are listed.
        b.shuoMing = wj.zongShu > wj.shu.size()
                         ? QStringLiteral("馆藏%1本，期间从未借出%2本（表中列出按书名排在前面的%3本）")
                               .arg(quanBu)
                               .arg(wj.zongShu)
                               .arg(wj.shu.size())
                         : QStringLiteral("馆藏%1本，期间从未借出%2本").arg(quanBu).arg(wj.zongShu);
        b.biaoTou = QStringList{QStringLiteral("序号"), QStringLiteral("书名")};
        for (int i = 0; i < wj.shu.size(); ++i)
            b.hang << QStringList{QString::number(i + 1), wj.shu[i].ming};
        ye.tuBiao << b;
    }

    // Whoever may not see readers' names never receives them.
    const tongji::TiaoJieGuo dz = guanLiYuan ? tongji::reMenDuZhe(t, 10) : tongji::reMenDuZheNiMing(t, 10);
    if (!bu(dz))
        return ye;
    // Without administrator rights the same key holds a ranking by class, with empty classes under
    // the placeholder label.
    ye.tuBiao << (guanLiYuan ? paiHang(QStringLiteral("duzhe"), QStringLiteral("借阅最多的读者"),
                                       QStringLiteral("读者"), QStringLiteral("借阅次数"), dz.tiao, QString())
                             : paiHang(QStringLiteral("duzhe"), QStringLiteral("借阅最多的读者（按班级）"),
                                       QStringLiteral("班级"), QStringLiteral("借阅次数"), dz.tiao, WU_BAN_JI));

    const tongji::TiaoJieGuo bj = tongji::reMenBanJi(t);
    if (!bu(bj))
        return ye;
    ye.tuBiao << paiHang(QStringLiteral("banji"), QStringLiteral("班级借阅排行"), QStringLiteral("班级"),
                         QStringLiteral("借阅次数"), bj.tiao, WU_BAN_JI);

    const tongji::YuQi yq = tongji::yuQi(t, jinTian);
    if (!bu(yq))
        return ye;
    {
        TuBiao b;
        b.jian = QStringLiteral("yuqi");
        b.biaoTi = QStringLiteral("当前逾期（按逾期天数）");
        b.lei = TuBiao::Lei::Zhu;
        b.fenLei = QStringList{QStringLiteral("1–7天"), QStringLiteral("8–30天"), QStringLiteral("30天以上")};
        // Three buckets of days overdue, in the order of the categories.
        b.xiLie = {{QStringLiteral("逾期本数"), {yq.duan[0], yq.duan[1], yq.duan[2]}}};
        b.shuoMing =
            QStringLiteral("借出未还%1本，其中逾期%2本，占%3").arg(yq.kaiQi).arg(yq.yuQi).arg(baiFenBi(yq.bi()));
        b.biaoTou = QStringList{QStringLiteral("项目"), QStringLiteral("数量")};
        b.hang = {{QStringLiteral("借出未还"), QString::number(yq.kaiQi)},
                  {QStringLiteral("逾期"), QString::number(yq.yuQi)},
                  {QStringLiteral("逾期占比"), baiFenBi(yq.bi())},
                  {QStringLiteral("逾期1–7天"), QString::number(yq.duan[0])},
                  {QStringLiteral("逾期8–30天"), QString::number(yq.duan[1])},
                  {QStringLiteral("逾期30天以上"), QString::number(yq.duan[2])}};
        ye.tuBiao << b;
    }

    const tongji::TiaoJieGuo yb = tongji::yuQiBanJi(t, jinTian);
    if (!bu(yb))
        return ye;
    ye.tuBiao << paiHang(QStringLiteral("yuqibanji"), QStringLiteral("当前逾期（按班级）"), QStringLiteral("班级"),
                         QStringLiteral("逾期本数"), yb.tiao, WU_BAN_JI);

    // Needs no step of its own: zt was already checked before the never-lent chart.
    ye.tuBiao << fenBu(QStringLiteral("zhuangtai"), QStringLiteral("馆藏状态"), TuBiao::Lei::Bing,
                       QStringLiteral("状态"), QStringLiteral("册数"), zt.tiao, QString());

    const tongji::TiaoJieGuo wz = tongji::anWeiZhi();
    if (!bu(wz))
        return ye;
    ye.tuBiao << fenBu(QStringLiteral("weizhi"), QStringLiteral("馆藏位置"), TuBiao::Lei::HengZhu,
                       QStringLiteral("位置"), QStringLiteral("册数"), wz.tiao, QStringLiteral("（未填位置）"));

    const tongji::TiaoJieGuo rc = tongji::anRuCangNian();
    if (!bu(rc))
        return ye;
    ye.tuBiao << fenBu(QStringLiteral("rucang"), QStringLiteral("每年入藏"), TuBiao::Lei::Zhu, QStringLiteral("年份"),
                       QStringLiteral("册数"), rc.tiao, QStringLiteral("（未记录）"));
    // Final report: on a full page this equals the total set at the start.
    if (jd)
        jd->sheYiWan(ye.tuBiao.size());
    return ye;
}

}  // namespace tongjiye
