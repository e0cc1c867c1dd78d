/*
 * Shows a parsed book import in a modal dialog before anything is written. A table model reads its
 * own copy of the DaoRuHang rows: one row per file line, with columns for the line number, each
 * book field and a status. A row with a problem is tinted red, and its status column shows the
 * problem text, the holdings it would update, or "可导入". A summary line gives the totals. The
 * import button is enabled only when at least one row is importable, and it accepts the dialog;
 * cancel rejects it.
 */
#include "daoruyulan.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// Reads the parsed rows in place: a file of ten thousand rows needs no item per cell.
class YuLanMoXing : public QAbstractTableModel
{
public:
    // The rows are held by value, so the model does not depend on jieXi staying alive after the
    // constructor returns.
    YuLanMoXing(const QVector<liebiaowenjian::DaoRuHang>& hang, QObject* fu) : QAbstractTableModel(fu), hang_(hang) {}
    // A flat table: no index has child rows or columns.
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : hang_.size(); }
    // The line, every field, the problems.
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : shuji::ziDuan().size() + 2; }

    QVariant data(const QModelIndex& i, int role) const override
    {
        const liebiaowenjian::DaoRuHang& h = hang_.at(i.row());
        // The tint applies to every column of a problem row, not only the status column.
        if (role == Qt::BackgroundRole)
            return h.wenTi.isEmpty() ? QVariant() : QVariant(QBrush(QColor(255, 220, 220)));
        if (role != Qt::DisplayRole)
            return QVariant();
        const QVector<shuji::ZiDuan>& ziDuan = shuji::ziDuan();
        if (i.column() == 0)
            return h.hangHao;
        // Column c in 1..ziDuan.size() shows field c-1, read through its member pointer. For
        // example, column 1 shows ziDuan[0].
        if (i.column() <= ziDuan.size())
            return h.shu.*ziDuan[i.column() - 1].zhi;
        // Only the last column, index ziDuan.size()+1, reaches this point.
        if (!h.wenTi.isEmpty())
            return h.wenTi;
        return h.gengXin ? QStringLiteral("更新馆藏：") + guanCang(h) : QStringLiteral("可导入");
    }

    QVariant headerData(int c, Qt::Orientation o, int role) const override
    {
        // Built once. The first label of biaoTou() is replaced by "行号", and "问题" is added for the
        // status column.
        static const QStringList tou =
            QStringList{QStringLiteral("行号")} + shuji::biaoTou().mid(1) + QStringList{QStringLiteral("问题")};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && c >= 0 && c < tou.size())
            return tou.at(c);
        return QAbstractTableModel::headerData(c, o, role);
    }

private:
    // What a row gives a book of the catalogue, as label:value pieces.
    static QString guanCang(const liebiaowenjian::DaoRuHang& h)
    {
        // This order matches indices 0 to 2 of wenJianBiaoQian(). Empty values are skipped, so a
        // row with only a call number yields a single "label:value" piece.
        const QStringList zhi{h.guanCang.suoShuHao, h.guanCang.weiZhi, h.guanCang.ruCang};
        QStringList r;
        for (int i = 0; i < zhi.size(); ++i)
            if (!zhi[i].isEmpty())
                r << guancang::wenJianBiaoQian().at(i) + QLatin1Char(':') + zhi[i];
        return r.join(QStringLiteral("，"));
    }

    QVector<liebiaowenjian::DaoRuHang> hang_;
};

}  // namespace

DaoRuYuLan::DaoRuYuLan(QWidget* parent, const QString& wenJian, const liebiaowenjian::DaoRuJieXi& jieXi)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("导入书籍预览"));
    setModal(true);
    const int hao = jieXi.haoHang();
    // Rows that are not counted by haoHang are reported as problem rows, which the import skips.
    qlb_DaoRu_ZongJie = new QLabel(QStringLiteral("文件：%1（%2编码）\n共%3行，可导入%4行，有问题%5行（导入时跳过）。")
                                       .arg(wenJian, jieXi.bianMa)
                                       .arg(jieXi.hang.size())
                                       .arg(hao)
                                       .arg(jieXi.hang.size() - hao),
                                   this);
    qtv_DaoRu = new QTableView(this);
    // The model is parented to the view, so it is deleted along with the view.
    qtv_DaoRu->setModel(new YuLanMoXing(jieXi.hang, qtv_DaoRu));
    qtv_DaoRu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    qtv_DaoRu->verticalHeader()->hide();
    qtv_DaoRu->horizontalHeader()->setStretchLastSection(true);
    qpb_DaoRu_DaoRu = new QPushButton(QStringLiteral("导入"), this);
    qpb_DaoRu_DaoRu->setEnabled(hao > 0);
    qpb_DaoRu_QuXiao = new QPushButton(QStringLiteral("取消"), this);

    auto* qgl = new QGridLayout(this);
    qgl->addWidget(qlb_DaoRu_ZongJie, 0, 0, 1, 3);
    qgl->addWidget(qtv_DaoRu, 1, 0, 1, 3);
    qgl->addWidget(qpb_DaoRu_DaoRu, 2, 1);
    qgl->addWidget(qpb_DaoRu_QuXiao, 2, 2);
    // Only column 0 stretches, which keeps both buttons at the right edge.
    qgl->setColumnStretch(0, 1);
    resize(900, 500);

    connect(qpb_DaoRu_DaoRu, &QPushButton::clicked, this, &QDialog::accept);
    connect(qpb_DaoRu_QuXiao, &QPushButton::clicked, this, &QDialog::reject);
}
