#include "maintenance/rebuilddialog.h"

#include "framework/windowbase.h"
#include "shell/services/helpers.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWindow>

namespace {

std::function<void(RebuildDialog&)>& hold() {
  static std::function<void(RebuildDialog&)> h;
  return h;
}

// While the dialog is brought up, the events that would let another window
// paint, take input or run a timer are held back from it; every window is
// repainted when the rebuild is over. (Input stays queued for later,
// timers wait: the loop below excludes both. Calls already queued for
// other objects may run: the work has not started yet.)
class OwnEventsOnly : public QObject {
 public:
  OwnEventsOnly(QWidget* own, QList<HeldExposure>& exposures) : own_(own), exposures_(exposures) {
    qApp->installEventFilter(this);
  }
  ~OwnEventsOnly() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!held(event->type())) return false;
    QWidget* top = nullptr;
    if (watched->isWidgetType())
      top = static_cast<QWidget*>(watched)->window();
    else if (watched->isWindowType())
      top = QWidget::find(static_cast<QWindow*>(watched)->winId());
    else
      return false;
    if (top == own_) return false;
    // An exposure also tells the window that it is on screen now: a window
    // shown just before (the main window at the start) paints nothing until
    // it hears of it, so it is handed on afterwards.
    if (event->type() == QEvent::Expose && watched->isWindowType())
      exposures_.append({QPointer<QWindow>(static_cast<QWindow*>(watched)), static_cast<QExposeEvent*>(event)->region()});
    return true;
  }

 private:
  static bool held(QEvent::Type t) {
    switch (t) {
      case QEvent::Paint:
      case QEvent::UpdateRequest:
      case QEvent::UpdateLater:
      case QEvent::Expose:
      case QEvent::Timer:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Enter:
      case QEvent::Leave:
      case QEvent::HoverEnter:
      case QEvent::HoverLeave:
      case QEvent::HoverMove:
      case QEvent::ContextMenu:
      case QEvent::ToolTip:
      case QEvent::StatusTip:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
        return true;
      default:
        return false;
    }
  }
  QWidget* own_;
  QList<HeldExposure>& exposures_;
};

bool exposed(const QWidget* w) { return w->windowHandle() && w->windowHandle()->isExposed(); }

}  // namespace

RebuildDialog::RebuildDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Index-Dateien neu erstellen");
  setModal(false);
  // 8-point bold, as the dialog's texts; the resource is 225 × 132 dialog
  // units with the OK button at 84,105 (43 × 13).
  const QFont bold = dialogFont(true);
  setFont(bold);
  setFixedSize(dluToPixels(QRect(0, 0, 225, 132), bold).size());
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("PB_OK");
  ok_->setGeometry(dluToPixels(QRect(84, 105, 43, 13), bold));
  ok_->setEnabled(false);
  connect(ok_, &QPushButton::clicked, this, &RebuildDialog::PB_OK);
}

void RebuildDialog::showExposed() {
  ok_->setEnabled(false);
  setCursor(Qt::WaitCursor);
  show();
  raise();
  OwnEventsOnly only(this, exposures_);
  QElapsedTimer waited;
  waited.start();
  // The window system maps the window in its own time; a few seconds at
  // most (a display that never exposes it leaves the rebuild to run unseen).
  while (!exposed(this) && waited.elapsed() < 3000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    if (!exposed(this)) QThread::msleep(2);
  }
  repaint();
}

void RebuildDialog::finished() {
  unsetCursor();
  ok_->setEnabled(true);
}

void RebuildDialog::repaintOthers() {
  for (const HeldExposure& e : exposures_)
    if (e.window) {
      QExposeEvent exposure(e.region);
      QCoreApplication::sendEvent(e.window, &exposure);
    }
  exposures_.clear();
  // Every window, at once, over whatever was closed meanwhile (a menu, a
  // box, the dialog itself); a held update request leaves its window
  // waiting for one.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->repaint();
}

void RebuildDialog::PB_OK() { accept(); }

void RebuildDialog::paint(const QString& percentLine, const QString& tableLine, int barWidth) {
  percent_ = percentLine;
  table_ = tableLine;
  bar_ = barWidth;
  // At once: no message is handled until the rebuild is over.
  repaint();
}

// Heights count upwards from the lower edge: unit u = H/10, the bar 2u high
// with its lower edge at 5u, the percentage line standing on 3u and the
// table line on 2u. A line stands on its height with the whole box of its
// text, and the table line keeps clear above the OK button, which reaches
// up to about 2u.
QRect RebuildDialog::lineRect(int line) const {
  const QFontMetrics fm(font());
  const int h = height(), u = h / 10, left = width() / 10;
  const int tableBottom = std::min(h - 2 * u, ok_->geometry().top() - 2);
  const int bottom = line == 0 ? std::min(h - 3 * u, tableBottom - fm.height()) : tableBottom;
  const QString& text = line == 0 ? percent_ : table_;
  return QRect(left, bottom - fm.height(), fm.horizontalAdvance(text), fm.height());
}

QRect RebuildDialog::barRect() const {
  const int h = height(), u = h / 10;
  return QRect(width() / 10, h - 7 * u, bar_, 2 * u);
}

void RebuildDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  for (int line : {0, 1}) {
    const QRect r = lineRect(line);
    p.drawText(r.left(), r.bottom() + 1 - fm.descent(), line == 0 ? percent_ : table_);
  }
  if (bar_ > 0) p.fillRect(barRect(), QColor(0, 0, 128));
}

void runRebuildWithDialog(QWidget* owner, const QString& dataDir) {
  RebuildDialog dialog(owner);
  dialog.showExposed();
  INITSYNONYM(dataDir);
  INDEX index(dataDir, &dialog, dialog.width());
  index.run();
  dialog.finished();
  if (hold())
    hold()(dialog);
  else
    WARTEN(1);
  dialog.PB_OK();
  dialog.repaintOthers();
}

void setRebuildHold(std::function<void(RebuildDialog&)> h) { hold() = std::move(h); }
