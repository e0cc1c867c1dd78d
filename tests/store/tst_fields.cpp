// The book fields, as files and users know them: each field's column, label and width, the
// schema a database gets, the column a write by name reaches and the listing column that
// shows it, the searches, and the open check that refuses a database without the field.
#include "books.h"
#include "cihui.h"
#include "circulation.h"
#include "database.h"
#include "kujia.h"
#include "password.h"
#include "shujiziduan.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <functional>

namespace {

const QDate D0(2026, 1, 1);

// Reads one field of a book by its own member, whatever the table says.
using Qu = std::function<QString(const shuji::ShuJi&)>;

// Column name (lower case, as the server keeps it) -> value, read by the database's own names.
QMap<QString, QString> cunDe(store::Id id)
{
    QMap<QString, QString> r;
    store::yongLianJie([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT * FROM shuJi WHERE id = ?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return;
        for (int c = 0; c < q.record().count(); ++c)
            r.insert(q.record().fieldName(c).toLower(), q.value(c).toString());
    });
    return r;
}

}  // namespace

Q_DECLARE_METATYPE(Qu)

class tst_fields : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(mima::chuShiHua()); }
    void textsStayAsFilesHoldThem();
    void everyField_data();
    void everyField();
    void databaseWithoutAFieldIsRefused_data();
    void databaseWithoutAFieldIsRefused();
};

void tst_fields::textsStayAsFilesHoldThem()
{
    // The header of listings and of exported CSV and xlsx files; an import finds its columns
    // by these names.
    QCOMPARE(shuji::biaoTou(), QStringList({"ID", "书名", "作者", "ISBN", "页数", "价格", "出版社", "出版日期", "状态",
                                            "借阅人", "备注"}));
    QCOMPARE(shuji::lieBiaoLie(), QStringList({"id", "shuMing", "zuoZhe", "ISBN", "yeShu", "jiaGe", "chuBanShe",
                                               "chuBanRiQi", "zhuangTai", "jieYueReng", "beiZhu"}));
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    // The columns of the stored table, in order.
    QStringList lie;
    store::yongLianJie([&](QSqlDatabase& db) {
        const QSqlRecord r = db.record(pgceshi::kaiQi() ? QStringLiteral("shuji") : QStringLiteral("shuJi"));
        for (int c = 0; c < r.count(); ++c)
            lie << r.fieldName(c).toLower();
    });
    QStringList qiWang;
    for (const QString& m : shuji::lieBiaoLie())
        qiWang << m.toLower();
    QCOMPARE(lie, qiWang);
    if (pgceshi::kaiQi())
        return;
    // SQLite keeps the statement's text in the file, where older files hold exactly this one.
    QCOMPARE(store::duZhi({QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'shuJi'"), {}}).zhi.toString(),
             QStringLiteral("CREATE TABLE shuJi (id INTEGER PRIMARY KEY AUTOINCREMENT,shuMing VARCHAR(100) NOT NULL,"
                            "zuoZhe VARCHAR(100),ISBN VARCHAR(100),yeShu VARCHAR(100),jiaGe VARCHAR(100),"
                            "chuBanShe VARCHAR(100),chuBanRiQi VARCHAR(100),zhuangTai VARCHAR(100),"
                            "jieYueReng VARCHAR(100),beiZhu VARCHAR(200))"));
}

void tst_fields::everyField_data()
{
    QTest::addColumn<QString>("ming");
    QTest::addColumn<QString>("biaoQian");
    QTest::addColumn<int>("zuiChang");
    QTest::addColumn<Qu>("qu");
    QTest::addColumn<QString>("zhi");  // a value no other column holds
    QTest::newRow("title") << "shuMing"
                           << "书名" << 100 << Qu([](const shuji::ShuJi& s) { return s.shuMing; }) << "新书名";
    QTest::newRow("author") << "zuoZhe"
                            << "作者" << 100 << Qu([](const shuji::ShuJi& s) { return s.zuoZhe; }) << "某作者";
    QTest::newRow("ISBN") << "ISBN"
                          << "ISBN" << 100 << Qu([](const shuji::ShuJi& s) { return s.ISBN; }) << "978-7-0000";
    QTest::newRow("pages") << "yeShu"
                           << "页数" << 100 << Qu([](const shuji::ShuJi& s) { return s.yeShu; }) << "321";
    QTest::newRow("price") << "jiaGe"
                           << "价格" << 100 << Qu([](const shuji::ShuJi& s) { return s.jiaGe; }) << "45.60";
    QTest::newRow("publisher") << "chuBanShe"
                               << "出版社" << 100 << Qu([](const shuji::ShuJi& s) { return s.chuBanShe; })
                               << "某出版社";
    QTest::newRow("published") << "chuBanRiQi"
                               << "出版日期" << 100 << Qu([](const shuji::ShuJi& s) { return s.chuBanRiQi; })
                               << "2020-05";
    QTest::newRow("status") << "zhuangTai"
                            << "状态" << 100 << Qu([](const shuji::ShuJi& s) { return s.zhuangTai; }) << YI_JIE;
    QTest::newRow("borrower") << "jieYueReng"
                              << "借阅人" << 100 << Qu([](const shuji::ShuJi& s) { return s.jieYueReng; }) << "某读者";
    QTest::newRow("remark") << "beiZhu"
                            << "备注" << 200 << Qu([](const shuji::ShuJi& s) { return s.beiZhu; }) << "某备注";
}

void tst_fields::everyField()
{
    QFETCH(QString, ming);
    QFETCH(QString, biaoQian);
    QFETCH(int, zuiChang);
    QFETCH(Qu, qu);
    QFETCH(QString, zhi);
    // A new field gets its row above.
    QCOMPARE(shuji::ziDuan().size(), 10);
    const shuji::ZiDuan* z = shuji::zhaoZiDuan(ming);
    QVERIFY(z);
    QCOMPARE(z->biaoQian, biaoQian);
    QCOMPARE(z->zuiChang, zuiChang);
    const bool shuMing = ming == QLatin1String("shuMing");

    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    // The schema declares the width, and only the title NOT NULL.
    if (pgceshi::kaiQi()) {
        const store::HangJieGuo h = store::duHang(
            {QStringLiteral("SELECT data_type, is_nullable, collation_name FROM information_schema.columns"
                            " WHERE table_name = 'shuji' AND column_name = ?"),
             {ming.toLower()}},
            3);
        QCOMPARE(h.hang, (store::HangJi{{"text", shuMing ? "NO" : "YES", "C"}}));
    } else {
        const store::HangJieGuo h = store::duHang(
            {QStringLiteral("SELECT type, \"notnull\" FROM pragma_table_info('shuJi') WHERE name = ?"), {ming}}, 2);
        QCOMPARE(h.hang, (store::HangJi{{QStringLiteral("VARCHAR(%1)").arg(zuiChang), shuMing ? "1" : "0"}}));
    }

    shuji::ShuJi s;
    s.shuMing = QStringLiteral("书");
    s.zhuangTai = WEI_JIE;
    QVERIFY(shuji::zengJia(1, s, D0).wan());
    const QMap<QString, QString> qian = cunDe(1);

    // A write by the column's name reaches that column and no other.
    const shuji::GaiJieGuo jg = shuji::gengXinLie(1, ming, zhi, D0);
    QVERIFY2(jg.wan(), qPrintable(jg.cuoWu));
    QCOMPARE(qu(jg.jiu), qu(s));
    QMap<QString, QString> qiWang = qian;
    qiWang[ming.toLower()] = zhi;
    QCOMPARE(cunDe(1), qiWang);
    // Read back into the field's own member.
    QCOMPARE(qu(shuji::duQu(1).shu), zhi);
    // A listing shows it under the field's label.
    const store::HangJieGuo lie = store::duHang(shuji::suoYouYuJu(), shuji::lieBiaoLie().size());
    QCOMPARE(lie.hang.size(), 1);
    QCOMPARE(lie.hang[0].value(shuji::biaoTou().indexOf(biaoQian)), zhi);
    // The book search looks at every column; the shelf search at all but the status, its
    // fixed condition.
    const store::HangJieGuo cha = store::duHang(shuji::moHuChaXunYuJu(zhi), shuji::lieBiaoLie().size());
    QCOMPARE(cha.hang.size(), 1);
    const QString zhuangTai = shuji::duQu(1).shu.zhuangTai;
    QCOMPARE(jiehuan::souSuo(zhi, zhuangTai).hang.size(), ming == QLatin1String("zhuangTai") ? 0 : 1);
}

void tst_fields::databaseWithoutAFieldIsRefused_data()
{
    QTest::addColumn<QString>("ming");
    for (const QString& m : shuji::lieBiaoLie().mid(1))
        QTest::newRow(qPrintable(m)) << m;
}

void tst_fields::databaseWithoutAFieldIsRefused()
{
    QFETCH(QString, ming);
    KuJia k;
    QVERIFY2(k.jg.wan(), qPrintable(k.jg.cuoWu));
    const QString luJing = store::shuJuKuLuJing();
    if (!pgceshi::kaiQi())
        QVERIFY(store::shiBenChengXuShuJuKu(luJing));
    // SQLite refuses to drop a column an index names; a file without the column has no such index.
    QVERIFY(store::xie({QStringLiteral("DROP INDEX IF EXISTS shuJi_jieYueReng"), {}}).wan());
    QVERIFY(store::xie({QStringLiteral("DROP INDEX IF EXISTS shuJi_shuMing"), {}}).wan());
    QVERIFY(store::xie({QStringLiteral("DROP INDEX IF EXISTS shuJi_ISBN"), {}}).wan());
    const store::JieGuo diu = store::xie({QStringLiteral("ALTER TABLE shuJi DROP COLUMN ") + ming, {}});
    QVERIFY2(diu.wan(), qPrintable(diu.cuoWu));
    store::lianJie().close();
    k.kai();
    // Opened, it is no database of this program: the driver names what is missing.
    QVERIFY(!k.jg.wan());
    QVERIFY2(k.jg.cuoWu.contains(ming, Qt::CaseInsensitive), qPrintable(k.jg.cuoWu));
    if (pgceshi::kaiQi())
        return;
    // Nor may it come in by an import.
    QVERIFY(!store::shiBenChengXuShuJuKu(luJing));
    QString cuoWu;
    store::yongLianJie([&](QSqlDatabase& db) { cuoWu = store::moShiCuoWu(db); });
    QCOMPARE(cuoWu, QStringLiteral("no column shuJi.") + ming);
}

QTEST_GUILESS_MAIN(tst_fields)
#include "tst_fields.moc"
