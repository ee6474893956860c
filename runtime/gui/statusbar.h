#pragma once
// The frame's status bar: a message area (item status texts) and a clock.
#include <QStatusBar>
#include <QTime>
#include <QTimer>

#include <functional>

class QLabel;

namespace rt {

class STATUSBAR : public QStatusBar {
  Q_OBJECT
 public:
  explicit STATUSBAR(QWidget* parent = nullptr);

  void SETTEXT(const QString& text) { showMessage(text); }
  QString clockText() const;
  // Replaces the clock's time source (tests).
  void setTimeSource(std::function<QTime()> now);
  void updateClock();

 private:
  QLabel* clock_ = nullptr;
  QTimer timer_;
  std::function<QTime()> now_;
};

}  // namespace rt
