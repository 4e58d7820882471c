/*
 * Loads the staff into a check list once, in the constructor, and turns the ticked rows into
 * PickedPerson values when the dialog is confirmed. Sorting reorders the same model that confirm()
 * later reads. pick() fetches the result from the dialog after its modal run, while pickSiteInto()
 * goes to GeneralChooser and does not open this dialog.
 */
#include "dialogs/PersonPicker.h"

#include "common/DialogRunner.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/dialogs/PickerStore.h"
#include "dialogs/CheckList.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/GeneralChooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PersonPickerDialog::PersonPickerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("批量选取Person"));
    setWindowTitle(QStringLiteral("选择"));

    m_list = new CheckListView(this);
    m_list->setObjectName(QStringLiteral("List"));
    m_list->listModel()->setHeaders({QStringLiteral("编号"), QStringLiteral("部门"), QStringLiteral("姓名")});
    m_list->setColumnWidthsTwips(1440);

    auto* tip = new QLabel(
        QStringLiteral("在□里打上√,为了更方便的找到您需要的记录,可以用鼠标点击列表头中任意一列进行排序"),
        this);
    tip->setObjectName(QStringLiteral("Label1"));
    tip->setWordWrap(true);
    auto* ok = DialogWidgets::button(QStringLiteral("Cmd(0)"), QStringLiteral("确定"), this);
    auto* quit = DialogWidgets::button(QStringLiteral("Cmd(1)"), QStringLiteral("退出"), this);
    // The tip takes a line of its own: beside the buttons it wrapped into a column of words.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(tip);
    layout->addLayout(buttons);
    // The height follows the font scale: 360 at scale 1, 540 at 1.5.
    resize(m_list->columnsWidth() + 60, int(360 * FormSize::fontScale(this)));

    connect(ok, &QPushButton::clicked, this, &PersonPickerDialog::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &CheckListView::headerClicked, this, &PersonPickerDialog::sortBy);

    std::vector<QStringList> rows;
    QString error;
    // A failed read does not keep the picker shut: after the message it opens with whatever rows
    // were delivered.
    if (!PickerStore::persons(&rows, &error)) Prompt::failure(QStringLiteral("查询信息出错！"), error);
    m_list->listModel()->setRows(std::move(rows));
}

// Confirming with nothing ticked is accepted too; pick() then returns an empty list, just as after
// 退出, so a caller cannot tell the two apart.
void PersonPickerDialog::confirm() {
    CheckListModel* m = m_list->listModel();
    m_picked.clear();
    for (int r : m->checkedRows()) {
        m_picked << PickedPerson{m->text(r, 0).trimmed(), m->text(r, 1), m->text(r, 2)};
        m->setChecked(r, false);
    }
    accept();
}

void PersonPickerDialog::sortBy(int column) {
    CheckListModel* m = m_list->listModel();
    std::vector<QString> keys;
    keys.reserve(size_t(m->count()));
    // One key per row in the present order, so that keys[r] belongs to row r when the model sorts.
    for (int r = 0; r < m->count(); ++r)
        keys.push_back(m->text(r, column));
    // One flag serves all columns: a first click on 编号 sets it to 1 and sorts descending, and a
    // following click on 姓名 sets it to 0 and sorts ascending.
    m_sortFlag = m_sortFlag == 1 ? 0 : 1;
    m->sortByKeys(keys, m_sortFlag == 1);
}

namespace PersonPicker {

QList<PickedPerson> pick(QWidget* parent) {
    PersonPickerDialog dlg(parent);
    if (DialogRunner::exec(&dlg) != QDialog::Accepted) return {};
    return dlg.picked();
}

// The code has no influence here; each value leads to the same site list.
bool pickSiteInto(PersonPickFor, QWidget* siteBox) {
    return GeneralChooser::pickInto(ChooserMode::Site, siteBox, {.caption = QStringLiteral("工地选取")});
}

} // namespace PersonPicker
