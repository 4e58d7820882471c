/*
 * Lets the user choose by radio button whether material receipts need a purchase plan. The
 * constructor builds the options and checks the one that matches app().forcePlanFlag; confirm
 * turns the checked option back into a flag, has FlowStore save it, and reloads the flag and
 * closes only when that succeeded.
 */
#include "masterdata/FlowSettingForm.h"

#include "common/FormSize.h"
#include "common/Prompt.h"
#include "core/app/AppContext.h"
#include "core/db/Database.h"
#include "core/masterdata/FlowStore.h"
#include "documents/FormParts.h"
#include "documents/MasterDataUi.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FlowSettingForm::FlowSettingForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("材料入库流程设置"));
    setWindowTitle(QStringLiteral("材料流程设置"));

    const QString captions[2] = {QStringLiteral("根据采购计划入库"), QStringLiteral("不根据采购计划入库")};
    auto* frame = new QGroupBox(this);
    auto* options = new QVBoxLayout(frame);
    for (int i = 0; i < 2; ++i) {
        m_op[i] = new QRadioButton(captions[i], frame);
        m_op[i]->setObjectName(QStringLiteral("Op(%1)").arg(i));
        options->addWidget(m_op[i]);
    }
    options->addWidget(
        new QLabel(QStringLiteral("说明：1、“%1”：所有材料入库必须有采购计划").arg(captions[0]), frame));
    options->addWidget(
        new QLabel(QStringLiteral("     2、“%1”：所有材料入库不经过采购计划").arg(captions[1]), frame));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("Cmd(0)"));
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("Cmd(1)"));
    // Without autoDefault, Enter elsewhere in the dialog does not press one of these buttons.
    for (QPushButton* b : {ok, exit})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &FlowSettingForm::confirm);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons);

    // Option 0 stands for flag 1 and option 1 for flag 0, the mapping that confirm reverses. A
    // flag that is neither 0 nor 1 also checks option 0.
    m_op[app().forcePlanFlag == 0 ? 1 : 0]->setChecked(true);
    adjustSize();
    FormSize::centre(this);
}

void FlowSettingForm::confirm() {
    const int flag = m_op[0]->isChecked() ? 1 : 0;
    // A refusal or failure leaves the dialog open with the choice as it was, and forcePlanFlag is
    // not reloaded.
    if (!FormParts::showOutcome(FlowStore::setForcePlan(flag), MasterDataUi::kSaveFailed,
                                {.refusal = FormParts::Refusal::Information}))
        return;
    Prompt::information(QStringLiteral("您已经成功修改了材料入库流程！"));
    LoadFlowFlag();
    accept();
}
