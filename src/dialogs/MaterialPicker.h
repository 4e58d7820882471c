#pragma once

#include "dialogs/PickedMaterial.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class CheckListView;
class QLabel;
class QLineEdit;
class QPushButton;

// 批量选取, the material picker: a list of materials with a check box on each row, a key-word
// filter (every keystroke lists the materials whose 品名 or 编号 contains the typed text; quotes,
// "%" and "_" are taken literally, ASCII letters without regard to case), a header sort (one
// direction for the whole list, the first click descending; 编号 by its numbers) and "增加",
// which opens the material catalogue on its items tab (shown only when the user may open it)
// and then reads the list again. "确定" hands the ticked materials to the caller's sink and
// leaves the picker open for another pass; "退出" closes it.
//
// The picker knows no caller's widget: a form hands the inputs of its code and a sink that puts
// the picked materials (typed, every value) where the form wants them. The frameworks do it
// from a declaration (src/documents/MaterialTargets.h):
//
//   DocEntryForm: Setup::pickedColumns = {{"品名", V::Name}, {"单价", V::Price}, …};
//                 pickLines(PickFor::BulkReceipt, {.supplier = s, .supplierField = box});
//   ListEntryForm / header fields: HeaderField::picked = V::Name …; pickIntoFields(PickFor::BulkReturn);
//   any form:     MaterialPicker::pick(code, request, this, MaterialTargets::intoFields({{box, V::Name}}));
//
// A code that needs a category says "请选择材料类别！" (codes 1, 7, 8, 9, 30, 37; code 30 with
// the application's title) and the supplier codes 3, 4, 5 say "请选择供应商！" while the input
// is blank; the focus goes to the request's field of that input and nothing opens.
//
// Grid codes (1–5, 34–37) hand every ticked row; the sink answers how many it took, from the
// first (MaterialTargets::intoGrid: each into the first line whose key cell is empty). Ticked
// rows not taken keep their ticks and the picker says that the grid is full. Single codes hand
// the first ticked row in the order shown; taken, it is unticked, and the next "确定" hands the
// next one. Code 36 (rental lines) shows as "单一选取" but is a grid code; its form writes 数量
// only when its business type is "还".
//
// | code | list (材料规格表)                              | request         | price
// | 1 采购计划, 37 库存盘点 | 类别 = category [, 类别2 = subCategory for 37] | category      |
// | 2, 4 大材入库 / 直进直出 | "大材"                              | supplier (4 needs it) | yes
// | 3, 5 零星入库 / 直进直出 | "零星材料"                          | supplier, needed | yes
// | 34, 35 出库 | "大材" / "零星材料", 数量 <> 0                      |                 |
// | 36 租赁材料 | "租赁材料"                                          |                 |
// | 7, 9 报损, 供应商价格 | 类别 = category, by 品名                    | category        |
// | 8 报损查询 | 类别 = category                                      | category        |
// | 30 库存查询 | 类别 = category [, 类别2 = subCategory]             | category        |
// | 33 工地综合查询 | category and/or subCategory, or all; unordered, no filter | —      |
// | 10 借用 "零星材料"; 11 归还 "零星材料" by 品名, no filter; 20 零星出库登记 "零星材料", 数量 <> 0,
// |   no filter; 17, 13–16, 18, 19, 28, 29 "大材"; 21–27 "零星材料" (26 by 品名); 32 "租赁材料"
// | 31 原材料参数设置 | every row of 材料品名表 (编号, 类别, 类别2, 品名), unordered, no filter
// Lists are ordered by 类别2, 品名 unless noted; a filtered list always is.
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

// The inputs of a code, as the calling form holds them (untrimmed; the picker trims), and the
// fields that get the focus when a needed one is blank (may be null).
struct MaterialPickRequest {
    QString category{};    // codes 1, 7, 8, 9, 30, 33, 37
    QString subCategory{}; // codes 30, 33, 37: 类别2 when not blank
    QString supplier{};    // codes 2 to 5: the supplier's name
    QWidget* categoryField = nullptr;
    QWidget* supplierField = nullptr;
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

using Sink = MaterialPickerDialog::Sink;

// Shows the picker for the code over `parent`, each "确定" handing its rows to the sink (as
// above); false when a missing input kept it shut.
bool pick(PickFor code, const MaterialPickRequest& request, QWidget* parent, Sink sink);

} // namespace MaterialPicker
