#include "print/printabortdialog.h"

#include "platform/outside/textmetrics.h"
#include "print/printer.h"
#include "runtime/gui/drawing.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

QRect dialogUnitsToPixels(const QFont& font, int x, int y, int width, int height) {
  return platform::dialogUnitsToPixels(QRect(x, y, width, height), font);
}

namespace gen {
PRINTABORTDIALOG::PRINTABORTDIALOG(QWidget* owner) : QDialog(owner) {
  QFont font(rt::mapFontFace(QStringLiteral("MS Sans Serif")));
  font.setPointSize(8);
  setFont(font);
  setWindowTitle(QStringLiteral("Drucken"));
  setFixedSize(dialogUnitsToPixels(font, 0, 0, 237, 70).size());
  THEFIXEDTEXT1 = new QLabel(QStringLiteral("Drucken unterbrechen"), this);
  THEFIXEDTEXT1->setObjectName(QStringLiteral("THEFIXEDTEXT1"));
  THEFIXEDTEXT1->setAlignment(Qt::AlignCenter);
  THEFIXEDTEXT1->setGeometry(dialogUnitsToPixels(font, 0, 11, 235, 14));
  PUSHBUTTON1 = new QPushButton(QStringLiteral("Abbrechen"), this);
  PUSHBUTTON1->setObjectName(QStringLiteral("PUSHBUTTON1"));
  PUSHBUTTON1->setGeometry(dialogUnitsToPixels(font, 83, 40, 58, 13));
}
}  // namespace gen

PRINTABORTDIALOG::PRINTABORTDIALOG(QWidget* owner, rt::PRINTER* printer, const QString& text)
    : gen::PRINTABORTDIALOG(owner), printer_(printer) {
  if (!text.isEmpty()) setWindowTitle(windowTitle() + QLatin1Char(' ') + text);
  setModal(false);
  connect(PUSHBUTTON1, &QPushButton::clicked, this, [this] { BUTTONCLICK(); });
  // Closing by the frame cancels as the button does.
  connect(this, &QDialog::rejected, this, [this] {
    if (!ended_ && printer_) printer_->ABORT();
    ended_ = true;
  });
  show();
  repaint();
  setCursor(Qt::BusyCursor);
}

void PRINTABORTDIALOG::BUTTONCLICK() {
  if (printer_ && !ended_) printer_->ABORT();
  ENDDIALOG(1);
}

void PRINTABORTDIALOG::ENDDIALOG(int result) {
  const bool first = !ended_;
  ended_ = true;
  setCursor(Qt::ArrowCursor);
  if (first) done(result);
}
