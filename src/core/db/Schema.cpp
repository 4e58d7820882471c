#include "core/db/SchemaDef.h"

#include "core/common/Numbers.h"

const ColumnDef* TableDef::column(const QString& n) const {
    // The name as declared, most callers' spelling, before the fold of every name's case.
    for (const auto& c : columns)
        if (c.name == n) return &c;
    for (const auto& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QStringList TableDef::columnNames() const {
    QStringList out;
    for (const auto& c : columns)
        out << c.name;
    return out;
}

namespace Schema {

const TableDef* table(const QString& name) {
    for (const auto& t : tables())
        if (t.name == name) return &t;
    return nullptr;
}

namespace {
QString quoted(const QString& id) {
    return QLatin1Char('"') + id + QLatin1Char('"');
}

QString columnSql(const ColumnDef& c) {
    const QString q = quoted(c.name);
    QString s = q + QLatin1Char(' ');
    switch (c.type) {
    case ColType::Text:
    case ColType::Memo:
        s += QStringLiteral("TEXT COLLATE NOCASE");
        break;
    case ColType::Integer:
    case ColType::Byte:
        // A key declared exactly INTEGER would become the rowid and fill a missing value
        // by itself; INT has the same affinity and leaves the key required.
        s += c.key ? QStringLiteral("INT") : QStringLiteral("INTEGER");
        break;
    case ColType::Double:
    case ColType::Currency:
        s += QStringLiteral("REAL");
        break;
    case ColType::DateTime:
        s += QStringLiteral("TEXT");
        break;
    case ColType::YesNo:
        // An explicit NULL becomes the default: a yes/no value is never empty.
        s += QStringLiteral("INTEGER NOT NULL ON CONFLICT REPLACE");
        break;
    case ColType::AutoIncrement:
        return q + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    if (c.key) s += QStringLiteral(" NOT NULL");
    if (c.type == ColType::YesNo)
        s += QStringLiteral(" DEFAULT ") + (c.defaultValue.isEmpty() ? QStringLiteral("0") : c.defaultValue);
    else if (!c.defaultValue.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.defaultValue;
    if (c.type == ColType::Text && c.size > 0)
        s += QStringLiteral(" CHECK(length(%1) <= %2)").arg(q).arg(c.size);
    if (c.type == ColType::Byte) s += QStringLiteral(" CHECK(%1 IS NULL OR %1 BETWEEN 0 AND 255)").arg(q);
    if (c.type == ColType::YesNo) s += QStringLiteral(" CHECK(%1 IN (0, 1))").arg(q);
    return s;
}

// After an insert or update that `needed` catches, the row is written again with `sets`.
QStringList rewriteTriggers(const TableDef& t, const QString& tag, const QStringList& needed,
                            const QStringList& sets) {
    if (sets.isEmpty()) return {};
    QStringList out;
    for (const char* when : {"INSERT", "UPDATE"}) {
        const QString w = QString::fromLatin1(when);
        out << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 WHEN %4 BEGIN UPDATE %3 SET %5 "
                              "WHERE rowid = NEW.rowid; END")
                   .arg(quoted(t.name + tag + w.toLower()), w, quoted(t.name),
                        needed.join(QStringLiteral(" OR ")), sets.join(QStringLiteral(", ")));
    }
    return out;
}

// Rounds the table's money columns to 4 decimals after every write of a number that has
// more; the WHEN clause keeps the trigger from running again on its own update.
QStringList roundingTriggers(const TableDef& t) {
    QStringList sets;
    QStringList needed;
    for (const auto& c : t.columns) {
        if (c.type != ColType::Currency) continue;
        const QString q = quoted(c.name);
        sets << QStringLiteral(
                    "%1 = CASE WHEN typeof(%1) IN ('integer', 'real') THEN round(%1, 4) ELSE %1 END")
                    .arg(q);
        needed << QStringLiteral("(typeof(NEW.%1) IN ('integer', 'real') AND NEW.%1 <> round(NEW.%1, 4))")
                      .arg(q);
    }
    return rewriteTriggers(t, QStringLiteral("_round_"), needed, sets);
}
} // namespace

QStringList wholeNumberTriggers(const TableDef& t) {
    // The usage chart drops 直观表 and makes it again with columns of its own.
    if (t.name == QStringLiteral("直观表")) return {};
    QStringList sets;
    QStringList needed;
    for (const auto& c : t.columns) {
        if (c.key || (c.type != ColType::Integer && c.type != ColType::Byte)) continue;
        // Half to the even neighbour, as a fraction stored into an integer column is rounded.
        const QString q = quoted(c.name);
        sets << QStringLiteral(
                    "%1 = CASE WHEN typeof(%1) <> 'real' THEN %1 "
                    "WHEN abs(%1 - CAST(%1 AS INTEGER)) = 0.5 AND CAST(round(%1) AS INTEGER) % 2 <> 0 "
                    "THEN CAST(%1 AS INTEGER) ELSE CAST(round(%1) AS INTEGER) END")
                    .arg(q);
        needed << QStringLiteral("typeof(NEW.%1) = 'real'").arg(q);
    }
    return rewriteTriggers(t, QStringLiteral("_whole_"), needed, sets);
}

QStringList createStatements(const TableDef& t) {
    QStringList cols;
    QStringList keys;
    bool hasAuto = false;
    for (const auto& c : t.columns) {
        cols << columnSql(c);
        if (c.type == ColType::AutoIncrement)
            hasAuto = true;
        else if (c.key)
            keys << quoted(c.name);
    }
    if (!hasAuto && !keys.isEmpty())
        cols << QStringLiteral("PRIMARY KEY(%1)").arg(keys.join(QStringLiteral(", ")));

    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), cols.join(QStringLiteral(", ")));
    out << roundingTriggers(t);
    out << wholeNumberTriggers(t);
    out << indexStatements(t);
    return out;
}

QStringList indexStatements(const TableDef& t) {
    QStringList out;
    for (const QStringList& index : t.indexes) {
        QStringList cols;
        for (const QString& c : index)
            cols << quoted(c);
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(quoted(t.name + QLatin1Char('_') + index.join(QLatin1Char('_'))), quoted(t.name),
                        cols.join(QStringLiteral(", ")));
    }
    return out;
}

qsizetype badCharacterAt(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return i;
        if (c == 0xFFFE || c == 0xFFFF) return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c)) return i;
    }
    return -1;
}

QString checkLengths(const QString& tableName, const QStringList& columns, const QVariantList& values,
                     const QStringList& labels) {
    const TableDef* t = table(tableName);
    if (!t) return {};
    for (int i = 0; i < columns.size() && i < values.size(); ++i) {
        const ColumnDef* c = t->column(columns.at(i));
        if (!c) continue;
        const QString label = i < labels.size() && !labels.at(i).isEmpty() ? labels.at(i) : c->name;
        if (c->type == ColType::Double || c->type == ColType::Currency || c->type == ColType::Integer) {
            // A typed text is stored only when it is a plain number: "1,000" is never kept as 1.
            // Only a text needs reading as one: a number is checked by its range alone.
            if (values.at(i).typeId() == QMetaType::QString)
                if (const QString t = values.at(i).toString().trimmed();
                    !t.isEmpty() && !Num::isNumber(t) && t != Num::kOverflowText)
                    return Num::notNumberMessage(label, t);
            if (const Num::Decimal n = Num::Decimal::of(values.at(i)); !n.inRange())
                return n.overflowed() ? Num::rangeMessage(label, Num::val(values.at(i).toString()))
                                      : Num::rangeMessage(label, n);
            continue;
        }
        if (c->type != ColType::Text && c->type != ColType::Memo) continue;
        if (values.at(i).typeId() != QMetaType::QString) continue;
        const QString v = values.at(i).toString();
        if (c->type == ColType::Text && c->size > 0 && v.size() > c->size)
            return QStringLiteral("%1不能超过%2个字符！").arg(label).arg(c->size);
        if (badCharacterAt(v) >= 0) return QStringLiteral("%1含有不能保存的字符！").arg(label);
    }
    return {};
}

} // namespace Schema
