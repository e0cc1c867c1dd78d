#pragma once
// The loan-records panel: the current loans, the overdue list and the loan history
// listed into the central table, the loan period, and the scanner desk that lends and
// takes back books by their code without the mouse.
#include "database.h"

#include <QGroupBox>
#include <QPointer>

class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStringListModel;

class jieYueJiLuGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    explicit jieYueJiLuGongNengLan(QWidget* parent);

    QPointer<QPushButton> qpb_JiLu_DangQian;
    QPointer<QPushButton> qpb_JiLu_YuQi;
    QPointer<QLineEdit> qle_JiLu_LiShi;
    QPointer<QPushButton> qpb_JiLu_LiShi;
    QPointer<QSpinBox> qsb_JiLu_JieQi;
    QPointer<QLineEdit> qle_JiLu_SaoMa;
    QPointer<QLineEdit> qle_JiLu_JieYueRen;
    QPointer<QLabel> qlb_JiLu_ZhuangTai;

    // The book the scanner found on the shelf, waiting for its borrower (0 = none).
    store::Id saoMaShuId = 0;

private slots:
    void qpb_JiLu_DangQian_onclick();
    void qpb_JiLu_YuQi_onclick();
    void qpb_JiLu_LiShi_onclick();
    void jieQiGaiBian();
    void saoMa();
    void saoMaJieChu();

private:
    void shuaXinJieYueRen();
    // Back to the empty scan field, with a line on what was done.
    void huiDaoSaoMa(const QString& jieGuo);

    QStringListModel* qslm_JieYueRen = nullptr;
    QCompleter* qc_JieYueRen = nullptr;
};
