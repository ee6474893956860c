#include "shell/main/background.h"

#include "runtime/gui/drawing.h"

#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QPaintEvent>
#include <QPainter>

MdiBackground::MdiBackground(QMdiArea* area) : QObject(area), area_(area), viewport_(area->viewport()) {
  plainBrush_ = area_->background();
  viewport_->installEventFilter(this);
}

void MdiBackground::setGradient(const QString& caption) {
  mode_ = BackgroundMode::Gradient;
  text_ = caption;
  apply();
}

bool MdiBackground::setPicture(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  QImage img(path);
  if (img.isNull()) return false;
  picture_ = img;
  mode_ = BackgroundMode::Picture;
  text_ = path;
  apply();
  return true;
}

void MdiBackground::setPlain() {
  mode_ = BackgroundMode::Plain;
  text_.clear();
  picture_ = QImage();
  apply();
}

void MdiBackground::apply() {
  // The area fills with its brush after our painter ran; no brush leaves ours.
  area_->setBackground(mode_ == BackgroundMode::Plain ? plainBrush_ : QBrush(Qt::NoBrush));
  viewport_->update();
}

void MdiBackground::paintGradient(QPainter& p, int width, int height) {
  for (int i = 1; i <= height; ++i) {
    const int c = qMax((255 * i) / height, 1);
    p.fillRect(QRect(0, i - 1, width, 1), QColor(0, 255 - c, 255 - c));
  }
}

void MdiBackground::paintCaption(QPainter& p, const QRect& rect, const QString& caption, int dpiY) {
  QFont f(rt::mapFontFace("Times New Roman"));
  f.setBold(true);
  f.setItalic(true);
  f.setPixelSize((40 * dpiY) / 72);
  p.save();
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(rect.translated(6, 6), Qt::AlignCenter | Qt::TextSingleLine, caption);
  p.setPen(Qt::white);
  p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, caption);
  p.restore();
}

bool MdiBackground::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport_ || mode_ == BackgroundMode::Plain) return false;
  if (event->type() == QEvent::Paint) {
    QWidget* vp = viewport_;
    QPainter p(vp);
    if (mode_ == BackgroundMode::Gradient) {
      paintGradient(p, vp->width(), vp->height());
      paintCaption(p, vp->rect(), text_, vp->logicalDpiY());
    } else {
      p.drawImage(vp->rect(), picture_);
    }
  }
  if (event->type() == QEvent::Resize) viewport_->update();
  return false;
}
