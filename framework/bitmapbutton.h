#pragma once
// ZIMOBITMAPBUTTON: a push button that shows a picture loaded from a bitmap
// file named at run time and falls back to its text when the file does not
// exist. It holds at most one picture and switches between text and
// picture only when the state changes.
#include <QPixmap>
#include <QPushButton>

#include <memory>

// A bitmap object loaded from a file path; a file that cannot be loaded
// leaves a null picture.
class AVBITMAPFROMDISK {
 public:
  explicit AVBITMAPFROMDISK(const QString& path);
  QPixmap pixmap() const { return pixmap_; }
  static int alive();  // objects not yet destroyed (tests)
  ~AVBITMAPFROMDISK();
  AVBITMAPFROMDISK(const AVBITMAPFROMDISK&) = delete;
  AVBITMAPFROMDISK& operator=(const AVBITMAPFROMDISK&) = delete;

 private:
  QPixmap pixmap_;
};

class ZIMOBITMAPBUTTON : public QPushButton {
  Q_OBJECT
 public:
  ZIMOBITMAPBUTTON(QWidget* owner, int controlId, const QString& text = {});
  ~ZIMOBITMAPBUTTON() override;

  QString BMPFILE() const { return file_; }
  ZIMOBITMAPBUTTON* setBMPFILE(const QString& path);
  void setIMAGE(const AVBITMAPFROMDISK* image);
  void SHOWIMAGE();
  void CLEARIMAGE();
  bool pictureShown() const { return shown_; }
  const AVBITMAPFROMDISK* picture() const { return picture_.get(); }
  int styleChanges() const { return styleChanges_; }

 private:
  QString file_;
  QString text_;
  std::unique_ptr<AVBITMAPFROMDISK> picture_;
  bool shown_ = false;
  int styleChanges_ = 0;
};
