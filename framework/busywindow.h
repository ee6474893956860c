#pragma once
// BESCHAEFTIGT: the small modeless busy window "Der PC arbeitet" with a line
// of text and, once activated, a progress bar in percent of the steps done.
#include "framework/windowbase.h"

#include <vector>

class QLabel;
class QProgressBar;

namespace gen {
class BESCHAEFTIGT : public ZIMODLGWINDOW {
  Q_OBJECT
 public:
  explicit BESCHAEFTIGT(QWidget* owner);

 protected:
  QProgressBar* oDCProgressBar = nullptr;  // id 100
  QLabel* oDCFixText = nullptr;            // id 101
};
}  // namespace gen

class BESCHAEFTIGT : public gen::BESCHAEFTIGT {
  Q_OBJECT
 public:
  // Shown at once; an empty text shows "Der PC arbeitet".
  explicit BESCHAEFTIGT(QWidget* owner, const QString& text = {});

  void AKTIVATEPROGRESSBAR(quint32 total);
  void MOVEPROGRESSBAR(quint32 done);
  quint32 PROGRESSBARPOSITION() const;
  // Replaces the line of text (an operation that counts what it has done).
  void showText(const QString& text);
  quint32 total() const { return total_; }
  QProgressBar* progressBar() const { return oDCProgressBar; }
  QString text() const;
  // How often the bar's position was set (repeated percentages set it once).
  int positionWrites() const { return writes_; }
  quint32 position() const { return position_; }

 private:
  quint32 total_ = 0;
  quint32 position_ = 0;  // the position last asked for (may lie outside 1..100)
  int writes_ = 0;
};

// Tests: while one lives, the text of every busy window made (and each text
// shown later), each total
// its bar is switched on with and each step it is moved to (as
// MOVEPROGRESSBAR got it) are recorded, so what a window shows while it
// opens can be checked.
class ScopedBusyRecorder {
 public:
  ScopedBusyRecorder();
  ~ScopedBusyRecorder();
  ScopedBusyRecorder(const ScopedBusyRecorder&) = delete;
  ScopedBusyRecorder& operator=(const ScopedBusyRecorder&) = delete;
  static ScopedBusyRecorder* current();

  QStringList texts;
  std::vector<quint32> totals;
  std::vector<quint32> steps;

 private:
  ScopedBusyRecorder* previous_ = nullptr;
};
