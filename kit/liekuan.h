#pragma once
// How wide the central table's columns are. By default the sections share the view's width;
// in the mode "按内容调整列宽" each column takes the width of its header and of the rows in view
// (up to ZUI_DA_KUAN), the last one fills what is left, and the user may drag the borders. The
// mode and the dragged widths are kept per listing kind, across listings and starts.
#include <QString>

class QTableView;

namespace liekuan {

extern const QString AN_NEI_RONG;  // the header menu's entry
// The widest a column gets from its content; a longer text is cut and shown in a tool tip.
constexpr int ZUI_DA_KUAN = 320;
// Rows whose content is measured, around those in view: a large listing is never scanned.
constexpr int CE_LIANG_HANG = 200;

// Gives the view's header its menu and follows every listing it shows; once per view.
void anZhuang(QTableView* v);
// Dresses the header as the mode of the listing it shows asks (after every listing).
void zhengLi(QTableView* v);

// The file the mode and widths are kept in, apart from the settings file people edit.
QString wenJianLu();

}  // namespace liekuan
