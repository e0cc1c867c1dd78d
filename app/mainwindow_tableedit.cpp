// Editing single values in the central table.
#include "mainwindow.h"

#include "biaoge.h"
#include "books.h"
#include "buju.h"
#include "gongneng.h"
#include "password.h"
#include "quanju.h"
#include "shizhong.h"
#include "tishi.h"
#include "tongzhi.h"
#include "users.h"
#include "zhongyangmoxing.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableView>

namespace {

const QString QUE_REN = QStringLiteral("确定要把数据 【'%1'】 更改为： 【'%2'】 吗？");

const QString SHU_YI_SHAN = QStringLiteral("这本书已被删除，无法保存。");
const QString YONG_HU_YI_SHAN = QStringLiteral("这个用户已被删除，无法保存。");

// The later of two desks wins, but not silently: what this write replaced when another desk
// had changed the cell since it was listed (xiuGaiQianShuJu is what this desk showed).
QString tiHuanShuoMing(const QString& kanDao, const QString& cunDe, const QString& xieRu)
{
    if (cunDe == kanDao || cunDe == xieRu)
        return QString();
    return QStringLiteral("\n另一台电脑在你保存前已把它改为 【'%1'】，该值已被你的修改替换。").arg(cunDe);
}

// Writes a cell on the program's behalf, so the change handler ignores it.
void xieDanYuanGe(const QModelIndex& i, const QString& wenBen)
{
    zhengZaiTianChong = 1;
    qsim_BiaoGe->setData(i, wenBen, Qt::EditRole);
    zhengZaiTianChong = -1;
}

// The delegate answers Tab by opening the next cell's editor, which would skip every check of
// the double-click. Here Tab and Backtab leave the cell the way Enter does.
class TiaoGeGuoLv : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int jian = static_cast<QKeyEvent*>(e)->key();
            if (jian == Qt::Key_Tab || jian == Qt::Key_Backtab) {
                QKeyEvent huiChe(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(o, &huiChe);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

}  // namespace

void MainWindow::qtv_ShuangJi(QModelIndex index)
{
    // Only a listing of the stored books or users is the stored table. Any other list (loan
    // records, whatever else a panel shows there) is read-only: an edit in it would show a
    // value that is written nowhere. Some functions list stored tables only to be looked at.
    const liebiao::ZhongLei zhongLei = liebiao::zhongLei();
    const gongneng::GongNeng* gongNeng = gongneng::zhao(dangQianGongNeng);
    if (!index.isValid() || !liebiao::jiLu().cunChu() || !gongNeng || !gongNeng->keBianJi)
        return;
    const int r = index.row();
    const int c = index.column();
    if (c == 0) {
        tishi::puTong(this, tishi::XIN_XI, QStringLiteral("ID列不能编辑。"));
        qtv_BiaoGe->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only the known editing type may edit; an imported file can carry any other text.
    if (dangQianLeiXing != LEI_XING_ADMIN) {
        tishi::puTong(this, tishi::XIN_XI, QStringLiteral("普通用户只能查看，不能编辑。"));
        qtv_BiaoGe->setFocus(Qt::OtherFocusReason);
        return;
    }

    shuangJiSuoYin = qsim_BiaoGe->index(r, c);
    shuangJiIDSuoYin = qsim_BiaoGe->index(r, 0);
    xiuGaiQianShuJu = shuangJiSuoYin.data(Qt::DisplayRole).toString();
    shuangJiHang = r;
    shuangJiLie = c;

    if (zhongLei == liebiao::ZhongLei::YongHu && shuangJiIDSuoYin.data(Qt::DisplayRole).toInt() == 1) {
        if (c == 1) {
            tishi::puTong(this, tishi::XIN_XI, QStringLiteral("超级用户无法更改用户名。"));
            return;
        }
        if (c == 3) {
            tishi::puTong(this, tishi::XIN_XI, QStringLiteral("超级用户无法更改用户类型。"));
            return;
        }
    }
    qtv_BiaoGe->edit(shuangJiSuoYin);
    // Installed after the delegate's own filter, so it sees the keys first.
    if (QWidget* bianJiQi = qtv_BiaoGe->indexWidget(shuangJiSuoYin)) {
        bianJiQi->installEventFilter(new TiaoGeGuoLv(bianJiQi));
        buju::gunLunKaoJiaoDian(bianJiQi);
    }
}

void MainWindow::qsim_YongHu_XiuGaiWanShuJu(const QModelIndex& item)
{
    if (zhengZaiTianChong == 1)
        return;
    // Only the cell whose editor was opened counts; a refill drops the remembered one.
    if (!item.isValid() || item != shuangJiSuoYin)
        return;

    const QString v = item.data(Qt::EditRole).toString();
    const int c = shuangJiLie;
    // By the row the cell is in now, whatever order the table was sorted into meanwhile.
    const store::Id id = qsim_BiaoGe->index(item.row(), 0).data(Qt::DisplayRole).toLongLong();

    auto xinXi = [this](const QString& wenBen) { tishi::puTong(this, tishi::XIN_XI, wenBen); };
    auto huiFu = [&]() { xieDanYuanGe(item, xiuGaiQianShuJu); };
    auto tiHuan = [this](const QString& cunDe, const QString& xieRu) {
        return tiHuanShuoMing(xiuGaiQianShuJu, cunDe, xieRu);
    };
    auto juJue = [&](const QString& wenBen) {
        huiFu();
        xinXi(wenBen);
    };
    auto queRen = [&](bool yanMa) {
        const QStringList zhi = yanMa ? QStringList{mima::YAN_MA, mima::YAN_MA} : QStringList{xiuGaiQianShuJu, v};
        if (tishi::queRen(this, tishi::TI_SHI, tishi::tianChong(QUE_REN, zhi)))
            return true;
        juJue(QStringLiteral("取消保存。"));
        return false;
    };
    // A read that failed is no answer: the old value goes back and nothing is written.
    auto duShiBai = [&](const QString& cuoWu) {
        huiFu();
        tishi::duShiBai(this, cuoWu);
    };
    // A write that failed puts the old value back instead of claiming success.
    auto xieShiBai = [&](const QString& cuoWu) {
        huiFu();
        tishi::cuoWu(this, QStringLiteral("保存失败。error：") + cuoWu);
    };

    // The rules follow what the table lists, whichever function shows it.
    const liebiao::ZhongLei zhongLei = liebiao::zhongLei();
    if (zhongLei == liebiao::ZhongLei::YongHu) {
        if (v.size() > 10)
            return juJue(QStringLiteral("修改后数据长度不能超过10个字符。"));
        if (c == 1 && v.isEmpty())
            return juJue(QStringLiteral("用户名不能为空。"));
        if (!queRen(c == 2))
            return;
        if (!mima::jianPanZiFu(v))
            return juJue(QStringLiteral("无法修改为有中文或者有非键盘上的字符的值。"));
        if (c == 1) {
            const store::ZhiJieGuo chong = yonghu::mingCunZai(v);
            if (!chong.wan())
                return duShiBai(chong.cuoWu);
            if (chong.youHang)
                return juJue(QStringLiteral("存在相同用户名，无法保存。"));
        } else if (c == 3) {
            if (v != LEI_XING_ADMIN && v != LEI_XING_NORMAL)
                return juJue(QStringLiteral("用户类型只能为 \"admin\" 或 \"normal\" 。"));
        }
        if (c < 1 || c > 3)
            return;
        const yonghu::GaiJieGuo jg = yonghu::gengXinLie(id, c, v);
        // Another desk may have taken the name or deleted the user since the check.
        switch (jg.jieJu) {
        case store::JieJu::Wan:
            break;
        case store::JieJu::BeiZhan:
            return juJue(QStringLiteral("存在相同用户名，无法保存。"));
        case store::JieJu::HangMeiLe:
            return juJue(YONG_HU_YI_SHAN);
        case store::JieJu::ShiBai:
            return xieShiBai(jg.cuoWu);
        }
        QString shuoMing;
        if (c == 2)
            xieDanYuanGe(item, mima::YAN_MA);
        else
            shuoMing = tiHuan(c == 1 ? jg.jiu.ming : jg.jiu.leiXing, v);
        xinXi(QStringLiteral("已保存。") + shuoMing);
    } else if (zhongLei == liebiao::ZhongLei::ShuJi) {
        // The field the edited column lists, by its name: its rules come with it.
        const shuji::ZiDuan* z = shuji::zhaoZiDuan(liebiao::lieMing(c));
        if (!z)
            return huiFu();
        if (v.size() > z->zuiChang)
            return juJue(QStringLiteral("修改后数据长度不能超过%1个字符。").arg(z->zuiChang));
        if (z->lei == shuji::ZiDuanLei::ShuMing && v.isEmpty())
            return juJue(QStringLiteral("书名不能为空。"));
        if (!queRen(false))
            return;
        if (z->lei == shuji::ZiDuanLei::ShuMing) {
            const store::ZhiJieGuo chong = shuji::shuMingCunZai(v);
            if (!chong.wan())
                return duShiBai(chong.cuoWu);
            if (chong.youHang)
                return juJue(QStringLiteral("存在相同书名，无法保存。"));
        } else if (z->lei == shuji::ZiDuanLei::ZhuangTai) {
            if (!z->keXuan.contains(v))
                return juJue(QStringLiteral("书籍状态只能为 \"未借\" 或 \"已借\" 。"));
        }
        const shuji::GaiJieGuo jg = shuji::gengXinLie(id, z->ming, v, shizhong::jinTian());
        // Another desk may have taken the title or deleted the book since the check.
        switch (jg.jieJu) {
        case store::JieJu::Wan:
            break;
        case store::JieJu::BeiZhan:
            // Lent while lost, damaged or withdrawn; otherwise the title is taken.
            return juJue(jg.shuoMing.isEmpty() ? QStringLiteral("存在相同书名，无法保存。") : jg.shuoMing);
        case store::JieJu::HangMeiLe:
            return juJue(SHU_YI_SHAN);
        case store::JieJu::ShiBai:
            return xieShiBai(jg.cuoWu);
        }
        tongzhi::shuJiBianLe();
        xinXi(QStringLiteral("已保存。") + tiHuan(jg.jiu.*z->zhi, v));
    } else {
        huiFu();  // the table no longer lists what the editor was opened on: nothing is written
    }
}
