#pragma once
// A reader's page: who it is, the loans still allowed, the open loans with their due dates
// (overdue in red) and a renewal for each, and the history.
#include "duzhe.h"

#include <QDialog>

class QLabel;
class QTableWidget;

class duZheYe : public QDialog
{
    Q_OBJECT
public:
    // `keXuJie`: whether this account may renew (administrators).
    duZheYe(QWidget* parent, store::Id duZheId, bool keXuJie);

    QLabel* qlb_DuZheYe_XinXi = nullptr;
    QLabel* qlb_DuZheYe_KeJie = nullptr;
    QLabel* qlb_DuZheYe_JieGuo = nullptr;  // the outcome of the last renewal
    QTableWidget* qtw_DuZheYe_DangQian = nullptr;
    QTableWidget* qtw_DuZheYe_LiShi = nullptr;

    // Reads the reader and its loans again; false (and a prompt) when the read failed.
    bool shuaXin();

private:
    void xuJie(store::Id jiLuId, const QString& shuMing);
    store::Id duZheId_;
    bool keXuJie_;
};
