/*
 * Runs a register whose rows are known by number and supplier, with the differences between tabs
 * supplied through Store. A derived tab calls makeBar(), then makeList(), before anything else
 * here. The steps share m_loaded, the key of the chosen row: choosing sets it, adding and
 * showAll() clear it, and deleting and numbering depend on it.
 */
#include "suppliers/SupplierRowsTab.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "core/db/Columns.h"
#include "documents/FormParts.h"

#include <QAction>
#include <QToolBar>

using namespace MasterRegister;

SupplierRowsTab::SupplierRowsTab(QWidget* form, Store store) : QWidget(form), m_form(form), m_store(store) {}

// Handlers match captions by position, so the empty slots keep the later ones in line. They read
// m_list only when clicked, as it is made later.
QToolBar* SupplierRowsTab::makeBar(const QString& name, const QString& deleteQuestion, bool withClose) {
    QStringList captions{QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                         QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新")};
    if (withClose) captions << QStringLiteral("退出");
    return FormParts::toolbar(this, name, captions, &m_bar,
                              {[this] { m_list->startAdd(); },
                               {},
                               [this, deleteQuestion] {
                                   if (Prompt::question(deleteQuestion)) m_list->remove();
                               },
                               [this] { m_list->save(); },
                               {},
                               [this] { refresh(); }});
}

void SupplierRowsTab::makeList(FlexGrid* grid, MasterRegisterList::Setup s) {
    s.adding = [this] { m_loaded.reset(); };
    // The tab's own step is captured before being replaced, and runs once m_loaded holds the new
    // key.
    s.chosen = [this, chosen = s.chosen](int row) {
        m_loaded = m_store.key(*m_list, row);
        if (chosen) chosen(row);
    };
    // With no row loaded the store is not called and the missing-row message is returned.
    s.remove = [this] {
        return m_loaded ? m_store.remove(*m_loaded) : StoreOutcome::fail(SupplierStore::kMissingRow);
    };
    s.refresh = [this] { refresh(); };
    s.bindBar(m_bar);
    s.onChoose = {{AddRole, ModifyRole, DeleteRole, SaveRole}, {}};
    s.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole}};
    s.trimCells = true;
    m_list = new MasterRegisterList(grid, std::move(s), m_form);
    m_list->chooseOnClick();
    m_list->chooseOnMove();
}

void SupplierRowsTab::showAll() {
    m_loaded.reset();
    m_list->load(m_store.rows({}));
    m_list->setMode(MasterRegisterList::None);
    m_list->apply({{AddRole}, {ModifyRole, DeleteRole, SaveRole}});
}

void SupplierRowsTab::showSupplier(int no) {
    m_list->load(m_store.rows(no));
}

bool SupplierRowsTab::numberForSupplier() {
    const QString name = m_list->text(Col::Supplier::name).trimmed();
    if (name.isEmpty())
        return FormParts::refuse(QStringLiteral("供应商名称不能为空！"), m_list->field(Col::Supplier::name));
    // With row 3 of A loaded, picking B shows B's next number, and going back to A shows 3 again.
    const bool own = m_loaded && m_loaded->supplier == name;
    m_list->setText(m_store.number, QString::number(own ? m_loaded->no : m_store.next(name)));
    return true;
}

void SupplierRowsTab::renumber() {
    const QString name = m_list->text(Col::Supplier::name).trimmed();
    const QString no = m_list->text(m_store.number);
    // With row 3 of A loaded and B typed, a number still at 3 is replaced by B's next; one already
    // changed to 7 is kept.
    if (no.trimmed().isEmpty() || (m_loaded && m_loaded->supplier != name && wholeNumber(no) == m_loaded->no))
        m_list->setText(m_store.number, QString::number(m_store.next(name)));
}
