#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QDateEdit;
class QLineEdit;

// A date picker as the forms make it: "yyyy-MM-dd", its calendar beside it, a date typed into it
// taken whole (InputFilters::typedDates).
QDateEdit* makeDatePicker(const QString& name, QWidget* parent, const QDate& date);

// 日期: a month calendar that opens on today; a click on a date picks it and closes.
// The caller writes the pick into its date box with CatchDate, or in one line:
//
//   DatePickerDialog::pickInto(ui.Txt1, this);   // "2014-03-05"; a close without a pick leaves the box
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit DatePickerDialog(QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }

    // What a click (or Enter) on a date of the calendar does.
    void pick(const QDate& date);
    // This showing ended in a pick.
    bool picked() const { return m_picked; }
    // The date picked last while the program runs (invalid before the first pick).
    static QDate lastPicked();

    // Writes the date picked last into the box as "yyyy-MM-dd" when this showing ended in a
    // pick; after a close without a pick the box keeps its text.
    void CatchDate(QLineEdit* box) const;

    // Shows a picker through DialogRunner and catches its date into the box.
    static bool pickInto(QLineEdit* box, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QCalendarWidget* m_calendar;
    bool m_picked = false;
};
