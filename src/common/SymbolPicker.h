#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QLineEdit;

// 特殊符号: one hundred buttons of special characters (units, Roman and circled numerals,
// Greek letters, shapes); a click appends its character to the end of the target box and
// closes. The material catalogue opens it for its 规格 box:
//
//   SymbolPickerDialog::pickInto(ui.TxtSL1, this);
class SymbolPickerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCount = 100;

    explicit SymbolPickerDialog(QLineEdit* target, QWidget* parent = nullptr);

    // The character of button i (0 to 99).
    static QString symbol(int i);
    // What a click on button i does.
    void pick(int i);

    // Shows a picker through DialogRunner for the target box.
    static void pickInto(QLineEdit* target, QWidget* parent = nullptr);

private:
    QPointer<QLineEdit> m_target;
};
