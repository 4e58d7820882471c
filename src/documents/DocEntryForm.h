#pragma once

#include "common/Report.h"
#include "core/common/Numbers.h"
#include "core/documents/DocStore.h"
#include "dialogs/DocSearch.h"
#include "dialogs/MaterialPicker.h"
#include "documents/FieldList.h"
#include "documents/FormParts.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class DocLines;
class FlexGrid;
class FlexGridEditors;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QVBoxLayout;
class ReportOptions;
class UnsavedWork;

// DocEntryForm: the frame of every document form (receipts, issues and direct deliveries of
// bulk and sundry materials, plans, stocktakes, rentals, fines). It owns the toolbar Toolbar1
// with its button states, the header panel Picture1(0) with the line grid MSH and its overlay
// editors, the list panel Picture2 with the found documents MSF (double-click loads, 上一条 /
// 下一条 step), DocOwnerRule, and the add / save / delete / load / print cycle over DocStore.
//
// A later form plugs in by deriving from it: it hands a Setup (its DocSpec, the columns of its
// lines with their overlay editors, its list columns, the print template and question), builds
// its header fields with addHeaderFields() (each bound to its column and checked), sets the
// editors' hooks on editors() for its proposals, and overrides the hooks where it differs
// (checkDocument, confirmSave, openingSteps, startedNew, loaded, search, linesReplaced).
class DocEntryForm : public EntryDialog {
    Q_OBJECT
public:
    enum Button { Find = 1, Add, Delete, Save, Print, Reset, Calc, Exit };

    // A grid column of the lines: the line column of the DocSpec it shows (its type, label,
    // places and kind come from there), and what only the screen needs. A column the DocSpec
    // does not declare is the form's own (序号): shown, never stored, addressed by its name.
    struct LineColumn {
        enum class Editor { None, Combo, ComboStaying, Text, Date };
        QString column;   // the DocSpec line column, or the name of a cell of the form's own
        int width = 1000; // twips
        Editor editor = Editor::None;
        QString editorName;      // "CmbIn(0)", "TxtIn(2)"
        bool nullAsZero = false; // a stored NULL shows as "0"
        QString caption{};       // the grid title (centred) where it differs from the declared label
        QString nullText{};      // a stored NULL or empty text shows as this ("无"); empty: as it is
    };

    // What a line column does, each rule in its place; the form sets them on lineRules(column).
    struct LineRules {
        // A cell or header field the column needs filled before it. Unmet: the message; a
        // refusing need keeps the editor shut, another only skips the proposal.
        struct Need {
            QStringList columns{};
            QString field{}; // a header field's objectName
            QString message{};
            bool refuses = true;
            bool beforeOpening = false; // asked before the editor opens, else on entering it
        };
        QList<Need> needs{};
        std::function<void(int row, QComboBox* box)> list{};      // its list, filled on entering
        std::function<void(int row, QWidget* editor)> proposes{}; // a value offered on entering
        std::function<void(int row, const QString& item)> chosen{};
        std::function<bool(int row, QString& text)> accepts{}; // before writing; false keeps it open
        std::function<void(int row)> computes{};               // the cells following from it
    };

    struct Setup {
        QString name; // objectName, the form's Chinese name
        QString caption;
        QString heading; // the big title over the fields; empty: the caption
        const DocSpec* docSpec = nullptr;
        QList<LineColumn> lineColumns;
        int lineRows = 50;
        QString keyColumn;          // the line cell that puts a line in use; empty: the first
        bool keepLineCount = false; // 删除行 appends an empty line for the one it removed
        QList<ListColumn> list;     // MSF's columns, each with its caption and width
        int listNoColumn = 1;       // the MSF column holding the document number
        QString listNote;           // the note above the list
        QString listButton = QStringLiteral("查询结果"); // Toolbar2's one button, back to the list
        QString
            printTemplate; // "rkdBig": A4, and "rkdBig(zs)" for continuous paper; empty: 打印 prints nothing
        QString printQuestion; // asked after a save; empty: none
        // A document of one row (fines): no line grid; its header fields are the whole row.
        bool noLines = false;
        QString nothingToPrint = QStringLiteral("没有查询的数据系统无法打印！");
        bool onePaper = false; // the print has one layout: no paper is asked for
        // A saved document is only viewed and printed (stocktakes): a load leaves 删除 and 保存 off.
        bool savedOnce = false;
        QString deleteTitle;      // the title of the delete question; empty: the usual one
        QString stockFailedTitle; // the title of "更新库存失败，请稍后再试！"; empty: the usual one
        QString lineGapMessage; // refuses a line below an empty line; empty: no such check
        QString lineGapFocus;   // the header field (objectName) that gets the focus then
        // No two lines of the same material: the cells of these columns, trimmed, are its key,
        // compared cell by cell; a repeated key is refused with "材料‘key’重复,请检查!" (the cells
        // joined). Empty: no such check.
        QStringList uniqueColumns;
        // The order in which a save runs its checks: the declared fields (required, dates, numbers,
        // the line gap), the repeated materials of uniqueColumns, and the form's checkDocument.
        enum class Check { Declared, Repeats, Form };
        QList<Check> checkOrder{Check::Declared, Check::Repeats, Check::Form};
        // Where the picker's values go: the line column (by its stored column) of each value.
        struct PickedColumn {
            QString column;
            MaterialValue value;
        };
        QList<PickedColumn> pickedColumns;
    };

    explicit DocEntryForm(const Setup& setup, QWidget* parent = nullptr);
    ~DocEntryForm() override;

    QAction* button(Button b) const;
    FlexGrid* lineGrid() const { return m_lines; }
    FlexGrid* listGrid() const { return m_found.list; }
    FlexGridEditors* editors() const { return m_editors; }
    // What was typed into the header and the lines since the document was started, loaded or saved.
    UnsavedWork* unsavedWork() const { return m_work; }
    bool isNewDocument() const { return m_new; }
    int listRow() const { return m_listRow; }
    int listRows() const { return m_listRows; }

    // The document as the form shows it: header fields and the lines down to the first line
    // whose key cell is empty.
    DocRecord formRecord() const;
    // The number of lines in use from row 1 on, and the first row in use below an empty one
    // (0 when there is none; 1 when row 1 is empty).
    int usedLines() const;
    int gapRow() const;

    // Loads the list row as a double-click does.
    bool loadListRow(int row);

    // The toolbar's steps, as a click runs them.
    void findDocuments();
    bool addDocument();
    bool deleteDocument();
    bool saveDocument();
    bool printDocument();
    void resetForm();
    void stepPrevious();
    void stepNext();
    void showListPanel();

    // ClearReceipt: every header field, line editor and line cell emptied; no state changes.
    void clearDocument();

    // 批量选取 for a grid code: the picked materials into the free lines, into the columns that
    // Setup::pickedColumns names; then linesReplaced(). False when a missing input kept it shut.
    bool pickLines(PickFor code, const MaterialPickRequest& request = {});
    // 批量选取 for a single code: the material into the header fields declaring `picked`.
    bool pickIntoFields(PickFor code, const MaterialPickRequest& request = {});
    // 查找 through the document search: the documents found go into the list MSF (序号 1, 2 …
    // and the kind's columns), then `listed` runs, both before the search says that nothing
    // matched; after a search the list panel and its toolbar are shown. True when one ran.
    bool searchDocuments(DocSearchKind kind, const std::function<void()>& listed = {});

protected:
    QWidget* headerPanel() const { return m_header; }
    // A button of the lines (批量选取), left of 删除行.
    void addLineButton(QWidget* button);
    void arrangeTabOrder() override;
    QVBoxLayout* notesLayout() const { return m_notes; }
    // A panel of the form's own find fields, above the list MSF.
    void addListFields(QWidget* fields);
    // The list panel and its toolbar shown, as after a search.
    void openListPanel();
    // Builds the header fields into the header panel's grid (again for more fields), each bound
    // to its column and checked on saving as it declares.
    void addHeaderFields(const QList<HeaderField>& fields);
    const FieldSet& fields() const { return m_fields; }
    QLineEdit* headerLine(const QString& name) const { return m_fields.line(name); }
    QComboBox* headerCombo(const QString& name) const { return m_fields.combo(name); }
    // The field shows and gives the column's value; text boxes get the column's length.
    void bindHeader(QWidget* field, const QString& column);
    void setRoleFields(QLineEdit* number, QLineEdit* date, QLineEdit* maker);
    QWidget* headerField(const QString& column) const;
    QString headerText(const QString& column) const;
    void setHeaderText(const QString& column, const QString& text);
    // A header field's label as the DocSpec declares it, with the form's "：" after it when asked.
    QString declaredLabel(const QString& column, bool colon = false) const;
    // Where a line column stands in the grid; -1 when the form has no such column.
    int lineCol(const QString& column) const;
    // The line column at a grid position; empty past the columns.
    QString lineColumnAt(int col) const;
    bool hasLineColumn(const QString& column) const { return lineCol(column) >= 0; }
    // The overlay editor of a line column; nullptr when it has none.
    QWidget* lineEditor(const QString& column) const;
    // A line cell as the grid shows it, and a text written into it as typed (a date column
    // refuses a text that is no day: false, the cell unchanged). A column the form does not
    // have reads empty and takes nothing.
    QString cell(int row, const QString& column) const;
    bool setCell(int row, const QString& column, const QString& text);
    // The line cells as their columns hold them: a number or a day, nullopt when the cell is
    // empty (or the column holds none); what a save stores, totals and rules read these.
    std::optional<Num::Decimal> lineNumber(int row, const QString& column) const;
    std::optional<QDate> lineDate(int row, const QString& column) const;
    bool lineEmpty(int row, const QString& column) const;
    // The sum of a number column over the lines in use.
    Num::Decimal lineTotal(const QString& column) const;
    // A computed cell: the value held exactly and shown (in the pattern's form when one is
    // given); nullopt empties it.
    void setLineNumber(int row, const QString& column, std::optional<Num::Decimal> value,
                       const QString& pattern = {});
    LineRules& lineRules(const QString& column) { return m_rules[lineCol(column)]; }
    // On entering any line cell, before the column's own rules (a form's bookkeeping).
    std::function<void(int row, const QString& column)> lineEntering;
    // After any line cell was written and its column computed.
    std::function<void(int row, const QString& column)> lineWritten;
    // Reads the line cells back into the grid's colours after rows changed.
    void repaintLines();

    // Hooks.
    virtual void openingSteps() {}
    virtual void clearExtra() {}
    // Before the checks of a save: what the lines take when a cell was left empty.
    virtual void completeLines() {}
    // In its place among the checks of a save (Setup::checkOrder), before the store's own refusal.
    virtual bool checkDocument() { return true; }
    virtual bool confirmSave(const DocRecord&) { return true; }
    // Before 添加 starts a document: false leaves the form as it was (after the form's message).
    virtual bool mayAdd() { return true; }
    virtual void startedNew() {}
    virtual void loaded(const DocRecord&) {}
    virtual void search() {}
    // The lines were filled, emptied or shifted all at once (load, clear, a pick).
    virtual void linesReplaced() {}
    // 删除行 on the line `row`: false keeps it (after the form's own message).
    virtual bool mayRemoveLine(int /*row*/) { return true; }
    // 删除行 removed the line `row`; the lines below it moved up one place.
    virtual void lineRemoved(int /*row*/) { linesReplaced(); }

private:
    void buildFrame();
    // The line column whose cell puts a line in use, and its place.
    QString keyColumn() const { return m_setup.keyColumn.isEmpty() ? lineColumnAt(0) : m_setup.keyColumn; }
    int keyCol() const { return lineCol(keyColumn()); }
    void wireLineRules();
    bool needsMet(int row, int col, bool opening, bool* propose);
    bool checkDeclared();
    bool checkRepeats();
    bool runChecks();
    void resetLines();
    void resetList();
    void setButtons(const FormParts::EntryButtons& state);
    void applyOwnerRule(const QString& maker);
    void showRecord(const DocRecord& doc);
    void failedLoad();
    void deleteLine();
    void step(int delta);
    ReportOptions printOptions();

    Setup m_setup;
    QToolBar* m_toolbar = nullptr;
    QList<QAction*> m_buttons;
    QWidget* m_panel = nullptr; // Picture1(0)
    QWidget* m_header = nullptr;
    FormParts::FoundList m_found;       // Picture2 with MSF, the stepping and Toolbar2
    FlexGrid* m_lines = nullptr;        // MSH
    std::unique_ptr<DocLines> m_values; // MSH's cells typed
    FlexGridEditors* m_editors = nullptr;
    UnsavedWork* m_work = nullptr;
    QPushButton* m_deleteLine = nullptr;
    QHBoxLayout* m_lineBar = nullptr;
    QVBoxLayout* m_notes = nullptr;
    QList<QPair<QWidget*, QString>> m_bindings;
    FieldSet m_fields;
    QHash<int, LineRules> m_rules;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_maker = nullptr;
    bool m_new = false;
    int m_listRow = 0;
    int m_listRows = 0;
    QString m_listNo; // the number of the document loaded from row m_listRow
    // The document the last save wrote, which 打印 prints once the form is cleared; empty once
    // another document is begun, loaded or deleted.
    QString m_savedNo;
};
