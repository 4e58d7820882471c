#pragma once

#include "documents/FieldList.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;

// The frame of the stock query forms: a modal form centred on its screen when first shown, with
// Toolbar1 of captioned buttons (each action named by its caption), Enter as Tab, and Escape
// closing it only while none of its criteria holds typed text.
class QueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit QueryDialog(QWidget* parent = nullptr);

protected:
    // Toolbar1 with one action per caption, in order, each running the step given for it.
    QToolBar* toolbar(const QStringList& captions, QList<QAction*>* actions,
                      const QList<std::function<void()>>& steps = {});
    // A labelled criteria box "Cmb(index)", editable, watched for its focus (entered()).
    QComboBox* criteriaBox(int index);
    // That box declared as a field (its label and place given in `f`), holding the list
    // `items` reads when the box is made.
    HeaderField criterion(int index, HeaderField f, std::function<QStringList()> items = {});
    QLabel* label(const QString& text);
    // The criteria boxes (each told by `entered` when the user comes into it).
    QList<QComboBox*> criteria;

    // A criteria box entered by the user (not by a return from its own list).
    virtual void entered(QComboBox*) {}

    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool m_centred = false;
};
