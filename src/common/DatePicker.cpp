/*
 * Supplies the forms' date edit box and a month-calendar dialog for picking one date. A click or
 * Enter in the calendar runs pick(), which stores the date in g_lastPicked, marks this showing as
 * picked and closes; CatchDate() then copies it to the caller's box. The stored date is shared by
 * all instances and outlives them, while m_picked belongs to one showing.
 */
#include "common/DatePicker.h"

#include "common/DialogRunner.h"
#include "common/InputFilters.h"
#include "core/common/Clock.h"
#include "core/common/DateUtil.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QDate g_lastPicked;
}

QDateEdit* makeDatePicker(const QString& name, QWidget* parent, const QDate& date) {
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    InputFilters::typedDates(d);
    return d;
}

DatePickerDialog::DatePickerDialog(QWidget* parent) : QDialog(parent), m_calendar(new QCalendarWidget(this)) {
    setObjectName(QStringLiteral("日期"));
    setWindowTitle(QStringLiteral("日期"));
    m_calendar->setObjectName(QStringLiteral("MonthView1"));
    m_calendar->setLocale(InputFilters::calendarLocale());
    m_calendar->setGridVisible(true);
    m_calendar->setMinimumSize(340, 230);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DatePickerDialog::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePickerDialog::pick);
    m_calendar->setSelectedDate(Clock::today());
}

void DatePickerDialog::showEvent(QShowEvent* e) {
    // Every showing starts on today, not on the date of the caller's box.
    m_picked = false;
    // Setting the date from code emits neither clicked nor activated, so it does not count as a
    // pick.
    m_calendar->setSelectedDate(Clock::today());
    QDialog::showEvent(e);
}

void DatePickerDialog::pick(const QDate& date) {
    if (!date.isValid()) return;
    g_lastPicked = date;
    m_picked = true;
    accept();
}

QDate DatePickerDialog::lastPicked() {
    return g_lastPicked;
}

void DatePickerDialog::CatchDate(QLineEdit* box) const {
    // m_picked is needed because g_lastPicked may still hold a date from an earlier dialog.
    if (box && m_picked && g_lastPicked.isValid()) box->setText(DateUtil::shortDate(g_lastPicked));
}

bool DatePickerDialog::pickInto(QLineEdit* box, QWidget* parent) {
    DatePickerDialog dialog(parent);
    DialogRunner::exec(&dialog);
    dialog.CatchDate(box);
    return dialog.picked();
}
