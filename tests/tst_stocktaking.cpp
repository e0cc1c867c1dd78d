// The stocktaking function: a shelf taken stock of by scanner alone, flags in place, a lent book
// returned with one key, the report in the central table and the missing books marked lost; a
// stocktake resumed in a new window; what a normal user may do.
#include "biaoge.h"
#include "ceshi.h"
#include "houtai.h"
#include "mainwindow.h"
#include "pandiangongnenglan.h"
#include "quanju.h"
#include "shizhong.h"
#include "wenjianduihua.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QtTest>

using namespace ceshi;

namespace {

const QDate JIN(2026, 12, 15);

// The jobs the panel ran, each with whether its work left the window's thread.
QStringList gongZuo;
bool jiLuYunXing(QWidget* fu, const houtai::GongZuo& g, const std::function<void(houtai::JinDu&)>& zuo)
{
    QThread* chuangKou = QThread::currentThread();
    return houtai::zhenYunXing(fu, g, [&](houtai::JinDu& jd) {
        gongZuo << g.biaoTi + (QThread::currentThread() == chuangKou ? QStringLiteral("@窗口") : QStringLiteral("@后台"));
        zuo(jd);
    });
}

// Book `id` with its location (shelf "A" or "B"), lent to `ren` when given.
void shu(int id, const QString& weiZhi, const QString& ren = QString())
{
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJi (id, shuMing, ISBN, zhuangTai, jieYueReng) VALUES (?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("书%1").arg(id), QStringLiteral("978-%1").arg(id),
                     ren.isEmpty() ? QStringLiteral("未借") : QStringLiteral("已借"), ren}));
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO shuJiKuoZhan (shuJiId, suoShuHao, weiZhi) VALUES (?, ?, ?)"),
                    {id, QStringLiteral("I247/%1").arg(id), weiZhi}));
}

// Shelf A: 1..4, 2 lent to 张三; shelf B: 5.
void guDing()
{
    shu(1, QStringLiteral("A"));
    shu(2, QStringLiteral("A"), QStringLiteral("张三"));
    shu(3, QStringLiteral("A"));
    shu(4, QStringLiteral("A"));
    shu(5, QStringLiteral("B"));
    QVERIFY(jiShuQiZhuiShang(QStringLiteral("shuJi")));
}

struct Chang {
    JiaYuan jia;
    TiShi tishi;
    std::unique_ptr<MainWindow> w;
    panDianGongNengLan* p = nullptr;
    SaoMaQiang qiang;

    Chang() { shizhong::sheZhi(JIN); }
    ~Chang() { shizhong::sheZhi(QDate()); }
    void chuangJian()
    {
        w = xianShiChuangKou();
        w->resize(1280, 800);
    }
    void daKai(const QString& ming = QStringLiteral("admin"), const QString& miMa = QStringLiteral("tulip"))
    {
        dengLu(*w, ming, miMa);
        QPushButton* b = nullptr;
        for (QPushButton* x : w->findChildren<QPushButton*>())
            if (x->toolTip().startsWith(QStringLiteral("【盘点】功能")))
                b = x;
        QVERIFY(b);
        b->click();
        p = qobject_cast<panDianGongNengLan*>(w->qgb_GongNengMianBan);
        QVERIFY(p);
        tishi.qingKong();
    }
    void kaiShi(const QString& weiZhi)
    {
        p->qcb_PanDian_FanWei->setCurrentIndex(p->qcb_PanDian_FanWei->findData(QStringLiteral("位置")));
        p->qcb_PanDian_ZhiDing->setCurrentText(weiZhi);
        p->qpb_PanDian_KaiShi->click();
        QTRY_VERIFY(p->qle_PanDian_SaoMa->hasFocus());
    }
    void sao(const QStringList& hang)
    {
        QTRY_VERIFY(p->qle_PanDian_SaoMa->hasFocus());
        qiang.da(hang);
        QTRY_VERIFY(qiang.wan());
    }
    // A key as the librarian presses it, to whatever has the focus.
    void jian(Qt::Key k)
    {
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        QTest::keyClick(f, k);
    }
    QString zhuangTai() const { return p->qlb_PanDian_ZhuangTai->text(); }
    bool hong() const
    {
        return p->qlb_PanDian_ZhuangTai->palette().color(p->qlb_PanDian_ZhuangTai->foregroundRole())
               == QColor(Qt::red);
    }
    // The latest scans, oldest first, as "code|title|flag", "!" after a red row.
    QStringList zuiJin() const
    {
        const QAbstractItemModel* m = p->qtv_PanDian_ZuiJin->model();
        QStringList r;
        for (int i = m->rowCount() - 1; i >= 0; --i) {
            QString h = m->index(i, 1).data().toString() + QLatin1Char('|') + m->index(i, 2).data().toString()
                        + QLatin1Char('|') + m->index(i, 5).data().toString();
            if (m->index(i, 1).data(Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red))
                h += QLatin1Char('!');
            r << h;
        }
        return r;
    }
    // The central table's rows as "kind|id|code".
    QStringList baoGao() const
    {
        QStringList r;
        const liebiao::JiLu& jl = liebiao::jiLu();
        for (int i = 0; i < qsim_BiaoGe->rowCount(); ++i)
            r << qsim_BiaoGe->index(i, 0).data().toString() + QLatin1Char('|')
                     + qsim_BiaoGe->index(i, jl.lieHao(QStringLiteral("id"))).data().toString() + QLatin1Char('|')
                     + qsim_BiaoGe->index(i, jl.lieHao(QStringLiteral("ma"))).data().toString();
        return r;
    }
};

QString baoCunLu;  // what the next save dialog answers
QString jiaBaoCun(QWidget*, const QString&, const QString&, const QString&, QFileDialog::Options)
{
    return baoCunLu;
}

QString zhuangTaiShu(int id)
{
    return zhi(QStringLiteral("SELECT zhuangTai FROM shuJi WHERE id = ?"), {id}).toString();
}

}  // namespace

class tst_stocktaking : public QObject
{
    Q_OBJECT
private slots:
    void shelfByScannerAlone();
    void resumedInANewWindow();
    void normalUserScansOnly();
};

void tst_stocktaking::shelfByScannerAlone()
{
    Chang c;
    c.chuangJian();
    guDing();
    c.daKai();
    c.kaiShi(QStringLiteral("A"));
    QCOMPARE(c.p->qlb_PanDian_JinDu->text(), QStringLiteral("已扫 0 / 应有 4"));
    c.sao({QStringLiteral("1"), QStringLiteral("2")});
    QCOMPARE(c.zhuangTai(), QStringLiteral("《书2》已借给张三 — 还回？（按F2）"));
    QVERIFY(c.hong());
    // Scanned again, it is still offered for return.
    c.sao({QStringLiteral("2")});
    QCOMPARE(c.zhuangTai(), QStringLiteral("重复扫描：《书2》已借给张三 — 还回？（按F2）"));
    // One key returns it, through the ordinary return: the loan is closed.
    c.jian(Qt::Key_F2);
    QTRY_COMPARE(zhuangTaiShu(2), QStringLiteral("未借"));
    QCOMPARE(c.zhuangTai(), QStringLiteral("已还回：《书2》（借阅人：张三）"));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM jieYueJiLu WHERE shuId = 2 AND guiHuan = 0")).toInt(), 0);
    // F2 again has nothing to return.
    c.jian(Qt::Key_F2);
    QVERIFY(c.hong());
    c.sao({QStringLiteral("XYZ"), QStringLiteral("5"), QStringLiteral("1")});
    QCOMPARE(c.zhuangTai(), QStringLiteral("重复扫描：《书1》"));
    QCOMPARE(c.zuiJin(), (QStringList{QStringLiteral("1|书1|"), QStringLiteral("2|书2|已借!"),
                                      QStringLiteral("2|书2|重复!"), QStringLiteral("XYZ||未知!"), QStringLiteral("5|书5|位置不符!"),
                                      QStringLiteral("1|书1|重复!")}));
    QCOMPARE(c.p->qlb_PanDian_JinDu->text(), QStringLiteral("已扫 2 / 应有 4"));
    // Not one prompt while scanning; every scan stored.
    QCOMPARE(c.tishi.jiLu.size(), 0);
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM panDianSaoMa")).toInt(), 6);

    // The report reads every book in scope: on a worker, the window's thread free meanwhile.
    gongZuo.clear();
    houtai::yunXing = jiLuYunXing;
    c.p->qpb_PanDian_BaoGao->click();
    houtai::yunXing = houtai::zhenYunXing;
    QCOMPARE(gongZuo, QStringList{QStringLiteral("盘点报告@后台")});
    QCOMPARE(liebiao::zhongLei(), liebiao::ZhongLei::PanDian);
    QCOMPARE(c.baoGao(), (QStringList{QStringLiteral("缺失|3|"), QStringLiteral("缺失|4|"),
                                      QStringLiteral("未知条码||XYZ")}));
    // Missing ones marked lost in one confirmed step, which finishes the stocktake.
    c.tishi.daFu(QStringLiteral("确定"));
    c.p->qpb_PanDian_YiShi->click();
    QTRY_COMPARE(c.tishi.zuiHouWenBen(), QStringLiteral("已将2本书籍标记为遗失。"));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM shuJiKuoZhan WHERE kuCunZhuangTai = ?"), {QStringLiteral("遗失")})
                 .toInt(),
             2);
    QCOMPARE(zhi(QStringLiteral("SELECT kuCunZhuangTai FROM shuJiKuoZhan WHERE shuJiId = 3")).toString(),
             QStringLiteral("遗失"));
    QCOMPARE(c.baoGao(), QStringList{QStringLiteral("未知条码||XYZ")});
    QVERIFY(!c.p->qle_PanDian_SaoMa->isEnabled());
    QVERIFY(!zhi(QStringLiteral("SELECT jieShuShiJian FROM panDian")).isNull());

    // The report to a spreadsheet and to a PDF file, through the save dialog of every output.
    beifen::baoCunDuiHua = jiaBaoCun;
    for (const QString& houZhui : {QStringLiteral(".xlsx"), QStringLiteral(".pdf")}) {
        baoCunLu = c.jia.lu() + QStringLiteral("/report") + houZhui;
        c.tishi.qingKong();
        (houZhui == QLatin1String(".pdf") ? c.p->qpb_PanDian_Pdf : c.p->qpb_PanDian_DaoChu)->click();
        QTRY_VERIFY(c.tishi.zuiHouWenBen().contains(baoCunLu));
        QFile f(baoCunLu);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == (houZhui == QLatin1String(".pdf") ? QByteArray("%PDF") : QByteArray("PK\x03\x04")));
    }
    beifen::baoCunDuiHua = beifen::zhenBaoCunDuiHua;
    QCOMPARE(liebiao::jiLu().mingCheng(), QStringLiteral("盘点报告#1 位置：A"));
}

void tst_stocktaking::resumedInANewWindow()
{
    Chang c;
    c.chuangJian();
    guDing();
    c.daKai();
    c.kaiShi(QStringLiteral("A"));
    c.sao({QStringLiteral("1"), QStringLiteral("3")});
    QCOMPARE(c.p->qlb_PanDian_JinDu->text(), QStringLiteral("已扫 2 / 应有 4"));
    // The window goes, as with a crash; a new one finds the stocktake among the open ones.
    c.p = nullptr;
    c.w.reset();
    c.chuangJian();
    c.daKai();
    QCOMPARE(c.p->qcb_PanDian_WeiJieShu->count(), 1);
    QVERIFY(c.p->qcb_PanDian_WeiJieShu->currentText().startsWith(QStringLiteral("盘点#1 位置：A")));
    QVERIFY(!c.p->qle_PanDian_SaoMa->isEnabled());
    c.p->qpb_PanDian_JiXu->click();
    QCOMPARE(c.p->qlb_PanDian_JinDu->text(), QStringLiteral("已扫 2 / 应有 4"));
    QCOMPARE(c.zuiJin(), (QStringList{QStringLiteral("1|书1|"), QStringLiteral("3|书3|")}));
    c.sao({QStringLiteral("4")});
    QCOMPARE(c.p->qlb_PanDian_JinDu->text(), QStringLiteral("已扫 3 / 应有 4"));
    QCOMPARE(zhi(QStringLiteral("SELECT count(*) FROM panDianSaoMa WHERE panDianId = 1")).toInt(), 3);
}

void tst_stocktaking::normalUserScansOnly()
{
    Chang c;
    c.chuangJian();
    guDing();
    QVERIFY(zhiXing(QStringLiteral("INSERT INTO users (\"user\", password, leiXing) VALUES (?, ?, ?)"),
                    {QStringLiteral("kanke"), QStringLiteral("mima123"), QStringLiteral("normal")}));
    c.daKai(QStringLiteral("kanke"), QStringLiteral("mima123"));
    // Scanning changes no book: a normal user takes stock too, but returns nothing and marks
    // nothing lost.
    QVERIFY(c.p->qpb_PanDian_YiShi->isHidden());
    c.kaiShi(QStringLiteral("A"));
    c.sao({QStringLiteral("2")});
    QCOMPARE(c.zhuangTai(), QStringLiteral("《书2》已借给张三。"));
    c.jian(Qt::Key_F2);
    QCOMPARE(zhuangTaiShu(2), QStringLiteral("已借"));
    QCOMPARE(zhi(QStringLiteral("SELECT saoMaRen FROM panDianSaoMa")).toString(), QStringLiteral("kanke"));
    c.p->qpb_PanDian_BaoGao->click();
    QCOMPARE(c.baoGao(), (QStringList{QStringLiteral("缺失|1|"), QStringLiteral("缺失|3|"), QStringLiteral("缺失|4|"),
                                      QStringLiteral("已借在架|2|")}));
}

QTEST_MAIN(tst_stocktaking)
#include "tst_stocktaking.moc"
