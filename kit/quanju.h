#pragma once
// Globals shared by the window and the panels.
#include "cihui.h"

#include <QSqlDatabase>
#include <QString>

class QStandardItemModel;
class QTableView;
class QGroupBox;
class QLabel;
class QWidget;
class QVBoxLayout;

extern QString dangQianLeiXing;          // user type of the last login; the only source of rights
extern QStandardItemModel* qsim_BiaoGe;  // model of the central table
extern QSqlDatabase shuJuKu;             // the one connection (default connection name)

extern int dangQianGongNeng;   // 0 login/none, 1 users, 2 books, 3 lending, 4 backup, 5 loan records
extern int yongHuZiGongNeng;   // which user form the next yonghugongnenglanzuo builds
extern int zhengZaiTianChong;  // 1 while the program itself writes cells of qsim_BiaoGe

extern QTableView* qtv_BiaoGe;
constexpr int GONG_NENG_LAN_SHU = 6;  // 5: loan records
extern QGroupBox* qgb_GongNengLan[GONG_NENG_LAN_SHU];
extern QLabel* qlb_GongNengLanBiaoTi;
extern QVBoxLayout* qvbl_GongNengLan;
extern QWidget* qw_YongHuAnNiu;
