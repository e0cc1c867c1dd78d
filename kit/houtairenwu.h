#pragma once
// Work off the window's thread while the window takes input as usual: a page that computes
// its figures while the user may already ask for other ones. Unlike houtai::yunXing nothing
// is held back and nothing waits; the newest job's end is delivered on the window's thread,
// and the end of a job that a newer one replaced is dropped.
//
// `zuo` follows the contract of houtai::yunXing (no widget, no model, no window connection: a
// store it talks to goes through a store::XianChengLianJie it makes itself) and polls
// quXiaoLe() between its steps: a replaced job is told to stop.
#include "houtai.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;

namespace houtai {

class RenWu : public QObject
{
    Q_OBJECT
public:
    explicit RenWu(QObject* fu = nullptr);
    // Tells every job still running to stop and waits for it: what it captured must outlive it.
    ~RenWu() override;

    // Starts `zuo` on a thread of its own. `wan` runs on this object's thread once `zuo` has
    // ended, unless another job was started meanwhile.
    void qiDong(std::function<void(JinDu&)> zuo, std::function<void()> wan);
    // Whether the newest job is still running.
    bool mang() const { return mang_; }
    // Waits (running the event loop) until the newest job's end was delivered; for tests and
    // for an action that needs the figures now. False after `haoMiao` ms without it.
    bool dengDai(int haoMiao = 30000);

signals:
    void mangBianLe(bool mang);

private:
    struct Xian;
    void jieShu(const std::shared_ptr<Xian>& x);

    quint64 hao_ = 0;  // the newest job's number
    bool mang_ = false;
    QList<std::shared_ptr<Xian>> xian_;  // jobs whose thread has not been collected yet
};

}  // namespace houtai
