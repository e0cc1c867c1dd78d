#pragma once
// The statistics panel: a period and a class chosen, the page's figures computed off the
// window's thread, one chart shown at a time with its table in the central table, and the
// exports of a chart (PNG, SVG) and of the whole page (PDF).
#include "tongjishuju.h"

#include <QGroupBox>
#include <QPointer>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace QtCharts {
class QChartView;
}

namespace houtai {
class RenWu;
}

class tongJiGongNengLan : public QGroupBox
{
    Q_OBJECT
public:
    // How an output reaches its file; handed in by the window, which owns the program's
    // save dialog and the rule on what an output may replace.
    struct ShuChu {
        // The save dialog: the chosen name, empty when cancelled.
        std::function<QString(QWidget* fu, const QString& biaoTi, const QString& moRen, const QString& guoLv)> duiHua;
        // Whether the output may be written to `mu` (the name `xuanZe` was chosen); asks or
        // refuses with its own prompts, and readies the folder when it may.
        std::function<bool(QWidget* fu, const QString& xuanZe, const QString& mu)> keXie;
    };

    tongJiGongNengLan(QWidget* parent, ShuChu shuChu);

    QPointer<QComboBox> qcb_TongJi_QiJian;
    QPointer<QDateEdit> qde_TongJi_Cong;
    QPointer<QDateEdit> qde_TongJi_Dao;
    QPointer<QComboBox> qcb_TongJi_BanJi;
    QPointer<QListWidget> qlw_TongJi_TuBiao;  // the page's charts; the chosen one is shown
    QPointer<QtCharts::QChartView> qcv_TongJi_TuBiao;
    QPointer<QPushButton> qpb_TongJi_DaoChuTuBiao;
    QPointer<QPushButton> qpb_TongJi_DaoChuBaoGao;
    QPointer<QLabel> qlb_TongJi_ZhuangTai;
    QPointer<QProgressBar> qpgb_TongJi_MangLu;  // turns while the page is computed

    // The page last computed in full; empty (no charts) before the first one.
    const tongjiye::Ye& ye() const { return ye_; }
    // What the page is asked for now.
    tongji::TiaoJian tiaoJian() const;
    // Whether the page is being computed.
    bool mang() const;
    // Waits until the page asked for last is there (tests, and an export asked for meanwhile).
    bool dengDai(int haoMiao = 30000);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The first page is computed once the panel is shown: the window also builds every panel
    // at start only to measure it, and such a panel must neither query nor fill the table.
    void showEvent(QShowEvent* e) override;

private slots:
    void qiJianGaiBian();
    void jiSuan();
    void xuanTuBiao();
    void qpb_TongJi_DaoChuTuBiao_onclick();
    void qpb_TongJi_DaoChuBaoGao_onclick();

private:
    void xianShi(const tongjiye::Ye& ye);
    // The chosen chart's table into the central table.
    void lieChuBiao();
    // The chosen chart in a window of its own.
    void fangDa();
    const tongjiye::TuBiao* dangQianTuBiao() const;

    ShuChu shuChu_;
    houtai::RenWu* renWu_ = nullptr;
    tongjiye::Ye ye_;
    QString xuanDing_;  // key of the chosen chart, kept across periods
    bool kaiShi_ = false;  // shown once: periods and classes chosen now are computed
};

namespace bangzhu {
QString tongJi(bool yiDengLu);
}
