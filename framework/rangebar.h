#pragma once
// ZIMORANGEBAR: a horizontal bar over a scale of whole units 1..maximum that
// shows a selected sub-range as a filled block; the owner widens or narrows
// it from either end (INCREASESTEP, DECREASESTEP), the user drags it. After
// every step or drag the bar runs the owner's command named by
// MESSAGERECEIVER (skipped when the owner has none).
#include "runtime/gui/drawing.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

struct RANGE {
  int min = 0;
  int max = 0;
  friend bool operator==(const RANGE&, const RANGE&) = default;
};

class ZIMORANGEBAR : public QWidget {
  Q_OBJECT
 public:
  // Takes the place of the layout item `placeholder` when one is given.
  ZIMORANGEBAR(QWidget* owner, int controlId, QWidget* placeholder = nullptr);

  RANGE BARRANGE() const { return range_; }
  void setBARRANGE(RANGE r);
  RANGE maxRange() const { return allowed_; }
  void setMAXRANGE(RANGE r);
  void setCOLOR(const rt::COLOR& c);
  void setMESSAGERECEIVER(const QString& symbol) { receiver_ = symbol; }
  // Pixels per unit: the control's width divided by the scale's maximum.
  unsigned stepWidth() const;

  void INCREASESTEP(int n = 1);
  void DECREASESTEP(int n = 1);
  bool MOUSEINBAR(QPoint pointer) const;
  void SENDUPDATEMESSAGE();
  bool dragging() const { return dragging_; }
  // The block as last drawn (y downwards).
  QRect barRect() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void placeBar();
  RANGE range_{0, 0};
  RANGE allowed_{1, 10};
  QRect bar_;
  rt::BRUSH brush_{rt::COLOR(255, 0, 0)};
  bool dragging_ = false;
  int anchor_ = 0;
  QString receiver_;
  QPointer<QWidget> owner_;
};
