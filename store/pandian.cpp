/*
 * Keeps stocktakes in the database. kaiShi stores a panDian row, and saoMa adds one panDianSaoMa
 * row per scan while that row has no end time. jinDu, zuiJin and baoGao read counts and lists from
 * both tables, and jieShu or biaoJiYiShi set the end time that stops further scans. The set of
 * books in scope is built only in fanWei and is reused by jinDu and by queShiYuJu for the report
 * and the marking; zaiFanWei repeats its test in memory for one scanned book. jinDu, baoGao and
 * biaoJiYiShi first read the stocktake with duQu and return that read's outcome, or HangMeiLe when
 * no row has the id.
 */
#include "pandian.h"

#include "circulation.h"
#include "cihui.h"

namespace pandian {

namespace {

// Stored times use this fixed layout, so their text order is time order, which min(m.shiJian) in
// baoGao relies on. zuiJin's substr(m.shiJian, 12) skips the 11 characters of "yyyy-MM-dd " and
// leaves the time of day.
const QString SHI_JIAN = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The books of the stocktake's scope, as a join of shuJi s with its holdings row k and a
// condition on both; `b` gets the condition's values. A call-number prefix is a range of the
// column, so its index serves it: under binary order the texts that start with p are exactly
// those from p up to p with its last character raised by one.
QString fanWei(const PanDian& p, QVariantList* b, QString* tiaoJian)
{
    // A location scope uses an inner join on the holdings row, so a book without one is outside
    // the scope.
    if (p.leiXing == WEI_ZHI) {
        *tiaoJian = QStringLiteral("k.weiZhi = ?");
        *b << p.fanWei;
        return QStringLiteral("shuJi s JOIN shuJiKuoZhan k ON k.shuJiId = s.id");
    }
    if (p.leiXing == SUO_SHU_HAO) {
        // toUcs4 gives code points, so a last character outside the BMP is raised as one character
        // and not as half of a surrogate pair.
        QVector<uint> zi = p.fanWei.toUcs4();
        *tiaoJian = QStringLiteral("k.suoShuHao >= ?");
        *b << p.fanWei;
        // Prefix "I247" binds "I247" and "I248", giving I247 <= k.suoShuHao < I248: "I247.5" is
        // in, "I25" is out. A last character of U+10FFFF has no successor, and an empty prefix has
        // no last character, so in both cases only the lower bound remains.
        if (!zi.isEmpty() && zi.last() < 0x10FFFF) {
            // 0xD7FF + 0x801 = 0xE000, the first code point after the surrogate range D800–DFFF.
            zi.last() += zi.last() == 0xD7FF ? 0x801 : 1;  // past the surrogates
            *tiaoJian += QStringLiteral(" AND k.suoShuHao < ?");
            *b << QString::fromUcs4(zi.constData(), zi.size());
        }
        return QStringLiteral("shuJi s JOIN shuJiKuoZhan k ON k.shuJiId = s.id");
    }
    *tiaoJian = QStringLiteral("1 = 1");
    return QStringLiteral("shuJi s LEFT JOIN shuJiKuoZhan k ON k.shuJiId = s.id");
}

// The in-memory counterpart of fanWei's condition for a book already read; saoMa needs it to flag
// a scan from outside the scope.
bool zaiFanWei(const PanDian& p, const QString& suoShuHao, const QString& weiZhi)
{
    if (p.leiXing == WEI_ZHI)
        return weiZhi == p.fanWei;
    if (p.leiXing == SUO_SHU_HAO)
        return suoShuHao.startsWith(p.fanWei);
    return true;
}

// NULL and the empty text both mean no holdings state; only books meeting this are expected by a
// stocktake.
const QString WU_ZHUANG_TAI = QStringLiteral("COALESCE(k.kuCunZhuangTai, '') = ''");

// The column order is what panDianHang reads by index. COALESCE turns an open stocktake's NULL end
// time into the empty text that saoMa tests with isEmpty.
const QString PAN_DIAN_LIE =
    QStringLiteral("id, fanWeiLeiXing, fanWei, kaiShiShiJian, kaiShiRen, COALESCE(jieShuShiJian, '')");

// Builds a PanDian from one row read with PAN_DIAN_LIE, column by column in that order.
PanDian panDianHang(const store::Hang& h)
{
    PanDian p;
    p.id = h.at(0).toLongLong();
    p.leiXing = h.at(1);
    p.fanWei = h.at(2);
    p.kaiShiShiJian = h.at(3);
    p.kaiShiRen = h.at(4);
    p.jieShuShiJian = h.at(5);
    return p;
}

// The books the stocktake expects and nobody has scanned, with `lie` as the columns read.
store::YuJu queShiYuJu(const PanDian& p, const QString& lie, const QString& houZhui = QString(),
                       const QString& qiTa = QString())
{
    QVariantList b;
    QString tiaoJian;
    const QString cong = fanWei(p, &b, &tiaoJian);
    // Bindings follow the placeholders: fanWei's values, then WEI_JIE for s.zhuangTai, then the
    // stocktake id for NOT EXISTS. qiTa goes directly before the scope condition, so it must end
    // in " AND ". A caller whose lie holds placeholders puts those values in front, as biaoJiYiShi
    // does.
    b << WEI_JIE << p.id;
    return {QStringLiteral("SELECT ") + lie + QStringLiteral(" FROM ") + cong + QStringLiteral(" WHERE ") + qiTa
                + tiaoJian
                + QStringLiteral(" AND ") + WU_ZHUANG_TAI
                + QStringLiteral(" AND s.zhuangTai = ? AND NOT EXISTS (SELECT 1 FROM panDianSaoMa m"
                                 " WHERE m.panDianId = ? AND m.shuJiId = s.id)")
                + houZhui,
            b};
}

}  // namespace

// Only the two named kinds show their value; any other kind, QUAN_BU included, reads as the whole
// collection.
QString fanWeiMiaoShu(const PanDian& p)
{
    if (p.leiXing == WEI_ZHI || p.leiXing == SUO_SHU_HAO)
        return p.leiXing + QStringLiteral("：") + p.fanWei;
    return QStringLiteral("全部");
}

store::HangJieGuo weiZhiLieBiao()
{
    // NULL and empty locations are left out, so the list offers only values a location scope can
    // match. The 1 is the number of columns selected, as in every duHang call here.
    return store::duHang({QStringLiteral("SELECT DISTINCT weiZhi FROM shuJiKuoZhan WHERE weiZhi IS NOT NULL"
                                         " AND weiZhi <> '' ORDER BY weiZhi"),
                          {}},
                         1);
}

KaiShiJieGuo kaiShi(const QString& leiXing, const QString& fanWeiZhi, const QString& ren, const QDateTime& shiJian)
{
    KaiShiJieGuo jg;
    const bool quanBu = leiXing.isEmpty();
    // The empty kind means the whole collection; any other kind than the two named ones is refused
    // before anything is written.
    if (!quanBu && leiXing != WEI_ZHI && leiXing != SUO_SHU_HAO) {
        jg.cuoWu = QStringLiteral("盘点范围只能是全部、位置或索书号前缀。");
        return jg;
    }
    if (!quanBu && fanWeiZhi.trimmed().isEmpty()) {
        // For example, kind 位置 with the value "  " gives "请填写要盘点的位置。"; the call-number kind is
        // named 索书号前缀 instead.
        jg.cuoWu = QStringLiteral("请填写要盘点的%1。").arg(leiXing == WEI_ZHI ? leiXing : QStringLiteral("索书号前缀"));
        return jg;
    }
    store::HangJi du;
    // Assigning through the base reference replaces only the store::JieGuo part, so jg.id keeps
    // its value. The scope value is stored trimmed, and as the empty text for the whole
    // collection.
    static_cast<store::JieGuo&>(jg) = store::shiWu(
        {{QStringLiteral("INSERT INTO panDian (fanWeiLeiXing, fanWei, kaiShiShiJian, kaiShiRen) VALUES (?, ?, ?, ?)"
                         " RETURNING id"),
          {quanBu ? QUAN_BU : leiXing, quanBu ? QStringLiteral("") : fanWeiZhi.trimmed(), shiJian.toString(SHI_JIAN), ren},
          true,
          1}},
        &du);
    // The id is taken only when the transaction succeeded and RETURNING gave a row; otherwise it
    // stays 0.
    if (jg.wan() && !du.isEmpty())
        jg.id = du.first().value(0).toLongLong();
    return jg;
}

LieBiaoJieGuo weiJieShu()
{
    LieBiaoJieGuo jg;
    // A stocktake is open while its end time is NULL; rows come highest id first.
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT ") + PAN_DIAN_LIE
             + QStringLiteral(" FROM panDian WHERE jieShuShiJian IS NULL ORDER BY id DESC"),
         {}},
        6);
    static_cast<store::JieGuo&>(jg) = h;
    for (const store::Hang& x : h.hang)
        jg.panDian << panDianHang(x);
    return jg;
}

DuJieGuo duQu(Id id)
{
    DuJieGuo jg;
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT ") + PAN_DIAN_LIE + QStringLiteral(" FROM panDian WHERE id = ?"), {id}}, 6);
    static_cast<store::JieGuo&>(jg) = h;
    // youHang separates a missing id from a failed read, since a read can succeed with no rows.
    jg.youHang = !h.hang.isEmpty();
    if (jg.youHang)
        jg.panDian = panDianHang(h.hang.first());
    return jg;
}

SaoMaJieGuo saoMa(Id panDianId, const QString& ma, const QString& ren, const QDateTime& shiJian)
{
    SaoMaJieGuo jg;
    const DuJieGuo pd = duQu(panDianId);
    if (!pd.wan()) {
        static_cast<store::JieGuo&>(jg) = pd;
        return jg;
    }
    // A missing or finished stocktake stores nothing and gives BeiZhan before the code is
    // resolved.
    if (!pd.youHang || !pd.panDian.jieShuShiJian.isEmpty()) {
        jg.jieJu = store::JieJu::BeiZhan;
        return jg;
    }
    // The same books for the same code as at the scanner desk.
    const store::HangJieGuo shu = jiehuan::anMa(ma);
    if (!shu.wan()) {
        static_cast<store::JieGuo&>(jg) = shu;
        return jg;
    }
    // Several books under one code leave shuJiId at 0, so such a scan gets the same flag as an
    // unknown code.
    jg.duoBen = shu.hang.size() > 1;
    bool chongFu = false;
    if (shu.hang.size() == 1) {
        const Id id = shu.hang.first().at(0).toLongLong();
        // The left join also finds a book without a holdings row, whose holdings columns are then
        // NULL. The CASE column tells whether this stocktake already holds a scan of the book.
        const store::HangJieGuo h = store::duHang(
            {QStringLiteral("SELECT s.shuMing, s.zhuangTai, s.jieYueReng, k.suoShuHao, k.weiZhi, k.kuCunZhuangTai,"
                            " CASE WHEN EXISTS (SELECT 1 FROM panDianSaoMa m WHERE m.panDianId = ? AND m.shuJiId = s.id)"
                            " THEN 1 ELSE 0 END"
                            " FROM shuJi s LEFT JOIN shuJiKuoZhan k ON k.shuJiId = s.id WHERE s.id = ?"),
             {panDianId, id}},
            7);
        if (!h.wan()) {
            static_cast<store::JieGuo&>(jg) = h;
            return jg;
        }
        if (!h.hang.isEmpty()) {  // else deleted just now: an unknown code
            const store::Hang& x = h.hang.first();
            jg.shuJiId = id;
            jg.shuMing = x.at(0);
            jg.zhuangTai = x.at(1);
            jg.jieYueRen = x.at(2);
            jg.suoShuHao = x.at(3);
            jg.weiZhi = x.at(4);
            jg.kuCunZhuangTai = x.at(5);
            // The CASE yields 1 or 0, compared here as text.
            chongFu = x.at(6) == QLatin1String("1");
        }
    }
    // Only a resolved book can be in scope; the test uses the values just read.
    const bool zaiNei = jg.shuJiId != 0 && zaiFanWei(pd.panDian, jg.suoShuHao, jg.weiZhi);
    // The first matching case wins. For example, a lent book scanned a second time is flagged
    // CHONG_FU, not YI_JIE, and a book recorded as 遗失 that turns up is flagged 遗失.
    if (jg.shuJiId == 0)
        jg.biaoJi = WEI_ZHI_MA;
    else if (chongFu)
        jg.biaoJi = CHONG_FU;
    else if (!jg.kuCunZhuangTai.isEmpty())
        jg.biaoJi = jg.kuCunZhuangTai;
    else if (jg.zhuangTai == YI_JIE)
        jg.biaoJi = YI_JIE;
    else if (!zaiNei)
        jg.biaoJi = WEI_ZHI_BU_FU;
    else
        jg.biaoJi = QStringLiteral("");
    // True for the books jinDu counts as newly scanned: in scope, in no holdings state, and not
    // scanned before. A lent book in scope counts too, because jinDu does not look at s.zhuangTai.
    jg.xinShu = zaiNei && !chongFu && jg.kuCunZhuangTai.isEmpty();
    // Only into a stocktake still open: a desk that finishes it stops every other desk's scans.
    // (A transaction of one statement: it must change a row.)
    static_cast<store::JieGuo&>(jg) = store::shiWu(
        {{QStringLiteral("INSERT INTO panDianSaoMa (panDianId, ma, shuJiId, shiJian, saoMaRen, biaoJi) SELECT id, ?, ")
             + store::fangYan::idCanShu()
             + QStringLiteral(", ?, ?, ? FROM panDian WHERE id = ? AND jieShuShiJian IS NULL"),
         {ma, jg.shuJiId != 0 ? QVariant(jg.shuJiId) : QVariant(), shiJian.toString(SHI_JIAN), ren,
          jg.biaoJi, panDianId},
         true}});
    return jg;
}

JinDuJieGuo jinDu(Id panDianId)
{
    JinDuJieGuo jg;
    const DuJieGuo pd = duQu(panDianId);
    if (!pd.wan() || !pd.youHang) {
        static_cast<store::JieGuo&>(jg) = pd;
        // A read that worked but found no row is reported as HangMeiLe.
        if (pd.wan())
            jg.jieJu = store::JieJu::HangMeiLe;
        return jg;
    }
    QVariantList b;
    QString tiaoJian;
    const QString cong = fanWei(pd.panDian, &b, &tiaoJian);
    const QString zhong = QStringLiteral(" FROM ") + cong + QStringLiteral(" WHERE ") + tiaoJian
                          + QStringLiteral(" AND ") + WU_ZHUANG_TAI;
    // One SELECT with two scalar subqueries over the same FROM and WHERE. The bindings repeat
    // fanWei's values for each subquery, with the id for the first one's EXISTS between them. For
    // prefix "I247" in stocktake 5 they are "I247", "I248", 5, "I247", "I248".
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT (SELECT count(*)") + zhong
             + QStringLiteral(" AND EXISTS (SELECT 1 FROM panDianSaoMa m WHERE m.panDianId = ? AND m.shuJiId = s.id)),"
                              " (SELECT count(*)")
             + zhong + QStringLiteral(")"),
         b + QVariantList{panDianId} + b},
        2);
    static_cast<store::JieGuo&>(jg) = h;
    if (jg.wan() && !h.hang.isEmpty()) {
        // yiSao counts distinct books, not scans, because EXISTS tests each book once.
        jg.yiSao = h.hang.first().at(0).toLongLong();
        jg.yingYou = h.hang.first().at(1).toLongLong();
    }
    return jg;
}

const QStringList& zuiJinBiaoTou()
{
    // Headers in the order of zuiJin's seven columns.
    static const QStringList t{QStringLiteral("时间"),   QStringLiteral("条码"), QStringLiteral("书名"),
                               QStringLiteral("索书号"), QStringLiteral("位置"), QStringLiteral("标记"),
                               QStringLiteral("扫描人")};
    return t;
}

store::HangJieGuo zuiJin(Id panDianId, int shu)
{
    // The left joins keep scans of unknown codes and of deleted books, with NULL title and shelf
    // columns. The newest scan ids come first, at most shu rows.
    return store::duHang(
        {QStringLiteral("SELECT substr(m.shiJian, 12), m.ma, s.shuMing, k.suoShuHao, k.weiZhi, m.biaoJi, m.saoMaRen"
                        " FROM panDianSaoMa m LEFT JOIN shuJi s ON s.id = m.shuJiId"
                        " LEFT JOIN shuJiKuoZhan k ON k.shuJiId = m.shuJiId"
                        " WHERE m.panDianId = ? ORDER BY m.id DESC LIMIT ?"),
         {panDianId, shu}},
        7);
}

const QStringList& queShiBiaoTou()
{
    // Headers for baoGao's missing list, in the order of its five columns.
    static const QStringList t{QStringLiteral("ID"), QStringLiteral("书名"), QStringLiteral("ISBN"),
                               QStringLiteral("索书号"), QStringLiteral("位置")};
    return t;
}

const QStringList& jieChuBiaoTou()
{
    // Headers for baoGao's lent list, in the order of its six columns.
    static const QStringList t{QStringLiteral("ID"),   QStringLiteral("书名"),   QStringLiteral("索书号"),
                               QStringLiteral("位置"), QStringLiteral("借阅人"), QStringLiteral("扫描时间")};
    return t;
}

const QStringList& weiZhiMaBiaoTou()
{
    // Headers for baoGao's unknown codes, in the order of its four columns.
    static const QStringList t{QStringLiteral("条码"), QStringLiteral("扫描次数"), QStringLiteral("首次扫描"),
                               QStringLiteral("扫描人")};
    return t;
}

BaoGaoJieGuo baoGao(Id panDianId)
{
    BaoGaoJieGuo jg;
    const DuJieGuo pd = duQu(panDianId);
    if (!pd.wan() || !pd.youHang) {
        static_cast<store::JieGuo&>(jg) = pd;
        if (pd.wan())
            jg.jieJu = store::JieJu::HangMeiLe;
        return jg;
    }
    // Along the shelf: by call number, then id.
    store::HangJieGuo h = store::duHang(
        queShiYuJu(pd.panDian, QStringLiteral("s.id, s.shuMing, s.ISBN, k.suoShuHao, k.weiZhi"),
                   QStringLiteral(" ORDER BY COALESCE(k.suoShuHao, ''), s.id")),
        5);
    // When a read fails, the report returns with only the lists read before it.
    if (!h.wan()) {
        static_cast<store::JieGuo&>(jg) = h;
        return jg;
    }
    jg.queShi = h.hang;
    // Lent books are those scanned in this stocktake whose status is YI_JIE now, inside or outside
    // the scope. The inner join drops unknown codes and deleted books, and GROUP BY gives one row
    // per book with its earliest scan time.
    h = store::duHang(
        {QStringLiteral("SELECT s.id, s.shuMing, k.suoShuHao, k.weiZhi, s.jieYueReng, min(m.shiJian)"
                        " FROM panDianSaoMa m JOIN shuJi s ON s.id = m.shuJiId"
                        " LEFT JOIN shuJiKuoZhan k ON k.shuJiId = s.id"
                        " WHERE m.panDianId = ? AND s.zhuangTai = ?"
                        " GROUP BY s.id, s.shuMing, k.suoShuHao, k.weiZhi, s.jieYueReng ORDER BY s.id"),
         {panDianId, YI_JIE}},
        6);
    if (!h.wan()) {
        static_cast<store::JieGuo&>(jg) = h;
        return jg;
    }
    jg.jieChu = h.hang;
    // A code is unknown when it named no single book then, or its book is gone now.
    h = store::duHang(
        {QStringLiteral("SELECT m.ma, count(*), min(m.shiJian), min(m.saoMaRen) FROM panDianSaoMa m"
                        " WHERE m.panDianId = ? AND (m.shuJiId IS NULL"
                        " OR NOT EXISTS (SELECT 1 FROM shuJi s WHERE s.id = m.shuJiId))"
                        " GROUP BY m.ma ORDER BY min(m.id)"),
         {panDianId}},
        4);
    // The outcome of this last read becomes the report's.
    static_cast<store::JieGuo&>(jg) = h;
    jg.weiZhiMa = h.hang;
    return jg;
}

// Only an open stocktake is changed, so a second call changes no row. saoMa's INSERT checks the
// same NULL end time, so scans stop with this commit.
store::JieGuo jieShu(Id panDianId, const QDateTime& shiJian)
{
    return store::shiWu({{QStringLiteral("UPDATE panDian SET jieShuShiJian = ? WHERE id = ? AND jieShuShiJian IS NULL"),
                          {shiJian.toString(SHI_JIAN), panDianId},
                          true}});
}

BiaoJiJieGuo biaoJiYiShi(Id panDianId, const QDateTime& shiJian)
{
    BiaoJiJieGuo jg;
    const DuJieGuo pd = duQu(panDianId);
    if (!pd.wan() || !pd.youHang) {
        static_cast<store::JieGuo&>(jg) = pd;
        if (pd.wan())
            jg.jieJu = store::JieJu::HangMeiLe;
        return jg;
    }
    const QString riQi = shiJian.date().toString(QStringLiteral("yyyy-MM-dd"));
    // For stocktake 12 the remark is 盘点12未找到, and the date holds the day without the time.
    const QString beiZhu = QStringLiteral("盘点%1未找到").arg(panDianId);
    // Finished first: on a server the row's lock holds back a desk that would finish it too.
    QVector<store::YuJu> yuJu{
        {QStringLiteral("UPDATE panDian SET jieShuShiJian = COALESCE(jieShuShiJian, ?) WHERE id = ?"),
         {shiJian.toString(SHI_JIAN), panDianId},
         true}};
    // The count runs in the same transaction before the marking, so it is the number of books
    // about to be marked. It is the only statement here that reads a column, so du.first() below
    // is its row.
    store::YuJu shu = queShiYuJu(pd.panDian, QStringLiteral("count(*)"));
    shu.duLie = 1;
    yuJu << shu;
    // Books with no holdings row get one; then those with a row get the state. The second
    // finds only the first's books no more, as they now have a state.
    store::YuJu xin =
        queShiYuJu(pd.panDian, QStringLiteral("s.id, ?, ?, ?"), QString(), QStringLiteral("k.shuJiId IS NULL AND "));
    xin.sql = QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, kuCunZhuangTai, kuCunRiQi, kuCunBeiZhu) ") + xin.sql;
    xin.bangDing = QVariantList{YI_SHI, riQi, beiZhu} + xin.bangDing;
    if (pd.panDian.leiXing == QUAN_BU)
        yuJu << xin;  // a scope on the holdings row names only books that have one
    store::YuJu gai = queShiYuJu(pd.panDian, QStringLiteral("s.id"));
    // A non-empty remark is kept; NULLIF turns an empty one into NULL so that the new remark takes
    // its place.
    gai.sql = QStringLiteral("UPDATE shuJiKuoZhan SET kuCunZhuangTai = ?, kuCunRiQi = ?,"
                             " kuCunBeiZhu = COALESCE(NULLIF(kuCunBeiZhu, ''), ?) WHERE shuJiId IN (")
              + gai.sql + QStringLiteral(")");
    // The three SET values come before the subquery's bindings, in placeholder order.
    gai.bangDing = QVariantList{YI_SHI, riQi, beiZhu} + gai.bangDing;
    yuJu << gai;
    store::HangJi du;
    static_cast<store::JieGuo&>(jg) = store::shiWu(yuJu, &du);
    // The count read before the marking.
    if (jg.wan() && !du.isEmpty())
        jg.shu = du.first().value(0).toInt();
    return jg;
}

}  // namespace pandian
