#pragma once
// The runtime's drawing objects and what they draw on. One set of objects
// draws on a window and on a print surface alike: a drawing target takes the
// runtime's coordinates (whole units, origin at the lower left corner of the
// canvas, y up: pixels on a window, device units on paper) and turns them
// into its device.
//
//   rt::RECTANGLEOBJECT box({100, 100}, {400, 200}, rt::PEN(rt::COLOR(rt::COLORRED), 5),
//                           rt::BRUSH(rt::COLOR(255, 255, 0)));
//   box.DRAW(target);         // or printer.DRAW(box), or window->DRAW(box) in EXPOSE
//
// Angles are degrees, 0 at three o'clock, growing anticlockwise (90 is the
// top). A text stands on its origin: the origin is the lower left corner of
// its line box.
#include "runtime/gui/drawing.h"
#include "runtime/gui/geometry.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace rt {

// What drawing objects draw on: a window's canvas or a print surface.
class DrawTarget {
 public:
  virtual ~DrawTarget();
  // The canvas: the window's client area, the printable area of the paper.
  virtual DIMENSION canvasSize() const = 0;
  // The extent of a text in a font, in the target's units.
  virtual DIMENSION textSize(const FONT& font, const QString& text) const = 0;
  virtual void drawText(const FONT& font, const QString& text, POINT at, const COLOR& color) = 0;
  virtual void drawLine(POINT from, POINT to, const PEN& pen) = 0;
  virtual void drawRect(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) = 0;
  // The ellipse inside the rectangle at origin with size.
  virtual void drawEllipse(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) = 0;
  // The slice of that ellipse from startAngle anticlockwise to endAngle.
  virtual void drawPie(POINT origin, DIMENSION size, double startAngle, double endAngle, const PEN& pen,
                       const BRUSH& brush) = 0;
  // A closed polygon through the points.
  virtual void drawPolygon(const std::vector<POINT>& points, const PEN& pen, const BRUSH& brush) = 0;
  // A picture stretched into a rectangle given in units from the top left
  // corner of the canvas, y downwards (the way pictures are placed on paper).
  virtual void drawImage(const QImage& picture, QRect target) = 0;
};

// A drawing target over a QPainter whose canvas is `canvas` units large
// (the painter's device units). Windows and printers paint through it.
class PainterCanvas : public DrawTarget {
 public:
  PainterCanvas(QPainter* painter, DIMENSION canvas) : painter_(painter), canvas_(canvas) {}
  DIMENSION canvasSize() const override { return canvas_; }
  DIMENSION textSize(const FONT& font, const QString& text) const override;
  void drawText(const FONT& font, const QString& text, POINT at, const COLOR& color) override;
  void drawLine(POINT from, POINT to, const PEN& pen) override;
  void drawRect(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) override;
  void drawEllipse(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) override;
  void drawPie(POINT origin, DIMENSION size, double startAngle, double endAngle, const PEN& pen,
               const BRUSH& brush) override;
  void drawPolygon(const std::vector<POINT>& points, const PEN& pen, const BRUSH& brush) override;
  void drawImage(const QImage& picture, QRect target) override;

  // The same for a font given as a QFont (the print engine's own fonts).
  DIMENSION textSize(const QFont& font, const QString& text) const;
  void drawText(const QFont& font, const QString& text, POINT at, const COLOR& color);

 private:
  QPoint qt(POINT p) const { return QPoint(p.x, canvas_.height - p.y); }
  QPainter* painter_;
  DIMENSION canvas_;
};

// --- Drawing objects ----------------------------------------------------------

class DRAWOBJECT {
 public:
  explicit DRAWOBJECT(POINT origin = {}) : origin_(origin) {}
  virtual ~DRAWOBJECT();
  virtual void DRAW(DrawTarget& target) const = 0;
  POINT origin() const { return origin_; }
  void setOrigin(POINT origin) { origin_ = origin; }

 private:
  POINT origin_;
};
using DrawList = std::vector<std::shared_ptr<DRAWOBJECT>>;
// Draws the objects in order.
void DRAW(DrawTarget& target, const DrawList& objects);

class TEXTOBJECT : public DRAWOBJECT {
 public:
  TEXTOBJECT(POINT origin, const QString& text, const FONT& font = FONT(FONTSWISS, 10), const COLOR& color = COLOR())
      : DRAWOBJECT(origin), text_(text), font_(font), color_(color) {}
  void DRAW(DrawTarget& target) const override;
  const QString& CTEXT() const { return text_; }
  const FONT& OFONT() const { return font_; }
  COLOR color() const { return color_; }
  // The extent of the text on a target.
  DIMENSION size(const DrawTarget& target) const { return target.textSize(font_, text_); }

 private:
  QString text_;
  FONT font_;
  COLOR color_;
};

class LINEOBJECT : public DRAWOBJECT {
 public:
  LINEOBJECT(POINT from, POINT to, const PEN& pen = PEN()) : DRAWOBJECT(from), to_(to), pen_(pen) {}
  void DRAW(DrawTarget& target) const override;
  POINT to() const { return to_; }
  const PEN& pen() const { return pen_; }

 private:
  POINT to_;
  PEN pen_;
};

// A shape given by the lower left corner and size of its bounding box, drawn
// with a pen (its outline) and a brush (its inside).
class SHAPEOBJECT : public DRAWOBJECT {
 public:
  SHAPEOBJECT(POINT origin, DIMENSION size, const PEN& pen = PEN(), const BRUSH& brush = BRUSH::hollow())
      : DRAWOBJECT(origin), size_(size), pen_(pen), brush_(brush) {}
  DIMENSION size() const { return size_; }
  void setSize(DIMENSION size) { size_ = size; }
  const PEN& pen() const { return pen_; }
  void setPen(const PEN& pen) { pen_ = pen; }
  const BRUSH& brush() const { return brush_; }
  void setBrush(const BRUSH& brush) { brush_ = brush; }

 private:
  DIMENSION size_;
  PEN pen_;
  BRUSH brush_;
};

class RECTANGLEOBJECT : public SHAPEOBJECT {
 public:
  using SHAPEOBJECT::SHAPEOBJECT;
  void DRAW(DrawTarget& target) const override;
};

class ELLIPSEOBJECT : public SHAPEOBJECT {
 public:
  using SHAPEOBJECT::SHAPEOBJECT;
  void DRAW(DrawTarget& target) const override;
};

// A slice of the ellipse in the bounding box, from the start angle
// anticlockwise to the end angle.
class PIEOBJECT : public SHAPEOBJECT {
 public:
  PIEOBJECT(POINT origin, DIMENSION size, double startAngle, double endAngle, const PEN& pen = PEN(),
            const BRUSH& brush = BRUSH::hollow())
      : SHAPEOBJECT(origin, size, pen, brush), start_(startAngle), end_(endAngle) {}
  void DRAW(DrawTarget& target) const override;
  double startAngle() const { return start_; }
  double endAngle() const { return end_; }

 private:
  double start_, end_;
};

class POLYGONOBJECT : public DRAWOBJECT {
 public:
  POLYGONOBJECT(std::vector<POINT> points, const PEN& pen = PEN(), const BRUSH& brush = BRUSH::hollow())
      : DRAWOBJECT(points.empty() ? POINT{} : points.front()), points_(std::move(points)), pen_(pen), brush_(brush) {}
  void DRAW(DrawTarget& target) const override;
  const std::vector<POINT>& points() const { return points_; }

 private:
  std::vector<POINT> points_;
  PEN pen_;
  BRUSH brush_;
};

}  // namespace rt
