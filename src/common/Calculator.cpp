/*
 * Takes the calculator command from the settings and hands it to Desktop to start, with a separate
 * message for no command and for a failed start.
 */
#include "common/Calculator.h"

#include "common/Prompt.h"
#include "core/app/InstallSettings.h"
#include "core/common/Desktop.h"

namespace Calculator {

bool run() {
    const QString command = settings().resolvedCalculator();
    if (command.isEmpty()) {
        Prompt::information(
            QStringLiteral("没有找到计算器程序。请安装一个计算器（如 gnome-calculator），\n或在设置文件 "
                           "Corvane.ini 的 CalculatorCommand 项中指定计算器命令。"));
        return false;
    }
    if (!Desktop::runCommand(command)) {
        // The command that was tried goes along as the detail.
        Prompt::failure(QStringLiteral("无法启动计算器！"), command);
        return false;
    }
    return true;
}

} // namespace Calculator
