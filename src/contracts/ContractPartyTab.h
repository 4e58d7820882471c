#pragma once

#include "documents/ContractFormParts.h"

// 合同主体登记, the parties tab of 分包合同管理: the subcontractors and the firm itself, each
// numbered; a search brings one back with its payment limit. Its list holds the mode the
// form's tabs share and belongs to the form, which asks about every tab's typed work in the
// order the tabs were made.
class ContractPartyTab : public ContractRegisterTab {
    Q_OBJECT
public:
    explicit ContractPartyTab(QWidget* form);

private:
    void remove();
};
