#include "materials/DirectDeliveryForm.h"

#include "common/FlexGridEditors.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "dialogs/DocSearch.h"
#include "documents/SiteFields.h"
#include "materials/DirectDeliveryStore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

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
    s.listFormat = QStringLiteral(
        "^序号|^入库单号|^供应商名称|^入库日期|^付款标志|^工地名称|^采购人|^制单人|备注|^计划编号|"
        "^付款方式|^银行|^银行帐号|^领料部门|^领料人|^工程进度|^原始单号");
    s.listWidths = {1000, 1800, 2500, 2000, 1000, 1800, 1800, 1500, 2000,
                    2000, 1200, 2000, 2000, 2000, 2000, 2000, 1800};
    s.listNote = QStringLiteral("注意：用鼠标双击想要查看的单据，系统将自动显示单据的明细");
    s.printTemplate = QStringLiteral("rkdDczjzc");
    s.printQuestion = QStringLiteral("是否打印直进直出单据");
    s.printsEmpty = true;
    s.deleteTitle = QStringLiteral("警告");
    s.stockFailedTitle.clear(); // moves no stock
    v.numberLabel = QStringLiteral("单据编号：");
    v.pick = PickFor::BulkDirect;
    v.siteCaption = QStringLiteral("工地名称选取");
    v.zeroQuantity = QStringLiteral("总量不能为0,请检查！");
    v.unknownTruck = QStringLiteral("此供应商运输工具或运输工具货载未设置!");
    for (const char* name : {"工地名称", "供应商名称", "付款标志", "付款方式", "银行帐号"})
        v.labels.insert(QString::fromUtf8(name), QString::fromUtf8(name) + QStringLiteral("："));
    return v;
}

} // namespace

DirectDeliveryForm::DirectDeliveryForm(QWidget* parent) : BulkReceiptForm(deliveryVariant(), parent) {
    QWidget* p = headerPanel();
    auto* g = qobject_cast<QGridLayout*>(p->layout());
    const int row = kExtraRow;
    const QString labels[] = {QStringLiteral("领料部门："), QStringLiteral("领料人:"),
                              QStringLiteral("工程进度")};
    const QString columns[] = {QStringLiteral("施工单位"), QStringLiteral("领料人"),
                               QStringLiteral("进度标志")};
    for (int i = 0; i < 3; ++i) {
        QComboBox*& b = m_receiving[i];
        b = new QComboBox(p);
        b->setObjectName(QStringLiteral("Cmb(%1)").arg(4 + i));
        b->setEditable(true);
        b->setInsertPolicy(QComboBox::NoInsert);
        g->addWidget(new QLabel(labels[i], p), row, 2 * i);
        g->addWidget(b, row, 2 * i + 1);
        bindHeader(b, columns[i]);
        InputFilters::focusColour(b);
    }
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
    DocSearch::searchInto(DocSearchKind::BulkDirect, this);
}

bool DirectDeliveryForm::checkDocument() {
    auto refuse = [](const QString& message, QWidget* focus) {
        Prompt::information(message);
        if (focus) focus->setFocus();
        return false;
    };
    auto empty = [](QComboBox* b) { return b->currentText().trimmed().isEmpty(); };
    QComboBox* flag = box(QStringLiteral("Cmb(2)"));
    QComboBox* method = box(QStringLiteral("CmbFkFs"));
    auto* date = findChild<QLineEdit*>(QStringLiteral("Txt(1)"));
    if (empty(box(QStringLiteral("Cmb(1)")))) return refuse(QStringLiteral("供应商名称不能为空！"), nullptr);
    if (empty(flag)) return refuse(QStringLiteral("付款标志不能为空！"), flag);
    if (flag->currentText().trimmed() == QStringLiteral("已付") && empty(method))
        return refuse(QStringLiteral("付款方式不能为空！"), method);
    if (empty(box(QStringLiteral("Cmb(3)"))))
        return refuse(QStringLiteral("采购经办人不能为空！"), box(QStringLiteral("Cmb(3)")));
    if (date->text().trimmed().isEmpty()) return refuse(QStringLiteral("日期不能为空！"), date);
    for (QComboBox* b : m_receiving)
        if (empty(b)) return refuse(QStringLiteral("填写项目不能为空！"), b);
    if (!InputFilters::DateTextCheck(date)) return false;
    if (gapRow() != 0)
        return refuse(QStringLiteral("单据明细必须顺序填写不能空行或隔行填写！"),
                      findChild<QLineEdit*>(QStringLiteral("Txt(4)")));
    return true;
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
