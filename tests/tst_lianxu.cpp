// The steps of the add/modify chain the records panels share, on a form of their own: where a
// refusal leaves the focus, how it is told, and what a write's outcome turns into.
#include "ceshi.h"
#include "lianxu.h"
#include "tishi.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using ceshi::JiaYuan;

Q_DECLARE_METATYPE(lianxu::Ti)
Q_DECLARE_METATYPE(store::JieJu)

class tst_lianxu : public QObject
{
    Q_OBJECT
private slots:
    void juJue_data();
    void juJue();
    void duDao();
    void xieWan_data();
    void xieWan();
};

namespace {

// A window whose scroll area holds a field at the top and one far below, out of view.
struct BiaoDan {
    std::unique_ptr<QWidget> w{new QWidget};
    QScrollArea* sa = nullptr;
    QLineEdit* shang = nullptr;
    QLineEdit* xia = nullptr;

    BiaoDan()
    {
        w->resize(300, 200);
        auto* l = new QVBoxLayout(w.get());
        sa = new QScrollArea(w.get());
        l->addWidget(sa);
        auto* nei = new QWidget;
        auto* nl = new QVBoxLayout(nei);
        shang = new QLineEdit(nei);
        nl->addWidget(shang);
        nl->addSpacing(1500);
        xia = new QLineEdit(nei);
        nl->addWidget(xia);
        sa->setWidget(nei);
        w->show();
        QApplication::setActiveWindow(w.get());
        shang->setFocus();
    }
    // The field lies within the scroll area's view.
    bool kanDeDao(QWidget* z) const
    {
        const QRect r(z->mapTo(sa->viewport(), QPoint(0, 0)), z->size());
        return sa->viewport()->rect().contains(r);
    }
};

}  // namespace

void tst_lianxu::juJue_data()
{
    QTest::addColumn<bool>("youZiDuan");
    QTest::addColumn<lianxu::Ti>("ti");
    QTest::addColumn<int>("moTai");
    QTest::addColumn<bool>("heiZi");  // the information kind's black text, not the theme's
    QTest::newRow("info") << true << lianxu::Ti::XinXi << int(Qt::NonModal) << true;
    QTest::newRow("info kept") << true << lianxu::Ti::XinXiMoTai << int(Qt::ApplicationModal) << true;
    QTest::newRow("plain") << true << lianxu::Ti::PuTong << int(Qt::NonModal) << false;
    QTest::newRow("no field") << false << lianxu::Ti::XinXi << int(Qt::NonModal) << true;
}

void tst_lianxu::juJue()
{
    QFETCH(bool, youZiDuan);
    QFETCH(lianxu::Ti, ti);
    QFETCH(int, moTai);
    QFETCH(bool, heiZi);
    JiaYuan jia;
    ceshi::TiShi lu;
    BiaoDan b;
    QTRY_COMPARE(b.w->focusWidget(), static_cast<QWidget*>(b.shang));
    QVERIFY(!b.kanDeDao(b.xia));

    lianxu::juJue(b.w.get(), youZiDuan ? b.xia : nullptr, QStringLiteral("不行。"), QStringLiteral("标题"), ti);

    QCOMPARE(lu.jiLu.size(), 1);
    QCOMPARE(lu.jiLu[0].biaoTi, QStringLiteral("标题"));
    QCOMPARE(lu.jiLu[0].wenBen, QStringLiteral("不行。"));
    QCOMPARE(int(lu.jiLu[0].moTai), moTai);
    QVERIFY(lu.jiLu[0].kuang);
    QCOMPARE(lu.jiLu[0].kuang->styleSheet().contains(QStringLiteral("color:black")), heiZi);
    // Once the prompt is gone, typing goes into the refused field, which is in view; with no
    // field named, the focus stays where it was.
    QWidget* ziDuan = youZiDuan ? b.xia : b.shang;
    QCOMPARE(b.w->focusWidget(), ziDuan);
    QCOMPARE(b.kanDeDao(b.xia), youZiDuan);
    lu.qingKong();
}

void tst_lianxu::duDao()
{
    JiaYuan jia;
    ceshi::TiShi lu;
    QWidget w;
    store::JieGuo du;
    du.jieJu = store::JieJu::Wan;
    QVERIFY(lianxu::duDao(&w, du));
    du.jieJu = store::JieJu::ShiBai;
    du.cuoWu = QStringLiteral("disk I/O error");
    QVERIFY(!lianxu::duDao(&w, du));
    QCOMPARE(lu.wenBen(), QStringList{QStringLiteral("读取数据库失败。error：disk I/O error")});
    QCOMPARE(lu.jiLu[0].biaoTi, tishi::CUO_WU);
    lu.qingKong();
}

void tst_lianxu::xieWan_data()
{
    QTest::addColumn<store::JieJu>("jieJu");
    QTest::addColumn<bool>("youBu");       // the panel gave a step for each of its outcomes
    QTest::addColumn<bool>("wan");         // the answer
    QTest::addColumn<QString>("zouDe");    // the step that ran
    QTest::addColumn<QString>("tiShi");    // the failure prompt, empty when none
    const QString shiBai = QStringLiteral("添加失败。error：driver text");
    QTest::newRow("done") << store::JieJu::Wan << true << true << QString() << QString();
    QTest::newRow("taken") << store::JieJu::BeiZhan << true << false << "beiZhan" << QString();
    QTest::newRow("taken, no step") << store::JieJu::BeiZhan << false << false << QString() << shiBai;
    QTest::newRow("gone") << store::JieJu::HangMeiLe << true << false << "hangMeiLe" << QString();
    QTest::newRow("gone, no step") << store::JieJu::HangMeiLe << false << false << QString() << shiBai;
    QTest::newRow("failed") << store::JieJu::ShiBai << true << false << QString() << shiBai;
}

void tst_lianxu::xieWan()
{
    QFETCH(store::JieJu, jieJu);
    QFETCH(bool, youBu);
    QFETCH(bool, wan);
    QFETCH(QString, zouDe);
    QFETCH(QString, tiShi);
    JiaYuan jia;
    ceshi::TiShi lu;
    QWidget w;
    store::JieGuo jg;
    jg.jieJu = jieJu;
    jg.cuoWu = QStringLiteral("driver text");
    QStringList zou;
    lianxu::BaoGao b{QStringLiteral("添加失败。error："), {}, {}};
    if (youBu) {
        b.beiZhan = [&zou] { zou << QStringLiteral("beiZhan"); };
        b.hangMeiLe = [&zou] { zou << QStringLiteral("hangMeiLe"); };
    }

    QCOMPARE(lianxu::xieWan(&w, jg, b), wan);

    QCOMPARE(zou, zouDe.isEmpty() ? QStringList() : QStringList{zouDe});
    // A prompt is recorded as it is shown, within the call.
    QCOMPARE(lu.wenBen(), tiShi.isEmpty() ? QStringList() : QStringList{tiShi});
    if (!tiShi.isEmpty())
        QCOMPARE(lu.jiLu[0].biaoTi, tishi::CUO_WU);
    lu.qingKong();
}

QTEST_MAIN(tst_lianxu)
#include "tst_lianxu.moc"
