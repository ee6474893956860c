#pragma once
// The pictures with hot spots. ACTIVEBMP is a modeless window owned by its
// creator whose client area is exactly the picture (painted at its natural
// size from the top left); it centres itself on the whole screen, reads the
// picture's hot spots and answers the pointer: the hand over a hot spot, and
// a left click runs the hot spot's reaction. ACTIVEBMPBUBBLE adds the
// bubble of a resting pointer (a 700 ms window timer, see RestDetector) and
// of a held right button, with the text of GETMESSAGE.
//
// Reactions (see reaction.h) reach the window through its reaction table:
// a subclass enters each method it offers under the method's symbol,
//
//   addReaction("APPENDFROMDEGU", [this](const ReactionArgs& a) {
//     APPENDFROMDEGU(int(a[0].toNumber()), int(a[1].toNumber()));
//   });
//
// and a click on a hot spot whose reaction names that method calls it with
// the literal arguments. A reaction that did not parse, or names a method
// the window has no entry for (the two base classes have none), only writes
// a journal line.
//
// The picture is a DIB of the image kit, freed with DestroyDIB exactly once
// whichever way the window ends (ENDDIALOG, the close box, its owner going);
// after ENDDIALOG the window deletes itself.
#include "framework/bubbletip.h"
#include "framework/windowbase.h"
#include "pictures/hotspots.h"
#include "platform/globalmem/globalmem.h"

#include <QHash>

#include <functional>

namespace rt {
class WindowTimer;
}

using ReactionArgs = std::vector<rt::Value>;
using ReactionMethod = std::function<void(const ReactionArgs& args)>;

class ACTIVEBMP : public ZIMODLGWINDOW {
  Q_OBJECT
 public:
  // Visible when it returns: the picture loaded, the hot spots of
  // `dataPath` read (an empty path: the current directory), centred.
  ACTIVEBMP(QWidget* owner, const QString& bmpFile, const QString& title, const QString& dataPath = {});
  ~ACTIVEBMP() override;
  QString className() const override { return QStringLiteral("ACTIVEBMP"); }

  void SHOW();
  void AKTIVEINLESEN();
  // Loads a picture and sizes the window to it. A missing file: the error
  // box "Fehlerbeim öffnen der Bitmap : " + file, the window as it was; an
  // unreadable one: nothing said, no picture painted.
  void NEWBMP(const QString& file);
  // Centres the window on the whole screen at its size (left and top at
  // least 0 for a window larger than the screen).
  bool CENTERABSOLUTE();
  void ENDDIALOG(int result = 0) override;

  QString BMPFILE() const { return bmpFile_; }
  // Another picture: loaded, repainted, its hot spots read, the arrow set.
  virtual void setBMPFILE(const QString& file);
  void setTITEL(const QString& title);
  QString TITEL() const { return title_; }
  void setDBPFAD(const QString& path) { dbPfad_ = path; }
  QString DBPFAD() const { return dbPfad_; }

  // The mouse in client pixels from the lower-left corner (rt::fromQt).
  virtual void MOUSEMOVE(rt::POINT position, Qt::MouseButtons buttons);
  virtual void MOUSEBUTTONDOWN(rt::POINT position, Qt::MouseButton button);
  virtual void MOUSEBUTTONUP(rt::POINT /*position*/, Qt::MouseButton /*button*/) {}
  virtual void MOUSEDRAG(rt::POINT /*position*/, Qt::MouseButtons /*buttons*/) {}
  // The pointer left the picture: it is over no hot spot any more.
  virtual void MOUSELEAVE();

  // The reaction table: a method under its symbol (upper case).
  void addReaction(const QString& symbol, ReactionMethod method);
  bool hasReaction(const QString& symbol) const { return reactions_.contains(symbol.toUpper()); }

  const HotSpotList& hotSpots() const { return spots_; }
  int currentSpot() const { return currentSpot_; }
  bool handShown() const { return handShown_; }
  bool pictureLoaded() const { return loaded_; }
  platform::HGLOBAL picture() const { return dib_; }
  bool ended() const { return ended_; }
  // The size of the client area while no picture is loaded (the template's
  // 159 x 57 dialog units).
  static QSize templateSize();

 protected:
  // Paints the picture (subclasses draw over it).
  virtual void EXPOSE(QPainter& painter);
  // The close box: before the window ends.
  virtual void CLOSE() {}
  // Runs the reaction of a hot spot.
  void react(const HotSpot& spot);
  rt::POINT clientPoint(const QPointF& qtPosition) const;
  void setHand(bool on);

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void releasePicture();

  QString bmpFile_, title_, dbPfad_;
  HotSpotList spots_;
  int currentSpot_ = 1;
  bool handShown_ = false;
  platform::HGLOBAL dib_ = nullptr;
  bool loaded_ = false;
  bool ended_ = false;
  QHash<QString, ReactionMethod> reactions_;
};

class ACTIVEBMPBUBBLE : public ACTIVEBMP {
  Q_OBJECT
 public:
  ACTIVEBMPBUBBLE(QWidget* owner, const QString& bmpFile, const QString& title, const QString& dataPath = {});
  ~ACTIVEBMPBUBBLE() override;
  QString className() const override { return QStringLiteral("ACTIVEBMPBUBBLE"); }

  // TRUE stops the hover timer, FALSE (re)starts it with 700 ms.
  void setDISABLEBUBBLE(bool disable);
  bool DISABLEBUBBLE() const { return disabled_; }
  void ACTIVATETIMER(int milliseconds);
  void DISABLETIMER();
  // The bubble text of a hot spot; empty shows no bubble.
  virtual QString GETMESSAGE(const QString& notiz, const QString& reaktion);
  void SHOWBUBBLE(rt::POINT position, const QString& notiz, const QString& reaktion);
  // A tick of the hover timer, as the timer sends it.
  void timerTick();

  qint64 DISPATCH(WinEvent& event) override;
  void MOUSEBUTTONDOWN(rt::POINT position, Qt::MouseButton button) override;
  void MOUSEBUTTONUP(rt::POINT position, Qt::MouseButton button) override;
  void MOUSEMOVE(rt::POINT position, Qt::MouseButtons buttons) override;
  // A bubble is not left standing over a picture the pointer has left.
  void MOUSELEAVE() override;
  void ENDDIALOG(int result = 0) override;

  BUBBLETIP* bubble() const { return bubble_; }
  bool bubbleShown() const { return bubbleShown_; }
  bool timerRunning() const { return rest_.timerRunning(); }
  const RestDetector& restDetector() const { return rest_; }

 protected:
  void CLOSE() override;

 private:
  BUBBLETIP* bubble_ = nullptr;
  bool bubbleShown_ = false;
  rt::POINT lastPosition_;
  bool disabled_ = false;
  RestDetector rest_;
  rt::WindowTimer* timer_ = nullptr;
};
