#include "masterdata/MasterData.h"

#include "common/FlexGrid.h"
#include "common/Prompt.h"
#include "db/SchemaDef.h"
#include "dialogs/DialogWidgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace MasterData {

namespace {

// What a window manager adds around a form: a title bar and a thin border.
constexpr int kTitleBar = 32;
constexpr int kBorder = 2;
constexpr int kPanel = 32;
constexpr int kTitlePaddingPx = 8;

const QScreen* screenOf(const QWidget* form) {
    return form->screen() ? form->screen() : QGuiApplication::primaryScreen();
}

// Where a form's frame may stand. A screen that reserves nothing for a panel is taken to have
// one all the same, so that a form never hides under it.
QRect freeArea(const QWidget* form) {
    const QScreen* s = screenOf(form);
    if (!s) return {};
    QRect free = s->availableGeometry();
    if (free == s->geometry()) free.setTop(free.top() + kPanel);
    return free;
}

} // namespace

bool tell(const StoreOutcome& r, const QString& failed) {
    if (r.ok) return true;
    if (r.refused)
        Prompt::information(r.message);
    else
        Prompt::failure(failed, r.message);
    return false;
}

void limitTo(QLineEdit* box, const QString& table, const QString& column, int limit) {
    if (limit <= 0)
        if (const TableDef* t = Schema::table(table))
            if (const ColumnDef* c = t->column(column)) limit = c->size;
    if (limit > 0) box->setMaxLength(limit);
}

void centre(QWidget* form) {
    const QRect free = freeArea(form);
    if (free.isEmpty()) return;
    const QSize frame = form->size() + QSize(2 * kBorder, kTitleBar + kBorder);
    form->move(free.x() + std::max(0, (free.width() - frame.width()) / 2),
               free.y() + std::max(0, (free.height() - frame.height()) / 2));
}

void fitOnScreen(QWidget* form, QSize preferred) {
    QSize size = (preferred * DialogWidgets::fontScale(form)).expandedTo(form->minimumSizeHint());
    if (const QRect free = freeArea(form); !free.isEmpty())
        size = size.boundedTo(free.size() - QSize(2 * kBorder, kTitleBar + kBorder));
    form->resize(size);
    centre(form);
}

void setColWidths(FlexGrid* grid, const std::vector<int>& twips) {
    const double scale = DialogWidgets::fontScale(grid);
    const QFontMetrics fm = grid->fontMetrics();
    int c = 0;
    for (int t : twips) {
        const int title =
            (fm.horizontalAdvance(grid->textMatrix(0, c)) + kTitlePaddingPx) * FlexGrid::kTwipsPerPixel;
        grid->setColWidth(c, std::max(int(t * scale), title));
        ++c;
    }
}

QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void fitWidthToColumns(FlexGrid* grid) {
    int px = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < grid->cols(); ++c)
        px += grid->colWidth(c) / FlexGrid::kTwipsPerPixel + 1;
    grid->setMinimumWidth(px);
}

} // namespace MasterData
