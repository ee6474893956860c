#pragma once
// The tasting window "Degustationsjournal": one tasting of DEGU with the
// tasted wine's name, vintage, type and award shown read-only, the tasting's
// own fields, the points total, a preview of the wine's picture, the record
// list, and six pages (appearance, bouquet, taste, finish, notes, dishes).
// Three buttons open the clickable tasting pictures (DEGUACTIVEBMP).
//
// Opening (the constructor) and closing (CLOSE) run in a fixed order; every
// record move refills the display fields and cancels an open edit of the
// page shown; every broadcast goes on to the five descriptor pages. While a
// tasting is deleted the window takes no input, and a close asked meanwhile
// runs after the delete. Other subsystems call it through WDEGUACCESS.
#include "framework/picturecontrols.h"
#include "framework/tabwindow.h"
#include "shell/services/wdeguaccess.h"
#include "tasting/tastingrules.h"

#include <QPointer>

#include <memory>

class AUSZEICH;
class DEGUACTIVEBMP;
class FWBESCHREIBUNG;
class FWDEGUDETAIL;
class GUIINDEX;
class QLabel;
class QPrinter;
class QPushButton;
class QSlider;
class QTabWidget;
class WEINSTAM;
class WEINTYP;
class ZIMODATETIMEPICKER;
class ZIMOSCHECKBOX;
class ZIMOSSLE;

namespace gen {
// The layout "_WDegu" (469 x 224 dialog units).
class WDEGU : public ZIMODATATABWINDOW {
  Q_OBJECT
 public:
  explicit WDEGU(QWidget* owner);
  QString className() const override { return QStringLiteral("WDEGU"); }

  // The generated initialisation after the controls: the table (the one
  // given, else a new DEGU), the text limits, the post-initialisation.
  void initLayout(rt::DBSERVER* table);

  // The field accessors: the value of the control of that name; the assign
  // sets the control (a bound one also the field of the record) and keeps
  // the value.
  rt::Value ANLASS() const;
  void ANLASS(const rt::Value& v);
  rt::Value DEKANTIERT() const;
  void DEKANTIERT(const rt::Value& v);
  rt::Value TMEXPORT() const;
  void TMEXPORT(const rt::Value& v);
  rt::Value WEINNAME() const;
  void WEINNAME(const rt::Value& v);
  rt::Value JAHR() const;
  void JAHR(const rt::Value& v);
  rt::Value TOTALPUNKTE() const;
  void TOTALPUNKTE(const rt::Value& v);
  rt::Value CREATED() const;
  void CREATED(const rt::Value& v);
  rt::Value MODIFIED() const;
  void MODIFIED(const rt::Value& v);
  rt::Value WEINTYP() const;
  void WEINTYP(const rt::Value& v);
  rt::Value AUSZEICHNUNG() const;
  void AUSZEICHNUNG(const rt::Value& v);
  rt::Value GRAD() const;
  void GRAD(const rt::Value& v);

  QWidget* GUIINDEXWIDGET() const override;
  QTabWidget* FOLDERCONTAINER() const { return oDCFOLDERCONTAINER; }
  QSlider* slider() const { return oDCSL_GRAD; }
  ZIMODATETIMEPICKER* dateControl() const { return oDCDATUM; }
  ZIMODIBFABCTRL* preview() const { return oDCWEINVORSCHAU; }

 protected:
  rt::Value accessOf(const QString& name) const;
  void assignTo(const QString& name, const rt::Value& value);

  ZIMODATETIMEPICKER* oDCDATUM = nullptr;
  ZIMOSSLE* oDCGRAD = nullptr;
  ZIMOSSLE* oDCANLASS = nullptr;
  ZIMOSCHECKBOX* oDCDEKANTIERT = nullptr;
  ZIMOSCHECKBOX* oDCTMEXPORT = nullptr;
  QPushButton* oCCSHOWFARB = nullptr;
  QPushButton* oCCSHOWAROM = nullptr;
  QPushButton* oCCSHOWDEGU = nullptr;
  ZIMOSSLE* oDCWEINNAME = nullptr;
  ZIMOSSLE* oDCJAHR = nullptr;
  ZIMOSSLE* oDCTOTALPUNKTE = nullptr;
  QTabWidget* oDCFOLDERCONTAINER = nullptr;
  ZIMOSSLE* oDCCREATED = nullptr;
  ZIMOSSLE* oDCMODIFIED = nullptr;
  ZIMOSSLE* oDCWEINTYP = nullptr;
  ZIMOSSLE* oDCAUSZEICHNUNG = nullptr;
  ZIMODIBFABCTRL* oDCWEINVORSCHAU = nullptr;
  ::GUIINDEX* oDCGINDEX = nullptr;
  QSlider* oDCSL_GRAD = nullptr;

 private:
  QHash<QString, rt::Value> assigned_;
};
}  // namespace gen

class WDEGU : public gen::WDEGU, public WDEGUACCESS, public ImageControlClickReceiver {
  Q_OBJECT
 public:
  // `table`: a DEGU object to work on instead of a new one (not owned).
  explicit WDEGU(QWidget* owner, rt::DBSERVER* table = nullptr);
  ~WDEGU() override;

  // --- Record flow and broadcasts ---------------------------------------------------
  void SHOW() override;
  rt::Value NOTIFY(int code, const rt::Value& description) override;
  void RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) override;
  void PUNKTETOTALISIEREN();
  void CHECKMUTATION();
  void UPDATEMODIFIED();
  void TABEDITCANCLE();
  bool TABSELECTIONCHANGING(QWidget* tabControl, int leaving) override;
  void HORIZONTALSLIDE(QWidget* control, int oldPosition, int newPosition) override;
  void EDITCHANGE(QWidget* control) override;

  // --- Commands ------------------------------------------------------------------------
  // Opens the vintage chooser for a new tasting.
  bool APPEND() override;
  void APPEND2(int wineId, int year) override;
  // Deletes the current tasting after the question; false when nothing
  // was deleted.
  bool DELETE() override;
  void PRINT();
  bool deleting() const { return deleting_; }

  // --- Pages (WDEGUACCESS) --------------------------------------------------------------
  void SELECTTAB(const QString& pageSymbol) override;
  QWidget* OFWAUSSEHEN() const override;
  QWidget* OFWBOUQUET() const override;
  QWidget* OFWGESCHMACK() const override;
  QWidget* OFWABGANG() const override;
  QWidget* OFWPASSEND() const override;
  // The page at a position of the page list (1 to 6); null while missing.
  QWidget* page(int position) const;
  FWDEGUDETAIL* descriptorPage(int position) const;
  FWBESCHREIBUNG* notesPage() const;
  // The current tasting's D_ID; none at end of file or without a table.
  std::optional<int> currentTasting() const;

  // --- Pictures --------------------------------------------------------------------------
  void SHOWFARB();
  void SHOWAROM();
  void SHOWDEGU();
  void SHOWBMP();
  void ZIMOIMAGEWINDOWCONTROLCLICKED(int controlId) override;
  bool BMPAKTIV() const { return bmpAktiv_; }
  void BMPAKTIV(bool on) { bmpAktiv_ = on; }
  DEGUACTIVEBMP* ACTBMP() const;
  void ACTBMP(DEGUACTIVEBMP* picture);

  // The window's relation tables (the tests read them).
  rt::DBSERVER* wineTable() const;
  rt::DBSERVER* typeTable() const;
  rt::DBSERVER* awardTable() const;
  bool ready() const { return ready_; }

 protected:
  void CLOSE() override;
  bool canClose() override;

 private:
  void ADDFOLDERS(class BESCHAEFTIGT* busy);
  void showPicture(TastingPicture picture);
  void fillDisplay();
  // The wine's name, type, award and picture from the window's wine tables.
  void showWine();
  void guardedCommand(const char* symbol, std::function<void()> method);
  void lockInput(bool locked);

  std::unique_ptr<::WEINSTAM> wines_;
  std::unique_ptr<::WEINTYP> types_;
  std::unique_ptr<AUSZEICH> awards_;
  QPointer<DEGUACTIVEBMP> actBmp_;
  bool bmpAktiv_ = false;
  bool ready_ = false;
  bool grafikVorschau_ = false;
  bool closing_ = false;
  bool deleting_ = false;
  bool closeAsked_ = false;
  std::unique_ptr<QPrinter> printer_;
};
