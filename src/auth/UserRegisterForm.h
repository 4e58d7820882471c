#pragma once

#include "core/auth/CUserModule.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;

// The user and group register 用户管理: groups with their rights, users with their
// passwords. The group tab and the user tab each keep their own edit mode, so "保存" on
// one tab only ever writes the row that tab shows.
class UserRegisterForm : public QDialog {
    Q_OBJECT
public:
    explicit UserRegisterForm(QWidget* parent = nullptr);

    // Checks the group name and builds the rights string for the next group save.
    bool Checkinput();

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct TabBar {
        QToolBar* bar = nullptr;
        QAction* add = nullptr;
        QAction* remove = nullptr;
        QAction* save = nullptr;
        QAction* refresh = nullptr;
        void enable(bool add, bool remove, bool save, bool refresh);
    };

    TabBar makeTabBar(const char* name, QWidget* parent);
    void drawTree();
    void resetState();
    void enterDeletingState();
    void refresh();
    void nodeClicked(QTreeWidgetItem* item);
    void showRights(const QList<RightItem>& items);
    void setListEnabled(bool on);

    void addGroup();
    void deleteGroup();
    bool saveGroup();
    void addUser();
    void addUserTo(const QString& groupId);
    void deleteUser();
    bool saveUser();

    UnsavedWork* m_groupWork = nullptr;
    UnsavedWork* m_userWork = nullptr;

    QTreeWidget* m_tree = nullptr;
    QTabWidget* m_tab = nullptr;
    QLineEdit* m_groupId = nullptr;   // Txt1(0)
    QLineEdit* m_groupName = nullptr; // Txt1(1)
    QLineEdit* m_userId = nullptr;    // Txt2(0)
    QLineEdit* m_userName = nullptr;  // Txt2(1)
    QLineEdit* m_password = nullptr;  // Txt2(2)
    QListWidget* m_list = nullptr;
    QRadioButton* m_all = nullptr;   // Opt(0)
    QRadioButton* m_clear = nullptr; // Opt(1)
    TabBar m_groupBar;               // TolbarYHZ
    TabBar m_userBar;                // TolbarYH

    int m_groupMode = 0;
    int m_userMode = 0;
    QString m_rights;
};
