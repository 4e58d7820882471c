#pragma once

#include "core/common/ValueKind.h"
#include "documents/QueryDialog.h"

#include <QHash>
#include <QList>

class FlexGrid;
class QLabel;
class QPushButton;

namespace DealingsStore {
struct Listing;
}

// frmDwWl (单位往来综合查询): the dealings with one supplier, subcontract or staff member in
// one grid, exported to a workbook.
class DealingsForm : public QueryDialog {
    Q_OBJECT
public:
    explicit DealingsForm(QWidget* parent = nullptr);

    FlexGrid* grid() const { return m_grid; }

protected:
    void entered(QComboBox* box) override;

private:
    void query();
    void reset();
    void showListing(const DealingsStore::Listing& l);

    QComboBox* m_box[4];
    QLabel* m_contractLabel;
    FlexGrid* m_grid;
    QPushButton* m_status;
    // The grid rows whose cells hold what their own section says (a record under its headings).
    QHash<int, QList<ValueKind>> m_rowKinds;
};
