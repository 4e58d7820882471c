#pragma once

#include "auth/StoreOutcome.h"

#include <QDialog>
#include <array>
#include <functional>

class FlexGrid;
class QLineEdit;
class QPushButton;
class QToolButton;

// 建筑工地参数设置: the sites with their budgets, the contractors of the chosen site, the
// pick-up persons of the chosen contractor and the progress stages of the chosen site, four
// linked lists Fgd1(0..3) each with its inputs and its own 添加 / 保存 / 删除 of Command1.
// Each list keeps its own edit mode (0 none, 1 adding, 2 changing the chosen row).
class SiteRegisterForm : public QDialog {
    Q_OBJECT
public:
    enum List { Sites = 0, Contractors = 1, Pickups = 2, Stages = 3 };

    explicit SiteRegisterForm(QWidget* parent = nullptr);
    ~SiteRegisterForm() override;

    int editMode(List l) const { return m_mode[l]; }
    int curGdBh() const { return m_curGdBh; }
    int curCbsBh() const { return m_curCbsBh; }

    // The site list from 工地名称, the site inputs emptied; the other lists stay.
    void LoadGdList();
    // Shows the site on a row of the site list and loads its contractors and stages.
    void ShowGd(int row);
    void ShowCbs(int row);
    void ShowThr(int row);
    void ShowJd(int row);

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void command(int index);
    void chooseRow(List l, int row);
    void filterSites(const QString& prefix);
    void fillSiteList(const QList<QStringList>& rows);
    void clearSiteInputs();
    void clearDependents();
    void loadContractors();
    void loadPickups();
    void loadStages();
    // ShowGd for the chosen site, wherever its row stands now; its lists when it is not listed.
    void reshowSite();
    void reshowContractor();

    void siteAdd();
    void siteSave();
    void siteDelete();
    // What differs between the three lists under a site.
    struct ListOps {
        int numberBox = 0, nameBox = 0;
        QString empty; // the message for an empty name
        QString title; // of the continue question
        int addButton = 0;
        bool keepName = false; // 添加 leaves the name box as it is
        std::function<int()> next;
        std::function<StoreOutcome(int, const QString&)> add, rename;
        std::function<StoreOutcome(int)> remove;
        std::function<void()> refresh;
    };
    ListOps ops(List l);
    void listAdd(List l);
    void listSave(List l);
    void listDelete(List l);

    void setButtons(std::initializer_list<int> on, std::initializer_list<int> off);
    QString text(int i) const;

    std::array<FlexGrid*, 4> m_list{};
    std::array<QLineEdit*, 17> m_text{};
    std::array<QLineEdit*, 2> m_date{};
    std::array<QToolButton*, 2> m_dtp{};
    std::array<QPushButton*, 16> m_cmd{};
    std::array<int, 4> m_mode{};
    int m_curGdBh = 0;  // 0: no site chosen
    int m_curCbsBh = 0; // 0: no contractor chosen
};
