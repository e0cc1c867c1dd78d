#pragma once
// Long work (an import, an export, a sheet of labels) off the window's thread, with a progress
// dialog that counts and, where stopping halfway leaves nothing half written, a cancel button.
//
// Contract of yunXing:
// - `zuo` runs on a worker thread of its own. It must not touch any widget, the central model or
//   the window's database connection: what it needs from them is copied before, and a database
//   it talks to goes through a store::XianChengLianJie it makes itself.
// - It reports through the JinDu it is handed (any number of times, from its thread); the
//   dialog shows those figures a few times a second.
// - It polls quXiaoLe() and stops when it turns true, leaving its target as it found it (an
//   output not renamed over the target, a transaction rolled back). A job that cannot stop
//   cleanly is run with keQuXiao false and gets no cancel button.
// - yunXing returns on the window's thread once `zuo` has ended; results come back through
//   what `zuo` captured. The window's event loop runs meanwhile, so it repaints, its timers fire
//   and the widget `keYong` (the central table, to read on) takes input; all other input to the
//   program waits outside the job's dialog and is dropped, so no other action can start.
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

class QWidget;

namespace houtai {

class JinDu
{
public:
    // The whole count; 0 while unknown.
    void sheZongShu(qint64 n) { zong_ = n; }
    void sheYiWan(qint64 n) { yiWan_ = n; }
    // What is being done now, for the dialog's text ("正在写入……").
    void sheJieDuan(const QString& wenZi);
    bool quXiaoLe() const { return quXiao_; }

    // The window's side.
    qint64 zongShu() const { return zong_; }
    qint64 yiWan() const { return yiWan_; }
    QString jieDuan() const;
    void quXiao() { quXiao_ = true; }

private:
    std::atomic<qint64> zong_{0};
    std::atomic<qint64> yiWan_{0};
    std::atomic<bool> quXiao_{false};
    mutable std::mutex suo_;
    QString jieDuan_;
};

struct GongZuo {
    QString biaoTi;  // the dialog's title, the name of the action ("导出表格")
    QString wenZi;   // the first text the dialog shows
    bool keQuXiao = false;
    QWidget* keYong = nullptr;  // stays usable while the job runs
};

// Runs `zuo` as above. True when the user asked to cancel (the job may have ended whole all
// the same; what it reports decides). Behind a replaceable pointer, so that tests can hold a
// job at a chosen moment.
using YunXing = bool (*)(QWidget* fu, const GongZuo& g, const std::function<void(JinDu&)>& zuo);
bool zhenYunXing(QWidget* fu, const GongZuo& g, const std::function<void(JinDu&)>& zuo);
extern YunXing yunXing;  // zhenYunXing unless replaced

// The JinDu of the job that runs on the calling thread; null on any other thread (the
// window's). Lets a long drawing that is also used outside a job (a print preview) report its
// pages and stop, without a parameter for it.
JinDu* dangQianJinDu();

// How long a job runs before its dialog appears: a quick one shows none.
extern int xianShiHaoMiao;

}  // namespace houtai
