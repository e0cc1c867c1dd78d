#pragma once
#include <QWidget>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// One of the four user forms (add, delete, modify, query), chosen by yongHuZiGongNeng.
// Only the members of the form that was built are set; the others stay null.
class yonghugongnenglanzuo : public QWidget
{
    Q_OBJECT
public:
    explicit yonghugongnenglanzuo(QWidget* parent);
    ~yonghugongnenglanzuo() override;

    // Add form.
    QGridLayout* qgl_Zeng = nullptr;
    QLabel* qlb_Zeng_YongHuMing = nullptr;
    QLineEdit* qle_Zeng_YongHuMing = nullptr;
    QWidget* qw_Zeng_MiMa = nullptr;
    QLabel* qlb_Zeng_MiMa = nullptr;
    QLineEdit* qle_Zeng_MiMa = nullptr;
    QLabel* qlb_Zeng_LeiXing = nullptr;
    QComboBox* qcb_Zeng_LeiXing = nullptr;
    QPushButton* qpb_Zeng_ZengJia = nullptr;

    // Delete form.
    QGridLayout* qgl_Shan = nullptr;
    QWidget* qw_Shan_ID = nullptr;
    QLabel* qlb_Shan_ID = nullptr;
    QLineEdit* qle_Shan_ID = nullptr;
    QPushButton* qpb_Shan_ShanChu = nullptr;

    // Modify form.
    QGridLayout* qgl_Gai = nullptr;
    QLabel* qlb_Gai_ID = nullptr;
    QLineEdit* qle_Gai_ID = nullptr;
    QFrame* qf_Gai_FenGeXian = nullptr;
    QLabel* qlb_Gai_XiuGaiWei = nullptr;
    QWidget* qw_Gai_YongHuMing = nullptr;
    QLabel* qlb_Gai_YongHuMing = nullptr;
    QLineEdit* qle_Gai_YongHuMing = nullptr;
    QWidget* qw_Gai_MiMa = nullptr;
    QLabel* qlb_Gai_MiMa = nullptr;
    QLineEdit* qle_Gai_MiMa = nullptr;
    QWidget* qw_Gai_LeiXing = nullptr;
    QLabel* qlb_Gai_LeiXing = nullptr;
    QComboBox* qcb_Gai_LeiXing = nullptr;
    QPushButton* qpb_Gai_XiuGai = nullptr;

    // Query form.
    QGridLayout* qgl_Cha = nullptr;
    QWidget* qw_Cha_NeiRong = nullptr;
    QLabel* qlb_Cha_NeiRong = nullptr;
    QLineEdit* qle_Cha_NeiRong = nullptr;
    QPushButton* qpb_Cha_ChaXun = nullptr;

private slots:
    void qpb_Zeng_ZengJia_onclick();
    void qpb_Shan_ShanChu_onclick();
    void qpb_Gai_XiuGai_onclick();
    void qpb_Cha_ChaXun_onclick();
    // The modify form shows the name and type of the account whose id was entered.
    void tianChongXiuGai();

private:
    void jianZengJia();
    void jianShanChu();
    void jianXiuGai();
    void jianChaXun();

    // Line edit with the shared settings of every form field.
    QLineEdit* shuRuKuang(QWidget* fu, const QString& tiShi);
    // Plain widget holding a label (stretch 0) and a field (stretch 1).
    QWidget* ziDuanRongQi(QLabel* biaoQian, QWidget* ziDuan);
    QComboBox* leiXingXuanZe(QWidget* fu);

    // The account the modify form was last filled from (0: none), so that the same id
    // entered again keeps what was typed since.
    qlonglong xiuGaiYiTian_ = 0;
};
