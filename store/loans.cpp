/*
 * Builds the SQL statements that keep the loan records in jieYueJiLu in step with the book rows in
 * shuJi, and reads the loan lists. The writers hand back statement vectors for the caller to run;
 * none of them runs anything itself, except genShang and sheZhiJieQi. Wherever the SQL differs
 * between dialects, store::shiFuWuQi() chooses the server or the file form. Dates are stored as
 * yyyy-MM-dd text, so comparing them as strings orders them by date. Each list goes through one
 * twelve-column SELECT built by lieBiaoYuJu. Three readers reshape its rows into nine texts, put
 * WEI_ZHI in unknown dates and add guanBiShuoMing to the date of a closed loan.
 */
#include "loans.h"

#include "cihui.h"

namespace jieyue {

namespace {

// Zero-padded year-month-day: comparing two such strings as text gives their date order, which
// every `<` and `>` on these columns relies on.
const QString RI_QI = QStringLiteral("yyyy-MM-dd");
const QString JIE_QI_MING = QStringLiteral("jieQi");

QString riQi(const QDate& d)
{
    return d.toString(RI_QI);
}

// Columns read for a list: the seven shown, then guiHuan and shuYiShanChu, then the reader's
// card and class (empty for a free name), then how the loan was closed.
QString lie()
{
    // Twelve columns in a fixed order that the readers index: 7 is guiHuan, 8 is shuYiShanChu, 9
    // is the card, 10 the class and 11 guanBiFangShi. Today is bound twice, once for the test and
    // once for the subtraction. Column 6 is filled only for an open loan already due, e.g. 10 days
    // past due gives 10, and is NULL otherwise. The text ends in a space, so callers append the
    // WHERE clause.
    return QStringLiteral("SELECT shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi, guiHuanRiQi,"
                          " CASE WHEN guiHuan = 0 AND yingHuanRiQi IS NOT NULL AND yingHuanRiQi < ? THEN ")
           + (store::shiFuWuQi() ? QStringLiteral("CAST(? AS DATE) - CAST(yingHuanRiQi AS DATE)")
                                 : QStringLiteral("CAST(julianday(?) - julianday(yingHuanRiQi) AS INTEGER)"))
           + QStringLiteral(" END, guiHuan, shuYiShanChu, d.kaHao, d.banJi, guanBiFangShi FROM jieYueJiLu j"
                            " LEFT JOIN duZhe d ON d.id = j.duZheId ");
}

// The open records of the books `shuId` (an SQL condition on jieYueJiLu with its values) that
// name no reader take the active reader whose card is their borrower text, else the one
// active reader of that name; a name that two readers share stays a free name.
YuJu lianDuZhe(const QString& tiaoJian, const QVariantList& bangDing)
{
    // COALESCE tries the card match first. The name subquery yields no row unless exactly one
    // active reader has that name, so a shared name leaves duZheId NULL. Both status values come
    // first in the bound list because their placeholders precede those in `tiaoJian`.
    return {QStringLiteral("UPDATE jieYueJiLu SET duZheId = COALESCE("
                           "(SELECT d.id FROM duZhe d WHERE d.kaHao = jieYueJiLu.jieYueRen AND d.zhuangTai = ?),"
                           " (SELECT MIN(d.id) FROM duZhe d WHERE d.xingMing = jieYueJiLu.jieYueRen"
                           " AND d.zhuangTai = ? HAVING count(*) = 1))"
                           " WHERE guiHuan = 0 AND duZheId IS NULL AND jieYueRen IS NOT NULL AND jieYueRen <> '' AND ")
                + tiaoJian,
            QVariantList{ZAI_YONG_DU_ZHE, ZAI_YONG_DU_ZHE} + bangDing};
}

// "Differs, NULL included".
QString buTong(bool fuWuQi = store::shiFuWuQi())
{
    // A null-safe inequality, so a NULL borrower against a set one still counts as different.
    return fuWuQi ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT");
}

// The day a record closes: today, but never before its lending day, which a clock set back or
// another time zone would give; no loan lasts less than nothing. Only a lending day written
// as a date counts (an imported file may hold anything there). Binds today twice.
QString guanBiRi()
{
    // Only a text shaped like a date is compared: a regular expression on the server, GLOB in the
    // file. Anything else, NULL included, closes on today.
    const QString shiRiQi = store::shiFuWuQi()
                                ? QStringLiteral("jieChuRiQi ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$'")
                                : QStringLiteral("jieChuRiQi GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'");
    // The first bound today is the comparison and the second the fallback. A lending day later
    // than today is kept as the closing day.
    return QStringLiteral("CASE WHEN ") + shiRiQi + QStringLiteral(" AND jieChuRiQi > ? THEN jieChuRiQi ELSE ? END");
}

}  // namespace

// Three statements in order: open missing records with NULL dates, close open records whose book
// is not lent or is gone (no closing day), then copy the book's borrower text. Closing comes
// before renaming, so only records still open follow their book. The rename uses the dialect given
// in `fuWuQi`, not the one of the current connection.
QVector<YuJu> duiQi(bool fuWuQi)
{
    return {
        // Lent before records were kept: since when and until when is unknown.
        {QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen)"
                        " SELECT id, shuMing, ISBN, jieYueReng FROM shuJi s WHERE zhuangTai = ?"
                        " AND NOT EXISTS (SELECT 1 FROM jieYueJiLu j WHERE j.shuId = s.id AND j.guiHuan = 0)"),
         {YI_JIE}},
        // Returned, or deleted, by a program that keeps no records: the day is unknown.
        {QStringLiteral("UPDATE jieYueJiLu SET guiHuan = 1 WHERE guiHuan = 0 AND NOT EXISTS"
                        " (SELECT 1 FROM shuJi s WHERE s.id = jieYueJiLu.shuId AND s.zhuangTai = ?)"),
         {YI_JIE}},
        {QStringLiteral(
             "UPDATE jieYueJiLu SET jieYueRen = (SELECT jieYueReng FROM shuJi s WHERE s.id = jieYueJiLu.shuId)"
             " WHERE guiHuan = 0 AND jieYueRen ")
             + buTong(fuWuQi)
             + QStringLiteral(" (SELECT jieYueReng FROM shuJi s"
                              " WHERE s.id = jieYueJiLu.shuId)"),
         {}},
    };
}

store::JieGuo genShang()
{
    // `tong` is the null-safe equality; the probe looks for any open record whose book is not lent
    // to that same borrower text. LIMIT 1 stops at the first.
    const bool fuWuQi = store::shiFuWuQi();
    const QString tong = fuWuQi ? QStringLiteral("IS NOT DISTINCT FROM") : QStringLiteral("IS");
    const store::ZhiJieGuo z = store::duZhi(
        {QStringLiteral("SELECT 1 FROM jieYueJiLu j WHERE guiHuan = 0 AND NOT EXISTS (SELECT 1 FROM shuJi s"
                        " WHERE s.id = j.shuId AND s.zhuangTai = ? AND s.jieYueReng ")
             + tong + QStringLiteral(" j.jieYueRen) LIMIT 1"),
         {YI_JIE}});
    // A failed read is handed back as it is, and no row means nothing to write.
    if (!z.wan() || !z.youHang)
        return z;
    // The statements of duiQi that close and rename; the first one reads every book.
    return store::shiWu(duiQi(fuWuQi).mid(1));
}

int jieQi()
{
    // The period is kept as text under the name jieQi. A missing row, a non-number or a value
    // outside 1..365 (e.g. "400") gives MO_REN_JIE_QI.
    const store::ZhiJieGuo z = store::duZhi({QStringLiteral("SELECT zhi FROM sheZhi WHERE ming = ?"), {JIE_QI_MING}});
    bool ok = false;
    const int tian = z.zhi.toString().toInt(&ok);
    if (!z.youHang || !ok || tian < ZUI_DUAN_JIE_QI || tian > ZUI_CHANG_JIE_QI)
        return MO_REN_JIE_QI;
    return tian;
}

store::JieGuo sheZhiJieQi(int tian)
{
    // A period out of range is refused before any write, with only the error set. Otherwise an
    // upsert keyed on ming replaces an earlier value.
    if (tian < ZUI_DUAN_JIE_QI || tian > ZUI_CHANG_JIE_QI) {
        store::JieGuo jg;
        jg.cuoWu = QStringLiteral("借期只能是1到365天。");
        return jg;
    }
    return store::xie({store::shiFuWuQi() ? QStringLiteral("INSERT INTO sheZhi (ming, zhi) VALUES (?, ?)"
                                                           " ON CONFLICT (ming) DO UPDATE SET zhi = EXCLUDED.zhi")
                                          : QStringLiteral("INSERT OR REPLACE INTO sheZhi (ming, zhi) VALUES (?, ?)"),
                       {JIE_QI_MING, QString::number(tian)}});
}

// Four statements, whose order matters: close when the book is not lent, rename and unlink when
// the borrower text differs, open when it is lent with no open record, then link a reader. Linking
// last lets both a renamed record and a new one find their reader. The due date is today plus
// jieQi(), read when the statements are built, e.g. 30 days later.
QVector<YuJu> tongBu(Id shuId, const QDate& jinTian)
{
    const QString jin = riQi(jinTian);
    const QString yingHuan = riQi(jinTian.addDays(jieQi()));
    return QVector<YuJu>{
               {QStringLiteral("UPDATE jieYueJiLu SET guiHuan = 1, guiHuanRiQi = ") + guanBiRi()
                    + QStringLiteral(" WHERE shuId = ? AND guiHuan = 0"
                                     " AND NOT EXISTS (SELECT 1 FROM shuJi WHERE id = ? AND zhuangTai = ?)"),
                {jin, jin, shuId, shuId, YI_JIE}},
               // Another borrower is another reader, or none.
               {QStringLiteral("UPDATE jieYueJiLu SET jieYueRen = (SELECT jieYueReng FROM shuJi WHERE id = ?),"
                               " duZheId = NULL WHERE shuId = ? AND guiHuan = 0"
                               " AND jieYueRen ")
                    + buTong() + QStringLiteral(" (SELECT jieYueReng FROM shuJi WHERE id = ?)"),
                {shuId, shuId, shuId}},
               {QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi)"
                               " SELECT id, shuMing, ISBN, jieYueReng, ?, ? FROM shuJi WHERE id = ? AND zhuangTai = ?"
                               " AND NOT EXISTS (SELECT 1 FROM jieYueJiLu WHERE shuId = ? AND guiHuan = 0)"),
                {jin, yingHuan, shuId, YI_JIE, shuId}},
               lianDuZhe(QStringLiteral("shuId = ?"), {shuId}),
           };
}

// The title is the match, so every lent book of that title that lacks an open record gets one, not
// just the new book. NOT EXISTS keeps each book to one open record.
QVector<YuJu> kaiQiXinShu(const QString& shuMing, const QDate& jinTian)
{
    return QVector<YuJu>{
               {QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi)"
                               " SELECT id, shuMing, ISBN, jieYueReng, ?, ? FROM shuJi s WHERE shuMing = ?"
                               " AND zhuangTai = ?"
                               " AND NOT EXISTS (SELECT 1 FROM jieYueJiLu j WHERE j.shuId = s.id AND j.guiHuan = 0)"),
                {riQi(jinTian), riQi(jinTian.addDays(jieQi())), shuMing, YI_JIE}},
               lianDuZhe(QStringLiteral("shuId IN (SELECT id FROM shuJi WHERE shuMing = ?)"), {shuMing})};
}

// Unlike duiQi's insert, this one records today as the lending day and sets a due date, and it
// links no reader.
QVector<YuJu> kaiQiQueShao(const QDate& jinTian)
{
    return QVector<YuJu>{
               {QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi, yingHuanRiQi)"
                               " SELECT id, shuMing, ISBN, jieYueReng, ?, ? FROM shuJi s WHERE zhuangTai = ?"
                               " AND NOT EXISTS (SELECT 1 FROM jieYueJiLu j WHERE j.shuId = s.id AND j.guiHuan = 0)"),
                {riQi(jinTian), riQi(jinTian.addDays(jieQi())), YI_JIE}}};
}

QVector<YuJu> shanChuShu(Id shuId, const QDate& jinTian)
{
    // The id becomes the single placeholder of the general form.
    return shanChuShu(QStringLiteral("?"), {shuId}, jinTian);
}

QVector<YuJu> shanChuShu(const QString& shuId, const QVariantList& bangDing, const QDate& jinTian)
{
    // `shuId` is pasted into the SQL text, and its values follow the two today values guanBiRi
    // needs. Only open records change, and shuYiShanChu = 1 makes the lists say 书已删除.
    return QVector<YuJu>{{QStringLiteral("UPDATE jieYueJiLu SET guiHuan = 1, guiHuanRiQi = ") + guanBiRi()
                                + QStringLiteral(", shuYiShanChu = 1 WHERE shuId = ") + shuId
                                + QStringLiteral(" AND guiHuan = 0"),
                            QVariantList{riQi(jinTian), riQi(jinTian)} + bangDing}};
}

QVector<YuJu> qingKong()
{
    // No condition: every record, open or closed, is removed.
    return QVector<YuJu>{{QStringLiteral("DELETE FROM jieYueJiLu"), {}}};
}

QVector<YuJu> duKaiQi(Id shuId)
{
    // Newest first, should a book hold more than one open record; duLie = 2 matches the two
    // columns selected.
    YuJu du{QStringLiteral("SELECT id, jieYueRen FROM jieYueJiLu WHERE shuId = ? AND guiHuan = 0 ORDER BY id DESC"),
            {shuId}};
    du.duLie = 2;
    return QVector<YuJu>{du};
}

// Reopens only a closed record that was not closed by a deletion, and only while the book has no
// later record and no open one. The closing day is cleared; the final `true` marks that the
// statement must change a row.
QVector<YuJu> chongKai(Id jiLuId, Id shuId)
{
    // A later record means the book was lent again since: that history is not rewritten.
    return QVector<YuJu>{{QStringLiteral("UPDATE jieYueJiLu SET guiHuan = 0, guiHuanRiQi = NULL"
                                           " WHERE id = ? AND shuId = ? AND guiHuan = 1 AND shuYiShanChu = 0"
                                           " AND NOT EXISTS (SELECT 1 FROM jieYueJiLu j WHERE j.shuId = ?"
                                           " AND (j.id > ? OR j.guiHuan = 0))"),
                            {jiLuId, shuId, shuId, jiLuId},
                            true}};
}

QVector<YuJu> cheXiaoKaiQi(Id jiLuId, Id shuId)
{
    // Removes the record only while it is still open, so a record already closed is left alone.
    return QVector<YuJu>{{QStringLiteral("DELETE FROM jieYueJiLu WHERE id = ? AND shuId = ? AND guiHuan = 0"),
                            {jiLuId, shuId},
                            true}};
}

const QStringList& lieBiaoTou()
{
    // Headers in the order of the first seven columns of lie(); index 6 is YU_QI_LIE.
    static const QStringList t = {QStringLiteral("书名"),     QStringLiteral("ISBN"),     QStringLiteral("借阅人"),
                                  QStringLiteral("借出日期"), QStringLiteral("应还日期"), QStringLiteral("归还日期"),
                                  QStringLiteral("逾期天数")};
    return t;
}

store::JieGuo lieChu(LieBiao lb, const QDate& jinTian, const QString& souSuo,
                     const std::function<void(const QString*)>& meiHang)
{
    // An empty class means no class filter.
    return lieChuDuZhe(lb, jinTian, souSuo, QString(), meiHang);
}

YuJu lieBiaoYuJu(LieBiao lb, const QDate& jinTian, const QString& souSuo, const QString& banJi)
{
    const QString jin = riQi(jinTian);
    // Only the loans of readers of that class.
    const QString ban = banJi.isEmpty() ? QString() : QStringLiteral(" AND d.banJi = ?");
    YuJu y;
    switch (lb) {
    case LieBiao::DangQian:
        // Open loans, oldest first; the two bound todays belong to lie().
        y = {lie() + QStringLiteral("WHERE guiHuan = 0") + ban + QStringLiteral(" ORDER BY j.id ASC"), {jin, jin}};
        break;
    case LieBiao::YuQi:
        // The third today is the due-date test.
        y = {lie() + QStringLiteral("WHERE guiHuan = 0 AND yingHuanRiQi < ?") + ban
                 + QStringLiteral(" ORDER BY yingHuanRiQi ASC, j.id ASC"),
             {jin, jin, jin}};
        break;
    case LieBiao::LiShi: {
        // The search text is wrapped for a contains match; an empty one gives "%%", which matches
        // any non-null value. History covers open and closed records alike, newest first.
        const QString moShi = QStringLiteral("%") + souSuo + QStringLiteral("%");
        y = {lie() + QStringLiteral("WHERE (") + store::fangYan::like(QStringLiteral("shuMing"))
                 + QStringLiteral(" OR ") + store::fangYan::like(QStringLiteral("ISBN")) + QStringLiteral(" OR ")
                 + store::fangYan::like(QStringLiteral("jieYueRen")) + QStringLiteral(")") + ban
                 + QStringLiteral(" ORDER BY j.id DESC"),
             {jin, jin, moShi, moShi, moShi}};
        break;
    }
    }
    if (!banJi.isEmpty())
        y.bangDing << banJi;
    return y;
}

store::JieGuo lieChuDuZhe(LieBiao lb, const QDate& jinTian, const QString& souSuo, const QString& banJi,
                          store::HangKuai* kuai)
{
    // Kept as UTF-8 bytes once, so every row can point at it.
    static const QByteArray weiZhi = WEI_ZHI.toUtf8();
    // The nine output slots, refilled for each row; a NULL cell keeps a null pointer with length
    // 0.
    const char* zi[9];
    int chang[9];
    QByteArray guiHuanRiQi;
    // True for a one-character cell equal to `c`, which is how "1" in guiHuan and shuYiShanChu is
    // read.
    auto shi = [](const char* p, int n, char c) { return p && n == 1 && *p == c; };
    auto wen = [](const char* p, int n) { return p ? QString::fromUtf8(p, n) : QString(); };
    return store::duZiJie(lieBiaoYuJu(lb, jinTian, souSuo, banJi), 12, [&](const char* const* h, const int* n) {
        // The same texts as the rows the other form hands out, without a text object per cell.
        for (int c = 0; c < 7; ++c) {
            zi[c] = h[c];
            chang[c] = h[c] ? n[c] : 0;
        }
        zi[KA_HAO_LIE] = h[9];
        chang[KA_HAO_LIE] = h[9] ? n[9] : 0;
        zi[BAN_JI_LIE] = h[10];
        chang[BAN_JI_LIE] = h[10] ? n[10] : 0;
        // A NULL or empty lending day is shown as WEI_ZHI.
        if (chang[3] == 0) {
            zi[3] = weiZhi.constData();
            chang[3] = weiZhi.size();
        }
        if (shi(h[7], n[7], '1')) {
            // Only closed loans, a part of a history: a text object or two each is no cost.
            guiHuanRiQi = (chang[5] == 0 ? weiZhi : QByteArray(zi[5], chang[5]))
                          + guanBiShuoMing(wen(h[4], n[4]), wen(h[5], n[5]), shi(h[8], n[8], '1'), wen(h[11], n[11]))
                                .toUtf8();
            zi[5] = guiHuanRiQi.constData();
            chang[5] = guiHuanRiQi.size();
        }
        kuai->jiaHang(zi, chang);
    });
}

store::JieGuo lieChuDuZhe(LieBiao lb, const QDate& jinTian, const QString& souSuo, const QString& banJi,
                          const std::function<void(const QString*)>& meiHang)
{
    const YuJu y = lieBiaoYuJu(lb, jinTian, souSuo, banJi);
    // One buffer for every row: the pointer handed to `meiHang` holds this row only until the next
    // one, so a caller that keeps rows must copy the texts.
    QString hang[9];
    return store::duHang(y, 12, [&](const QString* h) {
        for (int c = 0; c < 7; ++c)
            hang[c] = h[c];
        hang[KA_HAO_LIE] = h[9];
        hang[BAN_JI_LIE] = h[10];
        if (hang[3].isEmpty())
            hang[3] = WEI_ZHI;
        // Columns 7 and 8 arrive as "0"/"1" texts.
        const bool guiHuan = h[7] == QLatin1String("1");
        if (guiHuan && hang[5].isEmpty())
            hang[5] = WEI_ZHI;
        if (guiHuan)
            hang[5] += guanBiShuoMing(h[4], h[5], h[8] == QLatin1String("1"), h[11]);
        meiHang(hang);
    });
}

store::HangJieGuo lieChuDuZhe(LieBiao lb, const QDate& jinTian, const QString& souSuo, const QString& banJi)
{
    store::HangJieGuo jg;
    // Each row's nine texts are copied out, since the callback's buffer is reused; the status and
    // error of the read are then copied across.
    const store::JieGuo j = lieChuDuZhe(lb, jinTian, souSuo, banJi, [&](const QString* h) {
        store::Hang r;
        for (int c = 0; c < 9; ++c)
            r << h[c];
        jg.hang << r;
    });
    jg.jieJu = j.jieJu;
    jg.cuoWu = j.cuoWu;
    return jg;
}

const QStringList& lieBiaoTouDuZhe()
{
    // Built once: the seven headers, then card and class.
    static const QStringList t = lieBiaoTou() + QStringList{QStringLiteral("卡号"), QStringLiteral("班级")};
    return t;
}

store::HangJieGuo lieChu(LieBiao lb, const QDate& jinTian, const QString& souSuo)
{
    store::HangJieGuo jg;
    // Only the first seven texts are kept; card and class are dropped.
    const store::JieGuo j = lieChu(lb, jinTian, souSuo, [&](const QString* h) {
        store::Hang r;
        for (int c = 0; c < 7; ++c)
            r << h[c];
        jg.hang << r;
    });
    jg.jieJu = j.jieJu;
    jg.cuoWu = j.cuoWu;
    return jg;
}

QString guanBiShuoMing(const QString& yingHuanRiQi, const QString& guiHuanRiQi, bool shuYiShanChu,
                       const QString& guanBiFangShi)
{
    // A deletion wins over guanBiFangShi, which wins over the plain 已还.
    QString r = shuYiShanChu ? QStringLiteral("书已删除") : !guanBiFangShi.isEmpty() ? guanBiFangShi
                                                                                     : QStringLiteral("已还");
    const QDate ying = QDate::fromString(yingHuanRiQi, RI_QI);
    const QDate gui = QDate::fromString(guiHuanRiQi, RI_QI);
    // An unreadable date in either column gives no overdue days.
    const bool yuQi = ying.isValid() && gui.isValid() && gui > ying;
    // A return in time is told by its date alone, as it always was.
    if (!shuYiShanChu && guanBiFangShi.isEmpty() && !yuQi)
        return QString();
    // gui > ying, so the count is positive: due on day D and returned on D+3 gives "，逾期3天".
    if (yuQi)
        r += QStringLiteral("，逾期%1天").arg(ying.daysTo(gui));
    return QStringLiteral("（") + r + QStringLiteral("）");
}

store::ZhiJieGuo yuQiShu(const QDate& jinTian)
{
    // The same overdue test as the YuQi list, over every open loan regardless of class.
    return store::duZhi(
        {QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE guiHuan = 0 AND yingHuanRiQi < ?"), {riQi(jinTian)}});
}

}  // namespace jieyue
