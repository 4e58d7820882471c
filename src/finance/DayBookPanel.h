#pragma once

#include "core/finance/DayBookStore.h"

#include <QWidget>
#include <array>
#include <optional>

class FlexGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// The day-book tab of 现金管理 (the cash book of a site) and of 银行帐管理 (the bank book of an
// account): the conditions, 统计 and 重置, the month, day and entries grids MSFMX(1..3) with
// running balances, and the two 打印 buttons. Choosing a month row lists its days, a day row its
// entries; both work on the book of the last 统计 and take their starting balance from the
// database, so a sorted grid or changed conditions give the same figures.
class DayBookPanel : public QWidget {
    Q_OBJECT
public:
    DayBookPanel(DayBook::Book book, QWidget* parent);

    // ResetBookGrid: "MonthTj", "DateTj" or "DateMx" emptied to its header.
    void resetGrid(const QString& code);
    // GetXjYe: the opening balance of the book the condition box names (BookOpening).
    Num::Decimal readOpening();
    Num::Decimal bookOpening() const { return m_opening; }
    // The book the conditions name, trimmed.
    QString keyText() const;

    void runStatistics(); // 统计
    void clearAll();      // 重置
    void drillMonth(int row);
    void drillDay(int row);
    void print(int which); // CmdPrint(0) the day grid, CmdPrint(1) the entries grid

    // The period lines the two prints carry: the month the day grid lists, the day the entries are of.
    QString dayPeriod() const { return m_dayLabel; }
    QString entryPeriod() const { return m_entryLabel; }

private:
    void fillListing(FlexGrid* g, const DayBook::Listing& l, bool entries, bool total);
    FlexGrid* grid(int i) const { return m_grids[size_t(i - 1)]; }

    DayBook::Book m_book;
    QComboBox* m_site = nullptr;        // cash: CmbGd
    QLineEdit* m_bankNo = nullptr;      // bank: TxtBankNo
    QLineEdit* m_bankName = nullptr;    // bank: TxtBankName
    std::array<QComboBox*, 2> m_cond{}; // CmbTj(0) year, CmbTj(1) month
    std::array<FlexGrid*, 3> m_grids{};
    std::optional<DayBook::Key> m_key; // the book of the last 统计
    Num::Decimal m_opening;
    QString m_dayLabel, m_entryLabel;
};
