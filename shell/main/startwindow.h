#pragma once
// The main window: owner of every form, holder of the settings and
// directories, the list of open forms with its openers and the refresh
// broadcast, the menus, the background and the help.
#include "runtime/gui/capabilities.h"
#include "runtime/gui/drawing.h"
#include "runtime/gui/printingdevice.h"
#include "runtime/gui/shellwindow.h"
#include "shell/services/mainwindow.h"
#include "shell/services/mainwindowsettings.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <QStringList>

class MdiBackground;

// The MDI frame with the list of registered child windows.
class STANDARDSHELLWINDOW : public rt::SHELLWINDOW, public rt::ChildWindowHost {
  Q_OBJECT
 public:
  explicit STANDARDSHELLWINDOW(QWidget* parent = nullptr);

  void ADDCHILDWINDOW(QObject* window) override;
  void DELETECHILDWINDOW(QObject* window) override;
  const QList<QPointer<QObject>>& GETCHILDWINDOWS() const { return ACHILDWINDOWS; }
  bool CLOSEALLCHILDREN();
  void CLOSEALL() { CLOSEALLCHILDREN(); }
  void BROADCASTMESSAGE(QObject* sender, const QString& message) override;
  QObject* IFCHILDWINDOW(const QString& nameSym) const override;
  void FILEEXIT();
  void WINDOWICON() { ARRANGEICONS(); }

  // The name symbol of a registered window ("_WLAND").
  static QString nameSymOf(const QObject* window);

 protected:
  QList<QPointer<QObject>> ACHILDWINDOWS;

 private:
  void closeAllCommand();
};

// Where the program runs; tests point it at a fixture tree.
struct StartEnvironment {
  // The working directory with a closing "/" (default: the program's directory).
  QString workingDirectory;
  // The user's data directory with a closing "/" (default:
  // defaultUserDataDirectory(), from $XDG_DATA_HOME).
  QString userDataDirectory;
};

class STARTWINDOW : public STANDARDSHELLWINDOW, public MainWindowAccess, public MainWindowSettings {
  Q_OBJECT
 public:
  explicit STARTWINDOW(const StartEnvironment& env = {});
  ~STARTWINDOW() override;

  // Start-up pieces, in the order the application runs them.
  void SHOW();
  bool FIRSTTIME();
  void SHOWTIP();
  void RESTORELASTOPENWINDOWS();
  void SAVELASTOPENWINDOWS();

  void ENDWINDOW();
  void CLOSEAPPLICATION() { ENDWINDOW(); }

  // The one printing device of the program (the printer setup may replace it).
  std::shared_ptr<rt::PRINTINGDEVICE> PRINTINGDEVICE() const override { return printingDevice_; }

  // Settings (an assign writes the registry at once).
  QString REGKEY() const override { return regKey_; }
  QString REGKEYWINDOWSBEHAVIOR() const override { return regKey_ + "WINDOWSBEHAVIOR"; }
  QString productKey() const { return regKey_ + PRODUCT_KEY_NAME(); }
  static QString PRODUCT_KEY_NAME();
  QString BARCODESCHRIFT() const override { return QStringLiteral("EAN-13 Half Height"); }
  QString WAEHRUNG() const override { return waehrung_; }
  void setWAEHRUNG(const QString& v) { waehrung_ = v; }
  bool ZEBRAPRINT() const override { return zebraPrint_; }
  void setZEBRAPRINT(bool on) override;
  bool CONTROLTOOLTIPS() const override { return controlTooltips_; }
  void setCONTROLTOOLTIPS(bool on) override;
  bool FOCUSHIGHLIGHT() const override { return focusHighlight_; }
  void setFOCUSHIGHLIGHT(bool on) override;
  bool ICONSHOW() const override { return iconShow_; }
  void setICONSHOW(bool on) override;
  bool EP2AP() const override { return ep2ap_; }
  void setEP2AP(bool on) override;
  bool GRAFIKVORSCHAU() const override { return grafikVorschau_; }
  void setGRAFIKVORSCHAU(bool on) override;
  bool WEINCURSOR() const override { return weinCursor_; }
  void setWEINCURSOR(bool on) override;
  bool SCANNER() const override { return scanner_; }
  void setSCANNER(bool on) override;
  bool JAHRGANG_DESC() const override { return jahrgangDesc_; }
  void setJAHRGANG_DESC(bool on) override;
  QString INDEXTREEFONT() const override { return indexTreeFont_; }
  void setINDEXTREEFONT(const QString& face) override;
  quint32 INDEXTREEFONTSIZE() const override { return indexTreeFontSize_; }
  void setINDEXTREEFONTSIZE(quint32 size) override;
  const rt::FONT& INDEXTREEFONTOBJECT() const override { return indexTreeFontObject_; }
  void CREATETREEVIEWFONT() override;
  bool LASTOPEN() const override { return lastOpen_; }
  void setLASTOPEN(bool on) override;
  bool HTMLHILFE() const override { return htmlHilfe_; }
  void setHTMLHILFE(bool on) override;
  bool MAXIMIERT() const { return maximiert_ == 1; }

  void KLANGSETZEN() override;
  void BESITZERSETZEN() override;
  void ENABLETOOLBAR(bool on) override { STANDARDSHELLWINDOW::ENABLETOOLBAR(on); }
  // The names of the values whose write failed (assigns, tips, background,
  // the path check's corrections), until the list is cleared.
  QStringList failedSettingWrites() const override { return failedWrites_; }
  void clearFailedSettingWrites() override { failedWrites_.clear(); }
  void BROWSERGRANULARITY();
  void ENABLEHIGHTLIGHTFOCUS();
  void DISABLEHIGHTLIGHTFOCUS();
  void SETMAUSPOINTER(bool weinCursor);

  // Directories.
  // Before PFADSETZEN: the user's default directories are made (from the
  // install tree's, once) and a stored install-tree default moves there.
  void takeOverUserDirectories();
  void PFADSETZEN() override;
  bool PFADPRUEFEN() override;
  QString ASKFORPFAD(const QString& file, int kind);
  int CHECKALLFILES();
  static QStringList tableFileList();
  QString DBPFAD() const override { return dbServerPfad_; }
  QString HELPPFAD() const override { return helpPfad_; }
  QString EXPORTPFAD() const override { return exportPfad_; }
  QString GRAFIKDEGEXPFAD() const override { return degExPfad_; }
  void setGRAFIKDEGEXPFAD(const QString& d) { degExPfad_ = d; }
  QString LABELPFAD() const override { return labelPfad_; }
  void setLABELPFAD(const QString& d) { labelPfad_ = d; }
  QString HELPFILENAME() const override;
  QString LEXIKONFILENAME() const;
  QString workingDirectory() const { return workDir_; }
  QString userDataDirectory() const { return userDir_; }

  // Outside programs found at start.
  QString WWWBROWSER() const override { return wwwBrowser_; }
  QString EMAIL() const override { return email_; }
  QString EXCEL() const override { return excel_; }
  QString WORDPAD() const override { return wordpad_; }

  // Openers.
  QObject* OPENDATAWINDOW(const QString& classSym, const QString& nameSym);
  QObject* WEXPLORER();
  QObject* WBARCODEZENTRALE();
  void WDEGUEX();

  // Help and printer setup.
  void HELPINDEX();
  void HILFE();
  void RAVARIZIKON();
  void RAZ();
  void PRINTERSETUP();

  // Tip of the day.
  void TIPSSETZEN(bool tipsAtStart, std::optional<quint32> lastTip = std::nullopt) override;
  void CLEARTIP() override;
  void TIP2TOP();
  QObject* tipWindow() const { return TIPFENSTER.data(); }

  // Background.
  void HINTERGRUNDSETZEN() override;
  void BKGBITMAP(const QString& path);
  void BKGGRADIENT(const QString& caption);
  void BKGCLEARBACKGROUND();
  MdiBackground* background() const { return background_; }

  void MENUCOMMAND(const rt::MenuCommandEvent& event) override;
  QObject* createByClassSymbol(const QString& symbol) override;
  // Creates a class of another subsystem by symbol with this window as owner;
  // null (and a journal line) when no subsystem registered it.
  QObject* createClass(const QString& symbol);

  // Exported instance variables.
  QWidget* widget() override { return this; }
  bool callMethod(const QString& symbol) override { return runCommand(symbol); }
  bool KLANGAKTIV() const override { return klangAktiv_; }
  QString KLANGPFAD() const override { return klangPfad_; }
  bool BMPANZEIGEN() const override { return bmpAnzeigen_; }
  QString BMPHINTERGRUND() const { return bmpHintergrund_; }
  QString GRAFIKPFAD() const override { return grafikPfad_; }
  QString DBSERVERPFAD() const override { return dbServerPfad_; }
  QString EXEPFAD() const override { return exePfad_; }
  bool TIPSAKTIV() const override { return tipsAktiv_; }
  QStringList DATEILISTE() const override { return dateiListe_; }
  int ANZAHLDATENDATEIEN() const override { return anzahlDatenDateien_; }
  int FEHLENDEDATEIEN() const { return fehlendeDateien_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void readWindowPlacement();
  void readViewSettings();
  void writeSwitch(const QString& name, bool on);
  // Writes one value under a key and notes its name when the write failed.
  void writeString(const QString& key, const QString& name, const QString& value);
  void writeDword(const QString& key, const QString& name, quint32 value);
  void noteWrite(bool ok, const QString& name);
  void addOpeners();
  QString readPfad(const QString& name) const;

  bool klangAktiv_ = false;
  QString klangPfad_;
  bool bmpAnzeigen_ = false;
  QString bmpHintergrund_;
  QString grafikPfad_;
  QString dbServerPfad_;
  QString exePfad_;
  bool tipsAktiv_ = false;
  QStringList dateiListe_;
  int anzahlDatenDateien_ = 0;
  int fehlendeDateien_ = 0;
  std::shared_ptr<rt::PRINTINGDEVICE> printingDevice_;
  StartEnvironment env_;
  QString workDir_;
  QString userDir_;
  QString regKey_;
  QString waehrung_;
  bool zebraPrint_ = true, controlTooltips_ = true, focusHighlight_ = true, iconShow_ = true, ep2ap_ = true;
  bool grafikVorschau_ = true, weinCursor_ = false, scanner_ = false, jahrgangDesc_ = false;
  bool lastOpen_ = false, htmlHilfe_ = true;
  QString indexTreeFont_;
  quint32 indexTreeFontSize_ = 0;
  rt::FONT indexTreeFontObject_;
  QString helpPfad_, exportPfad_, degExPfad_, labelPfad_;
  QString wwwBrowser_, email_, excel_, wordpad_;
  int maximiert_ = 0;
  bool lastOpenSaved_ = false;
  // The main window has been closed (its placement stored, the forms closed).
  bool closed_ = false;
  QPointer<QObject> TIPFENSTER;
  QStringList failedWrites_;
  MdiBackground* background_ = nullptr;
};
