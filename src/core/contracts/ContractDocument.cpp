/*
 * Fills the contract's Word template and keeps the result as one .docx per contract number in the
 * contract folder. A form record goes through the map overload, which turns it into DocumentValues
 * and passes it to the struct overload; that one checks the number, removes the earlier document
 * and fills a new one. The number is part of the file path, so writing and removing both ask
 * isUsableNo() first.
 */
#include "core/contracts/ContractStore.h"

#include "core/app/AppPaths.h"
#include "core/common/Numbers.h"
#include "core/common/WordDocument.h"
#include "core/contracts/ContractRows.h"
#include "core/db/Columns.h"

#include <QDir>
#include <QFile>

namespace ContractStore {

using namespace Rows;

// Joins the number into the path unchecked, so test it with isUsableNo() first, as
// removeDocument() does. Number A1 gives A1.docx in the contract folder.
QString documentPath(const QString& no) {
    return QDir(AppPaths::contractDir()).filePath(no + QStringLiteral(".docx"));
}

bool makeDocument(const DocumentValues& v, QString* error) {
    if (!isUsableNo(v.no)) {
        if (error) *error = QStringLiteral("合同编号不能用作文件名：") + v.no;
        return false;
    }
    // The earlier document goes first, so after a failed fill the new values are not mistaken for
    // printed ones in an outdated file.
    removeDocument(v.no);
    AppPaths::makeOwnerOnlyFolder(AppPaths::contractDir());
    // The amounts print to the cent, as every money figure does.
    const WordDocument::Fields fields{{QStringLiteral("Htbh"), t(v.no)},
                                      {QStringLiteral("Jf"), t(v.partyA)},
                                      {QStringLiteral("Dz1"), t(v.addressA)},
                                      {QStringLiteral("Yzbh1"), t(v.postA)},
                                      {QStringLiteral("Dh1"), t(v.phoneA)},
                                      {QStringLiteral("Fddbr1"), t(v.legalA)},
                                      {QStringLiteral("Zw1"), t(v.titleA)},
                                      {QStringLiteral("Yf"), t(v.partyB)},
                                      {QStringLiteral("Dz2"), t(v.addressB)},
                                      {QStringLiteral("Yzbh2"), t(v.postB)},
                                      {QStringLiteral("Dh2"), t(v.phoneB)},
                                      {QStringLiteral("Fddbr2"), t(v.legalB)},
                                      {QStringLiteral("Zw2"), t(v.titleB)},
                                      {QStringLiteral("Gcmc"), t(v.site)},
                                      {QStringLiteral("Sgdz"), t(v.address)},
                                      {QStringLiteral("Fbxm"), t(v.trade)},
                                      {QStringLiteral("Ksrq"), t(v.start)},
                                      {QStringLiteral("Jsrq"), t(v.end)},
                                      {QStringLiteral("Htje"), Num::moneyShown(t(v.amount))},
                                      {QStringLiteral("Zbj"), Num::moneyShown(t(v.retention))},
                                      {QStringLiteral("Bz"), t(v.note)},
                                      {QStringLiteral("Qdrq"), t(v.signedOn)}};
    const WordDocument::Result r =
        WordDocument::fill(QStringLiteral("合同.docx"), AppPaths::contractDir(), v.no, fields);
    // The caller's error text is touched only on failure and may be null.
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

bool makeDocument(const QVariantMap& record, QString* error) {
    namespace C = Col::Contract;
    auto v = [&record](const QString& column) { return recordText(record, column); };
    // The parties' details stand under 甲方 / 乙方 followed by what they are.
    auto a = [&record](const char* what) {
        // The column name is put together at run time: a("地址") reads the column 甲方地址.
        return recordText(record, QStringLiteral("甲方") + QString::fromUtf8(what));
    };
    auto b = [&record](const char* what) {
        return recordText(record, QStringLiteral("乙方") + QString::fromUtf8(what));
    };
    // The values are given by position, so their order must follow the members of DocumentValues;
    // two swapped texts would still compile. The number is trimmed here because the other overload
    // refuses one with outer spaces.
    const DocumentValues d{v(C::no).trimmed(), v(C::partyA),  a("地址"),     a("邮编"),    a("电话"),
                           a("法人"),          a("法人职务"), v(C::partyB),  b("地址"),    b("邮编"),
                           b("电话"),          b("法人"),     b("法人职务"), v(C::site),   v(C::address),
                           v(C::trade),        v(C::start),   v(C::end),     v(C::amount), v(C::retention),
                           v(C::note),         v(C::signedOn)};
    return makeDocument(d, error);
}

void removeDocument(const QString& no) {
    // An unusable number is passed over silently, and so is a contract that has no document, since
    // the result of the removal is not looked at.
    if (isUsableNo(no)) QFile::remove(documentPath(no));
}

} // namespace ContractStore
