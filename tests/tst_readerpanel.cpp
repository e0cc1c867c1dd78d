// Readers: the function's panel with its rights, add, modify, 停用 and remove with their
// refusals, class lists from CSV and xlsx with a preview, moving classes up and retiring a
// class after a dated backup, and a reader's page with overdue loans and renewals.
#include "biaoge.h"
#include "ceshi.h"
#include "circulation.h"
#include "duzhe.h"
#include "duzhegongnenglan.h"
#include "duzheye.h"
#include "loans.h"
#include "mainwindow.h"
#include "mingdanyulan.h"
#include "quanju.h"
#include "shizhong.h"
#include "zidongbeifen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <xlsxwriter.h>

using namespace ceshi;

namespace {

QString wenJianLu;  // the class list the next import chooses
QString xuanWenJianCeShi(QWidget*)
{
    return wenJianLu;
}

// A window logged in as `leiXing` with the readers function chosen.
struct HuanJing {
    explicit HuanJing(const QString& leiXing = QStringLiteral("admin"))
    {
        w = xianShiChuangKou();
        QString ming = QStringLiteral("admin");
        QString miMa = QStringLiteral("tulip");
        if (leiXing != QLatin1String("admin")) {
            ming = QStringLiteral("kanke");
            miMa = QStringLiteral("mima123");
            zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES (?, ?, ?)"),
                    {ming, miMa, leiXing});
        }
        dengLu(*w, ming, miMa, false);
        if (auto* b = qobject_cast<QPushButton*>(anNiuTiShi(QStringLiteral("【读者】功能"))))
            b->click();
        p = qobject_cast<duZheGongNengLan*>(w->qgb_GongNengMianBan);
        if (!QTest::qWaitFor([this] { return p && p->isVisible(); }))
            qWarning("the readers panel was not shown");
        duZheGongNengLan::xuanWenJian = &xuanWenJianCeShi;
        tishi.qingKong();
    }

    // The function button by its tool tip.
    QWidget* anNiuTiShi(const QString& t)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->toolTip().startsWith(t))
                return b;
        return nullptr;
    }
    bool dian(const QString& wenBen)
    {
        QAbstractButton* b = anNiu(p, wenBen);
        if (!b || !b->isEnabled() || !b->isVisible())
            return false;
        b->click();
        return true;
    }
    QLineEdit* bian(const QString& biaoQian) { return biaoQianPangDe<QLineEdit>(p, biaoQian); }
    void tian(const QString& kaHao, const QString& xingMing, const QString& banJi)
    {
        bian(QStringLiteral("卡号:"))->setText(kaHao);
        bian(QStringLiteral("姓名:"))->setText(xingMing);
        bian(QStringLiteral("班级:"))->setText(banJi);
    }
    // Lists every reader and clicks the row of card `kaHao` in the central table.
    bool xuan(const QString& kaHao)
    {
        if (!dian(QStringLiteral("列出所有读者")))
            return false;
        const int lie = liebiao::jiLu().lieHao(QStringLiteral("kaHao"));
        for (int r = 0; r < qsim_BiaoGe->rowCount(); ++r) {
            const QModelIndex i = qsim_BiaoGe->index(r, lie);
            if (i.data().toString() != kaHao)
                continue;
            qtv_BiaoGe->scrollTo(i);
            if (!QTest::qWaitFor([&] { return qtv_BiaoGe->visualRect(i).isValid(); }))
                return false;
            QTest::mouseClick(qtv_BiaoGe->viewport(), Qt::LeftButton, {}, qtv_BiaoGe->visualRect(i).center());
            return p->xuanZhong() != 0;
        }
        return false;
    }

    JiaYuan jia;
    TiShi tishi;
    std::unique_ptr<MainWindow> w;
    duZheGongNengLan* p = nullptr;
};

store::Id cunDuZhe(const QString& kaHao, const QString& xingMing, const QString& banJi)
{
    duzhe::DuZhe d;
    d.kaHao = kaHao;
    d.xingMing = xingMing;
    d.banJi = banJi;
    d.leiBie = duzhe::XUE_SHENG;
    return duzhe::zengJia(d, QDate::currentDate()).id;
}

store::Id cunShu(const QString& shuMing)
{
    const store::Id id = zhi(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM shuJi")).toLongLong();
    zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, zhuangTai) VALUES (?, ?, ?)"),
            {id, shuMing, QStringLiteral("未借")});
    return id;
}

QVariant duZheZhi(const QString& lie, const QString& kaHao)
{
    return zhi(QStringLiteral("SELECT ") + lie + QStringLiteral(" FROM duZhe WHERE kaHao = ?"), {kaHao});
}

// The dialog of type T that is open, if any.
template <typename T>
T* dakai()
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(t); d && d->isVisible())
            return d;
    return nullptr;
}

// Answers the next class-list preview once it is open: looks at it with `kan`, then clicks
// "导入" or "取消". Polls without waiting inside, as the window may itself be waiting for the
// server when the timer fires.
void daFuYuLan(bool daoRu, const std::function<void(MingDanYuLan*)>& kan = {})
{
    auto* t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, daoRu, kan] {
        MingDanYuLan* d = dakai<MingDanYuLan>();
        if (!d)
            return;
        t->stop();
        t->deleteLater();
        if (kan)
            kan(d);
        (daoRu ? d->qpb_MingDan_DaoRu : d->qpb_MingDan_QuXiao)->click();
    });
    t->start();
}

void xieCsv(const QString& lu, const QByteArray& nei)
{
    QFile f(lu);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(nei);
}

void xieXlsx(const QString& lu, const QList<QStringList>& hang)
{
    const QByteArray ming = lu.toUtf8();  // the workbook keeps the pointer until it is closed
    lxw_workbook* wb = workbook_new(ming.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int r = 0; r < hang.size(); ++r)
        for (int c = 0; c < hang[r].size(); ++c)
            if (!hang[r][c].isEmpty())
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), hang[r][c].toUtf8().constData(), nullptr);
    QCOMPARE(int(workbook_close(wb)), int(LXW_NO_ERROR));
}

}  // namespace

class tst_readerpanel : public QObject
{
    Q_OBJECT
private slots:
    void rights_data();
    void rights();
    void addModifyDeactivate();
    void removeRefusedWhileLent();
    void importClassList_data();
    void importClassList();
    void moveUpAndRetire();
    void readerPage();
};

void tst_readerpanel::rights_data()
{
    QTest::addColumn<QString>("leiXing");
    QTest::newRow("admin") << QStringLiteral("admin");
    QTest::newRow("normal") << QStringLiteral("normal");
}

// Everyone lists, searches and opens a reader's page; only an administrator gets the buttons
// that write, the form is read-only for the others, and the table is never edited in place.
void tst_readerpanel::rights()
{
    QFETCH(QString, leiXing);
    const bool guan = leiXing == QLatin1String("admin");
    HuanJing h(leiXing);
    QVERIFY(h.p);
    QCOMPARE(cunDuZhe(QStringLiteral("K001"), QStringLiteral("王小明"), QStringLiteral("三年级二班")) > 0, true);
    for (const char* t : {"新增读者", "删除读者", "修改读者", "停用读者", "导入班级名单", "升班", "毕业离校"})
        QCOMPARE(anNiu(h.p, QString::fromUtf8(t)) != nullptr, guan);
    QCOMPARE(h.bian(QStringLiteral("姓名:"))->isReadOnly(), !guan);

    QVERIFY(h.xuan(QStringLiteral("K001")));
    QCOMPARE(h.bian(QStringLiteral("姓名:"))->text(), QStringLiteral("王小明"));
    QCOMPARE(qsim_BiaoGe->flags(qsim_BiaoGe->index(0, 2)) & Qt::ItemIsEditable, Qt::ItemFlags());

    h.bian(QStringLiteral("查询内容:"))->setText(QStringLiteral("二班"));
    QVERIFY(h.dian(QStringLiteral("查询读者")));
    QCOMPARE(qsim_BiaoGe->rowCount(), 1);
    h.bian(QStringLiteral("查询内容:"))->setText(QStringLiteral("四年级"));
    QVERIFY(h.dian(QStringLiteral("查询读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("没有符合查询条件的记录。"));

    QVERIFY(h.xuan(QStringLiteral("K001")));
    const store::Id shu = cunShu(QStringLiteral("草房子"));
    QCOMPARE(int(jiehuan::jieGeiDuZhe(shu, h.p->xuanZhong(), QDate::currentDate()).jieJu), int(store::JieJu::Wan));
    QVERIFY(h.dian(QStringLiteral("读者页面")));
    duZheYe* ye = nullptr;
    QTRY_VERIFY((ye = dakai<duZheYe>()));
    QCOMPARE(ye->qtw_DuZheYe_DangQian->rowCount(), 1);
    auto* xu = qobject_cast<QPushButton*>(ye->qtw_DuZheYe_DangQian->cellWidget(0, 6));
    QVERIFY(xu);
    QCOMPARE(xu->isEnabled(), guan);
    ye->close();
}

void tst_readerpanel::addModifyDeactivate()
{
    HuanJing h;
    QVERIFY(h.p);
    // Refused with the focus where the user has to type.
    h.tian(QString(), QStringLiteral("李雷"), QStringLiteral("三年级一班"));
    QVERIFY(h.dian(QStringLiteral("新增读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("卡号不能为空。"));
    QCOMPARE(QApplication::focusWidget(), h.bian(QStringLiteral("卡号:")));
    QCOMPARE(zhi(QStringLiteral("SELECT COUNT(*) FROM duZhe")).toInt(), 0);

    h.tian(QStringLiteral("K100"), QStringLiteral("李雷"), QStringLiteral("三年级一班"));
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("新增读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("添加成功。"));
    QVERIFY(h.tishi.wenBen().join('|').contains(QStringLiteral("卡号:【K100】   姓名:【李雷】   班级:【三年级一班")));
    QCOMPARE(duZheZhi(QStringLiteral("xingMing"), QStringLiteral("K100")).toString(), QStringLiteral("李雷"));
    QCOMPARE(duZheZhi(QStringLiteral("zhuangTai"), QStringLiteral("K100")).toString(), QStringLiteral("在用"));
    QCOMPARE(qsim_BiaoGe->rowCount(), 1);

    // The same card again.
    h.tian(QStringLiteral("K100"), QStringLiteral("韩梅梅"), QStringLiteral("三年级一班"));
    QVERIFY(h.dian(QStringLiteral("新增读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("存在相同卡号，无法增加。"));
    QCOMPARE(zhi(QStringLiteral("SELECT COUNT(*) FROM duZhe")).toInt(), 1);

    // A modify without a picked reader is refused; a cancelled one changes nothing.
    QVERIFY(h.dian(QStringLiteral("修改读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("请先在表格中点击一位读者。"));
    QVERIFY(h.xuan(QStringLiteral("K100")));
    h.bian(QStringLiteral("姓名:"))->setText(QStringLiteral("李小雷"));
    h.tishi.daFu(QStringLiteral("取消"));
    QVERIFY(h.dian(QStringLiteral("修改读者")));
    QTRY_VERIFY(!h.tishi.daiDaFu());
    QCOMPARE(duZheZhi(QStringLiteral("xingMing"), QStringLiteral("K100")).toString(), QStringLiteral("李雷"));
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("修改读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("修改成功。"));
    QCOMPARE(duZheZhi(QStringLiteral("xingMing"), QStringLiteral("K100")).toString(), QStringLiteral("李小雷"));

    // A card another reader holds.
    cunDuZhe(QStringLiteral("K200"), QStringLiteral("韩梅梅"), QStringLiteral("三年级一班"));
    QVERIFY(h.xuan(QStringLiteral("K100")));
    h.bian(QStringLiteral("卡号:"))->setText(QStringLiteral("K200"));
    QVERIFY(h.dian(QStringLiteral("修改读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("修改后的卡号已属于另一位读者。"));
    QCOMPARE(duZheZhi(QStringLiteral("xingMing"), QStringLiteral("K100")).toString(), QStringLiteral("李小雷"));

    QVERIFY(h.xuan(QStringLiteral("K100")));
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("停用读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("停用成功。"));
    QCOMPARE(duZheZhi(QStringLiteral("zhuangTai"), QStringLiteral("K100")).toString(), QStringLiteral("停用"));
    QVERIFY(h.xuan(QStringLiteral("K100")));
    QVERIFY(h.dian(QStringLiteral("停用读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("这位读者已经停用。"));
}

// A reader with a book out cannot go; once it is back, the reader goes and the record keeps
// the name it was lent under.
void tst_readerpanel::removeRefusedWhileLent()
{
    HuanJing h;
    QVERIFY(h.p);
    const store::Id d = cunDuZhe(QStringLiteral("K300"), QStringLiteral("张三"), QStringLiteral("五年级一班"));
    const store::Id shu = cunShu(QStringLiteral("城南旧事"));
    QVERIFY(jiehuan::jieGeiDuZhe(shu, d, QDate::currentDate()).wan());

    QVERIFY(h.xuan(QStringLiteral("K300")));
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("删除读者")));
    QTRY_VERIFY(h.tishi.zuiHouWenBen().startsWith(QStringLiteral("这位读者还有未还的书籍，无法删除。")));
    QCOMPARE(duZheZhi(QStringLiteral("COUNT(*)"), QStringLiteral("K300")).toInt(), 1);

    QVERIFY(jiehuan::huanHui(shu, QDate::currentDate()).wan());
    QVERIFY(h.xuan(QStringLiteral("K300")));
    h.tishi.daFu(QStringLiteral("确定"));
    QVERIFY(h.dian(QStringLiteral("删除读者")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("删除成功。"));
    QCOMPARE(duZheZhi(QStringLiteral("COUNT(*)"), QStringLiteral("K300")).toInt(), 0);
    QCOMPARE(zhi(QStringLiteral("SELECT jieYueRen FROM jieYueJiLu WHERE shuId = ?"), {shu}).toString(),
             QStringLiteral("张三"));
}

void tst_readerpanel::importClassList_data()
{
    QTest::addColumn<bool>("xlsx");
    QTest::newRow("csv") << false;
    QTest::newRow("xlsx") << true;
}

// Columns by their labels in any order; a card given twice, a name twice in one class, a
// name already in that class, an empty name and an unknown kind are shown and skipped; the
// others get generated cards when they have none.
void tst_readerpanel::importClassList()
{
    QFETCH(bool, xlsx);
    HuanJing h;
    QVERIFY(h.p);
    cunDuZhe(QStringLiteral("S9"), QStringLiteral("老生"), QStringLiteral("一年级一班"));
    const QList<QStringList> mingDan = {
        {"班级", "姓名", "卡号", "类别"},
        {"一年级一班", "甲", "", ""},
        {"一年级一班", "乙", "S1", "学生"},
        {"一年级一班", "丙", "S1", ""},        // card given twice
        {"一年级一班", "甲", "", ""},          // name twice in the class
        {"一年级一班", "老生", "", ""},        // already in the class
        {"一年级一班", "", "", ""},            // no name
        {"一年级二班", "甲", "", "校长"},      // unknown kind
        {"一年级二班", "丁", "", "教师"},
    };
    if (xlsx) {
        wenJianLu = h.jia.lu() + QStringLiteral("/名单.xlsx");
        xieXlsx(wenJianLu, mingDan);
    } else {
        wenJianLu = h.jia.lu() + QStringLiteral("/名单.csv");
        QByteArray nei;
        for (const QStringList& r : mingDan)
            nei += r.join(',').toUtf8() + "\r\n";
        xieCsv(wenJianLu, nei);
    }
    // The preview first, cancelled: nothing is written.
    QStringList kanDao;  // what the preview showed: its summary, each row's problem, a card, a row number
    daFuYuLan(false, [&kanDao](MingDanYuLan* d) {
        kanDao << d->qlb_MingDan_ZongJie->text();
        auto* m = d->qtv_MingDan->model();
        for (int r = 0; r < m->rowCount(); ++r)
            kanDao << m->index(r, 5).data().toString();
        kanDao << m->index(0, 3).data().toString() << m->index(2, 0).data().toString();
    });
    QVERIFY(h.dian(QStringLiteral("导入班级名单")));
    QCOMPARE(kanDao.size(), 11);
    QVERIFY(kanDao[0].contains(QStringLiteral("共 8 行，可以导入 3 行，有问题的 5 行不导入。")));
    for (int r : {0, 1, 7})
        QVERIFY2(kanDao[1 + r].isEmpty(), qPrintable(kanDao[1 + r]));
    for (int r : {2, 3, 4, 5, 6})
        QVERIFY2(!kanDao[1 + r].isEmpty(), qPrintable(QString::number(r)));
    QVERIFY(!kanDao[9].isEmpty());                  // a generated card
    QCOMPARE(kanDao[10], QStringLiteral("4"));      // the file's row
    QCOMPARE(zhi(QStringLiteral("SELECT COUNT(*) FROM duZhe")).toInt(), 1);

    daFuYuLan(true);
    QVERIFY(h.dian(QStringLiteral("导入班级名单")));
    QTRY_COMPARE(h.tishi.zuiHouWenBen(), QStringLiteral("导入成功：新增 3 位读者，5 行有问题未导入。"));
    auto cun = hang(QStringLiteral("SELECT xingMing, banJi, leiBie, kaHao FROM duZhe WHERE kaHao <> 'S9'"));
    std::sort(cun.begin(), cun.end(),
              [](const QVariantList& a, const QVariantList& b) { return a[0].toString() < b[0].toString(); });
    QCOMPARE(cun.size(), 3);
    QCOMPARE(cun[0][0].toString(), QStringLiteral("丁"));
    QCOMPARE(cun[0][2].toString(), QStringLiteral("教师"));
    QCOMPARE(cun[1][0].toString(), QStringLiteral("乙"));
    QCOMPARE(cun[1][3].toString(), QStringLiteral("S1"));
    QCOMPARE(cun[2][0].toString(), QStringLiteral("甲"));
    QCOMPARE(cun[2][1].toString(), QStringLiteral("一年级一班"));
    QVERIFY(cun[2][3].toString().startsWith(duzhe::guiZe().kaHaoQianZhui));
    QCOMPARE(liebiao::zhongLei(), liebiao::ZhongLei::DuZhe);
    QCOMPARE(qsim_BiaoGe->rowCount(), 4);
}

// Each class step is confirmed with its rule shown, then a dated backup, then the step; the
// backup holds the classes as they were.
void tst_readerpanel::moveUpAndRetire()
{
    HuanJing h;
    QVERIFY(h.p);
    cunDuZhe(QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("三年级一班"));
    cunDuZhe(QStringLiteral("A2"), QStringLiteral("乙"), QStringLiteral("四年级一班"));
    cunDuZhe(QStringLiteral("A3"), QStringLiteral("丙"), QStringLiteral("六年级二班"));
    cunDuZhe(QStringLiteral("A4"), QStringLiteral("丁"), QStringLiteral("兴趣小组"));
    QVERIFY(h.dian(QStringLiteral("列出所有读者")));  // the class choice follows the register
    // The newest dated backup's class and state of reader `kaHao`; nothing when it has none.
    const auto beiFenLi = [](const QString& kaHao) {
        const QDir muLu(beifen::beiFenMuLu());
        const QStringList ji = muLu.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Time);
        if (ji.isEmpty())
            return QStringList();
        const auto du = wenJianHang(muLu.filePath(ji.first()),
                                   QStringLiteral("SELECT banJi, zhuangTai FROM duZhe WHERE kaHao = '") + kaHao
                                       + QStringLiteral("'"));
        return du.isEmpty() ? QStringList() : QStringList{du[0][0].toString(), du[0][1].toString()};
    };
    const QStringList zhiQian = beiFenLi(QStringLiteral("A1"));

    // Cancelled: no backup, nothing moved.
    h.tishi.daFu(QStringLiteral("取消"));
    QVERIFY(h.dian(QStringLiteral("升班")));
    QTRY_VERIFY(!h.tishi.daiDaFu());
    QCOMPARE(beiFenLi(QStringLiteral("A1")), zhiQian);
    QCOMPARE(duZheZhi(QStringLiteral("banJi"), QStringLiteral("A1")).toString(), QStringLiteral("三年级一班"));

    // Retire 六年级二班.
    auto* banJi = h.p->qcb_DuZhe_BiYeBanJi.data();
    QVERIFY(banJi);
    const int i = banJi->findData(QStringLiteral("六年级二班"));
    QVERIFY(i >= 0);
    banJi->setCurrentIndex(i);
    h.tishi.daFu(QStringLiteral("毕业离校"));
    QVERIFY(h.dian(QStringLiteral("毕业离校")));
    QTRY_VERIFY(h.tishi.zuiHouWenBen().startsWith(QStringLiteral("班级【六年级二班】毕业离校，1 位读者已停用。")));
    QCOMPARE(duZheZhi(QStringLiteral("zhuangTai"), QStringLiteral("A3")).toString(), QStringLiteral("停用"));
    QCOMPARE(duZheZhi(QStringLiteral("zhuangTai"), QStringLiteral("A1")).toString(), QStringLiteral("在用"));
    if (!fuWuQi())  // a server's backup is no SQLite file to read back here
        QCOMPARE(beiFenLi(QStringLiteral("A3")), (QStringList{QStringLiteral("六年级二班"), QStringLiteral("在用")}));

    // Move up: the confirmation shows the rule and every class it moves.
    h.tishi.daFu(QStringLiteral("升班"));
    QVERIFY(h.dian(QStringLiteral("升班")));
    QTRY_VERIFY(h.tishi.zuiHouWenBen().startsWith(QStringLiteral("升班成功，2 位读者升入新班级。")));
    const QString queRen = h.tishi.wenBen().join('|');
    QVERIFY(queRen.contains(QStringLiteral("升班规则：")));
    QVERIFY(queRen.contains(QStringLiteral("三年级一班 → 四年级一班")));
    QVERIFY(queRen.contains(QStringLiteral("四年级一班 → 五年级一班")));
    QCOMPARE(duZheZhi(QStringLiteral("banJi"), QStringLiteral("A1")).toString(), QStringLiteral("四年级一班"));
    QCOMPARE(duZheZhi(QStringLiteral("banJi"), QStringLiteral("A2")).toString(), QStringLiteral("五年级一班"));
    QCOMPARE(duZheZhi(QStringLiteral("banJi"), QStringLiteral("A3")).toString(), QStringLiteral("六年级二班"));
    QCOMPARE(duZheZhi(QStringLiteral("banJi"), QStringLiteral("A4")).toString(), QStringLiteral("兴趣小组"));
    if (fuWuQi())
        return;
    // Taken after the retirement and before the move.
    QCOMPARE(beiFenLi(QStringLiteral("A1")), (QStringList{QStringLiteral("三年级一班"), QStringLiteral("在用")}));
    QCOMPARE(beiFenLi(QStringLiteral("A3")), (QStringList{QStringLiteral("六年级二班"), QStringLiteral("停用")}));
}

// Overdue loans are red; a renewal is refused while one is overdue, extends the due date by
// the loan period once the overdue book is back, and is refused when none is left.
void tst_readerpanel::readerPage()
{
    HuanJing h;
    QVERIFY(h.p);
    const store::Id d = cunDuZhe(QStringLiteral("R1"), QStringLiteral("小红"), QStringLiteral("二年级一班"));
    const store::Id jiu = cunShu(QStringLiteral("小王子"));
    const store::Id xin = cunShu(QStringLiteral("夏洛的网"));
    const QDate jinTian = shizhong::jinTian();
    QVERIFY(jiehuan::jieGeiDuZhe(xin, d, jinTian).wan());
    QVERIFY(jiehuan::jieGeiDuZhe(jiu, d, jinTian.addDays(-100)).wan());  // lent before the block could see it

    QVERIFY(h.xuan(QStringLiteral("R1")));
    QVERIFY(h.dian(QStringLiteral("读者页面")));
    duZheYe* ye = nullptr;
    QTRY_VERIFY((ye = dakai<duZheYe>()));
    QTableWidget* t = ye->qtw_DuZheYe_DangQian;
    QCOMPARE(t->rowCount(), 2);
    int yuQiHang = -1, xinHang = -1;
    for (int r = 0; r < 2; ++r)
        (t->item(r, 0)->text() == QStringLiteral("小王子") ? yuQiHang : xinHang) = r;
    QVERIFY(yuQiHang >= 0 && xinHang >= 0);
    QCOMPARE(t->item(yuQiHang, 0)->foreground().color(), QColor(Qt::red));
    QVERIFY(t->item(xinHang, 0)->foreground().color() != QColor(Qt::red));
    QVERIFY(!t->item(yuQiHang, 5)->text().isEmpty());
    QVERIFY(ye->qlb_DuZheYe_KeJie->text().startsWith(QStringLiteral("还可借 ")));

    const auto yingHuan = [&] {
        return zhi(QStringLiteral("SELECT yingHuanRiQi FROM jieYueJiLu WHERE shuId = ? AND guiHuanRiQi IS NULL"), {xin})
            .toString();
    };
    const QString qian = yingHuan();
    qobject_cast<QPushButton*>(t->cellWidget(xinHang, 6))->click();
    QTRY_VERIFY(h.tishi.zuiHouWenBen().startsWith(QStringLiteral("无法续借。")));
    QVERIFY(h.tishi.zuiHouWenBen().contains(QStringLiteral("小王子")));
    QCOMPARE(yingHuan(), qian);

    QVERIFY(jiehuan::huanHui(jiu, jinTian).wan());
    QVERIFY(ye->shuaXin());
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(ye->qtw_DuZheYe_LiShi->rowCount(), 1);
    qobject_cast<QPushButton*>(t->cellWidget(0, 6))->click();
    QTRY_VERIFY(ye->qlb_DuZheYe_JieGuo->text().startsWith(QStringLiteral("续借成功：《夏洛的网》")));
    const int qiXian = jieyue::jieQi();
    QCOMPARE(yingHuan(), QDate::fromString(qian, Qt::ISODate).addDays(qiXian).toString(Qt::ISODate));
    QCOMPARE(t->item(0, 4)->text(), QStringLiteral("1"));

    h.tishi.qingKong();
    qobject_cast<QPushButton*>(t->cellWidget(0, 6))->click();
    QTRY_VERIFY(h.tishi.zuiHouWenBen().startsWith(QStringLiteral("无法续借。")));
    QCOMPARE(zhi(QStringLiteral("SELECT xuJieCiShu FROM jieYueJiLu WHERE shuId = ? AND guiHuanRiQi IS NULL"), {xin})
                 .toInt(),
             1);
    ye->close();
}

QTEST_MAIN(tst_readerpanel)
#include "tst_readerpanel.moc"
