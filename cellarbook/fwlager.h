#pragma once
// The stock page "Lager" nested in the vintages page: the stock rows of the
// selected vintage, one per bottle type; "Ändern" edits the market price and
// the quantity of a row, "Errechnen" rebuilds the vintage's stock from its
// purchases and consumption, "Strichcode" opens the barcodes of a row.
#include "cellarbook/pages.h"
#include "framework/grid.h"
#include "framework/rowedit.h"
#include "framework/tabwindow.h"
#include "shell/services/wweinpages.h"

#include <memory>

class FLASCHEN;
class FWJAHRGANG;
class FWLAGER;
class QPushButton;
class QScrollBar;
class ZIMOSSLE;

// The stock grid: its own LAGER object (order W_IDJAHR, a vintage's rows in
// the order they were entered) and its own bottle-type table.
class WLAGER2 : public ZIMOBBROWSER, public ROWEDITGRID {
  Q_OBJECT
 public:
  WLAGER2(QWidget* owner, int controlId);
  ~WLAGER2() override;

  // The name of a row's bottle type, looked up for the row painted.
  QString bottleTypeOf(const platform::GridRow& row) const;

  // LAGER only: the grid goes to the vintage's first row and redraws.
  void RECEIVEBROADCASTMESSAGE(const QString& tableSymbol);
  void DBINMUTFELDER() override;
  void FILLERINMUTFELDER() override;
  qint64 MUTFELDERINDB() override { return MUTFELDERINDB(nullptr); }
  // Price and quantity into the current row (not committed); 0 when the
  // table refused a value (the row as it was, its text in `error`). Only
  // a value the user changed since DBINMUTFELDER is written: a booking made
  // elsewhere meanwhile keeps its quantity when only the price was edited.
  qint64 MUTFELDERINDB(QString* error);

 private:
  FWLAGER* page() const;
  std::unique_ptr<FLASCHEN> bottles_;
  rt::Value loadedPrice_, loadedQuantity_;  // as DBINMUTFELDER showed them
};

namespace gen {
// The layout "_FWLager".
class FWLAGER : public ZIMOTABWINDOW {
  Q_OBJECT
 public:
  explicit FWLAGER(QWidget* owner);
  QString className() const override { return QStringLiteral("FWLAGER"); }

  rt::Value AKTPREIS() const;
  void AKTPREIS(const rt::Value& v);
  rt::Value MENGE() const;
  void MENGE(const rt::Value& v);
  QScrollBar* SCROLLBARMENGE() const { return oDCSCROLLBARMENGE; }

 protected:
  QScrollBar* oDCSCROLLBARMENGE = nullptr;
  ZIMOSSLE* oDCAKTPREIS = nullptr;
  ZIMOSSLE* oDCMENGE = nullptr;
  QPushButton* oCCPB_MUT = nullptr;
  QPushButton* oCCPB_OK = nullptr;
  QPushButton* oCCPB_CANCEL = nullptr;
  QPushButton* oCCPB_ERRECHNEN = nullptr;
  QPushButton* oCCPB_EAN = nullptr;
  WLAGER2* oDCWLAGER2 = nullptr;
  rt::Value aktpreis_;
  rt::Value menge_;
};
}  // namespace gen

class FWLAGER : public gen::FWLAGER, public CELLARPAGE, public ROWEDITPAGE, public FWLAGERACCESS {
  Q_OBJECT
 public:
  explicit FWLAGER(QWidget* owner);

  FWJAHRGANG* OWNERWIN() const { return ownerWin_; }
  // FWLAGERACCESS
  WLAGER2* OFWLAGER() const override { return oDCWLAGER2; }
  WLAGER2* OSFWLAGER2() const { return oDCWLAGER2; }

  // CELLARPAGE
  void RELATION() override;
  bool LEDITMODUS() const override { return ROWEDITPAGE::LEDITMODUS(); }
  void CANCELEDIT() override { PB_CANCEL(); }

  void RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) override;
  void EDITMODUS(bool on);
  void PB_MUT();
  bool PB_OK();
  void PB_CANCEL();
  void PB_ERRECHNEN();
  void PB_EAN();
  void VERTICALSCROLL(QWidget* control, int oldPosition, int newPosition) override;
  // F1: the page's help topic through the vintages page.
  qint64 DISPATCH(WinEvent& event) override;
  void HELPREQUEST() override;

 protected:
  void CLOSE() override;
  bool canClose() override { return true; }

 private:
  bool hasStockRow() const;
  QWidget* wineWindow() const;

  FWJAHRGANG* ownerWin_ = nullptr;
  qint64 editRecno_ = 0;
};
