#pragma once
// A window's toolbar: picture buttons that send the command of a menu item,
// each with a tip. Pictures come from the desktop's icon theme, falling back
// to simple pictures drawn by the program itself.
#include <QIcon>
#include <QToolBar>

namespace rt {

// The stock images of the runtime's toolbar.
enum class StockImage {
  Close, Save, First, Previous, Next, Last, New, Delete, Print, Help,
  Cut, Copy, Paste, FormView, TableView
};

// The theme icon of a stock image, or our own drawing of it.
QIcon stockIcon(StockImage image);
// Our own drawing of a stock image (the fallback), `size` pixels square.
QPixmap drawStockImage(StockImage image, int size = 16);

class TOOLBAR : public QToolBar {
  Q_OBJECT
 public:
  explicit TOOLBAR(QWidget* parent = nullptr);

  // A button sending the item `menuItemId` with `symbol`.
  QAction* appendItem(int buttonId, int menuItemId, const QString& symbol, const QIcon& icon, const QString& tip);
  void appendSeparator();
  void setFlat(bool on);
  bool isFlat() const { return flat_; }
  void setButtonSize(int width, int height);

  // Buttons without separators.
  int buttonCount() const;
  QAction* buttonByMenuItem(int menuItemId) const;
  // Removes every button that sends the item `menuItemId`.
  void removeItem(int menuItemId);
  // One line per entry: "buttonId menuItemId symbol tip", separators "—".
  QStringList dump() const;

 signals:
  void command(int menuItemId, const QString& symbol);

 private:
  bool flat_ = false;
};

}  // namespace rt
