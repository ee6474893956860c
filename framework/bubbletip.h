#pragma once
// BUBBLETIP: a small yellow note with black text that a window shows inside
// itself near the mouse pointer. The text wraps into lines of at most 30
// characters; the bubble sizes itself to the widest line and the number of
// lines, with a margin of kMargin pixels on every side, and keeps itself
// inside the owner's client area. Positions are the
// runtime's: from the lower-left corner of the owner's client area, y up.
#include "runtime/gui/geometry.h"

#include <QFont>
#include <QWidget>

class BUBBLETIP : public QWidget {
  Q_OBJECT
 public:
  explicit BUBBLETIP(QWidget* owner);
  static constexpr int kMargin = 2;

  QString setMELDUNG(const QString& text);
  rt::POINT setPOSITION(rt::POINT requested);
  void SHOW();
  void HIDE();
  bool VISIBLE() const { return visible_; }
  void REPOSITIONRESIZE();

  rt::POINT origin() const { return origin_; }
  int lineCount() const { return lines_; }
  int lineHeight() const { return lineHeight_; }
  int textWidth() const { return textWidth_; }
  int widestLine() const { return widest_; }
  QString line(int number) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  bool visible_ = false;
  rt::POINT origin_;
  rt::POINT requested_;
  int lines_ = 0;
  int widest_ = 0;
  int textWidth_ = 0;
  int lineLength_ = 30;
  int lineHeight_ = 0;
};
