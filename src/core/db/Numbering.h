#pragma once

#include <QString>
#include <optional>

// Document numbers, computed from the rows already saved (nothing is reserved: two
// requests before a save get the same number).
//   dated  (DatedDocNo):  prefix + today's "YYMMDD" + serial "001".."999", restarting daily
//   serial (SerialDocNo): prefix + serial "001".."999"
// nullopt means no number can be made (999 used, a database error, a table or prefix
// that does not fit); *why then holds the message to show, and the form must not
// start the document.
//
//   QString why;
//   const auto no = NewDocNo(DocKind::BulkReceipt, &why);
//   if (!no) { Prompt::warning(why); return; }

// The numbered document kinds and registers, each with its table and prefix.
enum class DocKind {
    BulkReceipt,          // DR   材料入库表
    BulkIssue,            // DC   材料出库表
    BulkReturn,           // DT   材料退库表
    SundryReceipt,        // LR   零星材料入库表
    SundryIssue,          // LC   零星材料出库表
    SundryReturn,         // LT   零星材料退库表
    ToolReturn,           // LT   借用表
    ToolLending,          // JY   借用表
    MaterialRental,       // ZL   租赁明细表
    PurchasePlan,         // JH   采购计划表
    LossWriteOff,         // BS   材料报损表
    Stocktake,            // PD   盘点表
    Depreciation,         // ZJ   固定资产折旧表
    Loan,                 // JK   借款表
    Repayment,            // HK   还款表
    BankMovement,         // CK   银行存款表
    BulkDirectDelivery,   // DZJ  大材直进直出表
    SundryDirectDelivery, // LZJ 零星材料直进直出表
    SupplierSettlement,   // GJS  供应商结算表
    WageSettlement,       // GzJ  员工工资结算表
    Fine,                 // FAK  罚款表
    MachineRental,        // SBZL 设备租赁表
    ContractParty,        // FBS  分包商 (serial)
    Contract,             // HT   合同表 (serial)
    ClaimItem,            // XM   项目表 (serial)
    FixedAsset,           // ZC   固定资产管理表 (serial)
    Staff,                // YG   员工表 (serial)
    BankAccount,          // ZH   银行帐户 (serial)
};

struct DocKindInfo {
    QString prefix;
    QString table;
    bool dated;
};
const DocKindInfo& docKindInfo(DocKind kind);

// The next number of the kind: GetNewNo, GetNewNo3 or GetNewNo4 for a dated kind (by
// the length of its prefix), GetNewBh for a serial one.
std::optional<QString> NewDocNo(DocKind kind, QString* why = nullptr);

// Today's next dated number of the table for a prefix of 2, 3 or 4 letters. Only the
// table's numbers with this prefix count, so two kinds kept in one table (借用表: JY
// and LT) each run their own serial.
std::optional<QString> GetNewNo(const QString& table, const QString& prefix, QString* why = nullptr);
std::optional<QString> GetNewNo3(const QString& table, const QString& prefix, QString* why = nullptr);
std::optional<QString> GetNewNo4(const QString& table, const QString& prefix, QString* why = nullptr);

// Today's highest serial of the table (3-letter prefix) plus offset; nullopt also when
// the table has no number of today.
std::optional<QString> GetNewNoPlus(const QString& table, const QString& prefix, int offset,
                                    QString* why = nullptr);

// The next serial number of the table: the highest 编号 plus one; prefix + "001" for an
// empty table. Prefixes FBS, HT, XM, ZC, YG, JK, HK and ZH.
std::optional<QString> GetNewBh(const QString& table, const QString& prefix, QString* why = nullptr);

// The number of the next line of a list being entered (2-letter prefix): the given
// number's first 8 characters and its serial plus one, keeping its date.
std::optional<QString> NextNo(const QString& lastNo, QString* why = nullptr);
