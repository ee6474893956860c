#include "exchange/degutotm.h"

#include "data/cellar/jahrgang.h"
#include "data/cellar/kauf.h"
#include "data/cellar/trausatz.h"
#include "data/cellar/weinstam.h"
#include "data/reference/auszeich.h"
#include "data/reference/beschrei.h"
#include "data/reference/farbe.h"
#include "data/reference/flaschen.h"
#include "data/reference/gebiet.h"
#include "data/reference/herstell.h"
#include "data/reference/land.h"
#include "data/reference/speisen.h"
#include "data/reference/trauben.h"
#include "data/reference/verkaeuf.h"
#include "data/reference/weintyp.h"
#include "exchange/layouts.h"
#include "framework/busywindow.h"
#include "maintenance/zipbinding.h"
#include "runtime/core/strings.h"
#include "runtime/data/dbserver.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"
#include "shell/services/shellreg.h"
#include "tasting/degu.h"
#include "tasting/linktables.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <memory>

using rt::Symbol;
using rt::Value;

// --- Plain pieces ------------------------------------------------------------------------

std::vector<GrapeShare> exchangeGrapes(std::vector<GrapeShare> grapes) {
  std::stable_sort(grapes.begin(), grapes.end(),
                   [](const GrapeShare& a, const GrapeShare& b) { return a.share > b.share; });
  if (grapes.size() <= 3) return grapes;
  const double rest = std::clamp(100.0 - grapes[0].share - grapes[1].share, 0.0, 100.0);
  grapes.resize(3);
  grapes[2] = {QStringLiteral("Restliche"), rest};
  return grapes;
}

QString exchangePictureType(const QString& path) { return ENDUNG2GRAFIKTYP(path.right(3).toUpper()); }

QString makeOwnerId(const QString& name) {
  QString letters;
  for (QChar c : name) {
    if (letters.size() == 4) break;
    if (c == QChar(0x00DF)) c = u'S';  // ß has no single upper-case letter
    c = c.toUpper();
    if (c == QChar(0x00C4)) c = u'A';
    else if (c == QChar(0x00D6)) c = u'O';
    else if (c == QChar(0x00DC)) c = u'U';
    if (c >= u'A' && c <= u'Z') letters += c;
  }
  while (letters.size() < 4) letters += u'X';
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < 6; ++i) letters += QChar::fromLatin1(digits[QRandomGenerator::system()->bounded(36)]);
  return letters;
}

QString exchangeOwnerId(const QString& userKey) {
  const QString stored = shellRegReadString(userKey, QStringLiteral("OWNER_ID"));
  if (!stored.trimmed().isEmpty()) return stored;
  const QString made = makeOwnerId(shellRegReadString(userKey, QStringLiteral("NAME")));
  if (!shellRegWriteString(userKey, QStringLiteral("OWNER_ID"), made))
    WRITELOG("Austausch-Export: die Besitzerkennung " + made + " konnte nicht gespeichert werden");
  return made;
}

bool sameCanonicalDirectory(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  const QString cb = QFileInfo(b).canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}

namespace {

ExchangePacker& packer() {
  static ExchangePacker p = [](QObject* window, const QString& archive, const QStringList& files,
                               const QString& libraryDir) { return AVZIPCOMPRESS(window, archive, files, libraryDir); };
  return p;
}

}  // namespace

ScopedExchangePacker::ScopedExchangePacker(ExchangePacker p) : previous_(std::move(packer())) {
  packer() = std::move(p);
}

ScopedExchangePacker::~ScopedExchangePacker() { packer() = std::move(previous_); }

// --- The run -------------------------------------------------------------------------------

namespace {

const QString kFailureText = QStringLiteral("Der Export konnte nicht gemacht werden, versuchen Sie es bitte noch einmal");

double num(const rt::DBSERVER& t, const char* field) {
  const Value v = t.FIELDGET(Symbol(field));
  return v.isNumber() ? v.toNumber() : 0.0;
}
Value text(const rt::DBSERVER& t, const char* field) {
  const Value v = t.FIELDGET(Symbol(field));
  return v.isString() ? v : Value(QString());
}
Value number(const rt::DBSERVER& t, const char* field) { return Value(num(t, field)); }

template <class T>
std::unique_ptr<T> readOnly(const char* order) {
  auto t = std::make_unique<T>(QString(), Value(true), Value(true));
  if (t->isOpen()) t->SETORDER(QString::fromLatin1(order));
  return t;
}

// The export's own instances of the source tables, with their orders and
// the relations that make each of them follow the tasting.
struct Sources {
  std::unique_ptr<DEGU> degu;
  std::unique_ptr<JAHRGANG> jahrgang;
  std::unique_ptr<WEINSTAM> weinstam;
  std::unique_ptr<WEINTYP> weintyp;
  std::unique_ptr<GEBIET> gebiet;
  std::unique_ptr<LAND> land, sellerLand;
  std::unique_ptr<HERSTELL> herstell;
  std::unique_ptr<AUSZEICH> auszeich;
  std::unique_ptr<TRAUSATZ> trausatz;
  std::unique_ptr<TRAUBEN> trauben;
  std::unique_ptr<KAUF> kauf;
  std::unique_ptr<VERKAEUF> verkaeuf;
  std::unique_ptr<FLASCHEN> flaschen;
  std::unique_ptr<AUSSEHEN> aussehen;
  std::unique_ptr<BOUQUET> bouquet;
  std::unique_ptr<GESCHMA> geschma;
  std::unique_ptr<ABGANG> abgang;
  std::unique_ptr<PASSEND> passend;
  std::unique_ptr<FARBE> farbe;
  std::unique_ptr<BESCHREI> beschrei;
  std::unique_ptr<SPEISEN> speisen;

  std::vector<TableClass*> all() const {
    return {degu.get(),     jahrgang.get(), weinstam.get(), weintyp.get(),  gebiet.get(),  land.get(),
            sellerLand.get(), herstell.get(), auszeich.get(), trausatz.get(), trauben.get(), kauf.get(),
            verkaeuf.get(), flaschen.get(), aussehen.get(), bouquet.get(),  geschma.get(), abgang.get(),
            passend.get(),  farbe.get(),    beschrei.get(), speisen.get()};
  }
  // The first table that did not open, or null.
  TableClass* failed() const {
    for (TableClass* t : all())
      if (t && !t->isOpen()) return t;
    return nullptr;
  }
  void openRest() {
    jahrgang = readOnly<JAHRGANG>("W_IDJAHR");
    weinstam = readOnly<WEINSTAM>("W_ID");
    weintyp = readOnly<WEINTYP>("WT_ID");
    gebiet = readOnly<GEBIET>("G_ID");
    land = readOnly<LAND>("L_ID");
    sellerLand = readOnly<LAND>("L_ID");
    herstell = readOnly<HERSTELL>("H_ID");
    auszeich = readOnly<AUSZEICH>("A_ID");
    trausatz = readOnly<TRAUSATZ>("W_ID");
    trauben = readOnly<TRAUBEN>("T_ID");
    kauf = readOnly<KAUF>("W_IDJAHR");
    verkaeuf = readOnly<VERKAEUF>("V_ID");
    flaschen = readOnly<FLASCHEN>("FT_ID");
    aussehen = readOnly<AUSSEHEN>("D_ID");
    bouquet = readOnly<BOUQUET>("D_ID");
    geschma = readOnly<GESCHMA>("D_ID");
    abgang = readOnly<ABGANG>("D_ID");
    passend = readOnly<PASSEND>("D_ID");
    farbe = readOnly<FARBE>("F_ID");
    beschrei = readOnly<BESCHREI>("B_ID");
    speisen = readOnly<SPEISEN>("S_ID");
  }
  void relate() {
    auto field = [](const char* name) { return Value(Symbol(name)); };
    degu->SETSELECTIVERELATION(jahrgang.get(), Value(QStringLiteral("StrZero(W_ID,5)+StrZero(JAHR,4)")));
    degu->SETSELECTIVERELATION(weinstam.get(), field("W_ID"));
    weinstam->SETSELECTIVERELATION(weintyp.get(), field("WT_ID"));
    weinstam->SETSELECTIVERELATION(gebiet.get(), field("G_ID"));
    weinstam->SETSELECTIVERELATION(herstell.get(), field("H_ID"));
    weinstam->SETSELECTIVERELATION(auszeich.get(), field("A_ID"));
    weinstam->SETSELECTIVERELATION(land.get(), field("L_ID"));
    kauf->SETSELECTIVERELATION(verkaeuf.get(), field("V_ID"));
    kauf->SETSELECTIVERELATION(flaschen.get(), field("FT_ID"));
    verkaeuf->SETSELECTIVERELATION(sellerLand.get(), field("L_ID"));
    trausatz->SETSELECTIVERELATION(trauben.get(), field("T_ID"));
    aussehen->SETSELECTIVERELATION(farbe.get(), field("ID"));
    passend->SETSELECTIVERELATION(speisen.get(), field("ID"));
  }
  void close() {
    for (TableClass* t : all())
      if (t) t->CLOSE();
  }

  // The terms of one link table for a tasting appended to `memo`, one per
  // line, each without its trailing blanks.
  static void addTerms(rt::DBSERVER& link, const rt::DBSERVER& terms, double dId, QString& memo) {
    link.SEEK(Value(dId), Value(true));
    while (!link.EoF() && num(link, "D_ID") == dId) {
      const QString term = rt::RTrim(text(terms, "BEZEICHNUN").toString());
      memo = memo.isEmpty() ? term : memo + QStringLiteral("\r\n") + term;
      link.SKIP(1);
    }
  }
  // The one descriptor table follows one of the three lists at a time.
  void followDescriptors(rt::DBSERVER& link) {
    bouquet->CLEARRELATION();
    geschma->CLEARRELATION();
    abgang->CLEARRELATION();
    link.SETSELECTIVERELATION(beschrei.get(), Value(Symbol("ID")));
    link.GOTOP();
  }

  std::vector<GrapeShare> grapes(double wineId) {
    std::vector<GrapeShare> out;
    trausatz->SEEK(Value(wineId), Value(true));
    while (!trausatz->EoF() && num(*trausatz, "W_ID") == wineId) {
      out.push_back({text(*trauben, "NAME").toString(), num(*trausatz, "ANTEIL")});
      trausatz->SKIP(1);
    }
    return exchangeGrapes(std::move(out));
  }

  // Stands on the vintage's cheapest purchase (the first of equal prices);
  // false when it has none. Every price counts, the widest the field holds
  // (99999.99) too: a purchase is never taken for none.
  bool cheapestPurchase(double wineId, double year) {
    kauf->SEEK(Value(vintageKey(int(wineId), int(year))), Value(true));
    double lowest = 0;
    qint64 cheapest = 0;
    while (!kauf->EoF() && num(*kauf, "W_ID") == wineId && num(*kauf, "JAHR") == year) {
      if (cheapest == 0 || lowest > num(*kauf, "PREIS")) {
        lowest = num(*kauf, "PREIS");
        cheapest = kauf->RECNO();
      }
      kauf->SKIP(1);
    }
    return cheapest != 0 && kauf->GOTO(cheapest);
  }
};

using Row = std::vector<std::pair<const char*, Value>>;

// The values of the current tasting's row after its picture, in the order
// they are written.
Row rowValues(Sources& s, int deId, const QString& ownerId, const QString& currency) {
  const double dId = num(*s.degu, "D_ID");
  const double wineId = num(*s.weinstam, "W_ID");
  const double year = num(*s.jahrgang, "JAHR");
  Row row{{"DE_ID", Value(deId)},
          {"NAME", text(*s.weinstam, "NAME")},
          {"GEBIET", text(*s.gebiet, "BEZEICHNUN")},
          {"LAND", text(*s.land, "BEZEICHNUN")},
          {"AUSZEICH", text(*s.auszeich, "BEZEICHNUN")},
          {"LAGE", text(*s.weinstam, "LAGE")},
          {"JAHR", Value(year)},
          {"TYP", text(*s.weintyp, "BEZEICHNUN")},
          {"TREIF_VON", number(*s.jahrgang, "TREIF_VON")},
          {"TREIF_BIS", number(*s.jahrgang, "TREIF_BIS")},
          {"ORIGIN_DID", Value(dId)},
          {"DEG_DAT", s.degu->FIELDGET(Symbol("DATUM"))},
          {"DEG_TEMP", number(*s.degu, "GRAD")},
          {"DEKANT", Value(s.degu->FIELDGET(Symbol("DEKANTIERT")).toLogic())},
          {"MODIFIED", s.degu->FIELDGET(Symbol("MODIFIED"))},
          {"HERSTELL", text(*s.herstell, "NAME")},
          {"H_HOME", text(*s.herstell, "HOMEPAGE")},
          {"OWNER", Value(BESITZERNAME.left(30))},
          {"OWNER_ID", Value(ownerId)},
          {"WAEHRUNG", Value(currency.left(3))}};
  const std::vector<GrapeShare> grapes = s.grapes(wineId);
  static const char* const names[3][2] = {{"TR_1", "TR_1ANT"}, {"TR_2", "TR_2ANT"}, {"TR_3", "TR_3ANT"}};
  for (size_t i = 0; i < grapes.size(); ++i) {
    row.push_back({names[i][0], Value(grapes[i].name)});
    row.push_back({names[i][1], Value(grapes[i].share)});
  }
  if (s.cheapestPurchase(wineId, year)) {
    const QString plz = text(*s.verkaeuf, "PLZ").toString().leftJustified(6, u' ', true);
    row.insert(row.end(), {{"V_NAME", text(*s.verkaeuf, "NAME")},
                           {"V_ADR", text(*s.verkaeuf, "STRASSE")},
                           {"V_ORT", Value((plz + text(*s.verkaeuf, "ORT").toString()).left(30))},
                           {"V_LAND", text(*s.sellerLand, "BEZEICHNUN")},
                           {"V_TEL", text(*s.verkaeuf, "TEL")},
                           {"V_FAX", text(*s.verkaeuf, "FAX")},
                           {"V_EMAIL", text(*s.verkaeuf, "EMAIL")},
                           {"V_HOME", text(*s.verkaeuf, "HOMEPAGE")},
                           {"PREIS", number(*s.kauf, "PREIS")},
                           {"PREIS_DAT", s.kauf->FIELDGET(Symbol("GEKAUFT"))},
                           {"FLASCHE", text(*s.flaschen, "BEZEICHNUN")}});
  }
  QString list;
  s.aussehen->GOTOP();
  Sources::addTerms(*s.aussehen, *s.farbe, dId, list);
  row.push_back({"AUSSEHEN", Value(list)});
  list.clear();
  s.passend->GOTOP();
  Sources::addTerms(*s.passend, *s.speisen, dId, list);
  row.push_back({"PASSEND", Value(list)});
  const Value notes = s.degu->FIELDGET(Symbol("BESCHREIBU"));
  row.push_back({"EINDRUCK", notes.isString() ? notes : Value(QString())});
  list.clear();
  s.followDescriptors(*s.bouquet);
  Sources::addTerms(*s.bouquet, *s.beschrei, dId, list);
  row.push_back({"BOUQUET", Value(list)});
  list.clear();
  s.followDescriptors(*s.geschma);
  Sources::addTerms(*s.geschma, *s.beschrei, dId, list);
  s.followDescriptors(*s.abgang);
  Sources::addTerms(*s.abgang, *s.beschrei, dId, list);
  row.push_back({"GESCHMACK", Value(list)});
  return row;
}

// The wine's label picture into the new row: BLOB_MEMO, LGRAFIK and
// GRAFIKTYP. A missing file is reported and the row goes on without it; a
// picture that cannot be imported is left out silently. False only for a
// failed write of the two fields after a good import.
bool putPicture(rt::DBSERVER& out, const rt::DBSERVER& wine, const QString& pictureDir) {
  const QString stored = rt::RTrim(text(wine, "GRAFIKFILE").toString());
  if (stored.trimmed().isEmpty()) return true;
  const QString path = rt::RTrim(pictureDir + stored);
  const QString file = pictureFileIn(pictureDir, stored);
  if (file.isEmpty()) {
    FEHLERWIN("Bilddatei nicht gefunden: " + path);
    return true;
  }
  if (!out.BLOBIMPORT(out.FIELDPOS(QStringLiteral("BLOB_MEMO")), file)) return true;
  out.FIELDPUT(Symbol("LGRAFIK"), Value(true));
  if (out.STATUS()) return false;
  out.FIELDPUT(Symbol("GRAFIKTYP"), Value(exchangePictureType(path)));
  return !out.STATUS();
}

bool g_running = false;

void removePair(const QString& dbf, const QString& fpt) {
  AV_FERASE(dbf);
  AV_FERASE(fpt);
}

}  // namespace

void DEGUTOTM(MainWindowAccess& main) {
  if (g_running) return;
  g_running = true;
  struct Reset {
    ~Reset() { g_running = false; }
  } reset;

  const QString exportDir = main.EXPORTPFAD();
  const QString dbfName = exportDir + QStringLiteral("DEGUEXCH.DBF");
  const QString fptName = exportDir + QStringLiteral("DEGUEXCH.FPT");
  const QString zipName = exportDir + QStringLiteral("DEGUEXCH.ZIP");
  // The received notes live in the data directory under the same names.
  if (sameCanonicalDirectory(exportDir, main.DBSERVERPFAD())) {
    FEHLERWIN(QString::fromUtf8("Das Export-Verzeichnis ist zugleich das Datenverzeichnis. Der Export würde die "
                                "empfangenen Degustationsnotizen überschreiben. Bitte wählen Sie in den Optionen "
                                "ein anderes Export-Verzeichnis."));
    return;
  }
  // 2.
  AV_FERASE(dbfName);
  AV_FERASE(fptName);
  AV_FERASE(zipName);
  // 3. The structure is our own layout, never a received file's.
  std::vector<rt::DbStructEntry> structure;
  for (const gen::FieldDef& f : gen::DEGUEXCH_DEF().fields)
    structure.push_back({f.name, QString(QChar::fromLatin1(f.type)), f.length, f.decimals});
  const QString notCreated = "Die Datei : " + dbfName + " konnte nicht erstellt werden !";
  if (!rt::DBSERVER::CREATETABLE(dbfName, structure)) {
    FEHLERWIN(notCreated);
    return;
  }
  // 4.
  auto out = std::make_unique<rt::DBSERVER>(dbfName, Value(true), Value(false), Value(QStringLiteral("DBFCDX")));
  if (!out->USED()) {
    out.reset();
    removePair(dbfName, fptName);
    FEHLERWIN(notCreated);
    return;
  }

  Sources s;
  QPointer<BESCHAEFTIGT> busy;
  auto stop = [&](const QString& message, bool error) {
    s.close();
    out->CLOSE();
    out.reset();
    if (busy) busy->ENDDIALOG(0);
    delete busy.data();
    removePair(dbfName, fptName);
    if (error) FEHLERWIN(message);
    else ACHTUNGWIN(message);
  };
  auto notOpened = [](const TableClass& t) {
    return "Die Tabelle " + t.CNAME() + QString::fromUtf8(" konnte nicht geöffnet werden:\n") + t.statusText();
  };
  // 5.
  s.degu = readOnly<DEGU>("D_ID");
  if (!s.degu->isOpen()) {
    stop(notOpened(*s.degu), true);
    return;
  }
  busy = new BESCHAEFTIGT(main.widget());
  busy->AKTIVATEPROGRESSBAR(quint32(s.degu->RECCOUNT()));
  WAITWHILEWORKING();
  // 6.
  s.openRest();
  if (TableClass* bad = s.failed()) {
    stop(notOpened(*bad), true);
    return;
  }
  s.relate();
  // 7.
  const QString userKey = main.REGKEY() + QStringLiteral("User");
  const QString currency = shellRegReadString(userKey, QStringLiteral("WAEHRUNG"));
  const QString ownerId = exchangeOwnerId(userKey);
  // 8. Every write is checked: the first one that fails ends the export.
  int exported = 0;
  quint32 walked = 0;
  QString failure;
  for (s.degu->GOTOP(); !s.degu->EoF(); s.degu->SKIP(1)) {
    if (s.degu->FIELDGET(Symbol("TMEXPORT")).toLogic()) {
      if (!out->APPEND() || !putPicture(*out, *s.weinstam, main.GRAFIKPFAD())) {
        failure = out->statusText();
        break;
      }
      for (const auto& [field, value] : rowValues(s, ++exported, ownerId, currency)) {
        out->FIELDPUT(Symbol(field), value);
        if (out->STATUS()) break;
      }
      if (out->STATUS() || !out->COMMIT()) {
        failure = out->statusText();
        break;
      }
    }
    if (busy) busy->MOVEPROGRESSBAR(++walked);
  }
  if (!failure.isNull()) {
    WRITELOG("Austausch-Export: " + failure);
    stop(kFailureText + u'\n' + failure, false);
    return;
  }
  // 9.
  s.close();
  const bool closed = out->CLOSE();
  out.reset();
  if (!closed) {
    if (busy) busy->ENDDIALOG(0);
    delete busy.data();
    removePair(dbfName, fptName);
    ACHTUNGWIN(kFailureText);
    return;
  }
  // 10. and 11.
  const bool packed = packer()(main.widget(), zipName, {dbfName, fptName}, main.EXEPFAD());
  if (busy) busy->ENDDIALOG(0);
  delete busy.data();
  // 12. Only an archive that is really there replaces the two files.
  if (packed && QFileInfo(zipName).isFile()) {
    removePair(dbfName, fptName);
    ACHTUNGWIN(QString::fromUtf8("Export erfolgreich beendet !\nDie Datei :") + zipName +
               QString::fromUtf8("\nSie können diese Datei nun an andere Kellaris-Benutzer weitergeben."));
  } else {
    ACHTUNGWIN(kFailureText);
  }
}
