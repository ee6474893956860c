#pragma once
// The twin windows of the addresses: sellers (VERKAEUF) and producers
// (HERSTELL). What they share is built once: the web and mail buttons that
// follow their fields, the take-over flag decided when the window is made,
// the broadcasts they answer, the copy of the current record into the other
// table, and the hand-over to the wine window. The producer adds its region
// box, its picture and the seller window opened on the copy.
#include "data/cellar/tableclass.h"
#include "framework/picturecontrols.h"
#include "referencewindows/referencewindow.h"
#include "shell/services/helpers.h"

#include <QPointer>

#include <memory>

class CB_GEBIET;
class QPrinter;
class QPushButton;
class WWEINACCESS;
class ZIMODIBFABCTRL;
class ZIMOSCOMBOBOX;
class ZIMOSMLE;
class ZIMOSSLE;

// The one argument the browser gets for a typed web address: an http or
// https address (homepageUrl: "http://" in front when the text names no
// scheme, so it is never read as an option of the browser); "" for any
// other text, which opens nothing.
QString browserAddress(const QString& text);

// One field of a copy: target field, source field, a text put in front,
// whether the value loses its trailing blanks.
struct FieldCopy {
  const char* to;
  const char* from;
  const char* prefix = "";
  bool trimmed = false;
};
// The values of the source's current record for the target's fields.
FieldValues copiedValues(const rt::DBSERVER& source, const std::vector<FieldCopy>& fields);
// A new record of `target` whose key field gets the next key of `keyTag`
// (deleted records' keys counted), filled with `values` and stored: its
// record number, or 0 with nothing written when a value does not fit, the
// key range is full or the table refuses.
qint64 appendCopy(ZIMODBSERVER& target, const QString& keyField, const QString& keyTag, const FieldValues& values);

// What tells the twins apart in their shared behaviour.
struct AddressTwin {
  ReferenceFrame frame;
  QString takeOverButton;          // "PB_TOKAUF", "PB_TOKELLER"
  QStringList answeredBroadcasts;  // besides LAND
};

// The shared behaviour, over the data window.
namespace address {
// Shows each button while its edit holds text.
void setInternetVisibility(ZIMODATAWINDOW& window);
// The browser of the main window on the web edit's text; nothing without
// a browser or a text.
void startBrowser(const ZIMODATAWINDOW& window);
// A new mail to the mail edit's text; the error box when it cannot start.
void sendMail(const ZIMODATAWINDOW& window);
// The wine window's role when it is open.
WWEINACCESS* wineWindow();
bool wineWindowOpen();
// Fills the country box (control L_ID) from LAND, its choice kept.
void fillCountries(ZIMODATAWINDOW& window);
}  // namespace address

template <class Layout>
class ADDRESSWINDOW : public REFERENCEWINDOW<Layout> {
  using Frame = REFERENCEWINDOW<Layout>;

 public:
  template <class... Args>
  ADDRESSWINDOW(AddressTwin twin, Args&&... layoutArgs)
      : Frame(twin.frame, std::forward<Args>(layoutArgs)...), twin_(std::move(twin)) {
    this->addCommand(QStringLiteral("PB_WWWBROWSER"), [this] { PB_WWWBROWSER(); });
    this->addCommand(QStringLiteral("PB_EMAIL"), [this] { PB_EMAIL(); });
  }

  rt::Value NOTIFY(int code, const rt::Value& description) override {
    const rt::Value result = Frame::NOTIFY(code, description);
    if (code > 2 && code <= 10) SETINTERNETVISIBILITY();
    return result;
  }
  void EDITCHANGE(QWidget* control) override {
    Frame::EDITCHANGE(control);
    const QString name = control ? control->objectName() : QString();
    if (name == u"EMAIL" || name == u"HOMEPAGE") SETINTERNETVISIBILITY();
  }
  // LAND refills the country box; the twin's own symbols go to
  // RECEIVETABLE; every other symbol (the window's own table too) is ignored.
  void RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) override {
    const QString symbol = rt::symbolName(tableSymbol);
    if (symbol == u"LAND") address::fillCountries(*this);
    else if (twin_.answeredBroadcasts.contains(symbol)) RECEIVETABLE(symbol);
  }

  void SETINTERNETVISIBILITY() { address::setInternetVisibility(*this); }
  void PB_WWWBROWSER() { address::startBrowser(*this); }
  void PB_EMAIL() { address::sendMail(*this); }
  void KELLERALSOWNER() {
    takeOver_ = true;
    if (QWidget* b = this->control(twin_.takeOverButton); b && b->isHidden()) b->show();
  }
  bool takeOver() const { return takeOver_; }

 protected:
  virtual void RECEIVETABLE(const QString& /*symbol*/) {}
  // The opening step of the take-over button: shown for the window's life
  // when the wine window is open now, else hidden.
  void decideTakeOver() {
    if (address::wineWindowOpen()) KELLERALSOWNER();
    else if (QWidget* b = this->control(twin_.takeOverButton)) b->hide();
  }
  // The pending messages handled (the user's clicks too, which may close
  // this window); then the wine window when it is open and this window
  // still is, else null. Callers read what they hand over before.
  WWEINACCESS* afterPendingMessages() {
    QPointer<ADDRESSWINDOW> self(this);
    WAITWHILEWORKING();
    if (!self || self->closing()) return nullptr;
    return address::wineWindow();
  }

 private:
  AddressTwin twin_;
  bool takeOver_ = false;
};

namespace gen {

#define KELL_FORM_FIELD(F)                                             \
  rt::Value F() const { return FIELDGET(QStringLiteral(#F)); }         \
  void F(const rt::Value& v) { FIELDPUT(QStringLiteral(#F), v); }

// "_WVerkaeufer".
class WVERKAEUFER : public ZIMODATAWINDOW {
  Q_OBJECT
 public:
  explicit WVERKAEUFER(QWidget* owner, rt::DBSERVER* table = nullptr);
  KELL_FORM_FIELD(NAME)
  KELL_FORM_FIELD(STRASSE)
  KELL_FORM_FIELD(PLZ)
  KELL_FORM_FIELD(ORT)
  KELL_FORM_FIELD(L_ID)
  KELL_FORM_FIELD(KUNDENNR)
  KELL_FORM_FIELD(TEL)
  KELL_FORM_FIELD(FAX)
  KELL_FORM_FIELD(EMAIL)
  KELL_FORM_FIELD(HOMEPAGE)
  KELL_FORM_FIELD(ANSPRECH)
  KELL_FORM_FIELD(BEMERKUNG)

 protected:
  ZIMOSCOMBOBOX* oDCL_ID = nullptr;
};

// "_WHersteller".
class WHERSTELLER : public ZIMODATAWINDOW {
  Q_OBJECT
 public:
  explicit WHERSTELLER(QWidget* owner, rt::DBSERVER* table = nullptr);
  KELL_FORM_FIELD(NAME)
  KELL_FORM_FIELD(STRASSE)
  KELL_FORM_FIELD(PLZ)
  KELL_FORM_FIELD(ORT)
  KELL_FORM_FIELD(L_ID)
  KELL_FORM_FIELD(HOMEPAGE)
  KELL_FORM_FIELD(EMAIL)
  KELL_FORM_FIELD(ZUSATZ)
  KELL_FORM_FIELD(GRAFIKFILE)
  KELL_FORM_FIELD(G_ID)

 protected:
  ZIMOSCOMBOBOX* oDCL_ID = nullptr;
  CB_GEBIET* oDCG_ID = nullptr;
  ZIMOSSLE* oDCGRAFIKFILE = nullptr;
  ZIMODIBFABCTRL* oDCBILDVORSCHAU = nullptr;
};

#undef KELL_FORM_FIELD

}  // namespace gen

class WVERKAEUFER : public ADDRESSWINDOW<gen::WVERKAEUFER> {
 public:
  explicit WVERKAEUFER(QWidget* owner, rt::DBSERVER* table = nullptr);
  // A copy of the seller as a new producer, after the question.
  void PB_HERSTELLER();
  // The seller into the purchase the wine window edits.
  void PB_TOKAUF();
};

class WHERSTELLER : public ADDRESSWINDOW<gen::WHERSTELLER>, public ImageControlClickReceiver {
 public:
  explicit WHERSTELLER(QWidget* owner, rt::DBSERVER* table = nullptr);
  ~WHERSTELLER() override;

  // A refused append writes its journal line.
  bool APPEND() override;
  rt::Value NOTIFY(int code, const rt::Value& description) override;
  void LISTBOXSELECT(QWidget* control) override;
  void EDITFOCUSCHANGE(QWidget* control, bool gained) override;

  // A copy of the producer as a new seller, then the seller window on it.
  void PB_VERK();
  // Producer, country and region into the wine the wine window edits.
  void PB_TOKELLER();
  void BILDPUT(const QString& fileName);
  void PB_OPENFILE();
  void PB_SHOWPIC();
  void ZIMOIMAGEWINDOWCONTROLCLICKED(int controlId) override;

  CB_GEBIET* regionBox() const { return oDCG_ID; }
  ZIMOSCOMBOBOX* countryBox() const { return oDCL_ID; }
  ZIMODIBFABCTRL* preview() const { return oDCBILDVORSCHAU; }

 protected:
  void RECEIVETABLE(const QString& symbol) override;

 private:
  std::unique_ptr<QPrinter> printer_;
};
