#pragma once

#include <QString>

// What a menu entry tells the form it opens about which of its variants to be; the registry
// passes it to the form's constructor.
struct FormVariant {
    QString itemKind;           // "入帐" / "其它支出": the categories and the money report
    int contractReportKind = 0; // 1..5: the contract report
};
