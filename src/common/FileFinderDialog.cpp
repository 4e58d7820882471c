/*
 * Finds files by wildcard under a folder and its subfolders, lists their full paths, and hands the
 * user's pick back through app().pickedFile. The constructor builds the database restore form, and
 * setup() rewords it for other uses such as an Excel import. choose() runs the whole sequence:
 * build, setup, list a starting folder, show, return the pick. Listing reads its wildcards from
 * the pattern box, so the pattern has to be set before a folder is loaded; changing it later shows
 * only at the next search.
 */
#include "common/FileFinderDialog.h"

#include "common/BackupDialog.h"
#include "common/DialogRunner.h"
#include "common/Excel.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/app/AppPaths.h"
#include "core/common/Numbers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

// Later imports reopen in the folder last browsed to, because remembersFolder is set; "Module"
// serves until one has been chosen.
FileFinderDialog::Setup FileFinderDialog::excelImportSetup(const QString& templateName, bool fullStop) {
    Setup s;
    s.caption = QStringLiteral("请选择要导入的数据文件");
    s.listLabel = QStringLiteral("导入Excel数据列表");
    s.folderButton = QStringLiteral("打开文件目录");
    // The note names the import's template workbook where the import does; some end without a stop.
    s.note = QStringLiteral("说明：鼠标双击列表中导入数据模板文件") +
             (templateName.isEmpty() ? QString() : QStringLiteral("：") + templateName) +
             QStringLiteral(
                 "，打开后将要导入的数据输入或复制到模板中点击保存退出模板文件"
                 "（或者点击打开导入文件目录，打开目录后，然后在列表中选择要导入的Excel文件），点击确定") +
             (fullStop ? QStringLiteral("。") : QString());
    s.pattern = kExcelPattern;
    s.folder = QStringLiteral("Module");
    s.remembersFolder = true;
    return s;
}

FileFinderDialog::FileFinderDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("数据库恢复"));
    setWindowTitle(QStringLiteral("数据库恢复"));

    m_listLabel = new QLabel(QStringLiteral("数据库列表："), this);
    m_listLabel->setObjectName(QStringLiteral("Label2"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setMinimumSize(520, 220);
    auto* summaryLabel = new QLabel(QStringLiteral("列表情况："), this);
    summaryLabel->setObjectName(QStringLiteral("Label3"));
    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("Text1"));
    m_summary->setReadOnly(true);
    m_summary->setMaximumHeight(80);
    m_note = new QLabel(
        QStringLiteral("说明：系统是打开默认数据库备份目录，如果您是自定义备份的目录则请点击打开备份目录，"
                       "打开数据库备份目录后，然后在列表中选择要恢复的数据库，点击确定"),
        this);
    m_note->setObjectName(QStringLiteral("Label1"));
    m_note->setWordWrap(true);
    m_pattern = new QComboBox(this);
    m_pattern->setObjectName(QStringLiteral("Combo1"));
    m_pattern->setEditable(true);
    m_pattern->addItems({QStringLiteral("*.db"), kExcelPattern, QStringLiteral("*.*")});
    m_pattern->setCurrentIndex(0);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("cmdok"));
    // Qt makes a dialog's push buttons auto-default; with that off on both, Enter in the pattern
    // box presses neither.
    m_ok->setAutoDefault(false);
    m_browse = new QPushButton(QStringLiteral("打开备份目录"), this);
    m_browse->setObjectName(QStringLiteral("Command1"));
    m_browse->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pattern);
    buttons->addStretch();
    buttons->addWidget(m_browse);
    buttons->addWidget(m_ok);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_listLabel, 0, 0);
    grid->addWidget(m_list, 1, 0);
    grid->addWidget(summaryLabel, 2, 0);
    grid->addWidget(m_summary, 3, 0);
    grid->addWidget(m_note, 4, 0);
    grid->addLayout(buttons, 5, 0);
    // Tab runs as the buttons stand, left to right.
    setTabOrder(m_pattern, m_browse);
    setTabOrder(m_browse, m_ok);

    connect(m_list, &QListWidget::itemClicked, this,
            [](QListWidgetItem* item) { app().pickedFile = item->text(); });
    // The first click of a double click has already stored the item as the pick, so the file
    // opened here is also the one chosen.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [](QListWidgetItem* item) { OpenExcel(item->text()); });
    connect(m_browse, &QPushButton::clicked, this, &FileFinderDialog::browse);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (app().pickedFile.isEmpty()) {
            Prompt::information(QStringLiteral("请在列表中选择数据！"), QCoreApplication::applicationName());
            return;
        }
        accept();
    });

    // pickedFile is shared by the whole application: a path left from an earlier use would pass
    // the check behind m_ok and be returned by choose().
    app().pickedFile.clear();
    LoadMoren(QStringLiteral("BackUpDb"));
}

// An empty text keeps what the constructor set, but remembersFolder is always taken over. Nothing
// is searched here and s.folder is not read; choose() loads the folder afterwards.
void FileFinderDialog::setup(const Setup& s) {
    if (!s.caption.isEmpty()) setWindowTitle(s.caption);
    if (!s.listLabel.isEmpty()) m_listLabel->setText(s.listLabel);
    if (!s.note.isEmpty()) m_note->setText(s.note);
    if (!s.pattern.isEmpty()) setPattern(s.pattern);
    if (!s.folderButton.isEmpty()) m_browse->setText(s.folderButton);
    m_remembers = s.remembersFolder;
}

// One static value shared by all dialogs that remember their folder; it lasts until the program
// ends.
QString& FileFinderDialog::lastFolder() {
    static QString folder;
    return folder;
}

void FileFinderDialog::setPattern(const QString& pattern) {
    // Works for wildcards missing from the drop-down too, since the box is editable.
    m_pattern->setCurrentText(pattern);
}

QString FileFinderDialog::pattern() const {
    return m_pattern->currentText();
}

// An absolute path is used as it is. A relative one such as "Module" is looked up in the data
// folder first and in the resources if no such directory is there.
void FileFinderDialog::LoadMoren(const QString& folder) {
    QString dir = folder;
    if (QDir::isRelativePath(folder)) {
        dir = AppPaths::data(folder);
        if (!QFileInfo(dir).isDir()) dir = AppPaths::resource(folder);
    }
    findFiles(dir);
}

FileFinderDialog::Counts FileFinderDialog::findFiles(const QString& folder) {
    m_list->clear();
    QStringList filters;
    // "*.xls; *.xlsx" gives two filters. Blank parts are dropped, and with none left the search is
    // skipped, because QDir takes an empty filter list as matching everything.
    for (const QString& p : pattern().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty()) filters << p.trimmed();
    Counts c;
    if (!filters.isEmpty() && QFileInfo(folder).isDir()) search(QDir(folder).absolutePath(), filters, &c);
    return c;
}

void FileFinderDialog::search(const QString& dir, const QStringList& filters, Counts* c) {
    const QDir d(dir);
    const auto sortBy = QDir::Name | QDir::IgnoreCase;
    const QFileInfoList subfolders = d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, sortBy);
    c->folders += subfolders.size();
    // A folder whose name matches is listed like a file of size 0.
    for (const QFileInfo& fi :
         d.entryInfoList(filters, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, sortBy)) {
        ++c->files;
        if (fi.isFile()) c->bytes += fi.size();
        m_list->addItem(fi.absoluteFilePath());
    }
    for (const QFileInfo& sub : subfolders)
        if (!sub.isSymLink()) // a link back up the tree would never end
            search(sub.absoluteFilePath(), filters, c);
}

QString FileFinderDialog::summaryText(const Counts& c) {
    // The search counts only subfolders, so 1 is added for the starting folder.
    return QStringLiteral("查找到的文件数：") + QString::number(c.files) + QStringLiteral("个  \n") +
           QStringLiteral("查找的目录数：") + QString::number(c.folders + 1) + QStringLiteral("个  \n") +
           QStringLiteral("文件大小总共为：") +
           Num::format(double(c.bytes), QStringLiteral("#,###,###,##0")) + QStringLiteral("字节");
}

void FileFinderDialog::browse() {
    const QString folder = GetFolder(this, m_remembers ? lastFolder() : QString());
    // Without a folder the list, the summary and the remembered folder stay as they were.
    if (folder.isEmpty()) return;
    if (m_remembers) lastFolder() = folder;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Counts c = findFiles(folder);
    m_summary->setPlainText(summaryText(c));
    QApplication::restoreOverrideCursor();
}

QString FileFinderDialog::choose(QWidget* parent, const Setup& s) {
    FileFinderDialog finder(parent);
    finder.setup(s);
    // The remembered folder wins over s.folder while it still exists. If neither applies, the list
    // the constructor loaded stays.
    if (s.remembersFolder && QFileInfo(lastFolder()).isDir())
        finder.LoadMoren(lastFolder());
    else if (!s.folder.isEmpty())
        finder.LoadMoren(s.folder);
    DialogRunner::exec(&finder);
    return app().pickedFile;
}
