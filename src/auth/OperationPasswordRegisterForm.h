#pragma once

#include <QDialog>

class FlexGrid;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class UnsavedWork;

// The operation-password register 重要功能操作密码设置: one row of 功能操作密码表 per
// guarded operation. The grid lists the operations; it never shows a password.
class OperationPasswordRegisterForm : public QDialog {
    Q_OBJECT
public:
    explicit OperationPasswordRegisterForm(QWidget* parent = nullptr);

    enum Mode { ModeNone = 0, ModeAdd = 1, ModeModify = 2, ModeDelete = 3 };
    int editMode() const { return m_mode; }

    void ResetCzmmForm();
    void FillCzmmGrid();
    bool CheckCzmmInput();
    bool SaveCzmmData();

protected:
    void reject() override;

private:
    void chooseRow(int row);
    void add();
    void remove();
    bool save();
    void setToolbar(bool add, bool remove, bool save);
    void showName(const QString& name);

    FlexGrid* m_grid = nullptr;      // MSF
    QComboBox* m_name = nullptr;     // Cmb
    QLineEdit* m_password = nullptr; // Txt
    QAction* m_add = nullptr;
    QAction* m_remove = nullptr;
    QAction* m_save = nullptr;
    QAction* m_refresh = nullptr;
    QAction* m_exit = nullptr;
    QLabel* m_operator = nullptr;
    UnsavedWork* m_work = nullptr;
    int m_mode = ModeNone;
    int m_chosenRow = -1;
    bool m_filling = false;
};
