// The long jobs of the backup panel at 100,000 books: the CSV import's write against a
// prepared INSERT loop of the same rows, the xlsx export against the library alone in its
// constant-memory mode, and the longest stall of the window's event loop while each job runs
// behind its button (the work on the window's thread before and after the job as well, the
// import's listing of every book at its end included), and the same stall while the print
// preview of the listed table opens. First on the SQLite file, then on a throwaway
// PostgreSQL cluster started with the tests' scripts (tests/pg), after the file is copied to
// it as a user does; without a server that part is skipped with a line saying why.
// Offscreen, in a temporary home:
//   <build>/bench/inkskiff_bench_jobs [--runs N] [--books N] [--no-preview] [--no-server]
#include "beifenggongnenglan.h"
#include "biaoge.h"
#include "biaogedaochu.h"
#include "biaogeneirong.h"
#include "books.h"
#include "daoruyulan.h"
#include "database.h"
#include "fuwuqibeifen.h"
#include "houtai.h"
#include "mainwindow.h"
#include "quanju.h"
#include "wenjianduihua.h"

#include "bench_common.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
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
    store::yongLianJie([n](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM shuJi WHERE id > ?"));
        q.addBindValue(n);
        q.exec();
        q.exec(QStringLiteral("DELETE FROM jieYueJiLu"));
    });
}

// The floor of the write: one transaction, one prepared INSERT, every row bound and run,
// on the connection the program's store uses (on a server, its thread's).
double chaRuDiXian(const QVector<shuji::ShuJi>& s, int qiShiId)
{
    double ms = 0;
    store::yongLianJie([&](QSqlDatabase& db) {
        ms = haoMiao([&] {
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
    });
    return ms;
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

// Every figure on the database the window opens; `yuLan`: the print preview's too (it reads
// the table, not the database, so once is enough).
int ceLiang(const char* ku, int N, int ci, const QString& jiaLu, const QString& csvLu, bool yuLan)
{
    constexpr int YI_YOU = 1000;  // the catalogue the import adds to
    MainWindow w;
    w.resize(1280, 800);
    w.show();
    QCoreApplication::processEvents();
    dangQianLeiXing = QStringLiteral("admin");
    TingDun& td = *tingDun;
    daoRuLu = csvLu;

    if (!shuji::piLiangZengJia(shuJi(YI_YOU, 1), QDate::currentDate()).wan())
        return 1;
    const QVector<shuji::ShuJi> xin = shuJi(N, YI_YOU + 1);

    std::printf("%s, %d rounds, medians\nbooks   figure                                 ms   x floor     rows\n", ku, ci);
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
        xDi << xlsxDiXian(nei, jiaLu + QStringLiteral("/floor.xlsx"));
        QString cuoWu;
        xXie << haoMiao([&] { liebiaowenjian::xieXlsx(jiaLu + QStringLiteral("/x.xlsx"), nei, &cuoWu); });
        cXie << haoMiao([&] { liebiaowenjian::xieCsv(jiaLu + QStringLiteral("/x.csv"), nei, &cuoWu); });
        BeiFengGongNengLan ban(nullptr);
        daoChuLu = jiaLu + QStringLiteral("/click.xlsx");
        td.kaiShi();
        xZong << haoMiao([&] { ban.qpb_BeiFeng_DaoChuBiaoGe->click(); });
        td.jieShu();
        xTing << td.gongZuoZhong;
        xTingZong << td.zuiChang;
        daoChuLu = jiaLu + QStringLiteral("/click.csv");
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

    if (!yuLan)
        return 0;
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
        const double yuLanMs = haoMiao([&] { ban.qpb_BeiFeng_DaYinBiaoGe->click(); });
        td.jieShu();
        hang(hangShu, "print preview, whole click", yuLanMs, 0, 0);
        hang(hangShu, kanJian > 2 ? "print preview stall (whole click)" : "print preview stall (not shown!)",
             td.zuiChang, 0, 0);
    }
    return 0;
}

// The cluster of the tests (tests/pg/start.sh) in a folder of its own, with a database for
// the benchmark and the settings that name it; empty when it runs, else why it does not.
QString qiDongFuWuQi(const QString& muLu)
{
    QProcess p;
    p.start(QStringLiteral(INKSKIFF_PG_SCRIPTS "/start.sh"), {muLu});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError()).trimmed()
               + (p.error() == QProcess::FailedToStart ? QStringLiteral("start.sh could not be run") : QString());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_pg"));
        db.setHostName(muLu);
        db.setUserName(QStringLiteral("inkskiff"));
        db.setDatabaseName(QStringLiteral("postgres"));
        QString cuo;
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE bench")))
            cuo = db.lastError().text();
        db.close();
        if (!cuo.trimmed().isEmpty()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("bench_pg"));
            return cuo;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_pg"));
    QSettings sheZhi(QStringLiteral("ink-skiff"), QStringLiteral("ink-skiff"));
    sheZhi.setValue(QStringLiteral("database/host"), muLu);
    sheZhi.setValue(QStringLiteral("database/name"), QStringLiteral("bench"));
    sheZhi.setValue(QStringLiteral("database/user"), QStringLiteral("inkskiff"));
    sheZhi.sync();
    return QString();
}

// The window's connection goes with the window that made it (the shared model went with it).
void fangQiLianJie()
{
    shuJuKu.close();
    shuJuKu = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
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

    TingDun td;
    tingDun = &td;
    houtai::yunXing = jiYunXing;
    beifen::daKaiDuiHua = daKai;
    beifen::baoCunDuiHua = baoCun;

    const QString csvLu = jia.path() + QStringLiteral("/books.csv");
    {
        QFile f(csvLu);
        if (!f.open(QIODevice::WriteOnly) || f.write(csv(shuJi(N, 1001))) < 0)
            return 1;
    }
    if (const int r = ceLiang("SQLite", N, ci, jia.path(), csvLu, !can.contains(QStringLiteral("--no-preview"))))
        return r;
    if (can.contains(QStringLiteral("--no-server")))
        return 0;

    // The same on a PostgreSQL server: first the file the run above leaves (N + 1000 books)
    // copied to it as a user does (ink-skiff --copy-to-server), then the jobs on the server.
    std::printf("\n");
    const QString wenJian = store::shuJuKuLuJing();
    const QString pgMuLu = QStringLiteral("/tmp/inkskiff-bench-pg-%1").arg(QCoreApplication::applicationPid());
    const QString cuo = qiDongFuWuQi(pgMuLu);
    if (!cuo.isEmpty()) {
        std::printf("PostgreSQL server: skipped, no server could be started: %s\n", qPrintable(cuo.simplified()));
        QProcess::execute(QStringLiteral(INKSKIFF_PG_SCRIPTS "/stop.sh"), {pgMuLu});
        return 0;
    }
    fangQiLianJie();
    QProcess fuZhi;
    fuZhi.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double fuZhiMs = haoMiao([&] {
        fuZhi.start(QStringLiteral(INKSKIFF_EXE), {QStringLiteral("--copy-to-server"), wenJian});
        fuZhi.waitForFinished(-1);
    });
    std::printf("PostgreSQL server (a throwaway cluster on a Unix socket, fsync off)\n");
    if (fuZhi.exitCode() == 0)
        hang(N + 1000, "copy to server (whole command)", fuZhiMs, 0, 0);
    else
        std::printf("copy to server failed: %s\n", fuZhi.readAllStandardOutput().constData());
    // The server now holds the file's books; the jobs start from an empty catalogue again.
    const int r = [&] {
        store::tianJiaLianJie();
        shanChuXinShu(0);
        fangQiLianJie();
        return ceLiang("PostgreSQL server", N, ci, jia.path(), csvLu, false);
    }();
    fangQiLianJie();
    QProcess::execute(QStringLiteral(INKSKIFF_PG_SCRIPTS "/stop.sh"), {pgMuLu});
    return r;
}
