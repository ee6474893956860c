/*
 * Connects the Qt window and menu to the match and its board. Menu actions reach the window's
 * commands through dispatch, and presses go from the canvas through the button bar's hit test to
 * PLAYCOIN. The match calls back through the GAMEHOST methods for repaints, score, menu state and
 * message boxes. Board and match are shared pointers, since a command may replace them while a
 * match call is still on the stack. A resize lays the board out again from the canvas size, and
 * painting only walks the resulting display list.
 */
#include "game/qxwin.h"

#include "game/about.h"
#include "shell/meldungen/meldungen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>

namespace {

QColor colourOf(QXBRUSH brush) {
  switch (brush) {
    case QXBRUSH::BACKGROUND: return QColor(192, 192, 192);
    case QXBRUSH::BLUE: return QColor(0, 0, 255);
    case QXBRUSH::YELLOW: return QColor(255, 255, 0);
    case QXBRUSH::RED: return QColor(255, 0, 0);
    case QXBRUSH::GREEN: return QColor(0, 160, 0);
    case QXBRUSH::BLACK: return QColor(0, 0, 0);
  }
  return Qt::gray;
}

// SETSPIELSTAND cuts the title after its first colon, so the only colon in these two texts must be
// the one before the score.
const QString kCaption = QStringLiteral("Kellaris's Quattrix");
const QString kScoreText = QStringLiteral("  -  Spielstand  PC gegen Sie : ");

}  // namespace

// The drawing area: paints the board's display list with y upward and turns
// mouse presses into presses in drawing coordinates.
class QxCanvas : public QWidget {
 public:
  explicit QxCanvas(QXWIN* owner) : QWidget(owner), owner_(owner) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colourOf(QXBRUSH::BACKGROUND));
    setPalette(p);
    setMinimumSize(1, 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The local copy keeps the board alive for the whole paint.
    auto frame = owner_->board();
    if (!frame) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the lower-left corner and flips y: on a canvas 800 high, drawing y 564
    // appears 236 pixels below the top edge.
    painter.translate(0, height());
    painter.scale(1, -1);
    for (const DRAWITEM& item : frame->DRAW()) {
      if (item.kind == DRAWITEM::Line) {
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.drawLine(item.line.x1, item.line.y1, item.line.x2, item.line.y2);
        // A line entry leaves its shape at zero size, so it must be finished before the area test
        // below.
        continue;
      }
      const SHAPE& s = item.shape;
      // A drawing area squeezed to nothing leaves shapes without area.
      if (s.w <= 0 || s.h <= 0) continue;
      painter.setPen(item.outlined ? QPen(colourOf(QXBRUSH::BLUE)) : QPen(Qt::NoPen));
      painter.setBrush(colourOf(s.brush));
      if (item.kind == DRAWITEM::Rectangle)
        painter.drawRect(s.x, s.y, s.w, s.h);
      else
        painter.drawEllipse(s.x, s.y, s.w, s.h);
    }
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    owner_->RESIZE();
  }
  void mousePressEvent(QMouseEvent* e) override {
    QWidget::mousePressEvent(e);
    // The button bar accepts only 1, so right and other buttons never play a coin.
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 3;
    const QPoint at = e->position().toPoint();
    // Undoes the flip of paintEvent, so that hit tests use the same coordinates as the layout.
    owner_->MOUSEBUTTONDOWN(button, at.x(), height() - at.y());
  }

 private:
  QXWIN* owner_;
};

QIcon ICO_QX::icon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colourOf(QXBRUSH::BLUE));
  p.drawRect(2, 6, 28, 22);
  p.setBrush(colourOf(QXBRUSH::YELLOW));
  p.drawEllipse(5, 9, 10, 8);
  p.drawEllipse(17, 18, 10, 8);
  p.setBrush(colourOf(QXBRUSH::RED));
  p.drawEllipse(17, 9, 10, 8);
  p.drawEllipse(5, 18, 10, 8);
  // The painter must let go of the pixmap before the icon is made from it.
  p.end();
  return QIcon(pm);
}

STANDARDSDIWINDOW::STANDARDSDIWINDOW(QWidget* owner) : QMainWindow(owner) {
  EMPTYSHELLMENU();
  setWindowIcon(ICO_QX::icon());
  setWindowTitle(QStringLiteral("Quattrix"));
  setStatusBar(nullptr);
}

// Builds the menus from a table and records each action by id for menuItem. The texts are UTF-8,
// and the part after a tab is only displayed; the key field sets the working shortcut.
void STANDARDSDIWINDOW::EMPTYSHELLMENU() {
  struct Item {
    int popup;  // index of the popup
    int id;     // 0: separator
    const char* text;
    QKeySequence key;
    bool checked;
  };
  const char* popups[] = {"Datei", "Optionen", "&Hilfe"};
  const Item items[] = {
      {0, gen::IDM_NEUESSPIEL, "Neues Spiel\tSTRG+O", QKeySequence(Qt::CTRL | Qt::Key_O), false},
      {0, 0, nullptr, {}, false},
      {0, gen::IDM_BEENDEN, "&Beenden\tALT+F4", QKeySequence(Qt::ALT | Qt::Key_F4), false},
      {1, gen::IDM_ANFAENGER, "Anfänger", {}, true},
      {1, gen::IDM_FORTGESCHRITTENER, "Fortgeschrittener", {}, false},
      {1, 0, nullptr, {}, false},
      {1, gen::IDM_NORMAL, "Normal 7x6", {}, true},
      {1, gen::IDM_ERWEITERT, "Erweitert 9x8", {}, false},
      {2, gen::IDM_INFO, "I&nfo...", {}, false},
  };
  QMenu* menus[3];
  for (int i = 0; i < 3; ++i) menus[i] = menuBar()->addMenu(QString::fromUtf8(popups[i]));
  for (const Item& item : items) {
    if (item.id == 0) {
      menus[item.popup]->addSeparator();
      continue;
    }
    QAction* a = menus[item.popup]->addAction(QString::fromUtf8(item.text));
    a->setData(item.id);
    if (!item.key.isEmpty()) {
      a->setShortcut(item.key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    if (item.popup == 1) {
      a->setCheckable(true);
      a->setChecked(item.checked);
    }
    // The handler outlives this loop and the local table, so it captures the id by value instead
    // of referring to the item.
    const int id = item.id;
    // Qt has already toggled a checkable action when triggered arrives, so the handler toggles it
    // back before dispatching. Choosing the level that is already checked therefore leaves it
    // checked.
    connect(a, &QAction::triggered, this, [this, id, a](bool) {
      // Check marks move only through the window's own methods.
      if (a->isCheckable()) a->setChecked(!a->isChecked());
      dispatch(id);
    });
    items_[item.id] = a;
  }
}

// Returns null for an id that is not in the menu; callers here pass ids from the table and use the
// result unchecked.
QAction* STANDARDSDIWINDOW::menuItem(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

void STANDARDSDIWINDOW::closeEvent(QCloseEvent* event) {
  // Ends the event loop explicitly, so the program does not depend on this being the last window
  // open; a message box may still be showing.
  QCoreApplication::quit();
  QMainWindow::closeEvent(event);
}

// The order matters: the canvas must exist before its size is read, the title must hold its colon
// before the score is appended, and INIT2 needs the drawing size and board dimension.
QXWIN::QXWIN(QWidget* owner) : STANDARDSDIWINDOW(owner) {
  _OHOLD = {7, 6};
  canvas_ = new QxCanvas(this);
  setCentralWidget(canvas_);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize s = screen ? screen->geometry().size() : QSize(1024, 768);
  INITSIZEDEFINITION(s.width(), s.height());
  _OSPIELSTAND = {0, 0};
  setWindowTitle(kCaption + kScoreText);
  SETSPIELSTAND();
  _LBEGINNER = true;
  INIT2();
}

QXWIN::~QXWIN() {
  // A running call may still hold the match after the window is gone, so its pointer back to the
  // window has to be cleared.
  if (_OGAME) _OGAME->DETACH();
}

// A 1000 x 800 screen gives x 250, y 200, width 500 and height 400 + 80 = 480. INITSIZEDEFINITION
// turns that y into a top edge at 800 - 200 - 480 = 120.
QXWIN::Placement QXWIN::initialPlacement(int W, int H) { return {W / 4, H / 4, W / 2, H / 2 + H / 10}; }

void QXWIN::INITSIZEDEFINITION(int W, int H) {
  const Placement p = initialPlacement(W, H);
  // Qt places windows by their upper-left corner, y downward.
  resize(p.w, p.h);
  move(p.x, H - p.y - p.h);
  SIZEDEFINITION();
}

void QXWIN::SIZEDEFINITION() { _ODRAWSIZE = {canvas_->width(), canvas_->height()}; }

// HOLECOUNT lays out the holes but not the column buttons; these appear with the next
// FRAME::SIZEDEFINITION, called from RESIZE or setBoardSize.
void QXWIN::INIT2() {
  _OFRAME = std::make_shared<FRAME>(_ODRAWSIZE);
  _OFRAME->HOLECOUNT(_OHOLD);
}

QWidget* QXWIN::canvas() const { return canvas_; }

void QXWIN::RESIZE() {
  // A minimized window keeps its last layout.
  if (isMinimized()) return;
  SIZEDEFINITION();
  if (_OFRAME) _OFRAME->SIZEDEFINITION(_ODRAWSIZE);
  canvas_->update();
}

void QXWIN::REPAINT() { canvas_->update(); }

// Replaces everything after the colon, so repeated calls do not pile up: a title ending in ":0 zu
// 1" becomes ":1 zu 1" after a win of the computer, whose score stands first.
void QXWIN::SETSPIELSTAND() {
  QString caption = windowTitle();
  const qsizetype colon = caption.indexOf(u':');
  if (colon >= 0) caption.truncate(colon + 1);
  caption += QString::number(_OSPIELSTAND.x()) + QStringLiteral(" zu ") + QString::number(_OSPIELSTAND.y());
  setWindowTitle(caption);
}

void QXWIN::ADDWINNER(int winner) {
  if (winner == 2) _OSPIELSTAND.rx() += 1;
  if (winner == 1) _OSPIELSTAND.ry() += 1;
  SETSPIELSTAND();
}

void QXWIN::MENUOPTIONDISABLE() {
  menuItem(gen::IDM_ANFAENGER)->setEnabled(false);
  menuItem(gen::IDM_FORTGESCHRITTENER)->setEnabled(false);
}

void QXWIN::MENUOPTIONENABLE() {
  menuItem(gen::IDM_ANFAENGER)->setEnabled(true);
  menuItem(gen::IDM_FORTGESCHRITTENER)->setEnabled(true);
}

void QXWIN::ACHTUNGBOX(const std::string& text) { meldungen::ACHTUNGWIN(QString::fromStdString(text)); }

void QXWIN::FEHLERWIN(const std::string& text) { meldungen::FEHLERWIN(QString::fromStdString(text)); }

void QXWIN::dispatch(int id) {
  switch (id) {
    case gen::IDM_NEUESSPIEL: NEWGAME(); break;
    case gen::IDM_BEENDEN: ENDWINDOW(); break;
    case gen::IDM_ANFAENGER: BEGINNER(); break;
    case gen::IDM_FORTGESCHRITTENER: ENHANCED(); break;
    case gen::IDM_NORMAL: NORMAL(); break;
    case gen::IDM_ERWEITERT: ERWEITERT(); break;
    case gen::IDM_INFO: ABOUT(); break;
    default: break;
  }
}

// The message boxes of a match block no window, so these commands can come
// while a call of the match is still running (its box open). The match is
// then only let go of: the running call holds it, and the board it draws on,
// until it returns.
void QXWIN::endMatch() {
  if (!_OGAME) return;
  _OGAME->DETACH();
  _OGAME.reset();
}

void QXWIN::NEWGAME() {
  if (_OGAME) {
    endMatch();
    // Gives the used board fresh holes. Without a previous match the board is new and already
    // empty.
    _OFRAME->HOLECOUNT(_OHOLD);
  }
  _OGAME = std::make_shared<GAME>(*this, _OFRAME, _RANDOM);
  // This second reference keeps the match alive until START returns, even if a command resets
  // _OGAME meanwhile.
  auto running = _OGAME;
  running->START();
}

void QXWIN::ENDWINDOW() {
  hide();
  close();
}

// Changes only the setting; a match reads it when it starts.
void QXWIN::BEGINNER() {
  menuItem(gen::IDM_ANFAENGER)->setChecked(true);
  menuItem(gen::IDM_FORTGESCHRITTENER)->setChecked(false);
  _LBEGINNER = true;
}

void QXWIN::ENHANCED() {
  menuItem(gen::IDM_FORTGESCHRITTENER)->setChecked(true);
  menuItem(gen::IDM_ANFAENGER)->setChecked(false);
  _LBEGINNER = false;
}

void QXWIN::NORMAL() { setBoardSize({7, 6}, gen::IDM_NORMAL, gen::IDM_ERWEITERT); }

void QXWIN::ERWEITERT() { setBoardSize({9, 8}, gen::IDM_ERWEITERT, gen::IDM_NORMAL); }

// A running match ends without a result when the board is replaced: its
// grid no longer fits the new board.
void QXWIN::setBoardSize(BoardDim size, int checkId, int uncheckId) {
  if (_OGAME) {
    // Must be read before endMatch, because DETACH clears the flag. A finished match has already
    // enabled the level items itself.
    const bool wasRunning = _OGAME->ENABLE();
    endMatch();
    if (wasRunning) MENUOPTIONENABLE();
  }
  _OHOLD = size;
  _OFRAME.reset();
  INIT2();
  // Needed for the new board's buttons, as no resize event follows a change of dimension.
  _OFRAME->SIZEDEFINITION(_ODRAWSIZE);
  menuItem(checkId)->setChecked(true);
  menuItem(uncheckId)->setChecked(false);
  REPAINT();
}

// The leading :: names the dialog class, which this method's own name would otherwise hide.
void QXWIN::ABOUT() {
  ::ABOUT dialog(this);
  dialog.exec();
}

void QXWIN::MOUSEBUTTONDOWN(int button, int x, int y) {
  // Presses count only between the start of a match and its result.
  if (!_OGAME || !_OGAME->ENABLE()) return;
  const int column = _OFRAME->buttonBar().MOUSEBUTTONDOWN(button, x, y);
  if (column != 0) BROADCASTMESSAGE(column);
}

void QXWIN::BROADCASTMESSAGE(int column) {
  // The move may open a box during which a command drops _OGAME; the copy lets PLAYCOIN finish on
  // a live object.
  auto running = _OGAME;
  if (running) running->PLAYCOIN(column);
}
