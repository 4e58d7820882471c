#include "materials/BulkIssueForm.h"

#include "common/DatePicker.h"
#include "common/FlexGrid.h"
#include "common/FlexGridEditors.h"
#include "common/InputFilters.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "db/QueryHelpers.h"
#include "dialogs/DocSearch.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/MaterialPicker.h"
#include "documents/FormParts.h"
#include "documents/SiteFields.h"
#include "materials/BulkIssueStore.h"
#include "materials/BulkReceiptStore.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

enum Col { SubCategory, Name, Grade, Unit, Qty, Price, Amount };

DocEntryForm::Setup issueSetup() {
    using E = DocEntryForm::LineColumn::Editor;
    DocEntryForm::Setup s;
    s.name = QStringLiteral("大材出库登记");
    s.caption = QStringLiteral("大材出库登记");
    s.docSpec = &BulkIssueStore::docSpec();
    s.lineColumns = {
        {QStringLiteral("二级类别"), 1600, QStringLiteral("类别2"), E::Combo, QStringLiteral("CmbIn(0)")},
        {QStringLiteral("品名"), 1900, QStringLiteral("品名"), E::Combo, QStringLiteral("CmbIn(1)")},
        {QStringLiteral("规格"), 1900, QStringLiteral("规格"), E::Combo, QStringLiteral("CmbIn(2)")},
        {QStringLiteral("单位"), 1000, QStringLiteral("单位"), E::Combo, QStringLiteral("CmbIn(3)")},
        {QStringLiteral("数量"), 1800, QStringLiteral("总量"), E::Text, QStringLiteral("TxtIn(0)"), true},
        {QStringLiteral("单价"), 1800, QStringLiteral("单价"), E::Text, QStringLiteral("TxtIn(1)"), true},
        {QStringLiteral("金额"), 2000, QStringLiteral("金额"), E::Text, QStringLiteral("TxtIn(2)"), true}};
    s.keyColumn = Name;
    s.listFormat =
        QStringLiteral("^序号|^出库单号|^工地名称|^领料部门|^出库日期|^领料人|^制单人|^备注|^进度标志");
    s.listWidths = {1200, 2500, 2500, 3500, 1500, 2500, 2000, 2000, 1800};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的入库单，系统将自动显示该入库单的明细");
    s.printTemplate = QStringLiteral("DcCkdBig");
    s.printQuestion = QStringLiteral("是否打印出库单");
    s.printsEmpty = true;
    return s;
}

QString product(const QString& a, const QString& b) {
    return Num::text15(Num::val(a) * Num::val(b));
}

} // namespace

BulkIssueForm::BulkIssueForm(QWidget* parent) : DocEntryForm(issueSetup(), parent) {
    buildHeader();
    wireLines();
    InputFilters::focusColourAll(this);
    resetForm();
}

void BulkIssueForm::buildHeader() {
    QWidget* p = headerPanel();
    for (int i = 0; i < 4; ++i) {
        m_txt[i] = new QLineEdit(p);
        m_txt[i]->setObjectName(QStringLiteral("Txt(%1)").arg(i));
        m_txt[i]->installEventFilter(this);
        m_cmb[i] = new QComboBox(p);
        m_cmb[i]->setObjectName(QStringLiteral("Cmb(%1)").arg(i));
        m_cmb[i]->setEditable(true);
        m_cmb[i]->setInsertPolicy(QComboBox::NoInsert);
    }
    m_siteButton = FormParts::pickButton(QStringLiteral("cmdgd"), p);
    m_dateButton = FormParts::pickButton(QStringLiteral("Command1(0)"), p);
    m_pickButton = FormParts::fieldButton(QStringLiteral("CmdPl"), QStringLiteral("批量选取"), p);
    m_pickButton->setFocusPolicy(Qt::TabFocus);
    addLineButton(m_pickButton);

    // Where the material goes, each box's list following from the one before it; the remark
    // and the maker last.
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    auto label = [p](const QString& t) { return new QLabel(t, p); };
    g->addWidget(label(QStringLiteral("出库单号：")), 0, 0);
    g->addWidget(m_txt[0], 0, 1);
    g->addWidget(label(QStringLiteral("出库日期：")), 0, 2);
    g->addWidget(FormParts::withButton(m_txt[1], m_dateButton, p), 0, 3);
    g->addWidget(label(QStringLiteral("工地名称：")), 0, 4);
    g->addWidget(FormParts::withButton(m_cmb[0], m_siteButton, p), 0, 5);
    g->addWidget(label(QStringLiteral("领料部门：")), 1, 0);
    g->addWidget(m_cmb[1], 1, 1);
    g->addWidget(label(QStringLiteral("领料人")), 1, 2);
    g->addWidget(m_cmb[3], 1, 3);
    g->addWidget(label(QStringLiteral("工程进度")), 1, 4);
    g->addWidget(m_cmb[2], 1, 5);
    g->addWidget(label(QStringLiteral("备注：")), 2, 0);
    g->addWidget(m_txt[2], 2, 1, 1, 3);
    g->addWidget(label(QStringLiteral("制单人")), 2, 4);
    g->addWidget(m_txt[3], 2, 5);
    FormParts::shareFieldColumns(g, 3);

    bindHeader(m_txt[0], QStringLiteral("编号"));
    bindHeader(m_txt[1], QStringLiteral("日期"));
    bindHeader(m_cmb[0], QStringLiteral("工地名称"));
    bindHeader(m_cmb[1], QStringLiteral("承包商名称"));
    bindHeader(m_cmb[2], QStringLiteral("进度标志"));
    bindHeader(m_cmb[3], QStringLiteral("提货人姓名"));
    bindHeader(m_txt[2], QStringLiteral("备注"));
    bindHeader(m_txt[3], QStringLiteral("制单人"));
    setRoleFields(m_txt[0], m_txt[1], m_txt[3]);

    m_siteFields = new SiteFields({m_cmb[0], m_cmb[1], m_cmb[3], m_cmb[2]},
                                  {.noSite = QStringLiteral("请选择工地名称！")}, this);
    m_siteFields->entering = [this] { editors()->hideAll(); };

    connect(m_dateButton, &QToolButton::clicked, this,
            [this] { DatePickerDialog::pickInto(m_txt[1], this); });
    connect(m_siteButton, &QToolButton::clicked, this, [this] {
        GeneralChooser::pickInto(ChooserMode::Site, m_cmb[0], {.caption = QStringLiteral("工地项目选取")});
    });
    connect(m_pickButton, &QPushButton::clicked, this, &BulkIssueForm::pickMaterials);

    auto* note = new QLabel(
        QStringLiteral("注：当添加一笔出库单时，系统将自动显示该种材料的最多可出库数量，并显示在总量中。"),
        this);
    note->setWordWrap(true);
    notesLayout()->addWidget(note);
}

void BulkIssueForm::wireLines() {
    FlexGridEditors* ed = editors();
    for (int c : {Qty, Price, Amount})
        InputFilters::NumKeyOnly(ed->editorFor(c), InputFilters::Sign::Allowed, InputFilters::Message::Plain);

    ed->fillList = [this](int row, int col, QComboBox* box) {
        const QString name = cell(row, Name).trimmed(), grade = cell(row, Grade).trimmed();
        const QString category = BulkIssueStore::kCategory;
        switch (col) {
        case SubCategory:
            FillCombo(box,
                      QStringLiteral("SELECT DISTINCT 类别2 FROM 材料规格表 WHERE 类别 = ? ORDER BY 类别2"),
                      {category});
            break;
        case Name:
            // Only what the store holds (a negative stock is listed too).
            if (cell(row, SubCategory).trimmed().isEmpty())
                FillCombo(
                    box,
                    QStringLiteral(
                        "SELECT DISTINCT 品名 FROM 材料规格表 WHERE 类别 = ? AND 数量 <> 0 ORDER BY 品名"),
                    {category});
            else
                FillCombo(
                    box,
                    QStringLiteral(
                        "SELECT DISTINCT 品名 FROM 材料规格表 WHERE 类别 = ? AND 类别2 = ? AND 数量 <> 0 "
                        "ORDER BY 品名"),
                    {category, cell(row, SubCategory).trimmed()});
            break;
        case Grade:
            FillCombo(box, QStringLiteral("SELECT 规格 FROM 材料规格表 WHERE 品名 = ? ORDER BY 规格"),
                      {name});
            break;
        case Unit:
            FillCombo(box,
                      QStringLiteral("SELECT 单位 FROM 材料规格表 WHERE 品名 = ? AND 规格 = ? ORDER BY 编号"),
                      {name, grade});
            break;
        default:
            break;
        }
    };
    ed->entered = [this](int row, int col, QWidget* editor) {
        const QString name = cell(row, Name).trimmed(), grade = cell(row, Grade).trimmed();
        auto* box = qobject_cast<QLineEdit*>(editor);
        switch (col) {
        case Grade:
            if (name.isEmpty()) {
                Prompt::message(QStringLiteral("请选择品名"));
                return false;
            }
            break;
        case Unit:
            if (grade.isEmpty()) {
                Prompt::message(QStringLiteral("请选择品名和规格"));
                return false;
            }
            break;
        case Qty:
        case Price:
            if (name.isEmpty() || grade.isEmpty()) {
                Prompt::message(QStringLiteral("请选择品名或规格！"));
            } else if (mayPropose(row, col)) {
                const auto value = col == Qty ? BulkIssueStore::stock(name, grade)
                                              : BulkReceiptStore::averagePrice(name, grade);
                const QString text = Num::text15(value.value_or(0.0));
                setCell(row, col, text);
                if (box) box->setText(text);
                recomputeAmount(row);
            }
            break;
        case Amount:
            if (cell(row, Qty).trimmed().isEmpty() || cell(row, Price).trimmed().isEmpty()) {
                Prompt::message(QStringLiteral("请输入数量或单价！"));
            } else if (cell(row, Amount).trimmed().isEmpty()) {
                setCell(row, Amount, product(cell(row, Qty), cell(row, Price)));
                if (box) box->setText(cell(row, Amount));
            }
            break;
        default:
            break;
        }
        return true;
    };
    ed->chosen = [this](int row, int col, const QString&) {
        if (col == Name || col == Grade) materialEdited(row);
    };
    ed->validate = [this](int row, int col, QString& text) {
        if (col < Qty) return true;
        if (cell(row, Name).trimmed().isEmpty()) {
            text.clear();
            return true;
        }
        if (col == Qty && Num::val(text) <= 0) {
            Prompt::message(QStringLiteral(" 出库数量不能为0或负数，请检查！"));
            return false;
        }
        return true;
    };
    ed->written = [this](int row, int col) {
        switch (col) {
        case Name:
            if (cell(row, Name).isEmpty())
                for (int c = SubCategory; c <= Qty; ++c)
                    setCell(row, c, QString());
            materialEdited(row);
            break;
        case Grade:
            materialEdited(row);
            break;
        case Qty:
        case Price:
        case Amount:
            if (cell(row, Name).trimmed().isEmpty()) {
                for (int c = Qty; c <= Amount; ++c)
                    setCell(row, c, QString());
            } else if (col == Qty && cell(row, Price).trimmed().isEmpty()) {
                setCell(row, Amount, QStringLiteral("0")); // a quantity without a price is worth nothing yet
            } else if (col != Amount) {
                recomputeAmount(row);
            }
            break;
        default:
            break;
        }
        return true;
    };
}

QString BulkIssueForm::materialKey(int row) const {
    return cell(row, Name).trimmed() + QChar(0x1f) + cell(row, Grade).trimmed();
}

void BulkIssueForm::materialEdited(int row) {
    const QString key = materialKey(row);
    if (m_material.value(row) == key) return;
    m_material.insert(row, key);
    m_stale.insert(row, {Qty, Price});
}

bool BulkIssueForm::mayPropose(int row, int col) {
    const bool stale = m_stale[row].remove(col);
    return stale || cell(row, col).trimmed().isEmpty();
}

void BulkIssueForm::recomputeAmount(int row) {
    if (!cell(row, Qty).trimmed().isEmpty() && !cell(row, Price).trimmed().isEmpty())
        setCell(row, Amount, product(cell(row, Qty), cell(row, Price)));
}

void BulkIssueForm::linesReplaced() {
    m_material.clear();
    m_stale.clear();
    for (int r = 1; r < lineGrid()->rows(); ++r)
        if (!cell(r, Name).trimmed().isEmpty()) m_material.insert(r, materialKey(r));
}

void BulkIssueForm::lineRemoved(int row) {
    // What each line's values belong to moves up with the line.
    FormParts::shiftRowsUp(m_material, row);
    FormParts::shiftRowsUp(m_stale, row);
}

void BulkIssueForm::pickMaterials() {
    MaterialPicker::pick(PickFor::BulkIssue, this);
    linesReplaced();
    for (int r = 1; r < lineGrid()->rows(); ++r)
        if (!cell(r, Name).trimmed().isEmpty() && cell(r, Amount).trimmed().isEmpty()) recomputeAmount(r);
}

void BulkIssueForm::startedNew() {
    m_cmb[0]->setFocus();
}

void BulkIssueForm::search() {
    DocSearch::searchInto(DocSearchKind::BulkIssue, this);
}

bool BulkIssueForm::checkDocument() {
    auto refuse = [](const QString& message, QWidget* focus) {
        Prompt::information(message);
        if (focus) focus->setFocus();
        return false;
    };
    const std::pair<int, const char*> required[] = {{0, "工地名称不能为空！"},
                                                    {1, "施工单位或分包商不能为空！"},
                                                    {2, "工程进度不能为空！"},
                                                    {3, "领料人不能为空！"}};
    for (const auto& [i, message] : required)
        if (m_cmb[i]->currentText().trimmed().isEmpty()) return refuse(QString::fromUtf8(message), m_cmb[i]);
    if (m_txt[1]->text().trimmed().isEmpty()) return refuse(QStringLiteral("出库日期不能为空！"), m_txt[1]);
    if (!InputFilters::DateTextCheck(m_txt[1])) return false;
    if (gapRow() != 0) return refuse(QStringLiteral("入库明细必须顺序填写不能空行或隔行填写！"), nullptr);
    const int n = usedLines();
    for (int r = 1; r <= n; ++r) {
        if (cell(r, Amount).trimmed().isEmpty()) {
            Prompt::message(QStringLiteral("金额不能为空!"));
            return false;
        }
        const QString key = cell(r, Name).trimmed() + cell(r, Grade).trimmed();
        for (int later = r + 1; later <= n; ++later)
            if (cell(later, Name).trimmed() + cell(later, Grade).trimmed() == key)
                return refuse(QStringLiteral("材料‘") + key + QStringLiteral("’重复,请检查!"), nullptr);
    }
    return true;
}

bool BulkIssueForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) editors()->hideAll();
    }
    return DocEntryForm::eventFilter(watched, e);
}
