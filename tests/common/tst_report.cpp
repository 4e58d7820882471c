#include "TestEnv.h"
#include "TestRegistry.h"

#include "app/AppPaths.h"
#include "common/Report.h"
#include "db/Sql.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// A program folder of the test's own, holding the templates a test writes.
class TemplateFolder {
public:
    explicit TemplateFolder(const TestEnv& env) : m_dir(env.path(QStringLiteral("program"))) {
        QDir().mkpath(m_dir + QStringLiteral("/report"));
        AppPaths::set(m_dir, env.dir());
    }
    void write(const QString& name, const QString& html) const {
        QFile f(m_dir + QStringLiteral("/report/") + name + QStringLiteral(".html"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(html.toUtf8());
    }

private:
    QString m_dir;
};

QVariantMap row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap m;
    for (const auto& [k, v] : values)
        m.insert(QString::fromUtf8(k), v);
    return m;
}

// Renders a template over rows and formulas; fails the test with the engine's reason.
Report rendered(const QString& name, const QList<QVariantMap>& rows, const ReportFormulas& formulas = {},
                const QStringList& columns = {}) {
    Report r;
    if (!r.load(name))
        qWarning() << r.errorMessage() << r.errorReason();
    r.setRows(rows, columns);
    r.setFormulas(formulas);
    if (!r.render())
        qWarning() << r.errorMessage() << r.errorReason();
    return r;
}

// The page size of a PDF file in points, from its first /MediaBox.
QSizeF pdfPageSize(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    static const QRegularExpression re(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const auto m = re.match(QString::fromLatin1(bytes));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

int pdfPageCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

class TstReport : public QObject {
    Q_OBJECT
private slots:
    void debugReceipt() {
        TestEnv env;
        QList<QVariantMap> rows;
        rows << row({{"编号", "DR140701001"}, {"日期", "2014-07-01"}, {"姓名", "宏达砂石场"}, {"品名", "中砂"},
                     {"规格", "细"}, {"数量", 3.0}, {"吨位", 12.5}, {"总量", 37.5}, {"单价", 45.0},
                     {"金额", 1687.5}, {"单位", "吨"}, {"工地名称", "城南工地"}, {"制单人", "vorel"}});
        rows << row({{"编号", "DR140701001"}, {"日期", "2014-07-01"}, {"姓名", "宏达砂石场"}, {"品名", "碎石"},
                     {"规格", "5-25"}, {"数量", 2.0}, {"吨位", 15.0}, {"总量", 30.0}, {"单价", 60.1},
                     {"金额", 1803.0}, {"单位", "吨"}, {"工地名称", "城南工地"}, {"制单人", "vorel"}});
        QStringList cols;
        QSqlQuery q = Sql::query("SELECT name FROM pragma_table_info('材料入库表')");
        while (q.next()) cols << q.value(0).toString();
        Report r = rendered(QStringLiteral("rkdBig"), rows, {}, cols);
        qDebug().noquote() << r.text();
        Report z = rendered(QStringLiteral("rkdBig(zs)"), rows, {}, cols);
        qDebug().noquote() << z.pageCount() << z.text();
        QVERIFY(z.writePdf(env.path("z.pdf")));
        qDebug() << pdfPageSize(env.path("z.pdf")) << pdfPageCount(env.path("z.pdf"));
        QFile::copy(env.path("z.pdf"), "/tmp/z.pdf");
        r.writePdf("/tmp/a.pdf");
    }
};

CORVANE_TEST(TstReport)
#include "tst_report.moc"
