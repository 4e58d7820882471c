/*
 * Collects up to three names and a period, and prints the asset purchases that match them. The
 * constructor lays out the inputs and ties the confirm button to run(). That method reads the
 * inputs, has AssetStore gather the lines and hands the outcome to showReport.
 */
#include "assets/AssetReportForm.h"

#include "common/FormQueries.h"
#include "common/InputFilters.h"
#include "core/assets/AssetStore.h"
#include "dialogs/ReportConditions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using namespace ReportConditions;

AssetReportForm::AssetReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("固定资产报表"));
    InputFilters::escapeKeepsTyping(this);
    setWindowTitle(QStringLiteral("固定资产明细报表"));
    auto* g = new QGridLayout(this);
    m_supplier = box(g, QStringLiteral("Cmbgys"), QStringLiteral("供应商名称"), 0);
    // The suppliers the assets are bought from, not those of sundry materials.
    chooserButton(g, QStringLiteral("Cmdgys"), m_supplier, ChooserMode::AssetSupplier,
                  QStringLiteral("供应商选取"), 0);
    m_site = box(g, QStringLiteral("CmbGd"), QStringLiteral("工地名称"), 1);
    chooserButton(g, QStringLiteral("cmdgd"), m_site, ChooserMode::Site, QStringLiteral("工地项目选取"), 1);
    m_name = box(g, QStringLiteral("Cmbmc"), QStringLiteral("资产名称"), 2);
    FillCombo(m_name, AssetStore::assetNames());
    // Emptied after the fill, since a combo that receives its first items shows one of them, and
    // that name would then narrow the report unasked.
    m_name->setEditText(QString());
    periodAndButtons(this, g, 3, &m_from, &m_to, [this] { run(); });
}

void AssetReportForm::run() {
    QString start, end, err;
    // A period that is not accepted ends the run before the store is asked for anything.
    if (!period(m_from, m_to, &start, &end)) return;
    const std::optional<PrintTable> n = AssetStore::fillReport(
        m_supplier->currentText(), m_site->currentText(), m_name->currentText(), start, end, &err);
    // The optional and err go on together without a test here, so a failed fill is left to
    // showReport as well.
    showReport(this, n, err, QStringLiteral("gdzcmx"), start, end);
}
