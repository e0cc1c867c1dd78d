#pragma once
// The print preview behind a replaceable pointer, so that tests print to a PDF file, and the
// one way a print becomes a file: the program's own save dialog and its rules.
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace beifen {

// Shows the preview of what `hua` draws on `p`; from there the user prints to a printer
// (the toolkit's print dialog, without its "print to file") or to a PDF file (daYinDaoPdf).
// True when something was printed.
using YuLanDaYin = bool (*)(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua);

bool zhenYuLanDaYin(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua);

extern YuLanDaYin yuLanDaYin;  // zhenYuLanDaYin unless replaced

// Asks for a PDF file with baoCunDuiHua (".pdf" appended when missing), refuses or confirms
// the target like every other output, and writes what `hua` draws, with the page set-up of
// `p`, to a temporary file that replaces the target only when whole. Prompts a refusal or
// failure; the file written, or the empty text.
QString daYinDaoPdf(QWidget* fu, QPrinter* p, const std::function<void(QPrinter*)>& hua);

}  // namespace beifen
