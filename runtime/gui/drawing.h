#pragma once
// Colours, brushes, pens, fonts and pointers, made either from explicit values
// or from one of the runtime's predefined numbers.
#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPen>

namespace rt {

// Predefined colours by number.
enum PredefinedColor {
  COLORBLACK = 0,
  COLORBLUE = 1,
  COLORGREEN = 2,
  COLORCYAN = 3,
  COLORRED = 4,
  COLORMAGENTA = 5,
  COLORYELLOW = 6,
  COLORWHITE = 7,
  COLORDARKGREY = 8,
  COLORLIGHTGREY = 9,
};

class COLOR {
 public:
  COLOR() = default;
  explicit COLOR(int predefined);
  COLOR(int red, int green, int blue) : c_(red, green, blue) {}
  explicit COLOR(QColor c) : c_(c) {}
  QColor qcolor() const { return c_; }
  int RED() const { return c_.red(); }
  int GREEN() const { return c_.green(); }
  int BLUE() const { return c_.blue(); }
  // Windows COLORREF value (0x00BBGGRR).
  unsigned COLORREF() const;
  friend bool operator==(const COLOR& a, const COLOR& b) { return a.c_ == b.c_; }

 private:
  QColor c_ = Qt::black;
};

// Predefined brushes by number. 6 is the hollow brush, the others solid.
enum PredefinedBrush {
  BRUSHBLACK = 0,
  BRUSHDARK = 1,
  BRUSHMEDIUM = 2,
  BRUSHLIGHT = 3,
  BRUSHWHITE = 4,
  BRUSHCLEAR = 5,
  BRUSHHOLLOW = 6,
};

class BRUSH {
 public:
  BRUSH() = default;
  explicit BRUSH(const COLOR& color) : b_(color.qcolor()) {}
  static BRUSH predefined(int number);
  QBrush qbrush() const { return b_; }
  bool isHollow() const { return b_.style() == Qt::NoBrush; }

 private:
  QBrush b_{Qt::white};
};

class PEN {
 public:
  PEN() = default;
  explicit PEN(const COLOR& color, int width = 1) : p_(color.qcolor()) { p_.setWidth(width); }
  QPen qpen() const { return p_; }

 private:
  QPen p_{Qt::black};
};

// Font families of the runtime.
enum FontFamily { FONTANY = 0, FONTDECORATIVE = 1, FONTMODERN = 2, FONTROMAN = 3, FONTSCRIPT = 4, FONTSWISS = 5 };

class FONT {
 public:
  FONT() = default;
  // A face by name; Windows faces map to metric-compatible free faces.
  FONT(int family, int pointSize, const QString& face = {});
  // Predefined font by number; 9 is the sans-serif 8-point font of dialogs.
  static FONT predefined(int number);
  QFont qfont() const { return f_; }
  void setBold(bool on) { f_.setBold(on); }
  void setItalic(bool on) { f_.setItalic(on); }

  // What the font was made from, as the print engine's font lookups read it:
  // the standard font's number (or 0), whether it is one, and the face name
  // and height it was made with.
  int STANDARDFONTTYPE() const { return standard_; }
  bool LSTANDARDFONT() const { return standard_ != 0; }
  int FONTHEIGHT() const { return height_; }
  QString FONTNAME() const { return face_; }

 private:
  QFont f_;
  int standard_ = 0;
  int height_ = 0;
  QString face_;
};

// The free face standing in for a Windows face name ("Arial" → "Liberation Sans").
QString mapFontFace(const QString& windowsFace);

// Predefined pointers by number; 6 is the arrow.
QCursor predefinedPointer(int number);

}  // namespace rt
