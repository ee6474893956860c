/*
 * Builds a small pop-up with a line of text and a bar that starts hidden, and turns step counts
 * into whole percentages for that bar. AKTIVATEPROGRESSBAR has to give a total above 0 first,
 * since MOVEPROGRESSBAR ignores steps until then. Texts, totals and steps also go to the current
 * ScopedBusyRecorder, if there is one.
 */
#include "framework/busywindow.h"

#include <QLabel>
#include <QProgressBar>

namespace gen {

BESCHAEFTIGT::BESCHAEFTIGT(QWidget* owner) : ZIMODLGWINDOW(owner, false) {
  // A pop-up with a caption bar, without system menu and close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  const QRect frame = dluToPixels(QRect(5, 16, 258, 59), dialogFont());
  resize(frame.size());
  oDCProgressBar = addControl(new QProgressBar(this), 100, QStringLiteral("PROGRESSBAR"),
                              rt::HYPERLABEL(rt::Symbol("PROGRESSBAR")));
  placeDlu(oDCProgressBar, QRect(24, 44, 196, 12));
  oDCProgressBar->setTextVisible(false);
  oDCFixText = addControl(new QLabel(QStringLiteral("Fixed Text"), this), 101, QStringLiteral("FIXTEXT"),
                          rt::HYPERLABEL(rt::Symbol("FIXTEXT"), QStringLiteral("Fixed Text")));
  placeDlu(oDCFixText, QRect(8, 7, 243, 28));
  oDCFixText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  oDCFixText->setWordWrap(true);
  QPalette p = oDCFixText->palette();
  p.setColor(QPalette::WindowText, Qt::black);
  oDCFixText->setPalette(p);
  setWindowTitle(QStringLiteral("Der PC arbeitet"));
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_BESCHAEFTIGT"), QStringLiteral("Der PC arbeitet")));
}

}  // namespace gen

BESCHAEFTIGT::BESCHAEFTIGT(QWidget* owner, const QString& text) : gen::BESCHAEFTIGT(owner) {
  oDCProgressBar->hide();
  show();
  oDCFixText->setText(text.isEmpty() ? QStringLiteral("Der PC arbeitet") : text);
  if (ScopedBusyRecorder* r = ScopedBusyRecorder::current()) r->texts.append(oDCFixText->text());
}

namespace {
ScopedBusyRecorder* g_busyRecorder = nullptr;
}

ScopedBusyRecorder::ScopedBusyRecorder() : previous_(g_busyRecorder) { g_busyRecorder = this; }
// Recorders nest, so they must end in reverse order of creation: each puts back the one that was
// current when it was made.
ScopedBusyRecorder::~ScopedBusyRecorder() { g_busyRecorder = previous_; }
ScopedBusyRecorder* ScopedBusyRecorder::current() { return g_busyRecorder; }

QString BESCHAEFTIGT::text() const { return oDCFixText->text(); }

// Unlike in the constructor, an empty text is shown as it is, without the default.
void BESCHAEFTIGT::showText(const QString& text) {
  oDCFixText->setText(text);
  if (ScopedBusyRecorder* r = ScopedBusyRecorder::current()) r->texts.append(text);
}

void BESCHAEFTIGT::AKTIVATEPROGRESSBAR(quint32 total) {
  oDCProgressBar->setRange(1, 100);
  total_ = total;
  oDCProgressBar->show();
  if (ScopedBusyRecorder* r = ScopedBusyRecorder::current()) r->totals.push_back(total);
}

void BESCHAEFTIGT::MOVEPROGRESSBAR(quint32 done) {
  // Without a total there is nothing to show a share of.
  if (total_ == 0) return;
  // Recorded before the check for a repeated percentage, so steps that leave the bar alone are
  // listed too.
  if (ScopedBusyRecorder* r = ScopedBusyRecorder::current()) r->steps.push_back(done);
  // Rounds down: 100 of 300 gives 33. The product needs 64 bits, as done times 100 no longer fits
  // in 32 from 42949673 on.
  const quint64 percent = quint64(done) * 100u / total_;
  const quint32 position = quint32(qMin<quint64>(percent, 0xFFFFFFFFu));
  if (position == position_) return;
  position_ = position;
  ++writes_;
  // Positions beyond the range show as a full bar, those below as empty.
  oDCProgressBar->setValue(int(qBound<quint32>(quint32(oDCProgressBar->minimum()), position,
                                               quint32(oDCProgressBar->maximum()))));
}

quint32 BESCHAEFTIGT::PROGRESSBARPOSITION() const {
  // Goes back from percent to steps, so the rounding shows: 100 of 300 was kept as 33 and comes
  // back as 99.
  return total_ == 0 ? 0 : quint32(quint64(position_) * total_ / 100u);
}
