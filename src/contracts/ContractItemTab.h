#pragma once

#include "documents/ContractFormParts.h"

// 索赔项目登记, the claim items tab of 分包合同管理: the items a claim or a fine names, each
// numbered, with its unit and cost. Its list keeps the form's mode and belongs to the form, as
// the parties tab's does.
class ContractItemTab : public ContractRegisterTab {
    Q_OBJECT
public:
    // `modes`: the list whose mode the form's tabs share.
    ContractItemTab(MasterRegisterList* modes, QWidget* form);

private:
    void remove();
};
