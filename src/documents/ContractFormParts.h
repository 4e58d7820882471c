#pragma once

#include "core/db/Numbering.h"
#include "documents/FormParts.h"
#include "documents/MasterRegister.h"

#include <QDateEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class FlexGrid;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolBar;
class QWidget;
enum class RegisterSearchKind;

// A date picker that may show no date at all (a reset leaves it so). Opening a blank picker
// puts today in it; one that shows a date keeps it until the user picks another.
class ContractDateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit ContractDateBox(QWidget* parent = nullptr);
    bool isBlank() const;
    void blank();
    void setDay(const QDate& d);
    // "yyyy-MM-dd", empty when blank.
    QString day() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// What the parties' and the claim items' tabs of 分包合同管理 share: a register list owned by
// the form (which asks about every tab's typed work in the order the tabs were made) under the
// tab's toolbar, listing the store's rows.
class ContractRegisterTab : public QWidget {
    Q_OBJECT
public:
    MasterRegisterList* list() const { return m_list; }
    // Every row listed again.
    void reload();
    // The inputs emptied, 添加 alone on, no entry and nothing typed.
    void reset();

protected:
    // `records`: the register's records by column, listed through the fields' list columns.
    ContractRegisterTab(QWidget* form, std::function<QList<QVariantMap>()> records);

    MasterRegisterList* m_list = nullptr;
    QToolBar* m_bar = nullptr;

private:
    std::function<QList<QVariantMap>()> m_records;
};

// The pieces the pages of 分包合同管理 are laid out with: each input named as the form's
// controls are ("Txt(0)", "CmbFK(1)"), its label beside it in a grid of label / input pairs.
namespace ContractParts {

QLineEdit* text(QGridLayout* g, const QString& name, const QString& label, int row, int col, int span = 1);
QComboBox* combo(QGridLayout* g, const QString& name, const QString& label, int row, int col,
                 const QStringList& items = {}, bool editable = true);
ContractDateBox* date(QGridLayout* g, const QString& name, const QString& label, int row, int col);
// A chooser button put right beside the input it fills, in the input's cell.
void beside(QGridLayout* g, QWidget* input, QWidget* button);
// A toolbar whose buttons, named by their captions, run their steps: the forms' one builder.
using FormParts::toolbar;
// A grid with its header, column widths and its first column fixed when told.
FlexGrid* grid(QWidget* page, const QString& name, const QString& format, const std::vector<int>& widths,
               bool fixedFirstColumn = true);
void fill(FlexGrid* g, const QString& format, const std::vector<int>& widths, const QList<QStringList>& rows);
// The same from the list's columns, each declared once.
FlexGrid* grid(QWidget* page, const QString& name, const QList<ListColumn>& columns,
               bool fixedFirstColumn = true);
void fill(FlexGrid* g, const QList<ListColumn>& columns, const QList<QStringList>& rows);

// A register list on a tab of 分包合同管理, owned by `form`: its grid under the inputs, a row
// chosen by a click or a move, a failed save told as "保存数据库失败！"; what is typed on the tab
// is asked about while that tab is in use.
MasterRegisterList* registerList(FlexGrid* grid, MasterRegisterList::Setup s, QObject* form);
// The next number of a register; none past the last, after saying so.
std::function<std::optional<QString>()> numbering(DocKind kind);
// A register search's first find into the list's inputs by column, as the change of a stored
// record with nothing typed yet; false when it found nothing.
bool showFound(MasterRegisterList* list, RegisterSearchKind kind, const QString& title, QWidget* parent);

} // namespace ContractParts
