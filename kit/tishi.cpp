#include "tishi.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace tishi {
namespace {

const QString YANG_SHI = QStringLiteral("QLabel{color:black}");

QRect zhuoMian()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
}

void juZhong(QWidget* w)
{
    const QRect d = zhuoMian();
    w->move((d.width() - w->width()) / 2, (d.height() - w->height()) / 2);
}

void daoQianMian(QWidget* w)
{
    w->raise();
    w->activateWindow();
}

// A prompt raised before its window is on screen (the start-up database prompt) would
// end up behind it: once the window is shown and takes the focus, bring the prompt back
// to the front, once.
class DengChuangKou : public QObject
{
public:
    DengChuangKou(QWidget* chuangKou, QWidget* kuang) : QObject(chuangKou), kuang_(kuang)
    {
        chuangKou->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) {
            QPointer<QWidget> k = kuang_;
            QTimer::singleShot(0, o, [k] {
                if (k && k->isVisible())
                    daoQianMian(k);
            });
            if (e->type() == QEvent::WindowActivate)
                deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> kuang_;
};

// Centres itself once the box has its final size, just before it appears, and stays
// above the window that raised it.
class Kuang : public QMessageBox
{
public:
    explicit Kuang(QWidget* parent, bool zhongXin) : QMessageBox(parent), zhongXin_(zhongXin)
    {
        if (QWidget* c = parent ? parent->window() : nullptr) {
            // The window needs its native handle now, so the desktop learns whose prompt
            // this is even while the window itself is not shown yet.
            if (!c->windowHandle())
                c->winId();
            if (!c->isVisible())
                new DengChuangKou(c, this);
        }
    }

    // A text taller than the screen scrolls inside the box, so that the box and its button
    // stay on the screen, frame included.
    void shiYingPingMu()
    {
        auto* wen = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* g = qobject_cast<QGridLayout*>(layout());
        if (!wen || !g)
            return;
        QScreen* s = screen();
        if (!s)
            return;
        const QRect keYong = s->availableGeometry();
        const QMargins bian = kuangBian();
        const int zuiGao = keYong.height() - bian.top() - bian.bottom();
        if (!gunDong_) {
            if (height() <= zuiGao)
                return;
            g->activate();  // the text's own place in the box, before the box is painted
            int r = 0, c = 0, rs = 1, cs = 1;
            g->getItemPosition(g->indexOf(wen), &r, &c, &rs, &cs);
            kuan_ = wen->width();
            qiTa_ = height() - wen->height();
            g->removeWidget(wen);
            gunDong_ = new QScrollArea(this);
            gunDong_->setFrameShape(QFrame::NoFrame);
            gunDong_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            gunDong_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            gunDong_->setWidgetResizable(true);
            zheHang(wen);
            gunDong_->setWidget(wen);
            g->addWidget(gunDong_, r, c, rs, cs);
            gunDong_->show();  // a child added to a box already built stays hidden otherwise
        } else {
            qiTa_ = height() - gunDong_->height();
        }
        // The box keeps the width the toolkit gave its text; the bar takes its share of it.
        const int wenGao = wen->heightForWidth(kuan_ - gunDong_->verticalScrollBar()->sizeHint().width());
        gunDong_->setFixedSize(kuan_, qMax(50, qMin(wenGao, zuiGao - qiTa_)));
        g->activate();
        setFixedSize(qMax(width(), g->totalMinimumSize().width()), qiTa_ + gunDong_->height());
        // Centred as every prompt, but never with its frame off the screen.
        const int x = qBound(keYong.left() + bian.left(), this->x(),
                             qMax(keYong.left() + bian.left(), keYong.right() + 1 - bian.right() - width()));
        const int y = qBound(keYong.top() + bian.top(), this->y(),
                             qMax(keYong.top() + bian.top(), keYong.bottom() + 1 - bian.bottom() - height()));
        move(x, y);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        if (zhongXin_)
            juZhong(this);
        daoQianMian(this);
    }

    bool event(QEvent* e) override
    {
        const QEvent::Type lei = e->type();
        const bool jieGuo = QMessageBox::event(e);
        if (lei != QEvent::LayoutRequest && lei != QEvent::StyleChange && lei != QEvent::FontChange)
            return jieGuo;
        // The box measures its text anew on style and layout changes, unwrapping it first.
        // With lines under the text the box also gives the text a policy that keeps it as wide as
        // it would like, wider than the scrolled area.
        if (gunDong_ && gunDong_->widget())
            if (auto* wen = qobject_cast<QLabel*>(gunDong_->widget()))
                zheHang(wen);
        return jieGuo;
    }

private:
    // The scrolled text takes the area's width and wraps in it.
    static void zheHang(QLabel* wen)
    {
        if (!wen->wordWrap())
            wen->setWordWrap(true);
        QSizePolicy p(QSizePolicy::Ignored, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        if (wen->sizePolicy() != p)
            wen->setSizePolicy(p);
    }

    // The desktop's frame around the box; before it is framed, room for a title bar.
    QMargins kuangBian() const
    {
        const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        const int biao = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        return QMargins(qMax(m.left(), 4), qMax(m.top(), biao + 4), qMax(m.right(), 4), qMax(m.bottom(), 4));
    }

    bool zhongXin_;
    QPointer<QScrollArea> gunDong_;
    int kuan_ = 0;
    int qiTa_ = 0;
};

QMessageBox* xianShi(QWidget* parent, const QString& title, const QString& text, bool moTai, bool yangShi,
                     const QString& fuJia = QString())
{
    auto* box = new Kuang(parent, false);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (!moTai)
        box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(title);
    box->setText(text);
    if (!fuJia.isEmpty())
        box->setInformativeText(fuJia);
    // Sized as it will be shown, so that a text too tall for the screen scrolls from the start.
    QEvent buJu(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(box, &buJu);
    box->shiYingPingMu();
    box->show();
    if (yangShi) {
        box->setStyleSheet(YANG_SHI);
        box->adjustSize();
        juZhong(box);
    }
    box->shiYingPingMu();
    return box;
}

}  // namespace

QMessageBox* xinXi(QWidget* parent, const QString& title, const QString& text, bool moTai)
{
    return xianShi(parent, title, text, moTai, true);
}

QMessageBox* xinXi(QWidget* parent, const QString& title, const QString& text, const QString& fuJia)
{
    return xianShi(parent, title, text, false, true, fuJia);
}

QMessageBox* cuoWu(QWidget* parent, const QString& text, const QString& title)
{
    return xianShi(parent, title, text, false, true);
}

QMessageBox* puTong(QWidget* parent, const QString& title, const QString& text)
{
    return xianShi(parent, title, text, false, false);
}

bool queRen(QWidget* parent, const QString& title, const QString& text, const QString& jieShou, bool jiaoDianQuXiao)
{
    Kuang box(parent, true);
    box.setText(text);
    box.setWindowTitle(title);
    QPushButton* queDing = box.addButton(jieShou, QMessageBox::AcceptRole);
    QPushButton* quXiao = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    if (jiaoDianQuXiao) {
        box.setDefaultButton(quXiao);
        quXiao->setFocus();
    }
    box.setStyleSheet(YANG_SHI);
    box.exec();
    return box.clickedButton() == queDing;
}

DaAn shiFou(QWidget* parent, const QString& title, const QString& text)
{
    Kuang box(parent, true);
    box.setText(text);
    box.setWindowTitle(title);
    QPushButton* shi = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* fou = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setStyleSheet(YANG_SHI);
    box.exec();
    if (box.clickedButton() == shi)
        return DaAn::Shi;
    if (box.clickedButton() == fou)
        return DaAn::Fou;
    return DaAn::QuXiao;
}

QString tianChong(QString muBan, const QStringList& zhi)
{
    // QString::arg would re-scan inserted values for %n; replace one marker at a time instead.
    QString jieGuo;
    int i = 0;
    for (const QString& z : zhi) {
        const QString biaoJi = QStringLiteral("%") + QString::number(++i);
        const int pos = muBan.indexOf(biaoJi);
        if (pos < 0)
            break;
        jieGuo += muBan.left(pos) + z;
        muBan = muBan.mid(pos + biaoJi.size());
    }
    return jieGuo + muBan;
}

QMessageBox* duShiBai(QWidget* parent, const QString& quDong)
{
    return cuoWu(parent, QStringLiteral("读取数据库失败。error：") + quDong);
}

}  // namespace tishi
