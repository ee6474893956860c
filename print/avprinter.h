#pragma once
// Printouts that place their texts themselves: the base with a header line
// per page (version/user, date and page), and the line-array printout.
#include "print/printer.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class AVPRINTER : public rt::PRINTER {
 public:
  AVPRINTER(const QString& jobName, QWidget* owner, std::shared_ptr<rt::PrintSurface> device = {});
  ~AVPRINTER() override;

  // Measures, shows the abort dialog, prints and destroys the printout.
  void START();
  void AVTEXTPRINT(int x, int y, const QString& text);
  void AVTEXTPRINTRIGHT(int y, const QString& text);
  void AVTEXTPRINTCENTER(int y, const QString& text);
  // Starts a new page unless `newPage` is false, then prints the header line.
  void PAGEBREAK(bool newPage = true);
  void MARGIN(int chars) { margin_ = std::max(0, chars); }
  void VERSION(const QString& text) { version_ = text; }
  void BENUTZER(const QString& text) { benutzer_ = text; }
  int PHPAGEHEIGHT() const { return seitenHoehe_; }
  int PHPAGEWIDTH() const { return seitenBreite_; }
  QWidget* OWNER() const { return owner_; }
  void DESTROY() override;

 protected:
  int YPOS = 0;
  int ZEILENHOEHE = 0;
  int ZEICHENBREITE = 0;
  int RANDBREITE = 0;
  int SEITE = 0;
  rt::FontPtr BASISFONT;
  int seitenHoehe_ = 0, seitenBreite_ = 0;

 private:
  QPointer<QWidget> owner_;
  int margin_ = 0;
  QString version_, benutzer_;
};

// A caption and lines; a line "@@@file@@@www@@@hhh" is a picture scaled into
// www % of the canvas width and hhh % of the height still free.
class ARRAYDRUCKEN : public rt::PRINTER {
 public:
  ARRAYDRUCKEN(const QString& jobName, std::shared_ptr<rt::PrintSurface> device = {});
  void WERTE(const QStringList& lines) { werte_ = lines; }
  void CAPTION(const QString& text) { caption_ = text; }
  // In characters of the current font.
  void MARGIN(int chars);
  void START();
  bool PRINTEREXPOSE(int page) override;
  int YPOS() const { return ypos_; }

 private:
  QStringList werte_;
  QString caption_;
  int margin_ = 0;
  int ypos_ = 0;
  int zeilenHoehe_ = 0;
};
