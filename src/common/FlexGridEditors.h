#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

class FlexGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QWidget;

// The editors the document forms lay over their line grids: a click on a cell shows the
// column's combo box or text box over it with the cell's text; choosing an item, Enter or
// leaving the editor writes the text back into the cell. Enter then opens the next editable
// cell of the line (or of the next line). Scrolling the grid hides the editors.
//
//   auto* ed = new FlexGridEditors(ui.MSH);
//   QComboBox* name = ed->addCombo(0, "CmbIn(0)", {.trim = false, .hideOnLeave = false});
//   QLineEdit* qty = ed->addLineEdit(2, "TxtIn(0)");
//   InputFilters::numKeyOnly(qty, InputFilters::Sign::Allowed, InputFilters::Message::Plain);
//   ed->canOpen = [this](int row, int col) { ... message and false to refuse ... };
//   ed->fillList = [this](int row, int col, QComboBox* box) { ... refill; the text is kept ... };
//   ed->written = [this](int row, int col) { ... derived cells; false keeps the editor open ... };
struct FlexGridEditorOptions {
    bool trim = true;        // the text goes into the cell trimmed
    bool hideOnLeave = true; // false: the editor stays over its cell after it is left
};

class FlexGridEditors : public QObject {
    Q_OBJECT
public:
    using Options = FlexGridEditorOptions;

    explicit FlexGridEditors(FlexGrid* grid);
    ~FlexGridEditors() override;

    FlexGrid* grid() const { return m_grid; }

    // Editors made here are children of the grid, hidden, named as the form names them.
    QComboBox* addCombo(int col, const QString& objectName, Options options = {});
    QLineEdit* addLineEdit(int col, const QString& objectName, Options options = {});
    // A date picker writing "yyyy-MM-dd": it opens on the cell's date, or on the date it held
    // last when the cell holds none (today at first), which it writes only once a date is picked
    // or Enter takes it; Delete empties the cell.
    QDateEdit* addDateEdit(int col, const QString& objectName, Options options = {});
    // A form's own QComboBox or QLineEdit; it becomes a child of the grid. One editor may serve
    // several columns (the attendance counts): it writes back into the column it was opened on.
    void addEditor(int col, QWidget* editor, Options options = {});
    QWidget* editorFor(int col) const;

    // A click on a non-fixed cell opens its editor (default on).
    void setOpenOnClick(bool on) { m_openOnClick = on; }

    // Lays the column's editor over the cell and gives it the focus; false when the cell
    // has no editor or canOpen refused it, or when an editor insists on being finished.
    bool open(int row, int col);
    // Hides every editor; an editor that has the focus writes its text back first.
    void hideAll();
    // Writes the open editor's text back as leaving it does; false when refused.
    bool commit();

    // The line and column being edited (set when an editor opens or gets the focus).
    int editRow() const { return m_editRow; }
    int editCol() const { return m_editCol; }
    QWidget* openEditor() const;

    // Hooks, each optional.
    std::function<bool(int row, int col)> canOpen;
    std::function<void(int row, int col, QComboBox* combo)> fillList;  // on entering a combo
    std::function<bool(int row, int col, QWidget* editor)> entered;    // false hides it again
    std::function<void(int row, int col, const QString& item)> chosen; // after the item is in the cell
    std::function<bool(int row, int col, QString& text)> validate;     // before writing; false keeps it open
    std::function<bool(int row, int col)> written;                     // after writing; false keeps it open

signals:
    // An editor changed the text of a cell.
    void cellChanged(int row, int col);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Entry {
        QPointer<QWidget> editor;
        Options options;
    };
    const Entry* entryOf(const QWidget* editor, int* col = nullptr) const;
    QString editorText(const QWidget* editor) const;
    bool enter(QWidget* editor);
    bool commitEditor(QWidget* editor, bool mayKeep);
    void keep(QWidget* editor);
    void hideEditor(QWidget* editor);
    void moveOn();
    void clearDate(QWidget* editor);
    void choose(QComboBox* combo, int index);

    FlexGrid* m_grid;
    std::map<int, Entry> m_editors; // by column
    int m_editRow = -1, m_editCol = -1;
    QPointer<QWidget> m_current; // the editor last opened
    bool m_kept = false;         // the current editor refused to be left
    bool m_busy = false;         // writing back or hiding: focus changes are ours
    bool m_openOnClick = true;
};
