#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// What the user typed or chose in a form and has not saved, and the question asked before the
// form closes over it: save, discard, or stay. It watches the inputs under the areas given
// (typing, a choice from a list, a tick; with `buttonsEdit` every button of the area, such as a
// picker's or 删除行); the form marks it clean whenever what it shows is stored or was given up
// (opened, loaded, saved, emptied). A form may hold several (one per list or tab); closing asks
// each in turn.
//
//   auto* work = new UnsavedWork(this);
//   work->watch(entryPanel);
//   work->canSave = [this] { return saveButton->isEnabled(); };
//   work->save = [this] { return saveRecord(); };
//   void Form::reject() { if (UnsavedWork::mayClose(this)) QDialog::reject(); }
class UnsavedWork : public QObject {
    Q_OBJECT
public:
    explicit UnsavedWork(QObject* owner);

    // Inputs made later under the area are watched from the form's first showing on.
    void watch(QWidget* area, bool buttonsEdit = false);
    void touch() { m_touched = true; }
    void markClean() { m_touched = false; }
    bool isTouched() const { return m_touched; }

    std::function<bool()> canSave; // unset: typed work can always be saved
    std::function<bool()> save;    // as 保存 does; true when saved
    std::function<bool()> pending; // work the form counts itself (confirmed rows not saved)
    // A form whose own question only offers to give the work up (Yes closes, No stays).
    QString discardQuestion;

    bool hasWork() const;
    // Asks about the work when there is any; true when the form may close.
    bool ask();

    // Every part of the form asked in turn; true when the form may close.
    static bool mayClose(QObject* form);
    static QString question();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void connectInputs(QWidget* area, bool buttonsEdit);
    void textTouched();
    void choiceMade();

    struct Area {
        QPointer<QWidget> widget;
        bool buttonsEdit;
    };
    QList<Area> m_areas;
    bool m_touched = false;
};
