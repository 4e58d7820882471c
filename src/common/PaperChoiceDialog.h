#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

// 打印纸张选择: A4 or the 241 mm continuous paper of the dot-matrix printer, for a document with
// two layouts. It opens on "标准A4纸张" every time; "确定" sets app().paperType (0 A4, 1 the
// "(zs)" layout); closing it any other way leaves the earlier choice.
//
//   PaperChoiceDialog::ask(this);
//   OpenReport(PaperTemplate(QStringLiteral("rkdBig")));
class PaperChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaperChoiceDialog(QWidget* parent = nullptr);

    // Shows the dialog through DialogRunner; answers app().paperType afterwards.
    static int ask(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void openHelp();

    QRadioButton* m_a4;
    QRadioButton* m_continuous;
    QPushButton* m_help;
};
