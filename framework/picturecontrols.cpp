#include "framework/picturecontrols.h"

#include "bitmaplib/bildkit.h"
#include "runtime/core/messages.h"
#include "runtime/gui/drawing.h"
#include "shell/services/helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <cmath>

namespace {

std::uint32_t rd32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t rd16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

std::uint32_t colorsOfBits(unsigned bits) {
  if (bits >= 32) return 16777216u;
  return std::uint32_t(1) << bits;
}

bool fileExists(const QString& name) { return !name.isEmpty() && QFileInfo(name).isFile(); }

// A layout item's place, or the owner's whole area when there is none.
void takePlace(QWidget* self, QWidget* placeholder) {
  if (!placeholder) return;
  self->setGeometry(placeholder->geometry());
  placeholder->hide();
}

}  // namespace

BITMAPDIMENSION::BITMAPDIMENSION(const QString& fileName) : file_(fileName) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray head = file.read(54);
  if (!head.startsWith("BM")) {
    const QSize s = platform::fabImageSize(fileName);
    if (s.isValid()) {
      width = s.width();
      height = s.height();
    }
    return;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
  if (head.size() >= 26 && rd32(p + 14) == 12) {  // core header
    width = rd16(p + 18);
    height = rd16(p + 20);
    colors_ = colorsOfBits(rd16(p + 24));
    return;
  }
  if (head.size() < 50) return;
  // Width and height are read as unsigned numbers into the size.
  width = int(rd32(p + 18));
  height = int(rd32(p + 22));
  const std::uint32_t compression = rd32(p + 30);
  compressed_ = compression == 1 || compression == 2;
  resolution_ = std::uint32_t(std::floor(double(rd32(p + 38)) / 39.37007874016 + 0.5));
  colors_ = rd32(p + 46);
  if (colors_ == 0) colors_ = colorsOfBits(rd16(p + 28));
}

double GETZOOMFAKTOR(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
  if (pictureWidth == 0 || pictureHeight == 0) return 1.0;
  return std::min(double(boxHeight) / double(pictureHeight), double(boxWidth) / double(pictureWidth));
}

void PRINTFABDIB(QPainter* printer, platform::HGLOBAL dib, int x, int y, int width, int height) {
  if (!printer || !dib) return;
  printer->save();
  printer->resetTransform();  // device pixels, whatever mapping is in force
  platform::FabDIBStretchDrawDC(dib, printer, x, y, width, height);
  printer->restore();
}

namespace {
std::uint16_t clamp16(std::int32_t v) { return std::uint16_t(std::clamp<std::int32_t>(v, 0, 65535)); }
}  // namespace

std::uint16_t DIBHEIGHT(platform::HGLOBAL dib) {
  const void* p = platform::GlobalLock(dib);
  if (!p) return 0;
  const std::int32_t h = DIBHeight(p);
  platform::GlobalUnlock(dib);
  return clamp16(h);
}

std::uint16_t DIBWIDTH(platform::HGLOBAL dib) {
  const void* p = platform::GlobalLock(dib);
  if (!p) return 0;
  const std::int32_t w = DIBWidth(p);
  platform::GlobalUnlock(dib);
  return clamp16(w);
}

// ---------------------------------------------------------------- printout

DIBPRINTER::DIBPRINTER(const QString& jobName, QPrinter* device) : job_(jobName), device_(device) {}

DIBPRINTER::~DIBPRINTER() { DESTROY(); }

bool DIBPRINTER::ISVALID() const { return device_ && device_->isValid(); }

platform::HGLOBAL DIBPRINTER::setDIB(const QString& fileName) {
  file_ = fileName;
  if (owner_ && dib_) platform::FabDIBDelete(dib_);
  dib_ = platform::FabDIBCreateFromFile(fileName);
  owner_ = true;
  if (dib_) hasPicture_ = true;
  return dib_;
}

platform::HGLOBAL DIBPRINTER::setDIB(platform::HGLOBAL dib) {
  if (owner_ && dib_ && dib_ != dib) platform::FabDIBDelete(dib_);
  dib_ = dib;
  owner_ = false;
  if (dib_) hasPicture_ = true;
  return dib_;
}

void DIBPRINTER::PRINTEREXPOSE(QPainter& painter, int canvasWidth, int canvasHeight) {
  if (!hasPicture_ || !dib_) return;
  QFont font(rt::mapFontFace(QStringLiteral("Arial")), 14);
  font.setBold(true);
  painter.setFont(font);
  const QFontMetrics metrics(font, painter.device());
  const int textWidth = metrics.horizontalAdvance(title_);
  const int textHeight = metrics.height();
  // The runtime counts y upwards to the text's lower edge; on the page the
  // top of the title lies 10 % of the printable height below the top edge.
  const int x = int((canvasWidth - textWidth) / 2.0);
  const int yUp = int(canvasHeight - textHeight - canvasHeight * 0.1);
  const int top = canvasHeight - yUp - textHeight;
  painter.drawText(QRect(x, top, textWidth, textHeight), Qt::AlignLeft | Qt::AlignTop, title_);

  platform::BITMAPINFOHEADER info;
  platform::FabDIBGetInfo(dib_, &info);
  const int boxWidth = int(canvasWidth * 0.7), boxHeight = int(canvasHeight * 0.7);
  const rt::DIMENSION printed =
      GETZOOMEDDIMENSION(std::max(0, info.biWidth), std::abs(info.biHeight), boxWidth, boxHeight);
  const int px = (canvasWidth - printed.width) / 2;
  const int pyUp = (canvasHeight - printed.height) / 2;
  const int py = canvasHeight - pyUp - printed.height;
  PRINTFABDIB(&painter, dib_, px, py, printed.width, printed.height);
  if (owner_) {
    platform::FabDIBDelete(dib_);
    dib_ = nullptr;
  }
}

bool DIBPRINTER::START() {
  if (!ISVALID() || !hasPicture_ || !dib_) return false;
  device_->setDocName(job_);
  QPainter painter;
  if (!painter.begin(device_)) return false;
  PRINTEREXPOSE(painter, device_->width(), device_->height());
  painter.end();
  return true;
}

void DIBPRINTER::DESTROY() {
  if (dib_ && owner_) platform::FabDIBDelete(dib_);
  dib_ = nullptr;
}

// ---------------------------------------------------------------- controls

BILDCONTROLABSTR::BILDCONTROLABSTR(QWidget* owner, int controlId, QWidget* placeholder)
    : QWidget(owner), bild_(QString()), id_(controlId), owner_(owner) {
  QWidget::hide();
  takePlace(this, placeholder);
}

bool BILDCONTROLABSTR::setAKTIV(bool on) {
  active_ = on;
  repaint();
  return on;
}

void BILDCONTROLABSTR::setMAXDIM(rt::DIMENSION box) {
  box_ = box;
  hasBox_ = true;
}

BILDCONTROLABSTR* BILDCONTROLABSTR::BILDPUT(const QVariant& picture) {
  if (picture.typeId() == QMetaType::QString) {
    const QString name = picture.toString().trimmed();
    bild_ = fileExists(name) ? name : QString();
  } else {
    bild_ = picture;
  }
  return this;
}

void BILDCONTROLABSTR::DISABLE() {
  const QVariant kept = bild_;
  bild_ = QString();
  active_ = true;
  repaint();
  active_ = false;
  bild_ = kept;
}

void BILDCONTROLABSTR::ENABLE() {
  active_ = true;
  repaint();
}

void BILDCONTROLABSTR::SIZECONTROL() {
  const rt::DIMENSION d = GETBITMAPDIMENSION();
  if (!hasBox_) return;
  // The top-left corner stays where the layout put the control.
  resize(rt::toQSize(GETZOOMEDDIMENSION(d.width, d.height, box_.width, box_.height)));
}

void BILDCONTROLABSTR::SHOW() {
  if (shown_) return;
  QWidget::show();
  shown_ = true;
}

void BILDCONTROLABSTR::HIDE() {
  if (!shown_) return;
  QWidget::hide();
  shown_ = false;
}

void BILDCONTROLABSTR::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (auto* receiver = dynamic_cast<ImageControlClickReceiver*>(owner_.data()))
    receiver->ZIMOIMAGEWINDOWCONTROLCLICKED(id_);
}

namespace {
bool bildEmpty(const QVariant& v) {
  return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}
void erase(QWidget* w, QPainter& p) { p.fillRect(w->rect(), w->palette().window()); }
}  // namespace

ZIMOIMAGEWINDOWCONTROL::ZIMOIMAGEWINDOWCONTROL(QWidget* owner, int controlId, QWidget* placeholder)
    : BILDCONTROLABSTR(owner, controlId, placeholder) {
  SHOW();
}

BILDCONTROLABSTR* ZIMOIMAGEWINDOWCONTROL::BILDPUT(const QVariant& picture) {
  BILDCONTROLABSTR::BILDPUT(picture);
  if (hasBox() && active_ && !bildEmpty(bild_)) SIZECONTROL();
  // Shown with the window's next paint (a record move puts a picture up
  // with every move, and paints once).
  update();
  return this;
}

rt::DIMENSION ZIMOIMAGEWINDOWCONTROL::GETBITMAPDIMENSION() {
  const BITMAPDIMENSION d(bild_.toString());
  return {d.width, d.height};
}

void ZIMOIMAGEWINDOWCONTROL::paintEvent(QPaintEvent*) {
  if (!active_) return;
  QPainter p(this);
  erase(this, p);
  if (bildEmpty(bild_)) return;
  const QImage image = platform::fabReadImage(bild_.toString());
  if (!image.isNull()) p.drawImage(rect(), image);
}

ZIMOIMAGEOBJECTWINDOWCONTROL::ZIMOIMAGEOBJECTWINDOWCONTROL(QWidget* owner, int controlId, QWidget* placeholder)
    : BILDCONTROLABSTR(owner, controlId, placeholder) {
  SHOW();
}

BILDCONTROLABSTR* ZIMOIMAGEOBJECTWINDOWCONTROL::BILDPUT(const QVariant& picture) {
  BILDCONTROLABSTR::BILDPUT(picture);
  if (hasBox() && active_ && !bildEmpty(bild_)) SIZECONTROL();
  // Shown with the window's next paint (a record move puts a picture up
  // with every move, and paints once).
  update();
  return this;
}

rt::DIMENSION ZIMOIMAGEOBJECTWINDOWCONTROL::GETBITMAPDIMENSION() {
  if (bild_.canConvert<QPixmap>()) return rt::fromQSize(bild_.value<QPixmap>().size());
  if (bild_.canConvert<QImage>()) return rt::fromQSize(bild_.value<QImage>().size());
  return {};
}

void ZIMOIMAGEOBJECTWINDOWCONTROL::paintEvent(QPaintEvent*) {
  if (!active_ || bildEmpty(bild_)) return;
  QPainter p(this);
  if (bild_.typeId() == QMetaType::QPixmap) p.drawPixmap(0, 0, bild_.value<QPixmap>());
  else if (bild_.typeId() == QMetaType::QImage) p.drawImage(0, 0, bild_.value<QImage>());
}

ZIMOIMAGEWINDOWDIBCONTROL::ZIMOIMAGEWINDOWDIBCONTROL(QWidget* owner, int controlId, QWidget* placeholder)
    : BILDCONTROLABSTR(owner, controlId, placeholder) {
  SHOW();
}

ZIMOIMAGEWINDOWDIBCONTROL::~ZIMOIMAGEWINDOWDIBCONTROL() { release(); }

void ZIMOIMAGEWINDOWDIBCONTROL::release() {
  if (dib_) DestroyDIB(dib_);
  dib_ = nullptr;
}

void ZIMOIMAGEWINDOWDIBCONTROL::DISABLE() {
  BILDCONTROLABSTR::DISABLE();
  release();  // also when the form is not on screen and nothing was painted
}

BILDCONTROLABSTR* ZIMOIMAGEWINDOWDIBCONTROL::BILDPUT(const QVariant& picture) {
  BILDCONTROLABSTR::BILDPUT(picture);
  if (active_ && !bildEmpty(bild_)) {
    release();
    platform::FabPaintShowErrors(true);
    dib_ = platform::FabDIBCreateFromFile(bild_.toString());
    if (!dib_) {
      rt::messages().show(rt::requestFromWinStyle(QStringLiteral("Error reading image"), QStringLiteral("ERROR "), 16));
    } else if (platform::FabPaintLastError() > 0) {
      rt::messages().show(rt::requestFromWinStyle(platform::FabPaintLastErrorMsg(),
                                                  QStringLiteral("ERROR %1").arg(platform::FabPaintLastError()), 0));
    } else {
      SIZECONTROL();
    }
  }
  repaint();
  return this;
}

rt::DIMENSION ZIMOIMAGEWINDOWDIBCONTROL::GETBITMAPDIMENSION() {
  platform::BITMAPINFOHEADER info;
  platform::FabDIBGetInfo(dib_, &info);
  height_ = std::max(0, info.biHeight);
  width_ = std::max(0, info.biWidth);
  return {width_, height_};
}

void ZIMOIMAGEWINDOWDIBCONTROL::paintEvent(QPaintEvent*) {
  if (!active_) return;
  QPainter p(this);
  if (!bildEmpty(bild_) && dib_) {
    erase(this, p);
    // A picture without width or height has no scale: nothing is drawn.
    if (width_ <= 0 || height_ <= 0) return;
    double scale = std::max(double(width()) / width_, double(height()) / height_);
    if (scale == 0) scale = 0.1;
    platform::FabDIBStretch(dib_, &p, width_, height_, scale);
    return;
  }
  erase(this, p);
  release();
}

ZIMODIBFABCTRL::ZIMODIBFABCTRL(QWidget* owner, int controlId, QWidget* placeholder)
    : platform::FABPAINTLIBCTRL(owner, controlId) {
  takePlace(this, placeholder);
  setIMAGEFIT(false);
}

void ZIMODIBFABCTRL::setMAXDIM(rt::DIMENSION box) {
  box_ = box;
  hasBox_ = true;
}

rt::DIMENSION ZIMODIBFABCTRL::GETBITMAPDIMENSION(const platform::FABPAINTLIB& image) const {
  return {image.WIDTH(), image.HEIGHT()};
}

void ZIMODIBFABCTRL::SIZECONTROL(const platform::FABPAINTLIB& image) {
  const rt::DIMENSION d = GETBITMAPDIMENSION(image);
  setZOOM(GETZOOMFAKTOR(d.width, d.height, box_.width, box_.height));
  resize(rt::toQSize(GETZOOMEDDIMENSION(d.width, d.height, box_.width, box_.height)));
}

void ZIMODIBFABCTRL::BILDPUT(const QString& fileName) {
  auto image = std::make_shared<platform::FABPAINTLIB>(fileName, this);
  if (hasBox_) SIZECONTROL(*image);
  setIMAGE(std::move(image));
}

void ZIMODIBFABCTRL::MOUSEBUTTONDOWN(QMouseEvent* event) {
  if (auto* receiver = dynamic_cast<ImageControlClickReceiver*>(parentWidget())) {
    // The click is the control's: the window beneath does not take it again.
    if (event) event->accept();
    receiver->ZIMOIMAGEWINDOWCONTROLCLICKED(CONTROLID());
  }
}

// ------------------------------------------------- child-window control

ZIMOIMAGECHILDWINDOWDIBCONTROL::ZIMOIMAGECHILDWINDOWDIBCONTROL(QWidget* owner) : QWidget(owner) { show(); }

void ZIMOIMAGECHILDWINDOWDIBCONTROL::BILDPUT(const QString& fileName) {
  const QString name = fileName.trimmed();
  if (name == file_) return;
  file_ = fileExists(name) ? name : QString();
  systemName_ = QFile::encodeName(file_);
  repaint();
}

void ZIMOIMAGECHILDWINDOWDIBCONTROL::DISABLE() {
  const QString kept = file_;
  file_.clear();
  systemName_.clear();
  active_ = true;
  repaint();
  active_ = false;
  file_ = kept;
  systemName_ = QFile::encodeName(file_);
}

void ZIMOIMAGECHILDWINDOWDIBCONTROL::ENABLE() {
  active_ = true;
  repaint();
}

void ZIMOIMAGECHILDWINDOWDIBCONTROL::paintEvent(QPaintEvent*) {
  if (!active_) return;
  ++paints_;
  QPainter p(this);
  erase(this, p);  // also when the file is there but no picture could be read
  if (file_.isEmpty()) return;
  HDIB dib = LoadDIB(systemName_.constData());
  if (!dib) return;
  HPALETTE palette = CreateDIBPalette(dib);
  const BILDKIT_RECT dest{0, 0, width(), height()};
  const BILDKIT_RECT source{0, 0, DIBWIDTH(dib), DIBHEIGHT(dib)};
  PaintDIB(&p, &dest, dib, &source, palette);
  DeleteObject(palette);
  DestroyDIB(dib);
}

void ZIMOIMAGECHILDWINDOWDIBCONTROL::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (auto* receiver = dynamic_cast<ChildImageControlClickReceiver*>(owner_.data()))
    receiver->ZIMOIMAGEWINDOWCONTROLCLICKED(this);
}
