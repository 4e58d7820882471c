// Saving a bulk receipt of 50 lines into a database holding 200,000 receipt lines and 5,000
// stock items, and saving it again with every line's price changed (the stored receipt taken
// back, then written anew), each through the store, against the same reads, inserts and updates
// written by hand in one transaction.
//
//   build/bench/bench_receipt [receipt lines] [stock items] [rounds]

#include "../support/BigDatabase.h"
#include "../support/Rounds.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/db/Database.h"
#include "core/db/ScratchTable.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/documents/DocStore.h"
#include "core/materials/BulkReceiptStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Serves three purposes: the lines per old receipt in fillReceipts, the lines of the receipt being
// measured, and the lowest value main accepts for either size. The result table's label spells out
// 50 as text, so it has to be changed along with this.
constexpr int kLines = 50;

// Old receipts of 50 lines each, in the past.
bool fillReceipts(int lines, int items) {
    // One transaction spans the whole fill. A failed insert returns before the commit, so success
    // is reported only once the full set of rows is committed.
    Transaction tx;
    QSqlQuery q(Sql::cnn());
    q.prepare(QStringLiteral(
        "INSERT INTO 材料入库表 (编号, 姓名, 日期, 品名, 规格, 数量, 吨位, 总量, 付款标志, 单价, 金额, 单位, "
        "工地名称, 采购人, 制单人, 付款方式) VALUES (?, '宏达砂石场', ?, ?, ?, 2, 10, 20, '未付', 30, 600, "
        "'吨', "
        "'一号工地', '李四', 'vorel', '现金')"));
    for (int i = 0; i < lines; ++i) {
        const int doc = i / kLines;
        // A day holds 999 receipts so that the serial fits three digits: receipt 998 is day 0,
        // serial 999, and receipt 999 is day 1, serial 1. The default 200,000 lines make 4,000
        // receipts, which end on 2013-01-05, well before the date in the measured receipt's
        // number.
        const int day = doc / 999, serial = doc % 999 + 1;
        const QDate date = QDate(2013, 1, 1).addDays(day);
        const int item = 1 + (i * 7919) % items;
        q.addBindValue(QStringLiteral("DR%1%2")
                           .arg(date.toString(QStringLiteral("yyMMdd")))
                           .arg(serial, 3, 10, QLatin1Char('0')));
        q.addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")));
        // Remainder and quotient by 500 together identify one item: 2920 becomes 材料420 with 规格5.
        // receipt() builds its names the same way, and byHand looks stock up by this pair, so the
        // stock table must use the same scheme.
        q.addBindValue(QStringLiteral("材料%1").arg(item % 500));
        q.addBindValue(QStringLiteral("规格%1").arg(item / 500));
        if (!q.exec()) return false;
    }
    return tx.commit();
}

DocRecord receipt(int items) {
    // The header keys are the column names byHand asks for. A key missing here would be bound
    // there as an empty variant without any error.
    DocRecord d;
    d.no = QStringLiteral("DR140701001");
    d.header = {{QStringLiteral("日期"), QStringLiteral("2014-07-01")},
                {QStringLiteral("姓名"), QStringLiteral("宏达砂石场")},
                {QStringLiteral("备注"), QStringLiteral("")},
                {QStringLiteral("付款标志"), QStringLiteral("已付")},
                {QStringLiteral("工地名称"), QStringLiteral("一号工地")},
                {QStringLiteral("采购人"), QStringLiteral("李四")},
                {QStringLiteral("计划编号"), QStringLiteral("")},
                {QStringLiteral("付款方式"), QStringLiteral("现金")},
                {QStringLiteral("银行"), QStringLiteral("")},
                {QStringLiteral("银行帐号"), QStringLiteral("")},
                {QStringLiteral("原始单号"), QStringLiteral("S-1")}};
    for (int i = 0; i < kLines; ++i) {
        // Item numbers step by 101: 1, 102, 203 and so on up to 4950 with the default 5,000 items,
        // so no material repeats. Other sizes can repeat one (101 items give item 1 on every
        // line), and then each line builds on the stock the previous line left.
        const int item = 1 + (i * 101) % items;
        d.lines << QVariantMap{{QStringLiteral("品名"), QStringLiteral("材料%1").arg(item % 500)},
                               {QStringLiteral("规格"), QStringLiteral("规格%1").arg(item / 500)},
                               {QStringLiteral("数量"), 3.0},
                               {QStringLiteral("车牌号"), QStringLiteral("浙A%1").arg(i)},
                               {QStringLiteral("吨位"), 12.5},
                               {QStringLiteral("总量"), 37.5},
                               {QStringLiteral("单位"), QStringLiteral("吨")},
                               {QStringLiteral("单价"), 31.5 + i},
                               {QStringLiteral("金额"), 37.5 * (31.5 + i)},
                               {QStringLiteral("类别2"), QStringLiteral("地材")}};
    }
    return d;
}

// The same work written out by hand: the number check of a new receipt or the maker's of a saved
// one; a re-save's reversal (each line's average taken back, held within the prices that fed it)
// and removal; then per line the row, its print copy, the average before it and its stock update
// with the re-weighted price; and the ledger row.
bool byHand(const DocRecord& d, bool again) {
    const QString table = QStringLiteral("材料入库表");
    // The flag turns the check round: a re-save needs a stored maker, a new receipt needs no row
    // under its number. Either refusal comes before anything is written.
    if (again
            ? Sql::scalar(QStringLiteral("SELECT 制单人 FROM 材料入库表 WHERE 编号 = ? LIMIT 1"), {d.no})
                  .isNull()
            : Sql::scalar(QStringLiteral("SELECT count(*) FROM 材料入库表 WHERE 编号 = ?"), {d.no}).toInt() !=
                  0)
        return false;
    // The scratch table is created before the transaction opens; the copies of the lines are then
    // inserted into it within the transaction.
    const QString scratch = FindTable();
    if (!CreateFindTable(table, scratch)) return false;
    Transaction tx;
    // The statements are prepared once and run again for each line with new values, so the loops
    // don't parse SQL per line.
    QSqlQuery find(Sql::cnn()), update(Sql::cnn()), row(Sql::cnn()), copy(Sql::cnn()), before(Sql::cnn());
    find.prepare(QStringLiteral("SELECT 编号, 数量, 单位平均价格 FROM 材料规格表 WHERE 类别 = '大材' AND "
                                "品名 = ? AND 规格 = ? LIMIT 1"));
    update.prepare(QStringLiteral("UPDATE 材料规格表 SET 数量 = ?, 单位平均价格 = ? WHERE 编号 = ?"));
    before.prepare(QStringLiteral("INSERT OR REPLACE INTO 入库前均价 (表名, 行ID, 均价) VALUES (?, ?, ?)"));
    // 23 columns and 23 marks, shared by the receipt table and its copy. Values are bound by
    // position, so the bind loops further down must follow this order exactly.
    const QString cols = QStringLiteral(
        "(编号, 日期, 姓名, 备注, 付款标志, 工地名称, 采购人, 制单人, 计划编号, 付款方式, 银行, 银行帐号, "
        "原始单号, 品名, 规格, 数量, 车牌号, 吨位, 总量, 单位, 单价, 金额, 类别2) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    row.prepare(QStringLiteral("INSERT INTO 材料入库表 ") + cols);
    copy.prepare(QStringLiteral("INSERT INTO ") + QuotedTableName(scratch) + QLatin1Char(' ') + cols);
    // Returns the stock row's 编号 and fills in quantity and average price, or returns -1 and leaves
    // both untouched when the lookup fails or finds nothing.
    auto stockRow = [&](const QString& name, const QString& grade, double* qty, double* price) {
        find.addBindValue(name);
        find.addBindValue(grade);
        if (!find.exec() || !find.next()) return -1;
        *qty = find.value(1).toDouble();
        *price = find.value(2).toDouble();
        const int no = find.value(0).toInt();
        // The values must be read before this call, since finish gives up the result; it also ends
        // the read before the same row is updated.
        find.finish();
        return no;
    };
    auto write = [&](int no, double qty, double price) {
        update.addBindValue(qty);
        update.addBindValue(price);
        update.addBindValue(no);
        return update.exec();
    };
    if (again) {
        // The left join keeps lines that have no saved average; their 均价 comes back null.
        // Descending ID takes the last line back first, so several lines of one material are
        // undone in the reverse order of their writing.
        QSqlQuery old =
            Sql::query(QStringLiteral("SELECT r.品名, r.规格, r.总量, r.单价, a.均价 FROM 材料入库表 r "
                                      "LEFT JOIN 入库前均价 a ON a.表名 = ? AND a.行ID = r.ID "
                                      "WHERE r.编号 = ? ORDER BY r.ID DESC"),
                       {table, d.no});
        QSqlQuery range(Sql::cnn());
        // The lowest and highest positive price of this material on other receipts. An aggregate
        // without grouping yields one row even when nothing matches, with nulls that the loop
        // below skips.
        range.prepare(
            QStringLiteral("SELECT min(单价), max(单价) FROM 材料入库表 WHERE 品名 = ? AND 规格 = ? "
                           "AND 编号 <> ? AND 单价 > 0"));
        while (old.next()) {
            double q = 0, p = 0;
            const int no = stockRow(old.value(0).toString(), old.value(1).toString(), &q, &p);
            // A material gone from stock is passed over when taking back, whereas the writing loop
            // below treats it as a failure.
            if (no < 0) continue;
            const double taken = old.value(2).toDouble(), left = q - taken;
            double price = p;
            // With nothing left the old average stays as it is, which also keeps the division
            // below away from zero.
            if (left > 0) {
                range.addBindValue(old.value(0));
                range.addBindValue(old.value(1));
                range.addBindValue(d.no);
                if (!range.exec() || !range.next()) return false;
                // Both bounds start at the current average and only move outwards, so low can't
                // exceed high, which std::clamp requires.
                double low = p, high = p;
                for (const QVariant& fed : {old.value(4), range.value(0), range.value(1)})
                    if (!fed.isNull()) {
                        low = std::min(low, fed.toDouble());
                        high = std::max(high, fed.toDouble());
                    }
                range.finish();
                // Reverses the weighting done on receipt: 137.5 at 30.409 less 37.5 at 31.5 leaves
                // 100 at 30. The bounds matter when the average no longer reflects this line: 40
                // at 30 less 30 at 45 would give (1200 - 1350) / 10 = -15, which is raised to low.
                price = std::clamp((q * p - taken * old.value(3).toDouble()) / left, low, high);
            }
            if (!write(no, left, price)) return false;
        }
        // The saved averages go first because they are found through the receipt's row IDs; once
        // the receipt rows were deleted, the subquery would match nothing and the averages would
        // stay behind.
        if (!Sql::exec(QStringLiteral("DELETE FROM 入库前均价 WHERE 表名 = ? AND 行ID IN "
                                      "(SELECT ID FROM 材料入库表 WHERE 编号 = ?)"),
                       {table, d.no}) ||
            !Sql::exec(QStringLiteral("DELETE FROM 材料入库表 WHERE 编号 = ?"), {d.no}) ||
            !Sql::exec(QStringLiteral("DELETE FROM 资金流水表 WHERE 单据编号 = ?"), {d.no}))
            return false;
    }
    for (const QVariantMap& l : d.lines) {
        QVariant rowId;
        for (QSqlQuery* q : {&row, &copy}) {
            q->addBindValue(d.no);
            for (const char* c : {"日期", "姓名", "备注", "付款标志", "工地名称", "采购人"})
                q->addBindValue(d.header.value(QString::fromUtf8(c)));
            // 制单人 is among the columns stored() reads, so the comparison passes only if the store
            // writes this same name.
            q->addBindValue(QStringLiteral("vorel"));
            for (const char* c : {"计划编号", "付款方式", "银行", "银行帐号", "原始单号"})
                q->addBindValue(d.header.value(QString::fromUtf8(c)));
            for (const char* c :
                 {"品名", "规格", "数量", "车牌号", "吨位", "总量", "单位", "单价", "金额", "类别2"})
                q->addBindValue(l.value(QString::fromUtf8(c)));
            if (!q->exec()) return false;
            // The connection's last row id is the copy's once the copy is written.
            if (q == &row) rowId = row.lastInsertId();
        }
        double q = 0, p = 0;
        const int no = stockRow(l.value(QStringLiteral("品名")).toString(),
                                l.value(QStringLiteral("规格")).toString(), &q, &p);
        if (no < 0) return false;
        // An average is kept only if there was stock with a price to average. Otherwise no row is
        // written, and a later re-save sees null for this line.
        if (q != 0 && p > 0) {
            before.addBindValue(table);
            before.addBindValue(rowId);
            before.addBindValue(p);
            if (!before.exec()) return false;
        }
        const double add = l.value(QStringLiteral("总量")).toDouble();
        // Weights the old average and the new price by quantity: 100 at 30 plus 37.5 at 31.5 gives
        // 4181.25 / 137.5, about 30.409. From empty stock the result is simply the receipt's
        // price.
        if (!write(no, q + add, (q * p + add * l.value(QStringLiteral("单价")).toDouble()) / (q + add)))
            return false;
    }
    // One ledger row for the whole receipt, with the amount on the credit side: the new receipt's
    // lines add up to 37.5 × 2800 = 105000. Date, supplier, payment method and site are literals
    // here and must agree with the header in receipt().
    if (!Sql::exec(
            QStringLiteral(
                "INSERT INTO 资金流水表 (日期, 摘要, 借方金额, 贷方金额, 交易方式, 单据编号, 银行帐号, "
                "工地名称) "
                "VALUES ('2014-07-01', '从宏达砂石场采购材料(现金)', 0, ?, '现金', ?, '', '一号工地')"),
            {d.total(QStringLiteral("金额")).toDouble(), d.no}))
        return false;
    return tx.commit();
}

// What a save leaves behind: the receipt's rows, its print copy, the averages before, the stock of
// every material and the ledger row, as texts.
QStringList stored(const QString& no) {
    QStringList out;
    // Each query takes exactly one parameter, so the loop can bind the number to all of them; the
    // stock query's "? <> ''" merely uses it up and lets every row through. Row IDs serve for
    // ordering but are not selected, as they may differ between two saves of the same receipt.
    for (const QString& sql :
         {QStringLiteral(
              "SELECT 编号, 日期, 姓名, 品名, 规格, 数量, 车牌号, 吨位, 总量, 单位, 单价, 金额, 类别2, "
              "付款标志, 制单人 FROM 材料入库表 WHERE 编号 = ? ORDER BY ID"),
          QStringLiteral(
              "SELECT a.均价 FROM 入库前均价 a JOIN 材料入库表 r ON r.ID = a.行ID WHERE r.编号 = ? "
              "ORDER BY r.ID"),
          QStringLiteral("SELECT 编号, 数量, 单位平均价格 FROM 材料规格表 WHERE ? <> '' ORDER BY 编号"),
          QStringLiteral(
              "SELECT 日期, 摘要, 借方金额, 贷方金额, 交易方式 FROM 资金流水表 WHERE 单据编号 = ?")}) {
        QSqlQuery q = Sql::query(sql, {no});
        // The start of the SQL acts as a heading between the sections, so a missing row shows up
        // as a mismatch against the next heading.
        out << sql.left(30);
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The store's save and the one by hand leave the same rows and stock; false with what differs.
bool sameAsByHand(const std::function<bool()>& store, const std::function<bool()>& hand, const QString& no,
                  const std::function<bool()>& undo) {
    // The undo between the two saves lets the second start without the first one's receipt, and
    // the undo at the end leaves the database ready for the timed rounds.
    if (!store()) return false;
    const QStringList a = stored(no);
    if (!undo() || !hand()) return false;
    const QStringList b = stored(no);
    if (!undo()) return false;
    // The store keeps an average to its places, the hand its double.
    const auto same = [](const QString& x, const QString& y) {
        // Fields match as equal text, or as numbers within one ten-thousandth of their size, with
        // an absolute floor of 0.0001. So 30.41 and 30.4090909 agree (0.0009 apart, 0.003
        // allowed), while dates and names must be identical.
        const QStringList p = x.split(QLatin1Char('|')), q = y.split(QLatin1Char('|'));
        if (p.size() != q.size()) return false;
        for (qsizetype i = 0; i < p.size(); ++i) {
            bool n1 = false, n2 = false;
            const double u = p[i].toDouble(&n1), v = q[i].toDouble(&n2);
            if (p[i] != q[i] && !(n1 && n2 && std::abs(u - v) <= 1e-4 * std::max(1.0, std::abs(u))))
                return false;
        }
        return true;
    };
    // Runs to the longer list's end; value(i) gives an empty string past the shorter one, so a
    // surplus row counts as a difference.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (!same(a.value(i), b.value(i))) {
            std::fprintf(stderr, "the store left %s, by hand %s\n", qPrintable(a.value(i)),
                         qPrintable(b.value(i)));
            return false;
        }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that isn't a number reads as 0 through atoi and is raised to 50, so there is at least
    // one full old receipt.
    const int lines = argc > 1 ? std::max(kLines, atoi(argv[1])) : 200000;
    const int items = argc > 2 ? std::max(kLines, atoi(argv[2])) : 5000;
    // Enough rounds that the medians hold from run to run on a shared machine (15 moved them by a
    // tenth).
    const int rounds = BenchRounds::roundsArg(argc, argv, 3, 41);

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("Corvane.db"));
    if (!BigDatabase::create(db)) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    ::app().findTable = QStringLiteral("find010001");
    // Answers No at once and prints the text, so a message raised during a run doesn't wait for
    // someone to respond.
    Prompt::setHandler([](const Prompt::Request& r) {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(r.text));
        return Prompt::Answer{QMessageBox::No, {}};
    });
    // Clears the stock table first, so that the items added next are its whole content.
    Sql::exec(QStringLiteral("DELETE FROM 材料规格表"));
    QElapsedTimer t;
    t.start();
    if (!BigDatabase::fillMaterials(items) || !fillReceipts(lines, items)) {
        std::fprintf(stderr, "cannot fill the database\n");
        return 1;
    }
    std::printf("database: %d receipt lines, %d stock items (filled in %.0f ms)\n", lines, items,
                t.nsecsElapsed() / 1e6);

    const DocRecord doc = receipt(items);
    DocRecord edited = doc;
    // Each price goes up by 1 and the amount follows, the quantity staying 37.5: the first line
    // moves from 31.5 to 32.5 and its amount to 1218.75. doc keeps its own values, as edited is a
    // separate copy.
    for (QVariantMap& l : edited.lines) {
        const double price = l.value(QStringLiteral("单价")).toDouble() + 1;
        l.insert(QStringLiteral("单价"), price);
        l.insert(QStringLiteral("金额"), 37.5 * price);
    }
    const DocSpec& docSpec = BulkReceiptStore::docSpec();
    // Removal goes through the store for both variants, so what byHand writes has to be something
    // the store can take back.
    const auto removed = [&] { return bool(DocStore::remove(docSpec, doc.no)); };
    const auto saved = [&] { return bool(DocStore::save(docSpec, doc, true)); };
    // Both re-save variants begin with the same store save, so only the second save differs
    // between them.
    const auto storeAgain = [&] { return saved() && DocStore::save(docSpec, edited, false); };
    const auto handAgain = [&] { return saved() && byHand(edited, true); };
    // Equality is checked before any timing; if the two ways leave different data, the program
    // ends with 1 and prints no figures.
    if (!sameAsByHand(
            saved, [&] { return byHand(doc, false); }, doc.no, removed) ||
        !sameAsByHand(storeAgain, handAgain, doc.no, removed))
        return 1;
    const BenchRounds::Compared fresh =
        BenchRounds::compare(rounds, BenchRounds::timed(saved, removed),
                             BenchRounds::timed([&] { return byHand(doc, false); }, removed));
    // A re-save needs the receipt already stored, where a new save needs it absent, hence the
    // additional saved step for both sides here.
    const BenchRounds::Compared again = BenchRounds::compare(
        rounds,
        BenchRounds::timed([&] { return bool(DocStore::save(docSpec, edited, false)); }, removed, saved),
        BenchRounds::timed([&] { return byHand(edited, true); }, removed, saved));
    std::printf("median of %d rounds      store      by hand    ratio\n", rounds);
    std::printf("new receipt, 50 lines  %7.2f ms  %7.2f ms  %5.2f  (%s)\n", fresh.program.median(),
                fresh.bare.median(), fresh.ratio(), fresh.spread().c_str());
    std::printf("saved again            %7.2f ms  %7.2f ms  %5.2f  (%s)\n", again.program.median(),
                again.bare.median(), again.ratio(), again.spread().c_str());
    return 0;
}
