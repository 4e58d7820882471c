#pragma once

#include "documents/MasterRegister.h"

#include <functional>

class QGridLayout;
class QToolBar;
class QVBoxLayout;
class QWidget;

// What the purchase and use tabs of 固定资产管理 are both built of.
namespace AssetParts {

// The tab's toolbar 添加 修改 删除 保存 查询 刷新 over the register *list (修改 and 查询 do nothing
// of their own); 刷新 drops what is pending and runs `reload`, leaving 保存 on.
QToolBar* registerBar(QWidget* page, const QString& name, MasterRegisterList* const* list,
                      std::function<void()> reload);
// The buttons by role: a chosen row turns them on (删除 too unless the tab decides), 添加 leaves
// only 保存 on.
void bindButtons(MasterRegisterList::Setup& s, QToolBar* bar, bool deleteOnChoose);
// The toolbar, the tab's title and the grid its inputs go into.
QGridLayout* head(QWidget* page, QVBoxLayout* v, QToolBar* bar, const QString& title);

} // namespace AssetParts
