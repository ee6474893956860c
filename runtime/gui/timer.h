#pragma once
// Window timers: a window registers a period and gets its TIMER() called.
#include <QObject>
#include <QTimer>

#include <functional>

namespace rt {

class WindowTimer : public QObject {
  Q_OBJECT
 public:
  explicit WindowTimer(std::function<void()> onTimer, QObject* parent = nullptr);
  // Starts (or restarts) the timer; `once` fires a single time.
  void registerTimer(int milliseconds, bool once);
  void stop() { timer_.stop(); }
  bool isActive() const { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> onTimer_;
};

}  // namespace rt
