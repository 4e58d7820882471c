/*
 * Keeps the loaded head-count rows, an index into them and a mode; the index decides what the
 * fields show, the mode what may be done with them.
 */
#pragma once

#include "core/staff/HeadCountStore.h"
#include "documents/FieldList.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class UnsavedWork;

// 员工考勤登记 (caption "班组考勤登记"): the teams' daily head-counts, one row of 员工考核表 at a
// time, browsed with << < > >>, added and corrected.
class HeadCountForm : public QDialog {
    Q_OBJECT
public:
    // Saving is possible in Adding and Editing; save() calls the store's add for the first and its
    // update for the second.
    enum Mode { Browsing, Adding, Editing };

    explicit HeadCountForm(QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    int current() const { return m_current; }

    void display();
    void move(int to);
    void startAdd();
    void startEdit();
    bool save();
    void cancel();

protected:
    void reject() override;

private:
    void reload();
    void setMode(Mode m);
    QLineEdit* line(const QString& column) const;
    QComboBox* combo(const QString& column) const;
    QString text(const QString& column) const;
    void setText(const QString& column, const QString& text) const;

    FieldSet m_fields;
    QList<QPushButton*> m_cmd; // Command1 … Command9
    QList<HeadCountStore::Row> m_rows;
    // Index into m_rows, -1 until a row has been shown.
    int m_current = -1;
    Mode m_mode = Browsing;
    UnsavedWork* m_work = nullptr;
};
