#include "print/avprinter.h"

#include "print/printabortdialog.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "shell/services/helpers.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

AVPRINTER::AVPRINTER(const QString& jobName, QWidget* owner, std::shared_ptr<rt::PrintSurface> device)
    : PRINTER(jobName, device ? std::move(device) : rt::makeDefaultSurface()), owner_(owner) {
  BASISFONT = rt::PRINTFONT::standard(10);
  FONT(BASISFONT);
}

AVPRINTER::~AVPRINTER() = default;

void AVPRINTER::START() {
  std::unique_ptr<PRINTABORTDIALOG> abortDialog;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    abortDialog = std::make_unique<PRINTABORTDIALOG>(owner_.data(), this, jobName());
  const rt::DIMENSION e = SIZETEXT(QStringLiteral("E"));
  ZEILENHOEHE = e.height + 4;
  ZEICHENBREITE = e.width;
  RANDBREITE = margin_ * ZEICHENBREITE;
  const rt::DIMENSION canvas = CANVASAREA();
  YPOS = canvas.height - 2 * ZEILENHOEHE;
  seitenHoehe_ = canvas.height;
  seitenBreite_ = canvas.width;
  PRINTER::START();
  if (abortDialog) abortDialog->ENDDIALOG();
  DESTROY();
}

void AVPRINTER::AVTEXTPRINT(int x, int y, const QString& text) {
  TEXTPRINT(text, rt::ROUNDPOINT(std::max(0, RANDBREITE + x), y));
}

void AVPRINTER::AVTEXTPRINTRIGHT(int y, const QString& text) {
  AVTEXTPRINT(std::max(-RANDBREITE, seitenBreite_ - SIZETEXT(rt::RTrim(text)).width - RANDBREITE), y, text);
}

void AVPRINTER::AVTEXTPRINTCENTER(int y, const QString& text) {
  AVTEXTPRINT(std::max(-RANDBREITE, ((seitenBreite_ - RANDBREITE) - SIZETEXT(text).width) / 2), y, text);
}

void AVPRINTER::PAGEBREAK(bool newPage) {
  if (newPage) NEWPAGE();
  ++SEITE;
  FONT(BASISFONT);
  YPOS = seitenHoehe_ - 2 * ZEILENHOEHE;
  AVTEXTPRINT(0, YPOS, version_ + QLatin1Char('/') + benutzer_);
  AVTEXTPRINTRIGHT(YPOS, rt::DToC(rt::today()) + QStringLiteral(" / Seite: ") + QString::number(SEITE));
}

void AVPRINTER::DESTROY() {
  BASISFONT.reset();
  PRINTER::DESTROY();
}

// --- Line array ----------------------------------------------------------------------

ARRAYDRUCKEN::ARRAYDRUCKEN(const QString& jobName, std::shared_ptr<rt::PrintSurface> device)
    : PRINTER(jobName, device ? std::move(device) : rt::makeDefaultSurface()) {
  FONT(rt::PRINTFONT::standard(10));
}

void ARRAYDRUCKEN::MARGIN(int chars) { margin_ = SIZETEXT(QStringLiteral("E")).width * chars; }

void ARRAYDRUCKEN::START() {
  zeilenHoehe_ = SIZETEXT(QStringLiteral("E")).height + 4;
  ypos_ = CANVASAREA().height - 2 * zeilenHoehe_;
  PRINTER::START();
  DESTROY();
}

bool ARRAYDRUCKEN::PRINTEREXPOSE(int) {
  const rt::DIMENSION canvas = CANVASAREA();
  TEXTPRINT(caption_, rt::POINT{margin_, ypos_});
  ypos_ -= 2 * zeilenHoehe_;
  for (int i = 0; i < werte_.size(); ++i) {
    const QString& line = werte_[i];
    if (!line.startsWith(QLatin1String("@@@"))) {
      TEXTPRINT(line, rt::POINT{margin_, ypos_});
      ypos_ -= zeilenHoehe_;
    } else {
      const qsizetype second = line.indexOf(QLatin1String("@@@"), 3);
      const qsizetype third = second < 0 ? -1 : line.indexOf(QLatin1String("@@@"), second + 1);
      const QString file = second < 0 ? QString() : line.mid(3, second - 3);
      const int widthShare = second < 0 ? 0 : line.mid(second + 3, 3).toInt();
      const int heightShare = third < 0 ? 0 : line.mid(third + 3, 3).toInt();
      // A picture that is missing or cannot be read takes no space.
      const QImage picture = QFileInfo(file).isFile() ? QImageReader(file).read() : QImage();
      if (!picture.isNull()) {
        const int boxW = canvas.width * widthShare / 100;
        const int boxH = std::max(0, ypos_) * heightShare / 100;
        const rt::DIMENSION size = GETZOOMEDDIMENSION(picture.width(), picture.height(), boxW, boxH);
        // The picture stands at the current line, centred across the canvas.
        const int x = (canvas.width - size.width) / 2;
        const int top = canvas.height - ypos_;
        DRAWIMAGE(picture, QRect(x, top, size.width, size.height));
        ypos_ -= size.height + zeilenHoehe_;
      }
    }
    if (ypos_ <= 4 * zeilenHoehe_ && i + 1 < werte_.size()) {
      NEWPAGE();
      ypos_ = canvas.height - 2 * zeilenHoehe_;
    }
  }
  return false;
}
