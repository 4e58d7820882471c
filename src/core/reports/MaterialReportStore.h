#pragma once

#include "core/db/ScratchTable.h"

#include "core/reports/MaterialReportDefs.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The data side of the material reports: the lists of the condition boxes, and a run that
// rebuilds the user's scratch table (and its totals table) from the chosen conditions.
// Qt Core and Sql only; the form shows what it answers.
namespace MaterialReportStore {

// What the panel holds when a report runs. Values are the boxes' texts as they stand; blanks
// around them are dropped and a box holding only blanks sets no condition.
struct Request {
    const MaterialReports::Definition* def = nullptr;
    int mode = 0;                          // Op: receipts or issues on the sundry receipt-and-issue forms
    int view = 0;                          // Optfs: the display mode
    int paid = 0;                          // Opt: 0 all, 1 paid ("已付"), 2 unpaid ("未付")
    QList<QPair<QString, QString>> values; // box objectName -> text
    QString startDate, endDate;            // texts of the date boxes
    QString maker;                         // the signed-in user's name
};

struct Outcome {
    enum class Status { Ready, BadStartDate, BadEndDate, NoRows, Failed };
    Status status = Status::Failed;
    QString reason;                          // Failed: the database's reason
    PrintTable table;                        // Ready: the table the template reads, with its kinds
    QString templateName;                    // Ready: "jcmx"
    QList<QPair<QString, QString>> formulas; // Ready: period, maker, conditions
    QStringList unpriced; // lines left without a price ("供应商为:…;品名为:…规格为:…")
};

Outcome run(const Request& request);

// "统计日期：2014-06-01至2014-06-30" for the bounds of a run (each read leniently; empty stays empty).
QString periodText(const QString& start, const QString& end);
// The one warning that lists the lines a statistics run could not price.
QString unpricedMessage(const QStringList& lines);

// What the panel shows when a box is entered, to read the box's list from.
struct PanelText {
    QString site;
    QString department;
    QString productName;
};

struct ListAnswer {
    QStringList items;
    // A list that needs another box first: the message, and the box (its Role) to go to;
    // Role::Other keeps the focus where it is.
    QString missing;
    MaterialReports::Role goTo = MaterialReports::Role::Other;
};

ListAnswer list(const MaterialReports::Definition& def, const MaterialReports::Mode& mode,
                const MaterialReports::Box& box, const PanelText& panel);
// The product names (of every kind) that contain the text, for the type-ahead.
QStringList productNamesLike(const QString& text);

} // namespace MaterialReportStore
