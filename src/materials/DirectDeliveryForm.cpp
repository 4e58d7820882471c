#include "materials/DirectDeliveryForm.h"

#include "common/FlexGridEditors.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/db/Columns.h"
#include "core/materials/DirectDeliveryStore.h"
#include "dialogs/DocSearch.h"
#include "documents/SiteFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <iterator>

namespace {

const DocSpec& deliverySpec() {
    static const DocSpec s =
        DirectDeliveryStore::docSpec([](const QString& question) { return Prompt::question(question); });
    return s;
}

BulkReceiptForm::Variant deliveryVariant() {
    BulkReceiptForm::Variant v = BulkReceiptForm::receiptVariant();
    DocEntryForm::Setup& s = v.setup;
    s.name = QStringLiteral("大材直进直出管理");
    s.caption = QStringLiteral("大材直进直出管理");
    s.heading = QStringLiteral("大材直进直出登记");
    s.docSpec = &deliverySpec();
    s.keepLineCount = true;
    // The receipt's lines, narrower where a delivery's figures are short.
    const int widths[] = {1500, 1400, 700, 1400, 900, 1400, 900, 1400, 1500, 1200};
    for (qsizetype c = 0; c < s.lineColumns.size() && c < qsizetype(std::size(widths)); ++c)
        s.lineColumns[c].width = widths[c];
    // The receipt's list, with where the material went before the original number.
    const ListColumn original = s.list.takeLast();
    s.list += DirectDeliveryForm::receivingList() << original;
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的单据，系统将自动显示单据的明细");
    s.printTemplate = QStringLiteral("rkdDczjzc");
    s.printQuestion = QStringLiteral("是否打印直进直出单据");
    s.deleteTitle = QStringLiteral("警告");
    s.stockFailedTitle.clear(); // moves no stock
    v.numberLabel = QStringLiteral("单据编号：");
    v.pick = PickFor::BulkDirect;
    v.siteCaption = QStringLiteral("工地名称选取");
    v.zeroQuantity = QStringLiteral("总量不能为0,请检查！");
    v.unknownTruck = QStringLiteral("此供应商运输工具或运输工具货载未设置!");
    for (const char* name : {"工地名称", "供应商名称", "付款标志", "付款方式", "银行帐号"})
        v.labels.insert(QString::fromUtf8(name), QString::fromUtf8(name) + QStringLiteral("："));
    s.lineGapMessage = QStringLiteral("单据明细必须顺序填写不能空行或隔行填写！");
    // Where the material goes, in the row the receipt leaves free.
    v.adjustFields = [](QList<HeaderField>& fields) {
        for (HeaderField& f : fields)
            if (f.column == Col::DirectDelivery::date) f.required = QStringLiteral("日期不能为空！");
        fields += DirectDeliveryForm::receivingFields(QStringLiteral("填写项目不能为空！"));
    };
    return v;
}

} // namespace

QList<ListColumn> DirectDeliveryForm::receivingList() {
    return {{QStringLiteral("^领料部门"), 2000},
            {QStringLiteral("^领料人"), 2000},
            {QStringLiteral("^工程进度"), 2000}};
}

QList<HeaderField> DirectDeliveryForm::receivingFields(const QString& required) {
    const int row = BulkReceiptForm::kExtraRow;
    using K = HeaderField::Kind;
    return {{.column = Col::DirectDelivery::builder,
             .name = QStringLiteral("Cmb(4)"),
             .kind = K::Combo,
             .label = QStringLiteral("领料部门："),
             .row = row,
             .col = 0,
             .required = required},
            {.column = Col::DirectDelivery::receiver,
             .name = QStringLiteral("Cmb(5)"),
             .kind = K::Combo,
             .label = QStringLiteral("领料人:"),
             .row = row,
             .col = 2,
             .required = required},
            {.column = Col::DirectDelivery::progress,
             .name = QStringLiteral("Cmb(6)"),
             .kind = K::Combo,
             .label = QStringLiteral("工程进度"),
             .row = row,
             .col = 4,
             .required = required}};
}

DirectDeliveryForm::DirectDeliveryForm(QWidget* parent) : DirectDeliveryForm(deliveryVariant(), parent) {}

DirectDeliveryForm::DirectDeliveryForm(const Variant& variant, QWidget* parent)
    : BulkReceiptForm(variant, parent) {
    for (int i = 0; i < 3; ++i)
        m_receiving[i] = box(QStringLiteral("Cmb(%1)").arg(4 + i));
    m_siteFields = new SiteFields(
        {box(QStringLiteral("Cmb(0)")), m_receiving[0], m_receiving[1], m_receiving[2]},
        {.noSite = QStringLiteral("工地名称不能为空，请选择工地名称！"), .siteGetsFocus = true}, this);
    m_siteFields->entering = [this] { editors()->hideAll(); };
    // Typed or chosen, but no Tab stops.
    for (const char* name : {"Txt(1)", "TxtBank", "TxtBankNo"})
        findChild<QLineEdit*>(QString::fromLatin1(name))->setFocusPolicy(Qt::ClickFocus);
    resetForm();
}

void DirectDeliveryForm::clearExtra() {
    BulkReceiptForm::clearExtra();
    // Emptying the form frees the site a loaded delivery had fixed.
    box(QStringLiteral("Cmb(0)"))->setEnabled(true);
    findChild<QToolButton*>(QStringLiteral("cmdgd"))->setEnabled(true);
}

void DirectDeliveryForm::loaded(const DocRecord& doc) {
    BulkReceiptForm::loaded(doc);
    // The site of a saved delivery is not changed in the form, neither typed nor chosen.
    findChild<QToolButton*>(QStringLiteral("cmdgd"))->setEnabled(false);
}

QComboBox* DirectDeliveryForm::box(const QString& name) const {
    return findChild<QComboBox*>(name);
}

void DirectDeliveryForm::search() {
    searchWithTotal(DocSearchKind::BulkDirect);
}

bool DirectDeliveryForm::confirmSave(const DocRecord&) {
    // The plan a delivery is taken against is a proposal of lines, not a limit; but a new one
    // must name one. A saved delivery keeps the plan it was saved with, none included.
    QComboBox* plan = box(QStringLiteral("CmbJH"));
    if (planMode() && isNewDocument() && plan->currentText().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("请选择采购计划！"));
        plan->setFocus();
        return false;
    }
    return true;
}
