/*
 * Enters documents that issue material from stock, in variants that differ in names, receiver
 * column, messages and stock columns. The constructor turns a variant into the base form's setup,
 * then adds the header fields and the rules for the line cells; the base form calls those rules as
 * the user edits. Choosing a name or grade passes through materialEdited, which detects a real
 * change of material, marks quantity and price as outdated and proposes values from stock. Two
 * maps keyed by row hold that knowledge, so they must follow whenever lines are loaded or removed.
 * Amounts are derived from quantity and price at several points, and missing prices are filled by
 * completeLines.
 */
#include "documents/IssueDocForm.h"

#include "common/DatePicker.h"
#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/db/QueryHelpers.h"
#include "core/documents/ListStore.h"
#include "core/documents/MaterialLookupStore.h"
#include "dialogs/GeneralChooser.h"
#include "documents/FormParts.h"
#include "documents/SiteFields.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The bulk and the sundry issues keep their lines in columns of the same names; the quantity's
// column is the stock policy's.
namespace SI = Col::SundryIssue;

namespace {

// v.docSpec is dereferenced here, so a variant must carry one. The quantity's column name is taken
// from it in both the line columns and the picked columns, and the two have to agree for a pick to
// land in the right cell.
DocEntryForm::Setup issueSetup(const IssueDocForm::Variant& v) {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = v.name;
    s.caption = v.caption;
    s.heading = v.heading;
    s.docSpec = v.docSpec;
    s.lineColumns = {{SI::subCategory, 1600, E::Combo, QStringLiteral("CmbIn(0)")},
                     {SI::name, 1900, E::Combo, QStringLiteral("CmbIn(1)")},
                     {SI::grade, 1900, E::Combo, QStringLiteral("CmbIn(2)")},
                     {SI::unit, 1000, E::Combo, QStringLiteral("CmbIn(3)")},
                     {v.docSpec->stock.quantity, 1800, E::Text, QStringLiteral("TxtIn(0)"), true},
                     {SI::price, 1800, E::Text, QStringLiteral("TxtIn(1)"), true},
                     {SI::amount, 2000, E::Text, QStringLiteral("TxtIn(2)"), true}};
    s.keyColumn = SI::name;
    using V = MaterialValue;
    // The amount is not among the picked values, which is why pickMaterials works it out
    // afterwards.
    s.pickedColumns = {{SI::subCategory, V::SubCategory},
                       {SI::name, V::Name},
                       {SI::grade, V::Grade},
                       {SI::unit, V::Unit},
                       {v.docSpec->stock.quantity, V::Stock},
                       {SI::price, V::AvgPrice}};
    s.list = {{QStringLiteral("^序号"), 1200},     {QStringLiteral("^出库单号"), 2500},
              {QStringLiteral("^工地名称"), 2500}, {QStringLiteral("^领料部门"), 3500},
              {QStringLiteral("^出库日期"), 1500}, {QStringLiteral("^领料人"), 2500},
              {QStringLiteral("^制单人"), 2000},   {QStringLiteral("^备注"), 2000},
              {QStringLiteral("^进度标志"), 1800}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的入库单，系统将自动显示该入库单的明细");
    s.printTemplate = v.printTemplate;
    s.printQuestion = QStringLiteral("是否打印出库单");
    s.lineGapMessage = QStringLiteral("入库明细必须顺序填写不能空行或隔行填写！");
    // The same pair that materialKey joins: a name and a grade together make one material.
    s.uniqueColumns = {SI::name, SI::grade};
    return s;
}

} // namespace

// The base class is built from the parameter, because m_variant does not exist until the base is
// complete. The reset comes last, when the fields and the rules it may touch are in place.
IssueDocForm::IssueDocForm(const Variant& variant, QWidget* parent)
    : DocEntryForm(issueSetup(variant), parent), m_variant(variant) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

void IssueDocForm::buildHeader() {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // Declared in the order a save checks them. Where the material goes, each box's list
    // following from the one before it; the remark and the maker last.
    addHeaderFields({
        {.column = SI::site,
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = declaredLabel(SI::site, true),
         .row = 0,
         .col = 4,
         .required = QStringLiteral("工地名称不能为空！"),
         .button = QStringLiteral("cmdgd"),
         .choose = GeneralChooser::pickerFor(ChooserMode::Site, {.caption = QStringLiteral("工地项目选取")})},
        {.column = SI::contractor,
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::Combo,
         .label = declaredLabel(SI::contractor, true),
         .row = 1,
         .col = 0,
         .required = QStringLiteral("施工单位或分包商不能为空！")},
        {.column = SI::progress,
         .name = QStringLiteral("Cmb(2)"),
         .kind = K::Combo,
         .label = declaredLabel(SI::progress),
         .row = 1,
         .col = 4,
         .required = QStringLiteral("工程进度不能为空！")},
        {.column = m_variant.receiver,
         .name = QStringLiteral("Cmb(3)"),
         .kind = K::Combo,
         .label = declaredLabel(m_variant.receiver),
         .row = 1,
         .col = 2,
         .required = QStringLiteral("领料人不能为空！")},
        {.column = SI::date,
         .name = QStringLiteral("Txt(1)"),
         .kind = K::Date,
         .label = declaredLabel(SI::date, true),
         .row = 0,
         .col = 2,
         .required = QStringLiteral("出库日期不能为空！"),
         .button = QStringLiteral("Command1(0)"),
         .role = R::Date},
        {.column = SI::no,
         .name = QStringLiteral("Txt(0)"),
         .label = declaredLabel(SI::no, true),
         .row = 0,
         .col = 0,
         .role = R::Number},
        {.column = SI::remark,
         .name = QStringLiteral("Txt(2)"),
         .label = declaredLabel(SI::remark, true),
         .row = 2,
         .col = 0,
         .span = 3},
        {.column = SI::maker,
         .name = QStringLiteral("Txt(3)"),
         .label = declaredLabel(SI::maker),
         .row = 2,
         .col = 4,
         .role = R::Maker},
    });
    // Entering a text box shuts the line editors, as entering a list of SiteFields does.
    for (const ColumnName& column : {SI::no, SI::date, SI::remark, SI::maker})
        headerField(column)->installEventFilter(this);
    // fieldButton takes the focus away altogether; the next line gives back Tab alone. The button
    // can be reached by keyboard while a mouse click still leaves the focus where it was.
    m_pickButton = FormParts::fieldButton(QStringLiteral("CmdPl"), QStringLiteral("批量选取"), headerPanel());
    m_pickButton->setFocusPolicy(Qt::TabFocus);
    addLineButton(m_pickButton);

    // Gives nullptr for a field that is not a combo box, so the columns asked for below have to be
    // declared as K::Combo above.
    const auto box = [this](const QString& column) { return qobject_cast<QComboBox*>(headerField(column)); };
    // The boxes are passed by position: site, contractor, receiver, progress. This is not the
    // order of the declarations above, where progress comes before the receiver.
    m_siteFields =
        new SiteFields({box(SI::site), box(SI::contractor), box(m_variant.receiver), box(SI::progress)},
                       {.noSite = QStringLiteral("请选择工地名称！")}, this);
    m_siteFields->entering = [this] { editors()->hideAll(); };

    connect(m_pickButton, &QPushButton::clicked, this, &IssueDocForm::pickMaterials);

    auto* note = new QLabel(
        QStringLiteral("注：当添加一笔出库单时，系统将自动显示该种材料的最多可出库数量，并显示在总量中。"),
        this);
    note->setWordWrap(true);
    notesLayout()->addWidget(note);
}

// lineRules hands out a reference to a column's rules, so the loops below add to the same entry:
// the first gives quantity and price their proposals, the last adds checks and calculations to
// them and to the amount. The lambdas capture column names by value because they outlive this
// call.
void IssueDocForm::wireLines() {
    const QString qty = quantity();
    for (const QString& c : {qty, QString(SI::price), QString(SI::amount)})
        InputFilters::NumKeyOnly(lineEditor(c), InputFilters::Sign::Allowed, InputFilters::Message::Plain);

    using Need = LineRules::Need;
    const QString category = m_variant.docSpec->stock.category;
    lineRules(SI::subCategory).list = [category](int, QComboBox* box) {
        FillCombo(box, ListStore::subCategories(category));
    };

    LineRules& name = lineRules(SI::name);
    // Only what the store holds (a negative stock is listed too).
    name.list = [this, category](int row, QComboBox* box) {
        FillCombo(box, ListStore::issuableNames(category, cell(row, SI::subCategory)));
    };
    // Picking from the list and finishing the cell can both report the same name. materialEdited
    // compares keys, so the second report changes nothing.
    name.chosen = [this](int row, const QString&) { materialEdited(row); };
    // A name wiped out takes the category, grade, unit and quantity with it, since they described
    // that material. The key is compared after the clearing, so the row is then remembered as
    // having no material.
    name.computes = [this, qty](int row) {
        if (lineEmpty(row, SI::name))
            for (const QString& c :
                 {QString(SI::subCategory), QString(SI::name), QString(SI::grade), QString(SI::unit), qty})
                setCell(row, c, QString());
        materialEdited(row);
    };

    LineRules& grade = lineRules(SI::grade);
    // The lists build on one another: grades are looked up by name, units by name and grade. An
    // earlier cell left blank would give the lookup nothing to go by.
    grade.needs << Need{.columns = {SI::name}, .message = QStringLiteral("请选择品名")};
    grade.list = [this](int row, QComboBox* box) {
        FillCombo(box, ListStore::grades(cell(row, SI::name).trimmed()));
    };
    grade.chosen = [this](int row, const QString&) { materialEdited(row); };
    grade.computes = [this](int row) { materialEdited(row); };

    LineRules& unit = lineRules(SI::unit);
    unit.needs << Need{.columns = {SI::grade}, .message = QStringLiteral("请选择品名和规格")};
    unit.list = [this](int row, QComboBox* box) {
        FillCombo(box, ListStore::units(cell(row, SI::name).trimmed(), cell(row, SI::grade).trimmed()));
    };

    // 数量 proposes the stock, 单价 the average price, once the material is known.
    for (const QString& c : {qty, QString(SI::price)}) {
        LineRules& r = lineRules(c);
        r.needs << Need{
            .columns = {SI::name, SI::grade}, .message = m_variant.needMaterial, .refuses = false};
        r.proposes = [this, c, qty](int row, QWidget* editor) {
            // Asking uses up the outdated mark, so this must be called once per proposal and
            // before the lookup. A figure the user typed for the current material is then kept on
            // later visits.
            if (!mayPropose(row, c)) return;
            const QString name = cell(row, SI::name).trimmed(), grade = cell(row, SI::grade).trimmed();
            const auto value =
                c == qty ? MaterialLookup::stock(name, grade) : MaterialLookup::averagePrice(name, grade);
            // A material without a stock or price figure is proposed as 0. With 12 in stock at an
            // average of 3.5, entering the quantity writes 12, and the amount becomes 42 if the
            // price is already there.
            setLineNumber(row, c, value.value_or(Num::Decimal()));
            // The editor is given the text read back from the cell, so it shows the number in the
            // form the line keeps it.
            if (auto* box = qobject_cast<QLineEdit*>(editor)) box->setText(cell(row, c));
            recomputeAmount(row);
        };
    }
    LineRules& amount = lineRules(SI::amount);
    if (!m_variant.needAmountParts.isEmpty())
        amount.needs << Need{
            .columns = {qty, SI::price}, .message = m_variant.needAmountParts, .refuses = false};
    // An amount already present is left alone, even if it differs from quantity times price, so a
    // figure typed by hand survives a visit to the cell.
    amount.proposes = [this](int row, QWidget* editor) {
        if (!lineEmpty(row, SI::amount)) return;
        // Without both figures the amount is 0 (where the form does not ask for them first).
        setLineNumber(row, SI::amount, amountOf(row).value_or(Num::Decimal()));
        if (auto* box = qobject_cast<QLineEdit*>(editor)) box->setText(cell(row, SI::amount));
    };

    // A number without a material is dropped; 数量 must be above 0.
    for (const QString& c : {qty, QString(SI::price), QString(SI::amount)}) {
        LineRules& r = lineRules(c);
        // Without a material the text is emptied and accepted, so the user can leave the cell
        // without a message. With one, a quantity of 0 or -3 is refused although the key filter
        // lets a sign through; price and amount have no such limit.
        r.accepts = [this, c, qty](int row, QString& text) {
            if (lineEmpty(row, SI::name)) {
                text.clear();
                return true;
            }
            if (c == qty && Num::Decimal::parse(text).sign() <= 0) {
                Prompt::message(m_variant.zeroQuantity);
                return false;
            }
            return true;
        };
        // Works through the cases in order: no material clears the three figures; a quantity
        // without a price sets the amount to 0; any other change of quantity or price
        // recalculates. A change of the amount itself matches none of the last two, so a typed
        // amount is not overwritten at once.
        r.computes = [this, c, qty](int row) {
            if (lineEmpty(row, SI::name)) {
                for (const QString& k : {qty, QString(SI::price), QString(SI::amount)})
                    setLineNumber(row, k, std::nullopt);
            } else if (c == qty && lineEmpty(row, SI::price)) {
                setLineNumber(row, SI::amount,
                              Num::Decimal()); // a quantity without a price is worth nothing yet
            } else if (c != SI::amount) {
                recomputeAmount(row);
            }
        };
    }
}

QString IssueDocForm::materialKey(int row) const {
    // The control character keeps the two parts apart: "AB" with "C" and "A" with "BC" would
    // otherwise give the same key.
    return cell(row, SI::name).trimmed() + QChar(0x1f) + cell(row, SI::grade).trimmed();
}

void IssueDocForm::materialEdited(int row) {
    const QString key = materialKey(row);
    // A row not seen before yields an empty string, which differs from every key because a key
    // holds at least the separator. So the first edit of a row counts as a change, and repeating
    // the same name and grade does not.
    if (m_material.value(row) == key) return;
    m_material.insert(row, key);
    // Marked before the proposal, because proposeFromStock takes the price's mark away again once
    // it has found a price.
    m_stale.insert(row, {quantity(), SI::price});
    proposeFromStock(row);
}

void IssueDocForm::proposeFromStock(int row) {
    // Shown at once, not on entering the cells: a clerk who never clicked the price costed the
    // issue at nothing. The material has just changed, so what the line held gives way.
    const QString name = cell(row, SI::name).trimmed(), grade = cell(row, SI::grade).trimmed();
    // With a name but no grade yet there is nothing to look up. The marks stay, so the figures are
    // still replaced later.
    if (name.isEmpty() || grade.isEmpty()) return;
    // Takes the first unit listed; an empty list gives an empty text and the unit in the line is
    // kept.
    if (const QString unit = MaterialLookup::units(name, grade).value(0); !unit.isEmpty())
        setCell(row, SI::unit, unit);
    if (const auto price = MaterialLookup::averagePrice(name, grade)) {
        setLineNumber(row, SI::price, price);
        // The price is now current, so entering its cell must not replace what the clerk types
        // there. The quantity keeps its mark and gets the stock proposed when its cell is entered.
        // If no average price was found, both marks remain.
        m_stale[row].remove(SI::price);
        recomputeAmount(row);
    }
}

void IssueDocForm::completeLines() {
    // A line left without a price goes out at the average it has now.
    for (int r = 1; r <= usedLines(); ++r) {
        // A price that is there is kept, whether typed or proposed. Without a grade the material
        // is incomplete and no average is looked up.
        if (!lineEmpty(r, SI::price) || lineEmpty(r, SI::grade)) continue;
        const auto price =
            MaterialLookup::averagePrice(cell(r, SI::name).trimmed(), cell(r, SI::grade).trimmed());
        // No average leaves the price blank rather than 0, so the line can still be told apart as
        // unpriced.
        if (!price) continue;
        setLineNumber(r, SI::price, price);
        recomputeAmount(r);
    }
}

bool IssueDocForm::mayPropose(int row, const QString& column) {
    // The mark is removed before the cell is tested, and in a statement of its own. Inside the
    // `||` an empty cell could skip the removal; the mark would then survive and the next visit
    // would overwrite a figure typed in the meantime.
    const bool stale = m_stale[row].remove(column);
    return stale || lineEmpty(row, column);
}

// No result means that a figure is missing, which is different from an amount of 0. Callers decide
// what to do with it: the amount's proposal uses 0, recomputeAmount leaves the cell as it is.
std::optional<Num::Decimal> IssueDocForm::amountOf(int row) const {
    const auto qty = lineNumber(row, quantity()), price = lineNumber(row, SI::price);
    if (!qty || !price) return std::nullopt;
    return qty->times(*price, Num::Decimal::kMoney);
}

// With one figure missing the earlier amount stays; this function does not blank it.
void IssueDocForm::recomputeAmount(int row) {
    if (const auto amount = amountOf(row)) setLineNumber(row, SI::amount, amount);
}

// The values now in the grid belong to the materials beside them, so each named row is recorded as
// known and nothing is marked outdated. Without this, confirming an unchanged name would count as
// a new material and replace the line's price with today's average.
void IssueDocForm::linesReplaced() {
    m_material.clear();
    m_stale.clear();
    for (int r = 1; r < lineGrid()->rows(); ++r)
        if (!lineEmpty(r, SI::name)) m_material.insert(r, materialKey(r));
}

void IssueDocForm::lineRemoved(int row) {
    // What each line's values belong to moves up with the line.
    FormParts::shiftRowsUp(m_material, row);
    FormParts::shiftRowsUp(m_stale, row);
}

void IssueDocForm::pickMaterials() {
    pickLines(m_variant.pick);
    // Looks through the whole grid, not just the new lines, but fills in blank amounts only, so
    // lines that have one keep it.
    for (int r = 1; r < lineGrid()->rows(); ++r)
        if (!lineEmpty(r, SI::name) && lineEmpty(r, SI::amount)) recomputeAmount(r);
}

void IssueDocForm::startedNew() {
    headerField(SI::site)->setFocus();
}

void IssueDocForm::search() {
    searchDocuments(m_variant.search);
}

bool IssueDocForm::checkDocument() {
    // A variant without this message does not demand amounts, and the check passes at once.
    if (m_variant.amountRequired.isEmpty()) return true;
    for (int r = 1; r <= usedLines(); ++r) {
        // Stops at the first line without an amount, so the user gets one message however many
        // lines lack it.
        if (lineEmpty(r, SI::amount)) {
            Prompt::message(m_variant.amountRequired);
            return false;
        }
    }
    return true;
}

bool IssueDocForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Focus that the program moves leaves an open line editor alone; a user's entry closes it.
        // The event goes on to the base class in either case, so the filtering done there still
        // takes place.
        if (InputFilters::enteredByUser(e)) editors()->hideAll();
    }
    return DocEntryForm::eventFilter(watched, e);
}
