#pragma once
// The book-out window "Lagerausgang verbuchen": one stock position chosen by
// its barcode or from the lists of wines, vintages and bottle types; its
// bottles drunk are booked out with "Ausbuchen" (a consumption row, the
// stock lowered, LAGER announced after every press). The window keeps no
// table open: each step opens what it needs and closes it.
#include "framework/datawindow.h"
#include "framework/smartcontrols.h"
#include "shell/services/wlagausaccess.h"

#include <QPushButton>

class QGroupBox;
class QLabel;
class QRadioButton;
class WLAGAUS;

// The barcode edit: a scanner types the digits and Enter. The Enter is taken
// on its release, so it never reaches "Ausbuchen", which has the focus then.
class WLAGAUSBARCODESLE : public ZIMOSSLE {
  Q_OBJECT
 public:
  WLAGAUSBARCODESLE(QWidget* owner, int controlId);
  void FOCUSCHANGE(bool gotFocus) override;
  void KEYUP(int keyCode);
  qint64 DISPATCH(WinEvent& event) override;

 private:
  bool awayFromWindow_ = false;  // the focus leaves for a box or another window
};

// "Ausbuchen": drawn as the default button while it has the focus.
class WLAGAUSPUSHBUTTON : public QPushButton {
  Q_OBJECT
 public:
  explicit WLAGAUSPUSHBUTTON(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}
  virtual void FOCUSCHANGE(bool gotFocus) { setDefault(gotFocus); }

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

namespace gen {
class WLAGAUS : public ZIMODATAWINDOW {
  Q_OBJECT
 public:
  explicit WLAGAUS(QWidget* owner, rt::DBSERVER* server = nullptr);
  QString className() const override { return QStringLiteral("WLAGAUS"); }

  rt::Value W_ID() const;
  void W_ID(const rt::Value& v);
  rt::Value JAHR() const;
  void JAHR(const rt::Value& v);
  rt::Value FT_ID() const;
  void FT_ID(const rt::Value& v);
  QString BARCODE() const;
  void BARCODE(const QString& v);
  qint64 ANZAHLGETRUNKEN() const;
  void ANZAHLGETRUNKEN(qint64 v);
  qint64 LAGERMENGE() const;
  void LAGERMENGE(qint64 v);
  QString WEIN() const;
  void WEIN(const QString& v);
  int JAHRGANG() const;
  void JAHRGANG(int v);
  QString FLASCHE() const;
  void FLASCHE(const QString& v);
  QString BEMERKUNG() const;
  void BEMERKUNG(const QString& v);

 protected:
  ZIMOSCOMBOBOX* oDCW_ID = nullptr;
  ZIMOSCOMBOBOX* oDCJAHR = nullptr;
  ZIMOSCOMBOBOX* oDCFT_ID = nullptr;
  WLAGAUSBARCODESLE* oDCBARCODE = nullptr;
  QRadioButton* oDCRBWEIN = nullptr;
  QRadioButton* oDCRBBAR = nullptr;
  QLineEdit* oDCWEIN = nullptr;
  QLineEdit* oDCJAHRGANG = nullptr;
  QLineEdit* oDCFLASCHE = nullptr;
  QLineEdit* oDCLAGERMENGE = nullptr;
  ZIMOSSLE* oDCANZAHLGETRUNKEN = nullptr;
  ZIMODATETIMEPICKER* oDCDATUM = nullptr;
  ZIMOSSLE* oDCBEMERKUNG = nullptr;
  WLAGAUSPUSHBUTTON* oCCPB_BUCHEN = nullptr;
  QPushButton* oCCPB_CLOSE = nullptr;

 private:
  // The copies the assigns keep.
  rt::Value wId_, jahr_, ftId_;
  QString barcode_, wein_, flasche_, bemerkung_;
  qint64 anzahl_ = 0, lagermenge_ = 0;
  int jahrgang_ = 0;
};
}  // namespace gen

class WLAGAUS : public gen::WLAGAUS, public WLAGAUSACCESS {
  Q_OBJECT
 public:
  explicit WLAGAUS(QWidget* owner, rt::DBSERVER* server = nullptr);

  void SHOW() override;
  void UPDATECOMBOBOXWEIN();
  void UPDATECOMBOBOXJAHR();
  void UPDATECOMBOBOXFLASCHEN();
  void LISTBOXSELECT(QWidget* control) override;
  bool UPDATELAGERMENGE(int wineId, int year, int bottleType);
  void CLEARLAGERMENGE();
  bool SEARCHBARCODE();
  // True when the code shows a stock position.
  bool BARCODECHANGE();
  bool PB_BUCHEN();
  void PB_CLOSE();
  void BUTTONCLICK(QWidget* control) override;
  void ENTERVONSCANNER();
  void FOCUSBARCODE();
  void FOCUSTASTATUR();
  void REMOTESCAN(const QString& barcode) override;

  // The chosen stock position (all 0 while none is chosen).
  int positionWine() const { return wine_; }
  int positionYear() const { return year_; }
  int positionBottle() const { return bottle_; }

 protected:
  void CLOSE() override;

 private:
  void announceStock();
  int wine_ = 0, year_ = 0, bottle_ = 0;
  bool lookingUp_ = false;
};
