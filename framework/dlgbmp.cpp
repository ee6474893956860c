/*
 * Loads one picture per window, sizes the window around it, paints it and prints it, on a shared
 * base that handles layout, centring and closing. Loading replaces the held handle, sets loaded_
 * and adds frame, menu and any toolbar shown to the picture's size; painting and printing leave
 * the picture alone until loaded_ is set. ended_ lets a close release the picture once, and the
 * derived destructors release what a window deleted without closing still holds.
 */
#include "framework/dlgbmp.h"

#include "bitmaplib/bildkit.h"
#include "framework/picturecontrols.h"
#include "framework/resources.h"
#include "platform/imagekit/imagekit.h"
#include "platform/outside/screenmetrics.h"
#include "runtime/core/messages.h"
#include "runtime/gui/drawing.h"
#include "runtime/gui/shellwindow.h"
#include "shell/meldungen/meldungen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using platform::GetSystemMetrics;

namespace {

int frameWidth() { return 2 * GetSystemMetrics(platform::SM_CXFRAME); }
// Caption plus top and bottom border; the menu bar is part of the client area, so the loaders add
// menuHeight() themselves.
int frameHeight() { return GetSystemMetrics(platform::SM_CYCAPTION) + 2 * GetSystemMetrics(platform::SM_CYFRAME); }

// 204 x 140 dialog units of the 8-point dialog font (6 x 13 pixel base units).
constexpr int kLayoutWidth = 204 * 6 / 4;
// Integer division gives an outer size of 306 by 227 pixels (1820 / 8 is cut down); the
// constructor takes the frame off before resizing.
constexpr int kLayoutHeight = 140 * 13 / 8;

void showLoadError(const QString& text) {
  rt::messages().show(rt::requestFromWinStyle(text, QStringLiteral("Fehler"), 16));
}

}  // namespace

DIBMENU::DIBMENU(QWidget* window) {
  bar_ = new QMenuBar(window);
  close_ = bar_->addAction(QStringLiteral("Schliessen"));
  close_->setStatusTip(QStringLiteral("Schliessen des Grafikfenster"));
  print_ = bar_->addAction(QStringLiteral("Drucken"));
  print_->setStatusTip(QStringLiteral("Drucken des Bildes"));
  toolbar_ = new QToolBar(window);
  QStyle* style = QApplication::style();
  QAction* closeButton = toolbar_->addAction(style->standardIcon(QStyle::SP_DialogCloseButton), QString());
  closeButton->setToolTip(QStringLiteral("Schliessen dieses Fensters"));
  QAction* printButton = toolbar_->addAction(style->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
  printButton->setToolTip(QStringLiteral("Drucken dieses Bildes"));
  // The toolbar buttons trigger the menu actions, so the dialog connects each command once, at the
  // menu action.
  QObject::connect(closeButton, &QAction::triggered, close_, &QAction::trigger);
  QObject::connect(printButton, &QAction::triggered, print_, &QAction::trigger);
}

namespace gen {

DLGDIB::DLGDIB(QWidget* owner) : QWidget(owner, Qt::Window), owner_(owner) {
  setWindowTitle(QStringLiteral("Dialogtitel"));
  QFont f(rt::mapFontFace(QStringLiteral("MS Sans Serif")), 8);
  f.setBold(true);
  setFont(f);
  menu_ = std::make_unique<DIBMENU>(this);
  menu_->bar()->setFixedHeight(GetSystemMetrics(platform::SM_CYMENU));
  canvas_ = new QWidget(this);
  canvas_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menu_->bar());
  layout->addWidget(menu_->toolBar());
  layout->addWidget(canvas_, 1);
  // The dialog takes the picture's size, however narrow its menu and toolbar.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  setMinimumSize(1, 1);
  QObject::connect(menu_->closeAction(), &QAction::triggered, this, [this] { PB_ENDE(); });
  QObject::connect(menu_->printAction(), &QAction::triggered, this, [this] { PB_PRINT(); });
  resize(kLayoutWidth - frameWidth(), kLayoutHeight - frameHeight());
}

DLGDIB::~DLGDIB() = default;

rt::DIMENSION DLGDIB::SIZE() const { return {width() + frameWidth(), height() + frameHeight()}; }

void DLGDIB::setSIZE(rt::DIMENSION outer) {
  resize(std::max(0, outer.width - frameWidth()), std::max(0, outer.height - frameHeight()));
}

int DLGDIB::menuHeight() const { return GetSystemMetrics(platform::SM_CYMENU); }

// Asks isHidden, not isVisible: the picture is sized before the first show(), when isVisible is
// still false for a toolbar that will appear.
int DLGDIB::toolBarHeight() const { return menu_->toolBar()->isHidden() ? 0 : menu_->toolBar()->sizeHint().height(); }

QWidget* DLGDIB::SEARCHSHELLWINDOW() const {
  for (QObject* o = owner_; o; o = o->parent())
    if (auto* shell = qobject_cast<rt::SHELLWINDOW*>(o)) return shell;
  return nullptr;
}

void DLGDIB::CENTERABSOLUT() {
  // The centred screen position; without a main window it is the screen's
  // own centre as well, since top-level windows are placed on the screen.
  const rt::DIMENSION s = SIZE();
  // A screen 1920 wide and an outer width of 620 give x = 650; a dialog wider than the screen gets
  // a negative x and overhangs both sides alike.
  const int x = (GetSystemMetrics(platform::SM_CXSCREEN) - s.width) >> 1;
  const int y = (GetSystemMetrics(platform::SM_CYSCREEN) - s.height) >> 1;
  move(x, y);
}

void DLGDIB::ENDDIALOG(int) {
  // close() below raises closeEvent, which finds ended_ set and only accepts. The result argument
  // is not used.
  if (!ended_) {
    ended_ = true;
    releasePicture();
  }
  close();
}

void DLGDIB::closeEvent(QCloseEvent* event) {
  // The system menu and the window's close box end the dialog as well.
  if (!ended_) {
    ended_ = true;
    releasePicture();
  }
  event->accept();
}

bool DLGDIB::eventFilter(QObject* watched, QEvent* event) {
  if (watched == canvas_ && event->type() == QEvent::Paint) {
    QPainter p(canvas_);
    paintCanvas(p);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace gen

// ---------------------------------------------------------------- DLGBMP

DLGBMP::DLGBMP(QWidget* owner, const QString& fileName, QPrinter* device, std::optional<bool> center,
               const QString& caption)
    : gen::DLGDIB(owner), caption_(caption), device_(device) {
  // Closing deletes the object, so it has to be created with new, and its pointer is invalid after
  // the close.
  setAttribute(Qt::WA_DeleteOnClose);
  menu()->toolBar()->hide();  // the picture dialog shows the menu bar only
  setWindowIcon(ICOSHOWGRAFIK().qicon());
  // center_ is still false here, so NEWBMP does not centre; the window is centred once below, with
  // its final size.
  if (!fileName.isEmpty()) NEWBMP(fileName);
  center_ = center.value_or(true);
  if (center_) CENTERABSOLUT();
  show();
  setWindowTitle(caption_);
}

// A virtual call from the base destructor would no longer reach this class, so each derived class
// releases its own picture.
DLGBMP::~DLGBMP() { releasePicture(); }

void DLGBMP::releasePicture() {
  if (dib_) DestroyDIB(dib_);
  dib_ = nullptr;
  loaded_ = false;
}

void DLGBMP::NEWBMP(const QString& fileName) {
  file_ = fileName;
  // A missing file only clears loaded_: the window keeps its size and paints an empty background,
  // while the earlier handle stays until the next load or close.
  if (!QFileInfo(fileName).isFile()) {
    loaded_ = false;
    showLoadError(QStringLiteral("Fehlerbeim öffnen der Bitmap : ") + fileName);
    return;
  }
  releasePicture();
  dib_ = platform::FabDIBCreateFromFile(fileName);
  if (!dib_) {
    loaded_ = false;
    return;
  }
  loaded_ = true;
  platform::BITMAPINFOHEADER info;
  platform::FabDIBGetInfo(dib_, &info);
  // biHeight is negative for a bitmap stored top row first, so its absolute value counts.
  const int w = info.biWidth, h = std::abs(info.biHeight);
  // On a screen of 1920 by 1080 the warnings start above 1824 pixels of width and 972 of height;
  // the picture is still shown.
  if (w > 0.95 * GetSystemMetrics(platform::SM_CXSCREEN))
    meldungen::ACHTUNGWIN(
        QStringLiteral("Das Bild ist breiter als Ihr Bildschirm, es wird nicht komplett dargestellt!"));
  if (h > 0.9 * GetSystemMetrics(platform::SM_CYSCREEN))
    meldungen::ACHTUNGWIN(QStringLiteral("Das Bild ist höher als Ihr Bildschirm, es wird nicht komplett dargestellt!"));
  setSIZE({w + frameWidth(), h + frameHeight() + menuHeight()});
  if (center_) CENTERABSOLUT();
}

void DLGBMP::setFILE(const QString& fileName) {
  NEWBMP(fileName);
  // A new picture of the same size causes no resize and so no paint event of its own.
  repaint();
}

void DLGBMP::paintCanvas(QPainter& painter) {
  painter.fillRect(canvas()->rect(), palette().window());
  if (loaded_) platform::FabDIBShow(dib_, &painter);
}

void DLGBMP::PB_PRINT() {
  if (!loaded_) return;
  DIBPRINTER printer(QStringLiteral("Bitmap drucken"), device_);
  if (!printer.ISVALID()) return;
  printer.setTITEL(windowTitle());
  printer.setDIB(file_);
  printer.START();
  printer.DESTROY();
}

// ---------------------------------------------------------------- DLGDIB

DLGDIB::DLGDIB(QWidget* owner, const QString& fileName, QPrinter* device, std::optional<bool> center)
    : gen::DLGDIB(owner), device_(device) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Grafik-Fenster"));
  if (!fileName.isEmpty()) NEWBMP(fileName);
  center_ = center.value_or(true);
  if (center_) CENTERABSOLUT();
  show();
}

DLGDIB::~DLGDIB() { releasePicture(); }

void DLGDIB::releasePicture() {
  // Both handles are nulled because the destructor runs this again after a close; neither is then
  // released twice.
  DeleteObject(palette_);
  palette_ = nullptr;
  DestroyDIB(dib_);
  dib_ = nullptr;
  loaded_ = false;
}

// Expects a fresh dib_ and a null palette_: the palette pointer is overwritten without being
// freed.
void DLGDIB::takePicture() {
  loaded_ = true;
  palette_ = CreateDIBPalette(dib_);
  setSIZE({DIBWIDTH(dib_) + frameWidth(), DIBHEIGHT(dib_) + frameHeight() + toolBarHeight() + menuHeight()});
  if (center_) CENTERABSOLUT();
}

void DLGDIB::NEWBMP(const QString& fileName) {
  file_ = fileName;
  releasePicture();  // the one held before is not left behind
  dib_ = LoadDIB(QFile::encodeName(fileName).constData());
  if (!dib_) {
    showLoadError(QStringLiteral("Fehlerbeim öffnen der Bitmap : ") + fileName);
    return;
  }
  takePicture();
}

void DLGDIB::PUTDIRECTDIB(platform::HGLOBAL dib) {
  // Handing in the bitmap already held must not free it; only its palette is then rebuilt below.
  if (dib != dib_) releasePicture();
  dib_ = dib;
  if (!dib_) {
    loaded_ = false;
    showLoadError(QStringLiteral("Fehlerbeim öffnen der DiBitmap "));
    return;
  }
  DeleteObject(palette_);
  palette_ = nullptr;
  takePicture();
}

void DLGDIB::setFILE(const QString& fileName) {
  NEWBMP(fileName);
  repaint();
}

void DLGDIB::paintCanvas(QPainter& painter) {
  painter.fillRect(canvas()->rect(), palette().window());
  if (!loaded_) return;
  // The whole bitmap is mapped onto the whole canvas, whose size differs from the bitmap's once
  // the user resizes the window.
  const BILDKIT_RECT dest{0, 0, canvas()->width(), canvas()->height()};
  const BILDKIT_RECT source{0, 0, DIBWIDTH(dib_), DIBHEIGHT(dib_)};
  PaintDIB(&painter, &dest, dib_, &source, palette_);
}

void DLGDIB::PB_PRINT() {
  if (!loaded_) return;
  DIBPRINTER printer(QStringLiteral("Bitmap drucken"), device_);
  if (!printer.ISVALID()) return;
  printer.setTITEL(windowTitle());
  printer.setDIB(dib_);  // borrowed: the dialog keeps it
  printer.START();
  printer.DESTROY();
}
