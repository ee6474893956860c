#include "cellarbook/wjahrzu.h"

#include "cellarbook/extravintage.h"
#include "cellarbook/fwjpages.h"
#include "cellarbook/wwein.h"
#include "framework/smartcontrols.h"
#include "runtime/core/strings.h"
#include "shell/services/journal.h"

#include <QTabWidget>

using rt::Symbol;
using rt::Value;

WJAHRZU::WJAHRZU(QWidget* owner, rt::DBSERVER* table, ZIMODATAWINDOW* wine) : gen::WJAHRZU(owner, table) {
  if (auto* wineWindow = qobject_cast<WWEIN*>(wine)) wineWindow->noteExtraDataWindow(this);
  addCommand(QStringLiteral("PB_OK"), [this] { PB_OK(); });
  // 2.
  USE(table, false);
  // 3.
  const Value name = wine && wine->SERVER() ? wine->SERVER()->FIELDGET(Symbol("NAME")) : Value(QString());
  const Value year = table ? table->FIELDGET(Symbol("JAHR")) : Value(0);
  setCAPTION(extraVintageCaption(CAPTION(), name.asString(), year));
  // 4.
  ADDFOLDERS();
  // 5.
  if (vineyard_) {
    vineyard_->UPDATECOMBOBOXEINHEIT();
    vineyard_->UPDATECOMBOBOXTRAUGUT();
  }
  if (storage_) {
    storage_->UPDATECOMBOBOXEINHEIT();
    storage_->UPDATECOMBOBOXLAND();
  }
  if (analysis_) analysis_->UPDATECOMBOBOXEINHEIT();
  // The lists were empty when the pages were attached: they show the row
  // now, so that an empty list is not taken for a choice of none.
  for (QWidget* p : ATABPAGES())
    if (auto* page = qobject_cast<ZIMODATAWINDOW*>(p)) page->UPDATE();
  // 6.
  SHOW();
}

WJAHRZU::~WJAHRZU() = default;

void WJAHRZU::ADDFOLDERS() {
  ADDTABPAGES(oDCFOLDER1, {{QStringLiteral("FWJREBBERG"), QStringLiteral("Rebberg"), 0, QStringLiteral("Ausgangslage")},
                           {QStringLiteral("FWJKELLTERUNG"), QStringLiteral("Kellterung"), 0,
                            QStringLiteral("Daten über die Keller arbeiten")},
                           {QStringLiteral("FWJLAGERUNG"), QStringLiteral("Lagerung"), 0,
                            QStringLiteral("Daten über die Lagerung")},
                           {QStringLiteral("FWJANALYTIK"), QStringLiteral("Analytik"), 0,
                            QStringLiteral("analytische Werte")}});
  const QList<QWidget*> pages = ATABPAGES();
  const auto at = [&](int i) { return i < pages.size() ? pages[i] : nullptr; };
  vineyard_ = qobject_cast<FWJREBBERG*>(at(0));
  vinification_ = qobject_cast<FWJKELLTERUNG*>(at(1));
  storage_ = qobject_cast<FWJLAGERUNG*>(at(2));
  analysis_ = qobject_cast<FWJANALYTIK*>(at(3));
  for (QWidget* p : pages)
    if (auto* page = qobject_cast<ZIMODATAWINDOW*>(p)) page->USE(SERVER(), false);
}

void WJAHRZU::UPDATECOMBOBOXEINHEIT(ZIMOSCOMBOBOX* list, Symbol display, Symbol value, const QString& type) {
  if (!list) return;
  const Value kept = list->VALUE();
  list->clear();
  const smart::ItemPairs items = unitItems(display, value, type);
  if (items.empty()) return;
  list->FILLUSING(items);
  if (!kept.isNil()) list->VALUE(kept);
}

void WJAHRZU::PB_OK() {
  // A refused write stops before the next one; the window stays open.
  if (vinification_ && !vinification_->SAVERADIOBUTTON()) return;
  if (storage_ && !storage_->SAVERADIOBUTTON()) return;
  ENDWINDOW();
}

void WJAHRZU::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  gen::WJAHRZU::RECEIVEBROADCASTMESSAGE(tableSymbol);
  const QString symbol = rt::symbolName(tableSymbol);
  if (vineyard_) vineyard_->RECEIVEBROADCASTMESSAGE(symbol);
  if (storage_) storage_->RECEIVEBROADCASTMESSAGE(symbol);
  if (analysis_) analysis_->RECEIVEBROADCASTMESSAGE(symbol);
}

bool WJAHRZU::writePages() {
  for (QWidget* p : ATABPAGES())
    if (auto* page = qobject_cast<ZIMODATAWINDOW*>(p); page && page->SERVER() && !page->writeControls()) return false;
  return !storage_ || storage_->writeBarriqueSet();
}

bool WJAHRZU::COMMIT() {
  if (SERVER() && !writePages()) return false;
  return gen::WJAHRZU::COMMIT();
}

bool WJAHRZU::canClose() { return gen::WJAHRZU::canClose() && (!SERVER() || writePages()); }

void WJAHRZU::CLOSE() {
  // Commit and announcement, modal mode off, child list, placement; the
  // pages go. The table object stays open for the grid; the window no
  // longer follows it.
  gen::WJAHRZU::CLOSE();
  USE(nullptr);
}

void WJAHRZU::releaseTable() {
  for (QWidget* p : ATABPAGES())
    if (auto* page = qobject_cast<ZIMODATAWINDOW*>(p)) page->USE(nullptr);
  USE(nullptr);
}
