#pragma once
// The register of readers (table duZhe) and its rules. Plain values in; rows, values or an
// outcome out. A loan record names its reader by duZheId and keeps the reader's name as its
// borrower text, so history reads the same after a reader is renamed or removed.
#include "database.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace duzhe {

using store::Id;

// The kinds of reader and the two states, stored as written.
inline const QString XUE_SHENG = QStringLiteral("学生");
inline const QString JIAO_SHI = QStringLiteral("教师");
inline const QString QI_TA = QStringLiteral("其他");
inline const QString ZAI_YONG = QStringLiteral("在用");
inline const QString TING_YONG = QStringLiteral("停用");
const QStringList& leiBieJi();  // 学生, 教师, 其他

struct DuZhe {
    Id id = 0;
    QString kaHao;       // card number: unique, never empty
    QString xingMing;    // never empty
    QString banJi;       // class or group, may be empty
    QString leiBie;      // one of leiBieJi()
    QString lianXi;      // contact
    QString beiZhu;
    QString zhuangTai;   // ZAI_YONG or TING_YONG
    QString chuangJian;  // date added, yyyy-MM-dd
};

// ---- settings, stored in sheZhi (they travel with backups and are shared by every desk) ----

constexpr int ZUI_DA_XIAN_E = 999;
constexpr int ZUI_DA_XU_JIE = 99;
constexpr int MO_REN_KONG_XIAN_MIAO = 60;
inline const QString MO_REN_QIAN_ZHUI = QStringLiteral("DZ");
struct GuiZe {
    int xianE[3] = {3, 10, 5};  // open loans allowed, in the order of leiBieJi()
    bool yuQiJinJie = true;     // no lending while the reader has an overdue loan
    int xuJieCiShu = 1;         // renewals allowed per loan
    QString kaHaoQianZhui = MO_REN_QIAN_ZHUI;  // generated cards: prefix + running number
    int kongXianMiao = MO_REN_KONG_XIAN_MIAO;  // the desk lets a reader go after this idle time
    // The limit of kind `leiBie` (an unknown kind counts as 其他).
    int xianEZhi(const QString& leiBie) const;
};
// The stored settings; a missing or unusable value reads as its default.
GuiZe guiZe();
// Refused without a statement (cuoWu in words for the user) when a value is out of range:
// limits 0..999, renewals 0..99, idle time 10..3600 s, prefix up to 10 ASCII letters or digits.
store::JieGuo sheGuiZe(const GuiZe& g);

// ---- the register ----

// Columns of a reader listing, as the rows of suoYou() and souSuo() hold them after the id.
const QStringList& lieBiaoTou();  // 卡号 姓名 班级 类别 联系方式 备注 状态 登记日期
constexpr int LIE_SHU = 9;        // id, then the eight of lieBiaoTou()
// Every reader in card order (id first, then the columns of lieBiaoTou()).
store::HangJieGuo suoYou();
// The distinct names of the readers 在用, sorted: what a borrower field may offer.
store::HangJieGuo zaiYongXingMing();
// Readers whose name, card, class or contact is LIKE %t% (ASCII letters without regard to case,
// as the books' search), in card order.
store::HangJieGuo souSuo(const QString& t);
// The same handed over row by row (LIE_SHU texts), for large lists.
store::JieGuo souSuo(const QString& t, const std::function<void(const QString* hang)>& meiHang);

struct DuZheJieGuo : store::JieGuo {
    bool youHang = false;
    DuZhe duZhe;
};
DuZheJieGuo duQu(Id id);
// The reader with exactly this card number (blanks around it ignored), whatever its state.
DuZheJieGuo anKaHao(const QString& kaHao);

// Words for the user when a reader's values cannot be stored (empty card or name, unknown kind
// or state); empty when they can.
QString jianChaZhi(const DuZhe& d);

struct ZengJieGuo : store::JieGuo {
    Id id = 0;
};
// Adds the reader (state 在用 when empty, date added `jinTian`). A card another reader holds:
// BeiZhan, nothing written. Values jianChaZhi() refuses: ShiBai with its words.
ZengJieGuo zengJia(const DuZhe& d, const QDate& jinTian);
// Rewrites every value but the id and the date added. The later of two desks wins; `jiu` is what
// it replaced. HangMeiLe when the reader is gone, BeiZhan when the card belongs to another
// reader. A renamed reader's open loans take the new name (the book's borrower with them);
// closed records keep the name they were made under.
struct GaiJieGuo : store::JieGuo {
    DuZhe jiu;
};
GaiJieGuo xiuGai(Id id, const DuZhe& d);
// Sets the state (ZAI_YONG or TING_YONG). HangMeiLe when the reader is gone.
store::JieGuo sheZhuangTai(Id id, const QString& zhuangTai);
// Removes the reader. Refused (BeiZhan) while the reader has an open loan, checked inside the
// write. Closed records keep the copied name and their duZheId, which no later reader can
// take (ids are never handed out twice). HangMeiLe when the reader is gone.
store::JieGuo shanChu(Id id);
// Distinct classes of the register with how many readers are 在用 in each, sorted: rows
// (banJi, count).
store::HangJieGuo banJiLieBiao();

// ---- a reader's page ----

struct JieYue {
    Id jiLuId = 0;
    Id shuId = 0;
    QString shuMing;
    QString ISBN;
    QString jieChuRiQi;    // empty: unknown
    QString yingHuanRiQi;  // empty: unknown
    QString guiHuanRiQi;   // empty while open
    int xuJieCiShu = 0;
    int yuQiTian = 0;      // days overdue today; 0 when not overdue or closed
    QString chaoXianQueRen;
    QString guanBi;        // how a closed loan ended (jieyue::guanBiShuoMing); empty while open
};
struct YeJieGuo : store::JieGuo {
    bool youHang = false;
    DuZhe duZhe;
    QVector<JieYue> dangQian;  // open loans, by due date
    QVector<JieYue> liShi;     // closed loans, newest first
    int xianE = 0;             // the limit of the reader's kind
    int haiKeJie = 0;          // loans still allowed (0 when 停用 or at the limit)
    int yuQiShu = 0;           // open loans overdue
    int keXuJie = 0;           // renewals allowed per loan
};
// One read of the reader and the records; `liShiShu` caps the history (newest first, 0: all).
YeJieGuo ye(Id id, const QDate& jinTian, int liShiShu = 200);

// ---- class lists ----

struct DaoRuHang {
    QString xingMing;
    QString banJi;
    QString kaHao;   // empty: generated
    QString leiBie;  // empty: 学生
};
struct WenTi {
    int hang = 0;  // index into the rows handed in
    QString shuoMing;
};
struct DaoRuJieGuo : store::JieGuo {
    QVector<WenTi> wenTi;     // rows that were not (or would not be) added, with the reason
    QVector<DuZhe> xinDuZhe;  // what was (or would be) added, cards filled in
};
// The check alone, for a preview: per row an empty name, an unknown kind, a card given twice in
// the rows or held by a stored reader, a name twice in one class in the rows or already in
// that class. Nothing is written.
DaoRuJieGuo jianChaDaoRu(const QVector<DaoRuHang>& hang, const QDate& jinTian);
// The same check, then the rows without problems added in one transaction, all or none.
// Missing cards are the prefix of the settings and the next running number past every stored
// card of that prefix (at least five digits); when another desk took one meanwhile, it is
// checked and tried again.
DaoRuJieGuo daoRu(const QVector<DaoRuHang>& hang, const QDate& jinTian);

// ---- the school year ----

// The default rule for moving up: a class whose name starts with a grade number, in Chinese
// (一 … 十二) or digits (1 … 12), followed by 年级, gets the next grade ("三年级一班" →
// "四年级一班", "6年级2班" → "7年级2班"); 初一/初二 → 初二/初三 and 高一/高二 → 高二/高三.
// Empty for a class the rule does not know or a last grade (十二年级, 初三, 高三).
QString xiaYiNianJi(const QString& banJi);
// The mapping for every class in the register that the default rule knows (old → new).
QMap<QString, QString> moRenShengBan();
// Every 在用 reader of an old class takes its new class, all at once in one statement (so
// 三→四 beside 四→五 moves each reader once). `gaiLe` gets how many readers moved.
store::JieGuo shengBan(const QMap<QString, QString>& yingShe, int* gaiLe = nullptr);
// Every 在用 reader of the class becomes 停用 (graduates), in one statement.
store::JieGuo tuiBan(const QString& banJi, int* gaiLe = nullptr);

// ---- from names to readers ----

// Borrower names of loan records without a reader (open and closed), distinct and sorted:
// rows (jieYueRen, open loans, all records).
store::HangJieGuo weiDengJi();
// Registers each name as a reader of kind `leiBie` in class `banJi` with a generated card, and
// links the records of that name that have no reader, open and closed, in one transaction.
// A name that is empty is refused (ShiBai with words).
DaoRuJieGuo dengJi(const QStringList& xingMing, const QString& banJi, const QString& leiBie, const QDate& jinTian);

// ---- notices ----

// Overdue open loans of readers, for the teachers' notices: rows (banJi, xingMing, kaHao, shuMing,
// ISBN, yingHuanRiQi, days overdue), by class then pupil then due date. `banJi` empty: every class.
store::HangJieGuo yuQiTongZhi(const QString& banJi, const QDate& jinTian);

}  // namespace duzhe
