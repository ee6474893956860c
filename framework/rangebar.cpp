#include "framework/rangebar.h"

#include "runtime/gui/commands.h"

#include <QMouseEvent>
#include <QPainter>

ZIMORANGEBAR::ZIMORANGEBAR(QWidget* owner, int, QWidget* placeholder) : QWidget(owner), owner_(owner) {
  if (placeholder) {
    setGeometry(placeholder->geometry());
    placeholder->hide();
  }
}

unsigned ZIMORANGEBAR::stepWidth() const {
  // A scale without units has no step width (and no division by zero).
  return allowed_.max > 0 ? unsigned(width()) / unsigned(allowed_.max) : 0;
}

void ZIMORANGEBAR::setBARRANGE(RANGE r) {
  range_ = r;
  repaint();
}

void ZIMORANGEBAR::setMAXRANGE(RANGE r) {
  allowed_ = r;
}

void ZIMORANGEBAR::setCOLOR(const rt::COLOR& c) { brush_ = rt::BRUSH(c); }

void ZIMORANGEBAR::INCREASESTEP(int n) {
  range_.max += n;
  if (range_.max == allowed_.min) range_.min = allowed_.min;
  if (range_.max > allowed_.max) range_.max = allowed_.max;
  if (range_.max < range_.min) range_ = {0, 0};
  repaint();
  SENDUPDATEMESSAGE();
}

void ZIMORANGEBAR::DECREASESTEP(int n) {
  range_.min -= n;
  if (range_.min < allowed_.min) range_.min = 0;
  if (range_.min > range_.max) range_ = {0, 0};
  repaint();
  SENDUPDATEMESSAGE();
}

void ZIMORANGEBAR::SENDUPDATEMESSAGE() {
  if (receiver_.isEmpty()) return;
  if (auto* target = dynamic_cast<rt::CommandTarget*>(owner_.data())) target->runCommand(receiver_);
}

void ZIMORANGEBAR::placeBar() {
  // A lower end of 0 draws like a lower end of 1.
  const int lower = std::max(range_.min, 1);
  bar_ = QRect(int((lower - 1) * int(stepWidth())), 0, int((range_.max - lower + 1) * int(stepWidth())), height());
}

void ZIMORANGEBAR::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  if (range_.max > 0) {
    placeBar();
    p.fillRect(bar_, brush_.qbrush());
  }
}

bool ZIMORANGEBAR::MOUSEINBAR(QPoint pointer) const {
  return bar_.x() <= pointer.x() && pointer.x() <= bar_.x() + bar_.width() && bar_.y() <= pointer.y() &&
         pointer.y() <= bar_.y() + bar_.height() && !bar_.isNull();
}

void ZIMORANGEBAR::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (MOUSEINBAR(at)) {
    dragging_ = true;
    anchor_ = at.x();
  }
}

void ZIMORANGEBAR::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const int x = event->position().toPoint().x();
  if (x > width()) {
    dragging_ = false;
    anchor_ = 0;
    return;
  }
  const int step = int(stepWidth());
  if (x >= anchor_ + step && range_.max < allowed_.max) {
    ++range_.min, ++range_.max;
    anchor_ += step;
  }
  if (x <= anchor_ - step && range_.min > allowed_.min && x > 0) {
    --range_.min, --range_.max;
    anchor_ -= step;
  }
  repaint();
  SENDUPDATEMESSAGE();
}

void ZIMORANGEBAR::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
  anchor_ = 0;
}
