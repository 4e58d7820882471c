#pragma once

#include "core/common/ValueKind.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The main window's ready-made queries, one row of data each: which condition fields the item
// shows and how they are captioned and filled, how each condition restricts the item's table,
// the result grid's headers and columns, and the totals under the grid. One engine
// (QueryStore) runs every item; the panel (mainwin/QueryPanelView) shows it.
namespace Query {

// The condition fields of the panel, by what they hold (their controls' names are their
// objectNames, controlName): the fields of the frame FrmFind, then those of the issue and
// return frame Frm (Issue…).
enum class Field {
    Name,        // 姓名, or the name an item captions it as (供应商, 经办人 …)
    Department,  // 部门
    ProductName, // 品名
    Site,        // 工地名称 (or 业务类型)
    Grade,       // 规格
    Party,       // the supplier, the site or the buyer, as an item captions it
    Paid,        // 付款标志, or the item of an expense or an income
    StartDate,
    EndDate,
    IssueNo, // 编号
    IssueSite,
    IssueDepartment, // 领料部门
    IssuePerson,     // 领料人
    IssueProductName,
    IssueGrade,
    IssueStage, // 工程进度
    IssueStartDate,
    IssueEndDate,
};
inline constexpr int kFieldCount = int(Field::IssueEndDate) + 1;
bool isDateField(Field f);

// The total fields under the grid.
enum class Total { Text1_2, Text1_3, Text1_4 };
inline constexpr int kTotalCount = 3;

enum class Match {
    Equals,
    Contains,       // LIKE "%value%", the value's own % and _ taken literally
    From,           // date on or after
    Until,          // date on or before (the whole day)
    PaidText,       // "已付" / "未付" exactly; any other text adds nothing
    PaidFlag,       // "已付" -> 1, "未付" -> 0 on a yes/no column; any other text adds nothing
    SiteOfContract, // 合同编号 among the contracts whose 工程名称 is the value
};

struct Condition {
    Field field;
    QString column;
    Match match = Match::Equals;
};

// A list filled when the item is chosen: from a statement, or fixed entries.
struct ConditionList {
    Field field;
    QString sql = {};
    QStringList fixed = {};
    bool required = false; // an empty result ends the item's set-up
    bool reveals = false;  // the field and its label appear only once the set-up reaches this list
};

// How a record value becomes the text of its cell.
enum class Render {
    Plain,    // Null empty, numbers plain decimals, dates yyyy-MM-dd (with the time when kept)
    Yuan,     // Plain followed by "元" (a Null value shows "元" alone)
    Trimmed,  // Plain without blanks at either end
    PaidWord, // a yes/no column as "已付" / "未付"
};

// One column of the result grid, declared whole: its header, its width, the record value it shows
// and what that value holds.
struct Column {
    QString head;       // its FormatString section: "^" centres it, ">" aligns it right
    int width = 0;      // twips when the item is chosen
    QString field = {}; // empty: the running number 1, 2, 3 …
    Render render = Render::Plain;
    ValueKind kind = ValueKind::Text; // how the grid shows it and the export writes it
    QString ifNull = {};              // shown where `field` is Null (an issue line's 数量 is its 总量)
    int fillWidth = -1;               // twips once rows are shown; -1: as chosen

    Column filled(int twips) const {
        Column c = *this;
        c.fillWidth = twips;
        return c;
    }
    int shownWidth() const { return fillWidth < 0 ? width : fillWidth; }
};

enum class TotalRender {
    Plain,       // the sum as plain decimal text; a Null sum leaves the field empty
    Yuan,        // followed by "元"; a Null sum shows "元" alone
    Persons,     // followed by "人"
    TwoDecimals, // "##.00": 0.5 -> ".50"
};

struct TotalSum {
    QString column; // summed over the rows the conditions select
    Total target;
    TotalRender render = TotalRender::Plain;
};

// A total field shown with the item, with the caption of its label.
struct TotalField {
    Total field;
    QString caption;
};

struct Caption {
    Field field;
    QString text;
};

// Sums of one column per value of a key column (租赁材料: 总量 per 业务类型).
struct GroupedTotal {
    QString keyColumn;
    QString sumColumn;
    QVector<std::pair<QString, Total>> targets; // key value -> field; other keys are passed over
};

// The short layout of the page fill: fields of the record, a unit text after some.
struct PageColumn {
    QString field;
    int width = 0; // twips
    QString unit = {};
};

struct Item {
    int index = -1; // Findindex, also the index of its button Button1(index)
    QString caption;
    int category = 0;          // Command2(category)
    QString openForm;          // an item that opens this form instead of running a query
    QString table;             // empty: no query of its own
    QString orderBy;           // empty: the table's own order
    bool issueFrame = false;   // conditions from the frame Frm
    QVector<Field> shown;      // FrmFind fields shown (their labels with them)
    bool dates = false;        // the start and end date of FrmFind shown
    QVector<Caption> captions; // labels the item renames
    QVector<ConditionList> lists;
    QVector<Condition> conditions; // joined with AND in this order
    QVector<TotalField> totalFields;
    int centredHeads = -1; // header cells 0..centredHeads centred when the item is chosen
    QVector<Column> columns;
    int fillCentredFirst = 0; // header cells centred once rows are shown
    int fillCentredLast = -1;
    QVector<TotalSum> sums;
    GroupedTotal grouped;
    QVector<PageColumn> page; // the page fill's short layout (empty: none)

    bool numbered() const { return !columns.isEmpty() && columns.first().field.isEmpty(); }
    bool runsQuery() const { return !table.isEmpty(); }
    // The grid's FormatString: the columns' heads in their order.
    QString formatString() const;
};

// The nineteen items, in the order of their index (0 to 16, 18, 19).
const QVector<Item>& items();
// The item of that index; nullptr for 17 and anything outside.
const Item* item(int index);

struct Category {
    QString caption;
    QVector<int> items; // top to bottom
};
const QVector<Category>& categories();

// The default captions of the condition labels and total labels, as the reset restores them.
QString defaultCaption(Field f);
QString defaultCaption(Total t);
// The object name of a field's control ("Combo1(0)", "CmbGD", "Txt(1)" …) and of its label.
QString controlName(Field f);
QString labelName(Field f);
QString controlName(Total t);
QString labelName(Total t);

} // namespace Query
