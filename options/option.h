#pragma once
// The options window "Optionen / Einstellungen": the pages for paths,
// settings and owner data. "OK" stores all three in the registry and makes
// the running main window take them up; "Abbrechen" stores nothing. A
// window opened by the first start runs the take-over of earlier versions
// when it closes, however it is closed. While it is open the main toolbar
// is disabled.
#include "framework/tabwindow.h"
#include "shell/services/optionaccess.h"

#include <QStringList>

class QPushButton;
class QTabWidget;

namespace gen {
class OPTION : public ZIMODATATABWINDOW {
  Q_OBJECT
 public:
  explicit OPTION(QWidget* owner);

 protected:
  QTabWidget* oDCFOLDERCONTROL1 = nullptr;
  QPushButton* oCCPB_CANCEL = nullptr;
  QPushButton* oCCPB_OK = nullptr;
};
}  // namespace gen

class OPTION : public gen::OPTION, public OPTIONACCESS {
  Q_OBJECT
 public:
  OPTION(QWidget* owner, bool firstRun = false);

  void ADDFOLDERS();
  void SETACTIVEFOLDER(const QString& pageSymbol);
  void SELECTTAB(const QString& pageSymbol) override { ZIMODATATABWINDOW::SELECTTAB(pageSymbol); }
  void PB_OK();
  void PB_CANCEL();
  bool FIRSTRUN() const { return firstRun_; }
  QTabWidget* folderControl() const { return oDCFOLDERCONTROL1; }

  // The warning of values that could not be stored.
  static QString failedWritesText(const QStringList& names);

 protected:
  void CLOSE() override;

 private:
  void storePaths(QWidget* page);
  void storeSettings(QWidget* page);
  void storeUser(QWidget* page);
  void setMainToolbarEnabled(bool on);
  // Closes every other open window (each stores its edits as it closes).
  void closeOtherWindows();
  bool firstRun_ = false;
  QStringList failed_;
};
