#pragma once

#include "core/documents/RegisterStore.h"
#include "dialogs/MaterialPicker.h"
#include "documents/FieldList.h"
#include "documents/FormParts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FlexGrid;
class QAction;
class QLineEdit;
class QPushButton;
class QToolBar;
class QVBoxLayout;
class UnsavedWork;

// ListEntryForm: the frame of the registers (returns to the store, the older sundry issue
// register, wages, settlements, income and expenses, transport trips, rentals, tool lending).
// One record is edited in the entry fields, 确认 puts it into the list grid MSH (or back into
// the row chosen), and the toolbar saves the whole list at once through RegisterStore, finds
// saved records into the list, deletes one, prints the list.
//
// A later register plugs in by deriving from it: it hands a Setup (its RegisterSpec, the list's
// columns, the print template and question), builds its fields into fieldPanel() and binds each
// to a list column with bindField(), and overrides the hooks where it differs (completeEntry,
// startingEntry, search).
class ListEntryForm : public EntryDialog {
    Q_OBJECT
public:
    enum Button { Find = 1, Add, Delete, Save, Print, Reset, Calc, Exit };
    enum Mode { Idle = 0, Adding = 1, Modifying = 2 };

    struct Setup {
        QString name;
        QString caption;
        QString heading; // the title over the fields; empty: the caption
        const RegisterSpec* docSpec = nullptr;
        // MSH's columns, 序号 first, each with its caption, width and register column ("" for 序号),
        // an amount whose caption names no 金额 marked Money.
        QList<ListColumn> list;
        QString printTemplate; // with a "(zs)" layout; empty: the register prints nothing
        QString printQuestion;
        QString personFormula; // the user's name given to the print ("SlPerson")
        QString emptyListMessage = QStringLiteral("列表中没有您要保存的记录！");
        bool exportable = false; // 导出 (Cmd(5)) writes the list to a workbook
        QString continueQuestion = QStringLiteral("是否继续添加?");
        QString confirmCaption = QStringLiteral("确认"); // Cmd(3)
        bool printAsksPaper = true;                      // false: printTemplate is the one layout printed
        bool keepsSavedList = false;                     // a saved list stays in MSH, as stored records
        bool printAlways = false; // 打印 is on from the opening and through 添加 (an empty list is told so)
        bool clearShown = false;     // 清除 shows (disabled) from the opening, not from the first 添加
        bool confirmStaysOn = false; // 确认 stays on after an accepted 确认 (it then changes nothing)
        // The search leaves its last row chosen, shown in the fields; else a row is chosen by a click.
        bool fillChoosesLast = false;
        // The columns naming the record 删除 asks about, after the number; empty: its date.
        QStringList namedByDelete;
        // 退出 over rows or an entry not saved asks this (Yes closes); empty: save, discard or stay.
        QString unsavedQuestion;
        // A register that keeps more than its rows (the money ledger, the staff debt) saves and
        // deletes through its own store: `save` stores the list (a new one or a found one) and
        // leaves the saved rows in the user's scratch table for the print. `nextNumber` gives the
        // number of a new row, told the numbers the list holds; else the kind's numbering does.
        std::function<DocOutcome(bool isNew, const QList<QVariantMap>& rows)> save;
        std::function<DocOutcome(const QString& key)> remove;
        std::function<std::optional<QString>(const QStringList& listed, QString* why)> nextNumber;
        QStringList keptByAdd;     // the columns whose fields 添加 leaves as they are
        bool addAfterFind = false; // 添加 stays on after 查找
    };

    // What a field does when the next record is begun (continue adding) or the entry cancelled.
    struct FieldRole {
        bool required = false;
        bool clearedForNext = false;
        bool clearedOnCancel = false;
    };

    explicit ListEntryForm(const Setup& setup, QWidget* parent = nullptr);
    ~ListEntryForm() override;

    QAction* button(Button b) const;
    FlexGrid* listGrid() const { return m_list; }
    int entryMode() const { return m_mode; }
    bool isNewList() const { return m_newList; }
    bool hasUnsavedRows() const { return m_unsaved; }
    UnsavedWork* unsavedWork() const { return m_work; }

    // The list rows as the store takes them.
    QList<QVariantMap> listRows() const;

    // The steps of the buttons.
    void findRecords();
    bool addList();
    bool deleteRecord();
    bool saveList();
    bool printList();
    void resetForm();
    bool confirmEntry();  // 确认
    void cancelEntry();   // 取消: an entry typed asks before it is given up
    void removeListRow(); // 清除
    void continueAdding();
    void selectRow(int row);
    bool exportList(); // 导出

protected:
    QWidget* fieldPanel() const { return m_fields; }
    QVBoxLayout* notesLayout() const { return m_notes; }
    // Builds the entry fields into the field panel's grid, each bound to its column: a field
    // with a `required` message must be filled before 确认 (the message is then told).
    void addEntryFields(const QList<HeaderField>& fields);
    const FieldSet& fields() const { return m_fieldSet; }
    void bindField(QWidget* field, const QString& column, FieldRole role, const QString& required = {},
                   std::function<bool()> requiredIf = {});
    void setRoleFields(QLineEdit* number, QLineEdit* date);
    QWidget* field(const QString& column) const;
    QString fieldText(const QString& column) const;
    void setFieldText(const QString& column, const QString& text);
    void clearFields();
    // The search has filled the list with stored records: a found list, no row chosen (the last
    // when fillChoosesLast).
    void listFilled();
    // The rows of a search into the list MSH (序号 1, 2 … and the row's cells), coloured when
    // there are any.
    void showFound(const std::vector<QStringList>& rows);
    // 批量选取 for a single code: the material into the entry fields declaring `picked`.
    bool pickIntoFields(PickFor code, const MaterialPickRequest& request = {});

    // The list row that 确认 writes the fields into; -1 while no row is being modified.
    int modifiedRow() const { return m_mode == Modifying ? m_selected : -1; }

    // Hooks.
    virtual bool acceptEntry() { return true; } // 确认's own checks, after the required fields
    virtual void completeEntry() {}             // before a confirmed entry goes into the list
    virtual void startingEntry() {}             // the focus for the next record
    virtual void search() {}
    virtual void openingSteps() {}
    void arrangeTabOrder() override;

private:
    void setButtons(FormParts::EntryButtons state);
    // The row buttons 继续增加, 修改, 清除, 确定 and 取消 by name: on, off, or left as they are.
    struct RowButtons {
        std::optional<bool> more{}, modify{}, clear{}, confirm{}, cancel{};
    };
    void setRowButtons(const RowButtons& state);
    void resetList();
    std::optional<QString> freshNumber();
    // While a row is being modified, the fields show the list's current row after rows moved.
    void followCurrentRow();
    // A header click sorted the list: a row chosen is now the record standing in the current row.
    void rowsSorted();
    // The record 删除 asks about, as its question names it.
    QString deletedRecordName() const;
    QStringList entryCells() const;
    int columnOf(const QString& column) const;
    bool print(const PrintTable& rows);
    // The entry typed into the fields and not confirmed goes into the list, as 确认 puts it
    // there without asking to go on; false when it is refused (its message told).
    bool takeInEntry();

    Setup m_setup;
    QStringList m_listColumns; // the register column of each list column
    QList<ValueKind> m_kinds;  // what each list column holds, from the register's fields
    QToolBar* m_toolbar = nullptr;
    QList<QAction*> m_buttons;
    QList<QPushButton*> m_cmd;       // Cmd(0) … Cmd(4), Cmd(5) when exportable
    QPushButton* m_status = nullptr; // Cmd(6)
    QWidget* m_fields = nullptr;
    FlexGrid* m_list = nullptr; // MSH
    QVBoxLayout* m_notes = nullptr;
    struct Binding {
        QWidget* widget;
        QString column;
        FieldRole role;
        QString required; // the message when it is left empty
        std::function<bool()> requiredIf;
    };
    QList<Binding> m_bindings;
    FieldSet m_fieldSet;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_date = nullptr;
    int m_mode = Idle;
    bool m_newList = false;
    bool m_filling = false;
    bool m_unsaved = false; // NotSaved: confirmed rows not yet saved
    bool m_closing = false;
    UnsavedWork* m_work = nullptr; // the entry typed into the fields, and the rows not saved
    int m_selected = -1;
    // The rows the last save stored, which 打印 prints once the save has emptied the list; empty
    // once another list is begun, found or reset.
    QList<QVariantMap> m_savedRows;
};
