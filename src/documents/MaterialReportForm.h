#pragma once

#include "core/reports/MaterialReportDefs.h"

#include <QDialog>
#include <QList>

class FormRegistry;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The condition panel of a material report: the boxes, options and date range of its
// definition, and the run that builds the report's tables and shows its template.
// objectName is the report's Chinese form name ("建材入库明细报表").
class MaterialReportForm : public QDialog {
    Q_OBJECT
public:
    MaterialReportForm(const MaterialReports::Definition& def, QWidget* parent = nullptr);

    const MaterialReports::Definition& definition() const { return m_def; }
    // Registers the fourteen forms under their names.
    static void registerAll(FormRegistry& registry);

    void run();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        QLabel* label;
        QComboBox* combo;
        QPushButton* chooser = nullptr;
    };

    const MaterialReports::Mode& mode() const;
    const MaterialReports::Box* boxOf(const QString& name) const;
    QComboBox* comboOf(MaterialReports::Role role) const;
    void applyMode(bool clear);
    void refillList(int row, bool entering);
    void choose(int row);
    // 材料选取: the picked 品名 and 规格 (and 二级类别 where the report takes it) into the boxes.
    void pickMaterial();

    const MaterialReports::Definition& m_def;
    QList<Row> m_rows;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QButtonGroup* m_paid = nullptr;
    QButtonGroup* m_modes = nullptr;
    QButtonGroup* m_views = nullptr;
    QGroupBox* m_viewFrame = nullptr;
};
