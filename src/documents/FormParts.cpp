/*
 * Builds and drives the widgets that the entry forms have in common, and turns store results into
 * messages. Toolbar actions get their trimmed caption as objectName when they are built, and the
 * functions that later switch buttons find them by that name, so captions act as keys. Most
 * builders give the new widget a parent that owns it; the layout builders return a bare layout for
 * the caller to install. Length limits and the width of the number column are read from the schema
 * definition. The dialog base class below adds first-show work, the question before closing, and
 * the resetting of shared application state.
 */
#include "documents/FormParts.h"
#include "documents/UnsavedWork.h"

#include "common/Calculator.h"
#include "common/FlexGrid.h"
#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/common/DateUtil.h"
#include "core/db/SchemaDef.h"
#include "documents/ListColumn.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Keeps a read-only box's background that of the form, whatever sets its palette (the focus
// colour among them).
class ReadOnlyLook : public QObject {
public:
    using QObject::QObject;

protected:
    // PaletteChange and Polish are the moments when another colour can reach the box, so both lead
    // to apply(). Returning false lets the box handle the event itself as well.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::PaletteChange || e->type() == QEvent::Polish)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

public:
    // Writes the palette only when the active or the inactive base colour differs from the window
    // colour. setPalette sends another PaletteChange, which comes back here through the filter; by
    // then both match and the early return ends the loop.
    static void apply(QWidget* w) {
        QPalette p = w->palette();
        const QColor window = p.color(QPalette::Window);
        if (p.color(QPalette::Active, QPalette::Base) == window &&
            p.color(QPalette::Inactive, QPalette::Base) == window)
            return;
        p.setColor(QPalette::Base, window);
        w->setPalette(p);
    }
};

} // namespace

// m_centred marks the first show for both steps. The tab order is set before the base class shows
// the form, the centring is done after it, and the flag is raised in between so that a later show
// leaves the form where the user moved it.
void EntryDialog::showEvent(QShowEvent* e) {
    if (!m_centred) arrangeTabOrder();
    QDialog::showEvent(e);
    if (!m_centred) {
        m_centred = true;
        FormSize::centre(this);
    }
}

// QDialog sends Escape and the close box through reject(), so one question covers them and the
// toolbar's exit. When mayClose says no, nothing is called and the dialog stays open. accept()
// does not pass here.
void EntryDialog::reject() {
    if (UnsavedWork::mayClose(this)) QDialog::reject();
}

// Accepting and rejecting both end in done(), so the application-wide settings are put back
// whatever the result. It happens before QDialog::done, so slots on finished() and the code after
// exec() find them reset already.
void EntryDialog::done(int r) {
    app().allowNewMaterial = false;
    app().paperType = 0;
    QDialog::done(r);
}

namespace FormParts {

QToolBar* toolbar(QWidget* parent, const QString& name, const QStringList& captions, QList<QAction*>* buttons,
                  const QList<std::function<void()>>& steps, bool raised) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    for (int i = 0; i < captions.size(); ++i) {
        QAction* a = bar->addAction(captions.at(i));
        // The name is trimmed while the shown caption keeps its blanks, so a caption padded for
        // width is still found by its plain text.
        a->setObjectName(captions.at(i).trimmed());
        if (buttons) buttons->append(a);
        // Steps pair with captions by position. A shorter list or an empty function leaves the
        // action without a connection rather than with a call that would throw.
        if (i < steps.size() && steps.at(i)) QObject::connect(a, &QAction::triggered, parent, steps.at(i));
    }
    if (raised) raiseButtons(bar);
    return bar;
}

QToolBar* toolbar(QWidget* parent, const QString& name, const QStringList& captions,
                  const QList<std::function<void()>>& steps) {
    QList<QAction*> actions;
    // No steps are handed on here: the other overload would connect them without the check on the
    // bar, and each press would then run its step twice.
    QToolBar* bar = toolbar(parent, name, captions, &actions);
    for (int i = 0; i < actions.size() && i < steps.size(); ++i)
        if (steps.at(i))
            QObject::connect(actions.at(i), &QAction::triggered, bar, [step = steps.at(i), bar] {
                // Disabling the bar does not disable its actions, which can still be triggered in
                // other ways, so the state is asked at the moment of the trigger. The bar is also
                // the connection's context, so the captured pointer is not used after its
                // destruction.
                if (bar->isEnabled()) step();
            });
    return bar;
}

QToolBar* entryToolbar(QDialog* form, QList<QAction*>* buttons, const QList<std::function<void()>>& steps) {
    // Cut or padded to exactly six, so that the calculator and the exit land at positions 6 and 7
    // under their captions. With four steps given, positions 4 and 5 get empty functions and those
    // buttons do nothing by themselves.
    QList<std::function<void()>> all = steps.mid(0, 6);
    while (all.size() < 6)
        all << std::function<void()>();
    all << [] { Calculator::run(); } << [form] { form->reject(); };
    return toolbar(form, QStringLiteral("Toolbar1"),
                   {QStringLiteral("查找"), QStringLiteral("添加"), QStringLiteral("删除"),
                    QStringLiteral("保存"), QStringLiteral("打印"), QStringLiteral("重置"),
                    QStringLiteral("计算器"), QStringLiteral("退出")},
                   buttons, all);
}

// Covers the actions the bar has at the time of the call; one added later keeps the style's look.
// Actions shown by something other than a tool button are passed over by the cast.
void raiseButtons(QToolBar* bar) {
    // Drawn as buttons, not as bare words.
    for (QAction* a : bar->actions())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) b->setAutoRaise(false);
}

FoundList foundList(QWidget* form, const QStringList& notes, const QString& backCaption,
                    const FoundSteps& steps) {
    FoundList f;
    f.panel = new QWidget(form);
    f.panel->setObjectName(QStringLiteral("Picture2"));
    // The panel shares its cell with the entry panel, whose fields would show through without a
    // filled background.
    f.panel->setAutoFillBackground(true);
    f.list = new FlexGrid(f.panel);
    f.list->setObjectName(QStringLiteral("MSF"));
    f.list->setSelection(FlexGrid::Selection::Row);
    f.list->setSortOnHeaderClick(true);
    auto* layout = new QVBoxLayout(f.panel);
    layout->addWidget(title(QStringLiteral("数据显示区"), f.panel));
    for (const QString& n : notes)
        layout->addWidget(new QLabel(n, f.panel));
    layout->addWidget(f.list, 1);
    // The stepping buttons and the second toolbar are children of the form, not of the panel, so
    // hiding the list does not hide them with it.
    f.previous = fieldButton(QStringLiteral("Command2(1)"), QStringLiteral("上一条"), form);
    f.next = fieldButton(QStringLiteral("Command2(2)"), QStringLiteral("下一条"), form);
    QList<QAction*> back;
    // One caption is given, so exactly one action comes back and constFirst() has something to
    // return. An empty back step is tolerated by toolbar(); open, previous and next are called
    // directly and must be set.
    f.toolbar2 = toolbar(form, QStringLiteral("Toolbar2"), {backCaption}, &back, {steps.back});
    f.back = back.constFirst();
    QObject::connect(f.list, &FlexGrid::cellDoubleClicked, form,
                     [open = steps.open](int row, int) { open(row); });
    QObject::connect(f.previous, &QPushButton::clicked, form, steps.previous);
    QObject::connect(f.next, &QPushButton::clicked, form, steps.next);
    return f;
}

// Both widgets get cell (0, 0) and therefore the same rectangle. Which one lies on top depends on
// the widgets' stacking order, not on the order of these calls.
QGridLayout* overlay(QWidget* entryPanel, const FoundList& found) {
    auto* stack = new QGridLayout;
    stack->addWidget(entryPanel, 0, 0);
    stack->addWidget(found.panel, 0, 0);
    return stack;
}

QHBoxLayout* toolbarRow(QToolBar* toolbar, const FoundList& found) {
    auto* top = new QHBoxLayout;
    top->addWidget(toolbar);
    top->addStretch(1);
    top->addWidget(found.previous);
    top->addWidget(found.next);
    top->addWidget(found.toolbar2);
    return top;
}

QLabel* title(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont big = l->font();
    // Relative to the font the label starts with, so a 9 point font gives a 15 point title.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    l->setFont(big);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* panelButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
    // would then click one.
    b->setAutoDefault(false);
    return b;
}

QPushButton* fieldButton(const QString& name, const QString& text, QWidget* parent) {
    QPushButton* b = panelButton(name, text, parent);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The first cell is tested before its row is emptied, so clearing does not stop the loop early.
// With rows 1 and 2 filled, 3 blank and 4 filled, rows 1 and 2 are emptied and row 4 keeps its
// text.
void emptyFilledRows(FlexGrid* grid) {
    for (int r = grid->fixedRows(); r < grid->rows() && !grid->textMatrix(r, 0).trimmed().isEmpty(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            grid->setTextMatrix(r, c, QString());
}

QToolButton* pickButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void treeListsVisibleTabs(QTreeWidget* tree, QTabWidget* tabs) {
    // Rights show and hide tabs before the form is shown; the tree follows when it is.
    class Follower : public QObject {
    public:
        // Owned by the tree and so destroyed with it. The tab widget is held by a plain pointer
        // and must be alive whenever the tree is shown.
        Follower(QTreeWidget* tree, QTabWidget* tabs) : QObject(tree), m_tree(tree), m_tabs(tabs) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show)
                for (int t = 0; t < m_tree->topLevelItemCount(); ++t) {
                    QTreeWidgetItem* root = m_tree->topLevelItem(t);
                    // Child numbers start again at 0 under each top-level item. With three tabs of
                    // which tab 1 is hidden, children 0 and 2 are listed, child 1 is hidden, and a
                    // child 3 is hidden too because it has no tab.
                    for (int i = 0; i < root->childCount(); ++i)
                        root->child(i)->setHidden(i >= m_tabs->count() || !m_tabs->isTabVisible(i));
                }
            return false;
        }

    private:
        QTreeWidget* m_tree;
        QTabWidget* m_tabs;
    };
    tree->installEventFilter(new Follower(tree, tabs));
}

void readOnlyBox(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFrame(false);
    // The filter answers later events, so the colour is also applied once directly below.
    box->installEventFilter(new ReadOnlyLook(box));
    ReadOnlyLook::apply(box);
}

// Labels stand in the even columns and keep their own width, fields in the odd ones. Three pairs
// give columns 1, 3 and 5 the stretch.
void shareFieldColumns(QGridLayout* grid, int pairs) {
    for (int i = 0; i < pairs; ++i) {
        grid->setColumnStretch(2 * i, 0);
        grid->setColumnStretch(2 * i + 1, 1);
    }
}

// A column of size 12 gives the three letters and nine zeros. A size of 1 or 2 still gives the
// three letters, since the count of zeros stops at 0; an unknown table or column, or one without a
// size, gives an empty text.
QString widestNumber(const QString& table, const QString& key) {
    const TableDef* t = Schema::table(table);
    const ColumnDef* c = t ? t->column(key) : nullptr;
    // Letters of the prefix, then the date and the serial in digits: "DZJ140701001".
    return c && c->size > 0 ? QStringLiteral("DZJ") + QString(std::max(0, c->size - 3), QLatin1Char('0'))
                            : QString();
}

QComboBox* comboBox(const QString& name, QWidget* parent, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Adding items to an empty combo box makes the first one current and shows it. Clearing the
    // text afterwards lets the field start blank.
    box->setEditText(QString());
    return box;
}

QString dbDate(const QLineEdit* box) {
    const QString t = box->text().trimmed();
    return t.isEmpty() ? t : DateUtil::toDbDate(t);
}

QWidget* withButton(QWidget* field, QWidget* button, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // Adding the two widgets to the layout makes them children of the wrapper, whatever parent
    // they had. The field takes the spare width, the button keeps its own.
    h->addWidget(field, 1);
    h->addWidget(button);
    return w;
}

// The caption must match the trimmed objectName exactly; the first match wins. A wrong caption is
// logged and yields nullptr, which callers have to test.
QAction* button(const QList<QAction*>& bar, QStringView caption) {
    for (QAction* a : bar)
        if (a->objectName() == caption) return a;
    qWarning("no button %s", qUtf8Printable(caption.toString()));
    return nullptr;
}

QAction* button(const QToolBar* bar, QStringView caption) {
    return button(bar->actions(), caption);
}

// The second loop runs last, so a caption in both lists ends up disabled. An unknown caption is
// logged and the others are still switched.
void switchButtons(const QList<QAction*>& bar, const QList<QStringView>& on, const QList<QStringView>& off) {
    for (QStringView c : on)
        if (QAction* a = button(bar, c)) a->setEnabled(true);
    for (QStringView c : off)
        if (QAction* a = button(bar, c)) a->setEnabled(false);
}

void switchEntryButtons(const QList<QAction*>& bar, const EntryButtons& state) {
    const std::pair<QStringView, std::optional<bool>> states[] = {{u"查找", state.find},
                                                                  {u"添加", state.add},
                                                                  {u"删除", state.del},
                                                                  {u"保存", state.save},
                                                                  {u"打印", state.print}};
    QList<QStringView> on, off;
    // The outer test asks whether a state was given, the inner one which. With find true, save
    // false and the rest unset, find goes to `on`, save to `off`, and the others reach neither
    // list.
    for (const auto& [caption, shown] : states)
        if (shown) (*shown ? on : off) << caption;
    switchButtons(bar, on, off);
}

void showNotes(const StockNotes& notes) {
    for (const StockMessage& m : notes)
        switch (m.kind) {
        case StockMessage::Kind::Information:
            Prompt::information(m.text);
            break;
        case StockMessage::Kind::Warning:
            Prompt::warning(m.text);
            break;
        case StockMessage::Kind::Failure:
            // Without a reason there is no detail to show, so the text is told as a plain warning.
            if (m.reason.isEmpty())
                Prompt::warning(m.text);
            else
                Prompt::failure(m.text, m.reason);
            break;
        }
}

bool ask(const QString& question) {
    return Prompt::question(question);
}

void fitColumn(QWidget* field, const QString& table, const QString& column) {
    const TableDef* t = Schema::table(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c || c->type != ColType::Text || c->size <= 0) return;
    auto* b = qobject_cast<QComboBox*>(field);
    // The field may be a combo box or the line edit inside one; in the second case the parent is
    // the box whose list has to be watched.
    if (!b && field) b = qobject_cast<QComboBox*>(field->parentWidget());
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->setMaxLength(c->size);
    else if (b && b->lineEdit())
        b->lineEdit()->setMaxLength(c->size);
    // The property doubles as the mark that the refusal is connected. A second call sets the
    // length again but adds no second message, and the refusal keeps the size of the first call.
    if (!b || !b->lineEdit() || b->property(kFittedColumn).isValid()) return;
    // The box's text would cut a longer item of its list to the column without a word: the
    // choice is refused instead, naming the field and what it holds.
    b->setProperty(kFittedColumn, column);
    QObject::connect(b, &QComboBox::activated, b, [b, size = c->size](int i) {
        if (b->itemText(i).size() <= size) return;
        b->setEditText(QString());
        // The label is the field's caption, so trailing colons, full-width or plain, are stripped
        // before it goes into the sentence.
        QString label = b->property(kFieldLabel).toString().trimmed();
        while (label.endsWith(QChar(0xFF1A)) || label.endsWith(QLatin1Char(':')))
            label.chop(1);
        if (label.isEmpty()) label = b->property(kFittedColumn).toString();
        Prompt::information(QStringLiteral("%1不能超过%2个字符！").arg(label).arg(size));
    });
}

void resetList(FlexGrid* list, const QList<ListColumn>& columns, const QString& table, const QString& key,
               int keyColumn, const ListFieldOf& fieldOf) {
    // Cut down to the title row before the columns are set. The key column's width comes last,
    // over what setListColumns gave it; a keyColumn outside the list, such as -1, or a column
    // marked kOwnWidth skips that step.
    list->clear();
    list->setRows(1);
    list->setFixedRows(1);
    list->setFixedCols(0);
    setListColumns(list, columns, fieldOf);
    if (keyColumn >= 0 && keyColumn < columns.size() && columns.at(keyColumn).width != ListColumn::kOwnWidth)
        list->setColWidthForFont(keyColumn, columns.at(keyColumn).width, widestNumber(table, key));
}

// The focus is set after the box has closed, since a closing modal box hands the focus back to
// where it was. The fixed result lets a check end with `return refuse(...)`.
bool refuse(const QString& message, QWidget* focus) {
    Prompt::information(message);
    if (focus) focus->setFocus();
    return false;
}

bool showOutcome(const StoreOutcome& r, const QString& failure, const OutcomeView& view) {
    showNotes(r.notes);
    if (r.ok) return true;
    // Tested before the stock flag, so an outcome with both set is told as a refusal.
    if (r.refused) {
        switch (view.refusal) {
        case Refusal::Warning:
            Prompt::warning(r.message);
            break;
        case Refusal::Information:
            Prompt::information(r.message);
            break;
        case Refusal::Message:
            Prompt::message(r.message);
            break;
        case Refusal::Failure:
            Prompt::failure(failure, r.message, view.failureTitle);
            break;
        }
        if (view.afterRefusal && !view.afterwards.isEmpty()) Prompt::message(view.afterwards);
        return false;
    }
    // A failed stock update shows the fixed text and drops r.message; other failures show it as
    // the reason. The closing words below follow both, whatever afterRefusal says.
    if (r.stock)
        Prompt::message(DocStore::kStockFailed, view.stockTitle);
    else
        Prompt::failure(failure, r.message, view.failureTitle);
    if (!view.afterwards.isEmpty()) Prompt::message(view.afterwards);
    return false;
}

bool reportRowsFound(const std::optional<PrintTable>& rows, const QString& error) {
    if (!rows) {
        Prompt::failure(QStringLiteral("建立查询表失败，请稍后再试！"), error,
                        QCoreApplication::applicationName());
        return false;
    }
    // No rows is a successful query with nothing to show, so it gets a warning instead of a
    // failure, but the result is false all the same.
    if (rows->rows == 0) Prompt::warning(QStringLiteral("对不起，没有您要查找的记录！"));
    return rows->rows > 0;
}

} // namespace FormParts
