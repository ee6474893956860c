/*
 * Holds the one installed display factory and falls back to a display that does nothing.
 */
#include "maintenance/progress.h"

MaintenanceProgress::~MaintenanceProgress() = default;

namespace {
class SilentProgress : public MaintenanceProgress {
 public:
  void AKTIVATEPROGRESSBAR(int) override {}
  void MOVEPROGRESSBAR(int) override {}
  void ENDDIALOG() override {}
};
ProgressFactory& factory() {
  static ProgressFactory f;
  return f;
}
}  // namespace

void setProgressFactory(ProgressFactory f) { factory() = std::move(f); }

std::unique_ptr<MaintenanceProgress> makeProgress(QWidget* owner) {
  // An installed factory may answer null too; the silent display then steps in.
  if (factory())
    if (auto p = factory()(owner)) return p;
  return std::make_unique<SilentProgress>();
}
