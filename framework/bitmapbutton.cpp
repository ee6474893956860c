/*
 * Swaps a push button between its text and a picture read from disk; setBMPFILE decides by whether
 * the file exists, and the saved text_ lets CLEARIMAGE bring the caption back.
 */
#include "framework/bitmapbutton.h"

#include "platform/imagekit/imagekit.h"

#include <QFileInfo>

namespace {
int aliveCount = 0;
}

AVBITMAPFROMDISK::AVBITMAPFROMDISK(const QString& path) {
  ++aliveCount;
  const QImage image = platform::fabReadImage(path);
  if (!image.isNull()) pixmap_ = QPixmap::fromImage(image);
}

AVBITMAPFROMDISK::~AVBITMAPFROMDISK() { --aliveCount; }

int AVBITMAPFROMDISK::alive() { return aliveCount; }

ZIMOBITMAPBUTTON::ZIMOBITMAPBUTTON(QWidget* owner, int, const QString& text) : QPushButton(text, owner), text_(text) {}

ZIMOBITMAPBUTTON::~ZIMOBITMAPBUTTON() = default;

ZIMOBITMAPBUTTON* ZIMOBITMAPBUTTON::setBMPFILE(const QString& path) {
  picture_.reset();
  if (QFileInfo(path).isFile()) {
    picture_ = std::make_unique<AVBITMAPFROMDISK>(path);
    // SHOWIMAGE must run only on the change from text to picture: run again for a second file, it
    // would save the already emptied text and lose the caption. shown_ has to be true before
    // setIMAGE below, which otherwise drops the icon.
    if (!shown_) {
      SHOWIMAGE();
      shown_ = true;
    }
  } else if (shown_) {
    CLEARIMAGE();
    shown_ = false;
  }
  file_ = path;
  setIMAGE(picture_.get());
  return this;
}

void ZIMOBITMAPBUTTON::setIMAGE(const AVBITMAPFROMDISK* image) {
  if (image && shown_) {
    setIcon(QIcon(image->pixmap()));
    setIconSize(image->pixmap().size());
  } else {
    setIcon(QIcon());
  }
}

void ZIMOBITMAPBUTTON::SHOWIMAGE() {
  ++styleChanges_;
  text_ = text();
  setText(QString());  // the picture style shows the picture, not the text
  update();
}

void ZIMOBITMAPBUTTON::CLEARIMAGE() {
  ++styleChanges_;
  setIcon(QIcon());
  setText(text_);
  update();
}
