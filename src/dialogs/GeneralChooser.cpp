/*
 * Lets the user pick one master record from a grid and gives its name, or a bank account's name
 * and number, back to the calling form. The mode decides the columns, captions, register form and
 * query; columnsOf() both lays out the grid and turns the chosen row back into a record. The
 * constructor, each edit of the filter and add() go through rebuild(), which queries PickerStore
 * afresh. confirm() stores the pick before it closes the dialog, and choose(), on which the field
 * helpers rest, reads that stored pick.
 */
#include "dialogs/GeneralChooser.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/dialogs/PickerStore.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "dialogs/RegisteredForms.h"
#include "documents/MasterRegister.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Choice = PickerStore::Choice;
using MasterRegister::member;

// The list of a mode: its number and name, a bank account's number between them.
RecordColumns<Choice> columnsOf(ChooserMode mode) {
    // confirm() reads a row back through these same columns, so a field that the pick needs must
    // have its column here: the account is known only because mode 0 shows it.
    if (mode == ChooserMode::BankAccount)
        return {{.caption = QStringLiteral("^编号"), .width = 1000, .member = member(&Choice::no)},
                {.caption = QStringLiteral("<银行帐号"), .width = 3500, .member = member(&Choice::account)},
                {.caption = QStringLiteral("<银行名称"), .width = 3200, .member = member(&Choice::name)}};
    // The widths here add up to 7650 and those of the bank list to 7700, the figure the
    // constructor sizes the window from.
    const QString name = mode == ChooserMode::Site ? QStringLiteral("<工地项目名称")
                         : mode == ChooserMode::SubcontractParty || mode == ChooserMode::Contractor
                             ? QStringLiteral("<分包商名称")
                             : QStringLiteral("<供应商名称");
    return {{.caption = QStringLiteral("^编号"), .width = 1000, .member = member(&Choice::no)},
            {.caption = name, .width = 6650, .member = member(&Choice::name)}};
}

// Used only when the options bring no caption. The default branch takes the supplier modes,
// carriers and rental firms included.
QString defaultCaption(ChooserMode mode) {
    switch (mode) {
    case ChooserMode::BankAccount:
        return QStringLiteral("银行帐号查询");
    case ChooserMode::Site:
        return QStringLiteral("工地项目选取");
    case ChooserMode::SubcontractParty:
    case ChooserMode::Contractor:
        return QStringLiteral("分包商选取");
    default:
        return QStringLiteral("供应商选取");
    }
}

// What the list holds, as its note names it.
QString pickedThing(ChooserMode mode) {
    switch (mode) {
    case ChooserMode::BankAccount:
        return QStringLiteral("银行帐号");
    case ChooserMode::Site:
        return QStringLiteral("工地项目");
    case ChooserMode::SubcontractParty:
    case ChooserMode::Contractor:
        return QStringLiteral("分包商");
    default:
        return QStringLiteral("供应商");
    }
}

// The register's tab that add() opens and leaves visible, and whose rights decide whether the
// button shows; -1 names no single tab, and add() then hides none.
int addTab(ChooserMode mode) {
    return mode == ChooserMode::Site ? -1 : 0;
}

} // namespace

// An empty result does not hide the button: the constructor shows it without asking for rights,
// and add() then skips the form and only rebuilds the list.
QString GeneralChooserDialog::addForm(ChooserMode mode) {
    switch (mode) {
    case ChooserMode::BankAccount:
        return QStringLiteral("银行帐管理");
    case ChooserMode::BulkSupplier:
    case ChooserMode::SundrySupplier:
    case ChooserMode::RentalFirm:
    case ChooserMode::AssetSupplier:
        return QStringLiteral("供应商管理");
    case ChooserMode::Site:
        return QStringLiteral("建筑工地参数设置");
    default:
        return {};
    }
}

GeneralChooserDialog::GeneralChooserDialog(ChooserMode mode, const ChooserOptions& options, QWidget* parent)
    : QDialog(parent), m_mode(mode) {
    setObjectName(QStringLiteral("银行帐号查询"));
    setWindowTitle(options.caption.isEmpty() ? defaultCaption(mode) : options.caption);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSF"));
    m_grid->setSelection(FlexGrid::Selection::Row);
    // Sorting does not upset the choice, as confirm() takes the cells from the grid row itself and
    // keeps no index into the query's result.
    m_grid->setSortOnHeaderClick(true);

    auto* filterLabel = new QLabel(QStringLiteral("名称关键字快速查询"), this);
    filterLabel->setObjectName(QStringLiteral("LabPm"));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("TxtPm"));
    QWidget* filterStrip =
        DialogWidgets::strip(QStringLiteral("VsToolBar1(1)"), this, {{filterLabel, 0}, {m_filter, 1}});

    m_add = DialogWidgets::button(QStringLiteral("CmdAdd"), QStringLiteral("添加"), this);
    auto* ok = DialogWidgets::button(QStringLiteral("Cmd1"), QStringLiteral("确定"), this);
    auto* note =
        new QLabel(QStringLiteral("选中") + pickedThing(mode) +
                       QStringLiteral("，点击确定按钮即可。为了方便找到您需要的记录，可以点击列表头中"
                                      "任意一列进行排序。"),
                   this);
    note->setObjectName(QStringLiteral("Label1(1)"));
    note->setWordWrap(true);
    QWidget* buttonStrip =
        DialogWidgets::strip(QStringLiteral("VsToolBar1(0)"), this, {{m_add, 0}, {ok, 0}, {note, 1}});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(filterStrip);
    layout->addWidget(buttonStrip);
    resize(FormSize::scaledPixels(this, 7700) + 30, int(420 * FormSize::fontScale(this)));

    const QString form = addForm(mode);
    // A list with no register of its own (every supplier, contractors, transport firms) still shows
    // 添加, which then only lists the records again.
    m_add->setVisible(options.showAdd && (form.isEmpty() || RegisteredForms::mayOpen(form, addTab(mode))));

    connect(ok, &QPushButton::clicked, this, &GeneralChooserDialog::confirm);
    connect(m_add, &QPushButton::clicked, this, &GeneralChooserDialog::add);
    // Each change of the text runs a new query; the list is not narrowed in memory.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { rebuild(true); });
    rebuild(false);
}

// Empties the grid and fills it from the store. The format, widths and column kinds are set again
// before the rows go in, and the filter box must already exist, as its text is read even for an
// unfiltered list.
void GeneralChooserDialog::rebuild(bool filtered) {
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(0);
    const RecordColumns<Choice> columns = columnsOf(m_mode);
    m_grid->setFormatString(columns.format());
    m_grid->setColWidthsForFont(columns.widths());
    // Codes and names, as the chooser's records hold them: none is read off a caption.
    m_grid->declareColKinds(columns.kinds());
    m_grid->setCurrentCell(0, 0);

    QList<Choice> found;
    const QString word = m_filter->text().trimmed();
    QString error;
    // A null word asks for the whole list; a filtered call passes the trimmed text, even when it
    // is empty.
    const bool ok = PickerStore::choices(int(m_mode), filtered ? &word : nullptr, &found, &error);
    for (const QStringList& r : columns.rows(found))
        m_grid->addRow(r);
    // The current cell goes back to the header row, so that "确定" does nothing until the user has
    // chosen a row.
    m_grid->setCurrentCell(0, 0);
    // The message comes last, when the grid is already laid out and holds whatever rows were read.
    if (!ok) Prompt::failure(QStringLiteral("查询信息出错！"), error);
}

void GeneralChooserDialog::confirm() {
    const int r = m_grid->row();
    // Row 0 is the header, so right after a rebuild this returns with the dialog still open and no
    // pick stored.
    if (r < m_grid->fixedRows() || r >= m_grid->rows()) return;
    QStringList cells;
    for (int c = 0; c < m_grid->cols(); ++c)
        cells << m_grid->textMatrix(r, c);
    const Choice chosen = columnsOf(m_mode).fromCells(cells);
    ChooserPick p;
    p.name = chosen.name;
    // The number handed out is the account, not the 编号 in the first column; in the other modes it
    // stays empty.
    if (m_mode == ChooserMode::BankAccount) p.no = chosen.account;
    m_pick = p;
    accept();
}

void GeneralChooserDialog::add() {
    const QString form = addForm(m_mode);
    // A register opened from here shows its register tab alone, whatever else the rights allow.
    const int tab = addTab(m_mode);
    if (!form.isEmpty())
        RegisteredForms::open(form, tab, [tab](QDialog* d) {
            // The tabs are hidden through the first tab widget found in the form; with tab -1, or
            // without such a widget, the form stays as it is.
            if (auto* tabs = d->findChild<QTabWidget*>(); tabs && tab >= 0)
                for (int i = 0; i < tabs->count(); ++i)
                    tabs->setTabVisible(i, i == tab);
        });
    // Runs in every case, so a record just added shows up in the list.
    rebuild(false);
}

namespace GeneralChooser {

std::optional<ChooserPick> choose(ChooserMode mode, const ChooserOptions& options, QWidget* parent) {
    GeneralChooserDialog dlg(mode, options, parent);
    DialogRunner::exec(&dlg);
    // The stored pick decides, not the dialog's result code: closing the window leaves it empty.
    // It is returned by value, as the dialog ends with this function.
    return dlg.pick();
}

bool withPick(ChooserMode mode, const std::function<void(const ChooserPick&)>& use,
              const ChooserOptions& options, QWidget* parent) {
    const auto p = choose(mode, options, parent);
    if (!p) return false;
    use(*p);
    return true;
}

// The field's window becomes the parent. With a null field the chooser has no parent, the write
// does nothing, and a pick still gives true.
bool pickInto(ChooserMode mode, QWidget* nameField, const ChooserOptions& options) {
    return withPick(
        mode, [nameField](const ChooserPick& p) { FieldAccess::setText(nameField, p.name); }, options,
        nameField ? nameField->window() : nullptr);
}

bool pickBankInto(QWidget* bankNameField, QWidget* accountField, const ChooserOptions& options) {
    // The first field that exists supplies the parent window, so either may be missing; setText()
    // passes over the null one.
    QWidget* parent = bankNameField  ? bankNameField->window()
                      : accountField ? accountField->window()
                                     : nullptr;
    return withPick(
        ChooserMode::BankAccount,
        [=](const ChooserPick& p) {
            FieldAccess::setText(bankNameField, p.name);
            FieldAccess::setText(accountField, p.no);
        },
        options, parent);
}

} // namespace GeneralChooser
