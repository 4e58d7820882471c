/*
 * Configures the shared issue document for sundry materials: the constructor hands IssueDocForm
 * its texts, the store's document spec and the picker and search kinds, and adds no behaviour of
 * its own.
 */
#include "sundry/SundryIssueForm.h"

#include "core/sundry/SundryIssueStore.h"

SundryIssueForm::SundryIssueForm(QWidget* parent)
    : IssueDocForm({.name = QStringLiteral("零星材料出库管理"),
                    .caption = QStringLiteral("零星材料出库管理"),
                    .heading = QStringLiteral("零星材料出库登记"),
                    .docSpec = &SundryIssueStore::docSpec(),
                    .receiver = QStringLiteral("经手人"),
                    .pick = PickFor::SundryIssue,
                    .search = DocSearchKind::SundryIssue,
                    .printTemplate = QStringLiteral("LxCkdBig"),
                    .zeroQuantity = QStringLiteral("出库数量不能为0或负数,请检查！"),
                    .needMaterial = QStringLiteral("品名或规格不能为空！")},
                   parent) {}
