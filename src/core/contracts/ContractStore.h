#pragma once

#include "core/db/ScratchTable.h"

#include "core/common/Numbers.h"
#include "core/common/ValueKind.h"
#include "core/db/StoreOutcome.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

struct DocField;

// The subcontracts: their parties (分包商), the claim items (项目表), the contracts (合同表) and
// what is recorded against a contract (变更, 索赔, 奖励, 付款) up to its settlement. Every write
// is one transaction; a payment and a settlement also keep their money-ledger row; each saved
// transaction row is copied into the user's scratch table for its voucher. Texts are stored
// trimmed, dates as "yyyy-MM-dd".
//
//   ContractStore::Payment p{.contract = "HT001", .serial = 1, .name = "宏达劳务", .method = "现金",
//                            .amount = Num::Decimal::parse("5000"), .date = "2014-07-01"};
//   if (const StoreOutcome r = ContractStore::savePayment(p, ContractStore::Insert); !r) ...
namespace ContractStore {

enum Op { Insert = 1, Update = 2, Delete = 3 };

// ---- parties ----------------------------------------------------------------------------------

struct Party {
    QString no, name, phone, address;
    std::optional<int> limit; // 付款限额: kept as stored when not known
    QString bank, account, note, legal, title, post;
};

// Every party by 编号, and one; a party by its columns (Col::Party).
QList<Party> parties();
std::optional<Party> party(const QString& no);
QVariantMap recordOf(const Party& p);
StoreOutcome saveParty(const Party& p, Op op);
// A party as the form gives it, by column; an empty 付款限额 is not known (Insert: 0).
StoreOutcome saveParty(const QVariantMap& record, Op op);
// The names offered for a party: every contractor registered with the sites, without repeats;
// and the parties' own names by 编号. nullopt when they cannot be read.
std::optional<QStringList> contractorNames();
std::optional<QStringList> partyNames();
// Refused while a contract names the party.
StoreOutcome removeParty(const QString& no);

// ---- claim items ------------------------------------------------------------------------------

struct ClaimItem {
    QString no, name, unit;
    Num::Decimal cost;
};

// Every item by 编号; an item by its columns (Col::ClaimItem).
QList<ClaimItem> items();
QVariantMap recordOf(const ClaimItem& item);
// The items' names by 编号, for the claim's item list.
QStringList itemNames();
std::optional<ClaimItem> itemByName(const QString& name);
StoreOutcome saveItem(const ClaimItem& item, Op op);
// An item as the form gives it, by column (成本单价 as its leading number).
StoreOutcome saveItem(const QVariantMap& record, Op op);
// Refused while a claim names the item.
StoreOutcome removeItem(const QString& no);

// ---- contracts --------------------------------------------------------------------------------

struct Contract {
    QString no, name, site;
    QString partyA, partyB; // the parties' names; the store keeps their numbers
    QString trade, scope, address;
    Num::Decimal quantity, price, amount;
    QString start, end, signedOn; // yyyy-MM-dd
    QString note;
    Num::Decimal retention;
    int limit = 0;    // percent of the contract amount payable before the settlement
    bool open = true; // 结算标志, read only
};

// What a contract's figures hold: 合同金额 and 质保金 are money, its quantity and price numbers.
const QList<DocField>& contractFields();
// A contract number that may name its document: not empty, no path separators nor "..".
bool isUsableNo(const QString& no);
std::optional<Contract> contract(const QString& no);
// A contract as its list shows it.
struct ContractListing {
    QString no, site;
};
// The contracts by 编号; the conditions are those given (empty: none). `noPart` matches
// anywhere in the number, taken literally.
QList<ContractListing> contractList(const QString& noPart = {}, const QString& site = {},
                                    const QString& partyB = {});
// The numbers of a site's contracts, and of all contracts.
QStringList contractsOfSite(const QString& site);
std::optional<QStringList> contractNumbers();
// The name of the contract's 乙方; empty when the contract or the party is missing.
QString partyBName(const QString& contractNo);
StoreOutcome saveContract(const Contract& c, Op op);
// A contract by column (the parties by name under 甲方编号 and 乙方编号, numbers as their
// leading number), and back.
StoreOutcome saveContract(const QVariantMap& record, Op op);
QVariantMap recordOf(const Contract& c);

// What a contract takes over from its site: 结构, 项目地址, 建筑面积 (empty when not known)
// and the site's dates (yyyy-MM-dd, empty when not known).
struct SiteFacts {
    QString structure, address, area, start, end;
};
std::optional<SiteFacts> siteFacts(const QString& site);
// Refused while anything is recorded against the contract.
StoreOutcome removeContract(const QString& no);

// ---- variations, claims, rewards, payments ---------------------------------------------------

// What the four tables' figures hold: 金额 is money, a quantity or a price a number as held.
const QList<DocField>& dealFields();

// The next 机器编号 of the contract in one of the four tables.
int nextSerial(const QString& table, const QString& contractNo);

struct Variation {
    QString contract;
    int serial = 0;
    QString content, kind; // 变更内容, 变更性质 ("增加" / "减少")
    Num::Decimal quantity;
    QString unit;
    Num::Decimal price, amount;
    QString date, manager, note, site;
};
struct Claim {
    QString contract;
    int serial = 0;
    QString item; // the claim item's name; it must be in 项目表
    Num::Decimal quantity, amount;
    QString date, manager, note, site;
    QString unit;      // the item's, as read back
    Num::Decimal cost; // the item's, as read back
};
struct Reward {
    QString contract;
    int serial = 0;
    QString reason;
    Num::Decimal amount;
    QString date, manager, note, site;
};
struct Payment {
    QString contract;
    int serial = 0;
    QString name, method; // the subcontractor, "现金" "支票" "汇票" "网银"
    Num::Decimal amount;
    QString bank, account, bill, date, note;
    QString words, site; // as read back: the store makes them when it saves
};

// Insert, update (by contract and serial) or delete; a settled contract takes no change.
StoreOutcome saveVariation(const Variation& v, Op op);
StoreOutcome saveClaim(const Claim& c, Op op);
StoreOutcome saveReward(const Reward& r, Op op);
// Also checks the amount against the payable amount (the payment itself left out when it is
// changed), needs the bank and account of a payment not in cash, stores the amount's words,
// takes the contract's 工程名称 as its site and keeps its ledger row "GbsFk:<合同>:<序号>".
StoreOutcome savePayment(const Payment& p, Op op);
StoreOutcome removeRow(const QString& table, const QString& contractNo, int serial);

// The ledger number of a payment.
QString paymentLedgerNo(const QString& contractNo, int serial);
// What may still be paid: 付款限额 % of 合同金额 − 质保金 + 增项 − 减项 − 索赔 + 奖励 − payments
// (leaving out the payment `exceptSerial`), to the cent, as a payment is booked; 0 for a settled
// contract.
Num::Decimal payable(const QString& contractNo, int exceptSerial = 0);
// "您填写的金额已经大于可付款金额，可付款金额为：…元"
QString excessMessage(Num::Decimal bound);

// The histories by 机器编号, and each row by its columns (a claim also under the item's
// 项目名称, 计量单位 and 成本单价).
QList<Variation> variations(const QString& contractNo);
QList<Claim> claims(const QString& contractNo);
QList<Reward> rewards(const QString& contractNo);
QList<Payment> payments(const QString& contractNo);
QVariantMap recordOf(const Variation& v);
QVariantMap recordOf(const Claim& c);
QVariantMap recordOf(const Reward& r);
QVariantMap recordOf(const Payment& p);
// The same rows from their records by column, as a tab's inputs give them (numbers as typed).
Variation variationOf(const QVariantMap& record);
Claim claimOf(const QVariantMap& record);
Reward rewardOf(const QVariantMap& record);
Payment paymentOf(const QVariantMap& record);

// ---- settlement -------------------------------------------------------------------------------

struct Figures {
    Num::Decimal amount, retention, increases, decreases, claims, rewards, payments;
    Num::Decimal settled; // 合同金额 − 质保金 + 增项 − 减项 − 索赔 + 奖励 − 付款
};
// The figures as they stand in the database now.
Figures figures(const QString& contractNo);
// The figures by their columns in 合同结算表 (合同金额 … 合同结算金额), as texts.
QVariantMap recordOf(const Figures& f);

struct Settlement {
    QString contract;
    QString name; // the subcontractor
    Figures figures;
    QString note, date, state, site, words;
    // A settlement paid other than in cash: the bank and account it was paid through, kept in
    // its ledger row (the settlement table has no place for them).
    QString bank, account;
};
std::optional<Settlement> settlement(const QString& contractNo);
// Insert (refused when the contract is settled already), update (the settlement made again)
// or delete; the figures are taken from the database inside the transaction. A settlement
// whose state is "欠条" moves no money and writes no ledger row; one paid other than in cash
// needs its bank and account, and its ledger row names that account.
StoreOutcome saveSettlement(const Settlement& s, Op op);
// A settlement by column (合同编号, 姓名, 备注, 结算日期, 结算状态, 工地名称 and, when paid
// through a bank, 银行 and 银行帐号), and back with its figures.
StoreOutcome saveSettlement(const QVariantMap& record, Op op);
QVariantMap recordOf(const Settlement& s);

// The settlement statement: rows of eight cells; `merged` marks the rows shown merged.
// Every figure shows to the cent, each total the sum of the figures shown above it; `kinds` says
// what each cell holds.
struct StatementRow {
    QStringList cells;
    bool merged = false;
    QList<ValueKind> kinds = {};
};
QList<StatementRow> statement(const QString& contractNo, const QString& name, const QString& amount,
                              const QString& retention, const QString& settled);

// The detail lists behind a settlement's figures, into the scratch table for their prints:
// 0 increases, 1 decreases, 2 claims, 3 rewards, 4 payments. The template's name with its rows,
// or nullopt on a failure (*error says why).
struct DetailPrint {
    QString report;
    PrintTable rows;
};
std::optional<DetailPrint> fillDetail(int which, const QString& contractNo, QString* error);
// The voucher of a claim: its item's name, unit and cost added to the scratch row.
bool addClaimItemColumns(QString* error);
// The payment as shown, into the scratch table for 预览.
std::optional<PrintTable> fillPaymentVoucher(const Payment& p, const QString& site, QString* error);

// ---- the contract reports (ContractReportKind 1 to 5) -------------------------------------------

struct ReportKind {
    QString caption, table, dateColumn, report;
};
// 1 variations, 2 payments, 3 claims, 4 rewards, 5 settlements; nullopt for any other kind.
std::optional<ReportKind> reportKind(int kind);
// The kind's rows of the site, the contract and the period (each only when given, the dates
// "yyyy-MM-dd" and both inclusive) into the scratch table, claims with their item's name, unit
// and cost; with how many rows, or nullopt with the reason.
std::optional<PrintTable> fillReport(int kind, const QString& site, const QString& contractNo,
                                     const QString& from, const QString& to, QString* error);
// What the columns of a transaction table (合同变更表 … 合同结算表) hold, as its reports and
// vouchers print them: the lists' declaration, by column.
QHash<QString, DeclaredKind> printedKindsOf(const QString& table);

// ---- the contract's document ------------------------------------------------------------------

// The 22 fields of Module/合同.docx, filled into Contract/<编号>.docx; the values as shown.
struct DocumentValues {
    QString no, partyA, addressA, postA, phoneA, legalA, titleA;
    QString partyB, addressB, postB, phoneB, legalB, titleB;
    QString site, address, trade, start, end, amount, retention, note, signedOn;
};
QString documentPath(const QString& no);
// The document made afresh; false with the reason.
bool makeDocument(const DocumentValues& v, QString* error);
// The same from a contract's record (recordOf's columns) with its parties' details under
// 甲方 / 乙方 followed by 地址, 邮编, 电话, 法人 and 法人职务.
bool makeDocument(const QVariantMap& record, QString* error);
void removeDocument(const QString& no);

} // namespace ContractStore
