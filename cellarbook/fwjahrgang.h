#pragma once
// The vintages page "Jahrgänge" of the wine window: the vintages of the wine
// in the grid WJAHRGANG, a row of six edit fields to add or change one, the
// drinking-window proposal, the delete with everything booked on a vintage,
// "Mehr ..." for the extra data, and three nested pages for the selected
// vintage (stock, purchases, consumption).
#include "cellarbook/fwlager.h"
#include "cellarbook/pages.h"
#include "framework/grid.h"
#include "framework/rowedit.h"
#include "framework/tabwindow.h"
#include "shell/services/wweinpages.h"

#include <QPointer>

class QGroupBox;
class QPushButton;
class QTabWidget;
class WWEIN;
class FWLAGER;
class FWJAHRGANG;
class ZIMOSSLE;
class ZIMOSYEARCOMBOBOX;

// The vintage grid: its own JAHRGANG object in the order W_ID (one wine's
// vintages in the order they were entered), the stock per row from the wine
// window's stock table.
class WJAHRGANG : public ZIMOBBROWSER, public ROWEDITGRID {
  Q_OBJECT
 public:
  // `owner`: the vintages page.
  WJAHRGANG(QWidget* owner, int controlId);

  // The bottles of the vintage of a row: a seek of its wine in the wine
  // window's stock table, no cache.
  qint64 GETLAGERBESTAND(const platform::GridRow& row) const;
  qint64 GETLAGERBESTAND(int wineId, int year) const;

  void DBINMUTFELDER() override;
  void FILLERINMUTFELDER() override;
  // The edit row into the current vintage (not committed); 0 when a value
  // was refused (the row as it was, the table's text in `error`).
  qint64 MUTFELDERINDB() override;
  qint64 MUTFELDERINDB(QString* error);
  // The edit row as a new vintage of the wine, through a second table
  // object; 0 when refused.
  qint64 APPENDJAHRGANG(QString* error = nullptr);

  // JAHRGANG and LAGER: the rows are read again and the grid goes back to
  // the vintage it stood on. Only when that is another vintage (the one it
  // stood on is gone) does the page hear of a move: another window's write
  // does not discard the edit open on a nested page.
  void RECEIVEBROADCASTMESSAGE(const QString& tableSymbol);
  rt::Value NOTIFY(int code, const rt::Value& description) override;

 private:
  FWJAHRGANG* page() const;
  bool rereading_ = false;
};

namespace gen {
// The layout "_FWJahrgang" (315 x 222 dialog units).
class FWJAHRGANG : public ZIMOTABWINDOW {
  Q_OBJECT
 public:
  explicit FWJAHRGANG(QWidget* owner);
  QString className() const override { return QStringLiteral("FWJAHRGANG"); }

  // The edit fields (empty year boxes read 0).
  rt::Value JAHR() const;
  void JAHR(const rt::Value& v);
  rt::Value TRVON() const;
  void TRVON(const rt::Value& v);
  rt::Value TRBIS() const;
  void TRBIS(const rt::Value& v);
  rt::Value ALKOHOL() const;
  void ALKOHOL(const rt::Value& v);
  rt::Value LAGERPLATZ() const;
  void LAGERPLATZ(const rt::Value& v);
  rt::Value STERNE() const;
  void STERNE(const rt::Value& v);

 protected:
  ZIMOSYEARCOMBOBOX* oDCJAHR = nullptr;
  ZIMOSYEARCOMBOBOX* oDCTRVON = nullptr;
  ZIMOSYEARCOMBOBOX* oDCTRBIS = nullptr;
  ZIMOSSLE* oDCALKOHOL = nullptr;
  ZIMOSSLE* oDCLAGERPLATZ = nullptr;
  ZIMOSSLE* oDCSTERNE = nullptr;
  QPushButton* oCCPB_NEU = nullptr;
  QPushButton* oCCPB_MUT = nullptr;
  QPushButton* oCCPB_DEL = nullptr;
  QPushButton* oCCPB_OK = nullptr;
  QPushButton* oCCPB_CANCEL = nullptr;
  QPushButton* oCCPB_VORSCHLAG = nullptr;
  QPushButton* oCCPB_ZUSATZ = nullptr;
  QTabWidget* oDCTABCONTROL1 = nullptr;
  QWidget* oDCICOJAHRGANG = nullptr;
  QGroupBox* oDCGROUPBOX1 = nullptr;
  QGroupBox* oDCGROUPBOX2 = nullptr;
  WJAHRGANG* oDCWJAHRGANG = nullptr;

 private:
  QHash<QString, rt::Value> assigned_;
};
}  // namespace gen

class FWJAHRGANG : public gen::FWJAHRGANG, public CELLARPAGE, public ROWEDITPAGE, public FWJAHRGANGACCESS {
  Q_OBJECT
 public:
  explicit FWJAHRGANG(QWidget* owner);
  ~FWJAHRGANG() override;

  WWEIN* OWNERWIN() const { return ownerWin_; }
  // The grid's JAHRGANG object (the page itself is bound to no table).
  rt::DBSERVER* SERVER() const;
  // FWJAHRGANGACCESS
  WJAHRGANG* OFWJAHRGANG() const override { return oDCWJAHRGANG; }
  WJAHRGANG* OSFWJAHRGANG() const { return oDCWJAHRGANG; }
  FWLAGER* OFWLAGER() const override;
  QWidget* OFWKAEUFE() const override;
  QWidget* OSFWVERBRAUCH() const override;
  bool LJAHRGANGNEU() const { return newRow(); }

  // CELLARPAGE
  void RELATION() override;
  bool LEDITMODUS() const override { return ROWEDITPAGE::LEDITMODUS(); }
  void CANCELEDIT() override { PB_CANCEL(); }

  bool SETSELECTIVERELATION(rt::DBSERVER* child, const rt::Value& key);
  void RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) override;
  // Codes 3 to 10 of the grid's table cancel the open edit of the nested
  // page shown; nothing else is done with them.
  rt::Value NOTIFY(int code, const rt::Value& description) override;
  void EDITFOCUSCHANGE(QWidget* control, bool gained) override;
  bool TABSELECTIONCHANGING(QWidget* tabControl, int leaving) override;

  void EDITMODUS(bool on, bool isNew = false);
  void PB_NEU();
  void PB_MUT();
  void PB_CANCEL();
  bool PB_OK();
  void PB_DEL();
  void PB_VORSCHLAG(const QString& mode = {});
  void PB_ZUSATZ();
  bool VALIDATEJAHRGANG(bool isNew);
  // The record command "&Löschen" when it reaches the page.
  bool DELETE() override;
  void TABEDITMODUSCANCEL();
  void HELPREQUEST() override {}

 protected:
  void CLOSE() override;
  bool canClose() override { return true; }

 private:
  void ADDFOLDERS();
  // The nested page at a position (1 stock, 2 purchases, 3 consumption).
  QWidget* nested(int position) const;
  bool hasVintage() const;
  // The four broadcasts of a deleted vintage and the wine window's own
  // refresh of its stock total and tastings.
  void announceDelete();

  WWEIN* ownerWin_ = nullptr;
  qint64 editRecno_ = 0;
  bool ended_ = false;
};
