#pragma once
// The holdings view: every book's id, title, call number, location and state, searched and
// filtered by state; an administrator edits the call number and location in place and sets or
// clears the state of the chosen book, each after a confirmation.
#include <QGroupBox>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

class guanCangGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit guanCangGongNengLan(QWidget* parent);

    QPointer<QLineEdit> qle_GuanCang_Cha;
    QPointer<QComboBox> qcb_GuanCang_ZhuangTai;  // 全部, 无, or one state
    QPointer<QPushButton> qpb_GuanCang_Cha;
    QPointer<QTableView> qtv_GuanCang;
    QStandardItemModel* qsim_GuanCang = nullptr;
    QPointer<QLabel> qlb_GuanCang_ShuLiang;
    QVector<QPushButton*> qpb_GuanCang_SheZhi;  // one per state, then the clear
    // The columns of qsim_GuanCang.
    enum Lie { ID, SHU_MING, SUO_SHU_HAO, WEI_ZHI, ZHUANG_TAI };

public slots:
    // Lists what the search and the filter ask for; false when the read failed.
    bool qpb_GuanCang_Cha_onclick();

private slots:
    void gaiLe(QStandardItem* x);
    void sheZhi(const QString& zhuangTai);
    void xuanZeBianLe();

private:
    qlonglong xuanZhong() const;  // the chosen book, 0 for none
    bool tianChong_ = false;  // the program itself is writing cells
};

namespace bangzhu {
// The holdings function's help from line 7 on.
QString guanCang(bool yiDengLu);
}  // namespace bangzhu
