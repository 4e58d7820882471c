#pragma once

#include <functional>

// The gate of printing on paper: without an installed printer the preview's "打印" stops here
// (CanPrintOnPaper). The preview itself and a PDF file need no printer. A PDF printer (CUPS-PDF)
// counts as the virtual printer CanPrint's message speaks of.
//
//   if (!CanPrintOnPaper()) return;   // the message has been shown
//
// Tests set the number of printers:  PrintGate::ScopedPrinterCount printers(1);

// True when at least one printer is installed; otherwise shows
// "您没有安装打印机，不能预览和打印单据或报表，您也可以安装一个虚拟打印机从而实现观看报表！" and answers
// false.
bool CanPrint();
// The test behind CanPrint, with the same answer and message.
bool CheckPrinter();
// The preview's "打印": the same test, but its message says what still works while the preview is
// open: "您没有安装打印机，不能在纸上打印；可以用“保存为PDF”保存报表。"
bool CanPrintOnPaper();

namespace PrintGate {

// The installed printers (QPrinterInfo::availablePrinters), or the test's answer.
int printerCount();
// Tests only: replaces the count; an empty function restores the real one.
void setPrinterCount(std::function<int()> count);

class ScopedPrinterCount {
public:
    explicit ScopedPrinterCount(int count) {
        setPrinterCount([count] { return count; });
    }
    ~ScopedPrinterCount() { setPrinterCount({}); }
    ScopedPrinterCount(const ScopedPrinterCount&) = delete;
    ScopedPrinterCount& operator=(const ScopedPrinterCount&) = delete;
};

} // namespace PrintGate
