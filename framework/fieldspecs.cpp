/*
 * Defines field rules by type, length and decimals; two of them also check that the named file
 * exists, through one shared function.
 */
#include "framework/fieldspecs.h"

#include "shell/services/shellboxes.h"

#include <QFileInfo>

using rt::HYPERLABEL;
using rt::Symbol;
using rt::Value;

namespace {

// An empty value is valid; otherwise the file must exist (error box).
bool existingFile(const Value& value) {
  const QString name = value.toString();
  if (value.isNil() || name.trimmed().isEmpty()) return true;
  // Blanks around the name are ignored and backslashes become forward slashes, so DATA\A.BMP is
  // looked up as DATA/A.BMP.
  QString path = name.trimmed();
  path.replace(u'\\', u'/');
  // isFile also refuses a folder, and a relative name is looked up from the current directory.
  if (QFileInfo(path).isFile()) return true;
  // The message shows the value as entered, not the converted path.
  FEHLERWIN(name + QStringLiteral(" ist kein existierendes File"));
  return false;
}

}  // namespace

EXISTINGFILE::EXISTINGFILE() : FIELDSPEC(HYPERLABEL(), QStringLiteral("C"), 30, 0) {
  // Sets its own text for the 30-character limit; EXISTINGPFADFILE has the same limit without one.
  LENGTHMESSAGE(HYPERLABEL(Symbol(), QString(), QStringLiteral("nicht mehr als 30 Zeichen erlaubt")));
}

bool EXISTINGFILE::VALIDATE(const Value& value) { return existingFile(value); }

EXISTINGPFADFILE::EXISTINGPFADFILE() : FIELDSPEC(HYPERLABEL(), QStringLiteral("C"), 30, 0) {}

bool EXISTINGPFADFILE::VALIDATE(const Value& value) { return existingFile(value); }

DEGU_TOTALPUNKTE::DEGU_TOTALPUNKTE()
    : FIELDSPEC(HYPERLABEL(Symbol("TOTALPUNKTE"), QString(), QStringLiteral("Gesammte Punktzahl")), QStringLiteral("N"),
                6, 2) {}

DATEI::DATEI() : FIELDSPEC(HYPERLABEL(Symbol("Datei"), QStringLiteral("Datei")), QStringLiteral("C"), 30, 0) {}

NUMBER_6::NUMBER_6() : FIELDSPEC(HYPERLABEL(Symbol("NUMBER_6")), QStringLiteral("N"), 6, 0) {}

LAGER_KEY::LAGER_KEY()
    : FIELDSPEC(HYPERLABEL(Symbol("LAGER_KEY"), QString(),
                           QStringLiteral("Schlüsselbegriff für Lager aus W_ID+Jahr+FT_ID")),
                QStringLiteral("C"), 11, 0) {}
