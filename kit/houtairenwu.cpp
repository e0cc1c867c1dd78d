/*
 * Runs each job on a thread of its own, held in a shared Xian record that stays in xian_ until its
 * finished signal, queued to this object's thread, reaches jieShu. Each start tells every earlier
 * job to stop and gives the new one the next number. jieShu collects any job's thread, but only
 * the job numbered hao_ clears mang_ and runs `wan`.
 */
#include "houtairenwu.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace houtai {

struct RenWu::Xian {
    quint64 hao = 0;
    JinDu jd;
    std::unique_ptr<QThread> xian;
    std::function<void()> wan;
};

RenWu::RenWu(QObject* fu) : QObject(fu)
{}

RenWu::~RenWu()
{
    for (const std::shared_ptr<Xian>& x : xian_)
        x->jd.quXiao();
    for (const std::shared_ptr<Xian>& x : xian_)
        x->xian->wait();
}

void RenWu::qiDong(std::function<void(JinDu&)> zuo, std::function<void()> wan)
{
    // A replaced job may stop early: nobody will look at what it finds.
    for (const std::shared_ptr<Xian>& x : xian_)
        x->jd.quXiao();
    auto x = std::make_shared<Xian>();
    x->hao = ++hao_;
    x->wan = std::move(wan);
    JinDu* jd = &x->jd;
    x->xian.reset(QThread::create([jd, zuo = std::move(zuo)] { zuo(*jd); }));
    std::weak_ptr<Xian> ruo = x;
    connect(
        x->xian.get(), &QThread::finished, this,
        [this, ruo] {
            if (std::shared_ptr<Xian> s = ruo.lock())
                jieShu(s);
        },
        Qt::QueuedConnection);
    xian_ << x;
    x->xian->start();
    if (!mang_) {
        mang_ = true;
        emit mangBianLe(true);
    }
}

void RenWu::jieShu(const std::shared_ptr<Xian>& x)
{
    // finished comes just before the thread ends; waiting here keeps the record's QThread from
    // being destroyed while it still runs.
    x->xian->wait();
    xian_.removeOne(x);
    if (x->hao != hao_)
        return;
    mang_ = false;
    if (x->wan)
        x->wan();
    // `wan` may have started the next job.
    if (!mang_)
        emit mangBianLe(false);
}

bool RenWu::dengDai(int haoMiao)
{
    if (!mang_)
        return true;
    QEventLoop huan;
    connect(this, &RenWu::mangBianLe, &huan, [&huan](bool m) {
        if (!m)
            huan.quit();
    });
    QTimer::singleShot(haoMiao, &huan, &QEventLoop::quit);
    huan.exec();
    return !mang_;
}

}  // namespace houtai
