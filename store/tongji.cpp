#include "tongji.h"

#include "cihui.h"
#include "loans.h"

namespace tongji {

namespace {

using store::YuJu;

const QString RI_QI = QStringLiteral("yyyy-MM-dd");

QString riQi(const QDate& d)
{
    return d.toString(RI_QI);
}

qint64 shu(const QString& s)
{
    return s.toLongLong();
}

// Taken back: closed, neither by the book's deletion nor as lost; read from the index on the day
// of return, which holds these columns (guiHuan <> 0 leaves the index of the open loans aside).
const QString GUI_HUAN = QStringLiteral("j.guiHuan <> 0 AND j.shuYiShanChu = 0 AND j.guanBiFangShi IS NULL");

// SQLite, which keeps no statistics of a file, would take the index of the lending day for the
// period and sort the records of a long period to count them per book or per reader; the index
// that starts with the book (or the reader) counts them in its order, without a sort, but reads
// every record's entry: worth it from about a third of two years' records on, so for periods
// longer than a quarter. Of one class the few records of its readers are found through the
// reader instead.
constexpr int AN_SUO_YIN_ZUI_DUAN = 92;

QString anSuoYin(const TiaoJian& t, const char* suoYin)
{
    if (store::shiFuWuQi() || !t.banJi.isEmpty() || t.cong.daysTo(t.dao) < AN_SUO_YIN_ZUI_DUAN)
        return QString();
    return QStringLiteral(" INDEXED BY ") + QLatin1String(suoYin);
}

// The helpers below append the values they bind: one of them per statement of C++, so the values
// follow the text's order (the operands of + are evaluated in no set order).

// The loan records of the chosen class, as `j`. Without a class every record counts, also one
// lent to a name outside the register.
QString jiLu(const TiaoJian& t, QVariantList* bangDing, const QString& suoYin = QString())
{
    if (t.banJi.isEmpty())
        return QStringLiteral(" FROM jieYueJiLu j") + suoYin + QLatin1Char(' ');
    bangDing->append(t.banJi);
    return QStringLiteral(" FROM jieYueJiLu j JOIN duZhe d ON d.id = j.duZheId AND d.banJi = ? ");
}

// Lent within the period. The dates are compared as the texts they are, so the index on the
// lending day serves and no time zone moves a day.
QString qiJianNei(const TiaoJian& t, QVariantList* bangDing, const QString& lie = QStringLiteral("j.jieChuRiQi"))
{
    bangDing->append(riQi(t.cong));
    bangDing->append(riQi(t.dao));
    return lie + QStringLiteral(" >= ? AND ") + lie + QStringLiteral(" <= ?");
}

TiaoJieGuo tiao(const YuJu& y)
{
    TiaoJieGuo r;
    const store::HangJieGuo h = store::duHang(y, 2);
    static_cast<store::JieGuo&>(r) = h;
    for (const store::Hang& hang : h.hang)
        r.tiao.append({hang.at(0), shu(hang.at(1))});
    return r;
}

bool youXiao(const TiaoJian& t)
{
    return t.cong.isValid() && t.dao.isValid() && t.cong <= t.dao;
}

store::JieGuo wuXiao()
{
    store::JieGuo r;
    r.cuoWu = QStringLiteral("统计的起止日期无效。");
    return r;
}

// The buckets of the period: their labels, and the first day of every bucket after the first.
struct FenQi {
    QStringList qi;
    QStringList jie;
};

FenQi fenQi(const TiaoJian& t, bool zhou)
{
    FenQi f;
    if (zhou) {
        for (QDate d = t.cong; d <= t.dao; d = d.addDays(7)) {
            if (d != t.cong)
                f.jie << riQi(d);
            f.qi << riQi(d);
        }
    } else {
        for (QDate d(t.cong.year(), t.cong.month(), 1); d <= t.dao; d = d.addMonths(1)) {
            if (d.year() != t.cong.year() || d.month() != t.cong.month())
                f.jie << riQi(d);
            f.qi << d.toString(QStringLiteral("yyyy-MM"));
        }
    }
    return f;
}

// The bucket of the date column `lie` as its index, from the bound first days: plain text
// comparisons, the same on both databases.
QString tongIndex(const QString& lie, const FenQi& f, QVariantList* bangDing)
{
    if (f.jie.isEmpty())
        return QStringLiteral("0");
    QString s = QStringLiteral("CASE");
    for (int i = 0; i < f.jie.size(); ++i) {
        s += QStringLiteral(" WHEN %1 < ? THEN %2").arg(lie).arg(i);
        bangDing->append(f.jie.at(i));
    }
    return s + QStringLiteral(" ELSE %1 END").arg(f.jie.size());
}

}  // namespace

bool anZhou(const TiaoJian& t)
{
    return youXiao(t) && t.cong.daysTo(t.dao) < AN_ZHOU_ZUI_CHANG;
}

QuShiJieGuo quShi(const TiaoJian& t)
{
    QuShiJieGuo r;
    if (!youXiao(t)) {
        static_cast<store::JieGuo&>(r) = wuXiao();
        return r;
    }
    r.quShi.anZhou = anZhou(t);
    const FenQi f = fenQi(t, r.quShi.anZhou);
    // Lendings by their day, and returns by theirs, in one statement: counted per day in the
    // order of the date's index (no sort of the records), then the days put in their buckets. A
    // record closed because its book was deleted or lost was not taken back.
    QVariantList b;
    QString sql = QStringLiteral("SELECT 0, ") + tongIndex(QStringLiteral("r"), f, &b)
                  + QStringLiteral(", SUM(n), 0 FROM (SELECT j.jieChuRiQi AS r, count(*) AS n");
    sql += jiLu(t, &b) + QStringLiteral("WHERE ");
    sql += qiJianNei(t, &b) + QStringLiteral(" GROUP BY j.jieChuRiQi) jc GROUP BY 2");
    sql += QStringLiteral(" UNION ALL SELECT 1, ") + tongIndex(QStringLiteral("r"), f, &b)
           + QStringLiteral(", SUM(n), SUM(w) FROM (SELECT j.guiHuanRiQi AS r, count(*) AS n,"
                            " SUM(CASE WHEN j.guiHuanRiQi > j.yingHuanRiQi THEN 1 ELSE 0 END) AS w");
    sql += jiLu(t, &b) + QStringLiteral("WHERE ") + GUI_HUAN + QStringLiteral(" AND ");
    sql += qiJianNei(t, &b, QStringLiteral("j.guiHuanRiQi")) + QStringLiteral(" GROUP BY j.guiHuanRiQi) gh GROUP BY 2");
    const store::HangJieGuo h = store::duHang({sql, b}, 4);
    static_cast<store::JieGuo&>(r) = h;
    if (!h.wan())
        return r;
    const int n = f.qi.size();
    r.quShi.qi = f.qi;
    r.quShi.jieChu.fill(0, n);
    r.quShi.guiHuan.fill(0, n);
    r.quShi.yuQiGuiHuan.fill(0, n);
    for (const store::Hang& hang : h.hang) {
        const int i = hang.at(1).toInt();
        if (i < 0 || i >= n)
            continue;
        if (hang.at(0) == QLatin1String("0")) {
            r.quShi.jieChu[i] = shu(hang.at(2));
        } else {
            r.quShi.guiHuan[i] = shu(hang.at(2));
            r.quShi.yuQiGuiHuan[i] = shu(hang.at(3));
        }
    }
    return r;
}

TiaoJieGuo reMenShu(const TiaoJian& t, int n)
{
    if (!youXiao(t)) {
        TiaoJieGuo r;
        static_cast<store::JieGuo&>(r) = wuXiao();
        return r;
    }
    // Counted on the index alone. A deleted book's title comes from its records, looked up for the
    // books of the list only (so the server's planner sees no lookup per book, which it would
    // cost as if run for every one); it follows the catalogue's books of the same count.
    QVariantList b{jieyue::YI_SHAN_CHU};
    const QString xu = QStringLiteral(" ORDER BY %1n DESC, CASE WHEN %1shuMing IS NULL THEN 1 ELSE 0 END,"
                                      " %1shuMing, %1shuId");
    QString sql = QStringLiteral(
        "SELECT COALESCE(t.shuMing, (SELECT MAX(x.shuMing) FROM jieYueJiLu x WHERE x.shuId = t.shuId) || ?), t.n"
        " FROM (SELECT g.shuId, g.n, s.shuMing FROM (SELECT j.shuId, count(*) AS n");
    sql += jiLu(t, &b, anSuoYin(t, "jieYueJiLu_shuRi")) + QStringLiteral("WHERE ");
    sql += qiJianNei(t, &b) + QStringLiteral(" GROUP BY j.shuId) g LEFT JOIN shuJi s ON s.id = g.shuId")
           + xu.arg(QString()) + QStringLiteral(" LIMIT ?) t") + xu.arg(QStringLiteral("t."));
    b.append(n);
    return tiao({sql, b});
}

WeiJieJieGuo congWeiJie(const TiaoJian& t, int n)
{
    WeiJieJieGuo r;
    if (!youXiao(t)) {
        static_cast<store::JieGuo&>(r) = wuXiao();
        return r;
    }
    // The count comes with the first rows, in the same read. Every book is looked up in the index
    // of its loans by day; of one class, the few books its readers took are gathered first.
    QVariantList b;
    QString sql = QStringLiteral("SELECT s.shuMing, count(*) OVER () FROM shuJi s WHERE ");
    if (t.banJi.isEmpty()) {
        sql += QStringLiteral("NOT EXISTS (SELECT 1") + jiLu(t, &b) + QStringLiteral("WHERE j.shuId = s.id AND ");
    } else {
        sql += QStringLiteral("s.id NOT IN (SELECT j.shuId") + jiLu(t, &b) + QStringLiteral("WHERE ");
    }
    sql += qiJianNei(t, &b) + QStringLiteral(") ORDER BY s.shuMing LIMIT ?");
    b.append(n);
    const store::HangJieGuo h = store::duHang({sql, b}, 2);
    static_cast<store::JieGuo&>(r) = h;
    for (const store::Hang& hang : h.hang) {
        r.zongShu = shu(hang.at(1));
        r.shu.append({hang.at(0), 0});
    }
    return r;
}

namespace {

// The loans of the period per borrower, as `g` (du: the reader's id, or ming: a name outside the
// register; n: the loans; di: the first record, which orders ties of the same label). A record
// that names nobody is left out. Each part reads only the index of the lending day.
QString meiDuZheFenZu(const TiaoJian& t, QVariantList* b)
{
    QString sql = QStringLiteral("(SELECT j.duZheId AS du, NULL AS ming, count(*) AS n, MIN(j.id) AS di");
    sql += jiLu(t, b, anSuoYin(t, "jieYueJiLu_duZheRi")) + QStringLiteral("WHERE ");
    sql += qiJianNei(t, b) + QStringLiteral(" AND j.duZheId IS NOT NULL GROUP BY j.duZheId");
    // A name outside the register has no class.
    if (t.banJi.isEmpty()) {
        sql += QStringLiteral(" UNION ALL SELECT NULL, j.jieYueRen, count(*), MIN(j.id) FROM jieYueJiLu j WHERE ");
        sql += qiJianNei(t, b) + QStringLiteral(" AND j.duZheId IS NULL AND j.jieYueRen <> '' GROUP BY j.jieYueRen");
    }
    return sql + QStringLiteral(") g LEFT JOIN duZhe d ON d.id = g.du");
}

// The first `n` borrowers, most loans first; ties by label, and a reader removed since (whose
// name only its records keep, looked up for the list's readers only) after the others.
TiaoJieGuo meiDuZhe(const TiaoJian& t, int n, bool xingMing)
{
    if (!youXiao(t)) {
        TiaoJieGuo r;
        static_cast<store::JieGuo&>(r) = wuXiao();
        return r;
    }
    QVariantList b;
    QString sql;
    if (xingMing) {
        const QString xu = QStringLiteral(" ORDER BY %1n DESC, CASE WHEN %2 IS NULL THEN 1 ELSE 0 END, %2, %1di");
        sql = QStringLiteral("SELECT COALESCE(t.ming, (SELECT MAX(x.jieYueRen) FROM jieYueJiLu x WHERE x.duZheId = t.du)),"
                             " t.n FROM (SELECT g.du, g.n, g.di, COALESCE(d.xingMing, g.ming) AS ming FROM ");
        sql += meiDuZheFenZu(t, &b) + xu.arg(QStringLiteral("g."), QStringLiteral("COALESCE(d.xingMing, g.ming)"))
               + QStringLiteral(" LIMIT ?) t") + xu.arg(QStringLiteral("t."), QStringLiteral("t.ming"));
    } else {
        sql = QStringLiteral("SELECT COALESCE(d.banJi, ''), g.n FROM ");
        sql += meiDuZheFenZu(t, &b) + QStringLiteral(" ORDER BY 2 DESC, 1, g.di LIMIT ?");
    }
    b.append(n);
    return tiao({sql, b});
}

}  // namespace

TiaoJieGuo reMenDuZhe(const TiaoJian& t, int n)
{
    return meiDuZhe(t, n, true);
}

TiaoJieGuo reMenDuZheNiMing(const TiaoJian& t, int n)
{
    return meiDuZhe(t, n, false);
}

TiaoJieGuo reMenBanJi(const TiaoJian& t)
{
    if (!youXiao(t)) {
        TiaoJieGuo r;
        static_cast<store::JieGuo&>(r) = wuXiao();
        return r;
    }
    // Per reader on the index first, then per class over the few thousand readers.
    QVariantList b;
    QString sql = QStringLiteral("SELECT COALESCE(d.banJi, ''), SUM(g.n) FROM ");
    sql += meiDuZheFenZu(t, &b) + QStringLiteral(" GROUP BY 1 ORDER BY 2 DESC, 1");
    return tiao({sql, b});
}

YuQi yuQi(const TiaoJian& t, const QDate& jinTian)
{
    // Days overdue as ranges of the due day: text comparisons, the same on both databases.
    QVariantList b{riQi(jinTian), riQi(jinTian.addDays(-7)), riQi(jinTian), riQi(jinTian.addDays(-30)),
                   riQi(jinTian.addDays(-7)), riQi(jinTian.addDays(-30))};
    QString sql = QStringLiteral(
        "SELECT count(*),"
        " COALESCE(SUM(CASE WHEN j.yingHuanRiQi < ? THEN 1 ELSE 0 END), 0),"
        " COALESCE(SUM(CASE WHEN j.yingHuanRiQi >= ? AND j.yingHuanRiQi < ? THEN 1 ELSE 0 END), 0),"
        " COALESCE(SUM(CASE WHEN j.yingHuanRiQi >= ? AND j.yingHuanRiQi < ? THEN 1 ELSE 0 END), 0),"
        " COALESCE(SUM(CASE WHEN j.yingHuanRiQi < ? THEN 1 ELSE 0 END), 0)");
    sql += jiLu(t, &b) + QStringLiteral("WHERE j.guiHuan = 0");
    const store::HangJieGuo h = store::duHang({sql, b}, 5);
    YuQi r;
    static_cast<store::JieGuo&>(r) = h;
    if (h.wan() && !h.hang.isEmpty()) {
        const store::Hang& hang = h.hang.first();
        r.kaiQi = shu(hang.at(0));
        r.yuQi = shu(hang.at(1));
        for (int i = 0; i < 3; ++i)
            r.duan[i] = shu(hang.at(2 + i));
    }
    return r;
}

TiaoJieGuo yuQiBanJi(const TiaoJian& t, const QDate& jinTian)
{
    QVariantList b;
    QString sql = QStringLiteral("SELECT COALESCE(d.banJi, ''), count(*)");
    sql += t.banJi.isEmpty() ? QStringLiteral(" FROM jieYueJiLu j LEFT JOIN duZhe d ON d.id = j.duZheId ") : jiLu(t, &b);
    sql += QStringLiteral("WHERE j.guiHuan = 0 AND j.yingHuanRiQi < ? GROUP BY 1 ORDER BY 2 DESC, 1");
    b.append(riQi(jinTian));
    return tiao({sql, b});
}

TiaoJieGuo anZhuangTai()
{
    // Counted apart through the index of the stocktaking state, which few books have, and one
    // read of the books for the lent ones; on the shelf is what is left.
    const QStringList kuCun{QStringLiteral("遗失"), QStringLiteral("损坏"), QStringLiteral("剔除")};
    const QString zhuangTai = QStringLiteral(
        "(SELECT count(*) FROM shuJiKuoZhan k JOIN shuJi b ON b.id = k.shuJiId WHERE k.kuCunZhuangTai = ?)");
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT zong - jie - yi - sun - ti, jie, yi, sun, ti FROM (SELECT"
                        " (SELECT count(*) FROM shuJi) AS zong,"
                        " (SELECT count(*) FROM shuJi b WHERE b.zhuangTai = ? AND NOT EXISTS (SELECT 1 FROM"
                        " shuJiKuoZhan k WHERE k.shuJiId = b.id AND k.kuCunZhuangTai IN (?, ?, ?))) AS jie, ")
             + zhuangTai + QStringLiteral(" AS yi, ") + zhuangTai + QStringLiteral(" AS sun, ") + zhuangTai
             + QStringLiteral(" AS ti) c"),
         {YI_JIE, kuCun.at(0), kuCun.at(1), kuCun.at(2), kuCun.at(0), kuCun.at(1), kuCun.at(2)}},
        5);
    TiaoJieGuo r;
    static_cast<store::JieGuo&>(r) = h;
    if (!h.wan() || h.hang.isEmpty())
        return r;
    const QStringList ming{ZAI_JIA, YI_JIE, kuCun.at(0), kuCun.at(1), kuCun.at(2)};
    for (int i = 0; i < ming.size(); ++i)
        r.tiao.append({ming.at(i), shu(h.hang.first().at(i))});
    return r;
}

TiaoJieGuo anWeiZhi()
{
    return tiao({QStringLiteral("SELECT COALESCE(k.weiZhi, ''), count(*) FROM shuJi s"
                                " LEFT JOIN shuJiKuoZhan k ON k.shuJiId = s.id GROUP BY 1 ORDER BY 2 DESC, 1"),
                 {}});
}

TiaoJieGuo anRuCangNian()
{
    return tiao({QStringLiteral("SELECT COALESCE(substr(k.ruCang, 1, 4), ''), count(*) FROM shuJi s"
                                " LEFT JOIN shuJiKuoZhan k ON k.shuJiId = s.id GROUP BY 1"
                                " ORDER BY CASE WHEN COALESCE(substr(k.ruCang, 1, 4), '') = '' THEN 1 ELSE 0 END, 1"),
                 {}});
}

BanJiJieGuo banJi()
{
    BanJiJieGuo r;
    const store::HangJieGuo h =
        store::duHang({QStringLiteral("SELECT DISTINCT banJi FROM duZhe WHERE banJi <> '' ORDER BY banJi"), {}}, 1);
    static_cast<store::JieGuo&>(r) = h;
    for (const store::Hang& hang : h.hang)
        r.banJi << hang.at(0);
    return r;
}

}  // namespace tongji
