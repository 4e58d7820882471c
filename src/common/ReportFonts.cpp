/*
 * Builds fonts whose fallback order comes from families(), so editing that list changes each one
 * font() returns.
 */
#include "common/ReportFonts.h"

QStringList ReportFonts::families() {
    return {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Micro Hei")};
}

QFont ReportFonts::font(double pointSize) {
    QFont f;
    f.setFamilies(families());
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setPointSizeF(pointSize);
    return f;
}
