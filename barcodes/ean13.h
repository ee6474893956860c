#pragma once
// EAN-13 codes: normalising a code text, the GS1 check digit and the print
// text for the barcode font "EAN-13 Half Height".
//
// A digit of a code is the value of one character: "0" to "9" give 0 to 9,
// any other character and a position past the end give 0. Nothing here
// fails: every text yields a check digit and a 14-character print text.
#include <QString>

// The code text kept for `text` (n = its length, trailing blanks included):
// empty when n >= 14; otherwise trailing blanks cut, other blanks made "0",
// and padded on the left with "0" to 12 characters (to 13 when n is 7).
QString ean13Normalise(const QString& text);
// The check digit (0..9) of the first 12 characters of a code text.
int ean13CheckDigit(const QString& code);
// The code text with its check digit appended (12 characters) or put in
// place of a wrong 13th character.
QString ean13WithCheckDigit(const QString& code);
// The print character of one code character at `position` (1..13) for
// the first digit `firstDigit`; empty outside 1..13.
QString ean13PrintChar(int firstDigit, int position, QChar c);
// The 14-character print text of a code text; a code shorter than 13
// characters first gets its check digit, a 13-character one is printed as
// it stands (its check digit is not verified).
QString ean13PrintCode(const QString& code);

// The code object of the barcode windows, lists and labels: created from a
// code text, it completes the check digit and gives the print text.
class EAN13 {
 public:
  explicit EAN13(const QString& code) { BARCODE(code); }

  const QString& BARCODE() const { return code_; }
  const QString& BARCODE(const QString& code);
  // Completes or corrects the check digit of the code text; returns it.
  int CHECKSUM();
  // The print text (CHECKSUM first when the code is shorter than 13).
  QString GETPRINTCODE();
  // The print text last made; empty after every assignment of BARCODE.
  const QString& PRINTERCODE() const { return printCode_; }
  QString CHANGECHAR(int firstDigit, int position, QChar c) const { return ean13PrintChar(firstDigit, position, c); }

 private:
  QString code_;
  QString printCode_;
};
