#include "framework/bubbletip.h"

#include "platform/outside/screenmetrics.h"
#include "runtime/core/strings.h"
#include "runtime/gui/drawing.h"

#include <QFontMetrics>
#include <QPainter>

BUBBLETIP::BUBBLETIP(QWidget* owner) : QWidget(owner) {
  setFont(rt::FONT::predefined(9).qfont());
  setAutoFillBackground(false);
  // A note, never a target: the pointer over it is still over its owner.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QWidget::hide();
}

QString BUBBLETIP::line(int number) const { return rt::MemoLine(text_, lineLength_, number, 2, true); }

QString BUBBLETIP::setMELDUNG(const QString& text) {
  text_ = text;
  textWidth_ = 0;
  widest_ = 0;
  lines_ = text.isEmpty() ? 0 : rt::MLCount(text, lineLength_, 2, true);
  const QFontMetrics metrics(font());
  for (int i = 1; i <= lines_; ++i) {
    // The text of the line, not the blanks that pad it to the line length.
    const int w = metrics.horizontalAdvance(rt::RTrim(line(i)));
    if (w > textWidth_) {
      textWidth_ = w;
      widest_ = i;
    }
  }
  lineHeight_ = lines_ > 0 ? metrics.height() : 0;
  if (lines_ == 0) textWidth_ = 0;
  REPOSITIONRESIZE();
  return text;
}

rt::POINT BUBBLETIP::setPOSITION(rt::POINT requested) {
  requested_ = requested;
  REPOSITIONRESIZE();
  return requested;
}

void BUBBLETIP::REPOSITIONRESIZE() {
  // The lines stand 2 pixels inside the bubble's edges: it is as large as
  // they are and those margins, so that the last line shows whole.
  const int margins = lines_ > 0 ? 2 * kMargin : 0;
  const int W = textWidth_ + margins, H = lines_ * lineHeight_ + margins;
  QWidget* owner = parentWidget();
  const int OW = owner ? owner->width() : 0, OH = owner ? owner->height() : 0;
  const int C = platform::GetSystemMetrics(platform::SM_CYCAPTION);
  int x = requested_.x, y = requested_.y;
  if (OW < x + W) x = OW - W - 5;
  if (x < 0) x = 5;
  if (OH - C < y + H) y = OH - H - C - 5;
  if (y < 0) y = 5;
  origin_ = {x, y};
  resize(W, H);
}

void BUBBLETIP::SHOW() {
  if (origin_.x > 0 || origin_.y > 0) {
    const int OH = parentWidget() ? parentWidget()->height() : 0;
    move(rt::toQt(origin_, OH, height()));
  }
  show();
  raise();
  visible_ = true;
}

void BUBBLETIP::HIDE() {
  hide();
  visible_ = false;
}

void BUBBLETIP::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), rt::COLOR(rt::COLORYELLOW).qcolor());
  p.setPen(rt::COLOR(rt::COLORBLACK).qcolor());
  const QFontMetrics metrics(font());
  // Line i's lower-left corner at (2, H - i x line height - 2), y upwards.
  for (int i = 1; i <= lines_; ++i) {
    const int top = height() - (height() - i * lineHeight_ - kMargin) - lineHeight_;
    p.drawText(QPoint(kMargin, top + metrics.ascent()), line(i));
  }
}
