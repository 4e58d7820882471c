#pragma once

#include "core/documents/DocStore.h"
#include "documents/ListColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <optional>

class FlexGrid;
class QAction;
class QComboBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

#include <QDialog>

// What both entry-form frames are: a modal form centred on the screen when first shown, whose
// closing puts the print paper and the new-material switch back. 退出 and the close box ask
// before typed work that is not saved is lost (UnsavedWork).
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    // Once, before the form is first shown, when every field is in its place.
    virtual void arrangeTabOrder() {}

private:
    bool m_centred = false;
};

// The pieces both entry-form frames are built of.
class FieldSet;

namespace FormParts {

// What a form keeps per line row (keyed by row) moves up with the lines below a removed row.
template <class ByRow> void shiftRowsUp(ByRow& byRow, int removed) {
    ByRow moved;
    for (auto it = byRow.cbegin(); it != byRow.cend(); ++it)
        if (it.key() != removed) moved.insert(it.key() > removed ? it.key() - 1 : it.key(), it.value());
    byRow.swap(moved);
}

// The one toolbar builder: a toolbar of the given name whose actions, named by their captions,
// are appended to *buttons (when given); a step given for a caption runs when it is pressed.
// `raised` draws the buttons as buttons (raiseButtons), else as the style's flat ones.
QToolBar* toolbar(QWidget* parent, const QString& name, const QStringList& captions, QList<QAction*>* buttons,
                  const QList<std::function<void()>>& steps = {}, bool raised = true);
// A toolbar whose buttons each run their own step (none for an empty one), only while the bar
// is enabled: a tab that switches its bar off as a whole keeps every button from acting.
QToolBar* toolbar(QWidget* parent, const QString& name, const QStringList& captions,
                  const QList<std::function<void()>>& steps);
// Toolbar1 with "查找", "添加", "删除", "保存", "打印", "重置", "计算器", "退出" (each action named by
// its caption), the actions in that order into *buttons: the first six run the steps given,
// 计算器 starts the calculator, 退出 rejects the form.
QToolBar* entryToolbar(QDialog* form, QList<QAction*>* buttons, const QList<std::function<void()>>& steps);
// Draws a toolbar's buttons as buttons.
void raiseButtons(QToolBar* bar);
// The form's big title.
QLabel* title(const QString& text, QWidget* parent);
// The list of found records of a document form: the panel "Picture2" (the title 数据显示区, the
// notes, the list "MSF" of whole rows sorted by a header click) that lies over the entry panel,
// and 上一条 / 下一条 with the way back to the list ("Toolbar2") at the toolbar's right end.
// The list's double click opens a row; the buttons run the steps given.
struct FoundList {
    QWidget* panel = nullptr;
    FlexGrid* list = nullptr;
    QPushButton* previous = nullptr;
    QPushButton* next = nullptr;
    QToolBar* toolbar2 = nullptr;
    QAction* back = nullptr;
};
struct FoundSteps {
    std::function<void(int row)> open;
    std::function<void()> previous, next, back;
};
FoundList foundList(QWidget* form, const QStringList& notes, const QString& backCaption,
                    const FoundSteps& steps);
// The entry panel and the found list in one cell, the list over it while it is shown.
QGridLayout* overlay(QWidget* entryPanel, const FoundList& found);
// The form's toolbar with the found list's stepping and its way back at its right end.
QHBoxLayout* toolbarRow(QToolBar* toolbar, const FoundList& found);
// A push button of a panel (确定, 重置 …) that Enter in a field never presses; it takes the focus.
QPushButton* panelButton(const QString& name, const QString& text, QWidget* parent);
// A button of the form's own (删除行, 上一条 …) that takes no focus, so that a click leaves an
// open line editor and the field in use alone.
QPushButton* fieldButton(const QString& name, const QString& text, QWidget* parent);
// The small "…" button beside a field that opens its chooser or picker; no Tab stop.
QToolButton* pickButton(const QString& name, QWidget* parent);
// The function tree of a form with tabs (node i of a top-level item opens tab i) lists, once the
// form is shown, only the functions whose tab the user may open.
void treeListsVisibleTabs(QTreeWidget* tree, QTabWidget* tabs);
// A box the program fills and the user only reads (the number, the maker): it looks read-only
// and Tab passes it by; a click still selects its text.
void readOnlyBox(QLineEdit* box);
// Every cell of a grid's rows below its titles emptied, down to the first row whose first cell
// is blank; the rows themselves stay.
void emptyFilledRows(FlexGrid* grid);
// The field columns of a grid of label / field pairs share its width alike.
void shareFieldColumns(QGridLayout* grid, int pairs);
// A text as wide as a document number of the table's key column may be.
QString widestNumber(const QString& table, const QString& key);
// A text box (or an editable box's text) takes no more than its column of the table holds; an
// item of an editable box's list that is longer is refused when chosen, with the field's label
// (its property kFieldLabel, else the column) and the limit named.
inline constexpr char kFieldLabel[] = "fieldLabel";
inline constexpr char kFittedColumn[] = "fittedColumn";
void fitColumn(QWidget* field, const QString& table, const QString& column);
// The list of found records emptied, with its titles, widths and kinds (setListColumns); the key
// column as wide as the widest document number.
void resetList(FlexGrid* list, const QList<ListColumn>& columns, const QString& table, const QString& key,
               int keyColumn, const ListFieldOf& fieldOf = {});
// An editable combo box of a form, nothing typed being inserted into its list.
QComboBox* comboBox(const QString& name, QWidget* parent, const QStringList& items = {});
// A date box's text as stored ("2014-6-1" → "2014-06-01"); empty stays empty.
QString dbDate(const QLineEdit* box);
// A field with its button in one cell of a layout.
QWidget* withButton(QWidget* field, QWidget* button, QWidget* parent);
// A bar's button by its caption, the objectName the bar's builder gives it; nullptr when none.
QAction* button(const QList<QAction*>& bar, QStringView caption);
QAction* button(const QToolBar* bar, QStringView caption);
// A bar's buttons switched by caption: those in `on` enabled, those in `off` disabled, the rest as they are.
void switchButtons(const QList<QAction*>& bar, const QList<QStringView>& on,
                   const QList<QStringView>& off = {});
// The entry toolbar's 查找, 添加, 删除, 保存 and 打印 by name: on, off, or left as they are.
struct EntryButtons {
    std::optional<bool> find{}, add{}, del{}, save{}, print{};
};
void switchEntryButtons(const QList<QAction*>& bar, const EntryButtons& state);
// Tells why a save is refused (information) and puts the focus on the field to mend, if any; false.
bool refuse(const QString& message, QWidget* focus = nullptr);
// How a form tells a store's answer. A refusal is told in its own words, in a warning
// (documents), an information (registers), a plain box, or as a failure under `failure`; a
// refused stock update under `stockTitle` (empty: the usual title); a failure as `failure` with
// the reason on a second line, under `failureTitle` (empty: the usual title). `afterwards` is
// said after a failure, and after a refusal too when `afterRefusal`.
enum class Refusal { Warning, Information, Message, Failure };
struct OutcomeView {
    Refusal refusal = Refusal::Warning;
    QString stockTitle{};
    QString failureTitle{};
    QString afterwards{};
    bool afterRefusal = false;
};
// The one way a store's answer to a save, a delete or an import is shown: the stock updates'
// messages first, then what went wrong, as `view` says; true when it went right.
bool showOutcome(const StoreOutcome& r, const QString& failure, const OutcomeView& view = {});
// The stock updates' messages of a save, in order, once its transaction has closed.
void showNotes(const StockNotes& notes);
// A store's question to the user, put before its transaction opens (a yes/no box).
bool ask(const QString& question);
// How a report form tells what its copy into the scratch table found: a failure (nullopt, the
// reason in `error`) or no row at all; true when there are rows to show.
bool reportRowsFound(const std::optional<PrintTable>& rows, const QString& error);

} // namespace FormParts
