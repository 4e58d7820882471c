#pragma once

#include <QHash>
#include <QString>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The figure boxes Txt(k) of the two cost forms and how a computation fills them: every figure
// emptied first, each cost routine's text written, and a routine that failed marked on its box
// ("计算失败", the reason as its tip) so that no total passes an unknown figure as 0.
namespace CostBoxes {

inline const QString kFailed = QStringLiteral("计算失败");
inline const QString kIncomplete = QStringLiteral("部分成本项计算失败，合计不完整");

inline const QString kReceiptNote =
    QStringLiteral("2、如果您在材料统计方式中选择的是按入库，并发现实际入库成本与该功能统计出来的结果有很大出"
                   "入，请检查在材料模块所涉及到的"
                   "供应商是否全部在供应商管理模块中登记。软件要求必须全部登记进供应商目录。");

// The site list Cmb (every site, none chosen) and the method list CmbFs ("按出库", "按入库", none
// chosen) of a cost form, on one labelled row.
struct Choice {
    QComboBox* site = nullptr;
    QComboBox* method = nullptr;
    QHBoxLayout* row = nullptr;
    // The trimmed site, or empty after "请选择工地名称" (the method un-chosen, the focus on the site).
    QString chosenSite() const;
    bool byIssue() const;
};
Choice choice(QWidget* form);

// The sheet's title, and one of its ruled heading cells.
QLabel* sheetTitle(const QString& text, QWidget* parent);
QLabel* sheetCell(const QString& text, QWidget* parent);

// A new figure box named "Txt(index)" (or another array's name).
QLineEdit* box(QWidget* parent, int index, const QString& array = QStringLiteral("Txt"));

// Empties the box and takes its failure mark away.
void clear(QLineEdit* box);
// Empties the box and marks it failed, with the reason as its tip.
void markFailed(QLineEdit* box, const QString& reason);

// Runs the cost routines of the site into the boxes (by their index); true when all answered,
// else false with the first failure's reason.
bool computeInto(const QHash<int, QLineEdit*>& boxes, const QString& site, bool byIssue, QString* why);

} // namespace CostBoxes
