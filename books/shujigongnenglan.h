#pragma once
#include "anniulie.h"
#include "database.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVector>
#include <QWidget>
namespace shuji {
struct ShuJi;
}

// The books panel of the function bar: a button area on the right and, on the left,
// a scroll area holding one of the add, delete, modify and query forms. Every widget is
// held through a guarded pointer: a form switch destroys the shown form, and each of its
// members then reads as null instead of dangling.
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

    QPointer<QGridLayout> qgl_ShuJi_GongNengLan;
    QPointer<QPushButton> qpb_LieChuSuoYouShuJi;
    QPointer<QGridLayout> qgl_ShuJi_GongNengLan_You;
    QPointer<QPushButton> qpb_ShuJi_Cha;
    QPointer<QPushButton> qpb_ShuJi_Zeng;
    QPointer<QPushButton> qpb_ShuJi_Shan;
    QPointer<QPushButton> qpb_ShuJi_Gai;
    QPointer<QGridLayout> qgl_ShuJi_GongNengLan_Zuo;
    QPointer<QScrollArea> qsa_ShuJi_GongNengLan_Zuo;

    // The add and modify forms: one row per book field, in the order of shuji::ziDuan(), each
    // with its widget, layout, label and input (a line edit, a choice for a field of a few
    // values, a text box for the remark).
    struct ZiDuanHang {
        QPointer<QWidget> w;
        QPointer<QHBoxLayout> l;
        QPointer<QLabel> lb;
        QPointer<QWidget> shuRu;
    };
    QVector<ZiDuanHang> ziDuanHang;
    // The input of the field stored in column `ming`; null while no such form is shown.
    QWidget* shuRu(const QString& ming) const;
    // The rows the panel treats in particular: the title, the status, the remark.
    QPointer<QLineEdit> qle_ShuJi_ShuMing;
    QPointer<QComboBox> qcb_ShuJi_ZhuangTai;
    QPointer<QWidget> qw_ShuJi_BeiZhu;
    QPointer<QHBoxLayout> qhbl_ShuJi_BeiZhu;
    QPointer<QLabel> qlb_ShuJi_BeiZhu;
    QPointer<QTextEdit> qte_ShuJi_GongNengLan_Zuo_BeiZhu;

    QPointer<QWidget> qw_ShuJi_GongNengLan_Zuo;
    QPointer<QPushButton> qpb_ShuJi_XinZeng;

    // Delete form.
    QPointer<QWidget> qw_ShuJi_Shan;
    QPointer<QHBoxLayout> qhbl_ShuJi_Shan;
    QPointer<QLabel> qlb_ShuJi_Shan_ID;
    QPointer<QPushButton> qpb_ShuJi_ShanChu;
    QPointer<QLineEdit> qle_ShuJi_Shan_ID;

    // Modify form extras.
    QPointer<QLabel> qlb_ShuJi_Gai_ID;
    QPointer<QLineEdit> qle_ShuJi_Gai_ID;
    QPointer<QLabel> qlb_ShuJi_Gai_XiuGaiWei;
    QPointer<QPushButton> qpb_ShuJi_XiuGai;

    // Query form.
    QPointer<QWidget> qw_ShuJi_Cha;
    QPointer<QHBoxLayout> qhbl_ShuJi_Cha;
    QPointer<QLabel> qlb_ShuJi_Cha_NeiRong;
    QPointer<QLineEdit> qle_ShuJi_Cha_NeiRong;
    QPointer<QPushButton> qpb_ShuJi_ChaXun;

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
    // The modify form shows the stored values of the book whose id was entered.
    void tianChongXiuGai();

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
    anniulie::AnNiuLie anNiuLie;
    // The book whose values the modify form was last filled with (0: none), so that the same
    // id entered again keeps what was typed since.
    store::Id xiuGaiYiTian = 0;
    // The remark's limit: its column's width, or the longer remark a book already holds while
    // the modify form shows it (an older file may hold one), so that showing it cuts nothing.
    int beiZhuZuiChang = 0;
    // The stored book whose id the field holds; after a prompt (and the field shown) false.
    bool zhaoShu(QLineEdit* ziDuan, store::Id* shuId, const QString& biaoTi, const QString& meiYou);
};
