#pragma once
// Preview of a class list: every row with the card it would get or its problem, before
// anything is written. Accepted with "导入", rejected with "取消".
#include "banjimingdan.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

class MingDanYuLan : public QDialog
{
    Q_OBJECT
public:
    MingDanYuLan(QWidget* parent, const QString& wenJian, const mingdan::MingDan& md,
                 const duzhe::DaoRuJieGuo& jianCha);

    QLabel* qlb_MingDan_ZongJie = nullptr;
    QTableView* qtv_MingDan = nullptr;
    QPushButton* qpb_MingDan_DaoRu = nullptr;
    QPushButton* qpb_MingDan_QuXiao = nullptr;
};
