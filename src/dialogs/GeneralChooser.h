#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class FlexGrid;
class QLineEdit;
class QPushButton;

// 银行帐号查询, the general chooser: one kind of master record in a grid; the user clicks a row
// and presses "确定" (a double-click does nothing). The filter box narrows the list to the
// records whose name contains the typed text (quotes, "%" and "_" taken literally); a click
// on the header sorts. "添加" opens the mode's register form (shown only when the user may open
// it) and then lists the mode's records again, unfiltered.
//
// A form fills its field in one line; a chooser closed without a choice leaves the field as
// it was:
//
//   GeneralChooser::pickInto(ChooserMode::Site, ui.Cmb0);                        // cmdgd
//   GeneralChooser::pickInto(ChooserMode::BulkSupplier, ui.Cmb1);                // CmdGys
//   GeneralChooser::pickBankInto(ui.TxtBank, ui.TxtBankNo);                      // CmdFind
//   GeneralChooser::pickBankInto(ui.TxtCQK2, ui.CmbCQK1, {.showAdd = false});    // inside 银行帐管理
//   if (auto p = GeneralChooser::choose(ChooserMode::AnySupplier)) use(p->name);
//
// | mode | lists                                   | header                    | filter on  | name / no |
// 添加 opens |  0 | 银行帐户: 编号, 帐户, 开户行                | ^编号|<银行帐号|<银行名称  | 开户行     |
// 开户行 / 帐户    | 银行帐管理, tab 帐户信息登记 |  1 | 原材料供应商 with 类别 LIKE '1____'        |
// ^编号|<供应商名称          | 供应商名称 | 供应商名称       | 供应商管理, tab 供应商登记 |  2 | 类别 LIKE
// '_1___' (sundry)                 | as 1                      |            |                  | 供应商管理
// |  3 | every supplier                             | as 1                      |            | | — |  4 |
// 工地名称: 工地编号, 工地名称               | ^编号|<工地项目名称        | 工地名称   | 工地名称         |
// 建筑工地参数设置 |  5 | 分包商: 编号, 分包商名称                   | ^编号|<分包商名称          |
// 分包商名称 | 分包商名称       | — |  6 | 类别 LIKE '___1_' (rental firms)           | as 1 |            |
// | 供应商管理 |  7 | 承包商 of every site                       | ^编号|<分包商名称          | 承包商名称 |
// 承包商名称       | — |  8 | 类别 LIKE '____1' (carriers)               | as 1                      | | | —
enum class ChooserMode {
    BankAccount = 0,
    BulkSupplier = 1,
    SundrySupplier = 2,
    AnySupplier = 3,
    Site = 4,
    SubcontractParty = 5,
    RentalFirm = 6,
    Contractor = 7,
    Carrier = 8,
    AssetSupplier = 9, // 类别 LIKE '__1__' (machinery and fixed assets), as 1; 添加 opens 供应商管理
};

struct ChooserOptions {
    // Empty: the mode's usual one ("银行帐号查询", "供应商选取", "工地项目选取", "分包商选取").
    QString caption{};
    bool showAdd = true; // false where "添加" would open the calling form itself
};

struct ChooserPick {
    QString name; // PickName
    QString no;   // PickNo: the account number, mode 0 only
};

class GeneralChooserDialog : public QDialog {
    Q_OBJECT
public:
    explicit GeneralChooserDialog(ChooserMode mode, const ChooserOptions& options = {},
                                  QWidget* parent = nullptr);

    ChooserMode mode() const { return m_mode; }
    FlexGrid* grid() const { return m_grid; }
    QLineEdit* filterBox() const { return m_filter; }
    // The row picked by "确定"; empty while none was.
    std::optional<ChooserPick> pick() const { return m_pick; }

    // The register form "添加" opens in this mode; empty for none.
    static QString addForm(ChooserMode mode);

private:
    void rebuild(bool filtered);
    void confirm();
    void add();

    ChooserMode m_mode;
    FlexGrid* m_grid;
    QLineEdit* m_filter;
    QPushButton* m_add;
    std::optional<ChooserPick> m_pick;
};

namespace GeneralChooser {

// Shows the chooser; the pick, or nothing when it was closed without one.
std::optional<ChooserPick> choose(ChooserMode mode, const ChooserOptions& options = {},
                                  QWidget* parent = nullptr);
// The pick handed to `use`, which writes it where the form wants it; without a pick nothing is
// written, so a chooser closed without a choice leaves every field as it was. True on a pick.
bool withPick(ChooserMode mode, const std::function<void(const ChooserPick&)>& use,
              const ChooserOptions& options = {}, QWidget* parent = nullptr);
// The picked name into the field (line edit or combo box); the field is left alone without
// a pick. True on a pick.
bool pickInto(ChooserMode mode, QWidget* nameField, const ChooserOptions& options = {});
// A field's chooser button: the pick of `mode` written into the field it stands beside.
inline std::function<void(QWidget*)> pickerFor(ChooserMode mode, const ChooserOptions& options = {}) {
    return [mode, options](QWidget* field) { pickInto(mode, field, options); };
}
// Mode 0: the bank name and the account number into their fields (either may be null).
bool pickBankInto(QWidget* bankNameField, QWidget* accountField, const ChooserOptions& options = {});

} // namespace GeneralChooser
