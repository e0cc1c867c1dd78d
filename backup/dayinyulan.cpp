#include "dayinyulan.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace beifen {

bool zhenYuLanDaYin(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua)
{
    QPrintPreviewDialog yuLan(p, fu);
    yuLan.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&yuLan, &QPrintPreviewDialog::paintRequested, &yuLan, [&hua](QPrinter* q) { hua(q); });
    return yuLan.exec() == QDialog::Accepted;
}

YuLanDaYin yuLanDaYin = zhenYuLanDaYin;

}  // namespace beifen
