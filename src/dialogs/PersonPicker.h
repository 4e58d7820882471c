#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class CheckListView;

// 批量选取Person, the person picker (caption "选择"): every member of staff (员工表: 编号,
// 部门 = 工种, 姓名) with a check box; a header click sorts by that column as text, the
// direction alternating with every click (the first descending). "确定" hands the ticked
// persons, in the order shown, to the caller and closes; "退出" closes.
//
// The picker knows no caller's grid: it answers the persons ticked (编号, 工种, 姓名). The
// attendance form's "增加" (Cmd(2) of 员工考勤管理) first drops its grid's only row when that
// row's 姓名 is blank, then appends one row per person: 部门名称 = 工种, 姓名, 出勤 "1", 事假 "0",
// 病假 "0", 加班 "0" (a person ticked twice, in one showing or in two, stands there twice):
//
//   for (const PickedPerson& p : PersonPicker::pick(this)) grid->addRow({p.trade, p.name, "1", "0", "0",
//   "0"});
//
// The site buttons (cmdgd) of 付款记录报表, 现金日记账明细报表 and 银行日记账明细报表 showed this
// picker over the sites with nothing written back; here they get the chooser's site list,
// which writes the chosen site into their site box:
//
//   PersonPicker::pickSiteInto(PersonPickFor::PaymentReportSite, ui.CmbGd);
enum class PersonPickFor {
    Attendance = 6,
    PaymentReportSite = 46,
    CashJournalSite = 123,
    BankJournalSite = 124,
};

struct PickedPerson {
    QString no;
    QString trade; // 工种
    QString name;
};

class PersonPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit PersonPickerDialog(QWidget* parent = nullptr);

    CheckListView* list() const { return m_list; }
    // The persons ticked at the "确定" that closed the picker, in the order shown.
    QList<PickedPerson> picked() const { return m_picked; }

private:
    void confirm();
    void sortBy(int column);

    CheckListView* m_list;
    QList<PickedPerson> m_picked;
    int m_sortFlag = 0;
};

namespace PersonPicker {

// Shows the picker and answers the persons confirmed (empty when it was left by "退出").
QList<PickedPerson> pick(QWidget* parent = nullptr);

// The report forms' site buttons: the chooser's site list (caption "工地选取"); the chosen site
// goes into the box, which keeps its text when nothing was chosen. True on a choice.
bool pickSiteInto(PersonPickFor code, QWidget* siteBox);

} // namespace PersonPicker
