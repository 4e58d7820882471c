#include "dialogs/MaterialPicker.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "dialogs/CallerControls.h"
#include "dialogs/CheckList.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/PickerStore.h"
#include "dialogs/RegisteredForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

namespace {

using Order = PickerStore::Order;

const QString kBulk = QStringLiteral("大材");
const QString kSundry = QStringLiteral("零星材料");
const QString kRental = QStringLiteral("租赁材料");
const QString kCatalogue = QStringLiteral("原材料参数设置");
const QString kAppTitle = QStringLiteral("Corvane");

enum class Field { Category, SubCategory, Name, Grade, Unit, AvgPrice, Stock, Price, StockWhenReturn };

struct CodeSpec {
    QString category;        // fixed category; empty: the request's
    QString categoryControl; // where the request's category is read (and the focus goes)
    QString subCategoryControl;
    bool categoryRequired = false;
    QString supplierControl;
    bool supplierRequired = false;
    QString businessTypeControl;
    bool nonZeroStock = false;
    Order order = Order::ClassThenName;
    bool productNames = false;
    bool filter = true;
    int keyCol = -1; // grid codes
    std::vector<std::pair<int, Field>> cols;
    std::vector<std::pair<QString, Field>> fields; // single codes
};

CodeSpec fixedList(const QString& category, std::vector<std::pair<QString, Field>> fields,
                   Order order = Order::ClassThenName, bool filter = true, bool nonZero = false) {
    CodeSpec s;
    s.category = category;
    s.order = order;
    s.filter = filter;
    s.nonZeroStock = nonZero;
    s.fields = std::move(fields);
    return s;
}

CodeSpec chosenCategory(const QString& control, std::vector<std::pair<QString, Field>> fields, Order order) {
    CodeSpec s;
    s.categoryControl = control;
    s.categoryRequired = true;
    s.order = order;
    s.fields = std::move(fields);
    return s;
}

CodeSpec gridList(const QString& category, int keyCol, std::vector<std::pair<int, Field>> cols) {
    CodeSpec s;
    s.category = category;
    s.keyCol = keyCol;
    s.cols = std::move(cols);
    return s;
}

const std::map<PickFor, CodeSpec>& specs() {
    static const std::map<PickFor, CodeSpec> m = [] {
        using F = Field;
        std::map<PickFor, CodeSpec> t;
        const std::vector<std::pair<int, Field>> bulkLine{
            {0, F::Name}, {1, F::Grade}, {6, F::Unit}, {9, F::SubCategory}, {7, F::Price}};
        const std::vector<std::pair<int, Field>> sundryLine{
            {0, F::Name}, {1, F::Grade}, {2, F::Unit}, {6, F::SubCategory}, {4, F::Price}};
        const std::vector<std::pair<int, Field>> issueLine{
            {0, F::SubCategory}, {1, F::Name}, {2, F::Grade}, {3, F::Unit}, {4, F::Stock}, {5, F::AvgPrice}};

        CodeSpec plan = gridList(
            {}, 1, {{1, F::Name}, {2, F::Grade}, {3, F::Unit}, {5, F::AvgPrice}, {7, F::SubCategory}});
        plan.categoryControl = QStringLiteral("Cmb(1)");
        plan.categoryRequired = true;
        t[PickFor::PurchasePlan] = plan;

        CodeSpec receipt = gridList(kBulk, 0, bulkLine);
        receipt.supplierControl = QStringLiteral("Cmb(1)");
        t[PickFor::BulkReceipt] = receipt;
        CodeSpec sundryReceipt = gridList(kSundry, 0, sundryLine);
        sundryReceipt.supplierControl = QStringLiteral("Cmb(1)");
        sundryReceipt.supplierRequired = true;
        t[PickFor::SundryReceipt] = sundryReceipt;
        CodeSpec bulkDirect = receipt;
        bulkDirect.supplierRequired = true;
        t[PickFor::BulkDirect] = bulkDirect;
        t[PickFor::SundryDirect] = sundryReceipt;

        CodeSpec bulkIssue = gridList(kBulk, 1, issueLine);
        bulkIssue.nonZeroStock = true;
        t[PickFor::BulkIssue] = bulkIssue;
        CodeSpec sundryIssue = gridList(kSundry, 1, issueLine);
        sundryIssue.nonZeroStock = true;
        t[PickFor::SundryIssue] = sundryIssue;

        CodeSpec rental = gridList(
            kRental, 1,
            {{0, F::SubCategory}, {1, F::Name}, {2, F::Grade}, {3, F::Unit}, {4, F::StockWhenReturn}});
        rental.businessTypeControl = QStringLiteral("Cmb(2)");
        t[PickFor::RentalDocument] = rental;

        CodeSpec stocktake = gridList({}, 1, {{1, F::Name}, {2, F::Grade}, {3, F::Unit}, {4, F::Stock}});
        stocktake.categoryControl = QStringLiteral("CmbPD(0)");
        stocktake.subCategoryControl = QStringLiteral("Cmblb");
        stocktake.categoryRequired = true;
        t[PickFor::Stocktake] = stocktake;

        const auto c = [](const char16_t* s) { return QString::fromUtf16(s); };
        t[PickFor::LossEntry] = chosenCategory(QStringLiteral("CmbBS(1)"),
                                               {{c(u"CmbBS(2)"), F::Name},
                                                {c(u"CmbBS(3)"), F::Grade},
                                                {c(u"TxtBs(1)"), F::Unit},
                                                {c(u"TxtBs(3)"), F::AvgPrice},
                                                {c(u"TxtBs(2)"), F::Stock}},
                                               Order::Name);
        t[PickFor::LossQuery] =
            chosenCategory(QStringLiteral("CmbTj(2)"),
                           {{c(u"CmbTj(3)"), F::Name}, {c(u"CmbTj(4)"), F::Grade}}, Order::ClassThenName);
        t[PickFor::SupplierPriceList] = chosenCategory(
            QStringLiteral("CmbJG(0)"),
            {{c(u"CmbJG(2)"), F::Name}, {c(u"CmbJG(3)"), F::Grade}, {c(u"CmbDw"), F::Unit}}, Order::Name);
        t[PickFor::Lending] = fixedList(kSundry, {{c(u"Cmb(0)"), F::Name},
                                                  {c(u"Cmb(1)"), F::Grade},
                                                  {c(u"Cmb(6)"), F::Unit},
                                                  {c(u"Txt(2)"), F::Stock}});
        t[PickFor::ToolReturn] = fixedList(kSundry,
                                           {{c(u"Cmb(0)"), F::Name},
                                            {c(u"Cmb(1)"), F::Grade},
                                            {c(u"Cmb(7)"), F::Unit},
                                            {c(u"Txt(2)"), F::Stock}},
                                           Order::Name, false);

        const std::vector<std::pair<QString, Field>> nameSpec{{c(u"Combo1(0)"), F::Name},
                                                              {c(u"Combo1(1)"), F::Grade}};
        const std::vector<std::pair<QString, Field>> nameOnly{{c(u"Combo1"), F::Name}};
        const std::vector<std::pair<QString, Field>> nameSpecClass{
            {c(u"Combo1(0)"), F::Name}, {c(u"Combo1(1)"), F::Grade}, {c(u"CmbLb"), F::SubCategory}};
        const std::vector<std::pair<QString, Field>> classNameSpec{
            {c(u"CmbLb"), F::SubCategory}, {c(u"Combo1(0)"), F::Name}, {c(u"Combo1(1)"), F::Grade}};

        t[PickFor::BulkIssueDetailReport] = fixedList(kBulk, nameSpec);
        t[PickFor::BulkIssueSummaryReport] = fixedList(kBulk, nameSpec);
        t[PickFor::BulkReceiptDetailReport] = fixedList(kBulk, nameOnly);
        t[PickFor::BulkReceiptSummaryReport] = fixedList(kBulk, nameOnly);
        t[PickFor::BulkReturn] = fixedList(kBulk, {{c(u"Txt(5)"), F::SubCategory},
                                                   {c(u"Cmb(2)"), F::Name},
                                                   {c(u"Cmb(3)"), F::Grade},
                                                   {c(u"Cmb(6)"), F::Unit}});
        t[PickFor::BulkReturnDetailReport] = fixedList(kBulk, nameSpecClass);
        t[PickFor::BulkReturnSummaryReport] = fixedList(kBulk, nameSpecClass);
        t[PickFor::SundryIssueRegister] = fixedList(kSundry,
                                                    {{c(u"Txt(6)"), F::SubCategory},
                                                     {c(u"Cmb(0)"), F::Name},
                                                     {c(u"Cmb(1)"), F::Grade},
                                                     {c(u"Cmb(6)"), F::Unit},
                                                     {c(u"Txt(2)"), F::Stock}},
                                                    Order::ClassThenName, false, true);
        t[PickFor::SundryInOutDetailReport] = fixedList(kSundry, classNameSpec);
        t[PickFor::SundryInOutSummaryReport] = fixedList(kSundry, classNameSpec);
        t[PickFor::SundryReturn] = fixedList(kSundry, {{c(u"Txt(6)"), F::SubCategory},
                                                       {c(u"Cmb(0)"), F::Name},
                                                       {c(u"Cmb(1)"), F::Grade},
                                                       {c(u"Cmb(6)"), F::Unit}});
        t[PickFor::SundryReturnDetailReport] = fixedList(kSundry, nameSpec);
        t[PickFor::SundryReturnSummaryReport] = fixedList(kSundry, nameSpec);
        t[PickFor::SundryDirectDetailReport] = fixedList(kSundry, nameSpec, Order::Name);
        t[PickFor::SundryDirectSummaryReport] = fixedList(kSundry, nameSpec);
        t[PickFor::BulkDirectDetailReport] = fixedList(kBulk, nameOnly);
        t[PickFor::BulkDirectSummaryReport] = fixedList(kBulk, nameOnly);

        CodeSpec stock =
            chosenCategory(QStringLiteral("Cmb(0)"), {{c(u"Cmb(1)"), F::Name}, {c(u"Cmb(2)"), F::Grade}},
                           Order::ClassThenName);
        stock.subCategoryControl = QStringLiteral("Cmb(3)");
        t[PickFor::StockQuery] = stock;

        CodeSpec names = fixedList(
            {}, {{c(u"CmbSL(0)"), F::Category}, {c(u"CmbSL(3)"), F::SubCategory}, {c(u"CmbSL(1)"), F::Name}},
            Order::None, false);
        names.productNames = true;
        t[PickFor::CatalogueProductName] = names;

        t[PickFor::RentalRegister] = fixedList(kRental, {{c(u"Txt(5)"), F::SubCategory},
                                                         {c(u"Cmb(2)"), F::Name},
                                                         {c(u"Cmb(3)"), F::Grade},
                                                         {c(u"Cmb(4)"), F::Unit}});
        CodeSpec summary = fixedList({}, {{c(u"Cmb(3)"), F::Name}}, Order::None, false);
        summary.categoryControl = QStringLiteral("Cmb(1)");
        summary.subCategoryControl = QStringLiteral("Cmb(2)");
        t[PickFor::SiteMaterialSummary] = summary;
        return t;
    }();
    return m;
}

const CodeSpec& specOf(PickFor code) {
    return specs().at(code);
}

PickerStore::ListSpec listSpec(PickFor code, const MaterialPickRequest& request) {
    const CodeSpec& s = specOf(code);
    PickerStore::ListSpec l;
    l.category = s.category.isEmpty() ? request.category : s.category;
    if (!s.subCategoryControl.isEmpty()) l.subCategory = request.subCategory;
    l.nonZeroStock = s.nonZeroStock;
    l.order = s.order;
    l.productNames = s.productNames;
    return l;
}

QString fieldValue(const PickedMaterial& m, Field f, const MaterialPickRequest& request) {
    switch (f) {
    case Field::Category:
        return m.category;
    case Field::SubCategory:
        return m.subCategory;
    case Field::Name:
        return m.name;
    case Field::Grade:
        return m.grade;
    case Field::Unit:
        return m.unit;
    case Field::AvgPrice:
        return m.avgPrice;
    case Field::Stock:
    case Field::StockWhenReturn:
        return m.stock;
    case Field::Price:
        return PickerStore::supplierPrice(m.name, m.grade, request.supplier, m.avgPrice);
    }
    return {};
}

// The precondition of the code: false after its message, the focus on the blank input.
bool inputsPresent(PickFor code, QWidget* form, const MaterialPickRequest& request) {
    const CodeSpec& s = specOf(code);
    if (s.categoryRequired && request.category.trimmed().isEmpty()) {
        CallerControls::setFocus(form, s.categoryControl);
        Prompt::information(QStringLiteral("请选择材料类别！"),
                            code == PickFor::StockQuery ? kAppTitle : QString());
        return false;
    }
    if (s.supplierRequired && request.supplier.trimmed().isEmpty()) {
        CallerControls::setFocus(form, s.supplierControl);
        Prompt::information(QStringLiteral("请选择供应商！"));
        return false;
    }
    return true;
}

int writeIntoGrid(PickFor code, FlexGrid* grid, const MaterialPickRequest& request,
                  const QList<PickedMaterial>& items) {
    const CodeSpec& s = specOf(code);
    int taken = 0;
    for (const PickedMaterial& m : items) {
        int free = -1;
        for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
            if (grid->textMatrix(r, s.keyCol).isEmpty()) {
                free = r;
                break;
            }
        }
        if (free < 0) break;
        for (const auto& [col, field] : s.cols) {
            if (field == Field::StockWhenReturn && request.businessType != QStringLiteral("还")) continue;
            grid->setTextMatrix(free, col, fieldValue(m, field, request));
        }
        ++taken;
    }
    return taken;
}

int writeIntoFields(PickFor code, QWidget* form, const MaterialPickRequest& request,
                    const PickedMaterial& m) {
    for (const auto& [name, field] : specOf(code).fields) {
        if (!CallerControls::setText(form, name, fieldValue(m, field, request))) {
            qWarning("material picker: the calling form has no field %s", qPrintable(name));
            return 0;
        }
    }
    return 1;
}

QString asciiLower(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).unicode() >= 'A' && s.at(i).unicode() <= 'Z') {
            QString out = s;
            for (qsizetype k = i; k < out.size(); ++k)
                if (out.at(k).unicode() >= 'A' && out.at(k).unicode() <= 'Z')
                    out[k] = QChar(out.at(k).unicode() + ('a' - 'A'));
            return out;
        }
    }
    return s;
}

} // namespace

bool MaterialPickerDialog::isGridCode(PickFor code) {
    return specOf(code).keyCol >= 0;
}

bool MaterialPickerDialog::offersFilter(PickFor code) {
    return specOf(code).filter;
}

MaterialPickerDialog::MaterialPickerDialog(PickFor code, const MaterialPickRequest& request, QWidget* parent)
    : QDialog(parent), m_code(code), m_request(request) {
    setObjectName(QStringLiteral("批量选取"));
    const bool single = !isGridCode(code) || code == PickFor::RentalDocument;
    setWindowTitle(single ? QStringLiteral("单一选取") : QStringLiteral("批量选取"));

    using DialogWidgets::button;
    m_add = button(QStringLiteral("CmdAdd"), QStringLiteral("增加"), this);
    auto* quit = button(QStringLiteral("Cmd(1)"), QStringLiteral("退出"), this);
    auto* ok = button(QStringLiteral("Cmd(0)"), QStringLiteral("确定"), this);
    auto* tip = new QLabel(
        QStringLiteral("在□里打上√,为了更方便的找到您需要的记录,可以用鼠标点击列表头中任意一列进行排序"),
        this);
    tip->setObjectName(QStringLiteral("Label1"));
    QWidget* top = DialogWidgets::strip(QStringLiteral("VsToolBar1(0)"), this,
                                        {{m_add, 0}, {quit, 0}, {ok, 0}, {tip, 1}});

    m_list = new CheckListView(this);
    m_list->setObjectName(QStringLiteral("List"));
    if (specOf(code).productNames)
        m_list->listModel()->setHeaders({QStringLiteral("编号"), QStringLiteral("类别"),
                                         QStringLiteral("二级类"), QStringLiteral("品名")});
    else
        m_list->listModel()->setHeaders({QStringLiteral("编号"), QStringLiteral("二级类别"),
                                         QStringLiteral("品名"), QStringLiteral("规格"),
                                         QStringLiteral("单位"), QStringLiteral("单位平均价格"),
                                         QStringLiteral("数量")});
    m_list->setColumnWidthsTwips(1440);

    m_filterLabel = new QLabel(QStringLiteral("编号或品名关键字快速查找"), this);
    m_filterLabel->setObjectName(QStringLiteral("LabPm"));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("TxtPm"));
    QWidget* bottom =
        DialogWidgets::strip(QStringLiteral("VsToolBar1(1)"), this, {{m_filterLabel, 0}, {m_filter, 1}});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(bottom);
    resize(m_list->columnsWidth() + 40, int(420 * FormSize::fontScale(this)));

    m_filterLabel->setVisible(offersFilter(code));
    m_filter->setVisible(offersFilter(code));
    m_add->setVisible(!specOf(code).productNames && RegisteredForms::mayOpen(kCatalogue, 2));

    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &MaterialPickerDialog::confirm);
    connect(m_add, &QPushButton::clicked, this, &MaterialPickerDialog::addMaterial);
    connect(m_list, &CheckListView::headerClicked, this, &MaterialPickerDialog::sortBy);
    connect(m_filter, &QLineEdit::textChanged, this, [this] {
        if (!offersFilter(m_code)) return;
        m_filtered = true;
        showFiltered();
    });
    reload();
}

void MaterialPickerDialog::reload() {
    m_filterBase.clear();
    const PickerStore::ListSpec list = listSpec(m_code, m_request);
    std::vector<QStringList> rows;
    QString error;
    const bool same = list.order == PickerStore::Order::ClassThenName;
    if (!m_filtered && !PickerStore::load(list, &rows, &error))
        Prompt::failure(QStringLiteral("查询信息出错！"), error);
    // The rows the key word filters are read with the list, so that no keystroke waits for them.
    if (offersFilter(m_code)) readFilterBase(same && !m_filtered ? &rows : nullptr);
    if (m_filtered) {
        showFiltered();
        return;
    }
    m_list->listModel()->setRows(std::move(rows));
    m_sortFlag = 0;
}

void MaterialPickerDialog::readFilterBase(const std::vector<QStringList>* listed) {
    std::vector<QStringList> read;
    if (!listed) {
        PickerStore::ListSpec list = listSpec(m_code, m_request);
        list.order = PickerStore::Order::ClassThenName;
        QString error;
        if (!PickerStore::load(list, &read, &error)) Prompt::failure(QStringLiteral("查询信息出错！"), error);
        listed = &read;
    }
    m_filterBase.reserve(listed->size());
    for (const QStringList& r : *listed)
        m_filterBase.push_back({r, asciiLower(r.value(2)), r.value(0).mid(1)});
}

// The key word finds the materials whose 品名 or 编号 contains it, as LIKE '%word%' would:
// ASCII letters without regard to case, every other character ("%", "_", quotes) as itself.
void MaterialPickerDialog::showFiltered() {
    const QString word = asciiLower(m_filter->text().trimmed());
    std::vector<QStringList> shown;
    shown.reserve(m_filterBase.size());
    for (const FilterRow& f : m_filterBase)
        if (f.name.contains(word) || f.no.contains(word)) shown.push_back(f.cells);
    m_list->listModel()->setRows(std::move(shown));
    m_sortFlag = 0;
}

PickedMaterial MaterialPickerDialog::picked(int row) const {
    const CheckListModel* m = m_list->listModel();
    PickedMaterial p;
    p.no = m->text(row, 0).trimmed();
    if (specOf(m_code).productNames) {
        p.category = m->text(row, 1);
        p.subCategory = m->text(row, 2);
        p.name = m->text(row, 3);
        return p;
    }
    p.subCategory = m->text(row, 1);
    p.name = m->text(row, 2);
    p.grade = m->text(row, 3);
    p.unit = m->text(row, 4);
    p.avgPrice = m->text(row, 5);
    p.stock = m->text(row, 6);
    return p;
}

void MaterialPickerDialog::confirm() {
    std::vector<int> ticked = m_list->listModel()->checkedRows();
    if (ticked.empty() || !m_sink) return;
    const bool grid = isGridCode(m_code);
    if (!grid) ticked.resize(1);
    QList<PickedMaterial> items;
    for (int r : ticked)
        items << picked(r);
    const int taken = m_sink(items);
    for (int i = 0; i < taken && i < int(ticked.size()); ++i)
        m_list->listModel()->setChecked(ticked[size_t(i)], false);
    if (grid && taken < items.size())
        Prompt::information(QStringLiteral("明细行已满，还有%1种材料没有加入，请先保存或删除空行后再选取！")
                                .arg(items.size() - taken));
}

void MaterialPickerDialog::sortBy(int column) {
    CheckListModel* m = m_list->listModel();
    std::vector<QString> keys;
    keys.reserve(size_t(m->count()));
    for (int r = 0; r < m->count(); ++r) {
        const QString t = m->text(r, column);
        keys.push_back(column == 0 ? Num::formatText(t, QStringLiteral("000000000000")) : t);
    }
    m_sortFlag = m_sortFlag == 0 ? 1 : 0;
    m->sortByKeys(keys, m_sortFlag == 1);
    for (int r = 0; r < m->count(); ++r)
        m->setText(r, 0, Num::text15(Num::val(m->text(r, 0))));
}

void MaterialPickerDialog::addMaterial() {
    RegisteredForms::open(
        kCatalogue, 2, [](QDialog* f) { CallerControls::setVisible(f, QStringLiteral("CmdLoad"), false); });
    reload();
}

namespace MaterialPicker {

MaterialPickRequest requestFrom(PickFor code, QWidget* form) {
    const CodeSpec& s = specOf(code);
    MaterialPickRequest r;
    if (!s.categoryControl.isEmpty()) r.category = CallerControls::text(form, s.categoryControl);
    if (!s.subCategoryControl.isEmpty()) r.subCategory = CallerControls::text(form, s.subCategoryControl);
    if (!s.supplierControl.isEmpty()) r.supplier = CallerControls::text(form, s.supplierControl);
    if (!s.businessTypeControl.isEmpty()) r.businessType = CallerControls::text(form, s.businessTypeControl);
    return r;
}

bool pickIntoGrid(PickFor code, FlexGrid* grid, const MaterialPickRequest& request) {
    if (!grid || !MaterialPickerDialog::isGridCode(code)) return false;
    QWidget* form = grid->window();
    if (!inputsPresent(code, form, request)) return false;
    MaterialPickerDialog dlg(code, request, form);
    dlg.setSink([code, grid, request](const QList<PickedMaterial>& items) {
        return writeIntoGrid(code, grid, request, items);
    });
    DialogRunner::exec(&dlg);
    return true;
}

bool pickIntoFields(PickFor code, QWidget* form, const MaterialPickRequest& request) {
    if (!form || MaterialPickerDialog::isGridCode(code)) return false;
    if (!inputsPresent(code, form, request)) return false;
    MaterialPickerDialog dlg(code, request, form);
    dlg.setSink([code, form, request](const QList<PickedMaterial>& items) {
        return items.isEmpty() ? 0 : writeIntoFields(code, form, request, items.first());
    });
    DialogRunner::exec(&dlg);
    return true;
}

bool pick(PickFor code, QWidget* form) {
    const MaterialPickRequest request = requestFrom(code, form);
    if (MaterialPickerDialog::isGridCode(code))
        return pickIntoGrid(code, CallerControls::grid(form, QStringLiteral("MSH")), request);
    return pickIntoFields(code, form, request);
}

} // namespace MaterialPicker
