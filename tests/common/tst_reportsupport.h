#pragma once

// Helpers of the report tests: templates written into a program folder of the test's own,
// rows built inline, and a rendered PDF's page size and count.

#include "TestEnv.h"

#include "common/Report.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/db/Sql.h"
#include "core/documents/StoreRows.h"
#include "core/materials/BulkReceiptStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <initializer_list>
#include <utility>

class TemplateFolder {
public:
    explicit TemplateFolder(const TestEnv& env) : m_dir(env.path(QStringLiteral("program"))) {
        QDir().mkpath(m_dir + QStringLiteral("/report"));
        AppPaths::set(m_dir, env.dir());
    }
    QString dir() const { return m_dir; }
    void write(const QString& name, const QString& html) const {
        QFile f(m_dir + QStringLiteral("/report/") + name + QStringLiteral(".html"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(html.toUtf8());
    }

private:
    QString m_dir;
};

inline QVariantMap rowOf(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values)
        m.insert(QString::fromUtf8(k), v);
    return m;
}

// A template rendered over rows; the engine's reason is printed when it refuses.
inline Report renderedReport(const QString& name, const QList<QVariantMap>& rows,
                             const ReportFormulas& formulas = {}) {
    Report r;
    if (r.load(name)) {
        r.setRows(rows);
        r.setFormulas(formulas);
        r.render();
    }
    if (!r.errorMessage().isEmpty()) qWarning().noquote() << r.errorMessage() << r.errorReason();
    return r;
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first page's size in points, from its /MediaBox.
inline QSizeF pdfPageSize(const QString& path) {
    static const QRegularExpression re(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const auto m = re.match(QString::fromLatin1(fileBytes(path)));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

inline int pdfPageCount(const QString& path) {
    static const QRegularExpression re(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(fileBytes(path)).count(re));
}

// Rows 材料1 … 材料n of one column 品名.
inline QList<QVariantMap> materialRows(int n) {
    QList<QVariantMap> rows;
    for (int i = 1; i <= n; ++i)
        rows << rowOf({{"品名", QStringLiteral("材料%1").arg(i)}});
    return rows;
}

// A one-column list of 品名 with 第 N 页 共 M 页 at the foot of each page.
inline QString numberedListTemplate() {
    return QStringLiteral("<html><body><table>{{#rows}}<tr><td>{{品名}}</td></tr>{{/rows}}</table>"
                          "<footer><p>第 {{page}} 页 共 {{pages}} 页</p></footer></body></html>");
}

// The report written as a PDF of as many pages as it has.
inline bool writesAllPages(Report& r, const QString& pdf) {
    return r.writePdf(pdf) && pdfPageCount(pdf) == r.pageCount();
}

// Two lines of a bulk receipt in the user's scratch table, as the receipt form prints them.
inline void fillReceiptScratchTable() {
    const QString t = app().findTable;
    QVERIFY(Sql::exec(QStringLiteral("CREATE TABLE \"%1\" AS SELECT * FROM 材料入库表 WHERE 0").arg(t)));
    const QString insert = QStringLiteral("INSERT INTO \"%1\" (编号, 日期, 姓名, 品名, 规格, 数量, 吨位, "
                                          "总量, 单价, 金额, 单位, 工地名称, 采购人, 制单人, "
                                          "付款标志, 备注) VALUES ('DR140701001', '2014-07-01', "
                                          "'宏达砂石场', ?, ?, ?, ?, ?, ?, ?, '吨', '城南工地', "
                                          "'李四', 'vorel', '未付', NULL)")
                               .arg(t);
    QVERIFY(Sql::exec(insert, {QStringLiteral("中砂"), QStringLiteral("细"), 3, 12.5, 37.5, 45, 1687.5}));
    QVERIFY(Sql::exec(insert, {QStringLiteral("碎石"), QStringLiteral("5-25"), 2, 15, 30, 60.1, 1803}));
}

// The user's scratch table as the receipt's own print copy declares it: money to the cent,
// prices as held.
inline PrintTable receiptPrint() {
    return StoreRows::printTable(BulkReceiptStore::docSpec().fields());
}
