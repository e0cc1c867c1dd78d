/*
 * A LieKuan, a child of a table view's horizontal header and found again by object name, lays out
 * the columns for whatever listing kind liebiao reports at each call. The columns are either all
 * stretched or, in content mode, given the widths the user dragged, with content widths for the
 * rest. Each kind's choice is read once from an INI file into zhuangTai_. Changed kinds gather in
 * xiuGai_ and are written together by a 400 ms single-shot timer or on destruction. A model reset
 * or refill re-applies the layout on the next turn of the event loop.
 */
#include "liekuan.h"

#include "biaoge.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

namespace liekuan {

const QString AN_NEI_RONG = QStringLiteral("按内容调整列宽");

namespace {

// 归还日期 in the loan lists.
constexpr int GUI_HUAN_LIE = 5;

const QString MO_SHI = QStringLiteral("mode");
const QString NEI_RONG = QStringLiteral("content");
const QString KUAN = QStringLiteral("width");

// The INI group of each listing kind; each statistics table gets a group of its own so their
// differing columns keep separate widths, and an unknown kind falls to "other".
QString zhongLeiMing(liebiao::ZhongLei z)
{
    switch (z) {
    case liebiao::ZhongLei::ShuJi:
        return QStringLiteral("books");
    case liebiao::ZhongLei::YongHu:
        return QStringLiteral("users");
    case liebiao::ZhongLei::JieYue:
        return QStringLiteral("loans");
    case liebiao::ZhongLei::YuLan:
        return QStringLiteral("preview");
    case liebiao::ZhongLei::TongJi:
        // Each table of the statistics has columns of its own.
        return QStringLiteral("statistics-") + liebiao::jiLu().tongJi;
    case liebiao::ZhongLei::DuZhe:
        return QStringLiteral("readers");
    case liebiao::ZhongLei::WeiDengJi:
        return QStringLiteral("unregistered");
    case liebiao::ZhongLei::PanDian:
        return QStringLiteral("stocktake");
    case liebiao::ZhongLei::Wu:
        break;
    }
    return QStringLiteral("other");
}

// One listing kind's choice, and the widths the user dragged by column.
struct ZhuangTai {
    // Marks the kind as already read from the file, so later lookups use the cache even when the
    // file held nothing for it.
    bool duGuo = false;
    bool anNeiRong = false;
    QHash<QString, int> kuan;
};

class LieKuan final : public QObject
{
public:
    explicit LieKuan(QTableView* v) : QObject(v->horizontalHeader()), v_(v), h_(v->horizontalHeader())
    {
        setObjectName(QStringLiteral("liekuan"));
        h_->setResizeContentsPrecision(CE_LIANG_HANG);
        h_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(h_, &QWidget::customContextMenuRequested, this, &LieKuan::caiDan);
        connect(h_, &QHeaderView::sectionResized, this, &LieKuan::bianKuan);
        // A fill that re-attaches or resets the model gives every section its default width.
        connect(h_, &QHeaderView::sectionCountChanged, this, [this] { zaiZhengLi(); });
        h_->viewport()->installEventFilter(this);
        baoCun_.setSingleShot(true);
        baoCun_.setInterval(400);
        connect(&baoCun_, &QTimer::timeout, this, &LieKuan::xie);
    }

    ~LieKuan() override
    {
        // Pending changes are written before the object goes, so a drag made just before closing
        // is kept.
        if (baoCun_.isActive())
            xie();
    }

    void zhengLi()
    {
        const QString z = zhongLeiMing(liebiao::zhongLei());
        const ZhuangTai& s = zhuangTai(z);
        // Tells bianKuan that the resizes below come from this code, not from the user.
        yingYong_ = true;
        if (!s.anNeiRong) {
            h_->setStretchLastSection(false);
            h_->setSectionResizeMode(QHeaderView::Stretch);
            // A closed loan's date carries how it ended ("（书已删除，逾期3天）"): a share of the
            // width would cut it.
            if (liebiao::zhongLei() == liebiao::ZhongLei::JieYue && h_->count() > GUI_HUAN_LIE)
                h_->setSectionResizeMode(GUI_HUAN_LIE, QHeaderView::ResizeToContents);
        } else {
            h_->setSectionResizeMode(QHeaderView::Interactive);
            h_->setStretchLastSection(true);
            for (int c = 0; c < h_->count(); ++c) {
                // A stored width for the column wins; a column never dragged, or stored as 0 or
                // less, gets its content width.
                const int k = s.kuan.value(lieJian(c), -1);
                h_->resizeSection(c, k > 0 ? k : neiRongKuan(c));
            }
        }
        yingYong_ = false;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == h_->viewport()) {
            // tuoDong_ is true only between a press and a release on the header, so section
            // resizes at other times (a fill, the stretch) are not saved.
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
                tuoDong_ = true;
            else if (e->type() == QEvent::MouseButtonRelease)
                tuoDong_ = false;
        }
        return false;
    }

private:
    // The column's name in the listing's record, else its header text.
    QString lieJian(int c) const
    {
        // Keyed by the record's column name, a width stays with its column even if the header text
        // changes; with no model either, the column number is the key.
        const QString ming = liebiao::jiLu().lie.value(c);
        if (!ming.isEmpty())
            return ming;
        return h_->model() ? h_->model()->headerData(c, Qt::Horizontal).toString() : QString::number(c);
    }

    int neiRongKuan(int c) const
    {
        // sizeHintForColumn looks at the rows in view and a bounded number around them.
        return qMin(ZUI_DA_KUAN, qMax(h_->sectionSizeHint(c), static_cast<const QAbstractItemView*>(v_)->sizeHintForColumn(c)));
    }

    ZhuangTai& zhuangTai(const QString& z)
    {
        ZhuangTai& s = zhuangTai_[z];
        if (!s.duGuo) {
            s.duGuo = true;
            QSettings f(wenJianLu(), QSettings::IniFormat);
            f.beginGroup(z);
            s.anNeiRong = f.value(MO_SHI).toString() == NEI_RONG;
            f.beginGroup(KUAN);
            for (const QString& k : f.childKeys()) {
                const int w = f.value(k).toInt();
                // Non-positive or unreadable widths are skipped, leaving that column to its
                // content width.
                if (w > 0)
                    s.kuan.insert(k, w);
            }
        }
        return s;
    }

    void zaiZhengLi()
    {
        // Several count changes in one turn of the event loop lead to a single zhengLi once
        // control returns to the loop.
        if (daiZhengLi_)
            return;
        daiZhengLi_ = true;
        QTimer::singleShot(0, this, [this] {
            daiZhengLi_ = false;
            zhengLi();
        });
    }

    void caiDan(const QPoint& p)
    {
        // The kind is captured now, so the toggle saves to the kind the menu was opened for and
        // re-lays out only if that kind is still shown.
        const QString z = zhongLeiMing(liebiao::zhongLei());
        // Not exec(): the window's timers and waits go on while the menu is open.
        auto* m = new QMenu(h_);
        m->setAttribute(Qt::WA_DeleteOnClose);
        QAction* a = m->addAction(AN_NEI_RONG);
        a->setCheckable(true);
        a->setChecked(zhuangTai(z).anNeiRong);
        connect(a, &QAction::toggled, this, [this, z](bool kai) {
            zhuangTai(z).anNeiRong = kai;
            xiuGai_ << z;
            baoCun_.start();
            if (zhongLeiMing(liebiao::zhongLei()) == z)
                zhengLi();
        });
        m->popup(h_->viewport()->mapToGlobal(p));
    }

    void bianKuan(int c, int, int xin)
    {
        // Only a border the user drags is kept; the last section only fills what is left.
        if (yingYong_ || !tuoDong_ || c == h_->count() - 1)
            return;
        const QString z = zhongLeiMing(liebiao::zhongLei());
        ZhuangTai& s = zhuangTai(z);
        // In stretch mode, dragged widths are not kept.
        if (!s.anNeiRong)
            return;
        s.kuan.insert(lieJian(c), xin);
        // Each further change restarts the 400 ms timer, so a drag is written once, after it
        // pauses.
        xiuGai_ << z;
        baoCun_.start();
    }

    void xie()
    {
        baoCun_.stop();
        // QSettings writes its file through a temporary one renamed over it.
        QSettings f(wenJianLu(), QSettings::IniFormat);
        // Only kinds changed since the last write are written; for each, its mode and all the
        // widths it knows.
        for (const QString& z : qAsConst(xiuGai_)) {
            const ZhuangTai& s = zhuangTai_[z];
            f.beginGroup(z);
            f.setValue(MO_SHI, s.anNeiRong ? NEI_RONG : QStringLiteral("stretch"));
            for (auto it = s.kuan.cbegin(); it != s.kuan.cend(); ++it)
                f.setValue(KUAN + QLatin1Char('/') + it.key(), it.value());
            f.endGroup();
        }
        xiuGai_.clear();
        f.sync();
    }

    QTableView* v_;
    QHeaderView* h_;
    QHash<QString, ZhuangTai> zhuangTai_;
    QSet<QString> xiuGai_;
    QTimer baoCun_;
    bool yingYong_ = false;
    bool tuoDong_ = false;
    bool daiZhengLi_ = false;
};

LieKuan* zhao(QTableView* v)
{
    // Looks only among the header's direct children, so anZhuang installs at most one LieKuan per
    // view and zhengLi finds it; a null view gives null.
    return v ? v->horizontalHeader()->findChild<LieKuan*>(QStringLiteral("liekuan"), Qt::FindDirectChildrenOnly)
             : nullptr;
}

}  // namespace

void anZhuang(QTableView* v)
{
    if (!zhao(v))
        new LieKuan(v);
}

void zhengLi(QTableView* v)
{
    if (LieKuan* k = zhao(v))
        k->zhengLi();
}

QString wenJianLu()
{
    // One file under the user's generic configuration location holds every view and kind.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/ink-skiff/table-columns.conf");
}

}  // namespace liekuan
