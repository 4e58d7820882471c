#include "common/ReportFonts.h"

QStringList ReportFonts::families() {
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")};
}

QFont ReportFonts::font(double pointSize) {
    QFont f;
    f.setFamilies(families());
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setPointSizeF(pointSize);
    return f;
}
