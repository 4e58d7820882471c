/*
 * Enters a stocktake: a header with the category and the person counting, and lines that set the
 * book stock of each material against the counted quantity. DocEntryForm runs the document;
 * stocktakeSetup describes it, and the overridden hooks and line rules add what is special here.
 * Lines come from typing, from the batch picker or from LoadAll, and for typed ones lookUpMaterial
 * fetches unit and stock. m_lookedUp remembers by row which material that was done for, so it has
 * to follow whenever lines are replaced, removed or blanked.
 */
#include "stock/StocktakeForm.h"

#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/db/Columns.h"
#include "core/documents/ListStore.h"
#include "core/stock/StocktakeStore.h"
#include "dialogs/FieldAccess.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ST = Col::Stocktake;

namespace {

// The lines' own count, never stored.
const QString kCountSerial = QStringLiteral("序号");

const QString kNeedCategory = QStringLiteral("请选择材料类别！");

// Describes the document to the base class. It is a free function because its result is needed for
// the base constructor, before any member of the form exists.
DocEntryForm::Setup stocktakeSetup() {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = QStringLiteral("库存盘点管理");
    s.caption = QStringLiteral("库存盘点管理");
    // Only the address is kept, so the object docSpec refers to has to outlive the form.
    s.docSpec = &StocktakeStore::docSpec();
    // 序号 and the book quantity have no editor: the code numbers the lines, and the stock comes
    // from the store. The editor names are object names.
    s.lineColumns = {{kCountSerial, 1500, E::None, QString()},
                     {ST::name, 2000, E::ComboStaying, QStringLiteral("CmbIn(0)")},
                     {ST::grade, 2000, E::ComboStaying, QStringLiteral("CmbIn(1)")},
                     {ST::unit, 1500, E::Combo, QStringLiteral("CmbIn(2)")},
                     {ST::bookQuantity, 2000, E::None, QString(), true},
                     {ST::countedQuantity, 2000, E::Text, QStringLiteral("TxtIn"), true}};
    s.lineRows = 599;
    s.keyColumn = ST::name;
    s.list = {{QStringLiteral("^序号"), 1000},     {QStringLiteral("^盘点编号"), 1800},
              {QStringLiteral("^材料类别"), 2500}, {QStringLiteral("^盘点日期"), 2000},
              {QStringLiteral("^盘点人"), 1000},   {QStringLiteral("^备注"), 1800},
              {QStringLiteral("^制单人"), 1800}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的盘点单，系统将自动显示该计划单的明细");
    s.listButton = QStringLiteral("查看查询结果");
    s.printTemplate = QStringLiteral("PDD");
    s.printQuestion = QStringLiteral("是否打印盘点单");
    s.onePaper = true;
    s.savedOnce = true;
    s.stockFailedTitle = QStringLiteral("Corvane"); // the application's title
    s.lineGapMessage = QStringLiteral("入库明细必须顺序填写不能空行或隔行填写！");
    // Name and grade together identify a material, the same pair that lookUpMaterial remembers for
    // each row.
    s.uniqueColumns = {ST::name, ST::grade};
    using V = MaterialValue;
    // Says which value of a picked material goes into which column. The stock comes along with the
    // pick, but 盘点后数量 is not among them and still has to be entered.
    s.pickedColumns = {
        {ST::name, V::Name}, {ST::grade, V::Grade}, {ST::unit, V::Unit}, {ST::bookQuantity, V::Stock}};
    return s;
}

} // namespace

// The header comes before resetForm because openingSteps works on the radio buttons and the pick
// button, which buildHeader creates.
StocktakeForm::StocktakeForm(QWidget* parent) : DocEntryForm(stocktakeSetup(), parent) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

// Creates the header fields, the two fill options and the line buttons. The order of the
// declarations is not the layout: row and col place each field, so 材料类别 is declared first but
// stands at the right end of the top row.
void StocktakeForm::buildHeader() {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // Declared in the order a save checks them.
    addHeaderFields({
        {.column = ST::category,
         .name = QStringLiteral("CmbPD(0)"),
         .kind = K::List,
         .label = declaredLabel(ST::category),
         .row = 0,
         .col = 4,
         .required = QStringLiteral("材料类别不能为空！"),
         .items = {QStringLiteral("大材"), QStringLiteral("零星材料"), QStringLiteral("租赁材料")}},
        {.column = ST::counter,
         .name = QStringLiteral("CmbPD(1)"),
         .kind = K::Combo,
         .label = declaredLabel(ST::counter),
         .row = 1,
         .col = 2,
         .required = QStringLiteral("盘点人不能为空！")},
        {.column = ST::date,
         .name = QStringLiteral("TxtRq"),
         .kind = K::Date,
         .label = declaredLabel(ST::date),
         .row = 0,
         .col = 2,
         .required = QStringLiteral("入库日期不能为空！"),
         .button = QStringLiteral("DTP"),
         .role = R::Date},
        {.column = ST::no,
         .name = QStringLiteral("Txt(0)"),
         .label = declaredLabel(ST::no, true),
         .row = 0,
         .col = 0,
         .role = R::Number},
        {.name = QStringLiteral("CmbLb"),
         .kind = K::Combo,
         .label = QStringLiteral("二级类别"),
         .row = 1,
         .col = 0},
        {.column = ST::maker,
         .name = QStringLiteral("Txt(2)"),
         .label = declaredLabel(ST::maker),
         .row = 1,
         .col = 4,
         .role = R::Maker},
        {.column = ST::remark,
         .name = QStringLiteral("Txt(1)"),
         .label = declaredLabel(ST::remark, true),
         .row = 2,
         .col = 0,
         .span = 5},
    });
    // The lookups go by the object names declared above, so a renamed field has to be renamed here
    // too, and also in the list of text boxes below and in the Need of wireLines.
    m_category = headerCombo(QStringLiteral("CmbPD(0)"));
    m_person = headerCombo(QStringLiteral("CmbPD(1)"));
    m_subCategory = headerCombo(QStringLiteral("CmbLb"));
    m_person->installEventFilter(this);
    m_subCategory->installEventFilter(this);
    // Entering any header text box hides the line editors, as the two lists above do.
    for (const char* box : {"Txt(0)", "Txt(1)", "Txt(2)", "TxtRq"})
        if (auto* e = headerPanel()->findChild<QLineEdit*>(QString::fromLatin1(box)))
            e->installEventFilter(this);

    auto* options = new QHBoxLayout;
    const QString captions[2] = {QStringLiteral("自定义"), QStringLiteral("所有所选类别")};
    for (int i = 0; i < 2; ++i) {
        m_opt[i] = new QRadioButton(captions[i], headerPanel());
        m_opt[i]->setObjectName(QStringLiteral("Opt(%1)").arg(i));
        options->addWidget(m_opt[i]);
        // clicked is emitted for the user's click but not by setChecked, so fillChosen and
        // openingSteps can set the marks without starting a fill.
        connect(m_opt[i], &QRadioButton::clicked, this, [this, i] { fillChosen(i); });
    }
    options->addWidget(new QLabel(QStringLiteral("注：1、自定义为：自己选择要盘的物资 "), headerPanel()));
    options->addStretch(1);
    // Counts on the header panel having a grid layout. Row 3 lies below the remark in row 2, and
    // the options span all six columns.
    qobject_cast<QGridLayout*>(headerPanel()->layout())->addLayout(options, 3, 0, 1, 6);

    auto* addLine =
        FormParts::fieldButton(QStringLiteral("CmdAddRow"), QStringLiteral("增加行"), headerPanel());
    auto* zero = FormParts::fieldButton(QStringLiteral("CmdQL"), QStringLiteral("清0"), headerPanel());
    m_pick = FormParts::fieldButton(QStringLiteral("CmdPl"), QStringLiteral("批量选取"), headerPanel());
    for (QPushButton* b : {m_pick, zero, addLine})
        addLineButton(b);
    connect(addLine, &QPushButton::clicked, this, &StocktakeForm::addRow);
    connect(zero, &QPushButton::clicked, this, &StocktakeForm::countAllZero);
    // The category and class are read at the click, not when the button is connected, so the
    // picker gets what the header holds then.
    connect(m_pick, &QPushButton::clicked, this, [this] {
        pickLines(PickFor::Stocktake, {.category = category(),
                                       .subCategory = m_subCategory->currentText(),
                                       .categoryField = m_category});
    });
}

// Sets the rules of the line editors: what has to be filled first, which list each one offers and
// what follows from an entry. The lambdas call category() when they run, so they see the category
// chosen at that time.
void StocktakeForm::wireLines() {
    InputFilters::NumKeyOnly(lineEditor(ST::countedQuantity), InputFilters::Sign::Refused,
                             InputFilters::Message::Plain);
    using Need = LineRules::Need;
    for (const ColumnName& c : {ST::name, ST::grade, ST::unit, ST::countedQuantity})
        lineRules(c).needs << Need{
            .field = QStringLiteral("CmbPD(0)"), .message = kNeedCategory, .beforeOpening = true};

    LineRules& name = lineRules(ST::name);
    name.list = [this](int, QComboBox* box) { FillCombo(box, ListStore::productNames(category())); };
    // A blanked name empties the whole line except its number. The row is also dropped from
    // m_lookedUp; otherwise entering the same material again would count as already looked up, and
    // unit and stock would stay blank.
    name.computes = [this](int row) {
        if (!lineEmpty(row, ST::name)) return;
        for (const ColumnName& c : {ST::name, ST::grade, ST::unit, ST::bookQuantity, ST::countedQuantity})
            setCell(row, c, QString());
        m_lookedUp.remove(row);
    };

    LineRules& grade = lineRules(ST::grade);
    grade.needs << Need{.columns = {ST::name}, .message = QStringLiteral("请选择品名")};
    // Within the header's category: the stock the count replaces is that category's.
    grade.list = [this](int row, QComboBox* box) {
        FillCombo(box, ListStore::grades(category(), cell(row, ST::name).trimmed()));
    };
    // Both hooks lead to the same lookup, so a grade is served whether it is chosen from the list
    // or typed. If both run for one entry, the second finds the pair unchanged and does nothing.
    grade.chosen = [this](int row, const QString&) { lookUpMaterial(row); };
    grade.computes = [this](int row) { lookUpMaterial(row); };

    lineRules(ST::unit).list = [this](int row, QComboBox* box) {
        FieldAccess::refill(box,
                            StocktakeStore::units(category(), cell(row, ST::name), cell(row, ST::grade)));
    };
}

QString StocktakeForm::category() const {
    return m_category->currentText().trimmed();
}

// Fills unit and book quantity from the name and grade of the line. It does nothing while either
// is blank or when the pair is the one last looked up for this row. Without that test, passing
// through the grade again would replace a unit chosen by hand with the first one and read the
// stock afresh.
void StocktakeForm::lookUpMaterial(int row) {
    const QStringList material{cell(row, ST::name).trimmed(), cell(row, ST::grade).trimmed()};
    if (material.contains(QString()) || m_lookedUp.value(row) == material) return;
    m_lookedUp.insert(row, material);
    // value(0) gives the first unit, or an empty text when the store knows none.
    setCell(row, ST::unit, StocktakeStore::units(category(), material[0], material[1]).value(0));
    setLineNumber(row, ST::bookQuantity, StocktakeStore::stock(category(), material[0], material[1]));
}

// Rebuilds the memory from the lines now in the grid. They already carry their unit and stock, so
// they are entered as looked up, and a later visit to the grade leaves these values alone.
void StocktakeForm::linesReplaced() {
    m_lookedUp.clear();
    for (int r = 1; r < lineGrid()->rows(); ++r)
        if (!lineEmpty(r, ST::name))
            m_lookedUp.insert(r, {cell(r, ST::name).trimmed(), cell(r, ST::grade).trimmed()});
}

// The rows below move up by one, so their entries have to move with them: after row 3 is removed,
// what was remembered for row 4 belongs to row 3.
void StocktakeForm::lineRemoved(int row) {
    FormParts::shiftRowsUp(m_lookedUp, row);
}

void StocktakeForm::fillChosen(int option) {
    // Lines already entered are dropped only when the user says so.
    if (usedLines() > 0 &&
        !Prompt::question(QStringLiteral("重新填充盘点明细将清除已经录入的内容，是否继续？"))) {
        // The click has already moved the mark, so a refusal sets it back to the option whose fill
        // the grid still holds.
        if (m_fill >= 0) m_opt[m_fill]->setChecked(true);
        return;
    }
    m_fill = option;
    m_pick->show();
    if (option == 0)
        LoadMsh();
    else
        LoadAll();
}

void StocktakeForm::LoadMsh() {
    editors()->hideAll();
    lineGrid()->setRows(1);
    // Cutting the grid to its header first discards the old lines; growing to 26 rows then gives
    // the header and 25 blank lines, numbered 1 to 25.
    lineGrid()->setRows(26);
    for (int r = 1; r <= 25; ++r)
        setCell(r, kCountSerial, QString::number(r));
    repaintLines();
    linesReplaced();
}

// Lists the materials of the category, narrowed by the second-level class box. The old lines are
// gone before the read, so a blank category or a failed read leaves just the header row; only the
// failed read returns false.
bool StocktakeForm::LoadAll() {
    editors()->hideAll();
    lineGrid()->setRows(1);
    if (category().isEmpty()) return true;
    QString err;
    const auto materials = StocktakeStore::materialsOf(category(), m_subCategory->currentText(), &err);
    if (!materials) {
        Prompt::failure(QStringLiteral("读取材料信息出现错误！"), err);
        return false;
    }
    for (int k = 0; k < materials->size(); ++k) {
        const StocktakeStore::Material& m = materials->at(k);
        lineGrid()->addRow({QString::number(k + 1)});
        // addRow appends at the end, so the new line is the last row: for k = 0 below a lone
        // header that is row 1, numbered 1.
        const int r = lineGrid()->rows() - 1;
        setCell(r, ST::name, m.name);
        setCell(r, ST::grade, m.grade);
        setCell(r, ST::unit, m.unit);
        setLineNumber(r, ST::bookQuantity, m.quantity);
    }
    repaintLines();
    linesReplaced();
    return true;
}

void StocktakeForm::addRow() {
    // rows() is taken before the line is added and includes the header, so it is the next number:
    // with 25 lines it is 26, and the new line becomes 26.
    lineGrid()->addRow({QString::number(lineGrid()->rows())});
    repaintLines();
}

// Writes a count of zero into each used line, overwriting counts already entered; lines beyond
// usedLines() stay untouched.
void StocktakeForm::countAllZero() {
    editors()->hideAll();
    for (int r = 1; r <= usedLines(); ++r)
        setLineNumber(r, ST::countedQuantity, Num::Decimal());
}

bool StocktakeForm::checkDocument() {
    // A line without its count would set the stock to nothing.
    for (int r = 1; r <= usedLines(); ++r)
        if (lineEmpty(r, ST::countedQuantity))
            return FormParts::refuse(QStringLiteral("盘点明细第%1行的盘点后数量不能为空！").arg(r));
    return true;
}

void StocktakeForm::openingSteps() {
    // Neither fill chosen: 批量选取 waits for one.
    m_fill = -1;
    // Within an exclusive group Qt does not let the checked button be unchecked, so exclusivity is
    // lifted while the mark is removed and then restored.
    for (QRadioButton* o : m_opt) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
    m_pick->hide();
}

// 序号 is not part of the stored document, so the lines of a loaded one are numbered here: three
// lines fill rows 1 to 3.
void StocktakeForm::loaded(const DocRecord& doc) {
    for (int r = 1; r <= doc.lines.size(); ++r)
        setCell(r, kCountSerial, QString::number(r));
}

// The category comes first because the line editors ask for it.
void StocktakeForm::startedNew() {
    m_category->setFocus();
}

void StocktakeForm::search() {
    searchDocuments(DocSearchKind::Stocktake);
}

// Loads the lists of staff and second-level classes as their box is entered, and closes an open
// line editor when the focus moves to a watched header field. The event is passed on to the base
// class in each case, so the focus change itself still takes place.
bool StocktakeForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // The focus coming back from a message box or a list is no entering of the box.
        if (InputFilters::enteredByUser(e)) {
            editors()->hideAll();
            if (watched == m_person) {
                FillCombo(m_person, ListStore::staff());
            } else if (watched == m_subCategory) {
                if (category().isEmpty()) {
                    Prompt::message(QStringLiteral("请选择一级类别！"));
                    m_category->setFocus();
                } else {
                    FillCombo(m_subCategory, ListStore::subCategories(category()));
                }
            }
        }
    }
    return DocEntryForm::eventFilter(watched, e);
}
