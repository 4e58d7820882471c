/*
 * Asks for a site and a material class, then fetches the merged plan lines for that pair. merge()
 * checks both choices, runs the query and keeps the choices and lines in m_result before closing.
 * An accepted dialog therefore has at least one line for the caller to show.
 */
#include "purchase/PlanMergeDialog.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/documents/SiteLists.h"
#include "core/purchase/PlanStore.h"
#include "documents/FormParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

PlanMergeDialog::PlanMergeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("采购计划合并条件"));
    setWindowTitle(QStringLiteral("采购计划合并条件"));
    auto* frame = new QGroupBox(QStringLiteral("请选择合并条件"), this);
    m_site = new QComboBox(frame);
    m_site->setObjectName(QStringLiteral("Cmb(0)"));
    m_site->setEditable(true);
    m_site->addItems(SiteLists::sites());
    // Filling the box selects its first entry; clearing the text makes the user choose a site,
    // which merge() checks for.
    m_site->setEditText(QString());
    m_class = new QComboBox(frame);
    m_class->setObjectName(QStringLiteral("Cmb(1)"));
    m_class->addItems({PlanStore::kClassBulk, PlanStore::kClassSundry});
    // No selection means an empty current text, the case merge() turns away.
    m_class->setCurrentIndex(-1);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("工地(项目)名称："), m_site);
    form->addRow(QStringLiteral("材料类别："), m_class);
    auto* ok = FormParts::fieldButton(QStringLiteral("Cmd"), QStringLiteral("确定"), this);
    auto* quit = FormParts::fieldButton(QStringLiteral("Button1"), QStringLiteral("退出"), this);
    connect(ok, &QPushButton::clicked, this, &PlanMergeDialog::merge);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons);
    InputFilters::enterAsTab(this);
}

void PlanMergeDialog::merge() {
    if (m_site->currentText().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("请选择要合并的工地（或项目）名称！"));
        m_site->setFocus();
        return;
    }
    if (m_class->currentText().trimmed().isEmpty()) {
        Prompt::message(QStringLiteral("请选择要合并的材料类别！"));
        m_class->setFocus();
        return;
    }
    QString err;
    const auto lines = PlanQueryStore::mergedLines(m_site->currentText(), m_class->currentText(), &err);
    // A failed query leaves the dialog open with its choices, so the user can try again.
    if (!lines) {
        Prompt::failure(QStringLiteral("查询信息出错！"), err);
        return;
    }
    m_result = {m_site->currentText(), m_class->currentText(), *lines};
    // No lines is not an error, but it closes as a rejection, so the caller does not switch to an
    // empty merged view.
    if (lines->isEmpty()) {
        Prompt::message(QStringLiteral("系统中没有发生您所选择的工地名称和材料类别，请核实！"));
        reject();
        return;
    }
    accept();
}
