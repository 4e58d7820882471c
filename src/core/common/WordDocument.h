#pragma once

#include <QList>
#include <QString>
#include <utility>

// Word documents made from our .docx templates in Module/: the template is copied to the
// target and its fields {{Name}} are replaced with the given texts in the body, headers,
// footers and notes (a field split over several runs by Word's editing is found all the
// same; line breaks and tabs of a value become Word breaks and tabs). The template itself
// is never written. The target's file name is built from a checked name only.
//
//   const auto r = WordDocument::fill(QStringLiteral("合同.docx"), AppPaths::contractDir(), no,
//                                     {{"Htbh", no}, {"Jf", partyA}});
//   if (!r.ok) Prompt::failure(QStringLiteral("合同生成失败，请删除该合同重新填写！"), r.error);
//   else WordDocument::open(r.path);
namespace WordDocument {

using Fields = QList<std::pair<QString, QString>>;

struct Result {
    bool ok = false;
    QString path;  // the document written
    QString error; // why not
};

// A name that may become a file name: not empty, no path separators, no "..", no control
// characters, not starting with a dot.
bool isSafeName(const QString& name);

// Module/<templateName> filled into <targetDir>/<documentName>.docx (replacing an earlier
// file). Every field given must stand in the template, else nothing is written.
Result fill(const QString& templateName, const QString& targetDir, const QString& documentName,
            const Fields& fields);
// The same from a template file to a target file; used by fill() once the name is checked.
Result fillFile(const QString& templatePath, const QString& targetPath, const Fields& fields);

// Hands the document to the desktop's word processor; false when missing or refused.
bool open(const QString& path);

} // namespace WordDocument
