#pragma once
// The runtime's string and number functions. Positions count from 1 as in the
// runtime; out-of-range arguments are clamped, never an error.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace rt {

class Value;

// --- Case over Windows-1252 ------------------------------------------------
// Letters of Windows-1252 change case, umlauts included ("äöüß" -> "ÄÖÜß":
// the code page has no capital sharp s, so ß stays as it is).
QString Upper(QStringView s);
QString Lower(QStringView s);
QChar upperChar(QChar c);
QChar lowerChar(QChar c);

// --- Trimming (blanks only) ------------------------------------------------
QString AllTrim(QStringView s);
QString RTrim(QStringView s);
inline QString Trim(QStringView s) { return RTrim(s); }
QString LTrim(QStringView s);

// --- Pieces ------------------------------------------------------------------
QString Left(QStringView s, int count);
QString Right(QStringView s, int count);
// start counts from 1; a negative start counts from the end (-1 = last
// character); count < 0 means "to the end".
QString SubStr(QStringView s, int start, int count = -1);
// Position of the first (last) occurrence of `needle` in `hay`, 1-based; 0
// when not found or when the needle is empty.
int At(QStringView needle, QStringView hay);
int RAt(QStringView needle, QStringView hay);
inline int Len(QStringView s) { return int(s.size()); }
// Pads or cuts to exactly `length` characters.
QString PadR(QStringView s, int length, QChar fill = u' ');
QString PadL(QStringView s, int length, QChar fill = u' ');
QString PadC(QStringView s, int length, QChar fill = u' ');
QString Space(int count);
QString Replicate(QStringView s, int count);

// --- Numbers -----------------------------------------------------------------
// Rounds to `decimals` places, halves away from zero (2.5 -> 3, -2.5 -> -3,
// 2.675 -> 2.68 as written in decimal).
double Round(double x, int decimals);
// The whole number of units of 10^-decimals that Round gives (Round is it
// divided by 10^decimals).
double RoundUnits(double x, int decimals);
// The number right-aligned in `width` characters with `decimals` places.
// width < 0: the default width of ten characters, widened when the number
// needs more. decimals < 0: with a width none (Str(3.14159, 5) = "    3"),
// without one none for whole numbers, else two. When an explicit width is
// too small, the result is `width` asterisks.
QString Str(double x, int width = -1, int decimals = -1);
// Like Str with leading zeros instead of blanks; a minus sign comes first
// ("-05"). Too wide for `width`: asterisks.
QString StrZero(double x, int width, int decimals = 0);
// The number at the start of the text after leading blanks: an optional sign,
// digits, an optional point and decimals ("  12abc" -> 12, "-3.5x" -> -3.5,
// "abc" -> 0). `decimals` receives the number of decimals written.
double Val(QStringView s, int* decimals = nullptr);
// A number typed or imported as people write it: "12,50", "1.234,50",
// "12.50", "-3", "+1 234,5" (blanks around it are fine). With both "." and
// "," the last one is the decimal separator and the other groups thousands
// (groups of three digits); a single "," or "." is the decimal separator;
// several "." (or a blank) group thousands. nullopt when the text is not a
// number ("", "12a", "1,2,3", "1.23.4"). Val keeps reading "12,50" as 12.
std::optional<double> ReadNumber(QStringView text);
// A number typed into a numeric field: blanks around it aside, an optional
// sign, digits with at most one decimal separator, a comma or a point
// ("8,5", "8.5", "-3", ",5", "12."). `decimals` receives the number of digits
// after the separator. nullopt for anything else ("", "8,5,1", "1.234,5",
// "12a", "1 000").
std::optional<double> ReadTypedNumber(QStringView text, int* decimals = nullptr);

// --- Numbers for the region -------------------------------------------------
// The decimal separator of the user's region, taken from the system locale
// the first time it is asked ("," for a German locale, "." for C/English).
// Only the exports that promise "the regional decimal separator" use it;
// Str, Transform, PDF, index keys and stored fields keep ".".
QChar regionalDecimalSeparator();
// The separator a locale gives (what the start-up takes from the system).
QChar decimalSeparatorOf(const QLocale& locale);
// Replaces the setting (the start-up, tests).
void setRegionalDecimalSeparator(QChar separator);
// Str with the regional separator ("    12,50").
QString RegionalStr(double x, int width = -1, int decimals = -1);
// The number with `decimals` places and the regional separator, without
// blanks ("12,50", "-3", "1234,5"); no thousands grouping.
QString RegionalNumber(double x, int decimals);

// --- Pictures ----------------------------------------------------------------
// Formats a value with a picture. Supported: numeric templates of "9", "#"
// (and "!", which stands for a digit in a numeric picture), "." and ","
// ("9999", "99.9", "99999.99", "99.999", "!!!"); text templates where "!"
// upper-cases, "9", "#", "A", "N", "X" copy a character, other characters are
// written as they are; the functions "@B" (left-aligned), "@Z" (blank when
// zero), "@!" (upper case) and "@R", with or without a blank before the
// template ("@B 9999", "@B9999"). Dates give DToC, logic values "T"/"F" (or
// "Y"/"N" with the template "Y"), NIL the empty string.
QString Transform(const Value& value, QStringView picture);

// --- Memo lines --------------------------------------------------------------
// The lines of a text wrapped at `lineLength` characters: CR LF, LF or CR end a
// line; tabs advance to the next multiple of `tabSize`; with word wrap a line
// breaks at its last blank (the blank is dropped), a word longer than the line
// is cut. The lines are not padded here.
QStringList memoLines(QStringView text, int lineLength = 79, int tabSize = 4, bool wordWrap = true);
int MLCount(QStringView text, int lineLength = 79, int tabSize = 4, bool wordWrap = true);
// Line `lineNumber` (from 1) padded with blanks to `lineLength`; "" when the
// text has fewer lines.
QString MemoLine(QStringView text, int lineLength = 79, int lineNumber = 1, int tabSize = 4,
                 bool wordWrap = true);

// --- Tokens ------------------------------------------------------------------
// Token `index` (from 1) of `s`, where every character of `delimiters`
// separates and runs of delimiters count as one; index 0 gives the last token.
// Empty when there are fewer tokens, or (index > 0) when the string ends in
// delimiters after the last token.
QString TOKEN(QStringView s, QStringView delimiters, int index);
// The pieces between the delimiters: one more piece than there are delimiter
// characters ("A;B;" -> "A", "B", ""; "" -> one empty piece).
QStringList STRING2ARRAY(QStringView s, QStringView delimiter = u",");

}  // namespace rt
