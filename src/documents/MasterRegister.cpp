#include "documents/MasterRegister.h"

#include "common/FlexGrid.h"
#include "common/Numbers.h"
#include "common/Prompt.h"
#include "masterdata/MasterData.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>

namespace MasterRegister {

QString text(const QWidget* box) {
    if (auto* e = qobject_cast<const QLineEdit*>(box)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(box)) return c->currentText();
    return QString();
}

void setText(QWidget* box, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setText(t);
    } else if (auto* c = qobject_cast<QComboBox*>(box)) {
        // A text shown in an editable box is no choice from its list.
        c->setCurrentIndex(-1);
        c->setEditText(t);
    }
}

Control::Control(QWidget* w) : m_widget(w) {}
Control::Control(QAction* a) : m_action(a) {}

void Control::setEnabled(bool on) const {
    if (m_widget) m_widget->setEnabled(on);
    if (m_action) m_action->setEnabled(on);
}

bool Control::isEnabled() const {
    return m_widget ? m_widget->isEnabled() : m_action && m_action->isEnabled();
}

} // namespace MasterRegister

using namespace MasterRegister;

namespace {

int number(const QString& t) {
    return int(std::lround(Num::val(t.trimmed())));
}

} // namespace

MasterRegisterList::MasterRegisterList(FlexGrid* grid, Spec spec, QObject* parent)
    : QObject(parent), m_grid(grid), m_spec(std::move(spec)) {}

void MasterRegisterList::chooseOnClick() {
    connect(m_grid, &FlexGrid::cellClicked, this, [this](int r, int) { choose(r); });
}

void MasterRegisterList::chooseOnMove() {
    // Moving to another row chooses it; the grid taking the focus on its current row does not.
    connect(m_grid, &FlexGrid::currentCellChanged, this, [this](int r, int) {
        if (!m_filling && r != m_currentRow) choose(r);
    });
}

void MasterRegisterList::reset() {
    m_filling = true;
    m_grid->clear();
    if (m_spec.cols > 0) m_grid->setCols(m_spec.cols);
    m_grid->setRows(1);
    m_grid->setFormatString(m_spec.format);
    m_grid->setColWidthsForFont(m_spec.widths);
    m_currentRow = m_grid->row();
    m_filling = false;
}

void MasterRegisterList::load(const QList<QStringList>& rows, bool selectFirst) {
    reset();
    m_filling = true;
    {
        const QSignalBlocker quiet(m_grid);
        for (const QStringList& r : rows)
            m_grid->addRow(r);
        if (selectFirst && m_grid->rows() > 1) m_grid->setCurrentCell(1, 0);
    }
    m_currentRow = m_grid->row();
    m_filling = false;
}

int MasterRegisterList::rowOf(int no) const {
    for (int r = 1; r < m_grid->rows(); ++r)
        if (!m_grid->textMatrix(r, 0).isEmpty() && number(m_grid->textMatrix(r, 0)) == no) return r;
    return -1;
}

void MasterRegisterList::apply(const Switch& s) {
    for (Role r : s.on)
        m_spec.buttons[r].setEnabled(true);
    for (Role r : s.off)
        m_spec.buttons[r].setEnabled(false);
}

void MasterRegisterList::show(int row) {
    for (const auto& [col, box] : m_spec.cells) {
        const QString cell = m_grid->textMatrix(row, col);
        setText(box, m_spec.trimCells ? cell.trimmed() : cell);
    }
}

bool MasterRegisterList::choose(int row) {
    if (m_filling) return false;
    m_currentRow = row;
    if (row < 1 || row >= m_grid->rows()) return false;
    if (m_spec.skipEmptyRows && m_grid->textMatrix(row, 0).isEmpty()) return false;
    show(row);
    if (m_spec.chooseChanges) *m_mode = Change;
    if (m_spec.chosen) m_spec.chosen(row);
    apply(m_spec.onChoose);
    if (m_spec.focusOnChoose) m_spec.focusOnChoose->setFocus();
    return true;
}

void MasterRegisterList::startAdd() {
    *m_mode = Add;
    for (QWidget* box : m_spec.clearOnAdd)
        setText(box, QString());
    if (m_spec.numberBox && m_spec.next) setText(m_spec.numberBox, QString::number(m_spec.next()));
    if (m_spec.adding) m_spec.adding();
    apply(m_spec.onAdd);
    if (m_spec.focusOnAdd) m_spec.focusOnAdd->setFocus();
}

void MasterRegisterList::startModify() {
    if (m_spec.focusOnAdd) m_spec.focusOnAdd->setFocus();
    apply(m_spec.onModify);
    *m_mode = Change;
}

bool MasterRegisterList::checkRequired() {
    for (const Required& r : m_spec.required) {
        if (!text(r.box).isEmpty()) continue;
        if (m_spec.refuseAsInformation)
            Prompt::information(r.message);
        else
            Prompt::message(r.message);
        if (r.enable) r.box->setEnabled(true);
        r.box->setFocus();
        return false;
    }
    return true;
}

bool MasterRegisterList::write() {
    if (*m_mode == None && !m_spec.saveWithoutMode) return false;
    return MasterData::tell(m_spec.store(*m_mode), MasterData::kSaveFailed);
}

bool MasterRegisterList::save() {
    if (!checkRequired()) return false;
    if (m_spec.check && !m_spec.check()) return false;
    if (!write()) {
        if (m_spec.refused) m_spec.refused();
        return false;
    }
    if (m_spec.refresh) m_spec.refresh();
    if (m_spec.askContinue && Prompt::question(MasterData::kContinue, m_spec.continueTitle)) {
        startAdd();
        return true;
    }
    if (m_spec.finished) m_spec.finished();
    apply(m_spec.afterSave);
    return true;
}

void MasterRegisterList::takeCurrentRow() {
    m_currentRow = m_grid->row();
}

bool MasterRegisterList::remove() {
    if (!MasterData::tell(m_spec.remove(), MasterData::kDeleteFailed)) return false;
    if (m_spec.removed)
        m_spec.removed();
    else if (m_spec.refresh)
        m_spec.refresh();
    apply(m_spec.afterDelete);
    return true;
}
