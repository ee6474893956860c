#include "pictures/wlabelmut.h"

#include "data/cellar/tableclass.h"
#include "data/reference/land.h"
#include "framework/picturecontrols.h"
#include "framework/resources.h"
#include "framework/smartcontrols.h"
#include "pictures/label.h"
#include "pictures/layouts.h"
#include "pictures/wlabel.h"
#include "platform/imagekit/imagekit.h"
#include "runtime/core/strings.h"
#include "runtime/gui/capabilities.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/menus.h"
#include "shell/services/shellboxes.h"

#include <QLabel>
#include <QPushButton>

namespace {

std::shared_ptr<rt::FIELDSPEC> labelRule(const char* field) {
  for (const gen::FieldDef& f : gen::LABEL_DEF().fields)
    if (f.name == QLatin1String(field)) return makeFieldRule(f.rule);
  return nullptr;
}

}  // namespace

namespace gen {

WLABELMUT::WLABELMUT(QWidget* owner) : ZIMODATAWINDOW(owner) {
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WLABELMUT"), QString::fromUtf8("Etiketten ändern"),
                                     "Bearbeiten der Etiketten-Gallery", "IDH_ETIKETTENgalerie__25"));
  setCAPTION(QString::fromUtf8("Etiketten ändern"));
  setDialogSize(207, 113);
  setMenu(new READONLYDATAWINDOWMENU(this));

  auto text = [this](const QString& caption, int id, const char* name, const QRect& at) {
    placeDlu(addControl(new QLabel(caption), id, QString::fromLatin1(name)), at);
  };
  text(QStringLiteral("Name:"), 100, "SC_NAME", QRect(7, 9, 40, 8));
  text(QStringLiteral("Datei:"), 101, "SC_FILE", QRect(7, 41, 40, 8));
  text(QStringLiteral("Herkunft:"), 102, "SC_HERKUNFT", QRect(7, 57, 40, 8));
  text(QStringLiteral("Jahr:"), 103, "SC_JAHR", QRect(7, 25, 40, 8));
  text(QStringLiteral("Land:"), 104, "SC_LAND", QRect(7, 73, 40, 8));

  oDCNAME = addControl(new ZIMOSSLE(this, 105), 105, "NAME",
                       rt::HYPERLABEL(rt::Symbol("NAME"), QStringLiteral("Name:"), "", "Label_Name"));
  placeDlu(oDCNAME, QRect(50, 7, 150, 12));
  setFieldSpec("NAME", labelRule("NAME"));
  oDCJAHR = addControl(new ZIMOSSLE(this, 106), 106, "JAHR",
                       rt::HYPERLABEL(rt::Symbol("JAHR"), QStringLiteral("Jahr:"), "", "Label_Jahr"));
  oDCJAHR->FORMATSTRING(QStringLiteral("9"));
  placeDlu(oDCJAHR, QRect(50, 23, 30, 12));
  setFieldSpec("JAHR", labelRule("JAHR"));
  oDCFILE = addControl(new ZIMOSSLE(this, 107), 107, "FILE",
                       rt::HYPERLABEL(rt::Symbol("FILE"), QStringLiteral("File:"), "", "Label_File"));
  oDCFILE->setUpperCaseInput(true);
  placeDlu(oDCFILE, QRect(50, 39, 135, 12));
  setFieldSpec("FILE", labelRule("FILE"));
  oDCHERKUNFT = addControl(new ZIMOSCOMBOBOX(this, 108), 108, "HERKUNFT",
                           rt::HYPERLABEL(rt::Symbol("HERKUNFT"), QStringLiteral("Herkunft"),
                                          QStringLiteral("Wie wurde das Bild erstellt"), "Label_Herkunft"));
  oDCHERKUNFT->setSorted(true);
  placeDlu(oDCHERKUNFT, QRect(50, 55, 80, 12));
  setFieldSpec("HERKUNFT", labelRule("HERKUNFT"));
  oDCLAND = addControl(new ZIMOSCOMBOBOX(this, 109), 109, "LAND",
                       rt::HYPERLABEL(rt::Symbol("LAND"), QStringLiteral("Land"), QStringLiteral("Herkunftsland"),
                                      "Label_Land"));
  oDCLAND->setSorted(true);
  placeDlu(oDCLAND, QRect(50, 71, 150, 12));
  setFieldSpec("LAND", labelRule("LAND"));
  oCCPB_CLOSE = addControl(new QPushButton(QStringLiteral("OK")), 110, "PB_CLOSE");
  placeDlu(oCCPB_CLOSE, QRect(96, 92, 50, 14));
  oCCPB_OPENFILE = addControl(new QPushButton, 111, "PB_OPENFILE",
                              rt::HYPERLABEL(rt::Symbol("PB_OPENFILE"), {}, QString::fromUtf8("Bilddatei auswählen")));
  oCCPB_OPENFILE->setIcon(RES_OPENFILE().qicon());
  placeDlu(oCCPB_OPENFILE, QRect(187, 39, 13, 12));
  oCCPB_CANCEL = addControl(new QPushButton(QStringLiteral("Abbrechen")), 112, "PB_CANCEL");
  placeDlu(oCCPB_CANCEL, QRect(150, 92, 50, 14));
  POSTINIT();
}

rt::Value WLABELMUT::HERKUNFT() const { return oDCHERKUNFT->VALUE(); }
void WLABELMUT::HERKUNFT(const rt::Value& v) { FIELDPUT(QStringLiteral("HERKUNFT"), v); }
rt::Value WLABELMUT::LAND() const { return oDCLAND->VALUE(); }
void WLABELMUT::LAND(const rt::Value& v) { FIELDPUT(QStringLiteral("LAND"), v); }

}  // namespace gen

WLABELMUT::WLABELMUT(QWidget* owner, WLABEL* gallery, bool change, rt::DBSERVER* galleryTable)
    : gen::WLABELMUT(owner), gallery_(gallery), change_(change) {
  oDCHERKUNFT->FILLUSING({{QStringLiteral("Scanner"), rt::Value(1)},
                          {QStringLiteral("Foto-CD"), rt::Value(2)},
                          {QStringLiteral("digital Foto"), rt::Value(3)},
                          {QStringLiteral("unbekannt"), rt::Value(0)}});
  UPDATECOMBOBOX(std::make_unique<::LAND>(QString(), rt::Value(true), rt::Value(true)), QStringLiteral("BEZ"),
                 oDCLAND, rt::Symbol("BEZEICHNUN"), rt::Symbol("BEZEICHNUN"));
  SETMODAL(true);
  if (change_ && galleryTable) {
    OSERVER2EDIT(*galleryTable);
    recno_ = galleryTable->RECNO();
  }
  addCommand("PB_OPENFILE", [this] { PB_OPENFILE(); });
  addCommand("PB_CLOSE", [this] { PB_CLOSE(); });
  addCommand("PB_CANCEL", [this] { PB_CANCEL(); });
  addCommand("PRINT", [this] { PRINT(); });
}

QString WLABELMUT::labelFolder() const {
  if (auto* main = dynamic_cast<MainWindowAccess*>(ownerWidget())) return main->LABELPFAD();
  return mainWindow() ? mainWindow()->LABELPFAD() : QString();
}

void WLABELMUT::OSERVER2EDIT(rt::DBSERVER& table) {
  auto field = [&table](const char* name) { return table.FIELDGET(rt::Symbol(name)); };
  FILE(field("FILE"));
  HERKUNFT(field("HERKUNFT"));
  JAHR(field("JAHR"));
  LAND(field("LAND"));
  NAME(field("NAME"));
}

void WLABELMUT::PB_OPENFILE() {
  const QString name = choosePictureFile(ownerWidget(), labelFolder());
  if (!name.isEmpty()) FILE(rt::Value(name));
}

bool WLABELMUT::PB_CLOSE() {
  const QString folder = labelFolder();
  const QString file = rt::RTrim(oDCFILE->text()).toUpper();
  const QString path = pictureFileIn(folder, file);
  if (path.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Grafikdatei nicht vorhanden !"));
    return false;
  }
  const BITMAPDIMENSION picture(path);
  // A file that is no picture (empty, cut off in its header, damaged) would
  // be stored as a picture of no size.
  if (picture.width <= 0 || picture.height <= 0 || !platform::fabImageSize(path).isValid()) {
    FEHLERWIN("Die Grafikdatei " + path + " kann nicht gelesen werden !");
    return false;
  }
  if (rt::AllTrim(NAME().asString()).isEmpty()) {
    FEHLERWIN(QStringLiteral("Geben Sie zuerst einen Namen ein !"));
    return false;
  }
  ::LABEL table(QString(), rt::Value(true));
  if (!table.isOpen()) {
    FEHLERWIN(table.statusText());
    return false;
  }
  const rt::Value herkunft = HERKUNFT(), land = LAND();
  const FieldValues values{{"NAME", rt::Value(rt::RTrim(NAME().asString()))},
                           {"JAHR", JAHR()},
                           {"FILE", rt::Value(file)},
                           {"HERKUNFT", herkunft.isNil() ? rt::Value(0) : herkunft},
                           {"LAND", rt::Value(land.isNil() ? QString() : rt::RTrim(land.asString()))},
                           {"WIDTH", rt::Value(picture.width)},
                           {"HEIGHT", rt::Value(picture.height)},
                           {"COLORS", rt::Value(double(picture.COLORS()))},
                           {"COMPRESSED", rt::Value(picture.COMPRESSED())},
                           {"RESOLUTION", rt::Value(double(picture.RESOLUTION()))},
                           {"TYP", rt::Value(file.endsWith(QLatin1String("BMP")) ? 1 : 0)}};
  // Every value is tried before anything is appended or written.
  for (const auto& [field, value] : values) {
    if (fitsField(table, field, value)) continue;
    FEHLERWIN("Der Wert " + rt::AllTrim(value.asString()) + " passt nicht in das Feld " + field + " !");
    return false;
  }
  if (change_) {
    table.GOTO(recno_);
    if (table.EoF() || table.DELETED()) {
      FEHLERWIN(QString::fromUtf8("Das Etikett ist nicht mehr im Katalog und kann nicht geändert werden !"));
      return false;
    }
  } else if (!table.CREATEKEYAPPEND(rt::Symbol("LA_ID"), QStringLiteral("LA_ID"))) {
    FEHLERWIN(table.statusText());
    return false;
  }
  if (!putFields(table, values) || !table.COMMIT()) {
    const QString error = table.statusText();
    // Nothing of the refused values reaches the file when the table closes,
    // and a new row that could not be written whole does not stay behind.
    table.ROLLBACK();
    if (!change_) {
      table.DELETE();
      table.COMMIT();
    }
    FEHLERWIN(error.isEmpty() ? QString::fromUtf8("Das Etikett konnte nicht gespeichert werden !") : error);
    return false;
  }
  if (auto* host = gallery_ ? dynamic_cast<rt::ChildWindowHost*>(gallery_->ownerWidget()) : nullptr)
    host->BROADCASTMESSAGE(this, table.NAMESYM().name());
  table.CLOSE();
  ENDWINDOW();
  return true;
}

void WLABELMUT::PRINT() { ACHTUNGWIN(QString::fromUtf8("Kein Druck möglich in diesem Fenster")); }

void WLABELMUT::CLOSE() {
  gen::WLABELMUT::CLOSE();
  if (gallery_) gallery_->REFRESHGALLERY();
}
