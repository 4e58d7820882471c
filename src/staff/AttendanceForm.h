#pragma once

#include "core/staff/AttendanceStore.h"
#include "documents/MasterRegister.h"

#include <QDialog>
#include <optional>
#include <utility>

class AttendanceSummaryTab;
class FlexGrid;
class FlexGridEditors;
class QLabel;
class QTabWidget;
class QTreeWidget;
class QWidget;

// 员工考勤管理: per-person attendance. The tree on the left selects one of the tabs the user's
// rights leave: 员工考勤登记 (a day of a site entered or corrected, and the import), 月考勤汇总
// (the month sheet of a site) and 考勤删除 (deletion by month and the totals of a period).
class AttendanceForm : public QDialog {
    Q_OBJECT
public:
    // The day's entry state: nothing open, a new day, a stored day being corrected.
    enum Mode {
        Idle = MasterRegisterList::None,
        Adding = MasterRegisterList::Add,
        Editing = MasterRegisterList::Change
    };

    explicit AttendanceForm(QWidget* parent = nullptr);

    Mode mode() const { return Mode(m_day->mode()); }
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
    // The month sheet and its print (the tab 月考勤汇总's).
    bool summarise();
    bool printSummary();
    void reject() override;

private:
    QWidget* entryTab();
    // The entry's panels, buttons and name box as the day's state says.
    void showMode();
    void resetEntryGrid();
    QList<AttendanceStore::Line> gridLines() const;
    void emptyGridCells();
    // What the store may not be asked to save (no lines, a person recorded already): told, false.
    bool checkDay();

    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_tree = nullptr;
    // 员工考勤登记: the day's fields and state; its lines are the grid's rows.
    MasterRegisterList* m_day = nullptr;
    QWidget* m_frame = nullptr;
    QWidget* m_panel = nullptr;
    FlexGrid* m_grid = nullptr;
    FlexGridEditors* m_editors = nullptr;
    QLabel* m_head = nullptr;
    QString m_daySite, m_dayDate;
    // The site and department a saved day hands to the next one when the user goes on.
    std::optional<std::pair<QString, QString>> m_next;
    AttendanceSummaryTab* m_summary = nullptr;
};
