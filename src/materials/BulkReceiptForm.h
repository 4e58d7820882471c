#pragma once

#include "core/db/Columns.h"
#include "core/materials/PlanReceiving.h"
#include "dialogs/GeneralChooser.h"
#include "dialogs/MaterialPicker.h"
#include "documents/DocEntryForm.h"

#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// 建材入库登记 (caption "大材入库登记"): receipts of bulk materials into the site store, the
// first member of the DocEntryForm family. Header: number, date, site, supplier (through the
// chooser only), paid flag, buyer, payment method and bank, plan number in plan mode, remark,
// maker, the supplier's document number, the total; lines: 品名, 规格, 车数, 车牌号, 车载量,
// 总量, 单位, 单价, 金额, 二级类别.
class BulkReceiptForm : public DocEntryForm {
    Q_OBJECT
public:
    explicit BulkReceiptForm(QWidget* parent = nullptr);

    bool planMode() const { return m_planMode; }

    // A plan chosen in the plan box: a new receipt with the plan's open lines.
    void startFromPlan();

    // What a form of the receipt's pattern (the purchase side of a delivery: supplier,
    // payment, plan, trucks and prices on the lines) has of its own; 大材直进直出管理 and
    // 零星材料入库管理 are two.
    struct Variant {
        DocEntryForm::Setup setup;
        QString numberLabel;  // the number box's label
        PickFor pick;         // 批量选取's caller code
        QString siteCaption;  // the site chooser's caption; empty: its usual one
        QString zeroQuantity; // refuses a 总量 of 0 left in its editor; empty: only an empty one
        QString unknownTruck; // told when the 车载量 editor finds no vehicle of the plate; empty: nothing
        QHash<QString, QString> labels; // a header label of the receipt as this form words it
        std::function<void(QList<HeaderField>&)> adjustFields; // the form's own header fields
        // The line columns of the quantity received and of the trucks (empty: the lines carry no
        // trucks, as a sundry receipt's, whose 数量 is the quantity). The other columns are named
        // as the receipt's; a form without one (车牌号, 车载量) does not declare it.
        QString quantity = Col::BulkReceipt::total;
        QString trucks = Col::BulkReceipt::quantity;
        QString category = QStringLiteral("大材"); // the 品名 list's 类别
        PlanCounting plans = PlanCounting::bulk();
        ChooserMode supplierChooser = ChooserMode::BulkSupplier;
        QString planQuantityFormat = QStringLiteral("0.000"); // a plan line's open quantity
        QString planNoUnit{};                                 // the unit of a plan line without one
        QString emptyQuantity = QStringLiteral("总量不能为空！");
        QStringList notes{}; // under the fields; empty: the bulk receipt's
        // A typed 规格 the catalogue lacks takes the material's last received price (its table's
        // 单价 on or before the document's date).
        bool lastPrice = false;
    };
    static Variant receiptVariant();
    // The header grid's row left free for the fields a form of this pattern adds.
    static constexpr int kExtraRow = 4;

protected:
    // 查找 of this pattern: the list of the kind, the total box back to "0".
    void searchWithTotal(DocSearchKind kind);
    BulkReceiptForm(const Variant& variant, QWidget* parent);

    void openingSteps() override;
    void clearExtra() override;
    bool mayAdd() override;
    bool confirmSave(const DocRecord& doc) override;
    void startedNew() override;
    void loaded(const DocRecord& doc) override;
    void search() override;
    void linesReplaced() override;
    void lineRemoved(int row) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QList<HeaderField> headerFields();
    void buildHeader();
    void wireLines();
    void wireTrucks();
    void paidFlagChosen();
    void payMethodChosen();
    void pickMaterials();
    bool clearForPlan();
    void recomputeAmount(int row);
    void recomputeTotal();
    QString materialKey(int row) const;
    void completeLine(int row);

    QLineEdit* m_number = nullptr;       // Txt(0)
    QLineEdit* m_date = nullptr;         // Txt(1)
    QLineEdit* m_total = nullptr;        // Txt(2), 金额合计
    QLineEdit* m_maker = nullptr;        // Txt(4)
    QComboBox* m_site = nullptr;         // Cmb(0)
    QComboBox* m_supplier = nullptr;     // Cmb(1)
    QComboBox* m_paidFlag = nullptr;     // Cmb(2)
    QComboBox* m_payMethod = nullptr;    // CmbFkFs
    QLineEdit* m_bank = nullptr;         // TxtBank
    QLineEdit* m_bankNo = nullptr;       // TxtBankNo
    QComboBox* m_plan = nullptr;         // CmbJH
    QLabel* m_planLabel = nullptr;       // LabJh
    QToolButton* m_siteButton = nullptr; // cmdgd
    QToolButton* m_bankButton = nullptr; // CmdFind
    QPushButton* m_pickButton = nullptr; // CmdPl
    Variant m_variant;
    bool m_planMode = false;
    // The material each line's proposals were made for: a proposal replaces a value only
    // when the line's material changed since.
    QHash<int, QString> m_material;
};
