#pragma once
// The readers panel of the function bar: a reader's form on the left, the buttons on the
// right. A click on a reader in the central table picks the one the form, modify, 停用,
// delete and the reader's page work on.
#include "anniulie.h"
#include "duzhe.h"

#include <QGroupBox>
#include <QPointer>

#include <QVector>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;

class duZheGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    // A dated backup of the live database, taken before a class step: true with the path of
    // the backup, or false with the reason.
    using BeiFen = std::function<bool(QString* luJing, QString* cuoWu)>;
    // The print preview of library cards for `duZhe`, which prompts itself when there is none.
    using DaYinKa = std::function<void(QWidget* fu, const QVector<duzhe::DuZhe>& duZhe)>;
    duZheGongNengLan(QWidget* parent, BeiFen beiFen, DaYinKa daYinKa);

    // The class list to import; the empty text when cancelled. A test hands in its file.
    using XuanWenJian = QString (*)(QWidget* fu);
    static XuanWenJian xuanWenJian;

    QPointer<QLabel> qlb_DuZhe_DangQian;
    QPointer<QLineEdit> qle_DuZhe_KaHao;
    QPointer<QLineEdit> qle_DuZhe_XingMing;
    QPointer<QLineEdit> qle_DuZhe_BanJi;
    QPointer<QComboBox> qcb_DuZhe_LeiBie;
    QPointer<QLineEdit> qle_DuZhe_LianXi;
    QPointer<QComboBox> qcb_DuZhe_ZhuangTai;
    QPointer<QLineEdit> qle_DuZhe_BeiZhu;
    QPointer<QLineEdit> qle_DuZhe_Cha_NeiRong;
    QPointer<QComboBox> qcb_DuZhe_BiYeBanJi;

    QPointer<QPushButton> qpb_LieChuSuoYouDuZhe;
    QPointer<QPushButton> qpb_DuZhe_Cha;
    QPointer<QPushButton> qpb_DuZhe_Ye;
    QPointer<QPushButton> qpb_DuZhe_JieShuZheng;  // cards of the readers chosen in the table
    // Administrators only, else null.
    QPointer<QPushButton> qpb_DuZhe_Zeng;
    QPointer<QPushButton> qpb_DuZhe_Shan;
    QPointer<QPushButton> qpb_DuZhe_Gai;
    QPointer<QPushButton> qpb_DuZhe_TingYong;
    QPointer<QPushButton> qpb_DuZhe_DaoRu;
    QPointer<QPushButton> qpb_DuZhe_ShengBan;
    QPointer<QPushButton> qpb_DuZhe_TuiBan;

    store::Id xuanZhong() const { return xuanZhong_; }

private slots:
    void qpb_LieChuSuoYouDuZhe_onclick();
    void qpb_DuZhe_Cha_onclick();
    void qpb_DuZhe_Zeng_onclick();
    void qpb_DuZhe_Shan_onclick();
    void qpb_DuZhe_Gai_onclick();
    void qpb_DuZhe_TingYong_onclick();
    void qpb_DuZhe_Ye_onclick();
    void qpb_DuZhe_JieShuZheng_onclick();
    void qpb_DuZhe_DaoRu_onclick();
    void qpb_DuZhe_ShengBan_onclick();
    void qpb_DuZhe_TuiBan_onclick();
    void biaoGeDianJi(const QModelIndex& i);

private:
    duzhe::DuZhe duBiaoDan() const;
    void tianBiaoDan(const duzhe::DuZhe& d);
    void qingKongBiaoDan();
    void lieChu();
    void shuaXinBanJi();
    // The picked reader, read again; false (and a prompt) when there is none.
    bool zhaoXuanZhong(duzhe::DuZhe* d);
    // The dated backup before a class step; false (and a prompt) when it could not be taken.
    bool xianBeiFen(const QString& buZhou, QString* luJing);

    BeiFen beiFen_;
    DaYinKa daYinKa_;
    anniulie::AnNiuLie anNiuLie_;
    store::Id xuanZhong_ = 0;
};

namespace bangzhu {
// The readers function's help from line 7 on.
QString duZhe(bool yiDengLu);
}  // namespace bangzhu
