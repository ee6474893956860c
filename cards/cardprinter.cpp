#include "cards/cardprinter.h"

#include "cards/descriptionsections.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/globals.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <algorithm>

namespace {
std::shared_ptr<rt::PrintSurface> surfaceOf(const std::shared_ptr<rt::PRINTINGDEVICE>& device) {
  return device ? rt::surfaceFor(*device) : nullptr;
}
ScopedCardRecorder* recorder = nullptr;
}  // namespace

CardPrinter::CardPrinter(const QString& jobName, QWidget* owner, const std::shared_ptr<rt::PRINTINGDEVICE>& device)
    : AVPRINTER(jobName, owner, surfaceOf(device)) {
  titleFont_ = rt::PRINTFONT::byName(QStringLiteral("Arial"), 14);
  smallFont_ = rt::PRINTFONT::byName(QStringLiteral("Arial"), 8);
  textFont_ = rt::PRINTFONT::byName(QStringLiteral("Arial"), 10);
  // The header and the line metrics use the small font; the base's own
  // font goes with the replacement.
  BASISFONT = smallFont_;
  FONT(smallFont_);
  VERSION(QStringLiteral("Kellaris 5.30"));
  BENUTZER(BESITZERNAME);
  MARGIN(2);
}

CardPrinter::~CardPrinter() = default;

void CardPrinter::START() {
  failed_.clear();
  AVPRINTER::START();
  if (failed_.isEmpty()) return;
  FEHLERWIN(QStringLiteral("Die %1 wurde ohne die Angaben aus %2 gedruckt: die Datei konnte nicht geöffnet werden.")
                .arg(jobName().isEmpty() ? QStringLiteral("Karte") : jobName(), failed_.join(QStringLiteral(", "))));
}

void CardPrinter::DESTROY() {
  titleFont_.reset();
  textFont_.reset();
  smallFont_.reset();
  AVPRINTER::DESTROY();
}

MainWindowAccess* CardPrinter::mainAccess() const {
  if (auto* main = dynamic_cast<MainWindowAccess*>(OWNER())) return main;
  return mainWindow();
}

void CardPrinter::tableFailed(const QString& file, const QString& status) {
  if (failed_.contains(file, Qt::CaseInsensitive)) return;
  failed_ << file;
  WRITELOG(QStringLiteral("%1: %2 konnte nicht geöffnet werden (%3)").arg(jobName(), file, status));
}

void CardPrinter::printTitle(int wineId) {
  PAGEBREAK(false);
  YPOS -= 2 * ZEILENHOEHE;
  TK_CAPTION title(this, rt::POINT{RANDBREITE, YPOS}, rt::DIMENSION{PHPAGEWIDTH() - RANDBREITE, 0}, titleFont_);
  title.CREATEWERTE(wineId);
  title.WRITE();
  title.PAINTFRAME();
  YPOS = title.ENDPOINT().y - 2 * ZEILENHOEHE;
  title.DESTROY();
}

void CardPrinter::printDescriptions(int wineId, bool style, bool origin, bool grapes, bool label) {
  const int width = PHPAGEWIDTH() - RANDBREITE;
  const int labelWidth = label ? shareOf(width, 300) : 0;
  const int labelTop = label ? YPOS : 0;
  bool labelDone = !label;
  auto drawLabel = [&](int height) {
    labelDone = true;
    TK_LABEL picture(this, rt::POINT{PHPAGEWIDTH() - labelWidth, labelTop}, rt::DIMENSION{labelWidth, height});
    picture.CREATEWERTE(wineId);
    picture.WRITE();
  };
  // Descriptions that go on over the page's foot take the label's box down
  // to the canvas' lower edge of the first page, before the next one begins.
  auto place = [&](auto section) {
    section.CREATEWERTE(wineId);
    writeAcrossPages(section, false, [&] {
      if (!labelDone) drawLabel(labelTop);
    });
    YPOS = section.ENDPOINT().y - 2 * ZEILENHOEHE;
    section.DESTROY();
  };
  const rt::POINT at{RANDBREITE, 0};
  const rt::DIMENSION size{width - labelWidth, 0};
  if (style) place(TK_STYLE(this, rt::POINT{at.x, YPOS}, size, textFont_));
  if (origin) place(TK_ORIGIN(this, rt::POINT{at.x, YPOS}, size, textFont_));
  if (grapes) place(TK_GRAPE(this, rt::POINT{at.x, YPOS}, size, textFont_));
  if (labelDone) return;
  const int height = labelTop - YPOS - 2 * ZEILENHOEHE;
  if (height <= 0) {
    ACHTUNGWIN(QStringLiteral("Es war nicht genügend Platz für das EtikettenBild vorhanden !"));
    return;
  }
  drawLabel(std::min(height, labelTop));
}

void CardPrinter::printRemarks(int wineId) {
  auto remarks = placeFitting([&] {
    auto section = std::make_unique<TK_ANMERK>(this, rt::POINT{RANDBREITE, YPOS},
                                               rt::DIMENSION{PHPAGEWIDTH() - RANDBREITE, 0}, textFont_);
    section->CREATEWERTE(wineId);
    return section;
  });
  writeAcrossPages(*remarks, false);
  afterSection(*remarks, 4, 3);
  remarks->DESTROY();
}

std::unique_ptr<TEILKARTE> CardPrinter::placeFitting(const SectionMaker& make) {
  std::unique_ptr<TEILKARTE> section = make();
  if (section->GETHEIGHT() > YPOS) {
    PAGEBREAK(true);
    YPOS -= 2 * ZEILENHOEHE;
    section->DESTROY();
    section.reset();
    section = make();
  }
  return section;
}

void CardPrinter::writeAcrossPages(TEILKARTE& section, bool framed, const std::function<void()>& beforeBreak,
                                   const std::function<void()>& afterBreak) {
  bool freshPage = false;
  for (;;) {
    const int fitting = section.rowsFitting();
    // A row taller than a whole page cannot go on anywhere: the section
    // stops at the canvas' lower edge as a column does.
    const bool stuck = freshPage && fitting <= section.repeatedRows();
    if (!section.hasRowsAfter(fitting) || stuck) {
      section.WRITE();
      if (framed) section.PAINTFRAME();
      return;
    }
    std::vector<QStringList> rest = section.splitAfter(fitting);
    if (fitting > 0) {
      section.WRITE();
      if (framed) section.PAINTFRAME();
    }
    if (beforeBreak) beforeBreak();
    PAGEBREAK(true);
    YPOS -= 2 * ZEILENHOEHE;
    if (afterBreak) afterBreak();
    section.restartAt(YPOS, std::move(rest));
    freshPage = true;
  }
}

void CardPrinter::afterSection(TEILKARTE& section, int lines, int gap) {
  const int end = section.ENDPOINT().y;
  if (end <= lines * ZEILENHOEHE) {
    PAGEBREAK(true);
    YPOS -= ZEILENHOEHE;
  } else {
    YPOS = end - gap * ZEILENHOEHE;
  }
}

// --- Test seam -----------------------------------------------------------------------

ScopedCardRecorder::ScopedCardRecorder() : previous_(recorder) { recorder = this; }
ScopedCardRecorder::~ScopedCardRecorder() { recorder = previous_; }
ScopedCardRecorder* ScopedCardRecorder::current() { return recorder; }
