/*
 * Keeps each book's holdings (call number, place, accession date, stock state with its date, note)
 * in shuJiKuoZhan, one row per book at most, and builds the statements and reads for it. Writes go
 * through xieShu: they run in one transaction via store::shiWu, and a failure is turned into
 * HangMeiLe when the book itself is gone. Each write ends with qingLiKong, so a row left with
 * every field empty is removed. Some functions only return statement lists, which callers run
 * inside their own transactions.
 */
#include "guancang.h"

#include "cihui.h"
#include "loans.h"

namespace guancang {

using store::JieGuo;
using store::YuJu;

namespace {

// Format of the stock date that sheZhuangTai writes into kuCunRiQi.
const QString RI_QI = QStringLiteral("yyyy-MM-dd");

// A row left with nothing in it goes: a book without holdings has no row.
YuJu qingLiKong(Id shuJiId)
{
    // COALESCE treats NULL and '' alike here. Each write runs this last, so it sees the values
    // just written.
    return {QStringLiteral("DELETE FROM shuJiKuoZhan WHERE shuJiId = ? AND COALESCE(suoShuHao, '') = ''"
                           " AND COALESCE(weiZhi, '') = '' AND COALESCE(ruCang, '') = ''"
                           " AND COALESCE(kuCunZhuangTai, '') = '' AND COALESCE(kuCunRiQi, '') = ''"
                           " AND COALESCE(kuCunBeiZhu, '') = ''"),
            {shuJiId}};
}

// Writes `lie` (the program's own column names) of an existing book, its row made when it has
// none; must change a row, so that a book that is gone is told apart.
YuJu xieLie(Id shuJiId, const QStringList& lie, const QVariantList& zhi, const QString& tiaoJian = QString(),
            const QVariantList& tiaoJianZhi = {})
{
    // For lie {"weiZhi"} this builds "INSERT INTO shuJiKuoZhan (shuJiId, weiZhi) SELECT id, ? FROM
    // shuJi WHERE id = ? ON CONFLICT (shuJiId) DO UPDATE SET weiZhi = excluded.weiZhi". The binds
    // are the values, then the id, then the condition's values, matching the order of the
    // placeholders in the text.
    QStringList wen;
    QStringList she;
    for (const QString& l : lie) {
        wen << QStringLiteral("?");
        she << l + QStringLiteral(" = excluded.") + l;
    }
    // The WHERE also keeps SQLite from reading ON CONFLICT as a join's ON.
    return {QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, ") + lie.join(QStringLiteral(", "))
                + QStringLiteral(") SELECT id, ") + wen.join(QStringLiteral(", "))
                + QStringLiteral(" FROM shuJi WHERE id = ?") + tiaoJian
                + QStringLiteral(" ON CONFLICT (shuJiId) DO UPDATE SET ") + she.join(QStringLiteral(", ")),
            zhi + QVariantList{shuJiId} + tiaoJianZhi, true};
}

// A write of holdings: the book exists (HangMeiLe otherwise), then the statements.
JieGuo xieShu(Id shuJiId, const QVector<YuJu>& yuJu)
{
    JieGuo jg = store::shiWu(yuJu);
    if (jg.jieJu == store::JieJu::BeiZhan) {
        // Read only after a BeiZhan outcome. If this read itself does not finish, the outcome
        // stays BeiZhan.
        const store::ZhiJieGuo you = store::duZhi({QStringLiteral("SELECT 1 FROM shuJi WHERE id = ?"), {shuJiId}});
        if (you.wan() && !you.youHang)
            jg.jieJu = store::JieJu::HangMeiLe;
    }
    return jg;
}

}  // namespace

const QStringList& zhuangTaiMing()
{
    // The only non-empty states sheZhuangTai accepts.
    static const QStringList m{YI_SHI, SUN_HUAI, TI_CHU};
    return m;
}

// Columns written as free text; also the list gengXinLie checks a column name against.
const QStringList& wenBenLie()
{
    static const QStringList l{QStringLiteral("suoShuHao"), QStringLiteral("weiZhi"), QStringLiteral("ruCang"),
                               QStringLiteral("kuCunBeiZhu")};
    return l;
}

DuJieGuo duQu(Id shuJiId)
{
    DuJieGuo jg;
    // When no row is found, jg.g stays default, as for a book without holdings.
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT suoShuHao, weiZhi, ruCang, kuCunZhuangTai, kuCunRiQi, kuCunBeiZhu FROM shuJiKuoZhan"
                        " WHERE shuJiId = ?"),
         {shuJiId}},
        6);
    jg.jieJu = h.jieJu;
    jg.cuoWu = h.cuoWu;
    if (!h.hang.isEmpty()) {
        const store::Hang& r = h.hang.first();
        jg.g = {r.at(0), r.at(1), r.at(2), r.at(3), r.at(4), r.at(5)};
    }
    return jg;
}

QString buKeJie(const QString& zhuangTai)
{
    return QStringLiteral("此书已登记为%1，不能借出。").arg(zhuangTai);
}

QString keJieTiaoJian(const QString& shuId)
{
    // shuId is the caller's SQL text, pasted in as it stands. A book counts as lendable when it
    // has no holdings row with a non-empty state.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM shuJiKuoZhan k WHERE k.shuJiId = ") + shuId
           + QStringLiteral(" AND COALESCE(k.kuCunZhuangTai, '') <> '')");
}

QString buKeJieShuoMing(Id shuJiId)
{
    // An empty result means no state is recorded, which is also what a read that returns no row
    // gives.
    const DuJieGuo d = duQu(shuJiId);
    return d.g.kuCunZhuangTai.isEmpty() ? QString() : buKeJie(d.g.kuCunZhuangTai);
}

JieGuo gengXinLie(Id shuJiId, const QString& lie, const QString& zhi)
{
    // Only the table's names ever reach the statement text.
    if (!wenBenLie().contains(lie)) {
        JieGuo jg;
        jg.cuoWu = QStringLiteral("无效的列。");
        return jg;
    }
    // The write and the cleanup run in one transaction, so setting the only filled column to ""
    // removes the row.
    return xieShu(shuJiId, {xieLie(shuJiId, {lie}, {zhi}), qingLiKong(shuJiId)});
}

JieGuo xieRu(Id shuJiId, const GuanCang& g)
{
    // The state and its date are left as they are; only the four text columns are written.
    return xieShu(shuJiId,
                  {xieLie(shuJiId, wenBenLie(), {g.suoShuHao, g.weiZhi, g.ruCang, g.kuCunBeiZhu}), qingLiKong(shuJiId)});
}

SheJieGuo sheZhuangTai(Id shuJiId, const QString& zhuangTai, const QDate& jinTian)
{
    SheJieGuo jg;
    if (!zhuangTai.isEmpty() && !zhuangTaiMing().contains(zhuangTai)) {
        jg.cuoWu = QStringLiteral("无效的状态。");
        return jg;
    }
    // The book's row first: a lend on another desk either commits before and its loan is
    // closed here, or comes after and finds the book in its state.
    QVector<YuJu> yuJu{{QStringLiteral("UPDATE shuJi SET id = id WHERE id = ?"), {shuJiId}, true}};
    // Clearing the state stores NULL for both the state and its date.
    const QVariant riQi = zhuangTai.isEmpty() ? QVariant() : QVariant(jinTian.toString(RI_QI));
    const QVariant zhi = zhuangTai.isEmpty() ? QVariant() : QVariant(zhuangTai);
    if (zhuangTai == YI_SHI) {
        // A lent book: its loan closes as lost and keeps its reader; the book is no longer lent.
        yuJu.append({QStringLiteral("UPDATE jieYueJiLu SET guanBiFangShi = ? WHERE shuId = ? AND guiHuan = 0"),
                     {YI_SHI, shuJiId}});
        // Counts the open loans before the loan-record alignment; its single column is read back
        // through du.
        YuJu du{QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE shuId = ? AND guiHuan = 0"), {shuJiId}};
        du.duLie = 1;
        yuJu.append(du);
        // Only a lent book changes here, becoming not lent with its lender cleared.
        yuJu.append({QStringLiteral("UPDATE shuJi SET zhuangTai = ?, jieYueReng = ? WHERE id = ? AND zhuangTai = ?"),
                     {WEI_JIE, QStringLiteral(""), shuJiId, YI_JIE}});
        yuJu += jieyue::tongBu(shuJiId, jinTian);
        yuJu.append(xieLie(shuJiId, {QStringLiteral("kuCunZhuangTai"), QStringLiteral("kuCunRiQi")}, {zhi, riQi}));
    } else if (!zhuangTai.isEmpty()) {
        // Any other state is written only when the book is not lent. A lent book changes no row,
        // so the transaction fails, and the read below explains why.
        yuJu.append(xieLie(shuJiId, {QStringLiteral("kuCunZhuangTai"), QStringLiteral("kuCunRiQi")}, {zhi, riQi},
                           QStringLiteral(" AND COALESCE(zhuangTai, '') <> ?"), {YI_JIE}));
    } else {
        // Clears the state and its date, then drops the row if nothing else is left in it.
        yuJu.append({QStringLiteral("UPDATE shuJiKuoZhan SET kuCunZhuangTai = NULL, kuCunRiQi = NULL WHERE shuJiId = ?"),
                     {shuJiId}});
        yuJu.append(qingLiKong(shuJiId));
    }
    store::HangJi du;
    // du receives the rows of the statements that have duLie set; here that is only the count.
    static_cast<JieGuo&>(jg) = store::shiWu(yuJu, &du);
    if (jg.jieJu == store::JieJu::BeiZhan) {
        const store::ZhiJieGuo you = store::duZhi({QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {shuJiId}});
        if (you.wan() && !you.youHang)
            jg.jieJu = store::JieJu::HangMeiLe;
        else if (you.zhi.toString() == YI_JIE)
            jg.shuoMing = QStringLiteral("此书已借出，不能登记为%1：请先还回。").arg(zhuangTai);
        return jg;
    }
    // For example, a count of 1 open loan before the write gives guanBiJieYue true. A count of 0,
    // or a write that did not finish, gives false.
    jg.guanBiJieYue = jg.wan() && !du.isEmpty() && du.first().value(0).toInt() > 0;
    return jg;
}

QVector<YuJu> shanChuShu(const QString& shuId, const QVariantList& bangDing)
{
    // bangDing supplies values for any placeholders in shuId.
    return {{QStringLiteral("DELETE FROM shuJiKuoZhan WHERE shuJiId = ") + shuId, bangDing}};
}

QVector<YuJu> qingKong()
{
    return {{QStringLiteral("DELETE FROM shuJiKuoZhan"), {}}};
}

const QStringList& wenJianBiaoQian()
{
    static const QStringList b{QStringLiteral("索书号"), QStringLiteral("位置"), QStringLiteral("入藏日期")};
    return b;
}

const QStringList& wenJianLie()
{
    static const QStringList l{QStringLiteral("suoShuHao"), QStringLiteral("weiZhi"), QStringLiteral("ruCang")};
    return l;
}

QVector<YuJu> anShuMingXieRu(const QString& shuMing, const GuanCang& g)
{
    // Empty fields leave the stored ones alone: NULLIF turns "" into NULL and COALESCE keeps the
    // old value, so an empty weiZhi over a stored "A3" stays "A3". Every book with that title is
    // written.
    const QStringList zhi{g.suoShuHao, g.weiZhi, g.ruCang};
    QStringList she;
    for (const QString& l : wenJianLie())
        she << l + QStringLiteral(" = COALESCE(NULLIF(excluded.") + l + QStringLiteral(", ''), shuJiKuoZhan.") + l
                   + QLatin1Char(')');
    QVariantList b;
    for (const QString& z : zhi)
        b << z;
    b << shuMing;
    return {{QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, ") + wenJianLie().join(QStringLiteral(", "))
                 + QStringLiteral(") SELECT id, NULLIF(?, ''), NULLIF(?, ''), NULLIF(?, '') FROM shuJi WHERE shuMing = ?"
                                 " ON CONFLICT (shuJiId) DO UPDATE SET ")
                 + she.join(QStringLiteral(", ")),
             b}};
}

store::HangJieGuo suoYou()
{
    // Every holdings row, five columns each, ordered by book id.
    return store::duHang({QStringLiteral("SELECT shuJiId, suoShuHao, weiZhi, ruCang, kuCunZhuangTai FROM shuJiKuoZhan"
                                         " ORDER BY shuJiId"),
                          {}},
                         5);
}

const QStringList& lieBiaoTou()
{
    static const QStringList t{QStringLiteral("ID"), QStringLiteral("书名"), QStringLiteral("索书号"),
                               QStringLiteral("位置"), QStringLiteral("库存状态")};
    return t;
}

store::HangJieGuo lieChu(const QString& souSuo, const QString& zhuangTai)
{
    QString sql = QStringLiteral("SELECT s.id, s.shuMing, k.suoShuHao, k.weiZhi, k.kuCunZhuangTai FROM shuJi s"
                                 " LEFT JOIN shuJiKuoZhan k ON k.shuJiId = s.id WHERE 1 = 1");
    QVariantList b;
    if (!souSuo.isEmpty()) {
        // The search text is matched anywhere within the id, the title, the call number and the
        // place.
        const QString moShi = QStringLiteral("%") + souSuo + QStringLiteral("%");
        QStringList tiao;
        for (const QString& l : {QStringLiteral("s.id"), QStringLiteral("s.shuMing"), QStringLiteral("k.suoShuHao"),
                                 QStringLiteral("k.weiZhi")}) {
            // fangYan::like gives the dialect's form of the comparison; each comparison takes its
            // own copy of the pattern.
            tiao << store::fangYan::like(l);
            b << moShi;
        }
        sql += QStringLiteral(" AND (") + tiao.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    if (!zhuangTai.isEmpty()) {
        sql += QStringLiteral(" AND COALESCE(k.kuCunZhuangTai, '') = ?");
        // WU_ZHUANG_TAI selects books with no state. Those match "" through COALESCE, which also
        // covers books with no holdings row.
        b << (zhuangTai == WU_ZHUANG_TAI ? QString(QLatin1String("")) : zhuangTai);
    }
    return store::duHang({sql + QStringLiteral(" ORDER BY s.id ASC"), b}, 5);
}

}  // namespace guancang
