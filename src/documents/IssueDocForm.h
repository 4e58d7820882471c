#pragma once

#include "dialogs/DocSearch.h"
#include "dialogs/MaterialPicker.h"
#include "documents/DocEntryForm.h"

#include <QHash>
#include <QSet>

class QComboBox;
class QLineEdit;
class QPushButton;
class SiteFields;

// The issue of a site's store (大材出库登记, 零星材料出库管理): materials handed to one of the
// site's departments (a contractor or a trade) for a progress stage, collected by a named
// person, priced at the store's average price. Header: number, date, site (typed or through the
// chooser), department, stage, receiver, remark, maker; lines: 二级类别, 品名, 规格, 单位, 数量,
// 单价, 金额, the quantity and price proposed from the stock. A form of this pattern hands its
// Variant: its names, its DocSpec (the stock policy names the category and the quantity
// column), its codes and the words of its messages.
class IssueDocForm : public DocEntryForm {
    Q_OBJECT
public:
    struct Variant {
        QString name{};
        QString caption{};
        QString heading{}; // empty: the caption
        const DocSpec* docSpec = nullptr;
        QString receiver{}; // the header column of 领料人
        PickFor pick = PickFor::BulkIssue;
        DocSearchKind search = DocSearchKind::BulkIssue;
        QString printTemplate{};
        QString zeroQuantity{};    // the quantity editor left at 0 or below
        QString needMaterial{};    // 数量 or 单价 entered before 品名 and 规格
        QString needAmountParts{}; // 金额 entered before 数量 and 单价; empty: it proposes 0 then
        QString amountRequired{};  // a saved line without 金额; empty: it may be
    };

    explicit IssueDocForm(const Variant& variant, QWidget* parent = nullptr);

    // Every line with its amount where the form asks it, no material twice.
    bool checkDocument() override;

protected:
    void search() override;
    void startedNew() override;
    void completeLines() override;
    void linesReplaced() override;
    void lineRemoved(int row) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeader();
    void wireLines();
    void materialEdited(int row);
    // The line column of the quantity issued: the stock policy's.
    const QString& quantity() const { return m_variant.docSpec->stock.quantity; }
    // The unit and the average price of the line's material, once its 品名 and 规格 are known.
    void proposeFromStock(int row);
    // Proposes a value into an empty cell, or over one the line's former material left.
    bool mayPropose(int row, const QString& column);
    // 数量 × 单价 to the cent's hundredth; nullopt while either is empty.
    std::optional<Num::Decimal> amountOf(int row) const;
    void recomputeAmount(int row);
    void pickMaterials();
    QString materialKey(int row) const;

    Variant m_variant;
    QPushButton* m_pickButton = nullptr; // CmdPl
    SiteFields* m_siteFields = nullptr;
    // The material each line's values belong to, and the cells its change has made stale.
    QHash<int, QString> m_material;
    QHash<int, QSet<QString>> m_stale;
};
