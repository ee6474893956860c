#include "exchange/noterules.h"

#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "shell/services/helpers.h"

#include <QRegularExpression>
#include <QUrl>

using rt::Symbol;
using rt::Value;

namespace {

bool hasControlOrBlank(const QString& s) {
  for (QChar c : s)
    if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return true;
  return false;
}

ScopedPictureLoads*& currentLoads() {
  static ScopedPictureLoads* current = nullptr;
  return current;
}

}  // namespace

bool isBarePictureName(const QString& grafik) {
  const QString name = rt::RTrim(grafik);
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control) return false;
  return true;
}

QString exchangePictureFile(const QString& directory, const QString& grafik) {
  if (!isBarePictureName(grafik)) return {};
  const QString name = rt::RTrim(grafik);
  const QString found = pictureFileIn(directory, name);
  return found.isEmpty() ? directory + name : found;
}

QString plainMailAddress(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype at = t.indexOf(u'@');
  if (at <= 0 || at == t.size() - 1 || t.indexOf(u'@', at + 1) >= 0 || hasControlOrBlank(t)) return {};
  for (QChar c : t)
    if (QStringLiteral("?&,;<>\"%").contains(c)) return {};
  return t;
}

QString shareText(double share) { return share == 0 ? QString() : rt::Str(share, 3) + u'%'; }

QString priceText(double price) { return rt::RegionalStr(price, 8, 2); }

std::vector<std::pair<QString, QString>> deguexCaptions(const rt::DBSERVER& table) {
  auto get = [&](const char* field) { return table.FIELDGET(Symbol(field)); };
  auto txt = [&](const char* field) {
    const Value v = get(field);
    return v.isString() ? v.toString() : QString();
  };
  auto num = [&](const char* field) {
    const Value v = get(field);
    return v.isNumber() ? v.toNumber() : 0.0;
  };
  auto date = [&](const char* field) {
    const Value v = get(field);
    return v.isDate() && !v.toDate().isEmpty() ? rt::DToC(v.toDate()) : QString();
  };
  return {{"JAHR", rt::Str(num("JAHR"), 4)},
          {"TYP", txt("TYP")},
          {"TR_1", txt("TR_1")},
          {"TR_2", txt("TR_2")},
          {"TR_3", txt("TR_3")},
          {"TR_1ANT", shareText(num("TR_1ANT"))},
          {"TR_2ANT", shareText(num("TR_2ANT"))},
          {"TR_3ANT", shareText(num("TR_3ANT"))},
          {"LAND", txt("LAND")},
          {"GEBIET", txt("GEBIET")},
          {"LAGE", txt("LAGE")},
          {"AUSZEICHNUNG", txt("AUSZEICH")},
          {"PREIS", priceText(num("PREIS"))},
          {"PREIS_DAT", date("PREIS_DAT")},
          {"OWNER", txt("OWNER")},
          {"PRODUZENT", txt("HERSTELL")},
          {"V_LAND", txt("V_LAND")},
          {"VERKAEUFER", txt("V_NAME")},
          {"ORT", txt("V_ORT")},
          {"ADR", txt("V_ADR")},
          {"DEG_DAT", date("DEG_DAT")},
          {"DEKANT", get("DEKANT").toLogic() ? QStringLiteral("Ja") : QStringLiteral("Nein")},
          {"DEG_TEMP", rt::Str(num("DEG_TEMP"), 2)},
          {"FLASCHE", txt("FLASCHE")},
          {"TEL", txt("V_TEL")},
          {"FAX", txt("V_FAX")},
          {"V_EMAIL", txt("V_EMAIL")},
          {"V_HOME", txt("V_HOME")},
          {"H_HOME", txt("H_HOME")},
          {"TREIF_VON", rt::Str(num("TREIF_VON"), 4)},
          {"TREIF_BIS", rt::Str(num("TREIF_BIS"), 4)},
          {"WAEHRUNG", txt("WAEHRUNG")}};
}

ScopedPictureLoads::ScopedPictureLoads() : previous_(currentLoads()) { currentLoads() = this; }
ScopedPictureLoads::~ScopedPictureLoads() { currentLoads() = previous_; }

void notePictureLoad(const QString& path) {
  if (ScopedPictureLoads* loads = currentLoads()) loads->paths << path;
}
