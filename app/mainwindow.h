#pragma once
#include "anniulie.h"

#include <QMainWindow>
#include <QModelIndex>
#include <QString>
#include <QVector>

class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QWidget;
class chongZhiAnNiu;
class yonghugongnenglanzuo;
namespace gongneng {
struct GongNeng;
const QVector<GongNeng>& biao();
}  // namespace gongneng

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The smallest size at which every panel and form shows all its controls whole,
    // measured from the layouts and capped to the screen's available area.
    QSize kaiChuangChiCun();
    // Opens the window at that size, centred on the desktop.
    void kaiChuang();
    // Moves (and if need be shrinks) the window into the screen's available area, frame
    // included; true when it fits with a frame the desktop has reported.
    bool zaiPingMuNei();

    // State (read by the panels and the tests).
    int gongNengLanXianShi = 1;
    int dengLuHouBuShu = 0;
    int yiDengLu = 0;
    QString dengLuMing;  // the logged-in user's name
    const QString banBen = QStringLiteral("V1.04");

    // One in-table edit.
    QString xiuGaiQianShuJu;
    int shuangJiHang = -1;
    int shuangJiLie = -1;
    // Persistent: a sort while the editor is open moves the cell, and these follow it.
    QPersistentModelIndex shuangJiSuoYin;
    QPersistentModelIndex shuangJiIDSuoYin;

    // Permanent widgets.
    QWidget* qw_ZhongYang = nullptr;
    QGridLayout* qgl_ZhongYang = nullptr;
    QGroupBox* qgb_BiaoGe = nullptr;
    QGridLayout* qgl_BiaoGe = nullptr;
    chongZhiAnNiu* qpb_ChongZhi = nullptr;
    QPushButton* qpb_BangZhu = nullptr;
    QLabel* qlb_BiaoGeBiaoTi = nullptr;
    QWidget* qw_AnNiuHang = nullptr;
    QHBoxLayout* qhbl_AnNiuHang = nullptr;
    QPushButton* qpb_YongHu = nullptr;
    QPushButton* qpb_ShuJi = nullptr;
    QPushButton* qpb_JieHuan = nullptr;
    QPushButton* qpb_BeiFeng = nullptr;
    QPushButton* qpb_JieYueJiLu = nullptr;
    QPushButton* qpb_YinCangXianShi = nullptr;
    QPushButton* qpb_DaoRuShuJuKu = nullptr;
    QLabel* qlb_ShiJian = nullptr;
    QLabel* qlb_YongHu = nullptr;
    QLabel* qlb_LeiXing = nullptr;
    QTimer* qtm_ShiJian = nullptr;
    QTimer* qtm_DengLuHou = nullptr;
    QLabel* qlb_YuQi = nullptr;  // overdue loans, after login
    // The function bar's boxes, one per function, sit in one scroll area, so a box that
    // cannot have the room its panel needs scrolls as a whole instead of squeezing the controls.
    QScrollArea* qsa_GongNengLan = nullptr;
    QWidget* qw_GongNengLan = nullptr;

    // Content of the visible function-bar box; rebuilt by chongJianGongNengLan.
    QFrame* qf_FenGeXian1 = nullptr;  // horizontal separator (login form)
    QFrame* qf_FenGeXian2 = nullptr;  // vertical separator
    yonghugongnenglanzuo* dangQianZiBiaoDan = nullptr;
    QGroupBox* qgb_DengLu = nullptr;
    QLineEdit* qle_YongHuMing = nullptr;
    QLineEdit* qle_MiMa = nullptr;
    QPushButton* qpb_DengLu = nullptr;
    QPushButton* qpb_LieChuSuoYouYongHu = nullptr;
    QPushButton* qpb_Zeng = nullptr;
    QPushButton* qpb_Shan = nullptr;
    QPushButton* qpb_Gai = nullptr;
    QPushButton* qpb_Cha = nullptr;
    QGridLayout* qgl_NeiBu = nullptr;
    QWidget* qw_DengLu = nullptr;
    QGroupBox* qgb_GongNengMianBan = nullptr;

private slots:
    void qpb_onclick();
    void qpb_DengLu_onclick();
    void gengXinShiJian();
    void daoRuShuJuKu();
    void shuangJiChongZhiAnNiu(QString str);
    void bangZhuAnNiuTiShi();
    void dengLuHou();
    void qpb_YongHu_onclick();
    void qpb_ShuJi_onclick();
    void qpb_LieChuSuoYouYongHu_onclick();
    void qtv_ShuangJi(QModelIndex index);
    void qsim_YongHu_XiuGaiWanShuJu(const QModelIndex& i);
    void qpb_Zeng_onclick();
    void qpb_Shan_onclick();
    void qpb_Gai_onclick();
    void qpb_Cha_onclick();
    void qpb_JieHuan_onclick();
    void qpb_BeiFeng_onclick();
    void qpb_JieYueJiLu_onclick();
    void shuJiBianLe();

private:
    // The rows of the functions name the builders and slots below.
    friend const QVector<gongneng::GongNeng>& gongneng::biao();

    void chongJianGongNengLan();
    // The content of the bar for the login and for the users function.
    QWidget* jianDengLu(QGroupBox* box);
    QWidget* jianYongHu(QGroupBox* box);
    void daKaiShuJuKu();
    // After the open step's prompt: what keeps the file from opening or from being written,
    // in plain words; a missing documents folder is created when the user agrees.
    void jieShiWenJian(bool daKaiLe);
    // The two sources of an import: a chosen file (`caoZuoRen` names the administrator on a
    // server) and, on a server, the dialog that asks for an administrator first.
    void daoRuWenJian(const QString& caoZuoRen);
    void daoRuFuWuQi();
    // A dated backup (every time, or only the first of the day); a failure is told once in
    // the status bar and never stops what follows.
    void ziDongBeiFen(bool meiRi);

    // Shared by the choosing slots and the reset.
    void xuanZeGongNeng(int k);
    void anNiuQuanYangShi();
    // Box `k` of the function bar enabled and shown, every other one disabled and hidden.
    void xianShiGongNengLan(int k);
    // Shared by the four user-form switch slots.
    void xianShiYongHuZiBiaoDan(int n);
    // The function buttons in their order on the button row.
    QVector<QPushButton*> gongNengAnNiu() const;
    // The button of function `hao`, null for a function without one.
    QPushButton* anNiuHao(int hao) const;
    QVector<QPushButton*> anNiu_;  // by function, null where a function has no button
    // The users panel's button column; its buttons are the qpb_ members above.
    anniulie::AnNiuLie yongHuAnNiu_;
    // After login and after every change of books or loans: how many loans are overdue, in
    // the status bar (nothing when none).
    void tiShiYuQi();
    // Brings the loan list in the central table and the overdue count up to date.
    void shuaXinJieYue();
    bool daiShuaXin = false;  // a refresh is already on its way
    // Runs the refresh on its way once no cell editor of the central table is open.
    void shuaXinHouBianJi();
    // The window size the current content of the function bar needs to show whole.
    QSize xuYaoChiCun();
    // The keys that reach the functions, the search field and the help from anywhere in the
    // window; none of them does anything before a login or behind a modal prompt.
    void jianKuaiJieJian();
    // Keeps the window inside the screen while the desktop frames it.
    void genZhuPingMu();
    bool kuaiJieJianKeYong() const;
    void kuaiJieJianGongNeng(int hao);
    void kuaiJieJianSouSuo();
};

// The status bar's words while a call waits for the server.
extern const QString DENG_DAI_FU_WU_QI;

// The full three-state style sheet of a function button's picture group ("用户", "书籍" ...).
QString gongNengAnNiuYangShi(const QString& zu);
