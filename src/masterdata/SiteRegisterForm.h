#pragma once

#include <QDialog>
#include <array>

class FlexGrid;
class MasterRegisterList;
class QLineEdit;
class QPushButton;

// 建筑工地参数设置: the sites with their budgets, the contractors of the chosen site, the
// pick-up persons of the chosen contractor and the progress stages of the chosen site, four
// linked lists Fgd1(0..3) each with its inputs and its own 添加 / 保存 / 删除 of Command1.
// Each list keeps its own edit mode (0 none, 1 adding, 2 changing the chosen row); the inputs
// are declared by column with their lists.
class SiteRegisterForm : public QDialog {
    Q_OBJECT
public:
    enum List { Sites = 0, Contractors = 1, Pickups = 2, Stages = 3 };

    explicit SiteRegisterForm(QWidget* parent = nullptr);
    ~SiteRegisterForm() override;

    int editMode(List l) const;
    int curGdBh() const { return m_curGdBh; }
    int curCbsBh() const { return m_curCbsBh; }

    // The site list from 工地名称, the site inputs emptied; the other lists stay.
    void LoadGdList();
    // Show a list's row in its inputs. Gd 工地: the site (its contractors and stages loaded);
    // Cbs 承包商: the contractor (施工单位); Thr 提货人: the taker (领料人); Jd 进度: the stage.
    void ShowGd(int row);
    void ShowCbs(int row);
    void ShowThr(int row);
    void ShowJd(int row);

protected:
    void done(int r) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void declareLists(const std::array<FlexGrid*, 4>& grid);
    // A list's input of a column.
    QLineEdit* box(List l, const QString& column) const;
    QLineEdit* siteName() const;
    void layOut();
    void filterSites(const QString& prefix);
    void showAllSites(); // the list of every site, the entry left as typed
    void clearDependents();
    void siteShown();
    void contractorShown();
    void loadContractors();
    void loadPickups();
    void loadStages();
    // ShowGd for the chosen site, wherever its row stands now; its lists when it is not listed.
    void reshowSite();
    void reshowContractor();
    void siteDelete();
    void listDelete(List l);

    std::array<MasterRegisterList*, 4> m_lists{};
    // 添加, 保存 and 删除 of each list.
    std::array<std::array<QPushButton*, 3>, 4> m_buttons{};
    int m_curGdBh = 0;  // 0: no site chosen
    int m_curCbsBh = 0; // 0: no contractor chosen
};
