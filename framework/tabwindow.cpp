#include "framework/tabwindow.h"

#include "framework/busywindow.h"
#include "platform/grid/grid.h"
#include "runtime/gui/classregistry.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>

ZIMODATATABWINDOW::ZIMODATATABWINDOW(QWidget* owner) : ZIMODATAWINDOW(owner) {}

ZIMODATATABWINDOW::~ZIMODATATABWINDOW() = default;

void ZIMODATATABWINDOW::ADDTABPAGES(QTabWidget* tabControl, const std::vector<TabPage>& list, BESCHAEFTIGT* busy) {
  if (!tabControl) {
    WRITEDEBUGLOG(QStringLiteral("ADDTABPAGES: kein Tab-Control in %1").arg(className()));
    return;
  }
  if (list.empty()) {
    WRITEDEBUGLOG(QStringLiteral("ADDTABPAGES: leere Seitenliste in %1").arg(className()));
    return;
  }
  tab_ = tabControl;
  QPointer<ZIMODATATABWINDOW> self(this);
  QPointer<BESCHAEFTIGT> progress(busy);
  const quint32 start = progress ? progress->PROGRESSBARPOSITION() : 0;
  const std::vector<TabPage> pages = list;  // the caller's list is not kept
  const int n = int(pages.size());
  pages_.assign(size_t(n), nullptr);
  tabSym_ = QStringList();
  for (int i = 0; i < n; ++i) tabSym_->append(QString());
  for (int i = 0; i < n; ++i) {
    // Other handlers run here (painting, timers, the user's clicks): the
    // form or its tab control may be gone afterwards.
    WAITWHILEWORKING();
    if (!self || !tab_) return;
    const TabPage& d = pages[size_t(i)];
    const QString symbol = rt::symbolName(d.classSymbol);
    QObject* made = rt::ClassRegistry::instance().create(symbol, this, {QVariant(0)});
    auto* page = qobject_cast<QWidget*>(made);
    if (!self || !tab_) {
      delete made;
      return;
    }
    (*tabSym_)[i] = symbol;
    if (!page) {
      WRITEDEBUGLOG(QStringLiteral("ADDTABPAGES: unbekannte Klasse %1").arg(symbol));
      delete made;
      continue;
    }
    pages_[size_t(i)] = page;
    const int at = tab_->addTab(page, d.caption);
    tab_->tabBar()->setTabData(at, symbol);
    if (d.image != 0) tab_->tabBar()->setProperty(qPrintable(QStringLiteral("kellImage%1").arg(at)), d.image);
    if (d.tip) tab_->setTabToolTip(at, *d.tip);
    if (progress) progress->MOVEPROGRESSBAR(start + quint32(i + 1));
  }
  for (int i = 0; i < tab_->count(); ++i)
    if (tab_->tabBar()->tabData(i).toString() == tabSym_->value(0)) {
      tab_->setCurrentIndex(i);
      break;
    }
}

void ZIMODATATABWINDOW::SELECTTAB(const QString& pageSymbol) {
  if (!tab_) return;
  const QString symbol = rt::symbolName(pageSymbol);
  for (int i = 0; i < tab_->count(); ++i)
    if (tab_->tabBar()->tabData(i).toString() == symbol) {
      tab_->setCurrentIndex(i);
      break;
    }
  QCoreApplication::processEvents();
}

int ZIMODATATABWINDOW::GETSELECTEDINDEX() const {
  if (!tab_ || !tabSym_) return 0;
  const QString selected = tab_->tabBar()->tabData(tab_->currentIndex()).toString();
  int found = 0;
  for (int i = 0; i < tabSym_->size(); ++i)
    if (!selected.isEmpty() && tabSym_->at(i) == selected) found = i + 1;
  return found;
}

void ZIMODATATABWINDOW::SELECTTABINDEX(int position) {
  if (!tab_ || !tabSym_ || position < 1 || position > tabSym_->size()) {
    WRITEDEBUGLOG(QStringLiteral("SELECTTABINDEX: Seite %1 gibt es nicht in %2").arg(position).arg(className()));
    return;
  }
  const int at = tab_->indexOf(pages_[size_t(position - 1)]);
  if (at >= 0) tab_->setCurrentIndex(at);
}

QList<QWidget*> ZIMODATATABWINDOW::ATABPAGES() const {
  QList<QWidget*> out;
  for (const QPointer<QWidget>& p : pages_) out.append(p.data());
  return out;
}

void ZIMODATATABWINDOW::REFRESHALLTAB() {
  for (const QPointer<QWidget>& p : pages_)
    if (auto* page = qobject_cast<ZIMOTABWINDOW*>(p.data())) page->REFRESHTAB();
}

void ZIMODATATABWINDOW::POINTER(const QCursor& cursor) {
  ZIMODATAWINDOW::POINTER(cursor);
  for (const QPointer<QWidget>& p : pages_)
    if (auto* page = qobject_cast<ZIMODATAWINDOW*>(p.data())) page->POINTER(cursor);
}

void ZIMODATATABWINDOW::CLOSE() {
  ZIMODATAWINDOW::CLOSE();
  for (QPointer<QWidget>& p : pages_) {
    delete p.data();
    p = nullptr;
  }
  tabSym_.reset();
}

// ---------------------------------------------------------------------------

ZIMOTABWINDOW::ZIMOTABWINDOW(QWidget* owner, int controlId) : ZIMODATATABWINDOW(owner) {
  setProperty("kellControlId", controlId);
}

void ZIMOTABWINDOW::REFRESHTAB() {
  UPDATE();
  for (ZIMODATAWINDOW* sub : subWindows()) {
    sub->UPDATE();
    if (platform::BBROWSER* grid = sub->BROWSER()) grid->REFRESH();
  }
}

rt::Value ZIMOTABWINDOW::NOTIFY(int code, const rt::Value& description) {
  // A deletion on a page broadcasts nothing by itself.
  if (code == rt::NOTIFY_DELETE) return {};
  return ZIMODATATABWINDOW::NOTIFY(code, description);
}

void ZIMOTABWINDOW::HIGHLIGHTFOCUS(bool on) {
  if (on == pageHighlight_) return;
  pageHighlight_ = on;
  if (on) ++brushesMade_;
  // The page keeps its own brush and does not hand the value on.
  ZIMODATAWINDOW::setOwnHighlight(on);
}

void ZIMOTABWINDOW::POINTER(const QCursor& cursor) { ZIMODATATABWINDOW::POINTER(cursor); }
