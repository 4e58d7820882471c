#pragma once

#include "documents/DocEntryForm.h"

#include <QHash>
#include <QSet>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class SiteFields;

// 大材出库登记: bulk materials issued from a site's store to one of its departments (a
// contractor or a trade) for a progress stage, collected by a named person, priced at the
// store's average price. Header: number, date, site (typed or through the chooser), department,
// stage, receiver, remark, maker; lines: 二级类别, 品名, 规格, 单位, 数量, 单价, 金额, the quantity
// and price proposed from the stock.
class BulkIssueForm : public DocEntryForm {
    Q_OBJECT
public:
    explicit BulkIssueForm(QWidget* parent = nullptr);

    // CheckIssueLines: every line with its amount, no material twice.
    bool checkDocument() override;

protected:
    void search() override;
    void startedNew() override;
    void linesReplaced() override;
    void lineRemoved(int row) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeader();
    void wireLines();
    void materialEdited(int row);
    // Proposes a value into an empty cell, or over one the line's former material left.
    bool mayPropose(int row, int col);
    void recomputeAmount(int row);
    void pickMaterials();
    QString materialKey(int row) const;

    QLineEdit* m_txt[4] = {};
    QComboBox* m_cmb[4] = {};
    QPushButton* m_pickButton = nullptr; // CmdPl
    SiteFields* m_siteFields = nullptr;
    // The material each line's values belong to, and the cells its change has made stale.
    QHash<int, QString> m_material;
    QHash<int, QSet<int>> m_stale;
};
