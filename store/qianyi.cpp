#include "qianyi.h"

#include "cihui.h"
#include "loans.h"
#include "password.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace qianyi {

namespace {

// ---- the tables the steps make ----

// As step 1 made them. A later step that changes one of these tables gives buZhouBiao() the
// table's new form and leaves step 1 as it stands.
const QString JIE_YUE_JI_LU_1 = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS jieYueJiLu (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " shuId INTEGER NOT NULL, shuMing TEXT, ISBN TEXT, jieYueRen TEXT, jieChuRiQi TEXT,"
    " yingHuanRiQi TEXT, guiHuan INTEGER NOT NULL DEFAULT 0, guiHuanRiQi TEXT,"
    " shuYiShanChu INTEGER NOT NULL DEFAULT 0)");
// Text columns compare byte by byte on the server, as SQLite compares them.
const QString JIE_YUE_JI_LU_1_PG = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS jieYueJiLu (id BIGSERIAL PRIMARY KEY,"
    " shuId BIGINT NOT NULL, shuMing TEXT COLLATE \"C\", ISBN TEXT COLLATE \"C\","
    " jieYueRen TEXT COLLATE \"C\", jieChuRiQi TEXT COLLATE \"C\","
    " yingHuanRiQi TEXT COLLATE \"C\", guiHuan INTEGER NOT NULL DEFAULT 0,"
    " guiHuanRiQi TEXT COLLATE \"C\", shuYiShanChu INTEGER NOT NULL DEFAULT 0)");
const QString SUO_YIN_SHU_1 = QStringLiteral("CREATE INDEX IF NOT EXISTS jieYueJiLu_shu ON jieYueJiLu (shuId, guiHuan)");
const QString SUO_YIN_YING_HUAN_1 =
    QStringLiteral("CREATE INDEX IF NOT EXISTS jieYueJiLu_yingHuan ON jieYueJiLu (guiHuan, yingHuanRiQi)");
const QString SHE_ZHI_1 = QStringLiteral("CREATE TABLE IF NOT EXISTS sheZhi (ming TEXT PRIMARY KEY, zhi TEXT)");
const QString SHE_ZHI_1_PG =
    QStringLiteral("CREATE TABLE IF NOT EXISTS sheZhi (ming TEXT COLLATE \"C\" PRIMARY KEY, zhi TEXT COLLATE \"C\")");
// The server keeps the safety copies of imports and resets there, for every desk.
const QString AN_QUAN_FU_BEN_1_PG = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS anQuanFuBen (id BIGSERIAL PRIMARY KEY,"
    " shiJian TIMESTAMPTZ NOT NULL DEFAULT now(), zhongLei TEXT COLLATE \"C\" NOT NULL,"
    " caoZuoRen TEXT COLLATE \"C\", shuJu BYTEA NOT NULL)");

// Step 2: the register of readers, and what a loan record keeps of its reader, its renewals
// and of an administrator who lent past the overdue block.
const QString DU_ZHE_2 = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS duZhe (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " kaHao TEXT NOT NULL CHECK (kaHao <> ''), xingMing TEXT NOT NULL, banJi TEXT NOT NULL DEFAULT '',"
    " leiBie TEXT, lianXi TEXT, beiZhu TEXT, zhuangTai TEXT, chuangJian TEXT)");
const QString DU_ZHE_2_PG = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS duZhe (id BIGSERIAL PRIMARY KEY,"
    " kaHao TEXT COLLATE \"C\" NOT NULL CHECK (kaHao <> ''), xingMing TEXT COLLATE \"C\" NOT NULL,"
    " banJi TEXT COLLATE \"C\" NOT NULL DEFAULT '', leiBie TEXT COLLATE \"C\", lianXi TEXT COLLATE \"C\","
    " beiZhu TEXT COLLATE \"C\", zhuangTai TEXT COLLATE \"C\", chuangJian TEXT COLLATE \"C\")");
const QStringList DU_ZHE_SUO_YIN_2{
    QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS duZhe_kaHao ON duZhe (kaHao)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS duZhe_banJi ON duZhe (banJi)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS duZhe_xingMing ON duZhe (xingMing)")};
const QString SUO_YIN_DU_ZHE_2 =
    QStringLiteral("CREATE INDEX IF NOT EXISTS jieYueJiLu_duZhe ON jieYueJiLu (duZheId, guiHuan)");
// The loan records as step 2 leaves them, for a database that gets them whole.
const QString JIE_YUE_JI_LU_2 = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS jieYueJiLu (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " shuId INTEGER NOT NULL, shuMing TEXT, ISBN TEXT, jieYueRen TEXT, jieChuRiQi TEXT,"
    " yingHuanRiQi TEXT, guiHuan INTEGER NOT NULL DEFAULT 0, guiHuanRiQi TEXT,"
    " shuYiShanChu INTEGER NOT NULL DEFAULT 0, duZheId INTEGER, xuJieCiShu INTEGER NOT NULL DEFAULT 0,"
    " chaoXianQueRen TEXT)");
const QString JIE_YUE_JI_LU_2_PG = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS jieYueJiLu (id BIGSERIAL PRIMARY KEY,"
    " shuId BIGINT NOT NULL, shuMing TEXT COLLATE \"C\", ISBN TEXT COLLATE \"C\","
    " jieYueRen TEXT COLLATE \"C\", jieChuRiQi TEXT COLLATE \"C\","
    " yingHuanRiQi TEXT COLLATE \"C\", guiHuan INTEGER NOT NULL DEFAULT 0,"
    " guiHuanRiQi TEXT COLLATE \"C\", shuYiShanChu INTEGER NOT NULL DEFAULT 0, duZheId BIGINT,"
    " xuJieCiShu INTEGER NOT NULL DEFAULT 0, chaoXianQueRen TEXT COLLATE \"C\")");

// Step 3: the lent books' borrowers, on the book table every version has.
const QString SUO_YIN_JIE_YUE_RENG_3 = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS shuJi_jieYueReng ON shuJi (jieYueReng) WHERE jieYueReng IS NOT NULL AND jieYueReng <> ''");
// Step 3: an add looks its title up (titles are unique) before and after writing it; without
// this the look read every book, and one add took 0.4 s at a million books.
const QString SUO_YIN_SHU_MING_3 = QStringLiteral("CREATE INDEX IF NOT EXISTS shuJi_shuMing ON shuJi (shuMing)");

// Step 4: the holdings of a book (call number, shelf, acquisition, a lost/damaged/withdrawn
// state), how a loan was closed, and stocktakes with their scans.
const QString SHU_JI_KUO_ZHAN_4 = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS shuJiKuoZhan (shuJiId INTEGER PRIMARY KEY, suoShuHao TEXT, weiZhi TEXT,"
    " ruCang TEXT, kuCunZhuangTai TEXT, kuCunRiQi TEXT, kuCunBeiZhu TEXT)");
const QString SHU_JI_KUO_ZHAN_4_PG = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS shuJiKuoZhan (shuJiId BIGINT PRIMARY KEY, suoShuHao TEXT COLLATE \"C\","
    " weiZhi TEXT COLLATE \"C\", ruCang TEXT COLLATE \"C\", kuCunZhuangTai TEXT COLLATE \"C\","
    " kuCunRiQi TEXT COLLATE \"C\", kuCunBeiZhu TEXT COLLATE \"C\")");
const QStringList SHU_JI_KUO_ZHAN_SUO_YIN_4{
    QStringLiteral("CREATE INDEX IF NOT EXISTS shuJiKuoZhan_weiZhi ON shuJiKuoZhan (weiZhi)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS shuJiKuoZhan_suoShuHao ON shuJiKuoZhan (suoShuHao)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS shuJiKuoZhan_zhuangTai ON shuJiKuoZhan (kuCunZhuangTai)")};
const QString PAN_DIAN_4 = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS panDian (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " fanWeiLeiXing TEXT NOT NULL DEFAULT '', fanWei TEXT NOT NULL DEFAULT '', kaiShiShiJian TEXT,"
    " kaiShiRen TEXT, jieShuShiJian TEXT)");
const QString PAN_DIAN_4_PG = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS panDian (id BIGSERIAL PRIMARY KEY,"
    " fanWeiLeiXing TEXT COLLATE \"C\" NOT NULL DEFAULT '', fanWei TEXT COLLATE \"C\" NOT NULL DEFAULT '',"
    " kaiShiShiJian TEXT COLLATE \"C\", kaiShiRen TEXT COLLATE \"C\", jieShuShiJian TEXT COLLATE \"C\")");
const QString PAN_DIAN_SAO_MA_4 = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS panDianSaoMa (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " panDianId INTEGER NOT NULL, ma TEXT NOT NULL, shuJiId INTEGER, shiJian TEXT, saoMaRen TEXT, biaoJi TEXT)");
const QString PAN_DIAN_SAO_MA_4_PG = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS panDianSaoMa (id BIGSERIAL PRIMARY KEY,"
    " panDianId BIGINT NOT NULL, ma TEXT COLLATE \"C\" NOT NULL, shuJiId BIGINT, shiJian TEXT COLLATE \"C\","
    " saoMaRen TEXT COLLATE \"C\", biaoJi TEXT COLLATE \"C\")");
const QStringList PAN_DIAN_SAO_MA_SUO_YIN_4{
    QStringLiteral("CREATE INDEX IF NOT EXISTS panDianSaoMa_shu ON panDianSaoMa (panDianId, shuJiId)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS panDianSaoMa_xu ON panDianSaoMa (panDianId, id)")};
// A scanned code is looked up by id or ISBN (jiehuan::anMa); without this a stocktake's every
// scan read every book.
const QString SUO_YIN_ISBN_4 = QStringLiteral("CREATE INDEX IF NOT EXISTS shuJi_ISBN ON shuJi (ISBN)");
// The loan records as step 4 leaves them, for a database that gets them whole.
const QString JIE_YUE_JI_LU_4 = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS jieYueJiLu (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " shuId INTEGER NOT NULL, shuMing TEXT, ISBN TEXT, jieYueRen TEXT, jieChuRiQi TEXT,"
    " yingHuanRiQi TEXT, guiHuan INTEGER NOT NULL DEFAULT 0, guiHuanRiQi TEXT,"
    " shuYiShanChu INTEGER NOT NULL DEFAULT 0, duZheId INTEGER, xuJieCiShu INTEGER NOT NULL DEFAULT 0,"
    " chaoXianQueRen TEXT, guanBiFangShi TEXT)");
const QString JIE_YUE_JI_LU_4_PG = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS jieYueJiLu (id BIGSERIAL PRIMARY KEY,"
    " shuId BIGINT NOT NULL, shuMing TEXT COLLATE \"C\", ISBN TEXT COLLATE \"C\","
    " jieYueRen TEXT COLLATE \"C\", jieChuRiQi TEXT COLLATE \"C\","
    " yingHuanRiQi TEXT COLLATE \"C\", guiHuan INTEGER NOT NULL DEFAULT 0,"
    " guiHuanRiQi TEXT COLLATE \"C\", shuYiShanChu INTEGER NOT NULL DEFAULT 0, duZheId BIGINT,"
    " xuJieCiShu INTEGER NOT NULL DEFAULT 0, chaoXianQueRen TEXT COLLATE \"C\","
    " guanBiFangShi TEXT COLLATE \"C\")");

// Step 4: the statistics read the loans of a period, per day, per book and per reader, and the
// returns of a period, each from an index alone (on SQLite without a sort). The returns' index
// holds every column the returns are told apart by. (A partial index, of the returned records
// alone, left the central table empty after a refused output on the file: not used.)
const QStringList TONG_JI_SUO_YIN_4{
    QStringLiteral("CREATE INDEX IF NOT EXISTS jieYueJiLu_jieChuRi ON jieYueJiLu (jieChuRiQi)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS jieYueJiLu_shuRi ON jieYueJiLu (shuId, jieChuRiQi)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS jieYueJiLu_duZheRi ON jieYueJiLu (duZheId, jieChuRiQi)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS jieYueJiLu_guiHuanRi ON jieYueJiLu"
                   " (guiHuanRiQi, yingHuanRiQi, duZheId, guiHuan, shuYiShanChu, guanBiFangShi)")};

// A table of the current version: its name as the catalogue lists it, what creates it.
struct Biao {
    QString ming;
    QStringList wenJian;  // empty: a server's table only
    QStringList fuWuQi;
};

const QVector<Biao>& biaoJi()
{
    static const QVector<Biao> b{
        {QStringLiteral("jieyuejilu"),
         QStringList{JIE_YUE_JI_LU_4, SUO_YIN_SHU_1, SUO_YIN_YING_HUAN_1, SUO_YIN_DU_ZHE_2} + TONG_JI_SUO_YIN_4,
         QStringList{JIE_YUE_JI_LU_4_PG, SUO_YIN_SHU_1, SUO_YIN_YING_HUAN_1, SUO_YIN_DU_ZHE_2} + TONG_JI_SUO_YIN_4},
        {QStringLiteral("duzhe"), QStringList{DU_ZHE_2} + DU_ZHE_SUO_YIN_2,
         QStringList{DU_ZHE_2_PG} + DU_ZHE_SUO_YIN_2},
        {QStringLiteral("shezhi"), {SHE_ZHI_1}, {SHE_ZHI_1_PG}},
        {QStringLiteral("anquanfuben"), {}, {AN_QUAN_FU_BEN_1_PG}},
        {QStringLiteral("shujikuozhan"), QStringList{SHU_JI_KUO_ZHAN_4} + SHU_JI_KUO_ZHAN_SUO_YIN_4,
         QStringList{SHU_JI_KUO_ZHAN_4_PG} + SHU_JI_KUO_ZHAN_SUO_YIN_4},
        {QStringLiteral("pandian"), {PAN_DIAN_4}, {PAN_DIAN_4_PG}},
        {QStringLiteral("pandiansaoma"), QStringList{PAN_DIAN_SAO_MA_4} + PAN_DIAN_SAO_MA_SUO_YIN_4,
         QStringList{PAN_DIAN_SAO_MA_4_PG} + PAN_DIAN_SAO_MA_SUO_YIN_4},
    };
    return b;
}

QVector<YuJu> wuBangDing(const QStringList& sql)
{
    QVector<YuJu> r;
    for (const QString& s : sql)
        r.append({s, {}});
    return r;
}

// ---- the steps ----

// The loan records and the settings; on a server also its safety copies. A database of a
// program that kept no records gets, for each lent book, an open record with an unknown
// lending date and no due date; open records of books no longer lent are closed and their
// borrowers follow the books.
QVector<YuJu> buZhou1(bool fuWuQi)
{
    QVector<YuJu> r = fuWuQi ? wuBangDing({JIE_YUE_JI_LU_1_PG, SUO_YIN_SHU_1, SUO_YIN_YING_HUAN_1, SHE_ZHI_1_PG,
                                     AN_QUAN_FU_BEN_1_PG})
                             : wuBangDing({JIE_YUE_JI_LU_1, SUO_YIN_SHU_1, SUO_YIN_YING_HUAN_1, SHE_ZHI_1});
    const QString buTong = fuWuQi ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT");
    r += QVector<YuJu>{
        {QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen)"
                        " SELECT id, shuMing, ISBN, jieYueReng FROM shuJi s WHERE zhuangTai = ?"
                        " AND NOT EXISTS (SELECT 1 FROM jieYueJiLu j WHERE j.shuId = s.id AND j.guiHuan = 0)"),
         {YI_JIE}},
        {QStringLiteral("UPDATE jieYueJiLu SET guiHuan = 1 WHERE guiHuan = 0 AND NOT EXISTS"
                        " (SELECT 1 FROM shuJi s WHERE s.id = jieYueJiLu.shuId AND s.zhuangTai = ?)"),
         {YI_JIE}},
        {QStringLiteral("UPDATE jieYueJiLu SET jieYueRen = (SELECT jieYueReng FROM shuJi s WHERE s.id = jieYueJiLu.shuId)"
                        " WHERE guiHuan = 0 AND jieYueRen ")
             + buTong + QStringLiteral(" (SELECT jieYueReng FROM shuJi s WHERE s.id = jieYueJiLu.shuId)"),
         {}},
    };
    return r;
}

// The register of readers; a loan record learns its reader, its renewals and who confirmed a
// lend past the overdue block. Records from before keep no reader: their borrower stays a name.
QVector<YuJu> buZhou2(bool fuWuQi)
{
    // A version-1 database that lost its records gets them first, as step 1 made them.
    QVector<YuJu> r = fuWuQi ? wuBangDing({JIE_YUE_JI_LU_1_PG, SUO_YIN_SHU_1, SUO_YIN_YING_HUAN_1, DU_ZHE_2_PG})
                             : wuBangDing({JIE_YUE_JI_LU_1, SUO_YIN_SHU_1, SUO_YIN_YING_HUAN_1, DU_ZHE_2});
    r += wuBangDing(DU_ZHE_SUO_YIN_2);
    // A server made by a desk of this version and then set back keeps them.
    r += fuWuQi ? wuBangDing({QStringLiteral("ALTER TABLE jieYueJiLu ADD COLUMN IF NOT EXISTS duZheId BIGINT"),
                              QStringLiteral("ALTER TABLE jieYueJiLu ADD COLUMN IF NOT EXISTS xuJieCiShu INTEGER NOT NULL"
                                             " DEFAULT 0"),
                              QStringLiteral("ALTER TABLE jieYueJiLu ADD COLUMN IF NOT EXISTS chaoXianQueRen TEXT"
                                             " COLLATE \"C\"")})
                : wuBangDing({QStringLiteral("ALTER TABLE jieYueJiLu ADD COLUMN duZheId INTEGER"),
                              QStringLiteral("ALTER TABLE jieYueJiLu ADD COLUMN xuJieCiShu INTEGER NOT NULL DEFAULT 0"),
                              QStringLiteral("ALTER TABLE jieYueJiLu ADD COLUMN chaoXianQueRen TEXT")});
    r += wuBangDing({SUO_YIN_DU_ZHE_2});
    return r;
}

// Step 3: the borrowers' names, which the lending panel offers as it opens, come from an index
// of the lent books instead of a read of every book; the titles get an index for the add. On a server also trigram indexes on the
// folded text (store::fangYan::like) of every column the fuzzy searches of books and loan
// records compare, so that a search reads the rows that match instead of folding every row.
// pg_trgm is a trusted extension that the owner of the tables may add; where it cannot be
// added (not installed, no right to create it in the database) the server goes on without
// those indexes, as fast as before, and the server's log says why. Only the owner of the
// tables takes the step, as any other. SQLite reads every row for a LIKE that starts with a
// wildcard, indexed or not: a file gets no search index.
QVector<YuJu> buZhou3(bool fuWuQi)
{
    const YuJu jieYueReng{SUO_YIN_JIE_YUE_RENG_3, {}};
    const YuJu shuMing{SUO_YIN_SHU_MING_3, {}};
    if (!fuWuQi)
        return {jieYueReng, shuMing};
    const QStringList shuJi{QStringLiteral("id"),        QStringLiteral("shuMing"),    QStringLiteral("zuoZhe"),
                            QStringLiteral("ISBN"),      QStringLiteral("yeShu"),      QStringLiteral("jiaGe"),
                            QStringLiteral("chuBanShe"), QStringLiteral("chuBanRiQi"), QStringLiteral("zhuangTai"),
                            QStringLiteral("jieYueReng"), QStringLiteral("beiZhu")};
    const QStringList jieYue{QStringLiteral("shuMing"), QStringLiteral("ISBN"), QStringLiteral("jieYueRen")};
    QString suoYin;
    auto jia = [&suoYin](const QString& biao, const QStringList& lie) {
        for (const QString& l : lie)
            suoYin += QStringLiteral("CREATE INDEX IF NOT EXISTS %1_sou_%2 ON %1 USING gin"
                                     " (lower(CAST(%2 AS TEXT) COLLATE \"C\") gin_trgm_ops);\n")
                          .arg(biao, l);
    };
    jia(QStringLiteral("shuJi"), shuJi);
    jia(QStringLiteral("jieYueJiLu"), jieYue);
    return {{QStringLiteral(
                 "DO $$\n"
                 "BEGIN\n"
                 "IF NOT pg_has_role((SELECT relowner FROM pg_class WHERE oid = 'shuji'::regclass), 'USAGE') THEN\n"
                 "  RAISE EXCEPTION 'must be owner of table shuji' USING ERRCODE = 'insufficient_privilege';\n"
                 "END IF;\n"
                 "BEGIN\n"
                 "  CREATE EXTENSION IF NOT EXISTS pg_trgm;\n"
                 "EXCEPTION WHEN OTHERS THEN\n"
                 "  RAISE WARNING 'ink-skiff: no trigram indexes for searches: %', SQLERRM;\n"
                 "END;\n"
                 "IF EXISTS (SELECT 1 FROM pg_opclass WHERE opcname = 'gin_trgm_ops' AND pg_opclass_is_visible(oid))"
                 " THEN\n")
                 + suoYin + QStringLiteral("END IF;\nEND $$"),
             {}},
            jieYueReng,
            shuMing};
}

// Step 4: the holdings of books, stocktakes and their scans in tables of their own, and how a
// loan record was closed (NULL: returned, or open). A version-3 database that lost its loan
// records gets them first, as step 2 left them.
QVector<YuJu> buZhou4(bool fuWuQi)
{
    QVector<YuJu> r =
        fuWuQi ? wuBangDing({JIE_YUE_JI_LU_2_PG, SUO_YIN_SHU_1, SUO_YIN_YING_HUAN_1, SUO_YIN_DU_ZHE_2,
                             QStringLiteral("ALTER TABLE jieYueJiLu ADD COLUMN IF NOT EXISTS guanBiFangShi TEXT"
                                            " COLLATE \"C\""),
                             SHU_JI_KUO_ZHAN_4_PG, PAN_DIAN_4_PG, PAN_DIAN_SAO_MA_4_PG})
               : wuBangDing({JIE_YUE_JI_LU_2, SUO_YIN_SHU_1, SUO_YIN_YING_HUAN_1, SUO_YIN_DU_ZHE_2,
                             QStringLiteral("ALTER TABLE jieYueJiLu ADD COLUMN guanBiFangShi TEXT"), SHU_JI_KUO_ZHAN_4,
                             PAN_DIAN_4, PAN_DIAN_SAO_MA_4});
    r += wuBangDing(SHU_JI_KUO_ZHAN_SUO_YIN_4 + PAN_DIAN_SAO_MA_SUO_YIN_4 + QStringList{SUO_YIN_ISBN_4});
    r += wuBangDing(TONG_JI_SUO_YIN_4);
    return r;
}

// ---- running them ----

// Any number the program's desks agree on, so that only one of them changes the schema.
const qlonglong SUO = 0x696e6b736b696666LL;
const QString GUAN_LI_YUAN = QStringLiteral("admin");
const QStringList JI_CHU_BIAO{QStringLiteral("users"), QStringLiteral("shuji")};

bool shiFuWuQi(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

bool zhiXing(QSqlQuery& q, const YuJu& y)
{
    q.setForwardOnly(true);
    // The PostgreSQL driver prepares with PREPARE, which takes no CREATE.
    if (y.bangDing.isEmpty() && q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL)
        return q.exec(y.sql);
    if (!q.prepare(y.sql))
        return false;
    for (const QVariant& v : y.bangDing)
        q.addBindValue(v);
    return q.exec();
}

// What a database holds of what the program needs.
struct ZhuangTai {
    int banBen = 0;
    QSet<QString> biao;  // the program's tables that are there, lower case
    bool guanLiYuan = false;
};

QStringList chengXuBiaoMing(bool fuWuQi)
{
    QStringList r = JI_CHU_BIAO;
    for (const Biao& b : biaoJi())
        if (fuWuQi || !b.wenJian.isEmpty())
            r << b.ming;
    return r;
}

// Reads only. Stops after the version when it is newer than this program.
QString du(QSqlDatabase& db, ZhuangTai* z)
{
    QString cuoWu;
    z->banBen = duBanBen(db, &cuoWu);
    if (z->banBen < 0)
        return cuoWu;
    if (z->banBen > BAN_BEN)
        return QString();
    const bool fuWuQi = shiFuWuQi(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The names are the program's own, never typed text.
    const QString sql = fuWuQi ? QStringLiteral("SELECT n FROM unnest(ARRAY['%1']) n WHERE to_regclass(n) IS NOT NULL")
                                     .arg(chengXuBiaoMing(true).join(QStringLiteral("', '")))
                               : QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'");
    if (!q.exec(sql))
        return q.lastError().text();
    while (q.next())
        z->biao.insert(q.value(0).toString());
    if (q.lastError().isValid())
        return q.lastError().text();
    if (z->biao.contains(QStringLiteral("users"))) {
        if (!q.exec(QStringLiteral("SELECT 1 FROM users WHERE id = 1")))
            return q.lastError().text();
        z->guanLiYuan = q.next();
    }
    return QString();
}

QStringList queShao(const ZhuangTai& z, bool fuWuQi)
{
    QStringList r;
    for (const QString& b : chengXuBiaoMing(fuWuQi))
        if (!z.biao.contains(b))
            r << b;
    return r;
}

bool youShiYaoZuo(const ZhuangTai& z, bool fuWuQi)
{
    return z.banBen < BAN_BEN || !z.guanLiYuan || !queShao(z, fuWuQi).isEmpty();
}

// The built-in administrator, unless a row with id 1 is there (whatever its name and password).
QVector<YuJu> guanLiYuan(const QString& haXi, bool fuWuQi)
{
    QVector<YuJu> r{{QStringLiteral("INSERT INTO users (id, \"user\", password, leiXing) SELECT 1, ?, ?, ?"
                                    " WHERE NOT EXISTS (SELECT 1 FROM users WHERE id = 1)"),
                     {GUAN_LI_YUAN, haXi, LEI_XING_ADMIN}}};
    // Accounts added later take the next id after the highest, which the sequence then follows.
    if (fuWuQi)
        r.append({QStringLiteral("SELECT setval(pg_get_serial_sequence('users', 'id'), GREATEST(MAX(id),"
                                 " COALESCE(pg_sequence_last_value(pg_get_serial_sequence('users', 'id')::regclass),"
                                 " 0))) FROM users"),
                  {}});
    return r;
}

// The base tables that are missing, as a first start makes them. SQLite keeps the text of a
// CREATE TABLE without its IF NOT EXISTS: a table made here reads exactly as one of a first start.
QVector<YuJu> jiChuBiao(const ZhuangTai& z, bool fuWuQi)
{
    const QStringList moShi = fuWuQi ? store::fuWuQiMoShi() : store::wenJianMoShi();
    QVector<YuJu> r;
    for (int i = 0; i < JI_CHU_BIAO.size(); ++i) {
        if (z.biao.contains(JI_CHU_BIAO[i]))
            continue;
        QString s = moShi.at(i);
        if (!fuWuQi)
            s.replace(0, 12, QStringLiteral("CREATE TABLE IF NOT EXISTS"));
        r.append({s, {}});
    }
    return r;
}

// The statements of the steps after `cong` up to `dao`, and the version they leave.
QVector<YuJu> buZhouYuJu(int cong, int dao, bool fuWuQi)
{
    QVector<YuJu> r;
    for (const BuZhou& b : buZhou())
        if (b.banBen > cong && b.banBen <= dao)
            r += b.yuJu(fuWuQi);
    r.append(sheBanBen(dao, fuWuQi));
    return r;
}

// A transaction that changes the schema: on SQLite with the write lock from its start, on a
// server behind the lock the desks share. Empty when it began.
QString kaiShi(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!shiFuWuQi(db))
        return q.exec(QStringLiteral("BEGIN IMMEDIATE")) ? QString() : q.lastError().text();
    if (!db.transaction())
        return db.lastError().text();
    // An administrator's terminal gets the outcome, not a notice for every table that is there.
    if (!zhiXing(q, {QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {SUO}})
        || !q.exec(QStringLiteral("SET LOCAL client_min_messages = warning"))) {
        const QString cuoWu = q.lastError().text();
        q.finish();
        db.rollback();
        return cuoWu;
    }
    return QString();
}

// Runs `yuJu` in the open transaction on the query `q`, which the caller keeps until it has
// rolled back: a server frees no statement inside a failed transaction. The driver's error,
// or an invalid one.
QSqlError yunXing(QSqlQuery& q, const QVector<YuJu>& yuJu)
{
    for (const YuJu& y : yuJu) {
        if (!zhiXing(q, y))
            return q.lastError();
        q.finish();
    }
    return QSqlError();
}

void huiGun(QSqlDatabase& db)
{
    if (db.isOpen())
        db.rollback();
}

// A role that may read and write the rows but not create or change tables.
bool meiQuanXian(const QSqlError& e)
{
    return e.nativeErrorCode() == QLatin1String("42501");
}

QString fuWuQiBuNengGai(int banBen, const QStringList& queShaoBiao, const QString& cuoWu)
{
    QString xuYao;
    if (queShaoBiao.contains(QStringLiteral("users")))
        xuYao = QStringLiteral("服务器上的数据库还没有本程序的表，要先建好。");
    else if (banBen < BAN_BEN)
        xuYao = QStringLiteral("服务器上的数据库是第%1版，本程序需要第%2版，要先升级。").arg(banBen).arg(BAN_BEN);
    else
        xuYao = QStringLiteral("服务器上的数据库缺少表（%1），要先补上。").arg(queShaoBiao.join(QStringLiteral("、")));
    return xuYao
           + QStringLiteral("这需要建表和改表的权限，当前的数据库用户没有。请服务器的管理员用数据库的所有者"
                            "（或有这些权限的用户）启动一次本程序，再让这个用户得到新表的权限，各终端就能照常使用。（")
           + cuoWu + QStringLiteral("）");
}

}  // namespace

const QVector<BuZhou>& buZhou()
{
    static const QVector<BuZhou> b{
        {1, buZhou1},
        {2, buZhou2},
        {3, buZhou3},
        {4, buZhou4},
    };
    return b;
}

QVector<YuJu> buZhouBiao(bool fuWuQi)
{
    QVector<YuJu> r;
    for (const Biao& b : biaoJi())
        r += wuBangDing(fuWuQi ? b.fuWuQi : b.wenJian);
    return r;
}

QVector<YuJu> jiChuSuoYin()
{
    return {{SUO_YIN_JIE_YUE_RENG_3, {}}};
}

YuJu sheBanBen(int banBen, bool fuWuQi)
{
    if (fuWuQi)
        return {QStringLiteral("INSERT INTO sheZhi (ming, zhi) VALUES (?, ?) ON CONFLICT (ming) DO UPDATE SET zhi ="
                               " EXCLUDED.zhi"),
                {BAN_BEN_MING, QString::number(banBen)}};
    // A pragma takes no bound value; the number is the program's own.
    return {QStringLiteral("PRAGMA user_version = %1").arg(banBen), {}};
}

int duBanBen(QSqlDatabase& db, QString* cuoWu)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!shiFuWuQi(db)) {
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            *cuoWu = q.lastError().text();
            return -1;
        }
        return q.value(0).toInt();
    }
    if (!q.exec(QStringLiteral("SELECT to_regclass('shezhi') IS NOT NULL")) || !q.next()) {
        *cuoWu = q.lastError().text();
        return -1;
    }
    if (!q.value(0).toBool())
        return 0;
    if (!zhiXing(q, {QStringLiteral("SELECT zhi FROM sheZhi WHERE ming = ?"), {BAN_BEN_MING}})) {
        *cuoWu = q.lastError().text();
        return -1;
    }
    if (!q.next())
        return q.lastError().isValid() ? (*cuoWu = q.lastError().text(), -1) : 0;
    bool ok = false;
    const int banBen = q.value(0).toString().toInt(&ok);
    if (!ok || banBen < 0) {
        *cuoWu = QStringLiteral("sheZhi.%1 is no version: %2").arg(BAN_BEN_MING, q.value(0).toString());
        return -1;
    }
    return banBen;
}

QString taiXin(int banBen)
{
    if (banBen <= BAN_BEN)
        return QString();
    return QStringLiteral("数据库来自较新版本的程序（数据库第%1版，本程序只认识到第%2版），为了不损坏它，"
                          "本程序没有打开，也没有改动它。请使用新版本的程序。")
        .arg(banBen)
        .arg(BAN_BEN);
}

QString wenJianShengJi(QSqlDatabase& db)
{
    QString cuoWu;
    for (;;) {
        const int banBen = duBanBen(db, &cuoWu);
        if (banBen < 0)
            return cuoWu;
        if (banBen > BAN_BEN)
            return taiXin(banBen);
        if (banBen == BAN_BEN)
            return QString();
        cuoWu = kaiShi(db);
        if (!cuoWu.isEmpty())
            return cuoWu;
        QSqlQuery q(db);
        const QSqlError e = yunXing(q, buZhouYuJu(banBen, banBen + 1, false));
        if (e.isValid() || !db.commit()) {
            cuoWu = e.isValid() ? e.text() : db.lastError().text();
            huiGun(db);
            return cuoWu;
        }
    }
}

QString zhunBeiWaiLai(QSqlDatabase& db)
{
    QString cuoWu = wenJianShengJi(db);
    if (!cuoWu.isEmpty())
        return cuoWu;
    cuoWu = kaiShi(db);
    if (!cuoWu.isEmpty())
        return cuoWu;
    QSqlQuery q(db);
    const QSqlError e = yunXing(q, jieyue::duiQi(false));
    if (e.isValid() || !db.commit()) {
        cuoWu = e.isValid() ? e.text() : db.lastError().text();
        huiGun(db);
    }
    return cuoWu;
}

QString fuWuQiShengJiYuJu(QSqlDatabase& db, QVector<YuJu>* yuJu)
{
    {
        QSqlQuery q(db);
        if (!zhiXing(q, {QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {SUO}}))
            return q.lastError().text();
    }
    ZhuangTai z;
    const QString cuoWu = du(db, &z);
    if (!cuoWu.isEmpty())
        return cuoWu;
    if (z.banBen > BAN_BEN)
        return taiXin(z.banBen);
    *yuJu = jiChuBiao(z, true);
    if (z.banBen < BAN_BEN)
        *yuJu += buZhouYuJu(z.banBen, BAN_BEN, true);
    return QString();
}

KaiJieGuo shengJi(QSqlDatabase& db, const std::function<QString()>& xieQian)
{
    KaiJieGuo jg;
    const bool fuWuQi = shiFuWuQi(db);
    ZhuangTai z;
    jg.cuoWu = du(db, &z);
    if (!jg.cuoWu.isEmpty())
        return jg;
    // The version as last seen: anything but this program's means nothing may run on it.
    int banBen = z.banBen;
    auto shiBai = [&](const QString& cuoWu) {
        jg.cuoWu = cuoWu;
        jg.juJue = banBen != BAN_BEN;
        return jg;
    };
    if (banBen > BAN_BEN)
        return shiBai(taiXin(banBen));
    if (!youShiYaoZuo(z, fuWuQi)) {
        jg.jieJu = store::JieJu::Wan;
        return jg;
    }
    if (xieQian) {
        jg.cuoWu = xieQian();
        if (!jg.cuoWu.isEmpty())
            return jg;
    }
    // The hash costs a noticeable moment: made before the lock, and only when it is needed.
    QString haXi;
    if (!z.guanLiYuan)
        haXi = mima::haXi(mima::chuShiMiMa());
    // A first transaction, then one for each further step; another desk may have done any of it.
    for (;;) {
        const QString kai = kaiShi(db);
        if (!kai.isEmpty())
            return shiBai(kai);
        z = ZhuangTai();
        QString cuoWu = du(db, &z);
        if (cuoWu.isEmpty()) {
            banBen = z.banBen;
            cuoWu = taiXin(banBen);
        }
        if (!cuoWu.isEmpty()) {
            huiGun(db);
            return shiBai(cuoWu);
        }
        const bool xin = !z.biao.contains(QStringLiteral("users"));
        const QStringList que = queShao(z, fuWuQi);
        QVector<YuJu> yuJu = jiChuBiao(z, fuWuQi);
        if (!z.guanLiYuan) {
            if (haXi.isEmpty())
                haXi = mima::haXi(mima::chuShiMiMa());
            if (haXi.isEmpty()) {
                huiGun(db);
                return shiBai(QStringLiteral("cannot hash the initial password"));
            }
            yuJu += guanLiYuan(haXi, fuWuQi);
        }
        int dao = banBen;
        if (banBen < BAN_BEN) {
            // A new database gets every step with its first tables, so a kill leaves nothing or all.
            dao = xin && banBen == 0 ? BAN_BEN : banBen + 1;
            yuJu += buZhouYuJu(banBen, dao, fuWuQi);
            // A step that made the loan records anew: lent books get theirs back.
            if (!xin && que.contains(QStringLiteral("jieyuejilu")))
                yuJu += jieyue::duiQi(fuWuQi);
        } else if (!que.isEmpty()) {
            // Damage at the current version: the missing tables as it has them, and loan
            // records again for lent books that lost theirs.
            for (const Biao& b : biaoJi())
                if (que.contains(b.ming))
                    yuJu += wuBangDing(fuWuQi ? b.fuWuQi : b.wenJian);
            yuJu += jieyue::duiQi(fuWuQi);
        }
        if (yuJu.isEmpty()) {
            huiGun(db);
            jg.jieJu = store::JieJu::Wan;
            return jg;
        }
        QSqlQuery q(db);
        const QSqlError e = yunXing(q, yuJu);
        if (e.isValid() || !db.commit()) {
            const QSqlError f = e.isValid() ? e : db.lastError();
            huiGun(db);
            return shiBai(fuWuQi && meiQuanXian(f) ? fuWuQiBuNengGai(banBen, que, f.text()) : f.text());
        }
        jg.xinJian = jg.xinJian || xin;
        banBen = dao;
        if (banBen == BAN_BEN) {
            jg.jieJu = store::JieJu::Wan;
            return jg;
        }
    }
}

}  // namespace qianyi
