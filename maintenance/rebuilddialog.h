#pragma once
// The index rebuild's dialog "Index-Dateien neu erstellen" and the rebuild
// as the menu, the start-up check and the restore run it.
//
// No window messages are handled while the tables are rebuilt (they are
// open exclusively, and no menu or timer may reach them): the dialog is
// shown and waited for until the window system has exposed it, and then it
// alone paints itself, at once, at each step. Other windows keep their old
// picture until the rebuild is over; then each hears of the exposures it
// missed and is repainted.
#include "maintenance/indexrebuild.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRegion>

#include <functional>

class QPushButton;
class QWindow;

// An exposure a window did not get while the dialog came up.
struct HeldExposure {
  QPointer<QWindow> window;
  QRegion region;
};

class RebuildDialog : public QDialog, public RebuildView {
 public:
  explicit RebuildDialog(QWidget* owner);

  // Shows the dialog (OK disabled, wait pointer) and returns once it is
  // exposed and painted; meanwhile only its own events are handled.
  void showExposed();
  // The rebuild is over: OK enabled, the normal pointer.
  void finished();
  // Ends the dialog (its OK button).
  void PB_OK();
  // Hands on the exposures held while it came up, then repaints every
  // other window.
  void repaintOthers();

  void paint(const QString& percentLine, const QString& tableLine, int barWidth) override;
  QPushButton* okButton() const { return ok_; }
  QString percentLine() const { return percent_; }
  QString tableLine() const { return table_; }
  // Where the percentage line (0) and the table line (1) are drawn: the
  // box of their text, above the OK button.
  QRect lineRect(int line) const;
  // The progress bar.
  QRect barRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPushButton* ok_;
  QList<HeldExposure> exposures_;
  QString percent_, table_;
  int bar_ = 0;
};

// The whole rebuild of `dataDir` with the dialog: shown before the work
// starts, kept up for the hold after it (one second), then ended with OK.
void runRebuildWithDialog(QWidget* owner, const QString& dataDir);

// What happens between the end of the rebuild and OK; by default the
// thread sleeps one second. Tests replace it; an empty function restores it.
void setRebuildHold(std::function<void(RebuildDialog&)> hold);
