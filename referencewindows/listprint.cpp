#include "referencewindows/listprint.h"

#include "print/avreport.h"
#include "print/dlgprintoption.h"
#include "print/pdfclasses.h"
#include "print/printer.h"
#include "runtime/data/dbserver.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/globals.h"
#include "shell/services/mainwindow.h"

QStringList listOutputCaptions() {
  return {QStringLiteral("Sofort Drucken"), QStringLiteral("zuerst am Bildschirm anzeigen, später Drucken möglich"),
          QStringLiteral("exportieren nach Excel")};
}

bool passesNameFilter(const QString& value, const QString& upperFilter) {
  return value.toUpper().startsWith(upperFilter);
}

ReferenceList simpleReferenceList(const QString& jobName, const QString& title, const QString& filterCaption,
                                  const QString& exportFile, std::function<std::unique_ptr<rt::DBSERVER>()> open,
                                  const QString& order, std::vector<ListColumn> columns) {
  ReferenceList list;
  list.jobName = jobName;
  list.title = title;
  list.filterCaption = filterCaption;
  list.exportFile = exportFile;
  list.tables = {ListTable{std::move(open), order}};
  list.columns = std::move(columns);
  return list;
}

namespace {

struct Choices {
  int output = 2;
  QString filter;  // upper case, as typed
  int sort = 1;
  int direction = 0;
};

bool askChoices(QWidget* owner, const ReferenceList& list, Choices& out) {
  DLGPRINTOPTION dlg(owner);
  dlg.SETPRINT(2, listOutputCaptions());
  if (!list.sortChoices.empty()) {
    QStringList captions;
    for (const ListSortChoice& c : list.sortChoices) captions << c.caption;
    dlg.SETORDER(list.preselectedSort, captions);
  }
  dlg.SETWERTE({{list.filterCaption, false}});
  dlg.SHOW();
  if (dlg.RESULT() != 1) return false;
  out.output = dlg.GETPRINT();
  out.filter = dlg.GETWERTE(1).toUpper();
  if (!list.sortChoices.empty()) {
    out.sort = dlg.GETORDER();
    if (out.sort < 1 || out.sort > int(list.sortChoices.size())) out.sort = list.preselectedSort;
    out.direction = dlg.GETORDERDIRECTION();
  }
  return true;
}

}  // namespace

void printReferenceList(QWidget* owner, const ReferenceList& list) {
  MainWindowAccess* main = mainWindow();
  if (!main || list.tables.empty()) return;
  Choices choices;
  if (!askChoices(owner, list, choices)) return;

  // The print's own tables: the form's table keeps its record and order.
  std::vector<std::unique_ptr<rt::DBSERVER>> tables;
  for (const ListTable& t : list.tables) {
    tables.push_back(t.open ? t.open() : nullptr);
    if (!tables.back()) return;
    if (!t.order.isEmpty()) tables.back()->SETORDER(t.order);
  }
  for (const ListRelation& r : list.relations)
    if (r.parent >= 0 && r.child >= 0 && r.parent < int(tables.size()) && r.child < int(tables.size()))
      tables[size_t(r.parent)]->SETSELECTIVERELATION(tables[size_t(r.child)].get(), rt::Value(r.key));
  rt::DBSERVER& driver = *tables.front();
  driver.GOTOP();

  const std::shared_ptr<rt::PRINTINGDEVICE> device = main->PRINTINGDEVICE();
  auto report = std::make_unique<AVREPORT>(list.jobName, main->widget(), rt::surfaceFor(*device));
  if (report->ISVALID()) {
    if (choices.output == 2) {
      report->SPOOL(true);
      if (!list.pdfClass.isEmpty()) report->SETPDFCLASS(pdfClass(list.pdfClass));
    } else if (choices.output == 3) {
      report->EXPORT2EXCEL(main->EXPORTPFAD() + list.exportFile);
    }
    const ListSortChoice* sort = list.sortChoices.empty() ? nullptr : &list.sortChoices[size_t(choices.sort - 1)];
    report->DB(&driver);
    report->AFELDER.clear();
    for (const ListColumn& c : sort ? sort->columns : list.columns) {
      ReportColumn column;
      column.field = c.field;
      column.server = c.table >= 0 && c.table < int(tables.size()) ? tables[size_t(c.table)].get() : nullptr;
      column.line = c.line;
      column.x = c.x;
      column.width = c.width;
      column.caption = c.caption;
      report->AFELDER.push_back(column);
    }
    if (sort) {
      std::vector<std::pair<int, int>> keys;
      for (int column : sort->sort) keys.emplace_back(column, choices.direction);
      report->SORT(std::move(keys));
      if (!sort->groupBy.empty()) report->GROUPBY(sort->groupBy);
    } else if (!list.groupBy.empty()) {
      report->GROUPBY(list.groupBy);
    }
    report->TITEL(list.title);
    report->SOFTWAREVERSION(QStringLiteral("Kellaris 5.30"));
    report->EIGENTUEMER(BESITZERNAME);
    report->NORMALFONT(rt::PRINTFONT::standard(10));
    report->UEBERFONT(rt::PRINTFONT::standard(10, false, true));
    report->ZEBRA(main->ZEBRAPRINT());
    report->MARGIN(1);
    if (!choices.filter.trimmed().isEmpty()) {
      // The first column of the running report, read where the engine stands.
      AVREPORT* running = report.get();
      const QString filter = choices.filter;
      report->WHERE([running, filter] {
        if (running->AFELDER.empty()) return true;
        if (!running->AFELDER.front().server && !running->sortedInMemory()) return true;
        return passesNameFilter(running->columnValue(1).asString(), filter);
      });
    }
    report->START();
    report->DESTROY();
  }
  report.reset();
  for (auto& t : tables) t->CLOSE();
}
