#include "runtime/gui/drawobjects.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace rt {

DrawTarget::~DrawTarget() = default;
DRAWOBJECT::~DRAWOBJECT() = default;

void DRAW(DrawTarget& target, const DrawList& objects) {
  for (const auto& o : objects)
    if (o) o->DRAW(target);
}

void TEXTOBJECT::DRAW(DrawTarget& target) const { target.drawText(font_, text_, origin(), color_); }
void LINEOBJECT::DRAW(DrawTarget& target) const { target.drawLine(origin(), to_, pen_); }
void RECTANGLEOBJECT::DRAW(DrawTarget& target) const { target.drawRect(origin(), size(), pen(), brush()); }
void ELLIPSEOBJECT::DRAW(DrawTarget& target) const { target.drawEllipse(origin(), size(), pen(), brush()); }
void PIEOBJECT::DRAW(DrawTarget& target) const {
  target.drawPie(origin(), size(), start_, end_, pen(), brush());
}
void POLYGONOBJECT::DRAW(DrawTarget& target) const { target.drawPolygon(points_, pen_, brush_); }

// --- PainterCanvas -------------------------------------------------------------

DIMENSION PainterCanvas::textSize(const FONT& font, const QString& text) const {
  return textSize(font.qfont(), text);
}

DIMENSION PainterCanvas::textSize(const QFont& font, const QString& text) const {
  const QFontMetrics fm(font, painter_->device());
  return DIMENSION{fm.horizontalAdvance(text), fm.height()};
}

void PainterCanvas::drawText(const FONT& font, const QString& text, POINT at, const COLOR& color) {
  drawText(font.qfont(), text, at, color);
}

void PainterCanvas::drawText(const QFont& font, const QString& text, POINT at, const COLOR& color) {
  painter_->setFont(font);
  const QFontMetrics fm(font, painter_->device());
  painter_->setPen(color.qcolor());
  // The box's lower left corner is `at`; Qt draws on the baseline.
  painter_->drawText(QPoint(at.x, canvas_.height - at.y - fm.descent()), text);
}

void PainterCanvas::drawLine(POINT from, POINT to, const PEN& pen) {
  painter_->setPen(pen.qpen());
  painter_->drawLine(qt(from), qt(to));
}

void PainterCanvas::drawRect(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) {
  painter_->setPen(pen.qpen());
  painter_->setBrush(brush.qbrush());
  painter_->drawRect(toQtRect(origin, size, canvas_.height));
}

void PainterCanvas::drawEllipse(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) {
  painter_->setPen(pen.qpen());
  painter_->setBrush(brush.qbrush());
  painter_->drawEllipse(toQtRect(origin, size, canvas_.height));
}

void PainterCanvas::drawPie(POINT origin, DIMENSION size, double startAngle, double endAngle, const PEN& pen,
                            const BRUSH& brush) {
  painter_->setPen(pen.qpen());
  painter_->setBrush(brush.qbrush());
  // Qt counts sixteenths of a degree, anticlockwise from three o'clock, as we do.
  double span = endAngle - startAngle;
  if (span <= 0) span += 360;
  painter_->drawPie(toQtRect(origin, size, canvas_.height), int(std::lround(startAngle * 16)),
                    int(std::lround(span * 16)));
}

void PainterCanvas::drawPolygon(const std::vector<POINT>& points, const PEN& pen, const BRUSH& brush) {
  if (points.empty()) return;
  QPolygon polygon;
  for (const POINT& p : points) polygon << qt(p);
  painter_->setPen(pen.qpen());
  painter_->setBrush(brush.qbrush());
  painter_->drawPolygon(polygon);
}

void PainterCanvas::drawImage(const QImage& picture, QRect target) {
  if (!picture.isNull()) painter_->drawImage(target, picture);
}

}  // namespace rt
