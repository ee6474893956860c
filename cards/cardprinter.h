#pragma once
// What the wine card and the tasting card share: a free-layout printout
// (AVPRINTER) with three Arial fonts, the small one also the base's font of
// the page header and line metrics, the version and owner in the header, a
// left margin of two characters, and the steps both cards take: the framed
// title, the description sections with the label picture beside them, the
// remarks, and the placing of a section that must fit the room left on the
// page. A table a section cannot open is written to the journal at once and
// named in one error box when the run has ended.
#include "print/avprinter.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class MainWindowAccess;
class TEILKARTE;
namespace rt {
class PRINTINGDEVICE;
}

class CardPrinter : public AVPRINTER {
 public:
  CardPrinter(const QString& jobName, QWidget* owner, const std::shared_ptr<rt::PRINTINGDEVICE>& device);
  ~CardPrinter() override;

  // Measures, prints all pages in one PRINTEREXPOSE, releases the printout;
  // then the error box when a table could not be opened.
  void START();
  void DESTROY() override;

  const rt::FontPtr& titleFont() const { return titleFont_; }
  const rt::FontPtr& textFont() const { return textFont_; }
  const rt::FontPtr& smallFont() const { return smallFont_; }

  // The main window the card reads its directories and the barcode face
  // from: its owner when that is the main window, else the program's.
  MainWindowAccess* mainAccess() const;
  // Sections report a table that did not open (journal line once per file).
  void tableFailed(const QString& file, const QString& status);
  const QStringList& failedTables() const { return failed_; }

  // The layout state (tests and sections).
  int Y() const { return YPOS; }
  int L() const { return ZEILENHOEHE; }
  int M() const { return RANDBREITE; }

 protected:
  // Header of page 1, then the framed title at 2L below it, width W - M.
  void printTitle(int wineId);
  // The chosen description sections, narrowed by the label's room when the
  // label is chosen, and the label picture beside them (or the warning).
  void printDescriptions(int wineId, bool style, bool origin, bool grapes, bool label);
  // The remarks at full width, moved once to a new page when taller than
  // the room left; 4L end rule.
  void printRemarks(int wineId);

  using SectionMaker = std::function<std::unique_ptr<TEILKARTE>()>;
  // A section made at (M, Y) by `make`: when taller than Y, a new page, Y
  // two lines below the header line, and the section made again there.
  std::unique_ptr<TEILKARTE> placeFitting(const SectionMaker& make);
  // After a framed section: a new page and Y one line below the header when
  // its end line is at most `lines` L, else Y `gap` lines below its end.
  void afterSection(TEILKARTE& section, int lines, int gap);
  // Writes the section (and its frame when `framed`) from where it stands,
  // on as many pages as its rows need: on each page the rows that stand at
  // least a row above the canvas' lower edge, each page's part framed of
  // its own; the rest goes on a new page two lines below the header, its
  // repeated lines (headings, caption) first. `beforeBreak` runs before
  // each new page, `afterBreak` after it (a block's title on its line).
  void writeAcrossPages(TEILKARTE& section, bool framed, const std::function<void()>& beforeBreak = {},
                        const std::function<void()>& afterBreak = {});

 private:
  rt::FontPtr titleFont_, textFont_, smallFont_;
  QStringList failed_;
};

// What "Drucken" hands to a card: job name, owner, device, ids and the
// section switches in the order the card takes them.
struct CardRun {
  QString jobName;
  QWidget* owner = nullptr;
  std::shared_ptr<rt::PRINTINGDEVICE> device;
  int wineId = 0;
  int tastingId = 0;
  std::vector<bool> flags;
};

// While alive, the dialogs' "Drucken" records its card here instead of
// printing it (tests).
class ScopedCardRecorder {
 public:
  ScopedCardRecorder();
  ~ScopedCardRecorder();
  ScopedCardRecorder(const ScopedCardRecorder&) = delete;
  ScopedCardRecorder& operator=(const ScopedCardRecorder&) = delete;
  std::vector<CardRun> runs;
  // The recorder in force; null outside a test.
  static ScopedCardRecorder* current();

 private:
  ScopedCardRecorder* previous_;
};
