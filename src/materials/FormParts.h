#pragma once

#include "materials/DocStore.h"

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QAction;
class QDialog;
class QLabel;
class QPushButton;
class QToolBar;
class QWidget;

#include <QDialog>

// What both entry-form frames are: a modal form centred on the screen when first shown, whose
// closing puts the print paper and the new-material switch back.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    bool m_centred = false;
};

// The pieces both entry-form frames are built of.
namespace FormParts {

// Toolbar1 with "查找", "添加", "删除", "保存", "打印", "重置", "计算器", "退出" (each action named by
// its caption), the actions in that order into *buttons: the first six run the steps given,
// 计算器 starts the calculator, 退出 rejects the form.
QToolBar* entryToolbar(QDialog* form, QList<QAction*>* buttons, const QList<std::function<void()>>& steps);
// The form's big title.
QLabel* title(const QString& text, QWidget* parent);
// A small button beside a field, that takes no focus.
QPushButton* fieldButton(const QString& name, const QString& text, QWidget* parent);
// A field with its button in one cell of a layout.
QWidget* withButton(QWidget* field, QWidget* button, QWidget* parent);
// Enables (1) or disables (0) the first actions; -1 leaves one as it is.
void setStates(const QList<QAction*>& actions, std::initializer_list<int> states);
// Shows what went wrong in a save or delete; true when it went right. A refused stock update
// is told under `stockTitle` (empty: the usual title).
bool showOutcome(const DocOutcome& r, const QString& failure, const QString& stockTitle = {});
void centre(QWidget* form);

} // namespace FormParts
