/*
 * Wraps a QTimer that calls a given function on each timeout; registering again restarts it, and a
 * period of zero or less stops it.
 */
#include "runtime/gui/timer.h"

namespace rt {

WindowTimer::WindowTimer(std::function<void()> onTimer, QObject* parent)
    : QObject(parent), onTimer_(std::move(onTimer)) {
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (onTimer_) onTimer_();
  });
}

void WindowTimer::registerTimer(int milliseconds, bool once) {
  timer_.setSingleShot(once);
  if (milliseconds <= 0) {
    timer_.stop();
    return;
  }
  timer_.start(milliseconds);
}

}  // namespace rt
