#include "fuwuqixiancheng.h"

#include "fuwuqi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace store {

namespace {

const QString MING = QStringLiteral("inkskiff_fuwuqi");

// Moves on whenever the default connection is made anew, so the thread follows it.
std::atomic<int> sheZhiBan{0};

class XianCheng : public QThread
{
public:
    // An empty task ends the thread.
    void tui(std::function<void()> f)
    {
        {
            std::lock_guard<std::mutex> suo(m_);
            dui_.push_back(std::move(f));
        }
        cv_.notify_one();
    }

protected:
    void run() override
    {
        int ban = -1;
        for (;;) {
            std::function<void()> f;
            {
                std::unique_lock<std::mutex> suo(m_);
                cv_.wait(suo, [this] { return !dui_.empty(); });
                f = std::move(dui_.front());
                dui_.pop_front();
            }
            if (!f)
                break;
            const int xian = sheZhiBan.load();
            if (xian != ban) {
                fangQi();
                QSqlDatabase::cloneDatabase(QLatin1String(QSqlDatabase::defaultConnection), MING);
                ban = xian;
            }
            f();
        }
        fangQi();
    }

private:
    static void fangQi()
    {
        if (!QSqlDatabase::contains(MING))
            return;
        QSqlDatabase::database(MING, false).close();
        QSqlDatabase::removeDatabase(MING);
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> dui_;
};

std::mutex chuangJianSuo;
std::atomic<XianCheng*> xianCheng{nullptr};

// At the end of the application: the connection is closed on its own thread.
void tingZhi()
{
    XianCheng* x = nullptr;
    {
        std::lock_guard<std::mutex> suo(chuangJianSuo);
        x = xianCheng.exchange(nullptr);
    }
    if (!x)
        return;
    x->tui(nullptr);
    x->wait();
    delete x;
}

XianCheng* deXianCheng()
{
    std::lock_guard<std::mutex> suo(chuangJianSuo);
    XianCheng* x = xianCheng.load();
    if (!x) {
        x = new XianCheng;
        x->setObjectName(QStringLiteral("ink-skiff server"));
        x->start();
        xianCheng.store(x);
        qAddPostRoutine(tingZhi);
    }
    return x;
}

// The timeout the connection was last opened with, for the words that report it.
std::atomic<int> chaoShiMiao{FuWuQi::MO_REN_CHAO_SHI_MIAO};

// SQLSTATE of a statement the server gave up: statement_timeout, lock_timeout.
bool shiChaoShi(const QSqlError& e)
{
    return e.nativeErrorCode() == QLatin1String("57014") || e.nativeErrorCode() == QLatin1String("55P03");
}

// Qt closes a connection that libpq finds broken; a connection that is still open but
// gone shows at one trivial statement.
bool duanKai(QSqlDatabase& db)
{
    if (!db.isOpen())
        return true;
    QSqlQuery q(db);
    return !q.exec(QStringLiteral("SELECT 1"));
}

// The application's main thread only.
std::function<void(bool)> gouZi;
int yiTiShi = 0;  // waits the hook has been told of and that have not ended
int dengDaiCeng = 0;  // loops of the caller's that run while it waits for the server

struct DengDai {
    std::mutex m;
    std::condition_variable cv;
    bool wan = false;
    bool you = false;  // jiaoGei() was called and the caller has not looked yet
    QEventLoop* huan = nullptr;
    std::function<void()> xingLai;  // runs on the caller's thread, posted to its loop
};

// On the server connection's thread: what jiaoGei() does for the task that runs.
thread_local std::function<void()>* jiaoGeiHanShu = nullptr;

}  // namespace

void sheDengDai(std::function<void(bool)> f)
{
    gouZi = std::move(f);
}

bool dengDaiZhong()
{
    return dengDaiCeng > 0;
}

bool zaiFuWuQiXianChengShang()
{
    XianCheng* x = xianCheng.load();
    return x && QThread::currentThread() == x;
}

QSqlDatabase fuWuQiLianJie()
{
    return QSqlDatabase::database(MING, false);
}

void fuWuQiLianJieGengXin()
{
    ++sheZhiBan;
}

bool lianShang(QSqlDatabase& db, QString* cuoWu)
{
    if (!db.open()) {
        *cuoWu = db.lastError().text();
        return false;
    }
    const int miao = fuWuQiSheZhi().chaoShiMiao;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT set_config('statement_timeout', ?, false), set_config('lock_timeout', ?, false)"));
    q.addBindValue(QString::number(miao * 1000));
    q.addBindValue(QString::number(miao * 1000));
    if (!q.exec()) {
        *cuoWu = q.lastError().text();
        q = QSqlQuery();
        db.close();
        return false;
    }
    chaoShiMiao = miao;
    return true;
}

void fuWuQiDiaoYong(JieGuo& jieGuo, const std::function<void(QSqlDatabase&, ShiBai*)>& zuo,
                    const std::function<void()>& jieShou)
{
    auto diaoYong = [&] {
        QSqlDatabase db = fuWuQiLianJie();
        QString cuoWu;
        if (!db.isOpen() && !lianShang(db, &cuoWu)) {
            jieGuo.cuoWu = cuoWu;
            return;
        }
        ShiBai shiBai;
        zuo(db, &shiBai);
        if (jieGuo.jieJu == JieJu::ShiBai && !shiBai.yiJiaoGei && duanKai(db)) {
            // A restart of the server, a session it ended, a network gone: once more on a
            // new connection, unless the lost statement was the commit.
            db.close();
            const bool shang = lianShang(db, &cuoWu);
            if (shiBai.tiJiaoZhong) {
                jieGuo.cuoWu = QStringLiteral("提交时与服务器的连接断开了，无法确定这次修改是否已经保存；"
                                              "请重新查询后再决定是否重做。")
                               + QLatin1Char('\n') + jieGuo.cuoWu;
                return;
            }
            if (!shang) {
                jieGuo.cuoWu = QStringLiteral("与服务器的连接断开了，重新连接也失败了：") + cuoWu;
                return;
            }
            shiBai = ShiBai();
            zuo(db, &shiBai);
        }
        if (jieGuo.jieJu == JieJu::ShiBai && shiChaoShi(shiBai.cuo)) {
            jieGuo.cuoWu = QStringLiteral("服务器在%1秒内没有回答，操作已取消，数据库没有任何改变。"
                                          "（等待时间由设置文件 [database] 一节的 timeout 决定，现为%1秒。）")
                               .arg(chaoShiMiao.load())
                           + QLatin1Char('\n') + jieGuo.cuoWu;
        }
    };
    zaiFuWuQiXianCheng(diaoYong, jieShou);
}

void jiaoGei()
{
    if (jiaoGeiHanShu && *jiaoGeiHanShu)
        (*jiaoGeiHanShu)();
}

void zaiFuWuQiXianCheng(const std::function<void()>& f, const std::function<void()>& jieShou)
{
    if (zaiFuWuQiXianChengShang()) {
        // Called from a task: the caller is this thread.
        std::function<void()> zhiJie = jieShou;
        std::function<void()>* jiu = jiaoGeiHanShu;
        jiaoGeiHanShu = &zhiJie;
        f();
        jiaoGeiHanShu = jiu;
        if (jieShou)
            jieShou();
        return;
    }
    auto d = std::make_shared<DengDai>();
    deXianCheng()->tui([&f, d] {
        std::function<void()> xin = [d] {
            std::lock_guard<std::mutex> suo(d->m);
            d->you = true;
            if (d->huan)
                QMetaObject::invokeMethod(d->huan, d->xingLai, Qt::QueuedConnection);
            d->cv.notify_all();
        };
        jiaoGeiHanShu = &xin;
        f();
        jiaoGeiHanShu = nullptr;
        std::lock_guard<std::mutex> suo(d->m);
        d->wan = true;
        if (d->huan)
            QMetaObject::invokeMethod(d->huan, "quit", Qt::QueuedConnection);
        d->cv.notify_all();
    });
    // Runs the caller's part for what has been handed over so far.
    auto kan = [&d, &jieShou] {
        {
            std::lock_guard<std::mutex> suo(d->m);
            if (!d->you)
                return;
            d->you = false;
        }
        if (jieShou)
            jieShou();
    };
    const QCoreApplication* app = QCoreApplication::instance();
    bool tiShi = false;
    // The hook belongs to the application's main thread.
    if (app && QThread::currentThread() == app->thread() && gouZi) {
        QEventLoop huan;
        // A quick answer shows nothing; a wait is told after a moment. While an answer
        // arrives in parts the server is not what the caller waits for.
        QTimer ding;
        ding.setSingleShot(true);
        QObject::connect(&ding, &QTimer::timeout, [&tiShi] {
            tiShi = true;
            if (yiTiShi++ == 0 && gouZi)
                gouZi(true);
        });
        bool deng = false;
        {
            std::lock_guard<std::mutex> suo(d->m);
            deng = !d->wan;
            if (deng) {
                d->huan = &huan;
                d->xingLai = [&kan, &ding, &tiShi] {
                    if (!tiShi)
                        ding.start(300);
                    kan();
                };
                if (d->you)
                    QMetaObject::invokeMethod(&huan, d->xingLai, Qt::QueuedConnection);
            }
        }
        if (deng) {
            ding.start(300);
            ++dengDaiCeng;
            huan.exec(QEventLoop::ExcludeUserInputEvents);
            --dengDaiCeng;
            std::lock_guard<std::mutex> suo(d->m);
            d->huan = nullptr;
        }
    }
    // Also where the loop was ended early (the application quitting).
    for (;;) {
        {
            std::unique_lock<std::mutex> suo(d->m);
            d->cv.wait(suo, [&d] { return d->wan || d->you; });
            if (d->wan && !d->you)
                break;
        }
        kan();
    }
    if (tiShi && --yiTiShi == 0 && gouZi)
        gouZi(false);
}

}  // namespace store
