/*
 * Maps pick codes to the controls their calling forms offer, then runs the picker against a
 * CallerForm built with those names. callerOf() holds the table; pick() looks the code up, reads
 * the inputs from the form, builds a sink for either the grid or the single fields, and passes
 * both to MaterialPicker. Inputs and the rental stock rule are read when pick() is called, so a
 * test must set the controls first.
 */
#pragma once

#include "DialogsFixture.h"

#include "dialogs/MaterialPicker.h"
#include "documents/MaterialTargets.h"

#include <map>

// The calling forms of the picker's codes as stand-ins declare them: the controls their inputs
// come from and where the picked values go, grid columns by position or fields by name.
namespace PickerCallers {

// Entries are written with designated initializers, so whatever a code leaves out keeps its
// default: an empty name for an input it lacks, -1 for no grid. An entry fills either columns or
// fields, and keyColumn decides which of them pick() reads.
struct Caller {
    QString category{}, subCategory{}, supplier{}, businessType{}; // input controls
    // In the grid entries below this is the column that receives V::Name: 0 for the receipt and
    // direct codes, 1 for the others. Any value from 0 up sends the pick to the grid.
    int keyColumn = -1;                                            // grid codes
    std::vector<std::pair<int, MaterialValue>> columns{};
    std::vector<std::pair<QString, MaterialValue>> fields{}; // single codes
    bool stockWhenReturned = false; // 数量 (column 4) only when the business type is "还"
};

// The table is built on the first call and kept, so the returned reference stays valid for later
// calls. at() throws std::out_of_range for a code with no entry; a new pick code needs an entry
// here before pick() can use it.
inline const Caller& callerOf(PickFor code) {
    using V = MaterialValue;
    static const std::map<PickFor, Caller> callers = [] {
        std::map<PickFor, Caller> t;
        const auto s = [](const char* name) { return QString::fromUtf8(name); };
        // Bulk and sundry lines put the same five values in different columns: unit in 6 against
        // 2, subcategory in 9 against 6, price in 7 against 4. The two lists are therefore not
        // interchangeable.
        const std::vector<std::pair<int, V>> bulkLine{
            {0, V::Name}, {1, V::Grade}, {6, V::Unit}, {9, V::SubCategory}, {7, V::Price}};
        const std::vector<std::pair<int, V>> sundryLine{
            {0, V::Name}, {1, V::Grade}, {2, V::Unit}, {6, V::SubCategory}, {4, V::Price}};
        const std::vector<std::pair<int, V>> issueLine{{0, V::SubCategory}, {1, V::Name},  {2, V::Grade},
                                                       {3, V::Unit},        {4, V::Stock}, {5, V::AvgPrice}};
        // Columns 0, 4 and 6 have no value listed, so the sink is given nothing for them.
        t[PickFor::PurchasePlan] = {
            .category = s("Cmb(1)"),
            .keyColumn = 1,
            .columns = {{1, V::Name}, {2, V::Grade}, {3, V::Unit}, {5, V::AvgPrice}, {7, V::SubCategory}}};
        for (PickFor c : {PickFor::BulkReceipt, PickFor::BulkDirect})
            t[c] = {.supplier = s("Cmb(1)"), .keyColumn = 0, .columns = bulkLine};
        for (PickFor c : {PickFor::SundryReceipt, PickFor::SundryDirect})
            t[c] = {.supplier = s("Cmb(1)"), .keyColumn = 0, .columns = sundryLine};
        for (PickFor c : {PickFor::BulkIssue, PickFor::SundryIssue})
            t[c] = {.keyColumn = 1, .columns = issueLine};
        // Stock is listed here like the other values, but pick() leaves it out unless Cmb(2) reads
        // "还", so this is the most the grid can receive and not what every pick sends.
        t[PickFor::RentalDocument] = {
            .businessType = s("Cmb(2)"),
            .keyColumn = 1,
            .columns = {{0, V::SubCategory}, {1, V::Name}, {2, V::Grade}, {3, V::Unit}, {4, V::Stock}},
            .stockWhenReturned = true};
        t[PickFor::Stocktake] = {.category = s("CmbPD(0)"),
                                 .subCategory = s("Cmblb"),
                                 .keyColumn = 1,
                                 .columns = {{1, V::Name}, {2, V::Grade}, {3, V::Unit}, {4, V::Stock}}};

        // The targets mix combo boxes and line edits. CallerForm chooses the widget by prefix, so
        // the three TxtBs names become line edits and the CmbBS names editable combo boxes.
        t[PickFor::LossEntry] = {.category = s("CmbBS(1)"),
                                 .fields = {{s("CmbBS(2)"), V::Name},
                                            {s("CmbBS(3)"), V::Grade},
                                            {s("TxtBs(1)"), V::Unit},
                                            {s("TxtBs(3)"), V::AvgPrice},
                                            {s("TxtBs(2)"), V::Stock}}};
        t[PickFor::LossQuery] = {.category = s("CmbTj(2)"),
                                 .fields = {{s("CmbTj(3)"), V::Name}, {s("CmbTj(4)"), V::Grade}}};
        t[PickFor::SupplierPriceList] = {
            .category = s("CmbJG(0)"),
            .fields = {{s("CmbJG(2)"), V::Name}, {s("CmbJG(3)"), V::Grade}, {s("CmbDw"), V::Unit}}};
        t[PickFor::Lending] = {.fields = {{s("Cmb(0)"), V::Name},
                                          {s("Cmb(1)"), V::Grade},
                                          {s("Cmb(6)"), V::Unit},
                                          {s("Txt(2)"), V::Stock}}};
        // Same as lending except that the unit goes to Cmb(7) instead of Cmb(6).
        t[PickFor::ToolReturn] = {.fields = {{s("Cmb(0)"), V::Name},
                                             {s("Cmb(1)"), V::Grade},
                                             {s("Cmb(7)"), V::Unit},
                                             {s("Txt(2)"), V::Stock}}};
        // The reports share three shapes: name and grade, name alone, or subcategory with both.
        // nameOnly uses "Combo1" without an index, so a form built with "Combo1(0)" has no match
        // for it.
        const Caller nameSpec{.fields = {{s("Combo1(0)"), V::Name}, {s("Combo1(1)"), V::Grade}}};
        const Caller nameOnly{.fields = {{s("Combo1"), V::Name}}};
        const Caller withClass{
            .fields = {{s("CmbLb"), V::SubCategory}, {s("Combo1(0)"), V::Name}, {s("Combo1(1)"), V::Grade}}};
        for (PickFor c : {PickFor::BulkIssueDetailReport, PickFor::BulkIssueSummaryReport,
                          PickFor::SundryReturnDetailReport, PickFor::SundryReturnSummaryReport,
                          PickFor::SundryDirectDetailReport, PickFor::SundryDirectSummaryReport})
            t[c] = nameSpec;
        for (PickFor c : {PickFor::BulkReceiptDetailReport, PickFor::BulkReceiptSummaryReport,
                          PickFor::BulkDirectDetailReport, PickFor::BulkDirectSummaryReport})
            t[c] = nameOnly;
        for (PickFor c : {PickFor::BulkReturnDetailReport, PickFor::BulkReturnSummaryReport,
                          PickFor::SundryInOutDetailReport, PickFor::SundryInOutSummaryReport})
            t[c] = withClass;
        t[PickFor::BulkReturn] = {.fields = {{s("Txt(5)"), V::SubCategory},
                                             {s("Cmb(2)"), V::Name},
                                             {s("Cmb(3)"), V::Grade},
                                             {s("Cmb(6)"), V::Unit}}};
        t[PickFor::SundryIssueRegister] = {.fields = {{s("Txt(6)"), V::SubCategory},
                                                      {s("Cmb(0)"), V::Name},
                                                      {s("Cmb(1)"), V::Grade},
                                                      {s("Cmb(6)"), V::Unit},
                                                      {s("Txt(2)"), V::Stock}}};
        // Uses the same controls as the sundry issue register but has no stock target.
        t[PickFor::SundryReturn] = {.fields = {{s("Txt(6)"), V::SubCategory},
                                               {s("Cmb(0)"), V::Name},
                                               {s("Cmb(1)"), V::Grade},
                                               {s("Cmb(6)"), V::Unit}}};
        t[PickFor::StockQuery] = {.category = s("Cmb(0)"),
                                  .subCategory = s("Cmb(3)"),
                                  .fields = {{s("Cmb(1)"), V::Name}, {s("Cmb(2)"), V::Grade}}};
        t[PickFor::CatalogueProductName] = {.fields = {{s("CmbSL(0)"), V::Category},
                                                       {s("CmbSL(3)"), V::SubCategory},
                                                       {s("CmbSL(1)"), V::Name}}};
        t[PickFor::RentalRegister] = {.fields = {{s("Txt(5)"), V::SubCategory},
                                                 {s("Cmb(2)"), V::Name},
                                                 {s("Cmb(3)"), V::Grade},
                                                 {s("Cmb(4)"), V::Unit}}};
        t[PickFor::SiteMaterialSummary] = {
            .category = s("Cmb(1)"), .subCategory = s("Cmb(2)"), .fields = {{s("Cmb(3)"), V::Name}}};
        return t;
    }();
    return callers.at(code);
}

// The picker over the stand-in form as the code's form calls it: its inputs read from the
// controls, the picked values into its grid MSH or its fields.
inline bool pick(PickFor code, CallerForm& form) {
    const Caller& c = callerOf(code);
    // An input the code lacks has an empty name and becomes null at once, without a search; a name
    // the form was not built with also ends as null.
    const auto control = [&form](const QString& name) {
        return name.isEmpty() ? nullptr : form.findChild<QWidget*>(name);
    };
    // Checks the control first, so an absent input reaches the request as an empty string and not
    // as the "<missing ...>" marker of form.text().
    const auto text = [&](const QString& name) { return control(name) ? form.text(name) : QString(); };
    const MaterialPickRequest request{.category = text(c.category),
                                      .subCategory = text(c.subCategory),
                                      .supplier = text(c.supplier),
                                      .categoryField = control(c.category),
                                      .supplierField = control(c.supplier)};
    MaterialPicker::Sink sink;
    if (c.keyColumn >= 0) {
        QList<MaterialTargets::Column> columns;
        // With "还" in Cmb(2) a rental document sends all five columns; with any other text, or
        // none, column 4 is dropped and four remain. Codes without stockWhenReturned keep every
        // column.
        for (const auto& [col, value] : c.columns)
            if (!(c.stockWhenReturned && value == MaterialValue::Stock &&
                  text(c.businessType) != QStringLiteral("还")))
                columns.append({col, value});
        sink = MaterialTargets::intoGrid(form.grid(), c.keyColumn, columns);
    } else {
        QList<MaterialField> fields;
        for (const auto& [name, value] : c.fields)
            fields.append({control(name), value});
        sink = MaterialTargets::intoFields(fields);
    }
    return MaterialPicker::pick(code, request, &form, sink);
}

} // namespace PickerCallers
