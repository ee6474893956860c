#include "cards/cards.h"

#include "cards/descriptionsections.h"
#include "cards/recordsections.h"
#include "cards/tastingsections.h"

namespace {
bool flag(const std::vector<bool>& flags, std::size_t i) { return i < flags.size() && flags[i]; }
}  // namespace

// --- Wine card -----------------------------------------------------------------------

WEINKARTE::WEINKARTE(const QString& jobName, QWidget* owner, const std::shared_ptr<rt::PRINTINGDEVICE>& device,
                     int wineId, const std::vector<bool>& flags)
    : CardPrinter(jobName, owner, device),
      wineId_(wineId),
      style_(flag(flags, 0)),
      origin_(flag(flags, 1)),
      grapes_(flag(flags, 2)),
      remarks_(flag(flags, 3)),
      vintages_(flag(flags, 4)),
      barcodes_(flag(flags, 5)),
      purchases_(flag(flags, 6)),
      tastings_(flag(flags, 7)),
      label_(flag(flags, 8)) {}

bool WEINKARTE::PRINTEREXPOSE(int) {
  printTitle(wineId_);
  printDescriptions(wineId_, style_, origin_, grapes_, label_);
  if (remarks_) printRemarks(wineId_);

  const int width = PHPAGEWIDTH() - RANDBREITE;
  // A record block: the section one line below Y, its title on the line
  // above its first row, framed; moved whole to a new page when too tall.
  auto block = [&](const QString& title, bool endTest, auto make) {
    YPOS -= ZEILENHOEHE;
    auto section = placeFitting([&]() -> std::unique_ptr<TEILKARTE> {
      return make(rt::POINT{RANDBREITE, YPOS}, rt::DIMENSION{width, 0});
    });
    // The title stands on the line above the section's first row, on
    // every page the section takes.
    auto printTitle = [&] {
      FONT(textFont());
      AVTEXTPRINT(0, YPOS + ZEILENHOEHE, title);
    };
    printTitle();
    writeAcrossPages(*section, true, {}, printTitle);
    if (endTest) afterSection(*section, 3, 2);
    section->DESTROY();
  };
  if (vintages_)
    block(QStringLiteral("Lagerdaten"), true, [&](rt::POINT at, rt::DIMENSION size) {
      auto s = std::make_unique<TK_JAHR>(this, at, size, smallFont());
      s->CREATEWERTE(wineId_, barcodes_);
      return s;
    });
  if (purchases_)
    block(QStringLiteral("Einkaufsdaten"), true, [&](rt::POINT at, rt::DIMENSION size) {
      auto s = std::make_unique<TK_KAUF>(this, at, size, smallFont());
      s->CREATEWERTE(wineId_);
      return s;
    });
  if (tastings_)
    block(QStringLiteral("Degustationsdaten"), false, [&](rt::POINT at, rt::DIMENSION size) {
      auto s = std::make_unique<TK_DEGU>(this, at, size, smallFont());
      s->CREATEWERTE(wineId_);
      return s;
    });
  return false;
}

// --- Tasting card --------------------------------------------------------------------

DEGUKARTE::DEGUKARTE(const QString& jobName, QWidget* owner, const std::shared_ptr<rt::PRINTINGDEVICE>& device,
                     int wineId, int tastingId, const std::vector<bool>& flags)
    : CardPrinter(jobName, owner, device), wineId_(wineId), tastingId_(tastingId), flags_(flags) {
  flags_.resize(12, false);
}

bool DEGUKARTE::PRINTEREXPOSE(int) {
  printTitle(wineId_);
  printDescriptions(wineId_, flags_[0], flags_[1], flags_[2], flags_[4]);
  if (flags_[3]) printRemarks(wineId_);

  const int width = PHPAGEWIDTH() - RANDBREITE;
  // Each chosen tasting section at (M, Y), framed, with the 3L end rule.
  auto place = [&](bool chosen, auto tag) {
    if (!chosen) return;
    using Section = typename decltype(tag)::type;
    auto section = placeFitting([&]() -> std::unique_ptr<TEILKARTE> {
      auto s = std::make_unique<Section>(this, rt::POINT{RANDBREITE, YPOS}, rt::DIMENSION{width, 0}, textFont());
      s->CREATEWERTE(tastingId_);
      return s;
    });
    writeAcrossPages(*section, true);
    afterSection(*section, 3, 2);
    section->DESTROY();
  };
  place(flags_[5], std::type_identity<TK_DEGUDETAIL>());
  place(flags_[6], std::type_identity<TK_DEGUALLG>());
  place(flags_[7], std::type_identity<TK_DEGUAUSSEHEN>());
  place(flags_[8], std::type_identity<TK_DEGUBOUQUET>());
  place(flags_[9], std::type_identity<TK_DEGUGESCHMACK>());
  place(flags_[10], std::type_identity<TK_DEGUABGANG>());
  place(flags_[11], std::type_identity<TK_DEGUPASSEND>());
  return false;
}
