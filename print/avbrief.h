#pragma once
// A one-page business letter: sender, date, recipient, heading, body and
// greetings at fixed character columns.
#include "print/printer.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class AVBRIEF : public rt::PRINTER {
 public:
  AVBRIEF(const QString& jobName, QWidget* owner, std::shared_ptr<rt::PrintSurface> device = {});

  QStringList AABSENDER, AEMPFAENGER, ATEXT, AGRUESSE;
  QString UEBERSCHRIFT;
  double ZEILENABSTAND = 0.1;

  bool STATUS() const { return status_; }
  void STATUS(bool on) { status_ = on; }
  void MARGIN(int chars) { margin_ = std::max(0, chars); }
  const rt::FontPtr& NORMALFONT() const { return normalFont_; }
  void NORMALFONT(rt::FontPtr f) { if (f) normalFont_ = std::move(f); }
  const rt::FontPtr& UEBERFONT() const { return ueberFont_; }
  void UEBERFONT(rt::FontPtr f) { if (f) ueberFont_ = std::move(f); }

  void START();
  bool PRINTEREXPOSE(int page) override;
  void ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN();
  void DBTEXTPRINT(int column, int y, const QString& text);
  void DESTROY() override;

 private:
  // Moves one line down.
  void nextLine(int lines = 1);
  // Prints a line at the current position, on a new page when that lies
  // below the foot of this one.
  void printLine(int column, const QString& line);
  QPointer<QWidget> owner_;
  bool status_ = true;
  int margin_ = 2;
  rt::FontPtr normalFont_, ueberFont_, basisFont_;
  int zeilenHoehe_ = 0, zeichenBreite_ = 0, seitenHoehe_ = 0, ypos_ = 0;
  bool destroyed_ = false;
};
