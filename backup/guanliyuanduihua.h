#pragma once
// Before the shared rows of a server are replaced (an import, a reset), an administrator
// of the catalogue now in use gives name and password; for an import also where the data
// comes from (a file, or one of the server's safety copies).
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;

class guanLiYuanDuiHua : public QDialog
{
    Q_OBJECT
public:
    // `laiYuan` empty: no choice of source.
    guanLiYuanDuiHua(QWidget* fu, const QString& biaoTi, const QString& shuoMing, const QStringList& laiYuan = {});
    QString ming() const;
    QString miMa() const;
    int laiYuan() const;  // index into `laiYuan`, -1 without a choice

private:
    QLineEdit* qle_YongHuMing = nullptr;
    QLineEdit* qle_MiMa = nullptr;
    QComboBox* qcb_LaiYuan = nullptr;
};

namespace beifen {

// Shows the dialog and checks the name and password as login does. True only for an
// administrator of the catalogue now in use; a refusal is told (ending in `weiZuo`, what was
// not done) and a cancel is silent. `ming` gets the name, `laiYuan` the chosen source.
bool guanLiYuanTongGuo(QWidget* fu, const QString& biaoTi, const QString& shuoMing, const QString& weiZuo,
                       QString* ming, const QStringList& laiYuanXiang = {}, int* laiYuan = nullptr);

}  // namespace beifen
