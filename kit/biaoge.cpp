#include "biaoge.h"

#include "books.h"
#include "loans.h"
#include "password.h"
#include "quanju.h"
#include "shizhong.h"
#include "tishi.h"
#include "users.h"

#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QVariant>
#include <memory>

// A large listing is dominated by memory: one QStandardItem per cell, each with its
// private part, its list of role values and its text. On this kind of machine every
// fresh megabyte costs milliseconds, so the fill keeps each cell small, shares texts
// that repeat, overwrites the cells a refill finds in place instead of freeing and
// re-making them, and reads rows straight from the statement into the model without
// holding a second copy of the result.

namespace liebiao {

namespace {

// A text cell that keeps its text itself instead of in QStandardItem's list of role
// values, which saves an allocation per cell. Any write through setData (a new text,
// flags, any other role) first hands the text over to QStandardItem's own storage for
// good, so from then on the item behaves, and signals itemChanged, exactly like a
// plain one. Only an item never written that way is overwritten in place by a fill.
class WenBenXiang : public QStandardItem
{
public:
    explicit WenBenXiang(const QString& t) : wenBen_(t) {}

    QVariant data(int role) const override
    {
        if (ziCun()) {
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return wenBen_;
            if (role == Qt::ForegroundRole && hong())
                return QBrush(Qt::red);
        }
        return QStandardItem::data(role);
    }

    void setData(const QVariant& v, int role) override
    {
        if (ziCun()) {
            if ((role == Qt::DisplayRole || role == Qt::EditRole) && v.userType() == QMetaType::QString
                && v.toString() == wenBen_)
                return;  // unchanged: no signal, as for a plain item
            jiaoChu();
        }
        QStandardItem::setData(v, role);
    }

    QStandardItem* clone() const override { return new WenBenXiang(*this); }

    // True while the text is kept here and nothing else was set on the item.
    bool ziCun() const { return wenBen_.constData() != jiaoChuBiaoJi().constData(); }
    // Overwrites the text without a signal; only for a fill, under its guard.
    void chongXie(const QString& t) { wenBen_ = t; }
    // Shown in red (an overdue loan); a kind of its own, so a plain cell stays small.
    virtual bool hong() const { return false; }

private:
    static const QString& jiaoChuBiaoJi()
    {
        static const QString biaoJi = QStringLiteral("\x01");
        return biaoJi;
    }

    // Moves the text into the base's storage without a signal: what the item shows
    // does not change.
    void jiaoChu()
    {
        const QString t = wenBen_;
        wenBen_ = jiaoChuBiaoJi();
        QStandardItemModel* m = model();
        const bool yiZu = !m || m->signalsBlocked();
        if (!yiZu)
            m->blockSignals(true);
        QStandardItem::setData(t, Qt::DisplayRole);
        if (hong())
            QStandardItem::setData(QBrush(Qt::red), Qt::ForegroundRole);
        if (!yiZu)
            m->blockSignals(false);
    }

    QString wenBen_;
};

class HongXiang final : public WenBenXiang
{
public:
    using WenBenXiang::WenBenXiang;
    bool hong() const override { return true; }
    QStandardItem* clone() const override { return new HongXiang(*this); }
};

// Shares one copy of each text that repeats down a column (statuses, authors,
// publishers, dates, empty borrowers). A column whose values turn out mostly distinct
// (ids, titles, ISBNs) is no longer looked up.
class QuChong
{
public:
    explicit QuChong(int lieShu) : lie_(lieShu) {}

    QString operator()(int c, const QString& s)
    {
        Lie& l = lie_[c];
        if (!l.kai || s.isEmpty())
            return s;
        ++l.cha;
        const auto it = l.ji.constFind(s);
        if (it != l.ji.cend()) {
            ++l.zhong;
            return *it;
        }
        if (l.cha == PING_GU && l.zhong * 2 < l.cha) {
            l.kai = false;
            l.ji = QSet<QString>();
            return s;
        }
        if (l.ji.size() < ZUI_DUO)
            l.ji.insert(s);
        return s;
    }

private:
    static constexpr int PING_GU = 4096;  // look-ups before a column is judged
    static constexpr int ZUI_DUO = 1 << 16;
    struct Lie {
        QSet<QString> ji;
        int cha = 0;
        int zhong = 0;
        bool kai = true;
    };
    QVector<Lie> lie_;
};

// What the central table was last filled with, and under which header: a table emptied or
// refilled by other means no longer shows that header and so no longer counts as that listing.
ZhongLei jiLuZhongLei = ZhongLei::QiTa;
QStringList jiLuBiaoTou;

// Setting a model on a table view leaves the replaced selection models of the view and
// of its two headers alive and still following the model, so every listing would add
// listeners that react to each inserted row. Only the view's current one is kept.
void qingLiXuanZe(QTableView* v)
{
    QItemSelectionModel* dangQian = v->selectionModel();
    for (QObject* o : {static_cast<QObject*>(v), static_cast<QObject*>(v->horizontalHeader()),
                       static_cast<QObject*>(v->verticalHeader())}) {
        for (QItemSelectionModel* s : o->findChildren<QItemSelectionModel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (s == dangQian)
                continue;
            s->setModel(nullptr);
            s->deleteLater();
        }
    }
}

// Refills `m` with a header and the rows handed to hang() one by one. Cells that exist
// and were only ever written by a fill are overwritten in place (central model only),
// new rows are appended whole, and rows beyond the new count are dropped when the fill
// ends. The central view is detached meanwhile, so no view reacts row by row.
class TianChongQi
{
public:
    TianChongQi(QStandardItemModel* m, const QStringList& biaoTou, bool fangHu, ZhongLei z = ZhongLei::QiTa)
        : m_(m), fangHu_(fangHu), lieShu_(biaoTou.size()), quChong_(lieShu_), zhongLei_(z), biaoTou_(biaoTou)
    {
        if (fangHu_)
            zhengZaiTianChong = 1;
        if (m_ == qsim_BiaoGe)
            jiLuZhongLei = ZhongLei::QiTa;  // half a listing is none
        v_ = (m_ == qsim_BiaoGe && qtv_BiaoGe && qtv_BiaoGe->model() == m_) ? qtv_BiaoGe : nullptr;
        if (v_) {
            v_->setModel(nullptr);
            qingLiXuanZe(v_);
        }
        // Cells are overwritten without signals, so only while no view shows the model;
        // another kind of listing has nothing to reuse.
        if (!v_ || m_->columnCount() != lieShu_)
            m_->clear();
        m_->setColumnCount(lieShu_);
        m_->setHorizontalHeaderLabels(biaoTou);
        jiuHangShu_ = m_->rowCount();
        for (int c = 0; c < lieShu_; ++c)
            xinHang_ << nullptr;
    }

    TianChongQi(const TianChongQi&) = delete;
    TianChongQi& operator=(const TianChongQi&) = delete;

    ~TianChongQi()
    {
        if (r_ < jiuHangShu_)
            m_->removeRows(r_, jiuHangShu_ - r_);
        if (v_) {
            v_->setModel(m_);
            qingLiXuanZe(v_);
        }
        if (m_ == qsim_BiaoGe) {
            jiLuZhongLei = zhongLei_;
            jiLuBiaoTou = biaoTou_;
        }
        if (fangHu_)
            zhengZaiTianChong = -1;
    }

    // One row of `lieShu` texts; a missing text (past `you`) is the empty text.
    void hang(const QString* wenBen, int you, bool hong = false)
    {
        if (r_ < jiuHangShu_) {
            int c = 0;
            for (; c < lieShu_; ++c) {
                auto* x = dynamic_cast<WenBenXiang*>(m_->item(r_, c));
                if (!x || !x->ziCun() || x->hong() != hong)
                    break;
                x->chongXie(c < you ? quChong_(c, wenBen[c]) : QString());
            }
            if (c < lieShu_) {
                // Replacing a cell one by one costs a search of the whole column in the model;
                // from the first row that cannot be overwritten on, the old rows go at once.
                m_->removeRows(r_, jiuHangShu_ - r_);
                jiuHangShu_ = r_;
            }
        }
        if (r_ >= jiuHangShu_) {
            for (int c = 0; c < lieShu_; ++c) {
                const QString t = c < you ? quChong_(c, wenBen[c]) : QString();
                xinHang_[c] = hong ? new HongXiang(t) : new WenBenXiang(t);
            }
            m_->appendRow(xinHang_);  // only reads the list
        }
        ++r_;
    }

private:
    QStandardItemModel* m_;
    bool fangHu_;
    int lieShu_;
    QuChong quChong_;
    ZhongLei zhongLei_;
    QStringList biaoTou_;
    QTableView* v_ = nullptr;
    int jiuHangShu_ = 0;
    int r_ = 0;
    QList<QStandardItem*> xinHang_;
};

}  // namespace

ZhongLei zhongLei()
{
    if (jiLuZhongLei == ZhongLei::QiTa || qsim_BiaoGe->columnCount() != jiLuBiaoTou.size())
        return ZhongLei::QiTa;
    for (int c = 0; c < jiLuBiaoTou.size(); ++c)
        if (qsim_BiaoGe->headerData(c, Qt::Horizontal).toString() != jiLuBiaoTou.at(c))
            return ZhongLei::QiTa;
    return jiLuZhongLei;
}

void tianChong(QStandardItemModel* m, const QStringList& biaoTou, const HangJi& hang, bool fangHu, ZhongLei z)
{
    TianChongQi t(m, biaoTou, fangHu, z);
    QVector<QString> wenBen;
    for (const Hang& h : hang) {
        wenBen = QVector<QString>(h.begin(), h.end());
        t.hang(wenBen.constData(), wenBen.size());
    }
}

void zhengLiShiTu(bool jiaoDian)
{
    if (!qtv_BiaoGe)
        return;
    qtv_BiaoGe->setModel(qsim_BiaoGe);
    qtv_BiaoGe->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    qtv_BiaoGe->setAlternatingRowColors(true);
    qtv_BiaoGe->setStyleSheet(QStringLiteral("alternate-background-color:white;alternate-background-color:lightGray"));
    if (jiaoDian)
        qtv_BiaoGe->setFocus(Qt::OtherFocusReason);
}

void qingKong()
{
    qsim_BiaoGe->clear();
}

const QStringList& shuJiBiaoTou()
{
    return shuji::biaoTou();
}

QString lieMing(int lie)
{
    // A book listing is filled with exactly the columns of its statement.
    return zhongLei() == ZhongLei::ShuJi ? shuji::lieBiaoLie().value(lie) : QString();
}

bool jianChaShuJuKu(QWidget* zhuRen)
{
    const store::KeYongJieGuo jg = store::jianChaShuJuKu();
    switch (jg.zhuangTai) {
    case store::KeYong::Hao:
        return true;
    case store::KeYong::MeiYouWenJian:
        tishi::puTong(zhuRen, tishi::CUO_WU, QStringLiteral("数据库文件不存在。error：") + jg.cuoWu);
        return false;
    case store::KeYong::DaKaiShiBai:
        tishi::puTong(zhuRen, tishi::CUO_WU, QStringLiteral("打开数据库错误。error：") + jg.cuoWu);
        return false;
    }
    return false;
}

bool lieChuSuoYouShuJi(QWidget* zhuRen, bool jianCha)
{
    if (jianCha && !jianChaShuJuKu(zhuRen))
        return false;
    // A statement that fails lists no rows under the header, and says why.
    store::JieGuo jg;
    {
        TianChongQi t(qsim_BiaoGe, shuJiBiaoTou(), true, ZhongLei::ShuJi);
        const int lieShu = shuji::lieBiaoLie().size();
        jg = store::duHang(shuji::suoYouYuJu(), lieShu, [&](const QString* h) { t.hang(h, lieShu); });
    }
    zhengLiShiTu();
    if (!jg.wan())
        tishi::duShiBai(zhuRen, jg.cuoWu);
    return true;
}

void moHuChaXunShuJi(QWidget* zhuRen, const QString& t)
{
    if (t.isEmpty()) {
        tishi::xinXi(zhuRen, tishi::TI_SHI, QStringLiteral("要查询的内容不能为空。"));
        qingKong();
        return;
    }
    // The fill starts with the first row, so a query without rows leaves the table alone
    // until the refusal empties it.
    std::unique_ptr<TianChongQi> tc;
    const int lieShu = shuji::lieBiaoLie().size();
    const store::JieGuo jg = store::duHang(shuji::moHuChaXunYuJu(t), lieShu, [&](const QString* h) {
        if (!tc)
            tc = std::make_unique<TianChongQi>(qsim_BiaoGe, shuJiBiaoTou(), true, ZhongLei::ShuJi);
        tc->hang(h, lieShu);
    });
    if (!jg.wan() && !tc) {
        tishi::duShiBai(zhuRen, jg.cuoWu);  // a failed read is no "nothing found"
        return;
    }
    if (!tc) {
        tishi::xinXi(zhuRen, tishi::TI_SHI, QStringLiteral("没有符合查询条件的记录。"));
        qingKong();
        return;
    }
    tc.reset();
    zhengLiShiTu();
}

void tianChongYongHu(const HangJi& hangJi, bool guanLiYuan)
{
    HangJi hang = hangJi;
    QStringList biaoTou{QStringLiteral("ID"), QStringLiteral("用户")};
    if (guanLiYuan) {
        biaoTou << QStringLiteral("密码");
        for (Hang& h : hang)
            h.insert(2, mima::YAN_MA);  // the stored password is never read for display
    }
    biaoTou << QStringLiteral("用户类型");
    tianChong(qsim_BiaoGe, biaoTou, hang, true, ZhongLei::YongHu);
}

void tianChongSuoYouYongHu()
{
    const store::HangJieGuo jg = yonghu::suoYou();
    tianChongYongHu(jg.hang, dangQianLeiXing == LEI_XING_ADMIN);
    if (!jg.wan())
        tishi::duShiBai(qtv_BiaoGe, jg.cuoWu);
}

namespace {

// The loan list last put into the central table, to list it again after a write.
struct JieYueLieBiao {
    jieyue::LieBiao lb = jieyue::LieBiao::DangQian;
    QString t;
};
JieYueLieBiao zuiHouJieYue;

// The central table shows a loan list: its header is the loan list's. Any other listing,
// and every emptying of the table, replaces or removes that header.
bool xianShiJieYue()
{
    const QStringList& biaoTou = jieyue::lieBiaoTou();
    if (qsim_BiaoGe->columnCount() != biaoTou.size())
        return false;
    for (int c = 0; c < biaoTou.size(); ++c) {
        const QStandardItem* x = qsim_BiaoGe->horizontalHeaderItem(c);
        if (!x || x->text() != biaoTou[c])
            return false;
    }
    return true;
}

store::JieGuo tianChongJieYue(jieyue::LieBiao lb, const QString& t, bool* youHang)
{
    const QStringList& biaoTou = jieyue::lieBiaoTou();
    const int lieShu = biaoTou.size();
    zuiHouJieYue = {lb, t};
    TianChongQi tc(qsim_BiaoGe, biaoTou, true);
    return jieyue::lieChu(lb, shizhong::jinTian(), t, [&](const QString* h) {
        *youHang = true;
        tc.hang(h, lieShu, !h[jieyue::YU_QI_LIE].isEmpty());
    });
}

}  // namespace

store::JieGuo shuaXinJieYue()
{
    if (!xianShiJieYue()) {
        store::JieGuo jg;
        jg.jieJu = store::JieJu::Wan;
        return jg;
    }
    bool youHang = false;
    const store::JieGuo jg = tianChongJieYue(zuiHouJieYue.lb, zuiHouJieYue.t, &youHang);
    zhengLiShiTu(false);
    return jg;
}

bool lieChuJieYue(QWidget* zhuRen, jieyue::LieBiao lb, const QString& t)
{
    if (!jianChaShuJuKu(zhuRen))
        return false;
    bool youHang = false;
    const store::JieGuo jg = tianChongJieYue(lb, t, &youHang);
    zhengLiShiTu();
    if (!jg.wan()) {
        tishi::cuoWu(zhuRen, QStringLiteral("读取数据库失败。error：") + jg.cuoWu);
        return false;
    }
    if (!youHang && lb == jieyue::LieBiao::LiShi && !t.isEmpty()) {
        tishi::xinXi(zhuRen, tishi::TI_SHI, QStringLiteral("没有符合查询条件的记录。"));
        qingKong();
    }
    return true;
}

}  // namespace liebiao
