#pragma once

#include "core/common/ValueKind.h"
#include "documents/FieldList.h"

#include <QHash>
#include <QList>
#include <QWidget>

class ContractDateBox;
class FlexGrid;
class MasterRegisterList;
class QLabel;
class QPushButton;
class QToolBar;

// The settlement tab of 分包合同管理 (合同结算表): a site and one of its contracts; a settled
// contract shows its saved figures, an open one the figures as they stand. 结算 settles it
// (once), 重新结算 settles it again, 删除 reopens it; the statement below can be exported.
class ContractSettleTab : public QWidget {
    Q_OBJECT
public:
    // `modes`: the list whose mode the form's tabs share.
    ContractSettleTab(MasterRegisterList* modes, QWidget* parent);

    QToolBar* toolbar() const { return m_bar; }
    void reset();
    void resetAll();
    void showSettled(bool settled);
    void pickSite();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remove();
    void chooseContract();
    void showSettlement();
    bool check();
    void save(int mode);
    void fillStatement();
    void exportStatement();
    void printDetail(int which);
    void settledState();
    void stateChosen();

    // The fields by column.
    QString text(const QString& column) const;
    void setText(const QString& column, const QString& t) const;
    QWidget* field(const QString& column) const { return m_fields.ofColumn(column); }
    // The figures, the settled amount last, as a record shows them.
    void showFigures(const QVariantMap& record);

    MasterRegisterList* m_modes; // whose mode the form's tabs share
    FieldSet m_fields;
    QPushButton* m_findBank = nullptr; // a settlement paid other than in cash: its bank account
    ContractDateBox* m_date = nullptr;
    QLabel* m_label = nullptr;
    QToolBar* m_bar = nullptr;
    QWidget* m_panel = nullptr;
    FlexGrid* m_statement = nullptr;
    QHash<int, QList<ValueKind>> m_statementKinds; // what each of its rows' cells holds
};
