#pragma once
#include "biaogeneirong.h"

#include <QGroupBox>

class QComboBox;
class QGridLayout;
class QLabel;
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
    QLabel* qlb_BeiFeng_NeiRong = nullptr;  // names the listing the list buttons work on
    // Readers' printouts for one class or all (beifenggongnenglan_duzhe.cpp).
    QComboBox* qcb_BeiFeng_BanJi = nullptr;
    QPushButton* qpb_BeiFeng_JieShuZheng = nullptr;
    QPushButton* qpb_BeiFeng_YuQiTongZhi = nullptr;
    QPushButton* qpb_BeiFeng_DaoChuTongZhi = nullptr;

private slots:
    void qpb_BeiFeng_DaoChuShuJuKu_Onclick();
    void qpb_BeiFeng_DaoChuBiaoGe_Onclick();
    void qpb_BeiFeng_DaoRuShuJi_Onclick();
    void qpb_BeiFeng_DaYinBiaoGe_Onclick();
    void qpb_BeiFeng_DaYinBiaoQian_Onclick();

private:
    void jianLieBiaoAnNiu();
    // The label sheet of the listed books; `shuJi`: as spine labels with their call numbers.
    void daYinBiaoQian(bool shuJi);
    void jianDuZheAnNiu();
    // The central table when it holds a listing; otherwise the listing it showed when
    // the backup function was chosen (choosing a function empties the table).
    liebiaowenjian::BiaoGeNeiRong neiRong(bool fenDuan = false) const;
    void gengXinNeiRong();
    liebiaowenjian::BiaoGeNeiRong kuaiZhao_;
};
