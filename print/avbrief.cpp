#include "print/avbrief.h"

#include "print/printabortdialog.h"
#include "runtime/core/date.h"
#include "shell/meldungen/meldungen.h"

#include <QApplication>

#include <cmath>

AVBRIEF::AVBRIEF(const QString& jobName, QWidget* owner, std::shared_ptr<rt::PrintSurface> device)
    : PRINTER(jobName, device ? std::move(device) : rt::makeDefaultSurface()), owner_(owner) {
  if (!ISVALID()) {
    meldungen::FEHLERWIN(QStringLiteral("Drucker nicht bereit !"));
    status_ = false;
    return;
  }
  ueberFont_ = rt::PRINTFONT::standard(11, false, true);
  normalFont_ = rt::PRINTFONT::standard(10);
  basisFont_ = FONT();
}

void AVBRIEF::ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN() {
  const rt::DIMENSION e = SIZETEXT(QStringLiteral("E"));
  zeilenHoehe_ = int(std::lround(e.height + ZEILENABSTAND * e.height));
  zeichenBreite_ = e.width;
  seitenHoehe_ = CANVASAREA().height;
}

void AVBRIEF::DBTEXTPRINT(int column, int y, const QString& text) {
  if (text.isNull()) return;
  TEXTPRINT(text, rt::ROUNDPOINT((column + margin_) * zeichenBreite_, y));
}

void AVBRIEF::nextLine(int lines) { ypos_ -= lines * zeilenHoehe_; }

void AVBRIEF::printLine(int column, const QString& line) {
  // The page breaks when a line is due below its foot, not when the line
  // before it ends there: a letter that just fills its pages gets no empty
  // one after them.
  if (ypos_ < 0) {
    NEWPAGE();
    ypos_ = seitenHoehe_ - 3 * zeilenHoehe_;
  }
  DBTEXTPRINT(column, ypos_, line);
}

bool AVBRIEF::PRINTEREXPOSE(int) {
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN();
  ypos_ = seitenHoehe_ - 3 * zeilenHoehe_;
  for (const QString& line : AABSENDER) {
    printLine(5, line);
    nextLine();
  }
  DBTEXTPRINT(45, ypos_ + zeilenHoehe_, rt::DToC(rt::today()));
  nextLine(2);
  for (const QString& line : AEMPFAENGER) {
    printLine(45, line);
    nextLine();
  }
  nextLine(4);
  FONT(ueberFont_);
  const int pitch = zeilenHoehe_;
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN();
  printLine(5, UEBERSCHRIFT);
  FONT(normalFont_);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN();
  zeilenHoehe_ = pitch;
  nextLine(3);
  for (const QString& line : ATEXT) {
    printLine(5, line);
    nextLine();
  }
  nextLine(2);
  for (const QString& line : AGRUESSE) {
    printLine(5, line);
    nextLine();
  }
  return false;
}

void AVBRIEF::START() {
  if (!status_ || destroyed_) return;
  FONT(normalFont_);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN();
  std::unique_ptr<PRINTABORTDIALOG> abortDialog;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    abortDialog = std::make_unique<PRINTABORTDIALOG>(owner_.data(), this);
  PRINTER::START();
  if (abortDialog) abortDialog->ENDDIALOG();
  FONT(basisFont_);
  DESTROY();
}

void AVBRIEF::DESTROY() {
  if (destroyed_) return;
  destroyed_ = true;
  ueberFont_.reset();
  normalFont_.reset();
  PRINTER::DESTROY();
}
