#pragma once

#include "core/purchase/PlanQueryStore.h"
#include "dialogs/DocSearch.h"
#include "documents/FieldList.h"
#include "documents/FormParts.h"

#include <QList>
#include <QString>

class FlexGrid;
class QAction;
class QPushButton;
class QToolBar;
class QWidget;

// The frame of the two plan views (采购计划执行情况查询, 采购计划综合查询): a toolbar, the plan area
// Picture1(0) with the plan's header (shown only) over the line grid MSH, the list panel Picture2
// with the plans found MSF (a double-click loads one; 上一条 / 下一条 step through it in its shown
// order) and Toolbar2 "查询结果". A loaded plan shows each line with what has arrived against it;
// a line delivered beyond its plan is red. The views write nothing but their print table.
class PlanViewForm : public EntryDialog {
    Q_OBJECT
public:
    struct Setup {
        QString name, caption, heading;
        QStringList buttons;     // Toolbar1's captions, in order; 计算器 and 退出 act on their own
        QList<ListColumn> lines; // the line grid's columns
        int lineRows = 50;
        QStringList listNotes;
        DocSearchKind searchKind = DocSearchKind::PlanExecution;
    };
    PlanViewForm(const Setup& setup, QWidget* parent);

    QAction* button(const QString& caption) const;
    FlexGrid* lineGrid() const { return m_lines; }
    FlexGrid* listGrid() const { return m_found.list; }

    // 查找 / 查询 through the document search; true when a search ran.
    bool findPlans();
    // Loads the plan of the list row as a double-click does; false (after a message) when it
    // could not be read, the plan area then empty.
    bool loadListRow(int row);
    void stepPrevious() { step(-1); }
    void stepNext() { step(1); }
    void showListPanel();
    // The opening state (also 重置).
    void resetView();

protected:
    // The cells of a loaded or merged line, columns 1 on, from its figures.
    virtual void showLine(int row, const PlanArrival& line) = 0;
    // A button of the toolbar was pressed: before its own step (hiding 上一条 / 下一条).
    virtual void pressed(const QString& caption) { Q_UNUSED(caption) }
    virtual void afterLoad() {}

    // The line rows filled with `lines` from row 1, the grid grown to hold them all; red rows
    // where the planned quantity (column 4) is below the arrived one (column `arrivedCol`).
    void showLines(const QList<PlanArrival>& lines, int arrivedCol);
    // Header fields and line cells emptied, rows back to the normal colour.
    void clearPlanArea();
    QString field(const QString& name) const;
    void setField(const QString& name, const QString& text);
    FieldSet& fields() { return m_fields; }
    QWidget* planArea() const { return m_panel; }
    // The lines in use, from row 1 to the first row without 品名.
    int usedLines() const;
    // The header of the plan shown as print columns.
    QVariantMap printHeader() const;
    void setEnabledButtons(const QStringList& on, const QStringList& off);

private:
    void step(int delta);

    Setup m_setup;
    QToolBar* m_toolbar = nullptr;
    QWidget* m_panel = nullptr;
    FormParts::FoundList m_found; // Picture2 with MSF, the stepping and Toolbar2
    FlexGrid* m_lines = nullptr;
    FieldSet m_fields;
    int m_listRow = 0;
    int m_listRows = 0;
    QString m_listNo;
};
