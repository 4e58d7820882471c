/*
 * Sets up the issue form for bulk materials: the constructor hands IssueDocForm its wording,
 * picker, search kind and print template, and adds no behaviour of its own. docSpec() returns a
 * function static, so the pointer passed here stays valid.
 */
#include "materials/BulkIssueForm.h"

#include "core/materials/BulkIssueStore.h"

BulkIssueForm::BulkIssueForm(QWidget* parent)
    : IssueDocForm({.name = QStringLiteral("大材出库登记"),
                    .caption = QStringLiteral("大材出库登记"),
                    .docSpec = &BulkIssueStore::docSpec(),
                    .receiver = QStringLiteral("提货人姓名"),
                    .pick = PickFor::BulkIssue,
                    .search = DocSearchKind::BulkIssue,
                    .printTemplate = QStringLiteral("DcCkdBig"),
                    .zeroQuantity = QStringLiteral(" 出库数量不能为0或负数，请检查！"),
                    .needMaterial = QStringLiteral("请选择品名或规格！"),
                    .needAmountParts = QStringLiteral("请输入数量或单价！"),
                    .amountRequired = QStringLiteral("金额不能为空!")},
                   parent) {}
