#include "runtime/gui/statusbar.h"

#include <QLabel>

namespace rt {

STATUSBAR::STATUSBAR(QWidget* parent) : QStatusBar(parent), now_([] { return QTime::currentTime(); }) {
  clock_ = new QLabel(this);
  clock_->setAlignment(Qt::AlignCenter);
  clock_->setMinimumWidth(clock_->fontMetrics().horizontalAdvance("00:00:00") + 12);
  addPermanentWidget(clock_);
  connect(&timer_, &QTimer::timeout, this, &STATUSBAR::updateClock);
  timer_.start(1000);
  updateClock();
}

QString STATUSBAR::clockText() const { return clock_->text(); }

void STATUSBAR::setTimeSource(std::function<QTime()> now) {
  now_ = std::move(now);
  updateClock();
}

void STATUSBAR::updateClock() { clock_->setText(now_().toString("HH:mm:ss")); }

}  // namespace rt
