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

// The helpers below append the values they bind: one of them per statement of C++, so the values
// follow the text's order (the operands of + are evaluated in no set order).

// The loan records of the chosen class, as `j`, with their reader as `d` when they have one.
// Without a class every record counts, also one lent to a name outside the register.
QString jiLu(const TiaoJian& t, QVariantList* bangDing)
{
    if (t.banJi.isEmpty())
        return QStringLiteral(" FROM jieYueJiLu j LEFT JOIN duZhe d ON d.id = j.duZheId ");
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
    // Lendings by their day, and returns by theirs, in one statement. A record closed because its
    // book was deleted was not taken back.
    QVariantList b;
    QString sql = QStringLiteral("SELECT 0, ") + tongIndex(QStringLiteral("j.jieChuRiQi"), f, &b)
                  + QStringLiteral(", count(*), 0");
    sql += jiLu(t, &b) + QStringLiteral("WHERE ");
    sql += qiJianNei(t, &b) + QStringLiteral(" GROUP BY 2");
    sql += QStringLiteral(" UNION ALL SELECT 1, ") + tongIndex(QStringLiteral("j.guiHuanRiQi"), f, &b)
           + QStringLiteral(", count(*), COALESCE(SUM(CASE WHEN j.yingHuanRiQi IS NOT NULL AND"
                            " j.guiHuanRiQi > j.yingHuanRiQi THEN 1 ELSE 0 END), 0)");
    sql += jiLu(t, &b) + QStringLiteral("WHERE j.guiHuan = 1 AND j.shuYiShanChu = 0 AND ");
    sql += qiJianNei(t, &b, QStringLiteral("j.guiHuanRiQi")) + QStringLiteral(" GROUP BY 2");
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
    QVariantList b{jieyue::YI_SHAN_CHU};
    QString sql = QStringLiteral("SELECT COALESCE(s.shuMing, MAX(j.shuMing) || ?), count(*)");
    sql += jiLu(t, &b) + QStringLiteral("LEFT JOIN shuJi s ON s.id = j.shuId WHERE ");
    sql += qiJianNei(t, &b) + QStringLiteral(" GROUP BY j.shuId, s.shuMing ORDER BY 2 DESC, 1 LIMIT ?");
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
    // The count comes with the first rows, in the same read.
    QVariantList b;
    QString sql = QStringLiteral("SELECT s.shuMing, count(*) OVER () FROM shuJi s WHERE s.id NOT IN (SELECT j.shuId");
    sql += jiLu(t, &b) + QStringLiteral("WHERE ");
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

// Loans of the period per borrower: a reader by id, a name outside the register by that name
// (a record without either names nobody and is left out). `biaoQian` is the label's expression.
TiaoJieGuo meiDuZhe(const TiaoJian& t, int n, const QString& biaoQian)
{
    if (!youXiao(t)) {
        TiaoJieGuo r;
        static_cast<store::JieGuo&>(r) = wuXiao();
        return r;
    }
    QVariantList b;
    QString sql = QStringLiteral("SELECT ") + biaoQian + QStringLiteral(", count(*)");
    sql += jiLu(t, &b) + QStringLiteral("WHERE ");
    sql += qiJianNei(t, &b) + QStringLiteral(" AND (j.duZheId IS NOT NULL OR j.jieYueRen <> '')"
                            " GROUP BY j.duZheId, CASE WHEN j.duZheId IS NULL THEN j.jieYueRen END"
                            " ORDER BY 2 DESC, 1, MIN(j.id) LIMIT ?");
    b.append(n);
    return tiao({sql, b});
}

}  // namespace

TiaoJieGuo reMenDuZhe(const TiaoJian& t, int n)
{
    return meiDuZhe(t, n, QStringLiteral("COALESCE(MAX(d.xingMing), MAX(j.jieYueRen))"));
}

TiaoJieGuo reMenDuZheNiMing(const TiaoJian& t, int n)
{
    return meiDuZhe(t, n, QStringLiteral("COALESCE(MAX(d.banJi), '')"));
}

TiaoJieGuo reMenBanJi(const TiaoJian& t)
{
    if (!youXiao(t)) {
        TiaoJieGuo r;
        static_cast<store::JieGuo&>(r) = wuXiao();
        return r;
    }
    QVariantList b;
    QString sql = QStringLiteral("SELECT COALESCE(d.banJi, ''), count(*)");
    sql += jiLu(t, &b) + QStringLiteral("WHERE ");
    sql += qiJianNei(t, &b) + QStringLiteral(" GROUP BY 1 ORDER BY 2 DESC, 1");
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
    sql += jiLu(t, &b) + QStringLiteral("WHERE j.guiHuan = 0 AND j.yingHuanRiQi < ? GROUP BY 1 ORDER BY 2 DESC, 1");
    b.append(riQi(jinTian));
    return tiao({sql, b});
}

TiaoJieGuo anZhuangTai()
{
    const QStringList kuCun{QStringLiteral("遗失"), QStringLiteral("损坏"), QStringLiteral("剔除")};
    TiaoJieGuo r = tiao({QStringLiteral("SELECT CASE WHEN k.kuCunZhuangTai IN (?, ?, ?) THEN k.kuCunZhuangTai"
                                        " WHEN s.zhuangTai = ? THEN ? ELSE ? END, count(*)"
                                        " FROM shuJi s LEFT JOIN shuJiKuoZhan k ON k.shuJiId = s.id GROUP BY 1"),
                         {kuCun.at(0), kuCun.at(1), kuCun.at(2), YI_JIE, YI_JIE, ZAI_JIA}});
    if (!r.wan())
        return r;
    // Every state in its place, also those no book is in.
    QVector<Tiao> ji{{ZAI_JIA, 0}, {YI_JIE, 0}, {kuCun.at(0), 0}, {kuCun.at(1), 0}, {kuCun.at(2), 0}};
    for (const Tiao& t : r.tiao)
        for (Tiao& j : ji)
            if (j.ming == t.ming)
                j.shu = t.shu;
    r.tiao = ji;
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
