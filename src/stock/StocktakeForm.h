#pragma once

#include "documents/DocEntryForm.h"

#include <QHash>
#include <QStringList>

class QComboBox;
class QPushButton;
class QRadioButton;

// 库存盘点管理: the stocktake. For one material category the lines hold each material's stock as
// it stood when the line was filled (原数量) and the quantity counted (盘点后数量); saving sets
// every line's stock to its count. The lines are entered one by one ("自定义") or listed for the
// whole category ("所有所选类别"). A saved stocktake can be found, stepped through and printed,
// never changed or deleted.
class StocktakeForm : public DocEntryForm {
    Q_OBJECT
public:
    explicit StocktakeForm(QWidget* parent = nullptr);

    // The two fills of the line grid: 25 empty numbered lines, or every material of the category.
    void LoadMsh();
    bool LoadAll();

protected:
    bool checkDocument() override;
    void openingSteps() override;
    void startedNew() override;
    void loaded(const DocRecord& doc) override;
    void search() override;
    void linesReplaced() override;
    void lineRemoved(int row) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeader();
    void wireLines();
    void fillChosen(int option);
    void lookUpMaterial(int row);
    void addRow();
    void countAllZero();
    QString category() const;

    QComboBox* m_category = nullptr;    // CmbPD(0)
    QComboBox* m_person = nullptr;      // CmbPD(1)
    QComboBox* m_subCategory = nullptr; // CmbLb
    QRadioButton* m_opt[2] = {};
    QPushButton* m_pick = nullptr; // CmdPl
    int m_fill = -1;               // the option whose fill the grid holds
    // The material (品名, 规格) whose unit and stock each line shows.
    QHash<int, QStringList> m_lookedUp;
};
