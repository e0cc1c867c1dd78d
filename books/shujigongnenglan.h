#pragma once
#include <QGroupBox>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QWidget;
namespace shuji {
struct ShuJi;
}

// The books panel of the function bar: a button area on the right and, on the left,
// a scroll area holding one of the add, delete, modify and query forms.
class shuJiGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit shuJiGongNengLan(QWidget* parent);

    int xianShiZeng = 0;
    int zuoBianJiuXu = 0;
    int xianShiShan = 0;
    int xianShiGai = 0;
    int xianShiCha = 0;

    QGridLayout* qgl_ShuJi_GongNengLan = nullptr;
    QPushButton* qpb_LieChuSuoYouShuJi = nullptr;
    QGridLayout* qgl_ShuJi_GongNengLan_You = nullptr;
    QPushButton* qpb_ShuJi_Cha = nullptr;
    QPushButton* qpb_ShuJi_Zeng = nullptr;
    QPushButton* qpb_ShuJi_Shan = nullptr;
    QPushButton* qpb_ShuJi_Gai = nullptr;
    QGridLayout* qgl_ShuJi_GongNengLan_Zuo = nullptr;
    QScrollArea* qsa_ShuJi_GongNengLan_Zuo = nullptr;

    // The nine field rows and the remark row of the add and modify forms.
    QWidget* qw_ShuJi_ShuMing = nullptr;
    QHBoxLayout* qhbl_ShuJi_ShuMing = nullptr;
    QLabel* qlb_ShuJi_ShuMing = nullptr;
    QLineEdit* qle_ShuJi_ShuMing = nullptr;
    QWidget* qw_ShuJi_ZuoZhe = nullptr;
    QHBoxLayout* qhbl_ShuJi_ZuoZhe = nullptr;
    QLabel* qlb_ShuJi_ZuoZhe = nullptr;
    QLineEdit* qle_ShuJi_ZuoZhe = nullptr;
    QWidget* qw_ShuJi_ISBN = nullptr;
    QHBoxLayout* qhbl_ShuJi_ISBN = nullptr;
    QLabel* qlb_ShuJi_ISBN = nullptr;
    QLineEdit* qle_ShuJi_ISBN = nullptr;
    QWidget* qw_ShuJi_YeShu = nullptr;
    QHBoxLayout* qhbl_ShuJi_YeShu = nullptr;
    QLabel* qlb_ShuJi_YeShu = nullptr;
    QLineEdit* qle_ShuJi_YeShu = nullptr;
    QWidget* qw_ShuJi_JiaGe = nullptr;
    QHBoxLayout* qhbl_ShuJi_JiaGe = nullptr;
    QLabel* qlb_ShuJi_JiaGe = nullptr;
    QLineEdit* qle_ShuJi_JiaGe = nullptr;
    QWidget* qw_ShuJi_ChuBanShe = nullptr;
    QHBoxLayout* qhbl_ShuJi_ChuBanShe = nullptr;
    QLabel* qlb_ShuJi_ChuBanShe = nullptr;
    QLineEdit* qle_ShuJi_ChuBanShe = nullptr;
    QWidget* qw_ShuJi_ChuBanRiQi = nullptr;
    QHBoxLayout* qhbl_ShuJi_ChuBanRiQi = nullptr;
    QLabel* qlb_ShuJi_ChuBanRiQi = nullptr;
    QLineEdit* qle_ShuJi_ChuBanRiQi = nullptr;
    QWidget* qw_ShuJi_ZhuangTai = nullptr;
    QHBoxLayout* qhbl_ShuJi_ZhuangTai = nullptr;
    QLabel* qlb_ShuJi_ZhuangTai = nullptr;
    QComboBox* qcb_ShuJi_ZhuangTai = nullptr;
    QWidget* qw_ShuJi_JieYueReng = nullptr;
    QHBoxLayout* qhbl_ShuJi_JieYueReng = nullptr;
    QLabel* qlb_ShuJi_JieYueReng = nullptr;
    QLineEdit* qle_ShuJi_JieYueReng = nullptr;
    QWidget* qw_ShuJi_BeiZhu = nullptr;
    QHBoxLayout* qhbl_ShuJi_BeiZhu = nullptr;
    QLabel* qlb_ShuJi_BeiZhu = nullptr;
    QTextEdit* qte_ShuJi_GongNengLan_Zuo_BeiZhu = nullptr;

    QWidget* qw_ShuJi_GongNengLan_Zuo = nullptr;
    QPushButton* qpb_ShuJi_XinZeng = nullptr;

    // Delete form.
    QWidget* qw_ShuJi_Shan = nullptr;
    QHBoxLayout* qhbl_ShuJi_Shan = nullptr;
    QLabel* qlb_ShuJi_Shan_ID = nullptr;
    QPushButton* qpb_ShuJi_ShanChu = nullptr;
    QLineEdit* qle_ShuJi_Shan_ID = nullptr;

    // Modify form extras.
    QLabel* qlb_ShuJi_Gai_ID = nullptr;
    QLineEdit* qle_ShuJi_Gai_ID = nullptr;
    QLabel* qlb_ShuJi_Gai_XiuGaiWei = nullptr;
    QPushButton* qpb_ShuJi_XiuGai = nullptr;

    // Query form.
    QWidget* qw_ShuJi_Cha = nullptr;
    QHBoxLayout* qhbl_ShuJi_Cha = nullptr;
    QLabel* qlb_ShuJi_Cha_NeiRong = nullptr;
    QLineEdit* qle_ShuJi_Cha_NeiRong = nullptr;
    QPushButton* qpb_ShuJi_ChaXun = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void qpb_LieChuSuoYouShuJi_onclick();
    void qpb_ShuJi_Cha_onclick();
    void qpb_ShuJi_Zeng_onclick();
    void qpb_ShuJi_Shan_onclick();
    void qpb_ShuJi_Gai_onclick();
    void xingZengShuJi();
    void on_qte_ShuJi_GongNengLan_Zuo_BeiZhu_textChanged();
    void shanChuShuJi();
    void xiuGaiShuJi();
    void chaXunShuJi();

private:
    enum class ZiBiaoDan { Zeng, Shan, Gai, Cha };
    // Destroys the shown form: its items, widgets, grid and inner widget.
    void chaiChuZuoBian();
    // Builds the chosen form in a fresh inner widget and sets the button states.
    void xianShiZiBiaoDan(ZiBiaoDan z);
    void jianZiDuan(bool zengJia);
    void buJuZuoBian();
    int neiKuan() const;
    void qingKongZiDuan();
    shuji::ShuJi duBiaoDan() const;
    void anNiuZhuangTai(QPushButton* anXia);
};
