#pragma once
// The stocktaking panel: start a stocktake (everything, one location or a call-number prefix) or
// resume an open one, then scan every book on the shelf. Each scan is stored as it comes and
// answered in place, progress and the latest scans always in view; the report of missing, lent
// and unknown lists in the central table, and from it the missing books marked lost.
#include "pandian.h"

#include <QGroupBox>
#include <QPointer>
#include <QQueue>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;

class panDianGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    // What the central table shows, to a spreadsheet or a PDF file, through the program's save
    // dialog and the rules of every output.
    using ShuChu = void (*)(QWidget* fu);
    panDianGongNengLan(QWidget* parent, ShuChu daoChuXlsx, ShuChu daoChuPdf);

    QPointer<QComboBox> qcb_PanDian_FanWei;   // 全部 / 位置 / 索书号前缀
    QPointer<QComboBox> qcb_PanDian_ZhiDing;  // the location or prefix (locations offered)
    QPointer<QPushButton> qpb_PanDian_KaiShi;
    QPointer<QComboBox> qcb_PanDian_WeiJieShu;  // the open stocktakes
    QPointer<QPushButton> qpb_PanDian_JiXu;
    QPointer<QLabel> qlb_PanDian_DangQian;  // which stocktake is at the desk
    QPointer<QLabel> qlb_PanDian_JinDu;     // "已扫 N / 应有 M"
    QPointer<QLineEdit> qle_PanDian_SaoMa;
    QPointer<QLabel> qlb_PanDian_ZhuangTai;
    QPointer<QTableView> qtv_PanDian_ZuiJin;  // the latest scans, newest first
    QPointer<QPushButton> qpb_PanDian_BaoGao;
    QPointer<QPushButton> qpb_PanDian_JieShu;
    QPointer<QPushButton> qpb_PanDian_YiShi;
    QPointer<QPushButton> qpb_PanDian_DaoChu;
    QPointer<QPushButton> qpb_PanDian_Pdf;

    // The latest scans kept on screen; the store has them all.
    static constexpr int ZUI_JIN_SHU = 200;

    // The stocktake at the desk (0: none).
    store::Id panDianId() const { return panDian_.id; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private slots:
    void qpb_PanDian_KaiShi_onclick();
    void qpb_PanDian_JiXu_onclick();
    void qpb_PanDian_BaoGao_onclick();
    void qpb_PanDian_JieShu_onclick();
    void qpb_PanDian_YiShi_onclick();
    void saoMa();
    void fanWeiBianLe();

private:
    // The open stocktakes into their list; `xuan` chosen when listed.
    void lieWeiJieShu(store::Id xuan = 0);
    // Takes up stocktake `id`: its scope, progress and latest scans.
    void jieGuan(store::Id id);
    // Progress read again (every desk's scans).
    void shuaXinJinDu();
    void xianShiJinDu();
    void anNiuZhuangTai();

    // What the scan field was given, handled in the order it came, each to its end.
    struct ShuRu {
        enum { Ma, HuanHui } lei;
        QString ma;
    };
    void banLiDuiLie(const ShuRu& shuRu);
    void banLi(const QString& ma);
    void huanHui();
    // A line on what a scan came to, in red with the platform's short sound for a flag.
    void xianShi(const QString& wenBen, bool hong = false);
    // A scan's row on top of the latest scans.
    void tianJiaZuiJin(const store::Hang& hang);

    // The report into the central table; queShiShu_ is how many it found missing.
    bool lieBaoGao();
    int queShiShu_ = 0;

    ShuChu daoChuXlsx_;
    ShuChu daoChuPdf_;
    pandian::PanDian panDian_;
    qlonglong yiSao_ = 0;
    qlonglong yingYou_ = 0;
    QQueue<ShuRu> daiBan_;
    bool banLiZhong_ = false;
    // The lent book last scanned, which one key returns (0: none).
    store::Id huanHuiShuId_ = 0;
    QString huanHuiRen_;  // its borrower, as the scan read it
    QStandardItemModel* qsim_ZuiJin = nullptr;
    QTimer* qt_JinDu = nullptr;  // progress of the other desks
};

namespace bangzhu {
// The stocktaking function's help from line 7 on.
QString panDian(bool yiDengLu);
}  // namespace bangzhu
