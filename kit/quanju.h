#pragma once
// Globals shared by the window and the panels.
#include "cihui.h"
#include "zhongyangmoxing.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

class QTableView;
class QGroupBox;
class QLabel;
class QWidget;
class QVBoxLayout;

extern QString dangQianLeiXing;          // user type of the last login; the only source of rights
extern QString dangQianYongHuMing;       // name of the last login, for what a write records of who did it
extern ZhongYangMoXing* qsim_BiaoGe;     // model of the central table
extern QSqlDatabase shuJuKu;             // the one connection (default connection name)

extern int dangQianGongNeng;   // the chosen function by its number in the window's table, 0 (login) for none
extern int yongHuZiGongNeng;   // which user form the next yonghugongnenglanzuo builds
extern int zhengZaiTianChong;  // 1 while the program itself writes cells of qsim_BiaoGe

extern QTableView* qtv_BiaoGe;
extern QVector<QGroupBox*> qgb_GongNengLan;  // the function bar's boxes, one per function
extern QLabel* qlb_GongNengLanBiaoTi;
extern QVBoxLayout* qvbl_GongNengLan;
extern QWidget* qw_YongHuAnNiu;
