#pragma once

#include "documents/IssueDocForm.h"

// 大材出库登记: bulk materials issued from a site's store (the IssueDocForm pattern); a saved line
// needs its amount.
class BulkIssueForm : public IssueDocForm {
    Q_OBJECT
public:
    explicit BulkIssueForm(QWidget* parent = nullptr);
};
