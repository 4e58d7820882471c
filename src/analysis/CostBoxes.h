#pragma once

#include "core/analysis/CostStore.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <span>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The figure boxes Txt(k) of the two cost forms, declared by what they show, and how a computation
// fills them: every figure emptied first, each cost routine's text written, and a routine that
// failed marked on its box ("计算失败", the reason as its tip) so that no total passes an unknown
// figure as 0.
namespace CostBoxes {

inline const QString kFailed = QStringLiteral("计算失败");
inline const QString kIncomplete = QStringLiteral("部分成本项计算失败，合计不完整");

inline const QString kReceiptNote =
    QStringLiteral("2、如果您在材料统计方式中选择的是按入库，并发现实际入库成本与该功能统计出来的结果有很大出"
                   "入，请检查在材料模块所涉及到的"
                   "供应商是否全部在供应商管理模块中登记。软件要求必须全部登记进供应商目录。");

// The site list Cmb (every site, none chosen) and the method list CmbFs ("按出库", "按入库", none
// chosen) of a cost form, on one labelled row.
struct Choice {
    QComboBox* site = nullptr;
    QComboBox* method = nullptr;
    QHBoxLayout* row = nullptr;
    // The trimmed site, or empty after "请选择工地名称" (the method un-chosen, the focus on the site).
    QString chosenSite() const;
    bool byIssue() const;
};
Choice choice(QWidget* form);

// The sheet's title, and one of its ruled heading cells.
QLabel* sheetTitle(const QString& text, QWidget* parent);
QLabel* sheetCell(const QString& text, QWidget* parent);

// What a figure box shows: one of the site's eight costs (in CostStore::CostItem's order), or a
// figure of the sheet's own.
enum class Key {
    BulkMaterial,
    SundryMaterial,
    Rental,
    Transport,
    OtherExpense,
    Subcontract,
    Wages,
    Depreciation,
    Site,
    CostTotal,     // the sum of the eight costs
    ProjectAmount, // the site's budget, as the user may type it over
    Profit,        // the project amount less the cost total
    Maker,
    AdvancePayment,
};
static_assert(int(Key::Depreciation) == int(CostStore::CostItem::Depreciation));

// The box of a cost the routines work out.
constexpr Key keyOf(CostStore::CostItem item) {
    return Key(int(item));
}

struct CostColumn {
    Key key;
    const char* name;
};
// The eight costs in the order the sheets add and print them, with their print tables' columns.
inline constexpr CostColumn kCostColumns[] = {
    {Key::BulkMaterial, "大材支出"},    {Key::SundryMaterial, "零星材料支出"},
    {Key::Rental, "租赁材料支出"},      {Key::Depreciation, "固定资产折旧"},
    {Key::Transport, "运力支出"},       {Key::OtherExpense, "其它支出"},
    {Key::Subcontract, "分包合同支出"}, {Key::Wages, "工资支出"}};

// A figure box declared once: what it shows, its objectName, its cell on the sheet's grid (a row
// below 0: the form lays it out itself) and whether Tab stops at it.
struct Box {
    Key key;
    const char* name;
    int row = -1;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    bool tabStop = false;
};

// A new figure box of this objectName.
QLineEdit* box(QWidget* parent, const QString& name);

// The figure boxes of a sheet, made in their declared order and reached by what they show.
class Boxes {
public:
    // Makes each declared box on `parent` and puts those with a cell into `grid`.
    void create(QWidget* parent, QGridLayout* grid, std::span<const Box> declared);
    QLineEdit* operator[](Key key) const { return m_boxes.value(key); }
    // The declaration of the box showing `key`.
    const Box& declared(Key key) const;
    // Every box, in the declared order.
    const QList<QLineEdit*>& all() const { return m_all; }
    // Every box emptied and unmarked but the one showing `kept`, if any.
    void clear(std::optional<Key> kept = std::nullopt) const;

private:
    std::span<const Box> m_declared;
    QMap<Key, QLineEdit*> m_boxes;
    QList<QLineEdit*> m_all;
};

// Empties the box and takes its failure mark away.
void clear(QLineEdit* box);
// Empties the box and marks it failed, with the reason as its tip.
void markFailed(QLineEdit* box, const QString& reason);

// Runs the cost routines of the site into the boxes of their costs; true when all answered, else
// false with the first failure's reason.
bool computeInto(const Boxes& boxes, const QString& site, bool byIssue, QString* why);

} // namespace CostBoxes
