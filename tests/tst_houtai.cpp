// Long jobs off the window's thread: while one runs, the window keeps running, only the job's
// dialog and the widget left usable take input, and the job's result comes back whole.
#include "changgongzuo.h"
#include "houtai.h"
#include "houtairenwu.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace ceshi;

namespace {

// A window with a button that must not fire during a job and a list that may be scrolled.
struct ChuangKou {
    QWidget w;
    QPushButton* anNiu = nullptr;
    QListWidget* lie = nullptr;
    int dianLe = 0;
    ChuangKou()
    {
        auto* b = new QVBoxLayout(&w);
        anNiu = new QPushButton(QStringLiteral("别的"), &w);
        lie = new QListWidget(&w);
        for (int i = 0; i < 500; ++i)
            lie->addItem(QStringLiteral("第%1行").arg(i));
        b->addWidget(anNiu);
        b->addWidget(lie);
        QObject::connect(anNiu, &QPushButton::clicked, [this] { ++dianLe; });
        w.resize(300, 300);
        w.show();
    }
    // Clicks and keys as the platform sends them: to the window, which hands them on.
    void dian(QWidget* z)
    {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, z->mapTo(&w, z->rect().center()));
    }
};

}  // namespace

class tst_houtai : public QObject
{
    Q_OBJECT
private slots:
    void init() { houtai::xianShiHaoMiao = 0; }
    void cleanup() { houtai::xianShiHaoMiao = 400; }
    void windowRunsAndOnlyTheUsableWidgetTakesInput_data();
    void windowRunsAndOnlyTheUsableWidgetTakesInput();
    void aReplacedJobsEndIsDropped();
};

void tst_houtai::windowRunsAndOnlyTheUsableWidgetTakesInput_data()
{
    QTest::addColumn<bool>("keQuXiao");
    QTest::newRow("with cancel") << true;
    QTest::newRow("without cancel") << false;
}

void tst_houtai::windowRunsAndOnlyTheUsableWidgetTakesInput()
{
    QFETCH(bool, keQuXiao);
    ChuangKou c;
    QVERIFY(QTest::qWaitForWindowExposed(&c.w));
    QSemaphore fang;
    bool kanDao = false, youQuXiao = false;
    int tiaoDong = 0, gunDong = -1;
    QThread* gongZuo = nullptr;
    QTimer miaoBiao;
    connect(&miaoBiao, &QTimer::timeout, [&] {
        ++tiaoDong;
        QProgressDialog* d = jinDuDuiHua();
        if (!d || kanDao)
            return;
        kanDao = true;
        youQuXiao = quXiaoAnNiu(d) != nullptr;
        // Neither the other button, nor a shortcut key, nor closing the window gets through.
        c.dian(c.anNiu);
        c.anNiu->setFocus();
        QTest::keyClick(c.w.windowHandle(), Qt::Key_Space);
        c.w.close();
        // The list takes its clicks.
        const QRect hang = c.lie->visualItemRect(c.lie->item(3));
        QTest::mouseClick(c.w.windowHandle(), Qt::LeftButton, {},
                          c.lie->viewport()->mapTo(&c.w, hang.center()));
        gunDong = c.lie->currentRow();
        fang.release();
    });
    miaoBiao.start(10);
    int jieGuo = 0;
    const bool quXiao = houtai::yunXing(&c.w, {QStringLiteral("工作"), QStringLiteral("正在工作……"), keQuXiao, c.lie},
                                        [&](houtai::JinDu& jd) {
                                            gongZuo = QThread::currentThread();
                                            jd.sheZongShu(3);
                                            fang.acquire();
                                            jd.sheYiWan(3);
                                            jieGuo = 42;
                                        });
    QVERIFY(!quXiao);
    QCOMPARE(jieGuo, 42);
    QVERIFY(gongZuo && gongZuo != QThread::currentThread());
    QVERIFY(kanDao);
    QCOMPARE(youQuXiao, keQuXiao);
    QVERIFY(tiaoDong >= 1);
    QCOMPARE(c.dianLe, 0);
    QVERIFY(c.w.isVisible());
    QCOMPARE(gunDong, 3);
    QVERIFY(!jinDuDuiHua());
    // Afterwards the window takes input again.
    c.dian(c.anNiu);
    QCOMPARE(c.dianLe, 1);
}

// A page that computes while the user asks for another: the first job is held until the second
// has ended, so its end arrives last, and must not overwrite the second's; the window takes
// input meanwhile, and the busy signal spans both.
void tst_houtai::aReplacedJobsEndIsDropped()
{
    ChuangKou c;
    houtai::RenWu r;
    QList<bool> mang;
    QObject::connect(&r, &houtai::RenWu::mangBianLe, [&mang](bool m) { mang << m; });
    QSemaphore fang;
    std::atomic<QThread*> diYi{nullptr};
    std::atomic<bool> yiQuXiao{false};
    QStringList wan;
    r.qiDong(
        [&](houtai::JinDu& jd) {
            diYi = QThread::currentThread();
            fang.acquire();
            yiQuXiao = jd.quXiaoLe();
        },
        [&wan] { wan << QStringLiteral("first"); });
    QVERIFY(r.mang());
    QTRY_VERIFY(diYi.load());
    const QPointer<QThread> xianCheng(diYi.load());  // alive: it waits for `fang`
    c.dian(c.anNiu);  // no dialog holds input back
    QCOMPARE(c.dianLe, 1);
    r.qiDong([](houtai::JinDu&) {}, [&wan] { wan << QStringLiteral("second"); });
    QTRY_COMPARE(wan, QStringList{QStringLiteral("second")});
    QVERIFY(!r.mang());
    fang.release();
    // The first one's end is collected (its thread let go) without a word.
    QTRY_VERIFY(xianCheng.isNull());
    QVERIFY(yiQuXiao.load());
    QCOMPARE(wan, QStringList{QStringLiteral("second")});
    QCOMPARE(mang, (QList<bool>{true, false}));
}

QTEST_MAIN(tst_houtai)
#include "tst_houtai.moc"
