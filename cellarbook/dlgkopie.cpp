#include "cellarbook/dlgkopie.h"

#include "cellarbook/wwein.h"
#include "framework/smartcontrols.h"
#include "framework/yearcombobox.h"
#include "runtime/core/messages.h"
#include "runtime/core/strings.h"
#include "shell/services/shellboxes.h"

#include <QLabel>
#include <QPushButton>

DLGKOPIE::DLGKOPIE(WWEIN* owner, const QString& name, const std::vector<int>& years)
    : gen::DLGKOPIE(owner), owner_(owner) {
  addCommand(QStringLiteral("PB_KOPIE"), [this] { PB_KOPIE(); });
  addCommand(QStringLiteral("PB_CANCEL"), [this] { PB_CANCEL(); });
  // A click may select or release a year without moving the current row.
  connect(oDCJAHRE, &QListWidget::itemSelectionChanged, this, [this] { LISTBOXSELECT(oDCJAHRE); });
  oDCEINKAUF->setEnabled(false);
  oDCPREIS->hide();
  oDCFTPREIS->hide();
  for (int year : years) oDCJAHRE->ADDITEM(rt::AllTrim(rt::Str(year)), rt::Value(year));
  oDCJAHRE->hide();
  oDCNAME->setText(rt::RTrim(name));
  oDCWEINKELLER->setChecked(true);
  oDCWEINKELLER->setEnabled(false);
}

void DLGKOPIE::apply(CopyDialogEvent event) {
  state_ = nextCopyDialogState(state_, event, int(oDCJAHRE->selectedItems().size()));
  oDCJAHRGANG->setChecked(state_.vintages);
  oDCEINKAUF->setChecked(state_.purchases);
  oDCEINKAUF->setEnabled(state_.purchasesEnabled);
  oDCJAHRE->setVisible(state_.yearsShown);
  oDCPREIS->setVisible(state_.priceShown);
  oDCFTPREIS->setVisible(state_.priceShown);
}

void DLGKOPIE::BUTTONCLICK(QWidget* c) {
  gen::DLGKOPIE::BUTTONCLICK(c);
  if (c == oDCJAHRGANG)
    apply(oDCJAHRGANG->isChecked() ? CopyDialogEvent::VintagesTicked : CopyDialogEvent::VintagesCleared);
  else if (c == oDCEINKAUF)
    apply(oDCEINKAUF->isChecked() ? CopyDialogEvent::PurchasesTicked : CopyDialogEvent::PurchasesCleared);
}

void DLGKOPIE::LISTBOXSELECT(QWidget* c) {
  gen::DLGKOPIE::LISTBOXSELECT(c);
  if (c == oDCJAHRE) apply(CopyDialogEvent::SelectionChanged);
}

void DLGKOPIE::PB_KOPIE() {
  const QStringList years = oDCJAHRE->GETMARKETITEM();
  if (oDCJAHRGANG->isChecked() && years.isEmpty()) {
    FEHLERWIN(QStringLiteral("Mindestens einen Jahrgang müssen Sie auswählen !"));
    return;
  }
  if (oDCPREIS->text().trimmed().isEmpty()) oDCPREIS->setText(QStringLiteral("0"));
  // A price is typed as any price: a comma or a point before the cents.
  const std::shared_ptr<rt::FIELDSPEC> spec = fieldSpecOf(oDCPREIS);
  const rt::Value price = rt::typedNumber(oDCPREIS->text(), spec ? std::optional<int>(spec->DECIMALS()) : std::nullopt);
  // A price the purchase table cannot hold is refused here, before anything
  // is written.
  if (oDCEINKAUF->isChecked())
    if (spec)
      if (const std::optional<QString> message = spec->check(price)) {
        rt::showMessage(*message, windowTitle(), rt::MsgIcon::Warning, rt::MsgButtons::Ok, this);
        oDCPREIS->setFocus();
        return;
      }
  if (owner_)
    owner_->KOPIEREN_VERARBEITUNG(oDCWEINKELLER->isChecked(), oDCNAME->text(), oDCJAHRGANG->isChecked(), years,
                                  oDCTRAUBENSATZ->isChecked(), oDCEINKAUF->isChecked(), price.toNumber());
  ENDDIALOG(0);
}

void DLGKOPIE::PB_CANCEL() { ENDDIALOG(0); }
