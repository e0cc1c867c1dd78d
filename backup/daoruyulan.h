#pragma once
// Preview of a book import: every row of the file with its problem, before anything is
// written. Accepted with "导入", rejected with "取消".
#include "shujidaoru.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

class DaoRuYuLan : public QDialog
{
    Q_OBJECT
public:
    DaoRuYuLan(QWidget* parent, const QString& wenJian, const liebiaowenjian::DaoRuJieXi& jieXi);

    QLabel* qlb_DaoRu_ZongJie = nullptr;
    QTableView* qtv_DaoRu = nullptr;
    QPushButton* qpb_DaoRu_DaoRu = nullptr;
    QPushButton* qpb_DaoRu_QuXiao = nullptr;
};
