#pragma once

#include "staff/AttendanceStore.h"

#include <QDialog>

class FlexGrid;
class FlexGridEditors;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
class UnsavedWork;

// 员工考勤管理: per-person attendance. The tree on the left selects one of the tabs the user's
// rights leave: 员工考勤登记 (a day of a site entered or corrected, and the import), 月考勤汇总
// (the month sheet of a site) and 考勤删除 (deletion by month and the totals of a period).
class AttendanceForm : public QDialog {
    Q_OBJECT
public:
    enum Mode { Idle, Adding, Editing };

    explicit AttendanceForm(QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    QTabWidget* tabs() const { return m_tabs; }

    // The entry tab.
    void startAdd();
    void startEdit();
    void refresh();
    bool confirm(); // 确定
    void addPersons();
    void removeLine();
    bool save();
    bool SaveDb();
    void importSheet();
    // The month sheet and its print.
    bool summarise();
    bool printSummary();
    // The deletion and the totals.
    bool deleteRows();
    bool queryTotals();
    void reject() override;

private:
    QWidget* entryTab();
    QWidget* summaryTab();
    QWidget* deletionTab();
    void setEntryState(Mode m);
    void resetEntryGrid();
    QList<AttendanceStore::Line> gridLines() const;
    void emptyGridCells();

    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_tree = nullptr;
    Mode m_mode = Idle;
    // 员工考勤登记
    QList<QAction*> m_kq;
    QComboBox* m_cmbKq[3] = {};
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_txtKq = nullptr;
    QWidget* m_frame = nullptr;
    QWidget* m_panel = nullptr;
    FlexGrid* m_grid = nullptr;
    FlexGridEditors* m_editors = nullptr;
    QLabel* m_head = nullptr;
    QString m_daySite, m_dayDate;
    UnsavedWork* m_work = nullptr; // what was typed into the day's fields and lines
    // 月考勤汇总
    QComboBox* m_cmbHz[4] = {};
    QLabel* m_labHz = nullptr;
    FlexGrid* m_sheet = nullptr;
    // 考勤删除
    QComboBox* m_cmbDel[7] = {};
    QLineEdit* m_txt[7] = {};
};
