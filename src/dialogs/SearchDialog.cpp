/*
 * Builds search panels from a description and runs the search they express. SearchView creates the
 * widgets, turns the filled boxes of the shown panel into a SearchCondition, reads the rows and
 * hands them to a sink; SearchDialog wraps it in a modal window and decides when it closes. A long
 * result can come in pages through SearchPager, which hangs on the caller's widget and so goes on
 * after the dialog is gone. The boxes are reached through pointers into the view's own
 * description, which must therefore stay unchanged once the view is built.
 */
#include "dialogs/SearchDialog.h"

#include "common/DialogRunner.h"
#include "common/InputFilters.h"
#include "common/Prompt.h"
#include "core/common/DateUtil.h"
#include "core/common/Numbers.h"
#include "core/db/QueryHelpers.h"
#include "core/db/Sql.h"
#include "core/dialogs/SearchCondition.h"
#include "core/dialogs/SearchStore.h"
#include "core/documents/DocSpec.h"
#include "dialogs/DialogWidgets.h"
#include "dialogs/FieldAccess.h"
#include "documents/FormParts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

QStringList searchColumnsOfType(const QList<DocField>& fields, FieldType type) {
    QStringList out;
    for (const DocField& f : fields)
        if (f.type == type) out << f.column;
    return out;
}

} // namespace

QStringList dateColumnsOf(const QList<DocField>& fields) {
    return searchColumnsOfType(fields, FieldType::Date);
}

QStringList numberColumnsOf(const QList<DocField>& fields) {
    return searchColumnsOfType(fields, FieldType::Number);
}

// Sets the members that boxes have in common; the rest keep their defaults until the caller
// changes them, which must happen before the box is copied into a panel.
SearchBox searchBox(SearchBox::Kind kind, const QString& name, const QString& labelName, const QString& label,
                    const QString& column, std::function<QStringList()> fill) {
    SearchBox b;
    b.kind = kind;
    b.name = name;
    b.labelName = labelName;
    b.label = label;
    b.column = column;
    b.fill = std::move(fill);
    return b;
}

namespace {

bool searchBoxIsDate(const SearchBox& b) {
    return b.kind == SearchBox::Kind::DateFrom || b.kind == SearchBox::Kind::DateTo;
}

// A press outside an open offer list closes the list and goes on to what it was aimed at, so a
// click on 确定 with numbers still offered searches at once instead of only closing the list.
class PressThroughPopup : public QObject {
public:
    // Owned by the popup it watches, so the filter goes when the popup does and needs no deletion.
    PressThroughPopup(QWidget* popup, QWidget* box) : QObject(popup), m_popup(popup), m_box(box) {
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_popup || event->type() != QEvent::MouseButtonPress) return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        // A press inside the list is the choice of an entry and is left to the popup.
        if (m_popup->rect().contains(press->position().toPoint())) return false;
        const QPoint global = press->globalPosition().toPoint();
        // The popup has to be hidden before widgetAt is asked, or the lookup could find the popup
        // itself instead of the widget beneath.
        m_popup->hide();
        QWidget* target = QApplication::widgetAt(global);
        QWindow* window = target ? target->window()->windowHandle() : nullptr;
        // A press on nothing, or on a window other than the box's own, just closes the list;
        // returning true ends the event here.
        if (!window || target->window() != m_box->window()) return true;
        // Through the window, so the widget pressed also gets the release that ends the click.
        const QPointF local = window->mapFromGlobal(QPointF(global));
        QMouseEvent replay(QEvent::MouseButtonPress, local, local, press->globalPosition(), press->button(),
                           press->buttons(), press->modifiers(), press->pointingDevice());
        // sendEvent delivers before it returns, which is why the event may live on the stack.
        QCoreApplication::sendEvent(window, &replay);
        return true;
    }

private:
    QWidget* m_popup;
    QWidget* m_box;
};

// A box whose list is read as the user types: its arrow lists what `complete` gives for nothing
// typed, and each keystroke offers what it gives for the text so far.
void completeAsTyped(QComboBox* c, const std::function<QStringList(const QString&)>& complete) {
    FieldAccess::refill(c, complete(QString()));
    auto* model = new QStringListModel(c);
    auto* completer = new QCompleter(model, c);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // `complete` has already chosen the matches. Filtering them again by prefix would drop entries
    // that it matched in some other way.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    c->setCompleter(completer);
    new PressThroughPopup(completer->popup(), c);
    // textEdited fires for the user's typing and not for text set by code, so a reset or a pick
    // from the arrow list does not open the offers.
    QObject::connect(
        c->lineEdit(), &QLineEdit::textEdited, c, [c, model, completer, complete](const QString& t) {
            if (t.trimmed().isEmpty()) {
                completer->popup()->hide();
                return;
            }
            model->setStringList(complete(t));
            // A number typed whole needs no list over the buttons: with nothing to offer, the line
            // box's own completion keeps it closed too.
            const QStringList offered = model->stringList();
            // Typing 120 when 120 is the one match closes the list; if 1201 matches as well, two
            // entries are offered and the list opens.
            if (offered.size() == 1 && offered.first().compare(t.trimmed(), Qt::CaseInsensitive) == 0) {
                model->setStringList({});
                completer->popup()->hide();
            } else if (model->rowCount() > 0) {
                completer->complete();
            }
        });
}

QWidget* searchInput(const SearchBox& b, QWidget* parent) {
    if (b.kind == SearchBox::Kind::List) {
        QComboBox* c = DialogWidgets::criteriaBox(0, b.editable, parent);
        c->setObjectName(b.name);
        c->addItems(b.items);
        // Adding entries to an empty combo box selects the first one. Without this a fixed list
        // would open with a criterion the user never chose.
        c->setCurrentIndex(-1);
        if (b.fill) FieldAccess::refill(c, b.fill());
        // Only an editable combo box has the line edit that completeAsTyped connects to.
        if (b.complete && c->isEditable()) completeAsTyped(c, b.complete);
        return c;
    }
    // Kinds other than List end here, so a date box is known to be a QLineEdit; the static casts
    // in searchPick and test rely on that.
    auto* t = new QLineEdit(b.text, parent);
    t->setObjectName(b.name);
    // A date refused names the box by its label.
    InputFilters::setFieldName(t, b.label);
    return t;
}

// The button beside a box: a date's picture button, or a list's chooser; none without a name.
QWidget* searchPick(const SearchBox& b, QWidget* input, QWidget* panel) {
    if (b.pickName.isEmpty() && !searchBoxIsDate(b)) return nullptr;
    if (searchBoxIsDate(b))
        return DialogWidgets::datePickButton(b.pickName, static_cast<QLineEdit*>(input), panel);
    QToolButton* pick = FormParts::pickButton(b.pickName, panel);
    // The callback is copied into the handler, and `input` as context ends the connection with the
    // box.
    if (b.choose)
        QObject::connect(pick, &QToolButton::clicked, input, [choose = b.choose, input] { choose(input); });
    return pick;
}

// A found value as the lists show it.
QString cellTextOf(const SearchDesc& d, int column, const QVariant& v) {
    const QString& name = d.columns.at(column);
    // The yes/no column is decided first, whatever else lists its name. A NULL there converts to 0
    // and shows as the "no" text.
    if (!d.yesNo.column.isEmpty() && name == d.yesNo.column) return v.toInt() != 0 ? d.yesNo.yes : d.yesNo.no;
    // A NULL number is left to the general conversion below instead of being turned into a
    // decimal.
    if (d.numberColumns.contains(name) && !v.isNull()) return Num::Decimal::of(v).text();
    return d.dateColumns.contains(name) ? SearchStore::dateText(v) : ValueText(v);
}

} // namespace

// Reads a long result ordered by one column in pages: each page the rows after the last page's
// value of that column, up to a page's size, and then every row of the value it ended on, so a
// value's rows never split between pages. Each page is read through the order column's index,
// as quickly at the millionth row as at the first.
class SearchPager : public QObject {
public:
    // Keeps its own copies of the description and condition, because the dialog that made them may
    // be destroyed while pages are still being read. The object name is how a later search finds
    // this pager under the same owner.
    SearchPager(const SearchDesc& d, const SearchCondition& c, int orderColumn, SearchStore::CellText cell,
                SearchView::Sink more, QObject* owner)
        : QObject(owner), m_desc(d), m_base(c), m_orderColumn(orderColumn), m_cell(std::move(cell)),
          m_more(std::move(more)) {
        setObjectName(kName);
    }

    static inline const QString kName = QStringLiteral("SearchPager");

    bool done() const { return m_done; }

    // The next page into `rows`; false with the reason when it could not be read.
    bool page(std::vector<QStringList>* rows, QString* error) {
        rows->clear();
        SearchCondition c = m_base;
        // Starts each later page after the last value delivered, not at a row offset. On the first
        // page m_last is still invalid and the base condition stands alone.
        if (m_last.isValid()) c.after(m_desc.pageBy, m_last);
        std::vector<QVariant> keys;
        if (!read(c, QStringLiteral(" LIMIT %1").arg(kPage), rows, &keys, error)) return false;
        // Fewer rows than asked for means the end was reached, so the last value's rows are
        // complete as well. With exactly 500 rows the pager cannot know this yet, and the next
        // page comes back empty.
        if (int(rows->size()) < kPage) {
            m_done = true;
            return true;
        }
        // The rows of the value the page ended on come whole: those read so far go, all come again.
        const QVariant end = keys.back();
        // Say the 500 rows end with three of value 812 and the table holds five such rows: the
        // three are removed, 497 stay, and the second read brings all five, giving 502. If the
        // whole page has one value, it is emptied and read again in full.
        while (!keys.empty() && keys.back() == end) {
            keys.pop_back();
            rows->pop_back();
        }
        SearchCondition same = m_base;
        same.equal(m_desc.pageBy, end);
        std::vector<QStringList> tail;
        // Read without a limit, so a page may grow well beyond kPage when many rows share a value.
        // The keys added here are not used again.
        if (!read(same, QString(), &tail, &keys, error)) return false;
        for (QStringList& r : tail)
            rows->push_back(std::move(r));
        m_last = end;
        return true;
    }

    // Hands the following pages to the caller from the event loop, one at a time.
    void goOn() {
        if (m_done) return;
        // The zero timer lets the event loop run between pages, so the window stays responsive.
        // With `this` as context, a pager deleted in the meantime has its pending call cancelled.
        QTimer::singleShot(0, this, [this] {
            std::vector<QStringList> rows;
            QString error;
            if (!page(&rows, &error)) {
                Prompt::failure(QStringLiteral("查询信息出错！"), error);
                // Ends the paging at the first failure; pages handed over before it stay with the
                // caller.
                deleteLater();
                return;
            }
            // An empty last page, which follows a result that ended exactly on a page boundary, is
            // not passed on.
            if (!rows.empty()) m_more(rows);
            if (m_done)
                deleteLater();
            else
                goOn();
        });
    }

private:
    static constexpr int kPage = 500;

    bool read(const SearchCondition& c, const QString& limit, std::vector<QStringList>* rows,
              std::vector<QVariant>* keys, QString* error) {
        // The final `true` stands where the unpaged search passes alwaysOrdered: paging needs the
        // order even when no criterion was given, or "after the last value" would skip rows.
        const QString sql =
            SearchStore::statement(m_desc.table, m_desc.columns, m_desc.distinct, c, m_desc.pageBy, true) +
            limit;
        bool ok = false;
        QSqlQuery q = Sql::query(sql, c.params(), &ok, error);
        if (!ok) return false;
        q.setForwardOnly(true);
        const int cols = int(m_desc.columns.size());
        while (q.next()) {
            QStringList r;
            r.reserve(cols);
            for (int i = 0; i < cols; ++i)
                r << m_cell(i, q.value(i));
            rows->push_back(std::move(r));
            // Keeps the raw value and not the formatted cell, since it goes back into the next
            // condition as a parameter. Keys and rows grow together, so one index fits both.
            keys->push_back(q.value(m_orderColumn));
        }
        return true;
    }

    SearchDesc m_desc;
    SearchCondition m_base;
    int m_orderColumn;
    SearchStore::CellText m_cell;
    SearchView::Sink m_more;
    QVariant m_last;
    bool m_done = false;
};

// Creates the widgets of all panels but collects inputs from the shown one alone; search and reset
// work on that collection and do not see the hidden panels.
SearchView::SearchView(SearchDesc desc, QWidget* parent) : QWidget(parent), m_desc(std::move(desc)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* host = this;
    QVBoxLayout* hostLayout = layout;
    // With a frame name the panels sit inside an extra named widget; otherwise they are placed
    // directly in the view.
    if (!m_desc.frame.isEmpty()) {
        host = new QWidget(this);
        host->setObjectName(m_desc.frame);
        hostLayout = new QVBoxLayout(host);
        layout->addWidget(host);
    }
    for (size_t p = 0; p < m_desc.panels.size(); ++p) {
        const SearchPanel& sp = m_desc.panels[p];
        auto* panel = new QWidget(host);
        panel->setObjectName(sp.name);
        if (m_desc.background.isValid()) {
            panel->setAutoFillBackground(true);
            QPalette pal = panel->palette();
            pal.setColor(QPalette::Window, m_desc.background);
            panel->setPalette(pal);
        }
        auto* grid = new QGridLayout(panel);
        int r = 0;
        int pairs = 0;
        for (const SearchBox& b : sp.boxes) {
            auto* label = new QLabel(b.label, panel);
            label->setObjectName(b.labelName);
            QWidget* input = searchInput(b, panel);
            QWidget* pick = searchPick(b, input, panel);
            if (b.row >= 0) {
                grid->addWidget(label, b.row, b.col);
                grid->addWidget(pick ? FormParts::withButton(input, pick, panel) : input, b.row, b.col + 1);
                // Label and input take two grid columns, so an even column gives its pair by
                // halving: column 0 is pair 1, column 2 is pair 2. The largest count is what
                // shareFieldColumns receives.
                pairs = std::max(pairs, b.col / 2 + 1);
                r = std::max(r, b.row + 1);
            } else {
                grid->addWidget(label, r, 0);
                grid->addWidget(input, r, 1, 1, pick ? 1 : 2);
                if (pick) grid->addWidget(pick, r, 2);
                ++r;
            }
            input->setEnabled(b.enabled);
            if (!b.visible) {
                label->hide();
                input->hide();
            }
            if (b.entered) input->installEventFilter(this);
            // Stores the address of the box inside m_desc.panels. Changing those vectors later
            // would leave the pointers dangling.
            if (p == size_t(m_desc.shown)) m_inputs.emplace_back(&b, input);
        }
        if (sp.buttonsRow >= 0) {
            QPushButton* find = FormParts::fieldButton(sp.searchName, sp.searchCaption, panel);
            QPushButton* quit = FormParts::fieldButton(sp.quitName, sp.quitCaption, panel);
            grid->addWidget(find, sp.buttonsRow, sp.buttonsCol);
            grid->addWidget(quit, sp.buttonsRow, sp.buttonsCol + 1);
            connect(find, &QPushButton::clicked, this, &SearchView::search);
            connect(quit, &QPushButton::clicked, this, &SearchView::quitPressed);
            if (!sp.resetName.isEmpty())
                connect(FormParts::fieldButton(sp.resetName, QStringLiteral("重置"), panel),
                        &QPushButton::clicked, this, &SearchView::reset);
            FormParts::shareFieldColumns(grid, pairs);
        } else {
            const auto buttons = DialogWidgets::searchButtons(sp.searchName, sp.searchCaption, sp.resetName,
                                                              sp.quitName, panel);
            buttons.quit->setText(sp.quitCaption);
            grid->addLayout(buttons.row, r, 0, 1, 3);
            connect(buttons.search, &QPushButton::clicked, this, &SearchView::search);
            connect(buttons.reset, &QPushButton::clicked, this, &SearchView::reset);
            connect(buttons.quit, &QPushButton::clicked, this, &SearchView::quitPressed);
        }
        panel->setVisible(p == size_t(m_desc.shown));
        hostLayout->addWidget(panel);
    }
    InputFilters::tabInReadingOrder(layout);
    InputFilters::focusColourAll(this);
}

QComboBox* SearchView::list(const QString& name) const {
    return findChild<QComboBox*>(name);
}

QString SearchView::text(const QString& name) const {
    return FieldAccess::text(findChild<QWidget*>(name));
}

// The focus moves before the message opens, so the user is back in the box at fault when it
// closes.
void SearchView::refuse(const QString& name, const QString& message, const QString& title) {
    if (QWidget* w = findChild<QWidget*>(name)) w->setFocus(Qt::OtherFocusReason);
    Prompt::information(message, title);
}

// Boxes are matched by object name. A callback that returns nullopt leaves its list alone, and the
// event itself always continues to the widget, so filling a list does not disturb the focus
// change.
bool SearchView::eventFilter(QObject* watched, QEvent* event) {
    if (InputFilters::enteredNotFromList(event))
        for (const SearchPanel& p : m_desc.panels)
            for (const SearchBox& b : p.boxes)
                if (b.entered && watched->objectName() == b.name)
                    if (auto* box = qobject_cast<QComboBox*>(watched))
                        if (const auto items = b.entered(*this)) FieldAccess::refill(box, *items);
    return QWidget::eventFilter(watched, event);
}

// Adds at most one criterion to `c`. False means the search must stop; it does not mean that the
// box is merely unused, as an empty optional box returns true.
bool SearchView::test(const SearchBox& b, QWidget* w, SearchCondition& c) {
    const QString typed = FieldAccess::text(w);
    if (typed.isEmpty()) {
        if (b.required.isEmpty()) return true;
        w->setFocus(Qt::OtherFocusReason);
        Prompt::information(b.required);
        return false;
    }
    // A box without a column takes part only through its required check, or as a source for other
    // boxes' lists.
    if (b.column.isEmpty()) return true;
    if (searchBoxIsDate(b)) {
        auto* box = static_cast<QLineEdit*>(w);
        if (!InputFilters::DateTextCheck(box)) return false;
        if (b.kind == SearchBox::Kind::DateFrom)
            c.dateFrom(b.column, DateUtil::toDbDate(box->text()));
        else
            c.dateTo(b.column, DateUtil::toDbDate(box->text()));
        return true;
    }
    const QString value = typed.trimmed();
    if (b.wholeNumber) {
        bool whole = false;
        // "12" is compared as the integer 12; "12a", "1.5" and a number too large for 64 bits are
        // refused before the database sees them.
        const qlonglong n = value.toLongLong(&whole);
        if (!whole) {
            w->setFocus(Qt::OtherFocusReason);
            Prompt::failure(QStringLiteral("查询信息出错！"), QStringLiteral("编号应为整数。"));
            return false;
        }
        c.equal(b.column, n);
    } else if (b.value) {
        // Translates the typed text into the value stored in the column. With nullopt the search
        // ends without a message from here, so the callback has to tell the user itself.
        const auto v = b.value(value);
        if (!v) return false;
        c.equal(b.column, *v);
    } else {
        c.equal(b.column, value);
    }
    return true;
}

bool SearchView::condition(SearchCondition* out) {
    SearchCondition& c = *out;
    for (const auto& [column, value] : m_desc.always)
        c.equal(column, value);
    // Remembers the count after the fixed criteria, so they do not pass for user input: with one
    // fixed criterion and blank boxes the count is still 1, and the empty-form message applies if
    // one is set.
    const int fixed = c.size();
    for (const auto& [box, widget] : m_inputs)
        if (!test(*box, widget, c)) return false;
    if (c.size() == fixed && !m_desc.emptyMessage.isEmpty()) {
        Prompt::information(m_desc.emptyMessage);
        return false;
    }
    return true;
}

void SearchView::search() {
    SearchCondition c;
    if (!condition(&c)) return;
    std::vector<QStringList> found;
    QString error;
    bool ok = false;
    // Captures a copy of the description, because the pager keeps this function after the view may
    // have been destroyed.
    const auto cell = [desc = m_desc](int column, const QVariant& v) { return cellTextOf(desc, column, v); };
    const int pageColumn = int(m_desc.columns.indexOf(m_desc.pageBy));
    // Paging needs somewhere to send later pages, an owner for the pager, the key column among the
    // selected ones so its value can be read, and an order by that same column. Otherwise the
    // whole result is read at once.
    if (m_more && m_moreOwner && pageColumn >= 0 && m_desc.order == m_desc.pageBy) {
        // A new search of the same owner ends the pages of the one before.
        delete m_moreOwner->findChild<QObject*>(SearchPager::kName, Qt::FindDirectChildrenOnly);
        auto* pager = new SearchPager(m_desc, c, pageColumn, cell, m_more, m_moreOwner);
        ok = pager->page(&found, &error);
        // This only queues the next page, so the first one reaches m_sink below before a later one
        // reaches m_more.
        if (ok) pager->goOn();
        // Nothing is left to read after a failure or a result that fitted in one page, so the
        // pager goes at once instead of waiting for its owner.
        if (!ok || pager->done()) delete pager;
    } else {
        ok = SearchStore::rows(SearchStore::statement(m_desc.table, m_desc.columns, m_desc.distinct, c,
                                                      m_desc.order, m_desc.alwaysOrdered),
                               c.params(), &found, &error, cell);
    }
    if (!ok) {
        Prompt::failure(QStringLiteral("查询信息出错！"), error);
        return;
    }
    // The sink comes before the no-result message, so the caller's list is already up to date
    // while the message is open. With handAfterClose the rows wait in m_result for
    // SearchDialog::run.
    if (m_sink && !m_desc.handAfterClose) m_sink(found);
    m_result = std::move(found);
    if (m_result.empty() && m_desc.noneFoundPlain)
        Prompt::message(m_desc.noneFound);
    else if (m_result.empty())
        Prompt::information(m_desc.noneFound);
    // Emitted for an empty result too, so a dialog that closes after a search closes then as well;
    // refused input and failed reads return earlier and leave it open.
    emit searched();
}

// Empties the boxes rather than restoring their opening values: dates that opened on today become
// blank and no longer limit the search. The fixed criteria are not touched.
void SearchView::reset() {
    for (const auto& [box, widget] : m_inputs) {
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->clear();
        else if (auto* list = qobject_cast<QComboBox*>(widget); list && list->isEditable())
            list->setEditText(QString());
        else if (list)
            list->setCurrentIndex(-1);
    }
}

SearchDialog::SearchDialog(SearchDesc desc, QWidget* parent) : QDialog(parent) {
    setObjectName(desc.name);
    InputFilters::escapeKeepsTyping(this);
    setWindowTitle(desc.caption);
    // Read before the description is moved into the view, after which `desc` must not be relied
    // on.
    const bool closes = desc.closes;
    m_view = new SearchView(std::move(desc), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    if (closes) connect(m_view, &SearchView::searched, this, &QDialog::accept);
    connect(m_view, &SearchView::quitPressed, this, &QDialog::reject);
}

// Returns true only when the dialog was accepted. A description that does not close after a search
// therefore gives false, even if the sink received rows.
bool SearchDialog::run(SearchDesc desc, QWidget* parent, Sink found, Sink more) {
    const bool afterClose = desc.handAfterClose;
    SearchDialog dlg(std::move(desc), parent);
    dlg.setSink(found);
    // The pager's owner is `parent` and not the dialog, which is destroyed when this function
    // returns; later pages go on arriving until they are finished or the parent is deleted. Rows
    // due after closing are not paged.
    if (more && !afterClose) dlg.view()->setMore(std::move(more), parent);
    if (DialogRunner::exec(&dlg) != QDialog::Accepted) return false;
    if (afterClose && !dlg.result().empty() && found) found(dlg.result());
    return true;
}
