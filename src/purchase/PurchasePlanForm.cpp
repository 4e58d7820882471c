#include "purchase/PurchasePlanForm.h"

#include "common/FileFinderDialog.h"
#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/FormQueries.h"
#include "common/ImportProgressDialog.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/documents/ListStore.h"
#include "core/documents/MaterialLookupStore.h"
#include "core/documents/SiteLists.h"
#include "core/materials/BulkReceiptStore.h"
#include "core/purchase/PlanStore.h"
#include "dialogs/FieldAccess.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using C = PurchasePlanForm::Col;

DocEntryForm::Setup planSetup() {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = QStringLiteral("采购计划管理");
    s.caption = QStringLiteral("采购计划管理");
    s.heading = QStringLiteral("采购计划");
    s.docSpec = &PlanStore::docSpec();
    s.lineColumns = {
        {QStringLiteral("序号"), 800, QStringLiteral("序号"), E::None, QString()},
        {QStringLiteral("品名"), 2500, QStringLiteral("品名"), E::ComboStaying, QStringLiteral("CmbIn(0)")},
        {QStringLiteral("规格"), 1800, QStringLiteral("规格"), E::ComboStaying, QStringLiteral("CmbIn(1)")},
        {QStringLiteral("单位"), 900, QStringLiteral("单位"), E::ComboStaying, QStringLiteral("CmbIn(2)")},
        {QStringLiteral("计划数量"), 1550, QStringLiteral("数量"), E::Text, QStringLiteral("TxtIn(0)"), true},
        {QStringLiteral("单价(元)"), 1700, QStringLiteral("计划单价"), E::Text, QStringLiteral("TxtIn(1)"),
         true},
        {QStringLiteral("金额(元)"), 2200, QStringLiteral("计划金额"), E::Text, QStringLiteral("TxtIn(2)"),
         true},
        {QStringLiteral("二级类别"), 1000, QStringLiteral("类别2"), E::None, QString()}};
    s.lineRows = 49;
    s.keyColumn = C::Name;
    s.keepLineCount = true;
    s.list = {{QStringLiteral("^序号"), 1000},     {QStringLiteral("^计划编号"), 2000},
              {QStringLiteral("^工地名称"), 2200}, {QStringLiteral("^计划名称"), 2200},
              {QStringLiteral("^物资类别"), 1500}, {QStringLiteral("^计划日期"), 1800},
              {QStringLiteral("^计划人"), 1600},   {QStringLiteral("备注"), 2800}};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的计划单，系统将自动显示该计划单的明细");
    s.printTemplate = QStringLiteral("jh");
    s.printQuestion = QStringLiteral("是否打印计划单");
    s.onePaper = true;
    s.deleteTitle = QStringLiteral("警告");
    s.lineGapMessage = QStringLiteral("入库明细必须顺序填写不能空行或隔行填写！");
    s.lineGapFocus = QStringLiteral("Txt(4)");
    s.uniqueColumns = {C::Name, C::Grade};
    using V = MaterialValue;
    s.pickedColumns = {{QStringLiteral("类别2"), V::SubCategory},
                       {QStringLiteral("品名"), V::Name},
                       {QStringLiteral("规格"), V::Grade},
                       {QStringLiteral("单位"), V::Unit},
                       {QStringLiteral("计划单价"), V::Price}};
    return s;
}

QList<HeaderField> planFields() {
    using K = HeaderField::Kind;
    using R = HeaderField::Role;
    // In the order a save checks them.
    return {
        {.column = QStringLiteral("工地名称"),
         .name = QStringLiteral("Cmb(0)"),
         .kind = K::Combo,
         .label = QStringLiteral("工地(项目)名称："),
         .row = 0,
         .col = 4,
         .required = QStringLiteral("项目或工地名称不能为空！"),
         .fill = [] { return std::optional(SiteLists::sites()); }},
        {.column = QStringLiteral("物资类别"),
         .name = QStringLiteral("Cmb(1)"),
         .kind = K::List,
         .label = QStringLiteral("采购材料类别："),
         .row = 1,
         .col = 2,
         .required = QStringLiteral("采购物资类别不能为空！"),
         .items = {PlanStore::kClassBulk, PlanStore::kClassSundry, PlanStore::kClassMachines}},
        {.column = QStringLiteral("日期"),
         .name = QStringLiteral("Txt(2)"),
         .kind = K::Date,
         .label = QStringLiteral("计划日期："),
         .row = 0,
         .col = 2,
         .required = QStringLiteral("入库日期不能为空！"),
         .button = QStringLiteral("Command1(0)"),
         .role = R::Date},
        {.column = QStringLiteral("编号"),
         .name = QStringLiteral("Txt(0)"),
         .label = QStringLiteral("计划单号："),
         .row = 0,
         .col = 0,
         .role = R::Number},
        {.column = QStringLiteral("计划名称"),
         .name = QStringLiteral("Txt(1)"),
         .label = QStringLiteral("计划名称："),
         .row = 1,
         .col = 0},
        {.column = QStringLiteral("计划人"),
         .name = QStringLiteral("Txt(3)"),
         .label = QStringLiteral("计划人："),
         .row = 1,
         .col = 4,
         .role = R::Maker},
        {.column = QStringLiteral("备注"),
         .name = QStringLiteral("Txt(4)"),
         .label = QStringLiteral("备注："),
         .row = 2,
         .col = 0,
         .span = 5},
    };
}

} // namespace

PurchasePlanForm::PurchasePlanForm(QWidget* parent) : DocEntryForm(planSetup(), parent) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

void PurchasePlanForm::buildHeader() {
    addHeaderFields(planFields());
    // Entering any header field closes an open line editor.
    for (const HeaderField& f : fields().fields())
        fields().widgetOf(f)->installEventFilter(this);
    m_class = fields().comboOf(QStringLiteral("物资类别"));
    m_import =
        FormParts::fieldButton(QStringLiteral("CmdInport"), QStringLiteral("EXCEL数据导入"), headerPanel());
    m_pick = FormParts::fieldButton(QStringLiteral("cmdLoad"), QStringLiteral("批量选取"), headerPanel());
    for (QPushButton* b : {m_import, m_pick}) {
        b->setFocusPolicy(Qt::TabFocus);
        addLineButton(b);
    }
    connect(m_import, &QPushButton::clicked, this, &PurchasePlanForm::importLines);
    connect(m_pick, &QPushButton::clicked, this,
            [this] { pickLines(PickFor::PurchasePlan, {.category = category(), .categoryField = m_class}); });
    auto* note =
        new QLabel(QStringLiteral("注：如果下拉框中没有您想要的品名、规格和单位则需要在下拉框手工输入，"
                                  "在材料入库时系统将自动添加到物资库中。"),
                   this);
    note->setWordWrap(true);
    notesLayout()->addWidget(note);
}

QString PurchasePlanForm::category() const {
    return m_class->currentText().trimmed();
}

void PurchasePlanForm::wireLines() {
    for (int c : {C::Qty, C::Price, C::Amount})
        InputFilters::NumKeyOnly(editors()->editorFor(c), InputFilters::Sign::Refused,
                                 InputFilters::Message::Plain);
    using Need = LineRules::Need;
    for (int c = C::No; c < C::ColCount; ++c) {
        lineRules(c).needs << Need{.field = QStringLiteral("Cmb(1)"),
                                   .message = QStringLiteral("请选择材料类别！"),
                                   .beforeOpening = true};
        if (c != C::Name)
            lineRules(c).needs << Need{
                .columns = {C::Name}, .message = QStringLiteral("请选择材料名称！"), .beforeOpening = true};
    }

    LineRules& name = lineRules(C::Name);
    name.list = [this](int, QComboBox* box) { FillCombo(box, ListStore::productNamesByName(category())); };
    name.computes = [this](int row) {
        if (!lineEmpty(row, C::Name)) return;
        for (int c = C::Name; c < C::ColCount; ++c)
            setCell(row, c, QString());
        m_material.remove(row);
    };

    LineRules& grade = lineRules(C::Grade);
    grade.needs << Need{.columns = {C::Name}, .message = QStringLiteral("请选择品名")};
    grade.list = [this](int row, QComboBox* box) {
        FillCombo(box, ListStore::grades(category(), cell(row, C::Name).trimmed()));
    };
    grade.chosen = [this](int row, const QString&) { proposeUnitAndPrice(row, true); };
    grade.computes = [this](int row) { proposeUnitAndPrice(row, false); };

    LineRules& qty = lineRules(C::Qty);
    qty.accepts = [](int, QString& text) {
        if (!text.trimmed().isEmpty()) return true;
        Prompt::message(QStringLiteral("数量不能为空！"));
        return false;
    };
    qty.computes = [this](int row) { recomputeAmount(row); };
    lineRules(C::Price).computes = [this](int row) { recomputeAmount(row); };
    lineRules(C::Amount).proposes = [this](int row, QWidget* editor) {
        recomputeAmount(row);
        FieldAccess::setText(editor, cell(row, C::Amount));
    };

    lineEntering = [this](int row, int col) {
        if ((col == C::Name || col == C::Grade) && !m_material.contains(row))
            m_material.insert(row, materialKey(row));
    };
}

QString PurchasePlanForm::materialKey(int row) const {
    return cell(row, C::Name).trimmed() + QChar(0x1f) + cell(row, C::Grade).trimmed();
}

void PurchasePlanForm::proposeUnitAndPrice(int row, bool chosen) {
    const QString name = cell(row, C::Name).trimmed(), grade = cell(row, C::Grade).trimmed();
    if (name.isEmpty() || grade.isEmpty()) return;
    // Proposals go into empty cells, or over those of the material the line had before.
    const bool changed = m_material.value(row) != materialKey(row);
    auto propose = [&](int col, const QString& value) {
        if (changed || cell(row, col).trimmed().isEmpty()) setCell(row, col, value);
    };
    if (chosen) {
        const QStringList units = BulkReceiptStore::units(name, grade);
        if (auto* unitBox = qobject_cast<QComboBox*>(editors()->editorFor(C::Unit))) {
            unitBox->clear();
            unitBox->addItems(units);
        }
        propose(C::Unit, units.value(0));
    }
    std::optional<Num::Decimal> price = MaterialLookup::averagePrice(name, grade);
    if (!price && !chosen) {
        // Nothing in the catalogue: the price it was last received at, up to the plan's date.
        const QString c = category();
        const QString table = c == PlanStore::kClassBulk     ? QStringLiteral("材料入库表")
                              : c == PlanStore::kClassSundry ? QStringLiteral("零星材料入库表")
                                                             : QString();
        if (!table.isEmpty())
            if (const auto last =
                    BulkReceiptStore::lastPrice(table, name, grade, line(QStringLiteral("日期"))->text()))
                price = *last;
    }
    if (price && (changed || lineEmpty(row, C::Price))) setLineNumber(row, C::Price, price);
    m_material.insert(row, materialKey(row));
    recomputeAmount(row);
}

void PurchasePlanForm::recomputeAmount(int row) {
    const auto qty = lineNumber(row, C::Qty), price = lineNumber(row, C::Price);
    if (qty && price) setLineNumber(row, C::Amount, qty->times(*price, Num::Decimal::kMoney));
}

void PurchasePlanForm::renumber() {
    for (int r = 1; r < lineGrid()->rows(); ++r)
        setLineNumber(r, C::No, Num::Decimal::of(double(r)));
}

void PurchasePlanForm::linesReplaced() {
    m_material.clear();
    renumber();
}

bool PurchasePlanForm::mayRemoveLine(int row) {
    const QString name = cell(row, C::Name).trimmed();
    // A line of a stored plan stays while a delivery received its material against the plan.
    if (!m_loaded || isNewDocument() || name.isEmpty() ||
        !DocStore::mayChange(line(QStringLiteral("计划人"))->text()))
        return true;
    QString err;
    const auto named =
        PlanStore::delivered(line(QStringLiteral("编号"))->text(), name, cell(row, C::Grade), &err);
    if (!named) {
        Prompt::failure(QStringLiteral("删除信息出现错误！"), err);
        return false;
    }
    if (*named) Prompt::message(PlanStore::kLineDelivered);
    return !*named;
}

void PurchasePlanForm::lineRemoved(int row) {
    FormParts::shiftRowsUp(m_material, row);
    renumber();
}

void PurchasePlanForm::openingSteps() {
    m_loaded = false;
    renumber();
}

void PurchasePlanForm::clearExtra() {
    m_material.clear();
}

bool PurchasePlanForm::checkDocument() {
    if (QLineEdit* remark = line(QStringLiteral("备注")); remark->text().trimmed().isEmpty())
        remark->setText(QStringLiteral("无"));
    return true;
}

void PurchasePlanForm::loaded(const DocRecord&) {
    m_loaded = true;
}

void PurchasePlanForm::search() {
    searchDocuments(DocSearchKind::PurchasePlan);
}

void PurchasePlanForm::importLines() {
    const QString path = FileFinderDialog::choose(this, FileFinderDialog::excelImportSetup());
    if (path.isEmpty()) return;
    FlexGrid* g = lineGrid();
    QList<QStringList> rows;
    QList<PlanStore::PlanMaterial> present;
    for (int r = 1; r < g->rows(); ++r) {
        QStringList cells;
        for (int c = C::Name; c < C::ColCount; ++c)
            cells << cell(r, c);
        if (!cells.first().trimmed().isEmpty()) present << PlanStore::PlanMaterial{cells.at(0), cells.at(1)};
        rows << cells;
    }
    QList<PlanStore::PlanSheetLine> lines;
    StoreOutcome r = StoreOutcome::success();
    {
        ImportProgressDialog progress(this);
        r = PlanStore::readPlanSheet(path, present, &lines, progress.step());
    }
    if (!FormParts::showOutcome(
            r, PlanStore::kImportFailed,
            {.refusal = FormParts::Refusal::Failure, .failureTitle = MasterDataUi::kAppTitle}))
        return;
    // Into the first free line; the lines below it move down, none is written over.
    int at = 0;
    while (at < rows.size() && !rows.at(at).first().trimmed().isEmpty())
        ++at;
    for (int i = 0; i < lines.size(); ++i) {
        const PlanStore::PlanSheetLine& l = lines.at(i);
        rows.insert(at + i, {l.name, l.grade, l.unit, l.quantity.text(), l.price.text(), l.amount.text(),
                             l.subCategory});
    }
    int used = int(rows.size());
    while (used > 0 && rows.at(used - 1).join(QString()).trimmed().isEmpty())
        --used;
    g->setRows(std::max(used, int(g->rows() - 1)) + 1);
    for (int i = 0; i < rows.size() && i + 1 < g->rows(); ++i)
        for (int c = C::Name; c < C::ColCount; ++c)
            setCell(i + 1, c, rows.at(i).value(c - C::Name));
    repaintLines();
    linesReplaced();
    Prompt::information(QStringLiteral("数据导入成功！"), MasterDataUi::kAppTitle);
}

bool PurchasePlanForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // The focus coming back from a message box or a list is no entering of the box.
        if (InputFilters::enteredByUser(e)) editors()->hideAll();
    }
    return DocEntryForm::eventFilter(watched, e);
}
