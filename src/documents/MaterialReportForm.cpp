/*
 * Builds a dialog of report conditions from a Definition and opens the report they lead to. The
 * constructor lays out a row for each distinct box of all the modes, then the two dates and
 * whichever option groups the definition calls for; applyMode fits the rows to the chosen mode.
 * Rows and declarations are tied together by the combo's object name, which boxOf looks up in the
 * current mode. Lists are read through refillList, on a mode change and again when the user enters
 * a box, because their content can depend on other boxes. run gathers the texts into a request,
 * and the store answers with a status that decides between a message and the report.
 */
#include "documents/MaterialReportForm.h"

#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/reports/MaterialReportStore.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/MaterialPicker.h"
#include "documents/FormRegistry.h"
#include "documents/MaterialTargets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/common/Clock.h"
#include "core/common/DateUtil.h"

using namespace MaterialReports;

namespace {

QRadioButton* option(const QString& name, const QString& caption, QButtonGroup* group, int id,
                     QWidget* parent) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    group->addButton(b, id);
    // The first option starts checked, so a group has an answer before the user touches it.
    if (id == 0) b->setChecked(true);
    return b;
}

QString chooserCaption(Chooser c) {
    switch (c) {
    case Chooser::Site:
        return QStringLiteral("工地选取");
    case Chooser::Contractor:
        return QStringLiteral("分包商选取");
    case Chooser::BulkSupplier:
    case Chooser::SundrySupplier:
    case Chooser::RentalFirm:
        return QStringLiteral("供应商选取");
    case Chooser::None:
        break;
    }
    return {};
}

ChooserMode chooserMode(Chooser c) {
    switch (c) {
    case Chooser::BulkSupplier:
        return ChooserMode::BulkSupplier;
    case Chooser::SundrySupplier:
        return ChooserMode::SundrySupplier;
    case Chooser::Contractor:
        return ChooserMode::Contractor;
    case Chooser::RentalFirm:
        return ChooserMode::RentalFirm;
    case Chooser::Site:
    case Chooser::None:
        break;
    }
    return ChooserMode::Site;
}

} // namespace

MaterialReportForm::MaterialReportForm(const Definition& def, QWidget* parent) : QDialog(parent), m_def(def) {
    setObjectName(def.formName);
    setWindowTitle(def.caption);
    if (!def.closeBox) setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* outer = new QVBoxLayout(this);

    // With a single mode no buttons are made and m_modes stays null; mode() and run() then take
    // index 0.
    if (def.modes.size() > 1) {
        m_modes = new QButtonGroup(this);
        auto* row = new QHBoxLayout;
        for (int i = 0; i < def.modes.size(); ++i)
            row->addWidget(option(QStringLiteral("Op(%1)").arg(i), def.modes[i].caption, m_modes, i, this));
        outer->addLayout(row);
        // idClicked comes from a click and not from setChecked, so building the buttons does not
        // run applyMode while the rows are still missing.
        connect(m_modes, &QButtonGroup::idClicked, this, [this] { applyMode(true); });
    }
    if (def.paidOptions) {
        m_paid = new QButtonGroup(this);
        auto* row = new QHBoxLayout;
        const QStringList captions{QStringLiteral("全部"), QStringLiteral("已付款"),
                                   QStringLiteral("未付款")};
        for (int i = 0; i < 3; ++i)
            row->addWidget(option(QStringLiteral("Opt(%1)").arg(i), captions[i], m_paid, i, this));
        outer->addLayout(row);
    }

    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    // Every box of every mode, in the order of the first mode.
    QList<Box> boxes;
    // A box is known by its name, so modes that share a name share one row: modes with boxes A, B
    // and B, C give the rows A, B, C. Whether the row is editable, has a chooser button or
    // completes while typing comes from the first declaration met; label and chooser caption are
    // set again for each mode by applyMode.
    for (const Mode& m : def.modes)
        for (const Box& b : m.boxes) {
            bool known = false;
            for (const Box& k : boxes)
                known = known || k.name == b.name;
            if (!known) boxes << b;
        }
    for (const Box& b : boxes) {
        Row r;
        r.label = new QLabel(b.label, this);
        r.combo = new QComboBox(this);
        r.combo->setObjectName(b.name);
        r.combo->setEditable(b.editable);
        r.combo->setMinimumWidth(180);
        r.combo->installEventFilter(this);
        if (b.focusColour) InputFilters::focusColour(r.combo);
        // Taken before the row is appended, so the same number is the grid line and the position
        // in m_rows. The chooser's handler captures this index and not the row, because r is a
        // local that is copied into the list below.
        const int index = int(m_rows.size());
        grid->addWidget(r.label, index, 0);
        grid->addWidget(r.combo, index, 1);
        if (b.chooser != Chooser::None) {
            const QString name = !b.button.isEmpty()    ? b.button
                                 : b.role == Role::Site ? QStringLiteral("cmd(0)")
                                                        : QStringLiteral("cmd(1)");
            r.chooser = DialogWidgets::button(name, chooserCaption(b.chooser), this);
            r.chooser->setFocusPolicy(Qt::ClickFocus);
            connect(r.chooser, &QPushButton::clicked, this, [this, index] { choose(index); });
            grid->addWidget(r.chooser, index, 2);
        } else if (b.role == Role::ProductName) {
            auto* load = DialogWidgets::button(QStringLiteral("CmdLoad"), QStringLiteral("材料选取"), this);
            load->setFocusPolicy(Qt::ClickFocus);
            connect(load, &QPushButton::clicked, this, [this] { pickMaterial(); });
            grid->addWidget(load, index, 2);
        }
        // A combo that is not editable has no line edit. textEdited is emitted for typing but not
        // for text set by code, so refilling the list cannot set off this handler again.
        if (b.typeAhead && r.combo->lineEdit())
            connect(r.combo->lineEdit(), &QLineEdit::textEdited, this,
                    [combo = r.combo](const QString& text) {
                        FieldAccess::refill(combo, MaterialReportStore::productNamesLike(text));
                    });
        m_rows << r;
    }

    const QString today = DateUtil::shortDate(Clock::today());
    const int dateRow = int(m_rows.size());
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(i == 0 && def.startEmpty ? QString() : today, this);
        box->setObjectName(i == 0 ? def.startDateBox : def.endDateBox);
        InputFilters::focusColour(box);
        box->installEventFilter(this);
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("开始日期") : QStringLiteral("结束日期"), this),
                        dateRow + i, 0);
        grid->addWidget(box, dateRow + i, 1);
        // Enter steps from box to box; the buttons beside them are clicked.
        auto* pick = DialogWidgets::datePickButton(QStringLiteral("Command1(%1)").arg(i), box, this);
        pick->setFocusPolicy(Qt::ClickFocus);
        grid->addWidget(pick, dateRow + i, 2);
        (i == 0 ? m_start : m_end) = box;
    }

    // The views are built once, from the first mode, and are not rebuilt on a switch. The checked
    // id goes to the store as a plain index, so it has to mean the same view in the other modes.
    if (def.modes.first().views.size() > 1) {
        m_viewFrame = new QGroupBox(QStringLiteral("报表显示方式"), this);
        m_viewFrame->setObjectName(QStringLiteral("Frame1"));
        m_views = new QButtonGroup(this);
        auto* row = new QHBoxLayout(m_viewFrame);
        const auto& views = def.modes.first().views;
        for (int i = 0; i < views.size(); ++i)
            row->addWidget(
                option(QStringLiteral("Optfs(%1)").arg(i), views[i].caption, m_views, i, m_viewFrame));
        outer->addWidget(m_viewFrame);
    }

    auto* buttons = new QHBoxLayout;
    auto* ok = DialogWidgets::button(def.runButton, QStringLiteral("确定"), this);
    auto* quit = DialogWidgets::button(def.closeButton, QStringLiteral("退出"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &MaterialReportForm::run);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    InputFilters::enterAsTab(this);
    // Runs last because it needs the finished rows and the checked mode button; false leaves the
    // boxes uncleared while their lists are filled for the first time.
    applyMode(false);
}

void MaterialReportForm::registerAll(FormRegistry& registry) {
    // The factory keeps a reference to its definition and uses it when the form is opened, so the
    // list all() returns must outlive the registry.
    for (const Definition& d : all())
        registry.add(d.formName,
                     [&d](QWidget* parent) -> QDialog* { return new MaterialReportForm(d, parent); });
}

const Mode& MaterialReportForm::mode() const {
    // checkedId() is -1 when nothing is checked; qMax turns that into the first mode.
    const int i = m_modes ? qMax(0, m_modes->checkedId()) : 0;
    return m_def.modes[i];
}

// A null result means the current mode does not use the box; applyMode, refillList and choose rely
// on it to disable or skip a row.
const Box* MaterialReportForm::boxOf(const QString& name) const {
    for (const Box& b : mode().boxes)
        if (b.name == name) return &b;
    return nullptr;
}

void MaterialReportForm::pickMaterial() {
    QList<MaterialField> targets;
    // Targets are gathered at the click, from the current mode, so a row that this mode does not
    // use is not filled by the picker.
    if (m_def.pickedSubCategory)
        for (const Row& r : m_rows)
            if (const Box* b = boxOf(r.combo->objectName()); b && b->column == QStringLiteral("类别2"))
                targets.append({r.combo, MaterialValue::SubCategory});
    if (QComboBox* c = comboOf(Role::ProductName)) targets.append({c, MaterialValue::Name});
    if (QComboBox* c = comboOf(Role::Grade)) targets.append({c, MaterialValue::Grade});
    MaterialPicker::pick(PickFor(m_def.pickerCode), {}, this, MaterialTargets::intoFields(targets));
}

// Finds the first row whose declaration in the current mode has this role; the same combo can play
// another role, or none, in another mode.
QComboBox* MaterialReportForm::comboOf(Role role) const {
    for (const Row& r : m_rows) {
        const Box* b = boxOf(r.combo->objectName());
        if (b && b->role == role) return r.combo;
    }
    return nullptr;
}

// A new mode relabels the boxes, enables those it uses, and (on a switch) starts from empty
// boxes; the period stays as typed (receipts or issues, loans or repayments of the same days, never
// every date unasked), and the 二级类别 stays and narrows the new mode.
void MaterialReportForm::applyMode(bool clear) {
    // Rows are cleared and refilled from top to bottom, so a list that follows another box sees
    // its new state here only when that box stands above it. Entering the list later reads it
    // again.
    for (int i = 0; i < m_rows.size(); ++i) {
        Row& r = m_rows[i];
        const Box* b = boxOf(r.combo->objectName());
        r.label->setEnabled(b);
        r.combo->setEnabled(b);
        if (b) {
            r.label->setText(b->label);
            if (r.chooser) r.chooser->setText(chooserCaption(b->chooser));
        }
        // A box the new mode does not use is cleared too; keeping the text takes keptOnSwitch in
        // the new mode's own declaration.
        if (clear && !(b && b->keptOnSwitch)) {
            r.combo->clear();
            r.combo->setEditText(QString());
        }
        if (b) refillList(i, false);
    }
}

// A list is read afresh from what the panel shows now; lists that need another box say so when
// entered and leave the box's list as it was.
void MaterialReportForm::refillList(int row, bool entering) {
    QComboBox* combo = m_rows[row].combo;
    const Box* b = boxOf(combo->objectName());
    if (!b || b->list == ListSource::None) return;
    // The boxes other lists follow, each with the text of the panel it gives.
    using Panel = MaterialReportStore::PanelText;
    static const std::pair<Role, QString Panel::*> followed[] = {{Role::Site, &Panel::site},
                                                                 {Role::Department, &Panel::department},
                                                                 {Role::ProductName, &Panel::productName}};
    Panel panel;
    // A role without a box in this mode leaves its text empty, and the store judges from the panel
    // whether something it needs is missing.
    for (const auto& [role, text] : followed)
        if (QComboBox* c = comboOf(role)) panel.*text = c->currentText();
    const auto answer = MaterialReportStore::list(m_def, mode(), *b, panel);
    if (!answer.missing.isEmpty()) {
        // Opening the form or switching modes refills lists before the user could fill the boxes
        // they depend on, so a missing one is reported only on entering.
        if (!entering) return;
        // Role::Other stands for no box to go to: the message is shown and the focus stays where
        // it is.
        if (QComboBox* target = answer.goTo == Role::Other ? nullptr : comboOf(answer.goTo))
            target->setFocus(Qt::OtherFocusReason);
        Prompt::message(answer.missing);
        return;
    }
    FieldAccess::refill(combo, answer.items);
}

void MaterialReportForm::choose(int row) {
    const Box* b = boxOf(m_rows[row].combo->objectName());
    // The chooser button is not disabled along with its combo, so a click in a mode without this
    // box ends here.
    if (!b) return;
    GeneralChooser::pickInto(chooserMode(b->chooser), m_rows[row].combo,
                             {.caption = chooserCaption(b->chooser)});
}

bool MaterialReportForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The focus coming back from a message box or the box's own list is no entering.
        if (InputFilters::enteredByUser(event)) {
            if (auto* date = qobject_cast<QLineEdit*>(watched)) {
                date->selectAll();
            } else {
                for (int i = 0; i < m_rows.size(); ++i)
                    if (m_rows[i].combo == watched) refillList(i, true);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MaterialReportForm::keyPressEvent(QKeyEvent* event) {
    // Escape closes an open list, never the panel with the conditions typed into it.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler rejects the dialog on Escape, so the key is accepted here and not
        // passed on; 退出 still closes the form.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MaterialReportForm::run() {
    MaterialReportStore::Request r;
    r.def = &m_def;
    r.mode = m_modes ? qMax(0, m_modes->checkedId()) : 0;
    r.view = m_views ? qMax(0, m_views->checkedId()) : 0;
    r.paid = m_paid ? qMax(0, m_paid->checkedId()) : 0;
    // applyMode has disabled the boxes the current mode does not use, so their texts stay out of
    // the request.
    for (const Row& row : m_rows)
        if (row.combo->isEnabled()) r.values.append({row.combo->objectName(), row.combo->currentText()});
    using Request = MaterialReportStore::Request;
    for (const auto& [box, text] :
         {std::pair{m_start, &Request::startDate}, std::pair{m_end, &Request::endDate}})
        r.*text = box->text();
    r.maker = app().currentUser.personName;

    using S = MaterialReportStore::Outcome::Status;
    // The dates go in as typed and the store checks them; a bad one comes back as a status telling
    // which box it was.
    const auto o = MaterialReportStore::run(r);
    switch (o.status) {
    case S::BadStartDate:
    case S::BadEndDate:
        // The definition decides whether a bad date is shown as a failure of the whole report or
        // handed to the date check of the box concerned.
        if (m_def.badDateFails)
            Prompt::failure(kFillFailed, {}, m_def.failureTitle);
        else
            InputFilters::DateTextCheck(o.status == S::BadStartDate ? m_start : m_end);
        return;
    case S::NoRows:
        if (m_def.noRowWarningIcon)
            Prompt::warning(m_def.noRowMessage);
        else
            Prompt::message(m_def.noRowMessage);
        return;
    case S::Failed:
        Prompt::failure(kFillFailed, o.reason, m_def.failureTitle);
        return;
    case S::Ready:
        break;
    }
    // Unpriced materials do not stop the report: the user is told first, then it opens.
    if (!o.unpriced.isEmpty())
        Prompt::message(MaterialReportStore::unpricedMessage(o.unpriced), QStringLiteral("Corvane"));
    ReportFormulas formulas;
    for (const auto& [name, value] : o.formulas)
        formulas.add(name, value);
    // Nothing here closes the dialog, so the conditions stay in place for another run.
    OpenReport(o.templateName, o.table, formulas, ReportOptions().parent(this));
}
