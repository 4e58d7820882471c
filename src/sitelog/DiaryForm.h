#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

class FlexGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class UnsavedWork;

// 施工日志对话框: the site and day of a new diary page.
class DiaryDayDialog : public QDialog {
    Q_OBJECT
public:
    explicit DiaryDayDialog(QWidget* parent = nullptr);

    QString site() const { return m_site; }
    QDate day() const { return m_day; }

    void confirm();

private:
    QComboBox* m_cmbGd = nullptr;
    QLineEdit* m_txtRq = nullptr;
    QString m_site;
    QDate m_day;
};

// 施工日志管理: the diary days of a site on the left, the page of one day on the right; a page is
// saved, deleted and written into a Word document named by its site and day.
class DiaryForm : public QDialog {
    Q_OBJECT
public:
    explicit DiaryForm(QWidget* parent = nullptr);

    FlexGrid* dates() const { return m_msf; }

    void addPage();
    bool savePage();
    // The page on screen into its Word document, which is then opened; false when it failed (said).
    bool exportPage();
    void openEmpty();
    void deletePage();
    void query();
    void listDates();
    void showPage(int row);
    void reject() override;

private:
    void clearPage();
    void fill(const QString& site, const QDate& day, bool orNew);
    QString text(int box) const;

    QComboBox* m_cmbRz[11] = {};
    QWidget* m_txtRz[10] = {};
    QComboBox* m_cmbGd = nullptr;
    QLineEdit* m_txtRq[2] = {};
    FlexGrid* m_msf = nullptr;
    QList<QAction*> m_buttons;
    UnsavedWork* m_work = nullptr;
};
