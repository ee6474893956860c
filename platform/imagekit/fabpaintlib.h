#pragma once
// The image kit's picture object and its display control.
//
// FABPAINTLIB holds one picture file. WIDTH and HEIGHT are always the file's
// real size (0, 0 when nothing could be read); image() gives the full
// pixels. For display, displayImage() decodes large JPEGs scaled down to the
// size they are shown at and keeps the result in a cache keyed by path,
// size and modification time, so that moving through records with pictures
// stays quick.
//
// FABPAINTLIBCTRL shows an image object: stretched over the control when
// IMAGEFIT is on, otherwise at ZOOM from the top-left corner.
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QMouseEvent;

namespace platform {

class FABPAINTLIB {
 public:
  explicit FABPAINTLIB(const QString& fileName, QObject* owner = nullptr);

  QString fileName() const { return file_; }
  int WIDTH() const { return size_.width(); }
  int HEIGHT() const { return size_.height(); }
  bool isNull() const { return size_.isEmpty(); }
  // Full-resolution pixels (decoded on first use).
  QImage image() const;
  // Pixels for showing at `shown` pixels.
  QImage displayImage(QSize shown) const;

  // Decodes done by display paths since start (tests of the cache).
  static int displayDecodes();
  static void clearDisplayCache();

 private:
  QString file_;
  QSize size_{0, 0};
  bool scaledDecoding_ = false;  // a JPEG: decode scaled for display
  QDateTime modified_;
  mutable std::optional<QImage> full_;
};

using FabImage = std::shared_ptr<FABPAINTLIB>;

class FABPAINTLIBCTRL : public QWidget {
  Q_OBJECT
 public:
  explicit FABPAINTLIBCTRL(QWidget* owner, int controlId = 0);

  FabImage IMAGE() const { return image_; }
  void setIMAGE(FabImage image);
  bool IMAGEFIT() const { return fit_; }
  void setIMAGEFIT(bool on);
  double ZOOM() const { return zoom_; }
  void setZOOM(double zoom);
  int CONTROLID() const { return id_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Every button press; subclasses add their own handling.
  virtual void MOUSEBUTTONDOWN(QMouseEvent* event) {}

 private:
  FabImage image_;
  bool fit_ = true;
  double zoom_ = 1.0;
  int id_ = 0;
};

}  // namespace platform
