/*
 * Supplies the toolbar, the button rules and the page head that a tab puts around its
 * MasterRegisterList. A tab makes the bar first, passes its actions to bindButtons while filling
 * the Setup, and creates the list last.
 */
#include "assets/AssetParts.h"

#include "documents/ContractFormParts.h"
#include "documents/MasterDataUi.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace MasterRegister;

namespace AssetParts {

// Takes the address of the tab's list pointer because the bar is built before the list exists.
// Each action reads the pointer when it is clicked, so the tab must have set it by then.
QToolBar* registerBar(QWidget* page, const QString& name, MasterRegisterList* const* list,
                      std::function<void()> reload) {
    return ContractParts::toolbar(page, name,
                                  {QStringLiteral("添加"), QStringLiteral("修改"), QStringLiteral("删除"),
                                   QStringLiteral("保存"), QStringLiteral("查询"), QStringLiteral("刷新")},
                                  {[list] { (*list)->startAdd(); },
                                   {},
                                   [list] { (*list)->remove(); },
                                   [list] { (*list)->save(); },
                                   {},
                                   [page, name, list, reload] {
                                       (*list)->setMode(MasterRegisterList::None);
                                       reload();
                                       // Has to follow reload: a tab's reload may switch the
                                       // buttons itself and leave 保存 off, and this later switch
                                       // decides.
                                       FormParts::switchButtons(page->findChild<QToolBar*>(name)->actions(),
                                                                {u"添加", u"保存", u"查询", u"刷新"},
                                                                {u"修改", u"删除"});
                                   }});
}

void bindButtons(MasterRegisterList::Setup& s, QToolBar* bar, bool deleteOnChoose) {
    s.bindBar(bar->actions());
    s.onChoose = {{AddRole, ModifyRole, SaveRole}, {}};
    if (deleteOnChoose) s.onChoose.on.push_back(DeleteRole);
    s.onAdd = {{SaveRole}, {AddRole, ModifyRole, DeleteRole}};
}

QGridLayout* head(QWidget* page, QVBoxLayout* v, QToolBar* bar, const QString& title) {
    v->addWidget(bar);
    v->addWidget(MasterDataUi::titleLabel(title, page));
    auto* fields = new QWidget(page);
    // The grid is the layout of the fields widget, so a caller reaches the input panel through the
    // grid's parentWidget().
    auto* g = new QGridLayout(fields);
    v->addWidget(fields);
    return g;
}

} // namespace AssetParts
