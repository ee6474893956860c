#include "pictures/hotspotpicture.h"

#include "framework/resources.h"
#include "platform/imagekit/imagekit.h"
#include "platform/outside/screenmetrics.h"
#include "runtime/core/strings.h"
#include "runtime/gui/timer.h"
#include "shell/meldungen/meldungen.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"

#include "bitmaplib/bildkit.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// A picture file with or without folders ("\" or "/"), found whatever the
// case of its name; "" when there is none.
QString resolvedPicture(const QString& file) {
  const QString name = fileNameOfPath(file);
  QString dir = file.left(file.size() - name.size());
  dir.replace(u'\\', u'/');
  return pictureFileIn(dir.isEmpty() ? QStringLiteral("./") : dir, name);
}

QString asFolder(const QString& path) {
  QString d = path;
  d.replace(u'\\', u'/');
  if (!d.isEmpty() && !d.endsWith(u'/')) d += u'/';
  return d;
}

}  // namespace

// --- ACTIVEBMP ---------------------------------------------------------------------------

ACTIVEBMP::ACTIVEBMP(QWidget* owner, const QString& bmpFile, const QString& title, const QString& dataPath)
    : ZIMODLGWINDOW(owner, false) {
  // A caption with the close box, no sizing border, no minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(templateSize());
  setMouseTracking(true);
  bmpFile_ = bmpFile;
  setTITEL(title);
  setCursor(Qt::ArrowCursor);
  if (!dataPath.isEmpty()) dbPfad_ = asFolder(dataPath);
  NEWBMP(bmpFile_);
  SHOW();
}

ACTIVEBMP::~ACTIVEBMP() { releasePicture(); }

QSize ACTIVEBMP::templateSize() { return dluToPixels(QRect(0, 0, 159, 57), dialogFont()).size(); }

void ACTIVEBMP::releasePicture() {
  if (dib_) DestroyDIB(dib_);
  dib_ = nullptr;
}

void ACTIVEBMP::SHOW() {
  show();
  AKTIVEINLESEN();
  CENTERABSOLUTE();
}

void ACTIVEBMP::AKTIVEINLESEN() { spots_ = HotSpotList::read(dbPfad_, bmpFile_); }

void ACTIVEBMP::NEWBMP(const QString& file) {
  const QString path = resolvedPicture(file);
  if (path.isEmpty()) {
    loaded_ = false;
    meldungen::FEHLERWIN(QString::fromUtf8("Fehlerbeim öffnen der Bitmap : ") + file);
    return;
  }
  releasePicture();
  dib_ = platform::FabDIBCreateFromFile(path);
  platform::BITMAPINFOHEADER info;
  loaded_ = dib_ && platform::FabDIBGetInfo(dib_, &info);
  // The client area is the picture; the window manager puts the frame round it.
  if (loaded_) setFixedSize(info.biWidth, std::abs(info.biHeight));
}

bool ACTIVEBMP::CENTERABSOLUTE() {
  const QSize outer = frameGeometry().size();
  const int screenWidth = platform::GetSystemMetrics(platform::SM_CXSCREEN);
  const int screenHeight = platform::GetSystemMetrics(platform::SM_CYSCREEN);
  // A window larger than the screen keeps its caption on it.
  const int left = std::max(0, (screenWidth - outer.width()) / 2);
  const int top = std::max(0, (screenHeight - outer.height()) / 2);
  move(left, top);
  update();
  return pos() == QPoint(left, top);
}

void ACTIVEBMP::ENDDIALOG(int result) {
  if (ended_) return;
  ended_ = true;
  releasePicture();
  loaded_ = false;
  ZIMODLGWINDOW::ENDDIALOG(result);
  deleteLater();
}

void ACTIVEBMP::setBMPFILE(const QString& file) {
  bmpFile_ = file;
  NEWBMP(file);
  update();
  AKTIVEINLESEN();
  setHand(false);
}

void ACTIVEBMP::setTITEL(const QString& title) {
  title_ = title;
  setWindowTitle(title);
}

void ACTIVEBMP::addReaction(const QString& symbol, ReactionMethod method) {
  reactions_.insert(symbol.toUpper(), std::move(method));
}

rt::POINT ACTIVEBMP::clientPoint(const QPointF& qtPosition) const {
  return rt::fromQt(qtPosition.toPoint(), height());
}

void ACTIVEBMP::setHand(bool on) {
  setCursor(on ? FINGERCURSOR().qcursor() : QCursor(Qt::ArrowCursor));
  handShown_ = on;
}

void ACTIVEBMP::MOUSEMOVE(rt::POINT position, Qt::MouseButtons) {
  if (spots_.count() == 0) return;
  const int hit = spots_.firstHit(position);
  if (hit) currentSpot_ = hit;
  if (hit && !handShown_) setHand(true);
  else if (!hit && handShown_) setHand(false);
}

void ACTIVEBMP::MOUSEBUTTONDOWN(rt::POINT position, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  if (const int hit = spots_.firstHit(position)) react(spots_.at(hit));
}

void ACTIVEBMP::react(const HotSpot& spot) {
  if (!spot.call) {
    WRITEDEBUGLOG("ACTIVEBMP: keine ausführbare Reaktion: " + rt::RTrim(spot.reaktion));
    return;
  }
  // The method may show another picture, which replaces the hot spots:
  // the call and the method are copies.
  const ReactionCall call = *spot.call;
  const auto found = reactions_.constFind(call.method);
  if (found == reactions_.cend()) {
    WRITEDEBUGLOG("ACTIVEBMP: keine Methode " + call.method + " für " + rt::RTrim(spot.reaktion));
    return;
  }
  const ReactionMethod method = found.value();
  method(call.args);
}

void ACTIVEBMP::EXPOSE(QPainter& painter) {
  if (loaded_ && dib_) platform::FabDIBShow(dib_, &painter);
}

void ACTIVEBMP::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  EXPOSE(painter);
}

void ACTIVEBMP::mouseMoveEvent(QMouseEvent* event) {
  const rt::POINT p = clientPoint(event->position());
  MOUSEMOVE(p, event->buttons());
  if (event->buttons() != Qt::NoButton) MOUSEDRAG(p, event->buttons());
}

void ACTIVEBMP::mousePressEvent(QMouseEvent* event) { MOUSEBUTTONDOWN(clientPoint(event->position()), event->button()); }

void ACTIVEBMP::mouseReleaseEvent(QMouseEvent* event) { MOUSEBUTTONUP(clientPoint(event->position()), event->button()); }

void ACTIVEBMP::leaveEvent(QEvent* event) {
  ZIMODLGWINDOW::leaveEvent(event);
  MOUSELEAVE();
}

void ACTIVEBMP::MOUSELEAVE() {
  if (handShown_) setHand(false);
}

void ACTIVEBMP::closeEvent(QCloseEvent* event) {
  if (!ended_) {
    CLOSE();
    ENDDIALOG(0);
  }
  event->accept();
}

void ACTIVEBMP::reject() {
  // Escape closes the window as the close box does.
  close();
}

// --- ACTIVEBMPBUBBLE ---------------------------------------------------------------------

ACTIVEBMPBUBBLE::ACTIVEBMPBUBBLE(QWidget* owner, const QString& bmpFile, const QString& title,
                                 const QString& dataPath)
    : ACTIVEBMP(owner, bmpFile, title, dataPath) {
  bubble_ = new BUBBLETIP(this);
  lastPosition_ = {0, 0};
  disabled_ = false;
  timer_ = new rt::WindowTimer([this] { timerTick(); }, this);
}

ACTIVEBMPBUBBLE::~ACTIVEBMPBUBBLE() = default;

void ACTIVEBMPBUBBLE::setDISABLEBUBBLE(bool disable) {
  disabled_ = disable;
  if (disable) DISABLETIMER();
  else ACTIVATETIMER(700);
}

void ACTIVEBMPBUBBLE::ACTIVATETIMER(int milliseconds) {
  timer_->registerTimer(milliseconds, false);
  rest_.setTimerRunning(true);
}

void ACTIVEBMPBUBBLE::DISABLETIMER() {
  if (!rest_.timerRunning()) return;
  timer_->stop();
  rest_.setTimerRunning(false);
}

QString ACTIVEBMPBUBBLE::GETMESSAGE(const QString&, const QString&) { return QStringLiteral("Keine Meldung"); }

void ACTIVEBMPBUBBLE::SHOWBUBBLE(rt::POINT position, const QString& notiz, const QString& reaktion) {
  if (disabled_) return;
  const QString text = GETMESSAGE(notiz, reaktion);
  bubble_->setMELDUNG(text);
  if (text.isEmpty()) return;
  bubble_->setPOSITION(position);
  bubble_->SHOW();
  bubbleShown_ = true;
}

void ACTIVEBMPBUBBLE::timerTick() {
  WinEvent tick;
  tick.message = RestDetector::WM_TIMER;
  tick.target = this;
  DISPATCH(tick);
}

qint64 ACTIVEBMPBUBBLE::DISPATCH(WinEvent& event) {
  if (event.message == wm::ERASEBKGND) return 0;
  if (event.message == RestDetector::WM_TIMER) {
    const int spot = currentSpot();
    if (rest_.tick(handShown(), bubbleShown_) && spot >= 1 && spot <= hotSpots().count())
      SHOWBUBBLE(lastPosition_, hotSpots().at(spot).notiz, hotSpots().at(spot).reaktion);
  } else {
    rest_.message(event.message);
  }
  return ACTIVEBMP::DISPATCH(event);
}

void ACTIVEBMPBUBBLE::MOUSEBUTTONDOWN(rt::POINT position, Qt::MouseButton button) {
  ACTIVEBMP::MOUSEBUTTONDOWN(position, button);
  if (button != Qt::RightButton) return;
  // Every hot spot under the pointer, so overlapping ones end with the last.
  const HotSpotList spots = hotSpots();
  for (int hit : spots.allHits(position)) SHOWBUBBLE(position, spots.at(hit).notiz, spots.at(hit).reaktion);
}

void ACTIVEBMPBUBBLE::MOUSEBUTTONUP(rt::POINT position, Qt::MouseButton button) {
  ACTIVEBMP::MOUSEBUTTONUP(position, button);
  if (button != Qt::RightButton || !bubbleShown_) return;
  bubble_->HIDE();
  bubbleShown_ = false;
}

void ACTIVEBMPBUBBLE::MOUSEMOVE(rt::POINT position, Qt::MouseButtons buttons) {
  ACTIVEBMP::MOUSEMOVE(position, buttons);
  if (!(buttons & Qt::RightButton) && bubbleShown_ && position != lastPosition_) {
    bubble_->HIDE();
    bubbleShown_ = false;
  }
  lastPosition_ = position;
}

void ACTIVEBMPBUBBLE::MOUSELEAVE() {
  ACTIVEBMP::MOUSELEAVE();
  if (!bubbleShown_) return;
  bubble_->HIDE();
  bubbleShown_ = false;
}

void ACTIVEBMPBUBBLE::ENDDIALOG(int result) {
  DISABLETIMER();
  ACTIVEBMP::ENDDIALOG(result);
}

void ACTIVEBMPBUBBLE::CLOSE() {
  DISABLETIMER();
  ACTIVEBMP::CLOSE();
}
