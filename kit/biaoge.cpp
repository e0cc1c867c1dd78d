#include "biaoge.h"

#include "books.h"
#include "duzhe.h"
#include "liekuan.h"
#include "loans.h"
#include "password.h"
#include "quanju.h"
#include "shizhong.h"
#include "tishi.h"
#include "users.h"
#include "zhongyangmoxing.h"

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

ZhongYangMoXing* zhongYang()
{
    return qsim_BiaoGe;
}

// Refills a panel's own model `m` with a header and the rows handed to hang() one by one.
// Cells that exist and were only ever written by a fill are overwritten in place, new rows
// are appended whole, and rows beyond the new count are dropped when the fill ends.
class TianChongQi
{
public:
    TianChongQi(QStandardItemModel* m, const QStringList& biaoTou, bool fangHu)
        : m_(m), fangHu_(fangHu), lieShu_(biaoTou.size()), quChong_(lieShu_)
    {
        if (fangHu_)
            zhengZaiTianChong = 1;
        // Cells are overwritten without signals, which no view would notice.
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
    int jiuHangShu_ = 0;
    int r_ = 0;
    QList<QStandardItem*> xinHang_;
};

}  // namespace

namespace {

// A class-filtered list names its class in print and export titles.
QString banJiHouZhui(const QString& banJi)
{
    return banJi.isEmpty() ? QString() : QStringLiteral("（%1）").arg(banJi);
}

}  // namespace

QString JiLu::mingCheng() const
{
    switch (zhongLei) {
    case ZhongLei::ShuJi:
        return QStringLiteral("书籍列表");
    case ZhongLei::YongHu:
        return QStringLiteral("用户列表");
    case ZhongLei::DuZhe:
        return QStringLiteral("读者列表");
    case ZhongLei::JieYue:
        switch (jieYue) {
        case jieyue::LieBiao::DangQian:
            return QStringLiteral("当前借出") + banJiHouZhui(banJi);
        case jieyue::LieBiao::YuQi:
            return QStringLiteral("逾期清单") + banJiHouZhui(banJi);
        case jieyue::LieBiao::LiShi:
            return QStringLiteral("借阅历史") + banJiHouZhui(banJi);
        }
        break;
    case ZhongLei::WeiDengJi:
        return QStringLiteral("未登记借阅人");
    case ZhongLei::TongJi:
        return QStringLiteral("借阅统计·") + tongJiMing;
    case ZhongLei::PanDian:
        return biaoTi;
    case ZhongLei::Wu:
    case ZhongLei::YuLan:
        break;
    }
    return QStringLiteral("表格");
}

const JiLu& jiLu()
{
    static const JiLu wu;
    const ZhongYangMoXing* m = zhongYang();
    return m ? m->jiLu_ : wu;
}

ZhongLei zhongLei()
{
    return jiLu().zhongLei;
}

ZhongYangMoXing* xinZhongYangMoXing()
{
    return new ZhongYangMoXing;
}

void tianChong(QStandardItemModel* m, const QStringList& biaoTou, const HangJi& hang, bool fangHu)
{
    TianChongQi t(m, biaoTou, fangHu);
    QVector<QString> wenBen;
    for (const Hang& h : hang) {
        wenBen = QVector<QString>(h.begin(), h.end());
        t.hang(wenBen.constData(), wenBen.size());
    }
}

void tianChong(ZhongYangMoXing* m, const QStringList& biaoTou, const HangJi& hang, bool fangHu, const JiLu& jl)
{
    store::HangKuai kuai(biaoTou.size());
    QVector<QString> wenBen(biaoTou.size());
    for (const Hang& h : hang) {
        for (int c = 0; c < wenBen.size(); ++c)
            wenBen[c] = h.value(c);
        kuai.jiaHang(wenBen.constData());
    }
    const int qian = zhengZaiTianChong;
    m->tianChong(biaoTou, std::move(kuai), jl);
    if (!fangHu)
        zhengZaiTianChong = qian;
}

void zhengLiShiTu(bool jiaoDian)
{
    if (!qtv_BiaoGe)
        return;
    qtv_BiaoGe->setModel(qsim_BiaoGe);
    qtv_BiaoGe->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The header shows no sort until the user asks for one: the listing keeps its own order.
    QHeaderView* t = qtv_BiaoGe->horizontalHeader();
    if (qsim_BiaoGe->paiXuLie() < 0 && t->sortIndicatorSection() >= 0)
        t->setSortIndicator(-1, Qt::AscendingOrder);
    if (!qtv_BiaoGe->isSortingEnabled())
        qtv_BiaoGe->setSortingEnabled(true);
    liekuan::zhengLi(qtv_BiaoGe);
    qtv_BiaoGe->setAlternatingRowColors(true);
    // Setting a style sheet polishes the view and its parts again, even when it is the same.
    static const QString yangShi = QStringLiteral("alternate-background-color:white;alternate-background-color:lightGray");
    if (qtv_BiaoGe->styleSheet() != yangShi)
        qtv_BiaoGe->setStyleSheet(yangShi);
    if (jiaoDian)
        qtv_BiaoGe->setFocus(Qt::OtherFocusReason);
}

bool gengXinShuJi(QWidget* zhuRen, store::Id id)
{
    const JiLu& jl = jiLu();
    if (jl.zhongLei != ZhongLei::ShuJi)
        return false;
    store::HangKuai kuai(shuji::lieBiaoLie().size());
    const store::JieGuo jg = store::duKuai(shuji::yiHangYuJu(id), &kuai);
    const bool quanBu = jl.souSuo.isEmpty();
    if (!jg.wan()) {
        if (quanBu)
            lieChuSuoYouShuJi(zhuRen, false);  // says why the table could not follow
        return true;
    }
    // A search shows the rows it found: a row it did not find does not join it.
    if (quanBu || qsim_BiaoGe->hangYouId(id) >= 0)
        qsim_BiaoGe->gengXinHang(id, kuai);
    return true;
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
    const JiLu& jl = jiLu();
    return jl.zhongLei == ZhongLei::ShuJi ? jl.lie.value(lie) : QString();
}

const QStringList& shuJiLie()
{
    return shuji::lieBiaoLie();
}

QStringList yongHuLie(bool guanLiYuan)
{
    if (guanLiYuan)
        return {QStringLiteral("id"), QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("leiXing")};
    return {QStringLiteral("id"), QStringLiteral("user"), QStringLiteral("leiXing")};
}

const QStringList& jieYueLie()
{
    static const QStringList t = {QStringLiteral("shuMing"),      QStringLiteral("ISBN"),
                                  QStringLiteral("jieYueRen"),    QStringLiteral("jieChuRiQi"),
                                  QStringLiteral("yingHuanRiQi"), QStringLiteral("guiHuanRiQi"),
                                  QStringLiteral("yuQiTianShu"),  QStringLiteral("kaHao"),
                                  QStringLiteral("banJi")};
    return t;
}

namespace {

JiLu shuJiJiLu()
{
    JiLu jl;
    jl.zhongLei = ZhongLei::ShuJi;
    jl.lie = shuJiLie();
    return jl;
}

}  // namespace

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
    store::HangKuai kuai(shuji::lieBiaoLie().size());
    const store::JieGuo jg = store::duKuai(shuji::suoYouYuJu(), &kuai);
    qsim_BiaoGe->tianChong(shuJiBiaoTou(), std::move(kuai), shuJiJiLu());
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
    // The table is filled once rows were found, so a query without rows leaves the table alone
    // until the refusal empties it.
    store::HangKuai kuai(shuji::lieBiaoLie().size());
    const store::JieGuo jg = store::duKuai(shuji::moHuChaXunYuJu(t), &kuai);
    if (!jg.wan() && kuai.hangShu() == 0) {
        tishi::duShiBai(zhuRen, jg.cuoWu);  // a failed read is no "nothing found"
        return;
    }
    if (kuai.hangShu() == 0) {
        tishi::xinXi(zhuRen, tishi::TI_SHI, QStringLiteral("没有符合查询条件的记录。"));
        qingKong();
        return;
    }
    JiLu jl = shuJiJiLu();
    jl.souSuo = t;
    qsim_BiaoGe->tianChong(shuJiBiaoTou(), std::move(kuai), jl);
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
    JiLu jl;
    jl.zhongLei = ZhongLei::YongHu;
    jl.lie = yongHuLie(guanLiYuan);
    tianChong(qsim_BiaoGe, biaoTou, hang, true, jl);
}

void tianChongSuoYouYongHu()
{
    const store::HangJieGuo jg = yonghu::suoYou();
    tianChongYongHu(jg.hang, dangQianLeiXing == LEI_XING_ADMIN);
    if (!jg.wan())
        tishi::duShiBai(qtv_BiaoGe, jg.cuoWu);
}

namespace {

store::JieGuo tianChongJieYue(jieyue::LieBiao lb, const QString& t, const QString& banJi, bool* youHang)
{
    const QStringList& biaoTou = jieyue::lieBiaoTouDuZhe();
    const int lieShu = biaoTou.size();
    JiLu jl;
    jl.zhongLei = ZhongLei::JieYue;
    jl.jieYue = lb;
    jl.souSuo = t;
    jl.banJi = banJi;
    jl.lie = jieYueLie();
    store::HangKuai kuai(lieShu);
    const store::JieGuo jg = jieyue::lieChuDuZhe(lb, shizhong::jinTian(), t, banJi, &kuai);
    *youHang = kuai.hangShu() > 0;
    qsim_BiaoGe->tianChong(biaoTou, std::move(kuai), jl, jieyue::YU_QI_LIE);
    return jg;
}

store::JieGuo tianChongWeiDengJi()
{
    static const QStringList biaoTou{QStringLiteral("借阅人"), QStringLiteral("在借册数"), QStringLiteral("借阅记录数")};
    JiLu jl;
    jl.zhongLei = ZhongLei::WeiDengJi;
    jl.lie = QStringList{QStringLiteral("jieYueRen"), QStringLiteral("zaiJie"), QStringLiteral("jiLuShu")};
    const store::HangJieGuo jg = duzhe::weiDengJi();
    tianChong(qsim_BiaoGe, biaoTou, jg.hang, true, jl);
    return jg;
}

}  // namespace

bool lieChuWeiDengJi(QWidget* zhuRen)
{
    if (!jianChaShuJuKu(zhuRen))
        return false;
    const store::JieGuo jg = tianChongWeiDengJi();
    zhengLiShiTu();
    if (!jg.wan()) {
        tishi::cuoWu(zhuRen, QStringLiteral("读取数据库失败。error：") + jg.cuoWu);
        return false;
    }
    return true;
}

store::JieGuo shuaXinJieYue()
{
    if (jiLu().zhongLei == ZhongLei::WeiDengJi) {
        const store::JieGuo jg = tianChongWeiDengJi();
        zhengLiShiTu(false);
        return jg;
    }
    if (jiLu().zhongLei != ZhongLei::JieYue) {
        store::JieGuo jg;
        jg.jieJu = store::JieJu::Wan;
        return jg;
    }
    const JiLu jl = jiLu();  // the fill replaces the record it reads
    bool youHang = false;
    const store::JieGuo jg = tianChongJieYue(jl.jieYue, jl.souSuo, jl.banJi, &youHang);
    zhengLiShiTu(false);
    return jg;
}

bool lieChuJieYue(QWidget* zhuRen, jieyue::LieBiao lb, const QString& t, const QString& banJi)
{
    if (!jianChaShuJuKu(zhuRen))
        return false;
    bool youHang = false;
    const store::JieGuo jg = tianChongJieYue(lb, t, banJi, &youHang);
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
