#pragma once
// Pictures in forms: the header reader BITMAPDIMENSION, the fitting scale
// GETZOOMFAKTOR, the one-page picture printout DIBPRINTER and the picture
// controls that show a record's picture fitted into a box and report clicks
// to their owner.
//
// Packed DIBs (platform/globalmem blocks) come from the bitmap library and
// from the image kit alike; DestroyDIB and FabDIBDelete free either kind.
#include "platform/imagekit/fabpaintlib.h"
#include "platform/imagekit/imagekit.h"
#include "runtime/gui/geometry.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>

class QPainter;
class QPrinter;

// The size, colours, resolution and compression of a picture file. For a
// file that starts with "BM" they come from its bitmap header:
//   - a 40-byte (or longer) info header: the exact header fields;
//   - a 12-byte core header: width, height and 2^bits colours, resolution 0,
//     not compressed;
//   - a file too short for its headers: all zero;
//   - 32 bits per pixel with no colour count: 16 777 216 colours (the 24
//     colour bits; 2^32 does not fit the count).
// Any other picture: width and height from the image kit, colours,
// resolution 0 and not compressed. A file that cannot be opened or read:
// all zero.
class BITMAPDIMENSION : public rt::DIMENSION {
 public:
  explicit BITMAPDIMENSION(const QString& fileName);
  QString fileName() const { return file_; }
  std::uint32_t COLORS() const { return colors_; }
  std::uint32_t RESOLUTION() const { return resolution_; }
  bool COMPRESSED() const { return compressed_; }

 private:
  QString file_;
  std::uint32_t colors_ = 0;
  std::uint32_t resolution_ = 0;
  bool compressed_ = false;
};

// The scale that fits a picture into a box: the smaller of the two ratios,
// 1.0 for a picture without width or height.
double GETZOOMFAKTOR(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

// Draws an image-kit picture stretched into a rectangle of a printer's page,
// in device pixels (y downwards); a null picture draws nothing.
void PRINTFABDIB(QPainter* printer, platform::HGLOBAL dib, int x, int y, int width, int height);

// Height and width of a packed DIB through the bitmap library, as 16-bit
// numbers: negative values count as 0, values above 65 535 as 65 535.
std::uint16_t DIBHEIGHT(platform::HGLOBAL dib);
std::uint16_t DIBWIDTH(platform::HGLOBAL dib);

// A one-page print job: a bold 14-point title centred across the page with
// its top 10 % of the printable height below the top edge, and the picture
// scaled into 70 % x 70 % of the printable area, centred on the page.
class DIBPRINTER {
 public:
  DIBPRINTER(const QString& jobName, QPrinter* device);
  ~DIBPRINTER();
  DIBPRINTER(const DIBPRINTER&) = delete;
  DIBPRINTER& operator=(const DIBPRINTER&) = delete;

  bool ISVALID() const;
  // A file name: the printer loads its own copy and releases it. A handle:
  // borrowed, it stays the caller's.
  platform::HGLOBAL setDIB(const QString& fileName);
  platform::HGLOBAL setDIB(platform::HGLOBAL dib);
  void setTITEL(const QString& title) { title_ = title; }
  // Prints the page; false when nothing could be printed.
  bool START();
  // Releases the picture it owns.
  void DESTROY();

  // The page itself, on any painter whose device is the page (tests).
  void PRINTEREXPOSE(QPainter& painter, int canvasWidth, int canvasHeight);
  platform::HGLOBAL dib() const { return dib_; }

 private:
  QString job_;
  QPrinter* device_ = nullptr;
  QString file_;
  QString title_;
  bool owner_ = false;
  platform::HGLOBAL dib_ = nullptr;
  bool hasPicture_ = false;
};

// What an owner window implements to hear of clicks on its picture controls.
class ImageControlClickReceiver {
 public:
  virtual ~ImageControlClickReceiver() = default;
  virtual void ZIMOIMAGEWINDOWCONTROLCLICKED(int controlId) = 0;
};

// The base of the file and object picture controls: it takes the place of
// a layout item (its geometry), keeps the picture in BILD, the active
// switch, the bounding box and the owner, and reports clicks.
class BILDCONTROLABSTR : public QWidget {
  Q_OBJECT
 public:
  // Takes the place and size of `placeholder` (the layout item), when given.
  BILDCONTROLABSTR(QWidget* owner, int controlId, QWidget* placeholder = nullptr);

  QVariant BILD() const { return bild_; }
  bool AKTIV() const { return active_; }
  bool setAKTIV(bool on);
  void setMAXDIM(rt::DIMENSION box);
  bool hasBox() const { return hasBox_; }
  rt::DIMENSION box() const { return box_; }
  int CONTROLID() const { return id_; }
  QObject* OWNER() const { return owner_; }
  void setOWNER(QObject* owner) { owner_ = owner; }

  // Text: trimmed, kept when such a file exists, else "". Anything else as is.
  virtual BILDCONTROLABSTR* BILDPUT(const QVariant& picture);
  virtual void DISABLE();
  virtual void ENABLE();
  void SIZECONTROL();
  void SHOW();
  void HIDE();
  bool isShown() const { return shown_; }
  void INVALIDATE() { update(); }
  void REPAINT() { repaint(); }
  virtual rt::DIMENSION GETBITMAPDIMENSION() = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  QVariant bild_;
  bool active_ = true;

 private:
  int id_ = 0;
  QPointer<QObject> owner_;
  rt::DIMENSION box_;
  bool hasBox_ = false;
  bool shown_ = false;
};

// A bitmap file painted stretched over the control; its size from the
// file's header.
class ZIMOIMAGEWINDOWCONTROL : public BILDCONTROLABSTR {
  Q_OBJECT
 public:
  ZIMOIMAGEWINDOWCONTROL(QWidget* owner, int controlId, QWidget* placeholder = nullptr);
  BILDCONTROLABSTR* BILDPUT(const QVariant& picture) override;
  rt::DIMENSION GETBITMAPDIMENSION() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A drawing object (a QPixmap or QImage) drawn by the control.
class ZIMOIMAGEOBJECTWINDOWCONTROL : public BILDCONTROLABSTR {
  Q_OBJECT
 public:
  ZIMOIMAGEOBJECTWINDOWCONTROL(QWidget* owner, int controlId, QWidget* placeholder = nullptr);
  BILDCONTROLABSTR* BILDPUT(const QVariant& picture) override;
  rt::DIMENSION GETBITMAPDIMENSION() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A picture file of any format the image kit reads, held as a packed DIB.
class ZIMOIMAGEWINDOWDIBCONTROL : public BILDCONTROLABSTR {
  Q_OBJECT
 public:
  ZIMOIMAGEWINDOWDIBCONTROL(QWidget* owner, int controlId, QWidget* placeholder = nullptr);
  ~ZIMOIMAGEWINDOWDIBCONTROL() override;
  BILDCONTROLABSTR* BILDPUT(const QVariant& picture) override;
  // Paints empty and so releases the held picture.
  void DISABLE() override;
  rt::DIMENSION GETBITMAPDIMENSION() override;
  platform::HGLOBAL picture() const { return dib_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void release();
  platform::HGLOBAL dib_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// The image kit's display control with the picture controls' interface: a
// new image per BILDPUT, fitted into the box and drawn at the fitting zoom.
class ZIMODIBFABCTRL : public platform::FABPAINTLIBCTRL {
  Q_OBJECT
 public:
  ZIMODIBFABCTRL(QWidget* owner, int controlId, QWidget* placeholder = nullptr);
  void BILDPUT(const QString& fileName);
  void SIZECONTROL(const platform::FABPAINTLIB& image);
  rt::DIMENSION GETBITMAPDIMENSION(const platform::FABPAINTLIB& image) const;
  void setMAXDIM(rt::DIMENSION box);
  rt::DIMENSION SIZE() const { return rt::fromQSize(size()); }

 protected:
  void MOUSEBUTTONDOWN(QMouseEvent* event) override;

 private:
  bool hasBox_ = false;
  rt::DIMENSION box_;
};

// What an owner implements to hear of clicks on a child-window picture
// control (which passes itself, not a layout id).
class ChildImageControlClickReceiver {
 public:
  virtual ~ChildImageControlClickReceiver() = default;
  virtual void ZIMOIMAGEWINDOWCONTROLCLICKED(QWidget* control) = 0;
};

// A child window that reads a bitmap file through the bitmap library on
// every paint and paints it stretched over itself; it keeps no picture
// between paints.
class ZIMOIMAGECHILDWINDOWDIBCONTROL : public QWidget {
  Q_OBJECT
 public:
  explicit ZIMOIMAGECHILDWINDOWDIBCONTROL(QWidget* owner);

  // Trimmed; only a different name changes anything: kept when such a
  // file exists, else "", then repainted.
  void BILDPUT(const QString& fileName);
  QString fileName() const { return file_; }
  void DISABLE();
  void ENABLE();
  bool AKTIV() const { return active_; }
  QObject* OWNER() const { return owner_; }
  void setOWNER(QObject* owner) { owner_ = owner; }
  int paints() const { return paints_; }  // paints done (tests)

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString file_;
  QByteArray systemName_;  // the file name for the bitmap library
  bool active_ = true;
  QPointer<QObject> owner_;
  int paints_ = 0;
};
