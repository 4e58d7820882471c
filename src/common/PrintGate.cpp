/*
 * Decides whether printing may go ahead from a printer count that a hook can replace, and shows
 * the message passed in when that count is not above zero.
 */
#include "common/PrintGate.h"

#include "common/Prompt.h"

#include <QPrinterInfo>

namespace {
// Built on first use, and returned by reference so that setPrinterCount can assign to it.
std::function<int()>& countHook() {
    static std::function<int()> f;
    return f;
}
// True with a printer; without one, the message said.
bool gate(const QString& noPrinter) {
    if (PrintGate::printerCount() > 0) return true;
    Prompt::information(noPrinter);
    return false;
}
} // namespace

int PrintGate::printerCount() {
    if (countHook()) return countHook()();
    return int(QPrinterInfo::availablePrinters().size());
}

void PrintGate::setPrinterCount(std::function<int()> count) {
    countHook() = std::move(count);
}

bool CheckPrinter() {
    return gate(QStringLiteral(
        "您没有安装打印机，不能预览和打印单据或报表，您也可以安装一个虚拟打印机从而实现观看报表！"));
}

bool CanPrint() {
    return CheckPrinter();
}

bool CanPrintOnPaper() {
    return gate(QStringLiteral("您没有安装打印机，不能在纸上打印；可以用“保存为PDF”保存报表。"));
}
