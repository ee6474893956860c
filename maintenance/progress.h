#pragma once
// The progress display of the long maintenance jobs (backup, restore). The
// busy window of the form framework plugs in through setProgressFactory();
// until one is installed the jobs run without a display.
#include <functional>
#include <memory>

class QWidget;

class MaintenanceProgress {
 public:
  virtual ~MaintenanceProgress();
  virtual void AKTIVATEPROGRESSBAR(int total) = 0;
  virtual void MOVEPROGRESSBAR(int done) = 0;
  virtual void ENDDIALOG() = 0;
};

using ProgressFactory = std::function<std::unique_ptr<MaintenanceProgress>(QWidget* owner)>;
void setProgressFactory(ProgressFactory factory);
// A display from the installed factory, or one that shows nothing.
std::unique_ptr<MaintenanceProgress> makeProgress(QWidget* owner);
