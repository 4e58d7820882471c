#pragma once

#include <QString>

// Amounts in Chinese financial capitals (大写), as the payment records store them.
//
//   NumToChinese("1234.5")  -> "壹仟贰佰叁拾肆点伍"
//   AmountInWords(1234.5)   -> "壹仟贰佰叁拾肆点伍元整"
//   NumToChinese("0")       -> ""          (so the amount 0 reads "元整")

// Fills the word tables; start-up calls it once. NumToChinese fills them itself when
// nobody did.
void InitChineseNum();

// The text of a decimal number ("-" or "+", digits, optionally "." and digits) in the
// numerals 零壹贰叁肆伍陆柒捌玖 with their place units; the fraction follows "点" digit
// by digit. Any other character (a blank, a thousands separator) is passed over.
QString NumToChinese(const QString& number);

// NumToChinese of the trimmed amount text followed by "元整".
QString AmountInWords(const QString& amountText);
// The same for an amount held as a number (its plain decimal text, at most 15 digits).
QString AmountInWords(double amount);
