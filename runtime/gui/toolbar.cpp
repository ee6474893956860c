/*
 * Builds toolbars whose buttons send menu commands, and supplies their icons. A button is a
 * QAction that carries its button id, menu item id and symbol as dynamic properties; lookup,
 * removal and dump() read these back, so no separate list has to be kept in step with the bar. A
 * click merely emits command(), and whoever is connected carries it out. stockIcon() prefers the
 * desktop theme and passes along the pictures painted by drawStockImage() as its fallback.
 */
#include "runtime/gui/toolbar.h"

#include "runtime/gui/commands.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace rt {

namespace {

// The switch has no default label, so a compiler can warn when a new image is not handled; the
// return after it covers values outside the enum.
const char* themeName(StockImage image) {
  switch (image) {
    case StockImage::Close: return "window-close";
    case StockImage::Save: return "document-save";
    case StockImage::First: return "go-first";
    case StockImage::Previous: return "go-previous";
    case StockImage::Next: return "go-next";
    case StockImage::Last: return "go-last";
    case StockImage::New: return "document-new";
    case StockImage::Delete: return "edit-delete";
    case StockImage::Print: return "document-print";
    case StockImage::Help: return "help-contents";
    case StockImage::Cut: return "edit-cut";
    case StockImage::Copy: return "edit-copy";
    case StockImage::Paste: return "edit-paste";
    // The desktop themes have no common names for these two.
    case StockImage::FormView: return "";
    case StockImage::TableView: return "";
  }
  return "";
}

// Draws with the painter's current pen and brush; x shifts the shape sideways and s is the side of
// the whole picture. With s = 16 and x = 0 the left triangle has its tip at 4.8 and its base at
// 10.4, the right one its tip at 11.2 and its base at 5.6.
void triangle(QPainter& p, qreal x, qreal s, bool left) {
  QPolygonF t;
  if (left)
    t << QPointF(x + s * 0.3, s * 0.5) << QPointF(x + s * 0.65, s * 0.2) << QPointF(x + s * 0.65, s * 0.8);
  else
    t << QPointF(x + s * 0.7, s * 0.5) << QPointF(x + s * 0.35, s * 0.2) << QPointF(x + s * 0.35, s * 0.8);
  p.drawPolygon(t);
}

}  // namespace

// Coordinates are fractions of the side length, so one drawing serves any size. Within a case
// later shapes cover earlier ones, so their order matters. A value without a case leaves the
// picture transparent.
QPixmap drawStockImage(StockImage image, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  const QColor ink(40, 40, 90);
  // The line grows with the picture but never gets thinner than one pixel: about 1.3 at size 16, 2
  // at size 24, and 1 at size 12 or below. The ink brush set next is what fills the triangles.
  p.setPen(QPen(ink, qMax(1.0, s / 12)));
  p.setBrush(ink);
  switch (image) {
    case StockImage::Close:
      p.drawLine(QPointF(s * 0.2, s * 0.2), QPointF(s * 0.8, s * 0.8));
      p.drawLine(QPointF(s * 0.8, s * 0.2), QPointF(s * 0.2, s * 0.8));
      break;
    case StockImage::Save:
      p.setBrush(QColor(90, 120, 200));
      p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.3, s * 0.15, s * 0.4, s * 0.3));
      break;
    case StockImage::First:
      p.drawLine(QPointF(s * 0.25, s * 0.2), QPointF(s * 0.25, s * 0.8));
      // The shift moves the tip from 0.3 to 0.35, clear of the bar at 0.25. Last mirrors this with
      // a tip at 0.65 and a bar at 0.75.
      triangle(p, s * 0.05, s, true);
      break;
    case StockImage::Previous: triangle(p, 0, s, true); break;
    case StockImage::Next: triangle(p, 0, s, false); break;
    case StockImage::Last:
      p.drawLine(QPointF(s * 0.75, s * 0.2), QPointF(s * 0.75, s * 0.8));
      triangle(p, -s * 0.05, s, false);
      break;
    case StockImage::New:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.25, s * 0.12, s * 0.5, s * 0.76));
      p.drawLine(QPointF(s * 0.5, s * 0.35), QPointF(s * 0.5, s * 0.65));
      p.drawLine(QPointF(s * 0.35, s * 0.5), QPointF(s * 0.65, s * 0.5));
      break;
    case StockImage::Delete:
      // The same kind of cross as Close, told apart by the red and the thicker line, 2 pixels at
      // size 16.
      p.setPen(QPen(QColor(180, 30, 30), qMax(1.5, s / 8)));
      p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
      p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
      break;
    case StockImage::Print:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.3));
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(QRectF(s * 0.12, s * 0.42, s * 0.76, s * 0.3));
      p.setBrush(Qt::white);
      // Starts at 0.62 while the grey body reaches down to 0.72, so it has to be drawn after the
      // body to lie over it.
      p.drawRect(QRectF(s * 0.3, s * 0.62, s * 0.4, s * 0.25));
      break;
    // The braces keep the QFont local; without them the later case labels would jump past its
    // initialisation, which does not compile.
    case StockImage::Help: {
      p.setBrush(QColor(60, 110, 200));
      p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
      QFont f;
      f.setBold(true);
      // Given in pixels, not points, so the sign follows the picture and not the screen
      // resolution: size 16 gives int(9.6) = 9.
      f.setPixelSize(int(s * 0.6));
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "?");
      break;
    }
    case StockImage::Cut:
      // Scissors: two blades crossing, two rings below.
      p.drawLine(QPointF(s * 0.3, s * 0.1), QPointF(s * 0.62, s * 0.62));
      p.drawLine(QPointF(s * 0.7, s * 0.1), QPointF(s * 0.38, s * 0.62));
      // Without this the rings would be filled with ink.
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(s * 0.12, s * 0.6, s * 0.3, s * 0.3));
      p.drawEllipse(QRectF(s * 0.58, s * 0.6, s * 0.3, s * 0.3));
      break;
    case StockImage::Copy:
      // Two sheets, one behind the other.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.15, s * 0.1, s * 0.45, s * 0.55));
      p.drawRect(QRectF(s * 0.4, s * 0.35, s * 0.45, s * 0.55));
      break;
    case StockImage::Paste:
      // A clipboard with a sheet on it.
      p.setBrush(QColor(170, 120, 60));
      p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.6, s * 0.75));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.4, s * 0.35, s * 0.45, s * 0.55));
      p.setBrush(ink);
      p.drawRect(QRectF(s * 0.32, s * 0.08, s * 0.26, s * 0.12));
      break;
    case StockImage::FormView:
      // One record: a sheet with labelled fields.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.15, s * 0.1, s * 0.7, s * 0.8));
      for (qreal y : {0.3, 0.5, 0.7}) {
        p.drawLine(QPointF(s * 0.25, s * y), QPointF(s * 0.4, s * y));
        // The box is centred on its label line: for y = 0.3 it runs from 0.24 to 0.36.
        p.drawRect(QRectF(s * 0.45, s * (y - 0.06), s * 0.3, s * 0.12));
      }
      break;
    case StockImage::TableView:
      // Many records: a grid of rows and columns.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(s * 0.1, s * 0.15, s * 0.8, s * 0.7));
      // These lines cut the frame into rough thirds both ways, giving three rows and three
      // columns.
      for (qreal y : {0.38, 0.61}) p.drawLine(QPointF(s * 0.1, s * y), QPointF(s * 0.9, s * y));
      for (qreal x : {0.37, 0.63}) p.drawLine(QPointF(s * x, s * 0.15), QPointF(s * x, s * 0.85));
      break;
  }
  return pm;
}

QIcon stockIcon(StockImage image) {
  QIcon fallback;
  // Two sizes let QIcon pick a picture drawn for the size instead of scaling a single one.
  fallback.addPixmap(drawStockImage(image, 16));
  fallback.addPixmap(drawStockImage(image, 24));
  const QString name = QString::fromLatin1(themeName(image));
  return name.isEmpty() ? fallback : QIcon::fromTheme(name, fallback);
}

TOOLBAR::TOOLBAR(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction* TOOLBAR::appendItem(int buttonId, int menuItemId, const QString& symbol, const QIcon& icon,
                             const QString& tip) {
  QAction* a = addAction(icon, tip);
  a->setToolTip(tip);
  a->setProperty("buttonId", buttonId);
  a->setProperty("menuItemId", menuItemId);
  // The property and the signal both take the symbol through symbolName(), so dump() shows the
  // same spelling that receivers get.
  a->setProperty("symbol", symbolName(symbol));
  // The id and symbol are copied into the handler, so changing the properties later would not
  // change what the button sends.
  connect(a, &QAction::triggered, this, [this, menuItemId, s = symbolName(symbol)] { emit command(menuItemId, s); });
  return a;
}

void TOOLBAR::appendSeparator() { addSeparator(); }

// Switching off clears the toolbar's whole style sheet, including rules set elsewhere on this
// widget.
void TOOLBAR::setFlat(bool on) {
  flat_ = on;
  setStyleSheet(on ? QStringLiteral("QToolBar { border: none; }") : QString());
}

void TOOLBAR::setButtonSize(int width, int height) { setIconSize(QSize(width, height)); }

int TOOLBAR::buttonCount() const {
  int n = 0;
  for (QAction* a : actions())
    if (!a->isSeparator()) ++n;
  return n;
}

// Returns the first match in bar order, or null if there is none.
QAction* TOOLBAR::buttonByMenuItem(int menuItemId) const {
  for (QAction* a : actions())
    if (!a->isSeparator() && a->property("menuItemId").toInt() == menuItemId) return a;
  return nullptr;
}

void TOOLBAR::removeItem(int menuItemId) {
  // actions() returns a list by value, so removing entries inside the loop does not disturb the
  // iteration.
  for (QAction* a : actions())
    if (!a->isSeparator() && a->property("menuItemId").toInt() == menuItemId) {
      // removeAction() just takes the action off the bar; the toolbar would still own it as a
      // child, hence the delete.
      removeAction(a);
      delete a;
    }
}

QStringList TOOLBAR::dump() const {
  QStringList out;
  for (QAction* a : actions()) {
    if (a->isSeparator()) {
      out << QString::fromUtf8("—");
      continue;
    }
    // The last arg() fills in symbol and tip in one step, so a "%4" inside a symbol stays as text
    // and is not replaced by the tip.
    out << QString("%1 %2 %3 %4")
               .arg(a->property("buttonId").toInt())
               .arg(a->property("menuItemId").toInt())
               .arg(a->property("symbol").toString(), a->toolTip());
  }
  return out;
}

}  // namespace rt
