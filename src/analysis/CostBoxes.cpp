/*
 * Supplies the parts from which cost sheets are built: the site and method choice, captions, and a
 * set of figure boxes found by key. A form creates its boxes from a table of positions, then has
 * computeInto write the store's figures into them. Each box shows either a figure or a failure
 * mark, and clearing a box removes both.
 */
#include "analysis/CostBoxes.h"

#include "common/FormQueries.h"
#include "common/Prompt.h"
#include "core/analysis/CostStore.h"
#include "core/common/Clock.h"
#include "core/documents/ListStore.h"
#include "documents/MasterDataUi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace CostBoxes {

// Both combo boxes start with nothing selected, so the user has to choose. The returned row has no
// parent; the form must add it to its own layout.
Choice choice(QWidget* form) {
    Choice c;
    c.site = new QComboBox(form);
    c.site->setObjectName(QStringLiteral("Cmb"));
    FillCombo(c.site, ListStore::sites());
    c.site->setCurrentIndex(-1);
    c.method = new QComboBox(form);
    c.method->setObjectName(QStringLiteral("CmbFs"));
    c.method->addItems({QStringLiteral("按出库"), QStringLiteral("按入库")});
    c.method->setCurrentIndex(-1);
    c.method->setMinimumWidth(120);
    c.row = new QHBoxLayout;
    c.row->addWidget(new QLabel(QStringLiteral("请选择工地名称"), form));
    c.row->addWidget(c.site, 1);
    c.row->addStretch(1);
    c.row->addWidget(new QLabel(QStringLiteral("请选择材料统计方式："), form));
    c.row->addWidget(c.method);
    return c;
}

// An empty result tells the caller to stop; the user has already been prompted. The method is
// reset so that it is picked anew after the site.
QString Choice::chosenSite() const {
    const QString s = site->currentText().trimmed();
    if (s.isEmpty()) {
        method->setCurrentIndex(-1);
        Prompt::message(QStringLiteral("请选择工地名称"), MasterDataUi::kAppTitle);
        site->setFocus();
    }
    return s;
}

bool Choice::byIssue() const {
    // Must match the entry added in choice(); any other text, including no selection, counts as by
    // receipt.
    return method->currentText() == QStringLiteral("按出库");
}

QLabel* sheetTitle(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; text-decoration: underline;"));
    return l;
}

QLabel* sheetCell(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setFrameShape(QFrame::Box);
    return l;
}

QLineEdit* box(QWidget* parent, const QString& name) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setAlignment(Qt::AlignCenter);
    return b;
}

void Boxes::create(QWidget* parent, QGridLayout* grid, std::span<const Box> declared) {
    // Keeps a view of the table, not a copy, so the table must outlive the boxes; a static array
    // does.
    m_declared = declared;
    for (const Box& d : declared) {
        QLineEdit* b = box(parent, QString::fromUtf8(d.name));
        if (!d.tabStop) b->setFocusPolicy(Qt::ClickFocus);
        // A negative row leaves the box out of the grid, though it is still created and found by
        // key.
        if (d.row >= 0) grid->addWidget(b, d.row, d.column, d.rowSpan, d.columnSpan);
        m_boxes.insert(d.key, b);
        m_all.append(b);
    }
}

const Box& Boxes::declared(Key key) const {
    for (const Box& d : m_declared)
        if (d.key == key) return d;
    // Asking for a key outside the declared table is undefined behaviour, so callers must pass
    // declared keys only.
    Q_UNREACHABLE();
}

void Boxes::clear(std::optional<Key> kept) const {
    // With no kept key, every key differs from the empty optional and all boxes are cleared.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (it.key() != kept) CostBoxes::clear(it.value());
}

// Undoes all that markFailed sets, not just the text, so an old failure cannot show beside a new
// figure.
void clear(QLineEdit* box) {
    box->clear();
    box->setPlaceholderText({});
    box->setToolTip({});
    box->setStyleSheet({});
}

// The reason goes into the tooltip and the mark into the placeholder, so the box's text stays
// empty and is not read as a figure.
void markFailed(QLineEdit* box, const QString& reason) {
    box->clear();
    box->setPlaceholderText(kFailed);
    box->setToolTip(reason);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #ffe0e0; }"));
}

// Returns false if any figure that has a box failed; the others are still filled in.
bool computeInto(const Boxes& boxes, const QString& site, bool byIssue, QString* why) {
    bool complete = true;
    for (const CostStore::SheetFigure& f : CostStore::costSheet(site, byIssue, Clock::today())) {
        QLineEdit* b = boxes[keyOf(f.item)];
        // A sheet need not show every figure; one without a box is skipped and its failure does
        // not count.
        if (!b) continue;
        if (f.figure) {
            clear(b);
            b->setText(f.text);
            continue;
        }
        markFailed(b, f.figure.error);
        // Only the first failure's reason is passed on; later ones remain in their boxes'
        // tooltips.
        if (complete && why) *why = f.figure.error;
        complete = false;
    }
    return complete;
}

} // namespace CostBoxes
