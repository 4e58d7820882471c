#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// The file finder 数据库恢复: lists the files matching a pattern in a folder and all its
// subfolders (the folder's own first, then each subfolder depth first), by full path; a
// click picks a file into app().pickedFile, a double-click opens it in the spreadsheet
// program, 确定 closes once a file is picked. Opening it empties app().pickedFile and lists
// the backups of BackUpDb. The restore shows it as it is; the imports set it up first:
//
//   FileFinderDialog finder(this);
//   finder.setup(FileFinderDialog::excelImportSetup());   // or set the texts one by one
//   finder.LoadMoren(QStringLiteral("Module"));
//   DialogRunner::exec(&finder);
//   if (!app().pickedFile.isEmpty()) ...
//
// or in one call: const QString file = FileFinderDialog::choose(this, FileFinderDialog::excelImportSetup());
class FileFinderDialog : public QDialog {
    Q_OBJECT
public:
    // The texts a caller may change; an empty text keeps the form's own.
    struct Setup {
        QString caption, listLabel, note, pattern, folderButton;
        QString folder; // LoadMoren's folder
        // The folder last opened with the folder button, while the program runs, in place of
        // `folder` (the imports: a clerk's workbooks are where he picked them a minute before).
        bool remembersFolder = false;
    };
    // The setup of the Excel imports (materials, plans, staff, attendance): Module's workbooks. The
    // note names `templateName` when given, and ends in "。" unless `fullStop` is false.
    static Setup excelImportSetup(const QString& templateName = {}, bool fullStop = true);
    static inline const QString kExcelPattern = QStringLiteral("*.xls;*.xlsx");

    struct Counts {
        qint64 files = 0, folders = 0, bytes = 0;
    };

    explicit FileFinderDialog(QWidget* parent = nullptr);

    void setup(const Setup& s);
    void setPattern(const QString& pattern);
    QString pattern() const;

    // Lists the matches below a folder named relative to the data folder (or, when it is not
    // there, the program folder), or given in full; shows no summary.
    void LoadMoren(const QString& folder);
    // Lists the matches below the folder (full path) and answers the counts of the search.
    Counts findFiles(const QString& folder);
    // The summary of a browse: files, folders searched (the chosen one included), bytes.
    static QString summaryText(const Counts& c);

    // Shows the finder set up so and answers the picked file (empty when none).
    static QString choose(QWidget* parent, const Setup& s);

private:
    void browse();
    static QString& lastFolder();
    void search(const QString& dir, const QStringList& filters, Counts* c);

    QLabel* m_listLabel;
    QListWidget* m_list;
    QPlainTextEdit* m_summary;
    QLabel* m_note;
    QComboBox* m_pattern;
    QPushButton* m_ok;
    QPushButton* m_browse;
    bool m_remembers = false;
};
