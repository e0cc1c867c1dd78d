#pragma once
// The print preview behind a replaceable pointer, so that tests print to a PDF file.
#include <functional>

class QPrinter;
class QWidget;

namespace beifen {

// Shows the preview of what `hua` draws on `p`; from there the user prints to a
// printer or a PDF file. True when something was printed.
using YuLanDaYin = bool (*)(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua);

bool zhenYuLanDaYin(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua);

extern YuLanDaYin yuLanDaYin;  // zhenYuLanDaYin unless replaced

}  // namespace beifen
