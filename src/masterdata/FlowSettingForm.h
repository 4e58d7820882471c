#pragma once

#include <QDialog>
#include <array>

class QRadioButton;

// 材料入库流程设置, captioned 材料流程设置: whether receipts must follow purchase plans.
// 确定 stores the choice, tells so, reloads app().forcePlanFlag and closes.
class FlowSettingForm : public QDialog {
    Q_OBJECT
public:
    explicit FlowSettingForm(QWidget* parent = nullptr);

private:
    void confirm();

    std::array<QRadioButton*, 2> m_op{};
};
