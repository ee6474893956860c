/*
 * Holds a picture file and paints it in a widget. The constructor settles how the file is treated:
 * a large JPEG is only measured from its header and decoded on demand, anything else is decoded at
 * once. Painting works out a target rectangle and asks the picture for pixels of that size, which
 * for large JPEGs come from a cache shared by all picture objects. The control's setters store a
 * value and request a repaint.
 */
#include "platform/imagekit/fabpaintlib.h"

#include "platform/imagekit/imagekit.h"

#include <QCache>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace platform {
namespace {

// JPEGs above this many pixels are decoded at their display size.
constexpr qint64 kScaledAbove = 1000LL * 1000;

int decodes = 0;

// Cost in pixels; about 48 million pixels of shown pictures stay cached.
QCache<QString, QImage>& displayCache() {
  static QCache<QString, QImage> cache(48 * 1000 * 1000);
  return cache;
}

}  // namespace

FABPAINTLIB::FABPAINTLIB(const QString& fileName, QObject*) : file_(fileName) {
  const QSize header = fabImageSize(fileName);
  if (!header.isValid()) return;
  QFile file(fileName);
  QByteArray format;
  if (file.open(QIODevice::ReadOnly)) {
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    format = reader.format();
  }
  modified_ = QFileInfo(fileName).lastModified();
  // A JPEG of 1000 by 1000 is still decoded now, one of 1001 by 1000 is not. In the deferred case
  // size_ rests on the header alone.
  if (format == "jpeg" && qint64(header.width()) * header.height() > kScaledAbove) {
    scaledDecoding_ = true;
    size_ = header;
    return;
  }
  // Everything else is decoded now, so that a damaged file has no size.
  QImage decoded = fabReadImage(fileName);
  if (decoded.isNull()) return;
  size_ = decoded.size();
  full_ = decoded;
}

QImage FABPAINTLIB::image() const {
  // A failed read is stored as a null image too, so the file is not tried again.
  if (!full_) full_ = size_.isEmpty() ? QImage() : fabReadImage(file_);
  return *full_;
}

QImage FABPAINTLIB::displayImage(QSize shown) const {
  if (size_.isEmpty() || shown.isEmpty()) return {};
  // Scaling needs both sides smaller than the picture, the same condition fabReadImage applies.
  if (!scaledDecoding_ || shown.width() >= size_.width() || shown.height() >= size_.height()) return image();
  const QString key = QStringLiteral("%1|%2x%3|%4")
                          .arg(file_)
                          .arg(shown.width())
                          .arg(shown.height())
                          .arg(modified_.toMSecsSinceEpoch());
  if (QImage* cached = displayCache().object(key)) return *cached;
  ++decodes;
  QImage scaled = fabReadImage(file_, shown);
  if (scaled.isNull()) return {};
  // The cache owns the new QImage. QCache drops an object at once if it costs more than the
  // maximum, hence the cap.
  displayCache().insert(key, new QImage(scaled), int(std::min<qint64>(qint64(scaled.width()) * scaled.height(),
                                                                      displayCache().maxCost())));
  return scaled;
}

int FABPAINTLIB::displayDecodes() { return decodes; }
void FABPAINTLIB::clearDisplayCache() { displayCache().clear(); }

FABPAINTLIBCTRL::FABPAINTLIBCTRL(QWidget* owner, int controlId) : QWidget(owner), id_(controlId) {}

void FABPAINTLIBCTRL::setIMAGE(FabImage image) {
  image_ = std::move(image);
  update();
}

void FABPAINTLIBCTRL::setIMAGEFIT(bool on) {
  fit_ = on;
  update();
}

void FABPAINTLIBCTRL::setZOOM(double zoom) {
  zoom_ = zoom;
  update();
}

void FABPAINTLIBCTRL::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  if (!image_ || image_->isNull()) return;
  const QRect target = fit_ ? rect()
                            : QRect(0, 0, qRound(image_->WIDTH() * zoom_), qRound(image_->HEIGHT() * zoom_));
  const QImage shown = image_->displayImage(target.size());
  if (shown.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, shown);
}

void FABPAINTLIBCTRL::mousePressEvent(QMouseEvent* event) {
  // The base handler ignores the event, so it runs first and a subclass can still accept it in
  // MOUSEBUTTONDOWN.
  QWidget::mousePressEvent(event);
  MOUSEBUTTONDOWN(event);
}

}  // namespace platform
