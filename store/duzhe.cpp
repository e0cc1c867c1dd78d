/*
 * Reads and writes the readers in duZhe and the rule rows in sheZhi, using store's statements with
 * bound values. A single add or edit is normalized by guiZheng and checked by jianChaZhi, then
 * runs in store::shiWu or store::gaiHang, so updates to jieYueJiLu and shuJi land together with
 * it. daoRu and dengJi check names and cards against the stored readers and fill missing cards
 * after the highest running number of the prefix in guiZe. When another desk's insert makes their
 * transaction end in BeiZhan, they rebuild everything and try again, up to three times. ye builds
 * a reader's page from the reader row, the open and closed loan records and the current rules;
 * shengBan and tuiBan count and change active readers within one transaction.
 */
#include "duzhe.h"

#include "cihui.h"
#include "loans.h"

#include <QHash>
#include <QSet>

namespace duzhe {

namespace {

using store::YuJu;

// Every stored date uses this format, so the texts sort as dates do; yuQiTongZhi depends on that
// when it compares with `yingHuanRiQi < ?`.
const QString RI_QI = QStringLiteral("yyyy-MM-dd");
// duZheCong reads these columns by position (id at 0, chuangJian at 8), so any reordering here
// must be matched there and in the column count passed along with LIE.
const QString LIE = QStringLiteral("id, kaHao, xingMing, banJi, leiBie, lianXi, beiZhu, zhuangTai, chuangJian");
// The columns souSuo matches; each one gets its own bound copy of the pattern.
const QStringList SOU_SUO_LIE{QStringLiteral("xingMing"), QStringLiteral("kaHao"), QStringLiteral("banJi"),
                              QStringLiteral("lianXi")};
// Generated cards zero-pad the running number to this width: prefix "A" and number 7 give
// "A00007"; a number with more digits simply makes a longer card.
constexpr int KA_HAO_WEI_SHU = 5;

// The names of the settings rows.
const QString XIAN_E_MING[3] = {QStringLiteral("duZheXianE.xueSheng"), QStringLiteral("duZheXianE.jiaoShi"),
                                QStringLiteral("duZheXianE.qiTa")};
// The sheZhi row names that sheGuiZe writes and guiZe reads; a row under any other name is never
// read, and guiZe keeps the GuiZe default for it.
const QString YU_QI_JIN_JIE = QStringLiteral("yuQiJinJie");
const QString XU_JIE_CI_SHU = QStringLiteral("xuJieCiShu");
const QString KA_HAO_QIAN_ZHUI = QStringLiteral("kaHaoQianZhui");
const QString KONG_XIAN_MIAO = QStringLiteral("zhuoKongXianMiao");

// A failed result that carries a message, for problems found before any statement runs.
store::JieGuo cuo(const QString& cuoWu, store::JieJu jieJu = store::JieJu::ShiBai)
{
    store::JieGuo jg;
    jg.jieJu = jieJu;
    jg.cuoWu = cuoWu;
    return jg;
}

// Maps a row in LIE order; QStringList::value gives empty text for a missing index, so a short row
// yields empty fields and id 0.
DuZhe duZheCong(const store::Hang& h)
{
    DuZhe d;
    d.id = h.value(0).toLongLong();
    d.kaHao = h.value(1);
    d.xingMing = h.value(2);
    d.banJi = h.value(3);
    d.leiBie = h.value(4);
    d.lianXi = h.value(5);
    d.beiZhu = h.value(6);
    d.zhuangTai = h.value(7);
    d.chuangJian = h.value(8);
    return d;
}

// Copies the read's outcome through the JieGuo base and sets youHang only when a row came back.
// After a failed read youHang is false, so callers test wan() before they treat the reader as
// missing. Any rows after the first are ignored.
DuZheJieGuo duYiGe(const YuJu& y)
{
    DuZheJieGuo jg;
    const store::HangJieGuo h = store::duHang(y, LIE_SHU);
    static_cast<store::JieGuo&>(jg) = h;
    jg.youHang = !h.hang.isEmpty();
    if (jg.youHang)
        jg.duZhe = duZheCong(h.hang.first());
    return jg;
}

// Trims the card, name and class; a blank category becomes XUE_SHENG and a blank status ZAI_YONG.
// A non-blank category is kept as given, untrimmed, so jianChaZhi compares it exactly.
DuZhe guiZheng(DuZhe d)
{
    d.kaHao = d.kaHao.trimmed();
    d.xingMing = d.xingMing.trimmed();
    // An empty class is stored as the empty text, never NULL.
    d.banJi = d.banJi.trimmed();
    // trimmed() keeps a null text null, which is why this test comes after the trim.
    if (d.banJi.isNull())
        d.banJi = QLatin1String("");
    if (d.leiBie.trimmed().isEmpty())
        d.leiBie = XUE_SHENG;
    if (d.zhuangTai.isEmpty())
        d.zhuangTai = ZAI_YONG;
    return d;
}

// Writes one rule row, replacing any row of the same ming. The server gets ON CONFLICT on ming and
// the file INSERT OR REPLACE, so either way one row per name remains.
YuJu sheZhiXie(const QString& ming, const QString& zhi)
{
    return {store::shiFuWuQi() ? QStringLiteral("INSERT INTO sheZhi (ming, zhi) VALUES (?, ?)"
                                                " ON CONFLICT (ming) DO UPDATE SET zhi = EXCLUDED.zhi")
                               : QStringLiteral("INSERT OR REPLACE INTO sheZhi (ming, zhi) VALUES (?, ?)"),
            {ming, zhi}};
}

// The new reader's id comes from the database, and chuangJian is jinTian in RI_QI form.
YuJu chaRu(const DuZhe& d, const QDate& jinTian)
{
    return {QStringLiteral("INSERT INTO duZhe (kaHao, xingMing, banJi, leiBie, lianXi, beiZhu, zhuangTai, chuangJian)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.kaHao, d.xingMing, d.banJi, d.leiBie, d.lianXi, d.beiZhu, d.zhuangTai, jinTian.toString(RI_QI)}};
}

// The running number after every stored card of `qianZhui`.
bool xiaYiHao(const QString& qianZhui, qlonglong* hao, QString* cuoWu)
{
    // Reads every card that starts with the prefix, comparing the first qianZhui.size()
    // characters. An empty prefix makes substr(kaHao, 1, 0) the empty text, so every stored card
    // counts.
    const store::HangJieGuo h = store::duHang(
        {QStringLiteral("SELECT kaHao FROM duZhe WHERE substr(kaHao, 1, %1) = ?").arg(qianZhui.size()), {qianZhui}}, 1);
    if (!h.wan()) {
        *cuoWu = h.cuoWu;
        return false;
    }
    qlonglong zuiDa = 0;
    for (const store::Hang& r : h.hang) {
        const QString wei = r.first().mid(qianZhui.size());
        store::Id n = 0;
        // Only a rest of all ASCII digits, at most 15 long, counts. With prefix "A" and cards
        // A00003, A00010 and AX1 the maximum is 10 and *hao becomes 11. The length cap keeps zuiDa
        // + 1 far from overflow.
        if (wei.size() <= 15 && store::jieXiId(wei, &n))
            zuiDa = qMax(zuiDa, n);
    }
    *hao = zuiDa + 1;
    return true;
}

QString kaHaoWenBen(const QString& qianZhui, qlonglong hao)
{
    return qianZhui + QStringLiteral("%1").arg(hao, KA_HAO_WEI_SHU, 10, QLatin1Char('0'));
}

// Reads a loan row in the 12-column order of ye's query. Column 9 is guiHuan, where "0" means the
// loan is open; columns 10 and 11 feed guanBiShuoMing for closed loans.
JieYue jieYueCong(const store::Hang& h, const QDate& jinTian)
{
    JieYue j;
    j.jiLuId = h.value(0).toLongLong();
    j.shuId = h.value(1).toLongLong();
    j.shuMing = h.value(2);
    j.ISBN = h.value(3);
    j.jieChuRiQi = h.value(4);
    j.yingHuanRiQi = h.value(5);
    j.guiHuanRiQi = h.value(6);
    j.xuJieCiShu = h.value(7).toInt();
    j.chaoXianQueRen = h.value(8);
    const QDate ying = QDate::fromString(j.yingHuanRiQi, RI_QI);
    // Only an open loan with a parseable due date strictly before jinTian is overdue: due three
    // days before jinTian gives yuQiTian 3, and due on jinTian gives nothing.
    if (h.value(9) == QLatin1String("0") && ying.isValid() && ying < jinTian)
        j.yuQiTian = int(ying.daysTo(jinTian));
    if (h.value(9) != QLatin1String("0"))
        j.guanBi = jieyue::guanBiShuoMing(j.yingHuanRiQi, j.guiHuanRiQi, h.value(10) == QLatin1String("1"), h.value(11));
    return j;
}

}  // namespace

// The order matters: GuiZe::xianE is indexed by position in this list.
const QStringList& leiBieJi()
{
    static const QStringList l{XUE_SHENG, JIAO_SHI, QI_TA};
    return l;
}

// An unknown category uses index 2, the third limit.
int GuiZe::xianEZhi(const QString& leiBie) const
{
    const int i = leiBieJi().indexOf(leiBie);
    return xianE[i < 0 ? 2 : i];
}

// Starts from GuiZe's defaults and overrides a field only with a stored value that parses and is
// in range. If the read fails, h.hang is empty and every default stays.
GuiZe guiZe()
{
    GuiZe g;
    const store::HangJieGuo h = store::duHang({QStringLiteral("SELECT ming, zhi FROM sheZhi"), {}}, 2);
    QHash<QString, QString> zhi;
    for (const store::Hang& r : h.hang)
        zhi.insert(r.at(0), r.at(1));
    // A value that is not a number or is out of range leaves *mu unchanged; for example, a stored
    // kongXianMiao of "5" is below 10 and is ignored.
    auto zhengShu = [&](const QString& ming, int zuiXiao, int zuiDa, int* mu) {
        bool ok = false;
        const int n = zhi.value(ming).toInt(&ok);
        if (ok && n >= zuiXiao && n <= zuiDa)
            *mu = n;
    };
    for (int i = 0; i < 3; ++i)
        zhengShu(XIAN_E_MING[i], 0, ZUI_DA_XIAN_E, &g.xianE[i]);
    // Any stored text other than "0", the empty text included, counts as true.
    if (zhi.contains(YU_QI_JIN_JIE))
        g.yuQiJinJie = zhi.value(YU_QI_JIN_JIE) != QLatin1String("0");
    zhengShu(XU_JIE_CI_SHU, 0, ZUI_DA_XU_JIE, &g.xuJieCiShu);
    zhengShu(KONG_XIAN_MIAO, 10, 3600, &g.kongXianMiao);
    const QString q = zhi.value(KA_HAO_QIAN_ZHUI);
    // The same rule sheGuiZe enforces on writing: at most 10 ASCII letters or digits. A stored
    // empty prefix passes, because the loop does not run.
    if (zhi.contains(KA_HAO_QIAN_ZHUI) && q.size() <= 10) {
        bool hao = true;
        for (const QChar c : q)
            hao = hao && c.unicode() < 128 && c.isLetterOrNumber();
        if (hao)
            g.kaHaoQianZhui = q;
    }
    return g;
}

// Checks each field against the ranges guiZe accepts, so a saved rule reads back unchanged. It
// then writes all seven rows in one transaction, which means a partial rule set is never stored.
store::JieGuo sheGuiZe(const GuiZe& g)
{
    for (int x : g.xianE)
        if (x < 0 || x > ZUI_DA_XIAN_E)
            return cuo(QStringLiteral("借阅数量上限只能是0到999。"));
    if (g.xuJieCiShu < 0 || g.xuJieCiShu > ZUI_DA_XU_JIE)
        return cuo(QStringLiteral("续借次数只能是0到99。"));
    if (g.kongXianMiao < 10 || g.kongXianMiao > 3600)
        return cuo(QStringLiteral("空闲时间只能是10到3600秒。"));
    bool hao = g.kaHaoQianZhui.size() <= 10;
    for (const QChar c : g.kaHaoQianZhui)
        hao = hao && c.unicode() < 128 && c.isLetterOrNumber();
    if (!hao)
        return cuo(QStringLiteral("卡号前缀只能是最多10个英文字母或数字。"));
    QVector<YuJu> y;
    for (int i = 0; i < 3; ++i)
        y << sheZhiXie(XIAN_E_MING[i], QString::number(g.xianE[i]));
    y << sheZhiXie(YU_QI_JIN_JIE, g.yuQiJinJie ? QStringLiteral("1") : QStringLiteral("0"))
      << sheZhiXie(XU_JIE_CI_SHU, QString::number(g.xuJieCiShu))
      << sheZhiXie(KA_HAO_QIAN_ZHUI, g.kaHaoQianZhui)
      << sheZhiXie(KONG_XIAN_MIAO, QString::number(g.kongXianMiao));
    return store::shiWu(y);
}

// Eight headers, one for each LIE column after id.
const QStringList& lieBiaoTou()
{
    static const QStringList t{QStringLiteral("卡号"), QStringLiteral("姓名"),     QStringLiteral("班级"),
                               QStringLiteral("类别"), QStringLiteral("联系方式"), QStringLiteral("备注"),
                               QStringLiteral("状态"), QStringLiteral("登记日期")};
    return t;
}

// The order is by card text, so "A100" comes before "A20"; zero-padded generated cards of one
// prefix still sort by number.
store::HangJieGuo suoYou()
{
    return store::duHang({QStringLiteral("SELECT ") + LIE + QStringLiteral(" FROM duZhe ORDER BY kaHao"), {}}, LIE_SHU);
}

// Distinct names of active readers, without empty names.
store::HangJieGuo zaiYongXingMing()
{
    return store::duHang({QStringLiteral("SELECT DISTINCT xingMing FROM duZhe WHERE zhuangTai = ? AND xingMing <> ''"
                                         " ORDER BY xingMing"),
                          {ZAI_YONG}},
                         1);
}

namespace {
// Wraps t in %; any % or _ inside t still acts as a wildcard.
YuJu souSuoYuJu(const QString& t)
{
    const QString moShi = QStringLiteral("%") + t + QStringLiteral("%");
    // Without an ASCII letter in the text, folding the columns' letters changes no match; on a
    // server the plain comparison spares a translate() of every column of every reader, which
    // made a search cost more than three plain reads of the register.
    bool youZiMu = false;
    for (const QChar c : t)
        youZiMu = youZiMu || (c.unicode() < 0x80 && c.isLetter());
    // On the file, fangYan::like is used every time. On a server it is used only when t holds an
    // ASCII letter: "zh" folds case, while a text with no ASCII letter gets a plain LIKE with
    // ESCAPE '', so, as on SQLite, no character escapes.
    const bool zheDie = youZiMu || !store::shiFuWuQi();
    QStringList tiaoJian;
    QVariantList b;
    for (const QString& l : SOU_SUO_LIE) {
        tiaoJian << (zheDie ? store::fangYan::like(l) : l + QStringLiteral(" LIKE ? ESCAPE ''"));
        b << moShi;
    }
    return {QStringLiteral("SELECT ") + LIE + QStringLiteral(" FROM duZhe WHERE ") + tiaoJian.join(QStringLiteral(" OR "))
                + QStringLiteral(" ORDER BY kaHao"),
            b};
}
}  // namespace

store::HangJieGuo souSuo(const QString& t)
{
    return store::duHang(souSuoYuJu(t), LIE_SHU);
}

// Streams the same search through meiHang. On a server meiHang runs while rows are still being
// read, so it must not call the store.
store::JieGuo souSuo(const QString& t, const std::function<void(const QString*)>& meiHang)
{
    return store::duHang(souSuoYuJu(t), LIE_SHU, meiHang);
}

DuZheJieGuo duQu(Id id)
{
    return duYiGe({QStringLiteral("SELECT ") + LIE + QStringLiteral(" FROM duZhe WHERE id = ?"), {id}});
}

// The card is trimmed before matching, as guiZheng trims cards before they are stored.
DuZheJieGuo anKaHao(const QString& kaHao)
{
    return duYiGe({QStringLiteral("SELECT ") + LIE + QStringLiteral(" FROM duZhe WHERE kaHao = ?"), {kaHao.trimmed()}});
}

// Checks the normalized copy, so blank category and status have already become defaults; returns
// the first problem's text, or empty.
QString jianChaZhi(const DuZhe& yuan)
{
    const DuZhe d = guiZheng(yuan);
    if (d.kaHao.isEmpty())
        return QStringLiteral("卡号不能为空。");
    if (d.xingMing.isEmpty())
        return QStringLiteral("姓名不能为空。");
    if (!leiBieJi().contains(d.leiBie))
        return QStringLiteral("类别只能是学生、教师或其他。");
    if (d.zhuangTai != ZAI_YONG && d.zhuangTai != TING_YONG)
        return QStringLiteral("状态只能是在用或停用。");
    return QString();
}

// Reads the id back by card inside the insert's transaction, so it is the id of the row just
// written. A failed insert leaves jg.id unset and carries the store's reason.
ZengJieGuo zengJia(const DuZhe& yuan, const QDate& jinTian)
{
    ZengJieGuo jg;
    const QString buXing = jianChaZhi(yuan);
    if (!buXing.isEmpty()) {
        jg.cuoWu = buXing;
        return jg;
    }
    const DuZhe d = guiZheng(yuan);
    YuJu du{QStringLiteral("SELECT id FROM duZhe WHERE kaHao = ?"), {d.kaHao}};
    du.duLie = 1;
    store::HangJi duDao;
    static_cast<store::JieGuo&>(jg) = store::shiWu({chaRu(d, jinTian), du}, &duDao);
    if (jg.wan() && !duDao.isEmpty())
        jg.id = duDao.first().value(0).toLongLong();
    return jg;
}

GaiJieGuo xiuGai(Id id, const DuZhe& yuan)
{
    GaiJieGuo jg;
    const QString buXing = jianChaZhi(yuan);
    if (!buXing.isEmpty()) {
        jg.cuoWu = buXing;
        return jg;
    }
    const DuZhe d = guiZheng(yuan);
    // The read hands back LIE_SHU columns of the locked row as jiu. The update must change a row,
    // otherwise nothing is written. chuangJian is never updated. The two later statements run only
    // after a successful update.
    const store::GaiHangJieGuo h = store::gaiHang(
        QStringLiteral("duZhe"), id, {},
        {QStringLiteral("SELECT ") + LIE + QStringLiteral(" FROM duZhe WHERE id = ?"), {id}, false, LIE_SHU},
        {QStringLiteral("UPDATE duZhe SET kaHao = ?, xingMing = ?, banJi = ?, leiBie = ?, lianXi = ?, beiZhu = ?,"
                        " zhuangTai = ? WHERE id = ?"),
         {d.kaHao, d.xingMing, d.banJi, d.leiBie, d.lianXi, d.beiZhu, d.zhuangTai, id}},
        // What the desk shows for a book lent to the reader follows the new name.
        {{QStringLiteral("UPDATE shuJi SET jieYueReng = ? WHERE zhuangTai = ? AND id IN"
                         " (SELECT shuId FROM jieYueJiLu WHERE duZheId = ? AND guiHuan = 0)"),
          {d.xingMing, YI_JIE, id}},
         {QStringLiteral("UPDATE jieYueJiLu SET jieYueRen = ? WHERE duZheId = ? AND guiHuan = 0"), {d.xingMing, id}}});
    static_cast<store::JieGuo&>(jg) = h;
    if (!h.jiu.isEmpty())
        jg.jiu = duZheCong(h.jiu);
    return jg;
}

// The status is checked here, because jianChaZhi is not used. With yaoGaiHang set, an UPDATE that
// matches the id counts as a changed row even when the status is unchanged, so a missing reader is
// what yields BeiZhan, which is reported as HangMeiLe.
store::JieGuo sheZhuangTai(Id id, const QString& zhuangTai)
{
    if (zhuangTai != ZAI_YONG && zhuangTai != TING_YONG)
        return cuo(QStringLiteral("状态只能是在用或停用。"));
    store::JieGuo jg =
        store::shiWu({{QStringLiteral("UPDATE duZhe SET zhuangTai = ? WHERE id = ?"), {zhuangTai, id}, true}});
    if (jg.jieJu == store::JieJu::BeiZhan)
        jg.jieJu = store::JieJu::HangMeiLe;
    return jg;
}

store::JieGuo shanChu(Id id)
{
    // The reader's row is locked first, as a lend locks it: the look at the open loans that
    // follows sees every lend committed before.
    const QVector<YuJu> yuJu{
        {QStringLiteral("UPDATE duZhe SET id = id WHERE id = ?"), {id}, true},
        {QStringLiteral("DELETE FROM duZhe WHERE id = ? AND NOT EXISTS"
                        " (SELECT 1 FROM jieYueJiLu WHERE duZheId = ? AND guiHuan = 0)"),
         {id, id},
         true}};
    // BeiZhan comes either from the lock (no such reader) or from the guarded DELETE (open loans
    // remain). The read after the transaction tells the two apart: no row means HangMeiLe,
    // otherwise the open-loans message.
    store::JieGuo jg = store::shiWu(yuJu);
    if (jg.jieJu == store::JieJu::BeiZhan) {
        const store::ZhiJieGuo you = store::duZhi({QStringLiteral("SELECT 1 FROM duZhe WHERE id = ?"), {id}});
        if (you.wan() && !you.youHang)
            jg.jieJu = store::JieJu::HangMeiLe;
        else
            jg.cuoWu = QStringLiteral("该读者还有未还的书，不能删除，可以停用。");
    }
    return jg;
}

// Every class with its count of active readers; a class whose readers are all inactive is still
// listed, with 0.
store::HangJieGuo banJiLieBiao()
{
    return store::duHang({QStringLiteral("SELECT banJi, SUM(CASE WHEN zhuangTai = ? THEN 1 ELSE 0 END) FROM duZhe"
                                         " GROUP BY banJi ORDER BY banJi"),
                          {ZAI_YONG}},
                         2);
}

// Returns early if the reader read fails or finds no row. A failed loan read returns that outcome
// with the reader filled in but no loans. A guiZe read failure leaves the default rules in use.
YeJieGuo ye(Id id, const QDate& jinTian, int liShiShu)
{
    YeJieGuo jg;
    const DuZheJieGuo d = duQu(id);
    static_cast<store::JieGuo&>(jg) = d;
    if (!d.wan() || !d.youHang)
        return jg;
    jg.youHang = true;
    jg.duZhe = d.duZhe;
    // The 12 columns match jieYueCong's positions; the trailing space lets the appended "AND ..."
    // join cleanly.
    const QString lie = QStringLiteral("SELECT id, shuId, shuMing, ISBN, jieChuRiQi, yingHuanRiQi, guiHuanRiQi,"
                                       " xuJieCiShu, chaoXianQueRen, guiHuan, shuYiShanChu, guanBiFangShi"
                                       " FROM jieYueJiLu WHERE duZheId = ? ");
    const store::HangJieGuo kai = store::duHang(
        {lie + QStringLiteral("AND guiHuan = 0 ORDER BY yingHuanRiQi, id"), {id}}, 12);
    if (!kai.wan()) {
        static_cast<store::JieGuo&>(jg) = kai;
        return jg;
    }
    QString xian;
    QVariantList b{id};
    // A liShiShu of 0 or below means no LIMIT: every closed loan, newest first.
    if (liShiShu > 0) {
        xian = QStringLiteral(" LIMIT ?");
        b << liShiShu;
    }
    const store::HangJieGuo guan =
        store::duHang({lie + QStringLiteral("AND guiHuan <> 0 ORDER BY id DESC") + xian, b}, 12);
    if (!guan.wan()) {
        static_cast<store::JieGuo&>(jg) = guan;
        return jg;
    }
    for (const store::Hang& h : kai.hang) {
        jg.dangQian << jieYueCong(h, jinTian);
        if (jg.dangQian.last().yuQiTian > 0)
            ++jg.yuQiShu;
    }
    for (const store::Hang& h : guan.hang)
        jg.liShi << jieYueCong(h, jinTian);
    const GuiZe g = guiZe();
    jg.xianE = g.xianEZhi(jg.duZhe.leiBie);
    jg.keXuJie = g.xuJieCiShu;
    // Only active readers may borrow more, floored at 0: with a limit of 5, 2 open loans leave 3,
    // while 7 open loans leave 0.
    jg.haiKeJie = jg.duZhe.zhuangTai == ZAI_YONG ? qMax(0, jg.xianE - jg.dangQian.size()) : 0;
    return jg;
}

namespace {

// The check of daoRu and jianChaDaoRu; the cards to generate are left empty in `xin`, with
// their rows in `queKa`.
DaoRuJieGuo jianCha(const QVector<DaoRuHang>& hang, const QDate& jinTian)
{
    DaoRuJieGuo jg;
    // The cards and class-name pairs of every stored reader, active or not.
    const store::HangJieGuo you =
        store::duHang({QStringLiteral("SELECT kaHao, xingMing, banJi FROM duZhe"), {}}, 3);
    static_cast<store::JieGuo&>(jg) = you;
    if (!you.wan())
        return jg;
    QSet<QString> kaHao;
    QSet<QString> banJiMing;  // class + '\x1f' + name
    for (const store::Hang& h : you.hang) {
        kaHao.insert(h.at(0));
        // The U+001F separator keeps the pairs ("1", "23") and ("12", "3") apart.
        banJiMing.insert(h.at(2) + QChar(0x1f) + h.at(1));
    }
    QSet<QString> wenJianKa;
    QSet<QString> wenJianMing;
    // The first failing check wins for each row. Duplicates within the file are tested before
    // clashes with stored readers, and an empty card is allowed because tianKaHao fills it later.
    for (int i = 0; i < hang.size(); ++i) {
        DuZhe d;
        d.xingMing = hang[i].xingMing;
        d.banJi = hang[i].banJi;
        d.kaHao = hang[i].kaHao;
        d.leiBie = hang[i].leiBie;
        d = guiZheng(d);
        const QString ming = d.banJi + QChar(0x1f) + d.xingMing;
        QString wenTi;
        if (d.xingMing.isEmpty())
            wenTi = QStringLiteral("姓名为空");
        else if (!leiBieJi().contains(d.leiBie))
            wenTi = QStringLiteral("类别“%1”不是学生、教师或其他").arg(d.leiBie);
        else if (!d.kaHao.isEmpty() && wenJianKa.contains(d.kaHao))
            wenTi = QStringLiteral("卡号“%1”在文件中重复").arg(d.kaHao);
        else if (!d.kaHao.isEmpty() && kaHao.contains(d.kaHao))
            wenTi = QStringLiteral("卡号“%1”已被其他读者使用").arg(d.kaHao);
        else if (wenJianMing.contains(ming))
            wenTi = QStringLiteral("同一班级中姓名“%1”在文件中重复").arg(d.xingMing);
        else if (banJiMing.contains(ming))
            wenTi = QStringLiteral("班级“%1”中已有读者“%2”").arg(d.banJi, d.xingMing);
        // A row's card and name are recorded even when the row is refused, so a later row that
        // repeats them is reported as a file duplicate.
        if (!d.kaHao.isEmpty())
            wenJianKa.insert(d.kaHao);
        if (!d.xingMing.isEmpty())
            wenJianMing.insert(ming);
        if (!wenTi.isEmpty()) {
            jg.wenTi.append({i, wenTi});
            continue;
        }
        // Accepted readers keep file order; each wenTi entry carries the index of its input row.
        d.chuangJian = jinTian.toString(RI_QI);
        jg.xinDuZhe << d;
    }
    return jg;
}

// Cards for the readers in `xin` that have none, past every stored card and every card in `xin`.
QString tianKaHao(QVector<DuZhe>* xin)
{
    // Numbering starts after the highest stored number of the prefix and skips any card text
    // already present in the file. With stored maximum A00004 and a file holding A00005 plus two
    // blank cards, the blanks get A00006 and A00007. A failed read returns its reason.
    const QString qianZhui = guiZe().kaHaoQianZhui;
    qlonglong hao = 0;
    QString cuoWu;
    if (!xiaYiHao(qianZhui, &hao, &cuoWu))
        return cuoWu;
    QSet<QString> yiYou;
    for (const DuZhe& d : *xin)
        yiYou.insert(d.kaHao);
    for (DuZhe& d : *xin) {
        if (!d.kaHao.isEmpty())
            continue;
        while (yiYou.contains(kaHaoWenBen(qianZhui, hao)))
            ++hao;
        d.kaHao = kaHaoWenBen(qianZhui, hao++);
    }
    return QString();
}

}  // namespace

DaoRuJieGuo jianChaDaoRu(const QVector<DaoRuHang>& hang, const QDate& jinTian)
{
    // A failed card read turns the check into a failure with that reason.
    DaoRuJieGuo jg = jianCha(hang, jinTian);
    if (jg.wan()) {
        const QString cuoWu = tianKaHao(&jg.xinDuZhe);
        if (!cuoWu.isEmpty())
            static_cast<store::JieGuo&>(jg) = cuo(cuoWu);
    }
    return jg;
}

DaoRuJieGuo daoRu(const QVector<DaoRuHang>& hang, const QDate& jinTian)
{
    // Another desk may store a card between the check and the write: the unique card refuses
    // the whole transaction, and the check runs again.
    DaoRuJieGuo jg;
    // Each attempt repeats the check from scratch, so a reader another desk stored in the meantime
    // becomes a problem row. The accepted rows are written even when other rows had problems.
    // After the third BeiZhan, that result is returned.
    for (int ci = 0; ci < 3; ++ci) {
        jg = jianChaDaoRu(hang, jinTian);
        if (!jg.wan() || jg.xinDuZhe.isEmpty())
            return jg;
        QVector<YuJu> yuJu;
        for (const DuZhe& d : jg.xinDuZhe)
            yuJu << chaRu(d, jinTian);
        static_cast<store::JieGuo&>(jg) = store::shiWu(yuJu);
        if (jg.jieJu != store::JieJu::BeiZhan)
            return jg;
    }
    return jg;
}

// Advances a grade within a class name. "初一3班" becomes "初二3班"; 初三 and 高三 match neither branch and
// give empty text.
QString xiaYiNianJi(const QString& banJi)
{
    static const QStringList ZH{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九"),
                                QStringLiteral("十"), QStringLiteral("十一"), QStringLiteral("十二")};
    static const QString NIAN_JI = QStringLiteral("年级");
    for (const QString& xue : {QStringLiteral("初"), QStringLiteral("高")}) {
        for (int i = 0; i < 2; ++i)
            if (banJi.startsWith(xue + ZH[i]))
                return xue + ZH[i + 1] + banJi.mid(2);
    }
    // Otherwise the text before 年级 must be a numeral from ZH or 1 to 12 in ASCII digits without a
    // leading zero or sign. "3年级2班" gives "4年级2班", "六年级" gives "七年级", and grade 12 gives empty
    // text. A name without 年级, or starting with it, also gives empty text.
    const int k = banJi.indexOf(NIAN_JI);
    if (k <= 0)
        return QString();
    const QString nian = banJi.left(k);
    int n = ZH.indexOf(nian) + 1;
    bool shuZi = false;
    if (n == 0) {
        bool ok = false;
        const int m = nian.toInt(&ok);
        if (!ok || nian.startsWith(QLatin1Char('0')) || nian.contains(QLatin1Char('+')) || m < 1 || m > 12)
            return QString();
        for (const QChar c : nian)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QString();
        n = m;
        shuZi = true;
    }
    if (n >= 12)
        return QString();
    return (shuZi ? QString::number(n + 1) : ZH[n]) + banJi.mid(k);
}

// Maps each listed class that xiaYiNianJi can advance; a failed read gives an empty map.
QMap<QString, QString> moRenShengBan()
{
    QMap<QString, QString> m;
    for (const store::Hang& h : banJiLieBiao().hang) {
        const QString xin = xiaYiNianJi(h.first());
        if (!xin.isEmpty())
            m.insert(h.first(), xin);
    }
    return m;
}

// One CASE update matches each row on its old class, so the entries 初一1班→初二1班 and 初二1班→初三1班 move
// each reader exactly once. Only active readers move. Their count is read first, in the same
// transaction, for gaiLe. An empty map succeeds without running any statement.
store::JieGuo shengBan(const QMap<QString, QString>& yingShe, int* gaiLe)
{
    if (gaiLe)
        *gaiLe = 0;
    if (yingShe.isEmpty()) {
        store::JieGuo jg;
        jg.jieJu = store::JieJu::Wan;
        return jg;
    }
    QString anJian;
    QString zai;
    QVariantList b;
    QVariantList bZai;
    for (auto i = yingShe.cbegin(); i != yingShe.cend(); ++i) {
        anJian += QStringLiteral(" WHEN ? THEN ?");
        b << i.key() << i.value();
        zai += zai.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        bZai << i.key();
    }
    YuJu shu{QStringLiteral("SELECT count(*) FROM duZhe WHERE zhuangTai = ? AND banJi IN (") + zai + QLatin1Char(')'),
             QVariantList{ZAI_YONG} + bZai};
    shu.duLie = 1;
    // The bindings follow placeholder order: key and value for each WHEN, then ZAI_YONG, then the
    // keys again for IN.
    const YuJu gai{QStringLiteral("UPDATE duZhe SET banJi = CASE banJi") + anJian
                       + QStringLiteral(" ELSE banJi END WHERE zhuangTai = ? AND banJi IN (") + zai + QLatin1Char(')'),
                   b + QVariantList{ZAI_YONG} + bZai};
    store::HangJi duDao;
    const store::JieGuo jg = store::shiWu({shu, gai}, &duDao);
    if (jg.wan() && gaiLe && !duDao.isEmpty())
        *gaiLe = duDao.first().value(0).toInt();
    return jg;
}

// Makes every active reader of the class inactive; the count read in the same transaction goes to
// gaiLe.
store::JieGuo tuiBan(const QString& banJi, int* gaiLe)
{
    if (gaiLe)
        *gaiLe = 0;
    YuJu shu{QStringLiteral("SELECT count(*) FROM duZhe WHERE zhuangTai = ? AND banJi = ?"), {ZAI_YONG, banJi}};
    shu.duLie = 1;
    store::HangJi duDao;
    const store::JieGuo jg = store::shiWu(
        {shu, {QStringLiteral("UPDATE duZhe SET zhuangTai = ? WHERE zhuangTai = ? AND banJi = ?"),
               {TING_YONG, ZAI_YONG, banJi}}},
        &duDao);
    if (jg.wan() && gaiLe && !duDao.isEmpty())
        *gaiLe = duDao.first().value(0).toInt();
    return jg;
}

// Per borrower name on loan records that are linked to no reader: the open loans and all loans.
// Empty and NULL names are left out.
store::HangJieGuo weiDengJi()
{
    return store::duHang({QStringLiteral("SELECT jieYueRen, SUM(CASE WHEN guiHuan = 0 THEN 1 ELSE 0 END), count(*)"
                                         " FROM jieYueJiLu WHERE duZheId IS NULL AND jieYueRen IS NOT NULL"
                                         " AND jieYueRen <> '' GROUP BY jieYueRen ORDER BY jieYueRen"),
                          {}},
                         3);
}

// Creates one reader per name with generated cards and links that name's unlinked loan records to
// the new reader by card. The "-" placeholder passes the card check and is cleared so that
// tianKaHao fills every card. A failing name aborts them all. If a name is repeated, the second
// reader finds no records left to link. A BeiZhan result is retried, up to three times.
DaoRuJieGuo dengJi(const QStringList& xingMing, const QString& banJi, const QString& leiBie, const QDate& jinTian)
{
    DaoRuJieGuo jg;
    for (int ci = 0; ci < 3; ++ci) {
        jg = DaoRuJieGuo();
        for (const QString& m : xingMing) {
            DuZhe d;
            d.xingMing = m;
            d.banJi = banJi;
            d.leiBie = leiBie;
            d.kaHao = QStringLiteral("-");  // generated below
            d = guiZheng(d);
            const QString buXing = jianChaZhi(d);
            if (!buXing.isEmpty()) {
                jg.cuoWu = buXing;
                return jg;
            }
            d.kaHao.clear();
            d.chuangJian = jinTian.toString(RI_QI);
            jg.xinDuZhe << d;
        }
        const QString cuoWu = tianKaHao(&jg.xinDuZhe);
        if (!cuoWu.isEmpty()) {
            jg.cuoWu = cuoWu;
            return jg;
        }
        QVector<YuJu> yuJu;
        for (int i = 0; i < jg.xinDuZhe.size(); ++i) {
            const DuZhe& d = jg.xinDuZhe[i];
            yuJu << chaRu(d, jinTian);
            // The name as the records hold it, untrimmed.
            yuJu << YuJu{QStringLiteral("UPDATE jieYueJiLu SET duZheId = (SELECT id FROM duZhe WHERE kaHao = ?)"
                                        " WHERE duZheId IS NULL AND jieYueRen = ?"),
                         {d.kaHao, xingMing.at(i)}};
        }
        static_cast<store::JieGuo&>(jg) = store::shiWu(yuJu);
        if (jg.jieJu != store::JieJu::BeiZhan)
            return jg;
    }
    return jg;
}

// Overdue open loans joined to their readers, so loans with no linked reader are left out. The
// first jin is bound for the day count and the second for the `<` test. The server subtracts
// dates, while the file truncates a julianday difference. An empty banJi means every class.
store::HangJieGuo yuQiTongZhi(const QString& banJi, const QDate& jinTian)
{
    const QString jin = jinTian.toString(RI_QI);
    const QString tian = store::shiFuWuQi() ? QStringLiteral("CAST(? AS DATE) - CAST(j.yingHuanRiQi AS DATE)")
                                            : QStringLiteral("CAST(julianday(?) - julianday(j.yingHuanRiQi) AS INTEGER)");
    QVariantList b{jin, jin};
    QString tiaoJian;
    if (!banJi.isEmpty()) {
        tiaoJian = QStringLiteral(" AND d.banJi = ?");
        b << banJi;
    }
    return store::duHang({QStringLiteral("SELECT d.banJi, d.xingMing, d.kaHao, j.shuMing, j.ISBN, j.yingHuanRiQi, ")
                              + tian
                              + QStringLiteral(" FROM jieYueJiLu j JOIN duZhe d ON d.id = j.duZheId"
                                               " WHERE j.guiHuan = 0 AND j.yingHuanRiQi < ?")
                              + tiaoJian
                              + QStringLiteral(" ORDER BY d.banJi, d.xingMing, d.kaHao, j.yingHuanRiQi, j.id"),
                          b},
                         7);
}

}  // namespace duzhe
