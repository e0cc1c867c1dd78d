// The schema's version: a database of an earlier program is brought up by the steps once, and
// the start after that defines and writes nothing; a database of a newer program is refused
// and left as it is; on a server, a desk role with data rights alone starts and works on a
// current schema, and is told in words when a step is due that it may not run.
#include "anquanfuben.h"
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "kujia.h"
#include "loans.h"
#include "password.h"
#include "qianyi.h"
#include "users.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QtTest>

#include <sqlite3.h>

namespace {

const QDate D0(2026, 3, 10);
const QString JUE_SE = QStringLiteral("inkskiff_desk");

bool pg()
{
    return pgceshi::kaiQi();
}

QString pgZhiXing(const QStringList& sql)
{
    return pgceshi::zhiXing(pgceshi::kuMing(), sql);
}

// Runs `sql` on the live database through a connection of its own (the file read-only unless
// `xie`); every row as "a|b|…", or one row "error: …".
QStringList zhuDu(const QString& sql, bool xie = false)
{
    const QString ming = QStringLiteral("tst_migration_zhu");
    QStringList r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(pg() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), ming);
        if (pg()) {
            db.setHostName(pgceshi::muLu());
            db.setUserName(QStringLiteral("inkskiff"));
            db.setDatabaseName(pgceshi::kuMing());
        } else {
            db.setDatabaseName(store::shuJuKuLuJing());
            if (!xie)
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        if (!db.open()) {
            r << QStringLiteral("error: ") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                r << QStringLiteral("error: ") + q.lastError().text();
            while (q.isSelect() && q.next()) {
                QStringList h;
                for (int c = 0; c < q.record().count(); ++c)
                    h << q.value(c).toString();
                r << h.join(QLatin1Char('|'));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(ming);
    return r;
}

// Statements on the live database, as another program would run them; empty when all ran.
QString zhuXie(const QStringList& sql)
{
    if (pg())
        return pgZhiXing(sql);
    for (const QString& s : sql) {
        const QStringList r = zhuDu(s, true);
        if (!r.isEmpty() && r.first().startsWith(QLatin1String("error: ")))
            return s + QStringLiteral(": ") + r.first();
    }
    return QString();
}

QString banBen()
{
    return zhuDu(pg() ? QStringLiteral("SELECT zhi FROM sheZhi WHERE ming = 'moShiBanBen'")
                      : QStringLiteral("PRAGMA user_version"))
        .value(0);
}

QString sheBanBen(int banBen)
{
    return zhuXie({pg() ? QStringLiteral("UPDATE sheZhi SET zhi = '%1' WHERE ming = 'moShiBanBen'").arg(banBen)
                        : QStringLiteral("PRAGMA user_version = %1").arg(banBen)});
}

// The program's tables that are there, lower case.
QStringList biao()
{
    return zhuDu(pg() ? QStringLiteral("SELECT table_name FROM information_schema.tables"
                                       " WHERE table_schema = 'public' AND table_name <> 'ceshi_ddl' ORDER BY 1")
                      : QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'"
                                       " AND name <> 'sqlite_sequence' ORDER BY 1"));
}

// Everything a refused open must leave as it was: the file's bytes and the files beside it,
// or the server's tables and rows.
QStringList zhuangTai()
{
    if (!pg()) {
        QFile f(store::shuJuKuLuJing());
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("no file")};
        return QStringList{QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())}
               + QFileInfo(store::shuJuKuLuJing()).dir().entryList(QDir::Files | QDir::Hidden);
    }
    const QStringList biaoMing = biao();
    QStringList r = biaoMing;
    for (const QString& b : biaoMing)
        r += zhuDu(QStringLiteral("SELECT '%1', * FROM %1 ORDER BY 2").arg(b));
    return r;
}

// The loan records as "shuId|jieYueRen|guiHuan|jieChuRiQi".
QStringList jiLu()
{
    QStringList r;
    for (const store::Hang& h : store::duHang({QStringLiteral("SELECT shuId, jieYueRen, guiHuan, jieChuRiQi FROM"
                                                              " jieYueJiLu ORDER BY shuId, id"),
                                               {}},
                                              4)
                                    .hang)
        r << h.join(QLatin1Char('|'));
    return r;
}

void zengShu(store::Id id, const QString& shuMing)
{
    shuji::ShuJi s;
    s.shuMing = shuMing;
    s.zhuangTai = WEI_JIE;
    const store::JieGuo jg = shuji::zengJia(id, s, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
}

// What takes a database of this version back to version 3, its rows kept; `jieYue` false
// drops the loan records too.
QStringList zuiBan3(bool jieYue = true)
{
    return {QStringLiteral("DROP INDEX jieYueJiLu_jieChuRi"), QStringLiteral("DROP INDEX jieYueJiLu_shuRi"),
            QStringLiteral("DROP INDEX jieYueJiLu_duZheRi"), QStringLiteral("DROP INDEX jieYueJiLu_guiHuanRi"),
            QStringLiteral("DROP TABLE shuJiKuoZhan"), QStringLiteral("DROP TABLE panDianSaoMa"),
            QStringLiteral("DROP TABLE panDian"),
            jieYue ? QStringLiteral("ALTER TABLE jieYueJiLu DROP COLUMN guanBiFangShi")
                   : QStringLiteral("DROP TABLE jieYueJiLu")};
}

// ---- databases as earlier programs left them: no version anywhere ----

QStringList jiuJiChu()
{
    if (pg())
        return {QStringLiteral("CREATE TABLE users (id BIGSERIAL PRIMARY KEY, \"user\" TEXT COLLATE \"C\" NOT NULL,"
                               " password TEXT COLLATE \"C\", leiXing TEXT COLLATE \"C\")"),
                QStringLiteral("CREATE TABLE shuJi (id BIGINT PRIMARY KEY, shuMing TEXT COLLATE \"C\" NOT NULL,"
                               " zuoZhe TEXT COLLATE \"C\", ISBN TEXT COLLATE \"C\", yeShu TEXT COLLATE \"C\","
                               " jiaGe TEXT COLLATE \"C\", chuBanShe TEXT COLLATE \"C\", chuBanRiQi TEXT COLLATE \"C\","
                               " zhuangTai TEXT COLLATE \"C\", jieYueReng TEXT COLLATE \"C\", beiZhu TEXT COLLATE \"C\")")};
    return {QStringLiteral("CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT,user VARCHAR(10) NOT NULL,"
                           "password VARCHAR(10),leiXing VARCHAR(10))"),
            QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY AUTOINCREMENT,shuMing VARCHAR(100) NOT NULL,"
                           "zuoZhe VARCHAR(100),ISBN VARCHAR(100),yeShu VARCHAR(100),jiaGe VARCHAR(100),"
                           "chuBanShe VARCHAR(100),chuBanRiQi VARCHAR(100),zhuangTai VARCHAR(100),"
                           "jieYueReng VARCHAR(100),beiZhu VARCHAR(200))")};
}

// The loan tables of the program that came before versions; on a server with or without the
// safety copies of its last release.
QStringList jiuJieYue(bool anQuanFuBen = true)
{
    if (pg()) {
        QStringList r{
            QStringLiteral("CREATE TABLE jieYueJiLu (id BIGSERIAL PRIMARY KEY, shuId BIGINT NOT NULL,"
                           " shuMing TEXT COLLATE \"C\", ISBN TEXT COLLATE \"C\", jieYueRen TEXT COLLATE \"C\","
                           " jieChuRiQi TEXT COLLATE \"C\", yingHuanRiQi TEXT COLLATE \"C\","
                           " guiHuan INTEGER NOT NULL DEFAULT 0, guiHuanRiQi TEXT COLLATE \"C\","
                           " shuYiShanChu INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE INDEX jieYueJiLu_shu ON jieYueJiLu (shuId, guiHuan)"),
            QStringLiteral("CREATE INDEX jieYueJiLu_yingHuan ON jieYueJiLu (guiHuan, yingHuanRiQi)"),
            QStringLiteral("CREATE TABLE sheZhi (ming TEXT COLLATE \"C\" PRIMARY KEY, zhi TEXT COLLATE \"C\")")};
        if (anQuanFuBen)
            r << QStringLiteral("CREATE TABLE anQuanFuBen (id BIGSERIAL PRIMARY KEY, shiJian TIMESTAMPTZ NOT NULL"
                                " DEFAULT now(), zhongLei TEXT COLLATE \"C\" NOT NULL, caoZuoRen TEXT COLLATE \"C\","
                                " shuJu BYTEA NOT NULL)");
        return r;
    }
    return {QStringLiteral("CREATE TABLE jieYueJiLu (id INTEGER PRIMARY KEY AUTOINCREMENT, shuId INTEGER NOT NULL,"
                           " shuMing TEXT, ISBN TEXT, jieYueRen TEXT, jieChuRiQi TEXT, yingHuanRiQi TEXT,"
                           " guiHuan INTEGER NOT NULL DEFAULT 0, guiHuanRiQi TEXT,"
                           " shuYiShanChu INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE INDEX jieYueJiLu_shu ON jieYueJiLu (shuId, guiHuan)"),
            QStringLiteral("CREATE INDEX jieYueJiLu_yingHuan ON jieYueJiLu (guiHuan, yingHuanRiQi)"),
            QStringLiteral("CREATE TABLE sheZhi (ming TEXT PRIMARY KEY, zhi TEXT)")};
}

// Two accounts (the administrator with the clear password of an old file), a book on the
// shelf and two lent ones.
const QStringList JIU_HANG{
    QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES ('admin', 'tulip', 'admin'),"
                   " ('li', 'pw', 'normal')"),
    QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES (1, '一', 'I1', '未借', ''),"
                   " (2, '二', 'I2', '已借', '张三'), (3, '三', 'I3', '已借', '李四')")};

// ---- what a start runs ----

QStringList yuJuJiLu;
bool jiLuZhong = false;

int genZong(unsigned leiXing, void*, void*, void* sql)
{
    if (leiXing == SQLITE_TRACE_STMT && jiLuZhong)
        yuJuJiLu << QString::fromUtf8(static_cast<const char*>(sql));
    return 0;
}

int anZhuangGenZong(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, genZong, nullptr);
    return SQLITE_OK;
}

// While it lives, every statement that defines or changes something is recorded: on SQLite
// through the library's trace hook, which the driver plug-in shares, on every connection
// opened meanwhile; on a server by an event trigger on every command that defines.
class BianGengJiLu
{
public:
    BianGengJiLu()
    {
        if (pg()) {
            cuoWu = pgZhiXing({QStringLiteral("CREATE TABLE ceshi_ddl (tag TEXT)"),
                               QStringLiteral("GRANT INSERT ON ceshi_ddl TO PUBLIC"),
                               QStringLiteral("CREATE FUNCTION ceshi_ddl_ji() RETURNS event_trigger LANGUAGE plpgsql"
                                              " AS $$ BEGIN INSERT INTO ceshi_ddl VALUES (tg_tag); END $$"),
                               QStringLiteral("CREATE EVENT TRIGGER ceshi_ddl ON ddl_command_start"
                                              " EXECUTE FUNCTION ceshi_ddl_ji()")});
        } else {
            yuJuJiLu.clear();
            jiLuZhong = true;
        }
    }
    ~BianGengJiLu()
    {
        jiLuZhong = false;
        if (pg())
            pgZhiXing({QStringLiteral("DROP EVENT TRIGGER IF EXISTS ceshi_ddl"),
                       QStringLiteral("DROP FUNCTION IF EXISTS ceshi_ddl_ji()"),
                       QStringLiteral("DROP TABLE IF EXISTS ceshi_ddl")});
    }
    BianGengJiLu(const BianGengJiLu&) = delete;
    BianGengJiLu& operator=(const BianGengJiLu&) = delete;

    QStringList bianGeng() const
    {
        if (pg())
            return zhuDu(QStringLiteral("SELECT tag FROM ceshi_ddl"));
        static const QRegularExpression gai(
            QStringLiteral("^\\s*(CREATE|ALTER|DROP|INSERT|UPDATE|DELETE|REPLACE|VACUUM|REINDEX|PRAGMA\\s+\\w+\\s*=)"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList r;
        for (const QString& s : yuJuJiLu)
            if (gai.match(s).hasMatch())
                r << s;
        return r;
    }
    QString cuoWu;
};

// ---- a desk role with data rights alone ----

// As the README makes it: no CREATE anywhere, owner of nothing.
QString jueSe()
{
    return pgZhiXing(
        {QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$").arg(JUE_SE),
         QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(JUE_SE),
         QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(JUE_SE),
         QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(JUE_SE)});
}

// The program's connection made anew for the server role `yongHu`, as a desk configured so.
void huanYongHu(const QString& yongHu)
{
    store::lianJie().close();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    QSettings s(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
    s.setValue(QStringLiteral("database/user"), yongHu);
    s.sync();
    store::tianJiaLianJie();
}

// The trigram indexes of the searches that are there, by name.
QStringList souSuoSuoYin()
{
    return zhuDu(QStringLiteral("SELECT lower(indexname) FROM pg_indexes WHERE indexname LIKE '%\\_sou\\_%'"
                                " ORDER BY 1"));
}

// The server's plan for the book search of `t`, with reading every row ruled out wherever
// a trigram index can serve.
QString souSuoJiHua(const QString& t)
{
    const store::YuJu y = shuji::moHuChaXunYuJu(t);
    QString sql = y.sql;
    for (const QVariant& v : y.bangDing) {
        const int k = sql.indexOf(QLatin1Char('?'));
        sql.replace(k, 1, QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    }
    QStringList jiHua;
    const QString ming = QStringLiteral("tst_migration_jihua");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), ming);
        db.setHostName(pgceshi::muLu());
        db.setUserName(QStringLiteral("inkskiff"));
        db.setDatabaseName(pgceshi::kuMing());
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("SET enable_seqscan = off"))
            || !q.exec(QStringLiteral("SET enable_indexscan = off")) || !q.exec(QStringLiteral("EXPLAIN ") + sql))
            jiHua << QStringLiteral("error: ") + db.lastError().text() + q.lastError().text();
        while (q.next())
            jiHua << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(ming);
    return jiHua.join(QLatin1Char('\n'));
}

QStringList souSuo(const QString& t)
{
    QStringList ids;
    for (const store::Hang& h : store::duHang(shuji::moHuChaXunYuJu(t), 11).hang)
        ids << h.first();
    return ids;
}

// The next start of the same database finds no step due: it defines and writes nothing.
void naXiaCiBuBian(KuJia& k)
{
    const QStringList qian = zhuangTai();
    store::lianJie().close();
    {
        BianGengJiLu ji;
        QCOMPARE(ji.cuoWu, QString());
        k.kai();
        QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
        QCOMPARE(ji.bianGeng(), QStringList());
    }
    QCOMPARE(zhuangTai(), qian);
}

}  // namespace

class tst_migration : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void olderDatabaseIsBroughtUpOnce_data();
    void olderDatabaseIsBroughtUpOnce();
    void holdingsComeWithTheirStep_data();
    void holdingsComeWithTheirStep();
    void newerDatabaseIsRefusedUnchanged_data();
    void newerDatabaseIsRefusedUnchanged();
    void searchIndexesComeWithTheirStep();
    void searchIndexesAreLeftOutWithoutTheExtension();
    void dataRightsAloneStartAndWork();
    void dataRightsAloneAreToldWhatIsDue_data();
    void dataRightsAloneAreToldWhatIsDue();
};

void tst_migration::initTestCase()
{
    QVERIFY(mima::chuShiHua());
    QCOMPARE(qianyi::buZhou().size(), qianyi::BAN_BEN);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(anZhuangGenZong));
}

void tst_migration::olderDatabaseIsBroughtUpOnce_data()
{
    QTest::addColumn<QStringList>("yuJu");  // after the two tables of the first program and their rows
    QTest::addColumn<QStringList>("jiLuHou");
    QTest::addColumn<int>("jieQi");
    const QString jiLu2 = QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi,"
                                         " yingHuanRiQi) VALUES (2, '二', 'I2', '张三', '2026-03-01', '2026-03-31')");
    QTest::newRow("the first program: two tables") << QStringList() << QStringList{"2|张三|0|", "3|李四|0|"} << 30;
    QTest::newRow("loan tables, a lent book without its record")
        << jiuJieYue() + QStringList{jiLu2, QStringLiteral("INSERT INTO sheZhi (ming, zhi) VALUES ('jieQi', '14')")}
        << QStringList{"2|张三|0|2026-03-01", "3|李四|0|"} << 14;
    // Book 1 is on the shelf and book 3 lent to 李四, as a program without records left them.
    QTest::newRow("records out of line with their books")
        << jiuJieYue()
               + QStringList{QStringLiteral("INSERT INTO jieYueJiLu (shuId, shuMing, ISBN, jieYueRen, jieChuRiQi,"
                                            " yingHuanRiQi) VALUES (1, '一', 'I1', '王五', '2026-03-02', '2026-04-01'),"
                                            " (3, '三', 'I3', '老李', '2026-03-03', '2026-04-02')")}
        << QStringList{"1|王五|1|2026-03-02", "2|张三|0|", "3|李四|0|2026-03-03"} << 30;
    if (pg())
        QTest::newRow("a server before its safety copies")
            << jiuJieYue(false) + QStringList{jiLu2} << QStringList{"2|张三|0|2026-03-01", "3|李四|0|"} << 30;
}

void tst_migration::olderDatabaseIsBroughtUpOnce()
{
    QFETCH(QStringList, yuJu);
    QFETCH(QStringList, jiLuHou);
    QFETCH(int, jieQi);
    KuJia k(false);
    QVERIFY2(k.zhunBeiCuoWu.isEmpty(), qPrintable(k.zhunBeiCuoWu));
    QCOMPARE(zhuXie(jiuJiChu() + JIU_HANG + yuJu), QString());
    if (!pg())
        QCOMPARE(banBen(), QStringLiteral("0"));

    k.kai();
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    QVERIFY(!k.jg.xinJian);
    QCOMPARE(banBen(), QString::number(qianyi::BAN_BEN));
    QStringList chengXu{"duzhe", "jieyuejilu", "pandian", "pandiansaoma", "shezhi", "shuji", "shujikuozhan", "users"};
    if (pg())
        chengXu.prepend(QStringLiteral("anquanfuben"));
    QCOMPARE(biao(), chengXu);
    // Every record is open or returned: none closed as lost.
    QCOMPARE(zhuDu(QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE guanBiFangShi IS NULL")),
             QStringList{QString::number(jiLuHou.size())});
    // The rows stay; the records follow the books; the accounts still log in.
    QStringList yongHu;
    for (const store::Hang& h : yonghu::suoYou().hang)
        yongHu << h.join(QLatin1Char(' '));
    QCOMPARE(yongHu, QStringList({"1 admin admin", "2 li normal"}));
    QVERIFY(yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip")).tongGuo);
    QStringList shu;
    for (const store::Hang& h : store::duHang(shuji::suoYouYuJu(), 11).hang)
        shu << h.at(0) + QLatin1Char('|') + h.at(8) + QLatin1Char('|') + h.at(9);
    QCOMPARE(shu, QStringList({"1|未借|", "2|已借|张三", "3|已借|李四"}));
    QCOMPARE(jiLu(), jiLuHou);
    QCOMPARE(jieyue::jieQi(), jieQi);

    // The next start finds nothing due: it defines nothing and writes nothing.
    naXiaCiBuBian(k);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(jiLu(), jiLuHou);
}

void tst_migration::holdingsComeWithTheirStep_data()
{
    QTest::addColumn<bool>("jieYue");  // the version-3 database still has its loan records
    QTest::newRow("version 3") << true;
    QTest::newRow("version 3 without its loan records") << false;
}

// A database of version 3 gets the holdings, the stocktakes and how a loan was closed; its
// books, loans and readers stay as they were.
void tst_migration::holdingsComeWithTheirStep()
{
    QFETCH(bool, jieYue);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    zengShu(2, QStringLiteral("二"));
    zengShu(3, QStringLiteral("三"));
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), D0).wan());
    QVERIFY(jiehuan::jieChu(2, QStringLiteral("李四"), D0).wan());
    QVERIFY(jiehuan::huanHui(2, D0.addDays(40)).wan());
    const QStringList jiLuQian = jiLu();
    QCOMPARE(jiLuQian, QStringList({"1|张三|0|2026-03-10", "2|李四|1|2026-03-10"}));
    store::lianJie().close();
    // As version 3 left it.
    QCOMPARE(zhuXie(zuiBan3(jieYue)), QString());
    QCOMPARE(sheBanBen(3), QString());

    k.kai();
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    QCOMPARE(banBen(), QString::number(qianyi::BAN_BEN));
    for (const QString& b : QStringList{"shujikuozhan", "pandian", "pandiansaoma"})
        QVERIFY2(biao().contains(b), qPrintable(b));
    // The statistics' indexes of the loan records, on a table kept or made anew.
    QCOMPARE(zhuDu(pg() ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname IN ('jieyuejilu_jiechuri',"
                                         " 'jieyuejilu_shuri', 'jieyuejilu_duzheri', 'jieyuejilu_guihuanri')")
                        : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('jieYueJiLu_jieChuRi',"
                                         " 'jieYueJiLu_shuRi', 'jieYueJiLu_duZheRi', 'jieYueJiLu_guiHuanRi')")),
             QStringList{"4"});
    // Lent books without their records get them again, from the books.
    QCOMPARE(jiLu(), jieYue ? jiLuQian : QStringList{"1|张三|0|"});
    QCOMPARE(zhuDu(QStringLiteral("SELECT shuId, COALESCE(guanBiFangShi, '-') FROM jieYueJiLu ORDER BY id")),
             jieYue ? QStringList({"1|-", "2|-"}) : QStringList{QStringLiteral("1|-")});
    QStringList shu;
    for (const store::Hang& h : store::duHang(shuji::suoYouYuJu(), 11).hang)
        shu << h.at(0) + QLatin1Char('|') + h.at(8) + QLatin1Char('|') + h.at(9);
    QCOMPARE(shu, QStringList({"1|已借|张三", "2|未借|", "3|未借|"}));
    // The new tables take rows as the program writes them.
    QCOMPARE(zhuXie({QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, suoShuHao, weiZhi, kuCunZhuangTai)"
                                    " VALUES (3, 'I247.5/12', 'A1', '遗失')"),
                     QStringLiteral("INSERT INTO panDian (kaiShiRen) VALUES ('admin')"),
                     QStringLiteral("INSERT INTO panDianSaoMa (panDianId, ma, shuJiId) VALUES (1, '3', 3)"),
                     QStringLiteral("UPDATE jieYueJiLu SET guanBiFangShi = '遗失' WHERE shuId = 1")}),
             QString());
    QCOMPARE(zhuDu(QStringLiteral("SELECT p.fanWeiLeiXing, p.fanWei, s.ma, k.suoShuHao FROM panDian p"
                                  " JOIN panDianSaoMa s ON s.panDianId = p.id JOIN shuJiKuoZhan k ON k.shuJiId = s.shuJiId")),
             QStringList{QStringLiteral("||3|I247.5/12")});

    naXiaCiBuBian(k);
}

void tst_migration::newerDatabaseIsRefusedUnchanged_data()
{
    QTest::addColumn<QStringList>("yuJu");  // on the program's database before its version goes up
    QTest::newRow("whole") << QStringList();
    QTest::newRow("without a table this program would make") << QStringList{"DROP TABLE jieYueJiLu"};
    QTest::newRow("without the administrator") << QStringList{"DELETE FROM users WHERE id = 1"};
}

void tst_migration::newerDatabaseIsRefusedUnchanged()
{
    QFETCH(QStringList, yuJu);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    QVERIFY(jiehuan::jieChu(1, QStringLiteral("张三"), D0).wan());
    store::lianJie().close();
    QCOMPARE(zhuXie(yuJu), QString());
    QCOMPARE(sheBanBen(qianyi::BAN_BEN + 1), QString());
    const QStringList qian = zhuangTai();

    k.kai();
    QVERIFY(!k.jg.wan());
    const QString liYou = k.jg.cuoWu;
    QVERIFY2(liYou.contains(QStringLiteral("第%1版").arg(qianyi::BAN_BEN + 1))
                 && liYou.contains(QStringLiteral("第%1版").arg(qianyi::BAN_BEN)),
             qPrintable(liYou));
    // Nothing runs on it, read or write, until the next open.
    const store::ZhiJieGuo du = store::duZhi({QStringLiteral("SELECT count(*) FROM shuJi"), {}});
    QVERIFY(!du.wan());
    QCOMPARE(du.cuoWu, liYou);
    shuji::ShuJi s;
    s.shuMing = QStringLiteral("二");
    s.zhuangTai = WEI_JIE;
    QVERIFY(!shuji::zengJia(2, s, D0).wan());
    QVERIFY(!jiehuan::huanHui(1, D0).wan());
    QVERIFY(!yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip")).tongGuo);
    const store::KeYongJieGuo keYong = store::jianChaShuJuKu();
    QCOMPARE(keYong.zhuangTai, store::KeYong::DaKaiShiBai);
    QCOMPARE(keYong.cuoWu, liYou);
    QCOMPARE(zhuangTai(), qian);

    // Back at this program's version (an older backup put in its place), it opens again.
    QCOMPARE(sheBanBen(qianyi::BAN_BEN), QString());
    store::lianJie().close();
    k.kai();
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    QCOMPARE(store::duZhi({QStringLiteral("SELECT count(*) FROM shuJi"), {}}).zhi.toInt(), 1);
    QVERIFY(shuji::zengJia(2, s, D0).wan());
}

void tst_migration::searchIndexesComeWithTheirStep()
{
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("Qt 编程"));
    zengShu(2, QStringLiteral("呐喊"));
    const QStringList xinKu = pg() ? souSuoSuoYin() : QStringList();
    store::lianJie().close();
    // As version 2 left it.
    QCOMPARE(zhuXie(zuiBan3()), QString());
    if (pg())
        QCOMPARE(zhuXie({QStringLiteral("DROP EXTENSION pg_trgm CASCADE")}), QString());
    QCOMPARE(sheBanBen(2), QString());
    if (pg())
        QCOMPARE(souSuoSuoYin(), QStringList());

    k.kai();
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    QCOMPARE(banBen(), QString::number(qianyi::BAN_BEN));
    QCOMPARE(souSuo(QStringLiteral("qT")), QStringList{"1"});
    // The borrowers' names come from an index of the lent books, on both kinds.
    QCOMPARE(zhuDu(pg() ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'shuji_jieyuereng'")
                        : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'shuJi_jieYueReng'")),
             QStringList{"1"});
    if (pg()) {
        // Every searched column of the books and the loan records, as a new server has them.
        QCOMPARE(souSuoSuoYin().size(), 14);
        QCOMPARE(souSuoSuoYin(), xinKu);
        // The search's own expression is the indexed one.
        const QString jiHua = souSuoJiHua(QStringLiteral("R042"));
        QVERIFY2(jiHua.contains(QStringLiteral("Bitmap Index Scan on shuji_sou_beizhu")) && !jiHua.contains(QStringLiteral("Seq Scan")),
                 qPrintable(jiHua));
    }

    // Once: the next start defines nothing.
    naXiaCiBuBian(k);
}

void tst_migration::searchIndexesAreLeftOutWithoutTheExtension()
{
    if (!pg())
        QSKIP("extensions are a server's");
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("Qt 编程"));
    store::lianJie().close();
    // The tables' owner may create in its schema but not in the database: no extension for it.
    const QString zhu = QStringLiteral("inkskiff_owner");
    QStringList yuJu{
        QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$").arg(zhu),
        QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM PUBLIC, %2").arg(pgceshi::kuMing(), zhu),
        QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO %1").arg(zhu),
        QStringLiteral("DROP EXTENSION pg_trgm CASCADE"),
        QStringLiteral("UPDATE sheZhi SET zhi = '2' WHERE ming = 'moShiBanBen'")};
    for (const QString& b : QStringList{"users", "shuJi", "jieYueJiLu", "sheZhi", "anQuanFuBen", "duZhe",
                                        "shuJiKuoZhan", "panDian", "panDianSaoMa"})
        yuJu << QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(b, zhu);
    QCOMPARE(pgZhiXing(yuJu), QString());
    huanYongHu(zhu);

    const store::DaKaiJieGuo kai = store::daKai();
    QVERIFY2(kai.wan(), qPrintable(kai.cuoWu));
    QCOMPARE(store::duZhi({QStringLiteral("SELECT current_user"), {}}).zhi.toString(), zhu);
    QCOMPARE(banBen(), QString::number(qianyi::BAN_BEN));
    QCOMPARE(souSuoSuoYin(), QStringList());
    QCOMPARE(souSuo(QStringLiteral("qT")), QStringList{"1"});
    zengShu(2, QStringLiteral("QT 进阶"));
    QCOMPARE(souSuo(QStringLiteral("qt")), QStringList({"1", "2"}));
}

void tst_migration::dataRightsAloneStartAndWork()
{
    if (!pg())
        QSKIP("roles and their rights are a server's");
    KuJia k;  // the owner's start makes the schema
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    QCOMPARE(jueSe(), QString());
    huanYongHu(JUE_SE);
    {
        BianGengJiLu ji;
        QCOMPARE(ji.cuoWu, QString());
        const store::DaKaiJieGuo kai = store::daKai();
        QVERIFY2(kai.wan(), qPrintable(kai.cuoWu));
        QCOMPARE(ji.bianGeng(), QStringList());
    }
    QCOMPARE(store::duZhi({QStringLiteral("SELECT current_user"), {}}).zhi.toString(), JUE_SE);

    // Log in, list, add, lend, return, delete, accounts, the loan period, a safety copy.
    QVERIFY(yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip")).tongGuo);
    QCOMPARE(yonghu::suoYou().hang.size(), 1);
    zengShu(2, QStringLiteral("二"));
    QCOMPARE(store::duHang(shuji::suoYouYuJu(), 11).hang.size(), 2);
    store::JieGuo jg = jiehuan::jieChu(2, QStringLiteral("张三"), D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    jg = jiehuan::huanHui(2, D0.addDays(2));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    jg = shuji::shanChu(1, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    jg = yonghu::zengJia(QStringLiteral("wang"), QStringLiteral("pw"), LEI_XING_NORMAL);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    jg = yonghu::shanChu(2);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    jg = jieyue::sheZhiJieQi(14);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(jieyue::jieQi(), 14);
    QTemporaryFile f;
    QVERIFY(f.open() && f.write("file") == 4 && f.flush());
    jg = store::cunAnQuanFuBen(f.fileName(), store::DAO_RU_QIAN, QStringLiteral("admin"));
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(store::anQuanFuBenLieBiao().fuBen.size(), 1);
    QCOMPARE(jiLu(), QStringList{"2|张三|1|2026-03-10"});
    QCOMPARE(zhuDu(QStringLiteral("SELECT id FROM shuJi ORDER BY id")), QStringList{"2"});
}

void tst_migration::dataRightsAloneAreToldWhatIsDue_data()
{
    QTest::addColumn<QStringList>("yuJu");  // run by the owner once the role has its rights
    QTest::addColumn<QString>("yuanYin");   // part of the refusal
    QTest::addColumn<bool>("juJue");        // every later statement is refused too
    QTest::newRow("one step behind") << QStringList{"DELETE FROM sheZhi WHERE ming = 'moShiBanBen'"}
                                     << QStringLiteral("本程序需要第%1版").arg(qianyi::BAN_BEN) << true;
    QTest::newRow("only the search indexes due")
        << QStringList{"UPDATE sheZhi SET zhi = '2' WHERE ming = 'moShiBanBen'"}
        << QStringLiteral("本程序需要第%1版").arg(qianyi::BAN_BEN) << true;
    QTest::newRow("a table missing") << QStringList{"DROP TABLE anQuanFuBen"}
                                     << QStringLiteral("缺少表（anquanfuben）") << false;
    QTest::newRow("no tables yet") << QStringList{"DROP SCHEMA public CASCADE", "CREATE SCHEMA public",
                                                  QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(JUE_SE)}
                                   << QStringLiteral("还没有本程序的表") << true;
}

void tst_migration::dataRightsAloneAreToldWhatIsDue()
{
    QFETCH(QStringList, yuJu);
    QFETCH(QString, yuanYin);
    QFETCH(bool, juJue);
    if (!pg())
        QSKIP("roles and their rights are a server's");
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu + k.zhunBeiCuoWu));
    zengShu(1, QStringLiteral("一"));
    QCOMPARE(jueSe(), QString());
    QCOMPARE(pgZhiXing(yuJu), QString());
    const QStringList qian = zhuangTai();
    huanYongHu(JUE_SE);

    const store::DaKaiJieGuo kai = store::daKai();
    QVERIFY(!kai.wan());
    QVERIFY2(kai.cuoWu.contains(yuanYin) && kai.cuoWu.contains(QStringLiteral("请服务器的管理员")),
             qPrintable(kai.cuoWu));
    QCOMPARE(zhuangTai(), qian);
    QCOMPARE(store::duZhi({QStringLiteral("SELECT 1"), {}}).wan(), !juJue);

    // Once the owner's start has done it, and the rights cover what it made, the desk works.
    huanYongHu(QStringLiteral("inkskiff"));
    const store::DaKaiJieGuo zhu = store::daKai();
    QVERIFY2(zhu.wan(), qPrintable(zhu.cuoWu));
    QCOMPARE(jueSe(), QString());
    huanYongHu(JUE_SE);
    const store::DaKaiJieGuo zaiCi = store::daKai();
    QVERIFY2(zaiCi.wan(), qPrintable(zaiCi.cuoWu));
    QVERIFY(yonghu::dengLu(QStringLiteral("admin"), QStringLiteral("tulip")).tongGuo);
    zengShu(2, QStringLiteral("二"));
}

QTEST_GUILESS_MAIN(tst_migration)
#include "tst_migration.moc"
