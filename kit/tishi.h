#pragma once
// The five prompt kinds. No other code builds a QMessageBox.
#include <QMessageBox>
#include <QString>

class QWidget;

namespace tishi {

// Title texts in use.
inline const QString TI_SHI = QStringLiteral("提示");
inline const QString XIN_XI = QStringLiteral("信息");
inline const QString CUO_WU = QStringLiteral("错误");
inline const QString JING_GAO = QStringLiteral("警告");
inline const QString SHI_BAI = QStringLiteral("失败");

// Information prompt: non-modal (or application-modal when moTai), shown without
// waiting, black text, centred on the desktop. Deleted when closed.
QMessageBox* xinXi(QWidget* parent, const QString& title, const QString& text, bool moTai = false);
// The same with more lines under the text, apart from it, so the text itself stays as it is.
QMessageBox* xinXi(QWidget* parent, const QString& title, const QString& text, const QString& fuJia);
// Error prompt: an information prompt titled "错误" unless another title is given.
QMessageBox* cuoWu(QWidget* parent, const QString& text, const QString& title = CUO_WU);
// A read of the database failed: "读取数据库失败。error：" and the driver's text, titled "错误".
QMessageBox* duShiBai(QWidget* parent, const QString& quDong);
// Plain prompt: theme colours and the toolkit's own placement.
QMessageBox* puTong(QWidget* parent, const QString& title, const QString& text);
// Confirmation prompt: true only when the accept button was clicked.
bool queRen(QWidget* parent, const QString& title, const QString& text, const QString& jieShou = QStringLiteral("确定"),
            bool jiaoDianQuXiao = false);

enum class DaAn { Shi, Fou, QuXiao };
// Yes/no prompt with "是", "否" and "取消"; Esc and closing count as cancel.
DaAn shiFou(QWidget* parent, const QString& title, const QString& text);

// "label:【value】" pieces must never treat a value as a placeholder, so texts
// are concatenated; this helper keeps that explicit for message templates.
QString tianChong(QString muBan, const QStringList& zhi);

}  // namespace tishi
