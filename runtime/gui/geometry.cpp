#include "runtime/gui/geometry.h"

namespace rt {

QPoint toQt(POINT origin, int canvasHeight, int height) {
  return QPoint(origin.x, canvasHeight - origin.y - height);
}

POINT fromQt(QPoint topLeft, int canvasHeight, int height) {
  return POINT{topLeft.x(), canvasHeight - topLeft.y() - height};
}

QRect toQtRect(POINT origin, DIMENSION size, int canvasHeight) {
  return QRect(toQt(origin, canvasHeight, size.height), QSize(size.width, size.height));
}

}  // namespace rt
