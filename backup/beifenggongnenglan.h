#pragma once
#include <QGroupBox>

class QGridLayout;
class QPushButton;

// The backup panel of the function bar: one large button that exports the database file;
// under it the buttons that take lists in and out (beifenggongnenglan_liebiao.cpp).
class BeiFengGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit BeiFengGongNengLan(QWidget* parent);

    QGridLayout* qgl_BeiFeng = nullptr;
    QPushButton* qpb_BeiFeng_DaoChuShuJuKu = nullptr;
    QWidget* qw_BeiFeng_LieBiao = nullptr;
    QPushButton* qpb_BeiFeng_DaoChuBiaoGe = nullptr;
    QPushButton* qpb_BeiFeng_DaoRuShuJi = nullptr;  // administrators only
    QPushButton* qpb_BeiFeng_DaYinBiaoGe = nullptr;
    QPushButton* qpb_BeiFeng_DaYinBiaoQian = nullptr;

private slots:
    void qpb_BeiFeng_DaoChuShuJuKu_Onclick();
    void qpb_BeiFeng_DaoChuBiaoGe_Onclick();
    void qpb_BeiFeng_DaoRuShuJi_Onclick();
    void qpb_BeiFeng_DaYinBiaoGe_Onclick();
    void qpb_BeiFeng_DaYinBiaoQian_Onclick();

private:
    void jianLieBiaoAnNiu();
};
