#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class CheckListView;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// 批量选取, the material picker: a list of materials with a check box on each row, a key-word
// filter (every keystroke lists the materials whose 品名 or 编号 contains the typed text; quotes,
// "%" and "_" are taken literally, ASCII letters without regard to case), a header sort (one
// direction for the whole list, the first click descending; 编号 by its numbers) and "增加",
// which opens the material catalogue on its items tab (shown only when the user may open it)
// and then reads the list again. "确定" writes the ticked materials straight into the calling
// form and leaves the picker open for another pass; "退出" closes it.
//
// A form picks in one line, naming its caller code; the picker reads the inputs of the code
// (category, class, supplier, business type) from the form's controls of the names below and
// writes into the form's controls and grid columns of the code:
//
//   MaterialPicker::pick(PickFor::BulkReceipt, this);   // CmdPl of 建材入库登记: lines into MSH
//   MaterialPicker::pick(PickFor::LossEntry, this);     // CmdLoad(0) of 材料报损管理: CmbBS(2) …
//
// or hands the inputs itself:
//
//   MaterialPicker::pickIntoGrid(PickFor::BulkReceipt, ui.MSH, {.supplier = ui.Cmb1->currentText()});
//   MaterialPicker::pickIntoFields(PickFor::StockQuery, this, {.category = c, .subCategory = k});
//
// A code that needs a category says "请选择材料类别！" (codes 1, 7, 8, 9, 30, 37; code 30 with
// the application's title) and the supplier codes 3, 4, 5 say "请选择供应商！" while the input
// is blank; the focus goes to that input of the form and nothing opens.
//
// Grid codes: every ticked row goes into the first line of the grid whose key cell is empty
// (a line with values elsewhere but no 品名 counts as free); only the code's columns are
// written. Ticked rows that find no free line keep their ticks and the picker says that the
// grid is full.
//
// | code | form (inputs)                           | list (材料规格表)            | key | column ← value
// |  1 | 采购计划管理 (category Cmb(1))             | 类别 = category              | 1 | 1 品名, 2 规格, 3
// 单位, 5 单位平均价格, 7 类别2 |  2 | 建材入库登记 (supplier Cmb(1))             | "大材" | 0 | 0 品名, 1
// 规格, 6 单位, 9 类别2, 7 price |  3 | 零星材料入库管理 (supplier Cmb(1))         | "零星材料" | 0 | 0 品名,
// 1 规格, 2 单位, 6 类别2, 4 price |  4 | 大材直进直出管理 (supplier Cmb(1))         | "大材" | 0 | as code 2
// |  5 | 零星材料直进直出管理 (supplier Cmb(1))     | "零星材料"                   | 0 | as code 3
// | 34 | 大材出库登记                               | "大材", 数量 <> 0            | 1 | 0 类别2, 1 品名, 2
// 规格, 3 单位, 4 数量, 5 单位平均价格 | 35 | 零星材料出库管理                           | "零星材料", 数量
// <> 0        | 1 | as code 34 | 36 | 租赁材料管理 (business type Cmb(2))        | "租赁材料" | 1 | 0 类别2,
// 1 品名, 2 规格, 3 单位; 4 数量 when the type is "还" | 37 | 库存盘点管理 (CmbPD(0), class Cmblb)       |
// 类别 = category [, 类别2]    | 1 | 1 品名, 2 规格, 3 单位, 4 数量 (原数量) price: the supplier's price of
// the material when it is greater than 0, else 单位平均价格.
//
// Single codes: the first ticked row in the order shown goes into the form's fields and is
// unticked; the next "确定" writes the next ticked row over it.
//
// | code | form                      | list                                  | fields ← value
// |  7 | 材料报损管理 (CmbBS(1))       | 类别 = category, by 品名              | CmbBS(2) 品名, CmbBS(3)
// 规格, TxtBs(1) 单位, TxtBs(3) 单位平均价格, TxtBs(2) 数量 |  8 | 材料报损管理 (CmbTj(2))       | 类别 =
// category                       | CmbTj(3) 品名, CmbTj(4) 规格 |  9 | 供应商管理 (CmbJG(0))         | 类别 =
// category, by 品名              | CmbJG(2) 品名, CmbJG(3) 规格, CmbDw 单位 | 10 | 借用登记 | "零星材料" |
// Cmb(0) 品名, Cmb(1) 规格, Cmb(6) 单位, Txt(2) 数量 | 11 | 归还登记                      | "零星材料", by
// 品名, no filter        | Cmb(0) 品名, Cmb(1) 规格, Cmb(7) 单位, Txt(2) 数量 | 13, 14 |
// 建材出库明细/统计报表     | "大材"                                | Combo1(0) 品名, Combo1(1) 规格 | 15, 16
// | 建材入库明细/统计报表     | "大材"                                | Combo1 品名 | 17 | 建材退库登记 |
// "大材"                                | Txt(5) 类别2, Cmb(2) 品名, Cmb(3) 规格, Cmb(6) 单位 | 18, 19 |
// 建材退库明细/统计报表     | "大材"                                | Combo1(0) 品名, Combo1(1) 规格, CmbLb
// 类别2 | 20 | 零星材料出库登记              | "零星材料", 数量 <> 0, no filter      | Txt(6) 类别2, Cmb(0)
// 品名, Cmb(1) 规格, Cmb(6) 单位, Txt(2) 数量 | 21, 22 | 零星材料出入库明细/统计报表 | "零星材料" | CmbLb
// 类别2, Combo1(0) 品名, Combo1(1) 规格 | 23 | 零星材料退库登记              | "零星材料" | Txt(6) 类别2,
// Cmb(0) 品名, Cmb(1) 规格, Cmb(6) 单位 | 24, 25, 27 | 零星材料退库明细/统计, 直进直出统计报表 | "零星材料"
// | Combo1(0) 品名, Combo1(1) 规格 | 26 | 零星材料直进直出明细报表      | "零星材料", by 品名 | Combo1(0)
// 品名, Combo1(1) 规格 | 28, 29 | 大材直进直出明细/统计报表 | "大材"                                | Combo1
// 品名 | 30 | 原材料库存查询 (Cmb(0), class Cmb(3)) | 类别 = category [, 类别2]     | Cmb(1) 品名, Cmb(2)
// 规格 | 31 | 原材料参数设置                | every row of 材料品名表, no filter    | CmbSL(0) 类别, CmbSL(3)
// 类别2, CmbSL(1) 品名 | 32 | 租赁材料登记                  | "租赁材料"                            | Txt(5)
// 类别2, Cmb(2) 品名, Cmb(3) 规格, Cmb(4) 单位 | 33 | 工地材料综合查询 (Cmb(1), class Cmb(2)) | category
// and/or class, or all, unordered, no filter | Cmb(3) 品名 Lists are ordered by 类别2, 品名 unless noted; a
// filtered list always is.
enum class PickFor {
    // grid codes
    PurchasePlan = 1,
    BulkReceipt = 2,
    SundryReceipt = 3,
    BulkDirect = 4,
    SundryDirect = 5,
    BulkIssue = 34,
    SundryIssue = 35,
    RentalDocument = 36,
    Stocktake = 37,
    // single codes
    LossEntry = 7,
    LossQuery = 8,
    SupplierPriceList = 9,
    Lending = 10,
    ToolReturn = 11,
    BulkIssueDetailReport = 13,
    BulkIssueSummaryReport = 14,
    BulkReceiptDetailReport = 15,
    BulkReceiptSummaryReport = 16,
    BulkReturn = 17,
    BulkReturnDetailReport = 18,
    BulkReturnSummaryReport = 19,
    SundryIssueRegister = 20,
    SundryInOutDetailReport = 21,
    SundryInOutSummaryReport = 22,
    SundryReturn = 23,
    SundryReturnDetailReport = 24,
    SundryReturnSummaryReport = 25,
    SundryDirectDetailReport = 26,
    SundryDirectSummaryReport = 27,
    BulkDirectDetailReport = 28,
    BulkDirectSummaryReport = 29,
    StockQuery = 30,
    CatalogueProductName = 31,
    RentalRegister = 32,
    SiteMaterialSummary = 33,
};

// The inputs of a code, as the calling form holds them (untrimmed; the picker trims).
struct MaterialPickRequest {
    QString category{};     // codes 1, 7, 8, 9, 30, 33, 37
    QString subCategory{};  // codes 30, 33, 37: 类别2 when not blank
    QString supplier{};     // codes 2 to 5: the supplier's name
    QString businessType{}; // code 36: "租" or "还"
};

// A ticked row as the list shows it (code 31: 编号, category, subCategory and name only).
struct PickedMaterial {
    QString no;
    QString category;
    QString subCategory; // 类别2
    QString name;        // 品名
    QString grade;       // 规格
    QString unit;        // 单位
    QString avgPrice;    // 单位平均价格
    QString stock;       // 数量
};

class MaterialPickerDialog : public QDialog {
    Q_OBJECT
public:
    // Receives the ticked rows of one "确定" (grid codes all of them, single codes the first)
    // and answers how many of them, from the first, it has taken; those are unticked.
    using Sink = std::function<int(const QList<PickedMaterial>&)>;

    MaterialPickerDialog(PickFor code, const MaterialPickRequest& request, QWidget* parent = nullptr);

    PickFor code() const { return m_code; }
    void setSink(Sink sink) { m_sink = std::move(sink); }

    CheckListView* list() const { return m_list; }
    QLineEdit* filterBox() const { return m_filter; }

    static bool isGridCode(PickFor code);
    static bool offersFilter(PickFor code);

    // Reads the list anew and shows it (filtered by the key word once one has been typed).
    void reload();

private:
    void confirm();
    void sortBy(int column);
    void addMaterial();
    PickedMaterial picked(int row) const;
    void showFiltered();
    void readFilterBase(const std::vector<QStringList>* listed);

    PickFor m_code;
    MaterialPickRequest m_request;
    Sink m_sink;
    CheckListView* m_list;
    QLineEdit* m_filter;
    QLabel* m_filterLabel;
    QPushButton* m_add;
    bool m_filtered = false;
    // The rows a key word filters, ordered by 类别2, 品名, read with every reload: with 品名
    // lowered in its ASCII letters and 编号, as the match compares them.
    struct FilterRow {
        QStringList cells;
        QString name;
        QString no;
    };
    std::vector<FilterRow> m_filterBase;
    int m_sortFlag = 0;
};

namespace MaterialPicker {

// The inputs of the code read from the form's controls (see the tables above).
MaterialPickRequest requestFrom(PickFor code, QWidget* form);

// Shows the picker for a grid code over the grid; false when a missing input kept it shut.
bool pickIntoGrid(PickFor code, FlexGrid* grid, const MaterialPickRequest& request);
// Shows the picker for a single code over the form's fields; false as above.
bool pickIntoFields(PickFor code, QWidget* form, const MaterialPickRequest& request);
// requestFrom and then pickIntoGrid (the form's grid "MSH") or pickIntoFields by the code.
bool pick(PickFor code, QWidget* form);

} // namespace MaterialPicker
