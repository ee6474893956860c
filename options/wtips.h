#pragma once
// The tip of the day "Tipps": one tip of the table TIPS with its title, its
// text and, when its picture exists, the picture beside the text. The
// record commands step through the tips; a click on the picture enlarges
// it; the print command lists all tips. The close reports the tip on screen
// and the box "Nach dem Starten nicht mehr anzeigen" to the main window.
#include "framework/datawindow.h"
#include "framework/picturecontrols.h"

#include <memory>
#include <optional>

class QLineEdit;
class QPrinter;
class ZIMOSCHECKBOX;
class ZIMOSMLE;

namespace gen {
class WTIPS : public ZIMODATAWINDOW {
  Q_OBJECT
 public:
  // Attaches `table`, else a new TIPS, shared and read-only: the tips are
  // data delivered with the program, which never writes them.
  WTIPS(QWidget* owner, int controlId, std::unique_ptr<rt::DBSERVER> table);

  rt::Value TITEL() const;
  void TITEL(const rt::Value& v);
  rt::Value TIP() const;
  void TIP(const rt::Value& v);
  bool TIPSAKTIV() const;
  void TIPSAKTIV(bool checked);

 protected:
  QLineEdit* oDCTITEL = nullptr;
  ZIMOSMLE* oDCTIP = nullptr;
  ZIMOSCHECKBOX* oDCTIPSAKTIV = nullptr;
  ZIMODIBFABCTRL* oDCTIPSGRAFIK = nullptr;
};
}  // namespace gen

class WTIPS : public gen::WTIPS, public ImageControlClickReceiver {
  Q_OBJECT
 public:
  // tipNumber: the tip to show; none (or 0) shows the first.
  WTIPS(QWidget* owner, int controlId = 0, std::unique_ptr<rt::DBSERVER> table = {},
        std::optional<int> tipNumber = std::nullopt);
  ~WTIPS() override;

  rt::Value NOTIFY(int code, const rt::Value& description) override;
  void SIZECONTROL(const QString& pictureFile);
  void ZIMOIMAGEWINDOWCONTROLCLICKED(int controlId) override;
  void SHOWBMP();
  void PRINT();

  ZIMODIBFABCTRL* pictureControl() const { return oDCTIPSGRAFIK; }
  // The base size of the window: 390 x 380 pixels as designed with the
  // dialog font of base units 6 x 13, scaled to the dialog font in use (as
  // its controls are), so the text, the box and the gap keep their room.
  static rt::DIMENSION baseSize();
  // The gap between the text and the picture (10 pixels as designed).
  static int pictureGap();

 protected:
  void CLOSE() override;

 private:
  QString pictureFile();
  void layOutPicture();
  std::unique_ptr<QPrinter> printer_;
  // The picture is laid out once the window is built (its largest size known).
  bool built_ = false;
  rt::DIMENSION pictureBox_;
};
