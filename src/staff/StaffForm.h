#pragma once

#include <QDialog>

class FlexGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;
class UnsavedWork;

// 员工登记 (caption " 员工登记"): one 员工表 row at a time in the fields above, every stored row
// in the grid MSF below; its toolbar imports the sheet 员工表 and opens the staff report.
class StaffForm : public QDialog {
    Q_OBJECT
public:
    enum Mode { Idle, Adding, Editing };

    explicit StaffForm(QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    FlexGrid* grid() const { return m_grid; }

    void reset();
    void startAdd();
    bool save();
    bool remove();
    void importSheet();
    void refresh();
    void print();
    void loadRow(int row);
    void reject() override;

private:
    bool checkInput();
    void setButtons(std::initializer_list<int> states);
    void loadGrid();

    FlexGrid* m_grid = nullptr;
    QLineEdit* m_txt[9] = {};
    QComboBox* m_cmb[2] = {};
    QToolBar* m_bar = nullptr;
    QList<QAction*> m_buttons;
    Mode m_mode = Idle;
    UnsavedWork* m_work = nullptr;
};
