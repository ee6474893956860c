#pragma once
// The barcode hub "Strichcode-Zentrale": a scanned code is looked up in the
// barcode table and leads to the wine, its labels, a booking out or a
// purchase; an unknown code to a new wine or to an existing stock position.
// Not a child window of the main window: it hears no broadcasts.
#include "framework/windowbase.h"

#include <QLineEdit>
#include <QPointer>

class QLabel;
class QPushButton;
class WBARCODEZENTRALE;

// The scan field: Enter takes its text, leaving it re-checks the code last
// taken, entering it empties the hub.
class WBARCODEZENTRALESLE : public QLineEdit {
  Q_OBJECT
 public:
  // `owner` is the hub under construction: it is taken as the hub only when
  // an event arrives, by then it is whole.
  WBARCODEZENTRALESLE(QWidget* owner, int controlId);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  WBARCODEZENTRALE* hub() const;
  QPointer<QWidget> owner_;
  bool enterPressed_ = false;  // the Enter being released was pressed here
};

namespace gen {
class WBARCODEZENTRALE : public ZIMODLGWINDOW {
  Q_OBJECT
 public:
  explicit WBARCODEZENTRALE(QWidget* owner);
  QString className() const override { return QStringLiteral("WBARCODEZENTRALE"); }

 protected:
  QPushButton* oCCPB_ENDE = nullptr;
  WBARCODEZENTRALESLE* oDCBARCODE = nullptr;
  QLabel* oDCSTRICHE = nullptr;
  QPushButton* oCCPB_SHOW = nullptr;
  QPushButton* oCCPB_NEU = nullptr;
  QPushButton* oCCPB_VERKNUEPFEN = nullptr;
  QPushButton* oCCPB_PRINT = nullptr;
  QPushButton* oCCPB_AUSBUCHEN = nullptr;
  QPushButton* oCCPB_EINBUCHEN = nullptr;
  QLineEdit* oDCWEIN = nullptr;
};
}  // namespace gen

class WBARCODEZENTRALE : public gen::WBARCODEZENTRALE {
  Q_OBJECT
 public:
  explicit WBARCODEZENTRALE(QWidget* owner);

  void BARCODE(const QString& code) { cBarcode_ = code; }
  void BARCODECHANGE();
  bool BARCODEPRUEFEN();
  void BESTEHENDERBARCODE(int wineId, int year = 0, int bottleType = 0);
  void UNBEKANNTERBARCODE();
  void ALLBUTTONDISABLE();
  void FOCUSBARCODE();
  void FILLRECNO();

  void PB_SHOW();
  void PB_NEU();
  void PB_VERKNUEPFEN();
  void PB_PRINT();
  void PB_AUSBUCHEN();
  void PB_EINBUCHEN();
  void PB_ENDE() { ENDDIALOG(0); }

  const QString& CBARCODE() const { return cBarcode_; }
  const QString& CPRINTCODE() const { return cPrintCode_; }
  quint32 NW_ID() const { return wineId_; }
  quint32 NJAHR() const { return year_; }
  quint32 NFT_ID() const { return bottleType_; }
  quint32 NRECWEIN() const { return recWein_; }
  quint32 NRECJAHRGANG() const { return recJahrgang_; }
  quint32 NRECKAUF() const { return recKauf_; }
  quint32 NRECLAGER() const { return recLager_; }

 private:
  QString stockKey() const;

  QString cBarcode_, cPrintCode_;
  quint32 wineId_ = 0, year_ = 0, bottleType_ = 0;
  quint32 recWein_ = 0, recJahrgang_ = 0, recKauf_ = 0, recLager_ = 0;
  bool changing_ = false;
};
