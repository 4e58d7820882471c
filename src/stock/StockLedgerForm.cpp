/*
 * Shows the stock ledger of one material in a modal dialog and exports it to Excel. open() builds
 * the form, has viewJg() fill the grid from LedgerStore, and then runs the dialog. While filling,
 * viewJg() also notes the value kinds of each row by grid row number, and dialogSave() hands that
 * map to the export, so grid and map must always be rebuilt together.
 */
#include "stock/StockLedgerForm.h"

#include "common/DialogRunner.h"
#include "common/Excel.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/stock/LedgerStore.h"
#include "documents/ListColumn.h"
#include "documents/MasterDataUi.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QColor kTitleColour(192, 192, 192);
const QString kFillFailed = QStringLiteral("显示明细出错！");
} // namespace

StockLedgerForm::StockLedgerForm(QWidget* parent) : QueryDialog(parent) {
    setObjectName(QStringLiteral("原材料库存明细"));
    setWindowTitle(QStringLiteral("原材料库存明细"));
    QList<QAction*> actions;
    QToolBar* bar = toolbar({QStringLiteral("数据导出"), QStringLiteral("退出")}, &actions);
    connect(actions.at(0), &QAction::triggered, this, &StockLedgerForm::dialogSave);
    connect(actions.at(1), &QAction::triggered, this, &QDialog::reject);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(0);
    m_status = new QPushButton(QStringLiteral("       系统正在导出数据，请稍后。。。。。。。。。"), m_grid);
    m_status->setObjectName(QStringLiteral("Cmd(6)"));
    m_status->setFocusPolicy(Qt::NoFocus);
    QFont f = m_status->font();
    f.setBold(true);
    f.setPointSizeF(15.75);
    m_status->setFont(f);
    m_status->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 255);"));
    m_status->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    FormSize::fitOnScreen(this, QSize(960, 600));
}

// Drops the row kinds together with the rows, as they are keyed by row number and would otherwise
// describe rows of an earlier ledger. One row remains for the captions.
void StockLedgerForm::resetGrid() {
    m_rowKinds.clear();
    m_grid->clear();
    m_grid->setRows(1);
}

bool StockLedgerForm::viewJg(const QString& category, const QString& name, const QString& grade) {
    LedgerStore::Ledger ledger;
    QString why;
    // The ledger is built before the grid is touched, and the grid is then emptied whatever the
    // outcome.
    const bool built = LedgerStore::build(category, name, grade, &ledger, &why);
    resetGrid();
    if (!built) {
        // A ledger half read is no answer: the grid stays empty.
        if (why.isEmpty())
            Prompt::information(kFillFailed, MasterDataUi::kAppTitle);
        else
            Prompt::failure(kFillFailed, why, MasterDataUi::kAppTitle);
        return false;
    }
    setGridColumns(m_grid, ledger.columns);
    // Row 0 holds the captions, so ledger row i lands in grid row i + 1: 4 ledger rows give 5 grid
    // rows, and m_rowKinds gets the keys 1 to 4.
    m_grid->setRows(1 + int(ledger.rows.size()));
    int r = 1;
    for (const LedgerStore::Row& row : ledger.rows) {
        m_grid->gridModel()->setRowTexts(r, row.cells);
        if (row.kind == LedgerStore::Row::Kind::Title) m_grid->setRowBackColor(r, kTitleColour);
        // A section without captions of its own stands under the grid's.
        m_rowKinds.insert(r, row.kinds);
        ++r;
    }
    return true;
}

// The form lives on the stack and is gone once the dialog closes. The result of viewJg() is not
// used: after a failure the user has seen the message and the dialog still opens, with an empty
// grid.
void StockLedgerForm::open(QWidget* parent, const QString& category, const QString& name,
                           const QString& grade) {
    StockLedgerForm form(parent);
    form.viewJg(category, name, grade);
    DialogRunner::exec(&form);
}

void StockLedgerForm::dialogSave() {
    const QString path = Excel::chooseExportPath(this);
    // With no path chosen nothing is exported and the status is never shown.
    if (path.isEmpty()) return;
    m_status->setText(Excel::kExporting);
    m_status->resize(m_grid->width() / 2, 60);
    m_status->move((m_grid->width() - m_status->width()) / 2, (m_grid->height() - m_status->height()) / 2);
    m_status->show();
    m_status->repaint();
    QString why;
    // Each row's cells as the ledger says they hold.
    Excel::Layout layout = Excel::gridLayout(*m_grid);
    // Replaces the row kinds of the layout taken from the grid; the keys are grid row numbers, so
    // they fit only while the rows stand as viewJg() placed them.
    layout.rowKinds = m_rowKinds;
    const Excel::Outcome outcome =
        Excel::exportWithProgress(Excel::gridRows(*m_grid), layout, path, this, &why);
    if (outcome != Excel::Outcome::Written) {
        m_status->setText(Excel::kExportFailed);
        // Only Failed brings up a message with the reason; another outcome short of Written just
        // hides the status.
        if (outcome == Excel::Outcome::Failed) Prompt::failure(Excel::kExportFailed, why);
        m_status->hide();
        return;
    }
    m_status->setText(Excel::kExportDone);
    // Leaves the success text readable for 300 ms without blocking. With m_status as the context
    // object, the call is dropped if the form is destroyed sooner.
    QTimer::singleShot(300, m_status, &QWidget::hide);
}
