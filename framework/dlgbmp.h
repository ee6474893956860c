#pragma once
// The picture dialogs: DLGBMP shows a picture file of any format the image
// kit reads at its natural size, DLGDIB a bitmap file (or a packed DIB handed
// to it) through the bitmap library. Both are modeless windows with the menu
// DIBMENU ("Schliessen", "Drucken"); DLGDIB also shows its toolbar. Each
// holds at most one picture and releases it on every way of closing.
#include "platform/globalmem/globalmem.h"
#include "runtime/gui/geometry.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QMenuBar;
class QPrinter;
class QToolBar;
class QAction;
struct BildkitPalette;

// The two commands of the picture dialogs, as a menu bar with a toolbar.
class DIBMENU {
 public:
  static constexpr int PB_ENDE_ID = 23441;
  static constexpr int PB_PRINT_ID = 23442;
  explicit DIBMENU(QWidget* window);
  QMenuBar* bar() const { return bar_; }
  QToolBar* toolBar() const { return toolbar_; }
  QAction* closeAction() const { return close_; }
  QAction* printAction() const { return print_; }

 private:
  QMenuBar* bar_;
  QToolBar* toolbar_;
  QAction* close_;
  QAction* print_;
};

namespace gen {

// The layout of the picture dialogs: a modeless window of 204 x 140 dialog
// units, caption "Dialogtitel", bold 8-point "MS Sans Serif".
class DLGDIB : public QWidget {
  Q_OBJECT
 public:
  explicit DLGDIB(QWidget* owner);
  ~DLGDIB() override;

  // The outer size (frame, caption and menu included), as the runtime sees it.
  rt::DIMENSION SIZE() const;
  void setSIZE(rt::DIMENSION outer);
  QString NAMESYM() const { return QStringLiteral("_DLGDIB"); }
  DIBMENU* menu() const { return menu_.get(); }
  // The area the picture is painted in.
  QWidget* canvas() const { return canvas_; }
  // Places the dialog at the centre of the screen.
  void CENTERABSOLUT();
  // The main window along the owner chain, or null.
  QWidget* SEARCHSHELLWINDOW() const;
  void ENDDIALOG(int result = 0);
  virtual void PB_ENDE() { ENDDIALOG(0); }
  virtual void PB_PRINT() {}

 protected:
  // Paints the picture into the canvas.
  virtual void paintCanvas(class QPainter& painter) {}
  // Releases what the dialog holds; called once on every way of closing.
  virtual void releasePicture() {}
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  int menuHeight() const;
  int toolBarHeight() const;

 private:
  std::unique_ptr<DIBMENU> menu_;
  QWidget* canvas_ = nullptr;
  QPointer<QWidget> owner_;
  bool ended_ = false;
};

}  // namespace gen

class DLGBMP : public gen::DLGDIB {
  Q_OBJECT
 public:
  // `center` empty means TRUE. Shows itself at once (modeless).
  DLGBMP(QWidget* owner, const QString& fileName, QPrinter* device, std::optional<bool> center = {},
         const QString& caption = {});
  ~DLGBMP() override;

  void NEWBMP(const QString& fileName);
  QString FILE() const { return file_; }
  void setFILE(const QString& fileName);
  void setCENTER(bool on) { center_ = on; }
  bool loaded() const { return loaded_; }
  platform::HGLOBAL picture() const { return dib_; }
  void PB_PRINT() override;

 protected:
  void paintCanvas(QPainter& painter) override;
  void releasePicture() override;

 private:
  bool loaded_ = false;
  QString file_;
  QString caption_;
  QPrinter* device_ = nullptr;
  bool center_ = false;
  platform::HGLOBAL dib_ = nullptr;
};

class DLGDIB : public gen::DLGDIB {
  Q_OBJECT
 public:
  DLGDIB(QWidget* owner, const QString& fileName, QPrinter* device, std::optional<bool> center = {});
  ~DLGDIB() override;

  void NEWBMP(const QString& fileName);
  // Takes over a packed DIB (the dialog then owns it).
  void PUTDIRECTDIB(platform::HGLOBAL dib);
  QString FILE() const { return file_; }
  void setFILE(const QString& fileName);
  void setCENTER(bool on) { center_ = on; }
  bool loaded() const { return loaded_; }
  platform::HGLOBAL picture() const { return dib_; }
  void PB_PRINT() override;

 protected:
  void paintCanvas(QPainter& painter) override;
  void releasePicture() override;

 private:
  void takePicture();
  platform::HGLOBAL dib_ = nullptr;
  BildkitPalette* palette_ = nullptr;
  bool loaded_ = false;
  QString file_;
  QPrinter* device_ = nullptr;
  bool center_ = false;
};
