#pragma once

// The 计算器 button of the entry forms' toolbars: starts the calculator the installation
// names (or the first one found on the system); without one, or when it will not start,
// a message says so.
//
//   connect(actCalculator, &QAction::triggered, [] { Calculator::run(); });
namespace Calculator {

// True when the calculator was started.
bool run();

} // namespace Calculator
