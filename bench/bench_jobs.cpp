// The long jobs of the backup panel at 100,000 books, on the SQLite file: the CSV import's
// write against a prepared INSERT loop of the same rows, the xlsx export against the library
// alone in its constant-memory mode, and the longest stall of the window's event loop while
// each job runs behind its button (the work on the window's thread before and after the job
// as well, the import's listing of every book at its end included), and the same stall while
// the print preview of the listed table opens. Offscreen, in a
// temporary home:
//   <build>/bench/inkskiff_bench_jobs [--runs N] [--books N]
#include "beifenggongnenglan.h"
#include "biaoge.h"
#include "biaogedaochu.h"
#include "biaogeneirong.h"
#include "books.h"
#include "daoruyulan.h"
#include "database.h"
#include "houtai.h"
#include "mainwindow.h"
#include "quanju.h"
#include "wenjianduihua.h"

#include "bench_common.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <xlsxwriter.h>

namespace {

using namespace bench;

QString daoRuLu;
QString daoChuLu;
QString daKai(QWidget*, const QString&, const QString&, const QString&)
{
    return daoRuLu;
}
QString baoCun(QWidget*, const QString&, const QString&, const QString&, QFileDialog::Options)
{
    return daoChuLu;
}

// The longest gap between two turns of the event loop, overall and while a job's worker runs.
class TingDun : public QObject
{
public:
    TingDun()
    {
        t_.setTimerType(Qt::PreciseTimer);
        connect(&t_, &QTimer::timeout, this, [this] {
            const qint64 xian = e_.nsecsElapsed();
            const double jian = (xian - shang_) / 1e6;
            zuiChang = qMax(zuiChang, jian);
            // A gap that began before the job (the work of the click before it) is not the job's.
            if (zaiGongZuo && shangZaiGongZuo_)
                gongZuoZhong = qMax(gongZuoZhong, jian);
            shangZaiGongZuo_ = zaiGongZuo;
            shang_ = xian;
        });
    }
    void kaiShi()
    {
        zuiChang = gongZuoZhong = 0;
        e_.start();
        shang_ = 0;
        shangZaiGongZuo_ = false;
        t_.start(1);
    }
    void jieShu() { t_.stop(); }
    double zuiChang = 0;
    double gongZuoZhong = 0;
    bool zaiGongZuo = false;

private:
    QTimer t_;
    QElapsedTimer e_;
    qint64 shang_ = 0;
    bool shangZaiGongZuo_ = false;
};

TingDun* tingDun = nullptr;

bool jiYunXing(QWidget* fu, const houtai::GongZuo& g, const std::function<void(houtai::JinDu&)>& zuo)
{
    tingDun->zaiGongZuo = true;
    const bool q = houtai::zhenYunXing(fu, g, zuo);
    tingDun->zaiGongZuo = false;
    return q;
}

void hang(int n, const char* ming, double ms, double bei, int hangShu)
{
    if (bei > 0)
        std::printf("%6d  %-34s %8.1f %8.2f %8d\n", n, ming, ms, bei, hangShu);
    else
        std::printf("%6d  %-34s %8.1f\n", n, ming, ms);
    std::fflush(stdout);
}

QVector<shuji::ShuJi> shuJi(int n, int qiShi)
{
    QVector<shuji::ShuJi> s(n);
    for (int i = 0; i < n; ++i) {
        s[i].shuMing = QStringLiteral("平凡的世界（第%1册）").arg(qiShi + i);
        s[i].zuoZhe = QStringLiteral("路遥");
        s[i].ISBN = QStringLiteral("978-7-5302-%1-1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        s[i].yeShu = QString::number(300 + i % 500);
        s[i].jiaGe = QStringLiteral("39.80");
        s[i].chuBanShe = QStringLiteral("北京十月文艺出版社");
        s[i].chuBanRiQi = QStringLiteral("2012-03");
        s[i].zhuangTai = QStringLiteral("未借");
        s[i].beiZhu = QStringLiteral("架位 R%1").arg(i % 100);
    }
    return s;
}

QByteArray csv(const QVector<shuji::ShuJi>& s)
{
    QString wen = QStringLiteral("书名,作者,ISBN,页数,价格,出版社,出版日期,状态,借阅人,备注\r\n");
    for (const shuji::ShuJi& b : s)
        wen += QStringList{b.shuMing, b.zuoZhe, b.ISBN, b.yeShu, b.jiaGe, b.chuBanShe, b.chuBanRiQi, b.zhuangTai,
                           b.jieYueReng, b.beiZhu}
                   .join(QLatin1Char(','))
               + QStringLiteral("\r\n");
    return wen.toUtf8();
}

void shanChuXinShu(int n)
{
    QSqlQuery q(store::lianJie());
    q.prepare(QStringLiteral("DELETE FROM shuJi WHERE id > ?"));
    q.addBindValue(n);
    q.exec();
    q.exec(QStringLiteral("DELETE FROM jieYueJiLu"));
}

// The floor of the write: one transaction, one prepared INSERT, every row bound and run.
double chaRuDiXian(const QVector<shuji::ShuJi>& s, int qiShiId)
{
    QSqlDatabase db = store::lianJie();
    return haoMiao([&] {
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO shuJi (id, shuMing, zuoZhe, ISBN, yeShu, jiaGe, chuBanShe, chuBanRiQi,"
                                 " zhuangTai, jieYueReng, beiZhu) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        int id = qiShiId;
        for (const shuji::ShuJi& b : s) {
            q.bindValue(0, ++id);
            q.bindValue(1, b.shuMing);
            q.bindValue(2, b.zuoZhe);
            q.bindValue(3, b.ISBN);
            q.bindValue(4, b.yeShu);
            q.bindValue(5, b.jiaGe);
            q.bindValue(6, b.chuBanShe);
            q.bindValue(7, b.chuBanRiQi);
            q.bindValue(8, b.zhuangTai);
            q.bindValue(9, b.jieYueReng);
            q.bindValue(10, b.beiZhu);
            q.exec();
        }
        db.commit();
    });
}

// The floor of the xlsx export: the library alone in constant-memory mode, the same cells
// handed over as UTF-8 that is ready, numbers as numbers.
double xlsxDiXian(const liebiaowenjian::BiaoGeNeiRong& n, const QString& lu)
{
    QVector<QVector<QByteArray>> utf8(n.hang.size());
    for (int r = 0; r < n.hang.size(); ++r)
        for (const QString& t : n.hang[r])
            utf8[r] << t.toUtf8();
    const QByteArray luUtf8 = QFile::encodeName(lu);
    return haoMiao([&] {
        lxw_workbook_options o{};
        o.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(luUtf8.constData(), &o);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        for (int c = 0; c < n.biaoTou.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), n.biaoTou[c].toUtf8().constData(), nullptr);
        for (int r = 0; r < utf8.size(); ++r)
            for (int c = 0; c < utf8[r].size(); ++c) {
                if (utf8[r][c].isEmpty())
                    continue;
                if (n.shuZi.value(c))
                    worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), n.hang[r][c].toDouble(), nullptr);
                else
                    worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), utf8[r][c].constData(), nullptr);
            }
        workbook_close(wb);
    });
}

}  // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir jia;
    linShiJia(jia);
    QApplication app(argc, argv);
    const QStringList can = app.arguments();
    const int ci = lunShu(can, 3);
    const int kb = can.indexOf(QStringLiteral("--books"));
    const int N = kb > 0 && kb + 1 < can.size() ? can[kb + 1].toInt() : 100000;
    constexpr int YI_YOU = 1000;  // the catalogue the import adds to

    MainWindow w;
    w.resize(1280, 800);
    w.show();
    QCoreApplication::processEvents();
    dangQianLeiXing = QStringLiteral("admin");
    TingDun td;
    tingDun = &td;
    houtai::yunXing = jiYunXing;
    beifen::daKaiDuiHua = daKai;
    beifen::baoCunDuiHua = baoCun;

    if (!shuji::piLiangZengJia(shuJi(YI_YOU, 1), QDate::currentDate()).wan())
        return 1;
    const QVector<shuji::ShuJi> xin = shuJi(N, YI_YOU + 1);
    daoRuLu = jia.path() + QStringLiteral("/books.csv");
    {
        QFile f(daoRuLu);
        if (!f.open(QIODevice::WriteOnly) || f.write(csv(xin)) < 0)
            return 1;
    }

    std::printf("SQLite, %d rounds, medians\nbooks   figure                                 ms   x floor     rows\n", ci);
    // The write: the program's one transaction against the prepared loop.
    QVector<double> diXian, xie;
    for (int k = 0; k < ci; ++k) {
        diXian << chaRuDiXian(xin, YI_YOU);
        shanChuXinShu(YI_YOU);
        xie << haoMiao([&] { shuji::piLiangZengJia(xin, QDate::currentDate()); });
        shanChuXinShu(YI_YOU);
    }
    hang(N, "floor: prepared INSERT loop", zhongWei(diXian), 0, 0);
    hang(N, "CSV import write", zhongWei(xie), zhongWei(xie) / zhongWei(diXian), N);

    // The whole import behind its button, the preview accepted at once.
    QTimer jieShou;
    QObject::connect(&jieShou, &QTimer::timeout, [] {
        for (QWidget* d : QApplication::topLevelWidgets())
            if (auto* y = qobject_cast<DaoRuYuLan*>(d); y && y->isVisible())
                y->qpb_DaoRu_DaoRu->click();
    });
    jieShou.start(5);
    QVector<double> daoRu, daoRuTing, daoRuZong;
    for (int k = 0; k < ci; ++k) {
        BeiFengGongNengLan ban(nullptr);
        td.kaiShi();
        daoRu << haoMiao([&] { ban.qpb_BeiFeng_DaoRuShuJi->click(); });
        td.jieShu();
        daoRuTing << td.gongZuoZhong;
        daoRuZong << td.zuiChang;
        shanChuXinShu(YI_YOU);
    }
    jieShou.stop();
    hang(N, "CSV import, whole click", zhongWei(daoRu), 0, 0);
    hang(N, "CSV import stall (jobs)", zhongWei(daoRuTing), 0, 0);
    hang(N, "CSV import stall (whole click)", zhongWei(daoRuZong), 0, 0);

    // The export: N + 1000 books listed in the central table.
    if (!shuji::piLiangZengJia(xin, QDate::currentDate()).wan())
        return 1;
    liebiao::lieChuSuoYouShuJi(&w, false);
    QCoreApplication::processEvents();
    const int hangShu = qtv_BiaoGe->model()->rowCount();
    const liebiaowenjian::BiaoGeNeiRong nei = liebiaowenjian::duQuBiaoGe();
    const double kuaiZhao = haoMiao([] { liebiaowenjian::duQuBiaoGe(); });
    QVector<double> xDi, xXie, xZong, xTing, xTingZong, cXie, cTing;
    for (int k = 0; k < ci; ++k) {
        xDi << xlsxDiXian(nei, jia.path() + QStringLiteral("/floor.xlsx"));
        QString cuoWu;
        xXie << haoMiao([&] { liebiaowenjian::xieXlsx(jia.path() + QStringLiteral("/x.xlsx"), nei, &cuoWu); });
        cXie << haoMiao([&] { liebiaowenjian::xieCsv(jia.path() + QStringLiteral("/x.csv"), nei, &cuoWu); });
        BeiFengGongNengLan ban(nullptr);
        daoChuLu = jia.path() + QStringLiteral("/click.xlsx");
        td.kaiShi();
        xZong << haoMiao([&] { ban.qpb_BeiFeng_DaoChuBiaoGe->click(); });
        td.jieShu();
        xTing << td.gongZuoZhong;
        xTingZong << td.zuiChang;
        daoChuLu = jia.path() + QStringLiteral("/click.csv");
        td.kaiShi();
        ban.qpb_BeiFeng_DaoChuBiaoGe->click();
        td.jieShu();
        cTing << td.zuiChang;
    }
    hang(hangShu, "floor: libxlsxwriter, constant mem", zhongWei(xDi), 0, 0);
    hang(hangShu, "xlsx export write", zhongWei(xXie), zhongWei(xXie) / zhongWei(xDi), hangShu);
    hang(hangShu, "xlsx export, whole click", zhongWei(xZong), 0, 0);
    hang(hangShu, "xlsx export stall (job)", zhongWei(xTing), 0, 0);
    hang(hangShu, "xlsx export stall (whole click)", zhongWei(xTingZong), 0, 0);
    hang(hangShu, "table copied for an export", kuaiZhao, 0, 0);
    hang(hangShu, "CSV export write", zhongWei(cXie), 0, 0);
    hang(hangShu, "CSV export stall (whole click)", zhongWei(cTing), 0, 0);

    // The print preview of the listed table: its pages laid out behind the progress dialog,
    // then the preview shown and closed once it has painted. One round: it is the longest job.
    int kanJian = 0;
    QTimer guanYuLan;
    QObject::connect(&guanYuLan, &QTimer::timeout, [&kanJian] {
        for (QWidget* d : QApplication::topLevelWidgets())
            if (auto* y = qobject_cast<QPrintPreviewDialog*>(d); y && y->isVisible() && ++kanJian > 2)
                y->reject();
    });
    guanYuLan.start(100);
    {
        BeiFengGongNengLan ban(nullptr);
        td.kaiShi();
        const double yuLan = haoMiao([&] { ban.qpb_BeiFeng_DaYinBiaoGe->click(); });
        td.jieShu();
        hang(hangShu, "print preview, whole click", yuLan, 0, 0);
        hang(hangShu, kanJian > 2 ? "print preview stall (whole click)" : "print preview stall (not shown!)",
             td.zuiChang, 0, 0);
    }
    return 0;
}
