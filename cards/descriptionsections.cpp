#include "cards/descriptionsections.h"

#include "cards/cardprinter.h"
#include "data/cellar/trausatz.h"
#include "data/cellar/weinstam.h"
#include "data/reference/auszeich.h"
#include "data/reference/gebiet.h"
#include "data/reference/herstell.h"
#include "data/reference/land.h"
#include "data/reference/trauben.h"
#include "data/reference/weinstil.h"
#include "data/reference/weintyp.h"
#include "platform/imagekit/imagekit.h"
#include "print/printer.h"
#include "runtime/core/strings.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"

#include <cstdlib>

using rt::Symbol;
using rt::Value;

namespace {
QString text(const rt::DBSERVER& table, const char* field) { return table.FIELDGET(Symbol(field)).asString(); }
}  // namespace

TEILKARTE& TK_CAPTION::CREATEWERTE(int wineId) {
  auto wine = openTable<WEINSTAM>("W_ID");
  if (!wine || !seekExact(*wine, Value(wineId))) return *this;
  const QString name = rt::RTrim(text(*wine, "NAME"));
  auto column = std::make_unique<TKSPALTE>(this, rt::POINT{GETCENTERPOSX(name), STARTPOINT().y}, PAGEWIDTH(), 1,
                                           TKFONT(), TEXTHEIGHT());
  column->AWERTE({name});
  append(std::move(column));
  return *this;
}

TEILKARTE& TK_STYLE::CREATEWERTE(int wineId) {
  auto wine = openTable<WEINSTAM>("W_ID");
  auto producer = openTable<HERSTELL>("H_ID");
  auto type = openTable<WEINTYP>("WT_ID");
  auto award = openTable<AUSZEICH>("A_ID");
  auto style = openTable<WEINSTIL>("WS_ID");
  if (!wine || !producer || !type || !award || !style || !seekExact(*wine, Value(wineId))) return *this;
  seekExact(*producer, wine->FIELDGET(Symbol("H_ID")));
  seekExact(*type, wine->FIELDGET(Symbol("WT_ID")));
  seekExact(*award, wine->FIELDGET(Symbol("A_ID")));
  seekExact(*style, wine->FIELDGET(Symbol("WS_ID")));
  const int w = SIZE().width;
  const int captions = shareOf(w, 300);
  addColumn(0, captions, {QStringLiteral("Hersteller:"), QStringLiteral("Weintyp:"), QStringLiteral("Auszeichnung:"),
                          QStringLiteral("Weinstil:")});
  addColumn(captions, w - captions,
            {text(*producer, "NAME"), text(*type, "BEZEICHNUN"), text(*award, "BEZEICHNUN"), text(*style, "BEZEICHNUN")});
  return *this;
}

TEILKARTE& TK_ORIGIN::CREATEWERTE(int wineId) {
  auto wine = openTable<WEINSTAM>("W_ID");
  auto country = openTable<LAND>("L_ID");
  auto region = openTable<GEBIET>("G_ID");
  if (!wine || !country || !region || !seekExact(*wine, Value(wineId))) return *this;
  seekExact(*country, wine->FIELDGET(Symbol("L_ID")));
  const QString countryName = text(*country, "BEZEICHNUN");
  seekExact(*region, wine->FIELDGET(Symbol("G_ID")));
  const QString regionName = text(*region, "BEZEICHNUN");
  // Whatever the walk answers, its last record is the top region (or the
  // end of the table, blank, for a missing link or a circle).
  region->SEEKOBERSTESGEBIET(intOf(wine->FIELDGET(Symbol("G_ID"))));
  const QString topName = text(*region, "BEZEICHNUN");
  const int w = SIZE().width;
  const int captions = shareOf(w, 300);
  addColumn(0, captions, {QStringLiteral("Land:"), QStringLiteral("Obergebiet:"), QStringLiteral("Gebiet:"),
                          QStringLiteral("Lage:")});
  addColumn(captions, w - captions, {countryName, topName, regionName, text(*wine, "LAGE")});
  return *this;
}

TEILKARTE& TK_GRAPE::CREATEWERTE(int wineId) {
  auto rows = openTable<TRAUSATZ>("W_ID");
  auto grapes = openTable<TRAUBEN>("T_ID");
  if (!rows || !grapes || !seekExact(*rows, Value(wineId))) return *this;
  QStringList names, shares;
  while (!rows->EoF() && intOf(rows->FIELDGET(Symbol("W_ID"))) == wineId) {
    if (seekExact(*grapes, rows->FIELDGET(Symbol("T_ID")))) {
      names << text(*grapes, "NAME");
      shares << cardNumber(rows->FIELDGET(Symbol("ANTEIL")), 3, 0) + u'%';
    }
    if (!rows->SKIP(1)) break;
  }
  const int w = SIZE().width;
  const int caption = shareOf(w, 300);
  const int grapeWidth = shareOf(w, 500);
  addColumn(0, caption, {QStringLiteral("Traubensorten:")}).REPEATLINES(1);
  addColumn(caption, grapeWidth, names);
  addColumn(caption + grapeWidth, w - caption - grapeWidth, shares);
  return *this;
}

TEILKARTE& TK_ANMERK::CREATEWERTE(int wineId) {
  auto wine = openTable<WEINSTAM>("W_ID");
  if (!wine || !seekExact(*wine, Value(wineId))) return *this;
  const int w = SIZE().width;
  const int caption = shareOf(w, 200);
  addColumn(0, caption, {QStringLiteral("Anmerkungen:")}).REPEATLINES(1);
  auto remark = newColumn(caption, w - caption);
  const QString notes = rt::RTrim(text(*wine, "NOTIZEN"));
  // All lines in one pass over the text.
  remark->AWERTE(notes.isEmpty() ? QStringList() : rt::memoLines(notes, wrapLength(*remark), 3, true));
  append(std::move(remark));
  return *this;
}

// --- Label picture -------------------------------------------------------------------

TK_LABEL::TK_LABEL(CardPrinter* owner, rt::POINT start, rt::DIMENSION size, const rt::FontPtr&)
    : TEILKARTE(owner, start, size, Bare{}) {}

TEILKARTE& TK_LABEL::CREATEWERTE(int wineId) {
  labelFile_.clear();
  auto wine = openTable<WEINSTAM>("W_ID");
  if (!wine || !seekExact(*wine, Value(wineId))) return *this;
  const QString stored = text(*wine, "GRAFIKFILE");
  MainWindowAccess* main = OWNER()->mainAccess();
  if (!main) return *this;
  labelFile_ = pictureFileIn(main->GRAFIKPFAD(), stored);
  if (labelFile_.isEmpty()) labelFile_ = pictureFileIn(main->LABELPFAD(), stored);
  return *this;
}

TEILKARTE& TK_LABEL::WRITE() {
  if (labelFile_.isEmpty()) return *this;
  picture_ = platform::FabDIBCreateFromFile(labelFile_);
  if (!picture_) return *this;
  platform::BITMAPINFOHEADER info;
  if (platform::FabDIBGetInfo(picture_, &info)) {
    const rt::DIMENSION size =
        GETZOOMEDDIMENSION(int(info.biWidth), std::abs(int(info.biHeight)), SIZE().width, SIZE().height);
    PRINTFABDIB(*OWNER(), picture_, STARTPOINT().x, OWNER()->CANVASAREA().height - STARTPOINT().y, size.width,
                size.height);
  }
  platform::FabDIBDelete(picture_);
  picture_ = nullptr;
  return *this;
}
