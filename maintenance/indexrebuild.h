#pragma once
// The index rebuild: every table of the catalogue is packed and gets its
// index tags anew, with a progress bar, the percentage done and the table and
// tag at work; after a rebuild without failures the repair pass runs.
//
// A table is opened (exclusively, with its old index, which may be the
// damaged thing) before anything is touched, so a table that cannot be
// opened keeps its index. The new index is built under a temporary name and
// renamed over the old one: a crash leaves the old index or the new one
// (and the set-aside and temporary files of earlier runs go at the next
// rebuild of the table and at the next start). An old index file that
// cannot be replaced (write-protected) is found before the pack, and that
// table is left untouched.
#include "maintenance/repair.h"
#include "runtime/core/value.h"
#include "runtime/dbf/table.h"

#include <QString>

#include <functional>
#include <vector>

// What the rebuild dialog shows; called at each of the rebuild's repaints.
class RebuildView {
 public:
  virtual ~RebuildView();
  // The two text lines and the bar's width in pixels.
  virtual void paint(const QString& percentLine, const QString& tableLine, int barWidth) = 0;
};

class WINDEX {
 public:
  // `barSpace`: the pixels of the dialog's width the full bar covers (four
  // fifths of the dialog).
  explicit WINDEX(RebuildView* view = nullptr, int dialogWidth = 338);
  virtual ~WINDEX();

  // The whole rebuild (the dialog's creation): every table, then POSTINDEX
  // when none failed. True when none failed.
  bool run();
  bool CREATEALLINDEX();
  // Rebuilds one table; true when anything FAILED (as the dialog answers).
  bool INDEXNEU(const QString& table, const std::vector<rt::dbf::TagSpec>& tags, bool bar = true);
  void DISPLAYBAR(int add);

  virtual QString GETPFAD() const;
  virtual rt::Value GETDBUNDINDEX(int entry, QString& table, std::vector<rt::dbf::TagSpec>& tags) const;
  virtual void POSTINDEX() {}

  int percent() const;
  QString percentLine() const;  // "Indexiert " + Str(pct,10) + " %"
  QString tableLine() const;    // "Datenbank : " + table + "  Index :" + tag

 private:
  void repaint();
  RebuildView* view_;
  int dialogWidth_;
  int barWidth_ = 0;
  int step_ = 0;
  int tagCount_ = 0;
  QString table_, tag_;
  bool started_ = false;
};

// The system's rebuild over the data directory with the catalogue of the
// data directory and the repair pass.
class INDEX : public WINDEX {
 public:
  // `dialogWidth`: the width in pixels of the dialog that shows the bar.
  explicit INDEX(QString dataDir, RebuildView* view = nullptr, int dialogWidth = 338);
  QString GETPFAD() const override { return dir_; }
  rt::Value GETDBUNDINDEX(int entry, QString& table, std::vector<rt::dbf::TagSpec>& tags) const override;
  void POSTINDEX() override;
  // The repair pass is switched off (tests of the rebuild alone).
  void setRepairPass(bool on) { repair_ = on; }
  // The settings the repair pass uses (by default the main window's).
  void setRepairSettings(const RepairSettings& settings) { settings_ = settings; }

 private:
  QString dir_;
  bool repair_ = true;
  RepairSettings settings_;
};

// Rebuilds the main-name rows of the grape synonym table from the grapes:
// marks every row with HAUPTNAME 1 deleted, then appends one per grape.
void INITSYNONYM(const QString& dataDir);

// The main window's menu method: asks to close the open windows (when
// `openWindows` says there are any) through `closeAllWindows`, writes the
// journal line and runs the rebuild (INITSYNONYM first). False when declined.
struct IndexMenuHooks {
  std::function<bool()> hasOpenWindows;
  std::function<void()> closeAllWindows;
};
bool STARTINDEX(QObject* owner, const QString& dataDir, const IndexMenuHooks& hooks, RebuildView* view = nullptr);
// The question alone: true when the rebuild may go on (windows then closed).
bool askToCloseWindows(QObject* owner, const IndexMenuHooks& hooks);
