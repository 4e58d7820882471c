#include "common/Report.h"

// The formulas a form hands a report: "Tjrq = '…'" texts, or name/value pairs.

std::optional<ReportFormula> ReportFormula::parse(const QString& text) {
    const int eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0) return std::nullopt;
    ReportFormula f;
    f.name = text.left(eq).trimmed();
    if (f.name.isEmpty() || f.name.contains(QLatin1Char(' '))) return std::nullopt;
    const QString rest = text.mid(eq + 1).trimmed();
    if (!rest.isEmpty() && (rest.front() == QLatin1Char('\'') || rest.front() == QLatin1Char('"'))) {
        // The forms put the value between quotes as it is, so the text between the first and the
        // last quote is the value, quotes inside it included.
        if (rest.size() < 2 || rest.back() != rest.front()) return std::nullopt;
        f.value = rest.mid(1, rest.size() - 2);
    } else {
        f.value = rest;
    }
    return f;
}

ReportFormulas::ReportFormulas(const QStringList& texts) {
    for (const QString& t : texts)
        addText(t);
}

ReportFormulas::ReportFormulas(std::initializer_list<QString> texts) {
    for (const QString& t : texts)
        addText(t);
}

ReportFormulas& ReportFormulas::add(const QString& name, const QString& value) {
    m_items.append({name.trimmed(), value});
    return *this;
}

ReportFormulas& ReportFormulas::addText(const QString& text) {
    if (const auto f = ReportFormula::parse(text))
        m_items.append(*f);
    else
        m_invalid << text;
    return *this;
}
