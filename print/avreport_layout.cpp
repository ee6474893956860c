// Page layout, cells, groups, totals and memo columns of the list report.
#include "print/avreport.h"

#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"
#include "runtime/data/dbserver.h"
#include "runtime/data/fieldspec.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {
int whole(double v) { return int(std::lround(v)); }
const QByteArray kLineEnd("\r\n");
}  // namespace

// --- Line metrics ---------------------------------------------------------------

int AVREPORT::GETLINEHEIGHT(bool onlyCurrentFont) const {
  int h = 0;
  // Measuring needs a column's font to be selected, so this const method switches the current font
  // for a moment and puts the remembered one back afterwards.
  auto* self = const_cast<AVREPORT*>(this);
  if (!onlyCurrentFont) {
    const rt::FontPtr remembered = FONT();
    bool used = false;
    for (const ReportColumn& c : AFELDER) {
      if (!c.font) continue;
      self->FONT(c.font);
      h = std::max(h, SIZETEXT(QStringLiteral("E")).height);
      used = true;
    }
    if (used) self->FONT(remembered);
  }
  return std::max(h, SIZETEXT(QStringLiteral("E")).height);
}

// Takes the metrics from the font selected at the moment, so it has to run again after a font
// change, before anything is placed by zeilenHoehe_ or zeichenBreite_. With false the height
// covers the tallest column font too, while the width still comes from the current font alone.
void AVREPORT::ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(bool onlyCurrentFont) {
  const int w = SIZETEXT(QStringLiteral("E")).width;
  const int h = GETLINEHEIGHT(onlyCurrentFont);
  zeilenHoehe_ = whole(h + ZEILENABSTAND * h);
  zeichenBreite_ = w;
  const rt::DIMENSION canvas = CANVASAREA();
  seitenHoehe_ = canvas.height;
  seitenBreite_ = canvas.width;
}

void AVREPORT::SETTITELFONT() {
  const int limit = whole(seitenBreite_ * 0.6);
  const rt::FontPtr remembered = FONT();
  FONT(titelFont_);
  // The width is tested before each step, so a title that already fits keeps its font. Otherwise
  // the standard font numbers 12 down to 9 are tried in turn, and number 9 stays even if the title
  // is still wider than 60 % of the page.
  for (int number = 12; number >= 9 && textWidth(titel_) > limit; --number) {
    titelFont_ = rt::PRINTFONT::standard(number, true);
    FONT(titelFont_);
  }
  FONT(remembered);
}

// --- Page header ------------------------------------------------------------------

void AVREPORT::PRINTKOPF(const QString& title, bool newPage) {
  const int n = int(AFELDER.size());
  if (export_) {
    // An export draws no page. The counter and ypos_ are still kept, so that the row loop can run
    // its end-of-page tests unchanged, and the captions go out once, when seite_ reaches 1.
    ++seite_;
    ypos_ = seitenHoehe_ - 2 * zeilenHoehe_;
    if (seite_ == 1) {
      for (int i = 1; i <= n; ++i)
        if (typeOf(i) != "M") WRITECAPTIONEXPORT2EXCEL(i);
      writeExport(kLineEnd);
    }
    zeilenZaehler_ = 0;
    return;
  }
  // The first header comes with newPage false; in a spool run SPOOLON has already begun page 1.
  if (newPage) {
    if (spool_ && pdfAusgabe_) {
      if (pdfDokument_) pdfDokument_->ADDPAGE();
    } else if (spool_)
      SPOOLNEWPAGE();
    else
      NEWPAGE();
  }
  ++seite_;
  FONT(normalFont_);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(true);
  // y grows upwards from the foot of the page, so moving down a line means subtracting.
  ypos_ = seitenHoehe_ - 2 * zeilenHoehe_;
  DBTEXTPRINT(margin_ * zeichenBreite_, ypos_, softwareVersion_);
  DBTEXTPRINTRIGHT(ypos_, rt::DToC(rt::today()));
  ypos_ -= zeilenHoehe_;
  DBTEXTPRINT(margin_ * zeichenBreite_, ypos_, eigentuemer_);
  FONT(titelFont_);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(true);
  DBTEXTPRINTCENTERBOX(ypos_, title);
  if (spool_ && pdfAusgabe_ && pdfDokument_) {
    pdfDokument_->SETTITLE(title);
    pdfDokument_->SETAUTHOR(softwareVersion_);
  }
  FONT(normalFont_);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(true);
  DBTEXTPRINTRIGHT(ypos_, QStringLiteral("Seite : ") + QString::number(seite_));
  ypos_ -= zeilenHoehe_;
  ypos_ -= zeilenHoehe_;
  FONT(ueberFont_);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(true);
  for (const ReportColumn& c : AFELDER) DBTEXTPRINT(c.deviceX, ypos_ - c.line * zeilenHoehe_, c.caption);
  FONT(normalFont_);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(true);
  ypos_ -= ((AFELDER.empty() ? 0 : AFELDER.back().line) + 1) * zeilenHoehe_;
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(false);
  ypos_ -= zeilenHoehe_;
  // Bands are drawn at odd counts, so starting again at 0 leaves the first row of a page unshaded.
  zeilenZaehler_ = 0;
}

void AVREPORT::PAGEBREAK() {
  // Compares the current row with alteWerte_ for the group levels listed in pageBreaks_. Levels
  // and columns count from 1, and numbers out of range are passed over. The return after the
  // header keeps several changed columns from starting several pages.
  if (pageBreaks_.empty() || groupBy_.empty()) return;
  for (int level : pageBreaks_) {
    if (level < 1 || level > int(groupBy_.size())) continue;
    for (int c : groupBy_[size_t(level - 1)]) {
      if (c < 1 || c > int(AFELDER.size())) continue;
      if (!valueOf(c).equals(alteWerte_[size_t(c - 1)])) {
        PRINTKOPF(titel_, true);
        return;
      }
    }
  }
}

// Counts one line whatever the height, so a row with a deep memo moves the zebra pattern on by one
// step.
void AVREPORT::SKIPLINE(int height) {
  ypos_ -= height;
  ++zeilenZaehler_;
}

// --- Primitives -------------------------------------------------------------------

void AVREPORT::PRINTZEBRA(int x, int y, int width, int height) {
  if (export_) return;
  if (spool_)
    SPOOLDRAWRECT(rt::POINT{x, y}, rt::DIMENSION{width, height}, 5);
  else
    DRAWRECT(rt::POINT{x, y}, rt::DIMENSION{width, height}, rt::PEN::null(), rt::BRUSH::predefined(rt::BRUSHLIGHT));
}

void AVREPORT::DBTEXTPRINT(int x, int y, const QString& text) {
  if (export_) return;
  const rt::POINT at{std::max(0, x), y};
  if (spool_ && pdfAusgabe_)
    PDFPRINT(at.x, at.y, text);
  else if (spool_)
    SPOOLPRINT(text, at);
  else
    TEXTPRINT(text, at);
}

void AVREPORT::DBTEXTPRINTRIGHT(int y, const QString& text) {
  // With a page width of 1000, text 100 wide and a margin of 2 characters of 8 units, x is 1000 -
  // 100 - 16 - 10 = 874. Trailing blanks are left out of the measurement so that they don't push
  // the text inwards.
  const int x = seitenBreite_ - textWidth(rt::RTrim(text)) - margin_ * zeichenBreite_ - 10;
  DBTEXTPRINT(std::max(0, x), y, text);
}

void AVREPORT::DBTEXTPRINTCENTER(int y, const QString& text) {
  DBTEXTPRINT(std::max(0, whole((seitenBreite_ - textWidth(text)) / 2.0)), y, text);
}

void AVREPORT::DBTEXTPRINTCENTERBOX(int y, const QString& text) {
  const rt::DIMENSION size = SIZETEXT(text);
  const double tw = size.width, th = size.height;
  // The box is a third wider than the text and starts a sixth further left, which keeps the text
  // in its middle. On a page 1000 wide, text of 120 runs from 440 to 560 and its box from 420 to
  // 580.
  const rt::POINT origin = rt::ROUNDPOINT(std::max(0.0, (seitenBreite_ - tw) / 2 - tw / 6), y - th / 4);
  const rt::DIMENSION box = rt::ROUNDDIMENSION(tw + tw / 3, th + th / 2);
  if (!export_) {
    if (spool_)
      SPOOLDRAWRECT(origin, box);
    else
      DRAWRECT(origin, box, rt::PEN(rt::COLOR(), 1), rt::BRUSH::hollow());
  }
  DBTEXTPRINTCENTER(y, text);
}

// Fits a number in stages: leading blanks go first, then decimals by rounding, and in the end
// asterisks replace it, so that a number is not shown with digits missing.
QString fitNumberToColumn(const QString& formatted, int width) {
  if (formatted.size() <= width) return formatted;
  const QString digits = formatted.trimmed();
  if (digits.size() <= width) return formatted.right(width);
  const qsizetype point = std::max(digits.lastIndexOf(u'.'), digits.lastIndexOf(u','));
  bool ok = false;
  const double value = QString(digits).replace(u',', u'.').toDouble(&ok);
  if (ok && point > 0)
    for (int decimals = int(digits.size() - point - 2); decimals >= 0; --decimals) {
      // The loop starts with one decimal fewer than the text has. "1234,567" in a width of 6 gives
      // "1234,57", which is still too long, then "1234,6", which fits.
      QString text = QString::number(rt::Round(value, decimals), 'f', decimals);
      if (digits.at(point) == u',') text.replace(u'.', u',');
      if (text.size() <= width) return text;
    }
  return QString(width, u'*');
}

QString AVREPORT::FORMATFELD(int i) const {
  const ReportColumn& c = col(i);
  QString text = formattedOf(i);
  if (typeOf(i) == "N") return fitNumberToColumn(text, c.width);
  text = text.left(c.width);
  // Only a right-hand neighbour on the same print line limits the text. Characters are dropped
  // until it ends before that column, but two are kept even if they run into it.
  if (i < int(AFELDER.size()) && col(i + 1).line == c.line) {
    const int next = col(i + 1).deviceX;
    while (text.size() > 2 && c.deviceX + textWidth(text) > next) text.chop(1);
  }
  return text;
}

// --- Groups and totals --------------------------------------------------------------

bool AVREPORT::PRINTGROUPBY(int j) const {
  // A grouped column is printed only where its value differs from the kept one; a column in no
  // group is printed for each row.
  if (groupBy_.empty()) return true;
  for (const auto& level : groupBy_)
    if (std::find(level.begin(), level.end(), j) != level.end())
      return !valueOf(j).exactlyEquals(alteWerte_[size_t(j - 1)]);
  return true;
}

// Has to run after PRINTKUMMUL for the same row: the row that opens a new group must not be added
// to the sum of the group just ended. summen_ runs parallel to kummul_.
void AVREPORT::KUMMULIEREN() {
  for (size_t i = 0; i < kummul_.size(); ++i) summen_[i] += valueOf(kummul_[i].column).toNumber();
}

void AVREPORT::KUMULLINE(int c) {
  if (!totalStrich_) return;
  const ReportColumn& column = col(c);
  // The rule lies one line height above the total, between it and the last row.
  const int y = ypos_ + zeilenHoehe_;
  const rt::POINT from{column.deviceX, y};
  const int length = column.width * zeichenBreite_;
  if (spool_)
    SPOOLDRAWLINE(from, rt::DIMENSION{length, 0});
  else if (!export_)
    DRAWLINE(from, rt::POINT{from.x + length, y}, rt::PEN(rt::COLOR(), 2));
}

void AVREPORT::PRINTKUMMUL(bool endOfList) {
  bool anyEnded = false;
  for (size_t i = 0; i < kummul_.size(); ++i) {
    const ReportTotal& t = kummul_[i];
    bool ended = false;
    // A total of level 99 or more, or of a level without a group, is printed at the end of the
    // list only. The others compare the columns of their own level.
    if (t.level < 99 && t.level >= 1 && t.level <= int(groupBy_.size())) {
      for (int c : groupBy_[size_t(t.level - 1)])
        if (c >= 1 && c <= int(AFELDER.size()) && !valueOf(c).equals(alteWerte_[size_t(c - 1)])) ended = true;
      anyEnded = anyEnded || ended;
    }
    if (ended || endOfList) {
      const ReportColumn& c = col(t.column);
      const int right = c.deviceX + c.width * zeichenBreite_;
      FONT(totalFont_);
      ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(false);
      if (zebra_ && (zeilenZaehler_ & 1)) PRINTZEBRA(0, ypos_, seitenBreite_, zeilenHoehe_);
      KUMULLINE(t.column);
      DBTEXTPRINT(t.deviceX, ypos_, t.caption);
      const QString text = rt::Str(summen_[i], 14, decimalsOf(t.column));
      DBTEXTPRINT(right - textWidth(text), ypos_, text);
      // The sum starts again from zero for the next group.
      summen_[i] = 0;
      SKIPLINE(zeilenHoehe_);
      FONT(normalFont_);
      ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(false);
    }
    // Tested after each total, because several totals in a row can use up the page between them.
    if (ypos_ <= 2 * zeilenHoehe_) PRINTKOPF(titel_, true);
  }
  if (anyEnded) {
    if (zebra_ && (zeilenZaehler_ & 1)) PRINTZEBRA(0, ypos_, seitenBreite_, zeilenHoehe_);
    SKIPLINE(zeilenHoehe_);
  }
  // The coming row needs room for all its print lines, so the page is changed here rather than in
  // the middle of the row.
  if (ypos_ <= zeilenHoehe_ * zeilenProSatz_) PRINTKOPF(titel_, true);
}

// --- Memo columns -----------------------------------------------------------------------

void AVREPORT::DBMEMOPRINT(int y, int j, int memoNumber) {
  const ReportColumn& c = col(j);
  const QString text = formattedOf(j);
  const int width = std::max(1, c.width);
  const QStringList lines = rt::memoLines(text, width, 3, true);
  // The entry is the number, from 1, of the next memo line to print. If 3 of 5 lines fit, it is
  // left at 4 and memoPending_ makes the row loop come back to this row on a new page.
  int next = memoSpalten_[size_t(j - 1)];
  while (next <= int(lines.size()) && y > 2 * zeilenHoehe_) {
    if (zebra_ && (zeilenZaehler_ & 1) && (memoNumber == 1 || ypos_ - (y + zeilenHoehe_) > memoHoehe_))
      PRINTZEBRA(0, y, seitenBreite_, zeilenHoehe_ + whole(zeilenHoehe_ * ZEILENABSTAND) + 1);
    DBTEXTPRINT(c.deviceX, y, lines[next - 1]);
    ++next;
    y -= zeilenHoehe_;
  }
  if (next > int(lines.size())) {
    memoSpalten_[size_t(j - 1)] = 1;
  } else {
    // Lines are left (also when none fitted on this page): the row goes on
    // on the next page.
    memoSpalten_[size_t(j - 1)] = next;
    memoPending_ = true;
  }
  // memoHoehe_ is the depth below the row's first line, the largest of its memo columns. Three
  // lines of 20 leave y 60 below ypos_ and give 40; the row loop adds the first line again when it
  // moves on.
  if (ypos_ - (y + zeilenHoehe_) > memoHoehe_) memoHoehe_ = ypos_ - (y + zeilenHoehe_);
}

int AVREPORT::MAXMEMOFIELDPOS() const {
  // A result above 1 means that some memo column is part way through its text.
  int m = 0;
  for (int v : memoSpalten_) m = std::max(m, v);
  return m;
}

// --- The row loop --------------------------------------------------------------------------

bool AVREPORT::PRINTEREXPOSE(int) {
  int printed = 0;
  // The line of the last cell printed, kept from row to row: a row whose
  // group cells are left out prints its next cells on its first line.
  int lastLine = 1;
  bool pageJustBegun = false;
  const int n = int(AFELDER.size());
  PRINTKOPF(titel_, false);
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  auto skipFiltered = [&] {
    while (!atEnd() && !WHEREBEDINGUNG()) nextRow();
  };
  skipFiltered();
  continuation_ = false;
  while (!atEnd()) {
    // A row continued for its memo lines counts once: no totals, group
    // ends or export lines again.
    if (!continuation_) PRINTKUMMUL(false);
    // The page change after the last row has already printed a header, so a group change here must
    // not add a second one and leave an empty page behind.
    if (pageJustBegun)
      pageJustBegun = false;
    else
      PAGEBREAK();
    if (!continuation_) KUMMULIEREN();
    if (zebra_ && (zeilenZaehler_ & 1)) PRINTZEBRA(0, ypos_, seitenBreite_, zeilenHoehe_);
    int memoNumber = 1;
    memoPending_ = false;
    for (int j = 1; j <= n; ++j) {
      const ReportColumn& c = col(j);
      if (c.font) FONT(c.font);
      const QString type = typeOf(j);
      if (type == "M") {
        if (!export_) DBMEMOPRINT(ypos_, j, memoNumber);
        ++memoNumber;
      } else if (PRINTGROUPBY(j)) {
        // Columns are expected in rising line order, since the paper moves down only when a cell's
        // line is greater than that of the last printed cell.
        if (c.line > lastLine) {
          SKIPLINE(zeilenHoehe_);
          if (zebra_ && (zeilenZaehler_ & 1)) PRINTZEBRA(0, ypos_, seitenBreite_, zeilenHoehe_);
        }
        if (!export_) {
          const QString text = FORMATFELD(j);
          const int x = type == "N" ? c.deviceX + c.width * zeichenBreite_ - textWidth(text) : c.deviceX;
          DBTEXTPRINT(x, ypos_, text);
        }
        lastLine = c.line;
      }
      if (c.font) FONT(normalFont_);
      // Stands outside the PRINTGROUPBY branch, so exported rows carry their group values even
      // where the printed list leaves a repeated one out.
      if (export_ && !continuation_ && type != "M") WRITEEXPORT2EXCEL(j);
    }
    if (export_ && !continuation_) writeExport(kLineEnd);
    SKIPLINE(memoHoehe_ + zeilenHoehe_);
    memoHoehe_ = 0;
    if (!memoPending_) {
      // Must come before nextRow, while the printed row is still the current one.
      FELDERTOOLD();
      nextRow();
      skipFiltered();
      ++printed;
      continuation_ = false;
    } else {
      continuation_ = true;
    }
    // A new page starts when less is left than a row or the group totals may need. A row with memo
    // lines over forces one as well, except in an export, which prints no memos.
    if (ypos_ <= zeilenHoehe_ * std::max(anzGruppenSummen_, zeilenProSatz_) || (continuation_ && !export_)) {
      PRINTKOPF(titel_, true);
      pageJustBegun = true;
    }
    // The window's events go through every few hundredths of a second, not
    // after every row.
    if (sinceEvents.elapsed() >= 20) {
      QCoreApplication::processEvents();
      sinceEvents.restart();
    }
  }
  // Without a printed row there are no sums to show, and the list ends with the "Keine Daten" line
  // alone.
  if (printed > 0) PRINTKUMMUL(true);
  if (ypos_ - zeilenHoehe_ < 0) PRINTKOPF(titel_, true);
  SKIPLINE(zeilenHoehe_);
  DBTEXTPRINT(0, ypos_, printed > 0 ? QStringLiteral("Ende der Liste") : QStringLiteral("Keine Daten vorhanden"));
  return false;
}

