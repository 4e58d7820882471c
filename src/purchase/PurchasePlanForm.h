#pragma once

#include "documents/DocEntryForm.h"

#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;

// 采购计划管理: purchase plans, one site's materials of one class to be bought, each line with its
// planned quantity, unit price and amount. Header: number, date, site, plan name, class, planner,
// note; lines: 序号, 品名, 规格, 单位, 计划数量, 单价, 金额, 二级类别, filled from the catalogue
// (names, specifications and units may also be typed), by the batch pick or from a workbook.
// Receipts and direct deliveries name a plan: a line they received cannot be removed, nor the
// plan deleted.
class PurchasePlanForm : public DocEntryForm {
    Q_OBJECT
public:
    explicit PurchasePlanForm(QWidget* parent = nullptr);

    // EXCEL数据导入: the workbook's plan lines into the grid below the lines in use.
    void importLines();

protected:
    void openingSteps() override;
    void clearExtra() override;
    bool checkDocument() override;
    void loaded(const DocRecord& doc) override;
    void search() override;
    void linesReplaced() override;
    bool mayRemoveLine(int row) override;
    void lineRemoved(int row) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeader();
    void wireLines();
    QString materialKey(int row) const;
    void proposeUnitAndPrice(int row, bool chosen);
    void recomputeAmount(int row);
    void renumber();
    QString category() const;

    QLineEdit* line(const QString& column) const { return fields().lineOf(column); }

    QComboBox* m_class = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_pick = nullptr;
    bool m_loaded = false;          // a saved plan was loaded since the form opened
    QHash<int, QString> m_material; // the material a line's proposals belong to, by row
};
