/*
 * Assembles the movement ledger of one material as display-ready rows, with one SELECT per section
 * and no writes. The category picks a layout, which fixes the grid's columns and an ordered list
 * of sections; build runs fill over that list, and fill appends the title, captions, records and
 * subtotal of its section to the ledger's rows. Layouts are function-local statics, made on first
 * use from the fields the document stores declare and only read afterwards. Sections do not depend
 * on each other, and the first query that fails stops the ledger.
 */
#include "core/stock/LedgerStore.h"

#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/Sql.h"
#include "core/lending/LendingStore.h"
#include "core/materials/BulkIssueStore.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/materials/BulkReturnStore.h"
#include "core/materials/DirectDeliveryStore.h"
#include "core/rental/RentalStore.h"
#include "core/stock/LossStore.h"
#include "core/stock/StocktakeStore.h"
#include "core/sundry/SundryDirectStore.h"
#include "core/sundry/SundryIssueStore.h"
#include "core/sundry/SundryReceiptStore.h"
#include "core/sundry/SundryRegisterStore.h"

#include <QSqlQuery>

namespace LedgerStore {

namespace {

// One section: a query of `table` for the material, its rows shown by `fields` from grid
// column 1 on (a field starting with "'" is that fixed text, an empty one an empty cell); its
// subtotal stands under the summed field's own place.
struct Section {
    // Shown in column 0 of the title row. It is fixed text and not a running count: losses and
    // stocktakes carry 五 and 六 in every layout.
    QString numeral;
    QString title;
    QString table;
    QString condition;    // fixed extra condition, or empty
    bool byCategory;      // losses and stocktakes hold every category: match it too
    // When given, it has one entry more than fields, because 序号 comes first. An empty list means
    // that the grid's header row already describes the section's cells.
    QStringList captions; // the section's own caption row (none when empty)
    QStringList fields;
    QString summed;
    QList<ValueKind> kinds; // of a record's cells: 序号, then each field as its document declares it

    // Column 0 holds 序号, so a field's cell is its index plus one: in the bulk receipts the total
    // is field 7 and its subtotal goes to column 8. The summed field must be one of fields;
    // otherwise indexOf gives -1 and the subtotal would land in column 0.
    int subtotalCol() const { return int(fields.indexOf(summed)) + 1; }
};

// The number of columns is the width of every row. It must be at least one more than the fields of
// the widest section, since fill drops cells past the edge and would then also take its sum from
// the wrong query column.
struct Layout {
    QList<GridColumn> columns;
    std::vector<Section> sections;
};

// A fixed text in a section's fields.
QString fixed(const char16_t* text) {
    // The leading apostrophe is the mark by which fill tells fixed text from a column name: it
    // leaves such a field out of the SELECT and strips the mark before showing the text.
    return QLatin1Char('\'') + QString::fromUtf16(text);
}

QStringList split(const char* s) {
    return QString::fromUtf8(s).split(QLatin1Char('|'));
}

// A record's cells: its 序号 a number, then each field as the document of the table declares it
// (a fixed text, or a column the document does not declare, a text).
QList<ValueKind> recordKinds(const QList<DocField>& declared, const QStringList& fields) {
    QList<ValueKind> kinds{ValueKind::Number};
    for (const QString& f : fields) {
        const DocField* d = fieldIn(declared, f);
        kinds << (d ? d->kind() : ValueKind::Text);
    }
    return kinds;
}

Section section(const char* numeral, const char* title, const TableName& table,
                const QList<DocField>& declared, const char* captions, const QStringList& fields,
                const QString& summed, const QString& condition = {}, bool byCategory = false) {
    // An empty caption string must become an empty list here. Splitting it would give a list of
    // one empty string, and fill would then write a blank caption row.
    return {QString::fromUtf8(numeral),
            QString::fromUtf8(title),
            table,
            condition,
            byCategory,
            *captions ? split(captions) : QStringList(),
            fields,
            summed,
            recordKinds(declared, fields)};
}

Section losses() {
    namespace C = Col::Loss;
    // The last argument turns on the category match: the same 品名 and 规格 may have losses under
    // another category, and those must not enter this ledger.
    return section(
        "五", "报损明细", C::table, LossStore::docSpec().columns,
        "序号|报损编号|日期|工地名称|类别|品名|规格|单位|数量|报损人",
        {C::no, C::date, C::site, C::category, C::name, C::grade, C::unit, C::quantity, C::reportedBy},
        C::quantity, {}, true);
}

Section stocktakes() {
    namespace C = Col::Stocktake;
    // The subtotal adds up the counted quantities, not their differences from the book quantities.
    // With 11 fields and 序号 this section needs 12 columns, which sets the width of the rental
    // grid.
    return section("六", "盘点明细", C::table, StocktakeStore::docSpec().fields(),
                   "序号|盘点编号|日期|类别|品名|规格|单位|盘点前数量|盘点数量|盘点人|制单人|备注",
                   {C::no, C::date, C::category, C::name, C::grade, C::unit, C::bookQuantity,
                    C::countedQuantity, C::counter, C::maker, C::remark},
                   C::countedQuantity, {}, true);
}

// The issues and returns of bulk materials: their two tables spell their columns alike.
Section siteMovement(const char* numeral, const char* title, const TableName& table,
                     const QList<DocField>& declared, const char* noCaption) {
    namespace C = Col::BulkIssue;
    // The caption bytes are a temporary that lives until the end of this return statement. That is
    // long enough, because section copies them into strings before it returns; do not keep the
    // pointer in a variable.
    return section(numeral, title, table, declared,
                   QStringLiteral("序号|%1|日期|工地名称|施工单位|品名|规格|数量|总量|进度标志|领料人|备注")
                       .arg(QString::fromUtf8(noCaption))
                       .toUtf8()
                       .constData(),
                   {C::no, C::date, C::site, C::contractor, C::name, C::grade, C::quantity, C::total,
                    C::progress, C::collector, C::remark},
                   C::total);
}

// The issues and returns of sundry materials: their two tables spell their columns alike.
Section sundryMovement(const char* title, const TableName& table, const QList<DocField>& declared,
                       const char* noCaption) {
    namespace C = Col::SundryIssue;
    // The sum here is of the quantity, field 4, so the subtotal stands in column 5; the bulk site
    // movements sum their total instead.
    return section("二", title, table, declared,
                   QStringLiteral("序号|%1|日期|品名|规格|数量|领料人|制单人|进度标志|备注|工地名称|施工单位")
                       .arg(QString::fromUtf8(noCaption))
                       .toUtf8()
                       .constData(),
                   {C::no, C::date, C::name, C::grade, C::quantity, C::handler, C::maker, C::progress,
                    C::remark, C::site, C::contractor},
                   C::quantity);
}

Section rentalMovement(const char* numeral, const char* title, const char* movement) {
    namespace C = Col::RentalLine;
    // Both rental sections read the same table and differ only by this condition. The movement is
    // put into the SQL text itself, not bound, so it must stay a literal from the layout without a
    // quote in it.
    return section(numeral, title, C::table, RentalStore::docSpec().fields(), "",
                   {C::no, C::date, C::movement, C::firm, C::name, C::grade, C::unit, C::quantity, C::total},
                   C::total, QStringLiteral("业务类型 = '%1'").arg(QString::fromUtf8(movement)));
}

const Layout& bulk() {
    // Ten named columns serve the receipts, whose cells they match one for one. The four without a
    // caption are there for the direct deliveries, whose 13 fields and 序号 fill all 14 columns.
    static const Layout l{
        {{QStringLiteral("^序号"), 1000},
         {QStringLiteral("^入库编号"), 1800},
         {QStringLiteral("^供应商"), 1900},
         {QStringLiteral("^日期"), 1500},
         {QStringLiteral("^品名"), 1000},
         {QStringLiteral("^规格"), 1800},
         {QStringLiteral(">数量"), 1400},
         {QStringLiteral("^吨位"), 1300},
         {QStringLiteral("^总量"), 1800},
         {QStringLiteral("^备注"), 2100},
         {{}, 1200},
         {{}, 2100},
         {},
         {}},
        {section("一", "入库明细", Col::BulkReceipt::table, BulkReceiptStore::docSpec().fields(), "",
                 {Col::BulkReceipt::no, Col::BulkReceipt::supplier, Col::BulkReceipt::date,
                  Col::BulkReceipt::name, Col::BulkReceipt::grade, Col::BulkReceipt::quantity,
                  Col::BulkReceipt::load, Col::BulkReceipt::total, Col::BulkReceipt::remark},
                 Col::BulkReceipt::total),
         section(
             "二", "直进直出明细", Col::DirectDelivery::table, DirectDeliveryStore::docSpec({}).fields(),
             "序号|单据编号|供应商|日期|品名|规格|数量|吨位|总量|工地名称|进度标志|采购经办人|领料人|备注",
             {Col::DirectDelivery::no, Col::DirectDelivery::supplier, Col::DirectDelivery::date,
              Col::DirectDelivery::name, Col::DirectDelivery::grade, Col::DirectDelivery::quantity,
              Col::DirectDelivery::load, Col::DirectDelivery::total, Col::DirectDelivery::site,
              Col::DirectDelivery::progress, Col::DirectDelivery::buyer, Col::DirectDelivery::receiver,
              Col::DirectDelivery::remark},
             Col::DirectDelivery::total),
         siteMovement("三", "出库明细", Col::BulkIssue::table, BulkIssueStore::docSpec().fields(),
                      "出库编号"),
         siteMovement("四", "退库明细", Col::BulkReturn::table, BulkReturnStore::docSpec().columns,
                      "退库编号"),
         losses(), stocktakes()}};
    return l;
}

const Layout& sundry() {
    // The fixed text in the receipts fills the 进度标志 column, for which that section reads nothing;
    // without it the remark would slip one column to the left. Lendings and their returns are two
    // views of one table, so a lending partly given back appears in both sections.
    static const Layout l{
        {{QStringLiteral("^序号"), 2000},
         {QStringLiteral("^编号"), 1800},
         {QStringLiteral("^日期"), 2000},
         {QStringLiteral("^品名"), 1500},
         {QStringLiteral("^规格"), 1500},
         {QStringLiteral(">数量"), 1400},
         {QStringLiteral("^经手人"), 1600},
         {QStringLiteral("^制单人"), 1600},
         {QStringLiteral("^进度标志"), 1600},
         {QStringLiteral("^备注"), 2500},
         {{}, 1600},
         {{}, 1600}},
        {section("一", "入库明细", Col::SundryReceipt::table, SundryReceiptStore::docSpec().fields(), "",
                 {Col::SundryReceipt::no, Col::SundryReceipt::date, Col::SundryReceipt::name,
                  Col::SundryReceipt::grade, Col::SundryReceipt::quantity, Col::SundryReceipt::handler,
                  Col::SundryReceipt::maker, fixed(u"无"), Col::SundryReceipt::remark},
                 Col::SundryReceipt::quantity),
         section("二", "直进直出明细", Col::SundryDirect::table, SundryDirectStore::docSpec({}).fields(),
                 "序号|单据编号|日期|供应商|品名|规格|数量|采购人|领料人|工地名称|进度标志",
                 {Col::SundryDirect::no, Col::SundryDirect::date, Col::SundryDirect::supplier,
                  Col::SundryDirect::name, Col::SundryDirect::grade, Col::SundryDirect::quantity,
                  Col::SundryDirect::handler, Col::SundryDirect::receiver, Col::SundryDirect::site,
                  Col::SundryDirect::progress},
                 Col::SundryDirect::quantity),
         sundryMovement("出库明细", Col::SundryIssue::table, SundryIssueStore::docSpec().fields(),
                        "出库编号"),
         sundryMovement("退库明细", Col::SundryReturn::table, SundryRegisterStore::returnSpec().columns,
                        "退库编号"),
         section("三", "借用明细", Col::ToolLoan::table, LendingStore::loanFields(),
                 "序号|借用编号|日期|品名|规格|数量|借用人|工地名称|承包商名称",
                 {Col::ToolLoan::no, Col::ToolLoan::date, Col::ToolLoan::name, Col::ToolLoan::grade,
                  Col::ToolLoan::quantity, Col::ToolLoan::handler, Col::ToolLoan::site,
                  Col::ToolLoan::contractor},
                 Col::ToolLoan::quantity),
         // Only what has come back is a return: a lending with nothing returned is no row here.
         section("四", "归还明细", Col::ToolLoan::table, LendingStore::loanFields(),
                 "序号|归还编号|归还日期|品名|规格|归还数量|归还人|工地名称|承包商名称",
                 {Col::ToolLoan::no, Col::ToolLoan::returnedOn, Col::ToolLoan::name, Col::ToolLoan::grade,
                  Col::ToolLoan::returnedQuantity, Col::ToolLoan::returnedBy, Col::ToolLoan::site,
                  Col::ToolLoan::contractor},
                 Col::ToolLoan::returnedQuantity, QStringLiteral("已还数量 > 0")),
         losses(), stocktakes()}};
    return l;
}

const Layout& rental() {
    // The nine rental fields and 序号 take the ten named columns, so neither rental section needs
    // captions of its own. The two unnamed columns make room for the stocktakes.
    static const Layout l{{{QStringLiteral("^序号"), 2000},
                           {QStringLiteral("^编号"), 1800},
                           {QStringLiteral("^日期"), 2000},
                           {QStringLiteral("^业务类型"), 1000},
                           {QStringLiteral("^租赁商"), 2000},
                           {QStringLiteral("^品名"), 1500},
                           {QStringLiteral("^规格"), 1900},
                           {QStringLiteral("^单位"), 1050},
                           {QStringLiteral(">数量"), 1300},
                           {QStringLiteral("^总量"), 1300},
                           {},
                           {}},
                          {rentalMovement("一", "租进明细", "租"), rentalMovement("二", "已还明细", "还"),
                           losses(), stocktakes()}};
    return l;
}

// Matches the category exactly, without trimming. The pointer refers to a static layout that the
// caller must not delete; null means that the category has no ledger.
const Layout* layoutOf(const QString& category) {
    if (category == kBulk) return &bulk();
    if (category == kSundry) return &sundry();
    if (category == kRental) return &rental();
    return nullptr;
}

// Floating-point values go through the same text15 as the subtotal, so that records and their sum
// are written alike. Null becomes an empty cell, not a zero.
QString cellText(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Num::text15(v.toDouble());
    default:
        return v.toString();
    }
}

// Adds the quotes of an SQL identifier but does not double a quote inside the name, so it is meant
// for the fixed table and column names of the layouts, not for input.
QString quoted(const QString& column) {
    return QLatin1Char('"') + column + QLatin1Char('"');
}

// Appends one section to rows. With always set, the title is written before the query and stays
// even if no record follows; otherwise title and captions wait for the first record, so an empty
// section leaves no trace. Captions are written only in the second case, so a layout's first
// section cannot have its own.
bool fill(const Section& s, int cols, bool always, const QString& category, const QString& name,
          const QString& grade, std::vector<Row>* rows, QString* error) {
    QStringList select;
    for (const QString& f : s.fields)
        if (!f.isEmpty() && !f.startsWith(QLatin1Char('\''))) select << quoted(f);
    // The summed column is selected a second time, as the last one, so the sum can be read without
    // knowing where the field stands among the cells.
    select << quoted(s.summed);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 品名 = ? AND 规格 = ?")
                      .arg(select.join(QStringLiteral(", ")), quoted(s.table));
    // The values must follow the order of the placeholders: name, grade, then the category if it
    // is matched. The fixed condition stands between them and therefore must not contain a
    // placeholder.
    QVariantList params{name, grade};
    if (!s.condition.isEmpty()) sql += QStringLiteral(" AND ") + s.condition;
    if (s.byCategory) {
        sql += QStringLiteral(" AND 类别 = ?");
        params << category;
    }
    // The unary + keeps the planner off the 日期 index: walking it visits every row of the table.
    sql += QStringLiteral(" ORDER BY +日期, rowid");

    auto title = [&] {
        QStringList cells(cols);
        cells[0] = s.numeral;
        cells[1] = name + s.title;
        rows->push_back({Row::Kind::Title, cells, QList<ValueKind>(cols, ValueKind::Text)});
    };
    if (always) title();
    bool ok = false;
    QSqlQuery q = Sql::query(sql, params, &ok, error);
    if (!ok) return false;
    int serial = 0;
    double total = 0;
    while (q.next()) {
        if (serial == 0 && !always) {
            title();
            if (!s.captions.isEmpty()) {
                QStringList cells = s.captions;
                while (cells.size() < cols)
                    cells << QString();
                rows->push_back({Row::Kind::Caption, cells, QList<ValueKind>(cols, ValueKind::Text)});
            }
        }
        QStringList cells(cols);
        cells[0] = QString::number(++serial);
        // Counts query columns apart from cells, because fixed and empty fields have a cell but no
        // query column. In the sundry receipts nine fields give eight selected columns, so read
        // ends at 8, the index of the extra summed column.
        int read = 0;
        for (int i = 0; i < s.fields.size() && i + 1 < cols; ++i) {
            const QString& f = s.fields.at(i);
            if (f.startsWith(QLatin1Char('\'')))
                cells[i + 1] = f.mid(1);
            else if (!f.isEmpty())
                cells[i + 1] = cellText(q.value(read++));
        }
        // The section's kinds cover only 序号 and its own fields; the cells padded up to the grid's
        // width count as text.
        QList<ValueKind> kinds = s.kinds;
        kinds.resize(cols, ValueKind::Text);
        rows->push_back({Row::Kind::Data, cells, kinds});
        // A missing quantity counts 0 rather than ending the ledger.
        total = Num::normalise15(total + q.value(read).toDouble());
    }
    // A section without records has no subtotal, and neither has one whose quantities cancel out,
    // such as 5 and -5, though its records are still listed.
    if (total != 0) {
        QStringList cells(cols);
        cells[1] = QStringLiteral("合计：");
        cells[s.subtotalCol()] = Num::text15(total);
        QList<ValueKind> kinds(cols, ValueKind::Text);
        kinds[s.subtotalCol()] = ValueKind::Number;
        rows->push_back({Row::Kind::Subtotal, cells, kinds});
    }
    return true;
}

} // namespace

// Uses the same lookup as build, so the two cannot disagree on which categories have a ledger.
bool knows(const QString& category) {
    return layoutOf(category) != nullptr;
}

bool build(const QString& category, const QString& name, const QString& grade, Ledger* ledger,
           QString* error) {
    // The error is cleared first so that an unknown category, which returns false without a
    // message, can be told from a database failure.
    if (error) error->clear();
    ledger->rows.clear();
    const Layout* l = layoutOf(category);
    if (!l) return false;
    // Set before any query runs, so a ledger cut short by a failure still has the columns its rows
    // were made for. For an unknown category the columns stay as the caller passed them.
    ledger->columns = l->columns;
    bool first = true;
    for (const Section& s : l->sections) {
        // Only the first section is asked to show its title without records, so the ledger of a
        // material that never moved still consists of one title row.
        if (!fill(s, int(l->columns.size()), first, category, name, grade, &ledger->rows, error))
            return false;
        first = false;
    }
    return true;
}

} // namespace LedgerStore
