#pragma once
// Text measures in place of the system's text metrics: the average
// character width of a font, the dialog base units derived from it, and
// the room an item view gives a cell beside its text.
//
// Widths given in characters are average characters of the font they are
// shown in; the average is that of the 52 Latin letters, as the system's
// dialog base units take it (the integer average of a font's metrics is
// smaller than most words' characters, so n of them did not hold n
// characters of a German text).
#include <QFont>
#include <QRect>
#include <QSizeF>

class QAbstractItemView;
class QHeaderView;

namespace platform {

// The whole pixels a one-line text takes: its advance with the fractions
// the views lay texts out with, rounded up (a cell of the rounded-down
// advance elides the text).
int textWidth(const QFont& font, const QString& text);
// The mean advance of "A".."Z" and "a".."z" in pixels; at least 1.
double averageCharWidth(const QFont& font);
// Horizontal and vertical dialog base units of a font: (letters / 26 + 1) / 2
// and the line height.
QSizeF dialogBaseUnits(const QFont& font);
// A rectangle in dialog units (x and width quarters of the horizontal base
// unit, y and height eighths of the vertical one) in pixels, each rounded.
QRect dialogUnitsToPixels(const QRect& dlu, const QFont& font);
// The pixels a cell of the view takes beside its text: the style's text
// margin on both sides, and the grid line of a table that shows one.
int itemTextPadding(const QAbstractItemView& view);
// The width a header section needs to show `caption` whole: the caption
// (each of its lines), the style's margins and the room of a sort
// indicator when the header shows one.
int headerSectionNeed(const QHeaderView& header, const QString& caption);

}  // namespace platform
