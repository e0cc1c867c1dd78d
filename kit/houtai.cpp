#include "houtai.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <memory>

namespace houtai {

int xianShiHaoMiao = 400;

void JinDu::sheJieDuan(const QString& wenZi)
{
    std::lock_guard<std::mutex> s(suo_);
    jieDuan_ = wenZi;
}

QString JinDu::jieDuan() const
{
    std::lock_guard<std::mutex> s(suo_);
    return jieDuan_;
}

namespace {

thread_local JinDu* zheGeJinDu = nullptr;

// Holds back the user's input while a job runs, but for its dialog and the one widget left usable.
class ShuRuLan : public QObject
{
public:
    ShuRuLan(QWidget* duiHua, QWidget* keYong, bool keQuXiao) : duiHua_(duiHua), keYong_(keYong), keQuXiao_(keQuXiao)
    {
        qApp->installEventFilter(this);
    }
    ~ShuRuLan() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        auto* w = qobject_cast<QWidget*>(o);
        // A window hands its input on to its widgets, where it is judged; shortcuts and
        // actions would start other work.
        if (!w)
            return !o->isWindowType();
        if (duiHua_ && (w == duiHua_ || duiHua_->isAncestorOf(w))) {
            // Closing the dialog or Esc would cancel: only where the job can stop.
            if (keQuXiao_)
                return false;
            const bool esc = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
            return (esc || e->type() == QEvent::Close) && lan(e);
        }
        if (keYong_ && e->type() != QEvent::Close && (w == keYong_ || keYong_->isAncestorOf(w)))
            return false;
        return lan(e);
    }

private:
    // A close event that is only dropped still counts as accepted: the window would close.
    static bool lan(QEvent* e)
    {
        if (e->type() == QEvent::Close)
            e->ignore();
        return true;
    }

private:
    QPointer<QWidget> duiHua_;
    QPointer<QWidget> keYong_;
    bool keQuXiao_;
};

QString wenBen(const JinDu& jd, const QString& moRen)
{
    QString t = jd.jieDuan();
    if (t.isEmpty())
        t = moRen;
    const qint64 zong = jd.zongShu();
    if (zong > 0)
        return t + QStringLiteral("\n%1 / %2").arg(jd.yiWan()).arg(zong);
    if (jd.yiWan() > 0)
        return t + QStringLiteral("\n%1").arg(jd.yiWan());
    return t;
}

}  // namespace

bool zhenYunXing(QWidget* fu, const GongZuo& g, const std::function<void(JinDu&)>& zuo)
{
    JinDu jd;
    QProgressDialog duiHua(fu);
    duiHua.setWindowTitle(g.biaoTi);
    duiHua.setLabelText(g.wenZi);
    duiHua.setWindowModality(Qt::NonModal);
    duiHua.setAutoClose(false);
    duiHua.setAutoReset(false);
    if (g.keQuXiao)
        duiHua.setCancelButtonText(QStringLiteral("取消"));
    else
        duiHua.setCancelButton(nullptr);
    duiHua.setRange(0, 0);
    duiHua.setMinimumDuration(xianShiHaoMiao);
    duiHua.setValue(0);
    QObject::connect(&duiHua, &QProgressDialog::canceled, &duiHua, [&] {
        if (!g.keQuXiao)
            return;
        jd.quXiao();
        duiHua.setLabelText(QStringLiteral("正在取消……"));
        if (auto* b = duiHua.findChild<QPushButton*>())
            b->setEnabled(false);
        duiHua.show();  // until the job has let go of its target
    });

    ShuRuLan lan(&duiHua, g.keYong, g.keQuXiao);
    QEventLoop huan;
    std::unique_ptr<QThread> xian(QThread::create([&] {
        zheGeJinDu = &jd;
        zuo(jd);
        zheGeJinDu = nullptr;
    }));
    QObject::connect(xian.get(), &QThread::finished, &huan, &QEventLoop::quit, Qt::QueuedConnection);

    QTimer gengXin;
    QObject::connect(&gengXin, &QTimer::timeout, &duiHua, [&] {
        if (jd.quXiaoLe())
            return;
        const qint64 zong = jd.zongShu();
        // The bar's range is an int: large counts are shown in thousandths.
        if (zong > 0) {
            duiHua.setRange(0, 1000);
            duiHua.setValue(int(qBound<qint64>(0, jd.yiWan() * 1000 / zong, 1000)));
        }
        duiHua.setLabelText(wenBen(jd, g.wenZi));
    });
    gengXin.start(50);

    xian->start();
    if (!xian->isFinished())
        huan.exec();
    // Also when the loop was ended early (the application quitting): the job is told and waited for.
    if (!xian->isFinished()) {
        jd.quXiao();
        xian->wait();
    }
    xian->wait();
    gengXin.stop();
    return jd.quXiaoLe();
}

YunXing yunXing = zhenYunXing;

JinDu* dangQianJinDu()
{
    return zheGeJinDu;
}

}  // namespace houtai
