#pragma once

#include "documents/IssueDocForm.h"

// 零星材料出库管理 (heading "零星材料出库登记"): sundry materials issued from a site's store (the
// IssueDocForm pattern). The amount of a line is 0 until both its figures are known.
class SundryIssueForm : public IssueDocForm {
    Q_OBJECT
public:
    explicit SundryIssueForm(QWidget* parent = nullptr);
};
