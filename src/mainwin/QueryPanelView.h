#pragma once

#include "common/Excel.h"
#include "core/query/QueryStore.h"
#include "mainwin/QueryPanel.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <array>

class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

// The start page's query panel: the category and item buttons of the strip Frame3 and, in
// FrmFind, the condition fields, the result grid MSH with its totals, "查询" and "导出". Every
// item is a row of Query::items(); this class only shows it. The grid of a run is a view over
// its statement (Query::Results): the first rows show at once, the totals and the order of the
// rest come from a reader while the window keeps answering, and only the pages near the view are
// read and kept. A header sort is an ORDER BY of that reader; the rows shown stay until it is done.
class QueryPanelView : public QObject {
    Q_OBJECT
public:
    QueryPanelView(QFrame* frame3, QFrame* frmFind);
    ~QueryPanelView() override;

    // The hooks that put this panel into the start page.
    static QueryPanel::Hooks hooks();
    // The panel of the start page shown now, if any.
    static QueryPanelView* current();

    void ShowQueryItems(int category);
    void ChooseQueryItem(int index);
    void ResetFind();
    void RunQuery();
    void Export();
    // Inserts up to 20 records of the last run, PageStart records on, in the item's short layout.
    void FillGridPage();
    void setPageStart(int records) { m_pageStart = records; }

    int chosenItem() const { return m_chosen; } // -1: none
    int findIndex() const { return m_findIndex; }
    bool running() const { return m_running; }
    FlexGrid* grid() const { return m_grid; }
    QComboBox* combo(Query::Field f) const;
    QLineEdit* edit(Query::Field f) const;
    QLineEdit* total(Query::Total t) const { return m_totals[size_t(t)]; }

    static constexpr int kFirstPage = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void setFieldShown(Query::Field f, bool on);
    void setDatesShown(bool on);
    void setTotalShown(Query::Total t, bool on);
    void setList(QComboBox* box, const QStringList& entries);
    void clearConditions();
    void stackItemButtons(const QVector<int>& shown);
    void paintItemButtons(int chosen);
    void fieldEntered(Query::Field f);
    bool refuse(Query::Field needed, const QString& message);
    void prepareGrid(const Query::Item& item);
    void applyFillLayout(const Query::Item& item);
    Excel::Layout exportLayout() const;
    QList<ValueKind> shownKinds() const;
    void markShownKinds();
    void startWaiting();
    void fillMore();
    void showTotals();
    void finishRun();
    void endRun();
    void setPanelEnabled(bool on);
    QString text(Query::Field f) const;
    Query::Values values() const;
    QWidget* fieldWidget(Query::Field f) const { return m_fields[size_t(f)]; }

    QFrame* m_frame3;
    QFrame* m_frmFind;
    QVector<QPushButton*> m_categoryButtons;
    QVector<QPushButton*> m_itemButtons; // by index, 0..19
    std::array<QWidget*, Query::kFieldCount> m_fields{};
    std::array<QLabel*, Query::kFieldCount> m_labels{};
    std::array<QLineEdit*, Query::kTotalCount> m_totals{};
    std::array<QLabel*, Query::kTotalCount> m_totalLabels{};
    QPushButton* m_cd1[2] = {};
    QPushButton* m_cmd5[2] = {};
    QFrame* m_frm = nullptr;
    QWidget* m_rows = nullptr; // the condition rows of FrmFind
    QPushButton* m_close = nullptr;
    FlexGrid* m_grid = nullptr;
    QPushButton* m_cmd = nullptr; // the wait caption over the grid
    QPushButton* m_run = nullptr;
    QPushButton* m_export = nullptr;

    int m_chosen = -1;
    int m_findIndex = 0;
    QString m_strHeads;
    const Query::Item* m_shownItem = nullptr; // the item whose rows the grid holds
    std::optional<Query::Statement> m_statement;
    std::shared_ptr<Query::Results> m_results; // the rows of the last run, shown by the grid
    int m_pageStart = 0;
    bool m_running = false;
    QTimer* m_fill = nullptr; // looks at the reader of a run or a sort
    int m_orderShown = 0;     // the order of the rows the grid was last told of
};
