#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class SearchCondition;
class SearchView;
struct DocField;

// One criterion of a search: its box, the label before it and the column it tests. A box is
// used when its text is not empty, with that text trimmed; the tests are all joined by "and".
struct SearchBox {
    enum class Kind { Text, List, DateFrom, DateTo };
    Kind kind = Kind::List;
    QString name; // "Txt(0)", "Cmb(3)"
    QString labelName, label;
    QString column;   // the column it tests; empty: none
    QString pickName; // the button beside it: a date box's picture button, or a list's chooser
    std::function<void(QWidget* box)> choose; // a list's chooser; its button takes no focus
    int row = -1,
        col = 0; // where the label sits in the panel's grid (the box beside it); -1: a row of its own
    bool editable = true; // a list that takes typing
    bool enabled = true;
    bool visible = true;
    bool wholeNumber = false;          // a text box that must hold a whole number
    QString required;                  // said when the box is left empty; empty: it may be
    QStringList items;                 // a fixed list, nothing chosen at first
    QString text;                      // what the box holds when the dialog opens
    std::function<QStringList()> fill; // the list read when the dialog opens
    // In place of `fill` for a list too long to read whole: the entries for what is typed so far
    // (for nothing typed, what the arrow lists), read again as the user types.
    std::function<QStringList(const QString& typed)> complete;
    // The list read each time the user enters the box; nullopt once the dialog said why it reads none.
    std::function<std::optional<QStringList>(SearchView&)> entered;
    // The value tested for the trimmed text; nullopt once the dialog said why the text is refused.
    std::function<std::optional<QVariant>(const QString&)> value;
};

// A box of the kind, name, label and tested column; its list read on opening from `fill`.
SearchBox searchBox(SearchBox::Kind kind, const QString& name, const QString& labelName, const QString& label,
                    const QString& column, std::function<QStringList()> fill = {});

// A panel of boxes laid out in rows, over its three buttons (search, reset, quit). A panel
// whose buttons have a place sits in a form: the buttons stand there and take no focus, as the
// form's own, and without a reset name it has none.
struct SearchPanel {
    QString name;
    std::vector<SearchBox> boxes;
    QString searchName, searchCaption, resetName, quitName;
    QString quitCaption = QStringLiteral("退出");
    int buttonsRow = -1,
        buttonsCol = 0; // the search button's cell, the quit button beside it; -1: under the boxes
};

// What a search is: its panels (one of them shown), the table and the columns it reads.
struct SearchDesc {
    QString name, caption;
    QString frame;     // a named frame around the panels; empty: none
    QColor background; // the panels' own background; invalid: the style's
    std::vector<SearchPanel> panels;
    int shown = 0;
    QString table;
    QStringList columns; // what each found row holds, in order
    bool distinct = false;
    QString order; // the rows' order when any test holds
    std::vector<std::pair<QString, QVariant>> always;
    QString emptyMessage; // said when no box is used; empty: every row is found
    QStringList dateColumns;
    QStringList numberColumns;  // shown as decimal numbers
    bool alwaysOrdered = false; // the order holds with no box used too (else the database's)
    struct YesNo {
        QString column, yes, no;
    } yesNo;            // a flag column shown in words
    bool closes = true; // a search closes the dialog; false: it stays open for the next
    QString noneFound = QStringLiteral("对不起，没有您要查询的结果！");
    bool noneFoundPlain = false; // said in a plain box (else an information)
    // The rows reach the caller only once the dialog has closed, and only when some were found.
    bool handAfterClose = false;
    // The order column by which a long result reaches a caller that takes more rows in pages:
    // the first page at once, the rest in pages from the event loop. Empty: every row at once.
    QString pageBy;
};

// The date columns among fields (their type says so); the number columns likewise.
QStringList dateColumnsOf(const QList<DocField>& fields);
QStringList numberColumnsOf(const QList<DocField>& fields);

// The one search: it builds its panels from a description and hands what a search found to
// the caller, who knows what to do with the rows. It stands in a SearchDialog, or in a form's
// own panel.
class SearchView : public QWidget {
    Q_OBJECT
public:
    using Sink = std::function<void(const std::vector<QStringList>&)>;

    explicit SearchView(SearchDesc desc, QWidget* parent = nullptr);

    const SearchDesc& desc() const { return m_desc; }
    // What the last search found, the description's columns of each row.
    const std::vector<QStringList>& result() const { return m_result; }
    void setSink(Sink sink) { m_sink = std::move(sink); }
    // Where the rows after the first page go, page by page, once the search has handed the first
    // page to the sink; they keep coming after the view is gone, for as long as `owner` lives and
    // no later search of the same owner began.
    void setMore(Sink more, QObject* owner) {
        m_more = std::move(more);
        m_moreOwner = owner;
    }

    // A list box of the search by its name, for the lists read on entering.
    QComboBox* list(const QString& name) const;
    QString text(const QString& name) const;
    // Moves the focus to the box and says why (under `title`; empty: the prompts' own).
    void refuse(const QString& name, const QString& message, const QString& title = {});

    // Runs the search of the shown panel's boxes (as its search button does).
    void search();
    // Empties the shown panel's boxes (as its reset button does).
    void reset();

signals:
    // A search ran to the end, whatever it found.
    void searched();
    void quitPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool condition(SearchCondition* c);
    bool test(const SearchBox& b, QWidget* w, SearchCondition& c);

    SearchDesc m_desc;
    std::vector<std::pair<const SearchBox*, QWidget*>> m_inputs; // the shown panel's
    std::vector<QStringList> m_result;
    Sink m_sink, m_more;
    QObject* m_moreOwner = nullptr;
};

// The search in a dialog of its own: quitting rejects it, a search closes it unless the
// description says it stays open.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    using Sink = SearchView::Sink;

    explicit SearchDialog(SearchDesc desc, QWidget* parent = nullptr);

    // What the search that closed the dialog found, the description's columns of each row.
    const std::vector<QStringList>& result() const { return m_view->result(); }
    void setSink(Sink sink) { m_view->setSink(std::move(sink)); }
    SearchView* view() const { return m_view; }

    // Shows the search over `parent`; true when a search closed it. The rows go to `found` as
    // the description says.
    static bool run(SearchDesc desc, QWidget* parent, Sink found, Sink more = {});

private:
    SearchView* m_view;
};
