#pragma once

#include "core/common/Numbers.h"

#include <QString>

// Numbers and amounts in Chinese financial capitals (大写).
//
//   NumToChinese("1234.5")                    -> "壹仟贰佰叁拾肆点伍"
//   AmountInWords(Decimal::parse("1000.05"))  -> "壹仟元零伍分"
//   AmountInWords(Decimal::parse("20.00"))    -> "贰拾元整"
//   AmountInWords(Decimal())                  -> "零元整"

// Fills the word tables; start-up calls it once. The functions below fill them themselves when
// nobody did.
void InitChineseNum();

// The text of a decimal number ("-" or "+", digits, optionally "." and digits) in the
// numerals 零壹贰叁肆伍陆柒捌玖 with their place units; the fraction follows "点" digit
// by digit. Any other character (a blank, a thousands separator) is passed over.
QString NumToChinese(const QString& number);

// An amount as it is written on a financial document, from the amount rounded to the cent (half
// away from zero): the yuan with their place units and 元, then 角 and 分; "整" when there are
// neither; a 零 for a run of zeros inside the yuan and for a missing 角 before the 分
// (1409.50 -> 壹仟肆佰零玖元伍角, 16409.02 -> 壹万陆仟肆佰零玖元零贰分, 0.5 -> 伍角,
// -25 -> 负贰拾伍元整); an amount past ±999999999999.99 (or overflowed) has none: the empty
// text. Every form and store writes its words through this one function.
QString AmountInWords(Num::Decimal amount);
