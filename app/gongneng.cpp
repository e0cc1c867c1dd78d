/*
 * Builds the static table of function rows on the first call to biao() and offers lookups over it.
 * Each row is filled in its own block and appended through `tian`, which stamps the row's index
 * into hao. The order of the blocks is therefore the order of the buttons and of the Ctrl+n keys.
 * Rows carry callbacks that reach into MainWindow's private members and into the panel classes.
 * The two templates build a panel of a given class into the window's qgb_GongNengMianBan and
 * recover it with qobject_cast. zhao, keKaiQi and kuaiJieJian only read the finished table.
 */
#include "gongneng.h"

#include "bangzhu.h"
#include "beifenggongnenglan.h"
#include "biaogeshuchu.h"
#include "duzhedayin.h"
#include "duzhegongnenglan.h"
#include "guancanggongnenglan.h"
#include "jiehuangongnenglan.h"
#include "jieyuejilugongnenglan.h"
#include "mainwindow.h"
#include "pandiangongnenglan.h"
#include "shuchumubiao.h"
#include "shujigongnenglan.h"
#include "tongjigongnenglan.h"
#include "wenjianduihua.h"
#include "yonghugongnenglanzuo.h"
#include "zidongbeifen.h"

#include <QLineEdit>
#include <QPushButton>

namespace gongneng {

namespace {

// A panel class of a function's own folder as the content of the bar.
template <typename MianBan>
QWidget* mianBan(MainWindow& w, QGroupBox* box)
{
    // The panel is stored in the window's current-panel member as well as returned, and that
    // member is what dangQian and the souSuo and ceLiang callbacks cast back.
    w.qgb_GongNengMianBan = new MianBan(box);
    return w.qgb_GongNengMianBan;
}

// The panel of the chosen function, when it is of class `MianBan`.
template <typename MianBan>
MianBan* dangQian(MainWindow& w)
{
    // The result is null when the current panel is of another class or absent, so a callback run
    // while another function is shown does nothing.
    return qobject_cast<MianBan*>(w.qgb_GongNengMianBan);
}

}  // namespace

// A friend of the window: the rows name its private builders and slots. One block per
// function, in the order of their buttons.
const QVector<GongNeng>& biao()
{
    // An immediately invoked lambda fills a function-local static on the first call; later calls
    // return the same table by reference.
    static const QVector<GongNeng> hang = [] {
        QVector<GongNeng> b;
        auto tian = [&b](GongNeng g) {
            // hao is set here rather than in each block, so it always equals the row's index. The
            // Hao enum values depend on the first six blocks keeping this order.
            g.hao = b.size();
            b << g;
        };
        {
            // The login row has no zu, so it gets no button and no shortcut. Its title stretch of
            // 382 leaves 618 of 1000 to the content.
            GongNeng g;
            g.lanBiaoTi = QStringLiteral("请登录");
            g.biaoTiLaShen = 382;
            g.bangZhu = &bangzhu::dengLu;
            g.jian = [](MainWindow& w, QGroupBox* box) { return w.jianDengLu(box); };
            tian(g);
        }
        {
            GongNeng g;
            g.zu = QStringLiteral("用户");
            g.tiShi = g.lanBiaoTi = QStringLiteral("【用户】功能");
            g.biaoGeBiaoTi = QStringLiteral("用户");
            g.bangZhuJieMian = QStringLiteral("此界面为用户功能界面。");
            g.bangZhu = &bangzhu::yongHu;
            g.keBianJi = true;
            g.jian = [](MainWindow& w, QGroupBox* box) { return w.jianYongHu(box); };
            g.anNiu = &MainWindow::qpb_YongHu;
            g.cao = &MainWindow::qpb_YongHu_onclick;
            // Opens the query sub-form through the window's own slot when that button exists and
            // is enabled. It then answers the query field of whatever sub-form is current, or null
            // when there is none.
            g.souSuo = [](MainWindow& w) -> QWidget* {
                if (w.qpb_Cha && w.qpb_Cha->isEnabled())
                    w.qpb_Cha_onclick();  // the query form
                return w.dangQianZiBiaoDan ? w.dangQianZiBiaoDan->qle_Cha_NeiRong : nullptr;
            };
            g.ceLiang = [](MainWindow& w, const std::function<void()>& liang) {
                // Shows the sub-forms 0 to 3 in turn, with the caller measuring after each one.
                for (int n = 0; n < 4; ++n) {
                    w.xianShiYongHuZiBiaoDan(n);
                    liang();
                }
            };
            tian(g);
        }
        {
            GongNeng g;
            g.zu = QStringLiteral("书籍");
            g.tiShi = g.lanBiaoTi = QStringLiteral("【书籍】功能");
            g.biaoGeBiaoTi = QStringLiteral("书籍");
            g.bangZhuJieMian = QStringLiteral("此界面为书籍功能界面。");
            g.bangZhu = &bangzhu::shuJi;
            g.keBianJi = true;
            g.jian = &mianBan<shuJiGongNengLan>;
            g.anNiu = &MainWindow::qpb_ShuJi;
            g.cao = &MainWindow::qpb_ShuJi_onclick;
            g.souSuo = [](MainWindow& w) -> QWidget* {
                auto* p = dangQian<shuJiGongNengLan>(w);
                if (!p)
                    return nullptr;
                // The query button is clicked only when xianShiCha is not 1 and the button exists
                // and is enabled. The field is answered either way.
                if (p->xianShiCha != 1 && p->qpb_ShuJi_Cha && p->qpb_ShuJi_Cha->isEnabled())
                    p->qpb_ShuJi_Cha->click();  // the query form
                return p->qle_ShuJi_Cha_NeiRong;
            };
            g.ceLiang = [](MainWindow& w, const std::function<void()>& liang) {
                // This is the same cast as dangQian<shuJiGongNengLan>: null when the current panel
                // is not this class.
                auto* p = qobject_cast<shuJiGongNengLan*>(w.qgb_GongNengMianBan);
                if (!p)
                    return;
                // Each of the four buttons is clicked in turn, and the room is measured after each
                // click.
                for (QPushButton* anNiu : {p->qpb_ShuJi_Zeng, p->qpb_ShuJi_Shan, p->qpb_ShuJi_Gai, p->qpb_ShuJi_Cha}) {
                    anNiu->click();
                    liang();
                }
            };
            tian(g);
        }
        {
            GongNeng g;
            g.zu = QStringLiteral("借还");
            g.tiShi = g.lanBiaoTi = QStringLiteral("【借还】功能");
            g.biaoGeBiaoTi = QStringLiteral("书籍");  // its panel lists books, as the books panel does
            g.bangZhuJieMian = QStringLiteral("此界面为借还功能界面。");
            g.bangZhu = &bangzhu::jieHuan;
            g.keBianJi = true;
            // There is no ceLiang here, so only the built content itself is measured.
            g.jian = &mianBan<JieHuanGongNengLan>;
            g.anNiu = &MainWindow::qpb_JieHuan;
            g.cao = &MainWindow::qpb_JieHuan_onclick;
            // A lend starts on the shelf side.
            g.souSuo = [](MainWindow& w) -> QWidget* {
                auto* p = dangQian<JieHuanGongNengLan>(w);
                return p ? p->qle_JieHuan_TuShuGuan_ChaXun : nullptr;
            };
            tian(g);
        }
        {
            // This row has no table caption and no souSuo, so Ctrl+F has no field to go to while
            // it is chosen.
            GongNeng g;
            g.zu = QStringLiteral("备份");
            g.tiShi = g.lanBiaoTi = QStringLiteral("【备份】功能");
            g.bangZhuJieMian = QStringLiteral("此界面为备份功能界面。");
            g.bangZhu = &bangzhu::beiFeng;
            g.keBianJi = true;
            g.jian = &mianBan<BeiFengGongNengLan>;
            g.anNiu = &MainWindow::qpb_BeiFeng;
            g.cao = &MainWindow::qpb_BeiFeng_onclick;
            tian(g);
        }
        {
            GongNeng g;
            g.zu = QStringLiteral("记录");
            g.tiShi = g.lanBiaoTi = QStringLiteral("【借阅记录】功能");
            g.biaoGeBiaoTi = QStringLiteral("借阅记录");
            g.bangZhuJieMian = QStringLiteral("此界面为借阅记录功能界面。");
            g.bangZhu = &bangzhu::jieYueJiLu;
            g.keBianJi = false;  // loan records are looked at, never edited in the table
            g.jian = &mianBan<jieYueJiLuGongNengLan>;
            g.anNiu = &MainWindow::qpb_JieYueJiLu;
            g.cao = &MainWindow::qpb_JieYueJiLu_onclick;
            g.souSuo = [](MainWindow& w) -> QWidget* {
                auto* p = dangQian<jieYueJiLuGongNengLan>(w);
                return p ? p->qle_JiLu_LiShi.data() : nullptr;
            };
            tian(g);
        }
        {
            GongNeng g;
            g.zu = QStringLiteral("读者");
            g.tiShi = g.lanBiaoTi = QStringLiteral("【读者】功能");
            g.biaoGeBiaoTi = QStringLiteral("读者");
            g.bangZhuJieMian = QStringLiteral("此界面为读者功能界面。");
            g.bangZhu = &bangzhu::duZhe;
            g.keBianJi = false;  // readers change through the panel's forms, with their checks
            g.jian = [](MainWindow& w, QGroupBox* box) -> QWidget* {
                // The class steps take a dated backup first, the same one as before an import.
                auto beiFen = [&w](QString* luJing, QString* cuoWu) {
                    // Runs the background backup with meiRi false. Its path and error go back
                    // through the out-parameters, and the step may go on only when the backup
                    // finished with a non-empty path.
                    const beifen::BeiFenJieGuo jg = beifen::houTaiBeiFen(&w, false);
                    *luJing = jg.luJing;
                    *cuoWu = jg.cuoWu;
                    return jg.wan() && !jg.luJing.isEmpty();
                };
                // The panel receives the backup callback and the card-printing function, and is
                // stored in the current-panel member as mianBan does.
                w.qgb_GongNengMianBan = new duZheGongNengLan(box, beiFen, &beifen::daYinDuZheKa);
                return w.qgb_GongNengMianBan;
            };
            g.souSuo = [](MainWindow& w) -> QWidget* {
                auto* p = dangQian<duZheGongNengLan>(w);
                return p ? p->qle_DuZhe_Cha_NeiRong.data() : nullptr;
            };
            tian(g);
        }
        {
            // This row has no anNiu or cao, so the window's constructor connects its button to
            // xuanZeGongNeng with this row's hao.
            GongNeng g;
            g.zu = QStringLiteral("馆藏");
            g.tiShi = g.lanBiaoTi = QStringLiteral("【馆藏】功能");
            g.bangZhuJieMian = QStringLiteral("此界面为馆藏功能界面。");
            g.bangZhu = &bangzhu::guanCang;
            g.keBianJi = false;  // holdings are edited in the panel's own list
            g.jian = &mianBan<guanCangGongNengLan>;
            g.souSuo = [](MainWindow& w) -> QWidget* {
                auto* p = dangQian<guanCangGongNengLan>(w);
                return p ? p->qle_GuanCang_Cha.data() : nullptr;
            };
            tian(g);
        }
        {
            GongNeng g;
            g.zu = QStringLiteral("盘点");
            g.tiShi = g.lanBiaoTi = QStringLiteral("【盘点】功能");
            g.biaoGeBiaoTi = QStringLiteral("盘点");
            g.bangZhuJieMian = QStringLiteral("此界面为盘点功能界面。");
            g.bangZhu = &bangzhu::panDian;
            g.keBianJi = false;  // a report is looked at; holdings change in their own view
            g.jian = [](MainWindow& w, QGroupBox* box) -> QWidget* {
                // The table export and the PDF writer come from the output module. Export is
                // wrapped in a lambda to match the panel's callback.
                w.qgb_GongNengMianBan = new panDianGongNengLan(box, [](QWidget* fu) { beifen::daoChuBiaoGe(fu); },
                                                               &beifen::biaoGeDaoPdf);
                return w.qgb_GongNengMianBan;
            };
            // The scan field: the next key a scanner sends goes there.
            g.souSuo = [](MainWindow& w) -> QWidget* {
                auto* p = dangQian<panDianGongNengLan>(w);
                // Returns null while the scan field is disabled, so Ctrl+F then has no target.
                return p && p->qle_PanDian_SaoMa->isEnabled() ? p->qle_PanDian_SaoMa.data() : nullptr;
            };
            tian(g);
        }
        {
            GongNeng g;
            g.zu = QStringLiteral("统计");
            g.tiShi = g.lanBiaoTi = QStringLiteral("【统计】功能");
            // A stretch of 80 leaves 920 of 1000 to the chart content.
            g.biaoTiLaShen = 80;  // a chart needs the bar's height more than the title does
            g.biaoGeBiaoTi = QStringLiteral("统计");
            g.bangZhuJieMian = QStringLiteral("此界面为统计功能界面。");
            g.bangZhu = &bangzhu::tongJi;
            g.keBianJi = false;  // figures are looked at, never edited
            g.jian = [](MainWindow& w, QGroupBox* box) -> QWidget* {
                // Its files go where every other output of the program may go.
                tongJiGongNengLan::ShuChu shuChu;
                shuChu.duiHua = [](QWidget* fu, const QString& biaoTi, const QString& moRen, const QString& guoLv) {
                    return beifen::baoCunDuiHua(fu, biaoTi, moRen, guoLv, {});
                };
                // Asks first whether the chosen path may be written. Only on yes is the target
                // prepared; a false return stops the save before zhunBeiXieRu runs.
                shuChu.keXie = [](QWidget* fu, const QString& xuanZe, const QString& mu) {
                    if (!beifen::keYiXieRu(fu, xuanZe, mu))
                        return false;
                    beifen::zhunBeiXieRu(mu);
                    return true;
                };
                w.qgb_GongNengMianBan = new tongJiGongNengLan(box, shuChu);
                return w.qgb_GongNengMianBan;
            };
            tian(g);
        }
        return b;
    }();
    return hang;
}

// Bounds-checked, so -1 or any index past the end gives null. The pointer refers into the static
// table, which is never changed after it is built.
const GongNeng* zhao(int hao)
{
    const QVector<GongNeng>& b = biao();
    return hao >= 0 && hao < b.size() ? &b[hao] : nullptr;
}

bool keKaiQi(const GongNeng& g, const QString& leiXing)
{
    // A row without a check admits every user type.
    return !g.keKaiQi || g.keKaiQi(leiXing);
}

QString kuaiJieJian(const GongNeng& g)
{
    if (g.zu.isEmpty())
        return QString();
    // Counts only rows with a button, up to and including `g`, so the number is the button's place
    // on the row. The login row is skipped, users (row 1) gets Ctrl+1 and books (row 2) gets
    // Ctrl+2.
    int n = 0;
    for (const GongNeng& h : biao()) {
        if (!h.zu.isEmpty())
            ++n;
        if (h.hao == g.hao)
            break;
    }
    return QStringLiteral("Ctrl+%1").arg(n);
}

}  // namespace gongneng
