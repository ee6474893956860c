#pragma once
// Positions and sizes in the runtime's coordinates: x from the left edge, y
// from the lower edge of the owner's canvas upwards. Qt counts y downwards
// from the top, so every conversion needs the height of the canvas.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace rt {

struct POINT {
  int x = 0;
  int y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

struct DIMENSION {
  int width = 0;
  int height = 0;
  friend bool operator==(const DIMENSION&, const DIMENSION&) = default;
};

// The lower-left corner `origin` of an object of `height` on a canvas of
// `canvasHeight` becomes the object's top-left corner in Qt coordinates.
QPoint toQt(POINT origin, int canvasHeight, int height = 0);
// The inverse: a Qt top-left corner becomes the runtime's lower-left origin.
POINT fromQt(QPoint topLeft, int canvasHeight, int height = 0);
// A runtime rectangle (origin and size) as a Qt rectangle.
QRect toQtRect(POINT origin, DIMENSION size, int canvasHeight);

inline QSize toQSize(DIMENSION d) { return QSize(d.width, d.height); }
inline DIMENSION fromQSize(QSize s) { return DIMENSION{s.width(), s.height()}; }

}  // namespace rt
