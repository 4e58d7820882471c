#pragma once

#include "core/masterdata/NameListStore.h"
#include "documents/MasterRegister.h"

#include <QDialog>

// The number-and-name register shared by the departments (职务设置) and the income and
// expense categories (支出项目登记): the grid MSF, the boxes Txt(0) (number) and Txt(1)
// (name) and the six buttons Cmd(0) 添加, Cmd(2) 修改, Cmd(1) 删除, Cmd(5) 取消, Cmd(3) 保存,
// Cmd(4) 退出.
class NameRegisterForm : public QDialog {
    Q_OBJECT
public:
    enum Mode { ModeNone, ModeAdd, ModeModify };
    Mode mode() const;

    // Reads the list again; mode none, the buttons enabled, the boxes as they were.
    void reload();

protected:
    struct Setup {
        QString objectName, caption;
        NameListStore::List list;
        QString nameHeader;   // of the grid's second column, also the name box's label
        int nameWidth = 3000; // twips
        bool leftAligned = false;
        bool showNumber = true;
    };
    NameRegisterForm(const Setup& s, QWidget* parent);
    void reject() override;

private:
    void remove();
    int shownNo() const;

    Setup m_setup;
    RecordColumns<NameListStore::Entry> m_columns; // the list, its boxes and the entry they show
    MasterRegisterList* m_list = nullptr;
};

// 职务设置, captioned 部门设置: the departments (工种).
class DepartmentForm : public NameRegisterForm {
    Q_OBJECT
public:
    explicit DepartmentForm(QWidget* parent = nullptr);
};

// 支出项目登记: the income categories ("入帐", caption 收款类别登记) or the other-expense
// headings ("其它支出", caption 其它支出科目登记), as the item kind it is opened with says.
class CategoryForm : public NameRegisterForm {
    Q_OBJECT
public:
    explicit CategoryForm(const QString& itemKind, QWidget* parent = nullptr);
};
