// The window on the screen: inside the available area with its frame, also once the desktop
// has framed it (the frame's size is known only then).
#include "mainwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace {

// Watches the moves and resizes the desktop makes while it frames and places the window, and
// fits the window again after each; gone after a few seconds, so that a window the user moves
// later stays where it was put. (A desktop may place the window again after reporting its frame.)
class KaoPingMu : public QObject
{
public:
    explicit KaoPingMu(MainWindow* w) : QObject(w), w_(w)
    {
        w->installEventFilter(this);
        QTimer::singleShot(5000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate:
            if (!dai_) {
                dai_ = true;
                QTimer::singleShot(0, this, [this] {
                    dai_ = false;
                    if (w_)
                        w_->zaiPingMuNei();
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<MainWindow> w_;
    bool dai_ = false;
};

}  // namespace

bool MainWindow::zaiPingMuNei()
{
    QScreen* s = windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return true;
    const QRect keYong = s->availableGeometry();
    QMargins bian = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const bool kuangDing = !bian.isNull();
    // Before the desktop framed it: room for a title bar.
    if (!kuangDing)
        bian = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    // Never below the smallest size the panels need; on a screen smaller than that the title
    // bar stays on the screen, the bottom edge runs off.
    const int kuan = qMax(minimumWidth(), qMin(width(), keYong.width() - bian.left() - bian.right()));
    const int gao = qMax(minimumHeight(), qMin(height(), keYong.height() - bian.top() - bian.bottom()));
    if (kuan != width() || gao != height())
        resize(kuan, gao);
    const int kuangKuan = kuan + bian.left() + bian.right();
    const int kuangGao = gao + bian.top() + bian.bottom();
    // Centred on the desktop as at the start (not where the desktop has it meanwhile: while it
    // frames the window it reports passing positions), then moved in as far as needed; move()
    // places the frame's top-left corner.
    const QRect d = s->virtualGeometry();
    const QPoint zhong((d.width() - kuan) / 2, (d.height() - gao) / 2);
    const int x = qMax(keYong.left(), qMin(zhong.x(), keYong.right() + 1 - kuangKuan));
    const int y = qMax(keYong.top(), qMin(zhong.y(), keYong.bottom() + 1 - kuangGao));
    if (QPoint(x, y) != pos())
        move(x, y);
    return kuangDing && keYong.contains(QRect(QPoint(x, y), QSize(kuangKuan, kuangGao)));
}

void MainWindow::genZhuPingMu()
{
    zaiPingMuNei();
    new KaoPingMu(this);
}
