#include "tools/mkdataset/dataset.h"

#include "data/cellar/layouts.h"
#include "data/reference/layouts.h"
#include "exchange/layouts.h"
#include "maintenance/catalogue.h"
#include "options/layouts.h"
#include "pictures/layouts.h"
#include "runtime/dbf/table.h"
#include "tasting/layouts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>

namespace {

using LayoutFn = gen::TableDef (*)();

const std::map<QString, LayoutFn>& layoutFunctions() {
  static const std::map<QString, LayoutFn> functions = {
      {"WEINSTAM", gen::WEINSTAM_DEF}, {"JAHRGANG", gen::JAHRGANG_DEF}, {"KAUF", gen::KAUF_DEF},
      {"KONSUMAT", gen::KONSUMAT_DEF}, {"LAGER", gen::LAGER_DEF},       {"EAN", gen::EAN_DEF},
      {"TRAUSATZ", gen::TRAUSATZ_DEF}, {"JAHRBEUR", gen::JAHRBEUR_DEF}, {"LAND", gen::LAND_DEF},
      {"GEBIET", gen::GEBIET_DEF},     {"TRAUBEN", gen::TRAUBEN_DEF},   {"WEINTYP", gen::WEINTYP_DEF},
      {"HERSTELL", gen::HERSTELL_DEF}, {"SPEISEN", gen::SPEISEN_DEF},   {"FLASCHEN", gen::FLASCHEN_DEF},
      {"VERKAEUF", gen::VERKAEUF_DEF}, {"BESCHREI", gen::BESCHREI_DEF}, {"FARBE", gen::FARBE_DEF},
      {"PASSENDG", gen::PASSENDG_DEF}, {"AUSZEICH", gen::AUSZEICH_DEF}, {"TSYNONYM", gen::TSYNONYM_DEF},
      {"TRAUGUT", gen::TRAUGUT_DEF},   {"EINHEIT", gen::EINHEIT_DEF},   {"WEINSTIL", gen::WEINSTIL_DEF},
      {"ACTIVBMP", gen::ACTIVBMP_DEF}, {"ACTIVBMD", gen::ACTIVBMD_DEF}, {"LABEL", gen::LABEL_DEF},
      {"DEGU", gen::DEGU_DEF},         {"BOUQUET", gen::BOUQUET_DEF},   {"GESCHMA", gen::GESCHMA_DEF},
      {"ABGANG", gen::ABGANG_DEF},     {"AUSSEHEN", gen::AUSSEHEN_DEF}, {"PASSEND", gen::PASSEND_DEF},
      {"DEGUEXCH", gen::DEGUEXCH_DEF}, {"TIPS", gen::TIPS_DEF},
  };
  return functions;
}

// The reference rows that must exist in a fresh data set: the wine types
// and wine styles that the take-over of older data maps retired wine types
// to. Rows shipped with the program carry SYSTEM true.
struct ShippedRow {
  const char* table;
  const char* idField;
  int id;
  const char* name;
};
constexpr ShippedRow kShippedRows[] = {
    {"WEINTYP", "WT_ID", 1, "Rotwein"},     {"WEINTYP", "WT_ID", 2, "Weisswein"},
    {"WEINSTIL", "WS_ID", 9, "Roter Süsswein"}, {"WEINSTIL", "WS_ID", 13, "Schaumwein"},
    {"WEINSTIL", "WS_ID", 20, "Süsswein"},  {"WEINSTIL", "WS_ID", 21, "Likörwein"},
};

bool fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

bool addShippedRows(const QString& dir, const QString& table, QString* error) {
  rt::dbf::Table t;
  if (!t.open(dir + u'/' + table + QStringLiteral(".DBF"), false, false))
    return fail(error, QStringLiteral("Die Tabelle %1 kann nicht geöffnet werden: %2").arg(table, t.status()));
  for (const ShippedRow& row : kShippedRows) {
    if (table != QLatin1String(row.table)) continue;
    const int id = t.fieldIndex(QLatin1String(row.idField));
    const int name = t.fieldIndex(QStringLiteral("BEZEICHNUN"));
    const int system = t.fieldIndex(QStringLiteral("SYSTEM"));
    if (id < 0 || name < 0 || system < 0 || !t.append() || !t.fieldPut(id, rt::Value(row.id)) ||
        !t.fieldPut(name, rt::Value(QString::fromUtf8(row.name))) || !t.fieldPut(system, rt::Value(true)) ||
        !t.commit())
      return fail(error, QStringLiteral("In die Tabelle %1 kann nicht geschrieben werden: %2").arg(table, t.status()));
  }
  if (!t.close()) return fail(error, QStringLiteral("Die Tabelle %1 kann nicht geschlossen werden: %2").arg(table, t.status()));
  return true;
}

bool setChangeTime(const QString& path, const QDateTime& when) {
  QFile file(path);
  return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

}  // namespace

std::vector<gen::TableDef> allTableLayouts() {
  std::vector<gen::TableDef> out;
  for (const CatalogueEntry& entry : tableCatalogue()) out.push_back(tableLayout(entry.table));
  return out;
}

gen::TableDef tableLayout(const QString& baseName) {
  const auto& functions = layoutFunctions();
  const auto it = functions.find(baseName.trimmed().toUpper());
  return it == functions.end() ? gen::TableDef{} : it->second();
}

QStringList tablesFromOutside() {
  return {QStringLiteral("ACTIVBMD"), QStringLiteral("ACTIVBMP"), QStringLiteral("JAHRBEUR"),
          QStringLiteral("PASSENDG"), QStringLiteral("TIPS"),     QStringLiteral("DEGUEXCH")};
}

bool createDataSet(const QString& directory, QString* error) {
  const QString target = QDir::cleanPath(QDir(directory).absolutePath());
  const QString staging = target + QStringLiteral(".neu");
  QDir(staging).removeRecursively();
  if (!QDir().mkpath(staging))
    return fail(error, QStringLiteral("Das Verzeichnis %1 kann nicht angelegt werden.").arg(staging));
  auto abandon = [&](const QString& message) {
    QDir(staging).removeRecursively();
    return fail(error, message);
  };

  QStringList written;
  for (const CatalogueEntry& entry : tableCatalogue()) {
    const gen::TableDef layout = tableLayout(entry.table);
    if (layout.className.isEmpty())
      return abandon(QStringLiteral("Für die Tabelle %1 gibt es keine Beschreibung.").arg(entry.table));
    const QString path = staging + u'/' + layout.baseName() + QStringLiteral(".DBF");
    QString message;
    if (!rt::dbf::Table::create(path, layout.dbfFields(), entry.tags, &message))
      return abandon(QStringLiteral("Die Tabelle %1 kann nicht angelegt werden: %2").arg(entry.table, message));
    if (!addShippedRows(staging, layout.baseName(), &message)) return abandon(message);
  }

  // One change time for every file, so that the start-up finds the tables
  // that come from outside in step with their index files. Whole seconds,
  // since an install copies no finer times; rounded up, so that the files
  // are never older than the tool that made them (the build compares them).
  const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch() / 1000 + 1);
  const QStringList files = QDir(staging).entryList(QDir::Files, QDir::Name);
  for (const QString& name : files)
    if (!setChangeTime(staging + u'/' + name, now))
      return abandon(QStringLiteral("Die Änderungszeit von %1 kann nicht gesetzt werden.").arg(name));

  // Move into place: the set's files in the target are replaced, others stay.
  if (!QDir().mkpath(target)) return abandon(QStringLiteral("Das Verzeichnis %1 kann nicht angelegt werden.").arg(target));
  for (const QString& name : files) {
    const QString to = target + u'/' + name;
    // Another letter case of the same file would be found first by the engine.
    for (const QString& old : QDir(target).entryList({name}, QDir::Files))
      if (!QFile::remove(target + u'/' + old)) return abandon(QStringLiteral("%1 kann nicht ersetzt werden.").arg(old));
    if (!QFile::rename(staging + u'/' + name, to))
      return abandon(QStringLiteral("%1 kann nicht nach %2 verschoben werden.").arg(name, target));
  }
  QDir(staging).removeRecursively();
  return true;
}
