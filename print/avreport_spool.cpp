// The report spool file: fixed-size little-endian records, one text record
// of 142 bytes or a 140-byte record per drawn thing, pages separated by
// page-break records; the page index and the font list stay in memory.
#include "print/avreport.h"

#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"
#include "shell/meldungen/meldungen.h"
#include "shell/services/helpers.h"

#include <QDir>
#include <QTemporaryFile>

namespace {
// One folder for the whole program, shared by the reports. While it is empty, newSpoolName uses
// the private temporary folder.
QString& spoolDir() {
  static QString dir;
  return dir;
}

// Writes the low byte first whatever the machine's own order: 300 becomes 2C 01. le16 is the
// counterpart for reading.
void putLe16(QByteArray& b, int v) {
  const quint16 s = quint16(rt::saturate16(v));
  b.append(char(s & 0xFF));
  b.append(char(s >> 8));
}

void putLe32(QByteArray& b, quint32 v) {
  for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// The bytes go through quint8 because char may be signed and would smear its sign over the upper
// bits. The outer qint16 then restores the sign of the whole value, so FF FF reads as -1.
int le16(const char* p) { return qint16(quint16(quint8(p[0])) | quint16(quint8(p[1])) << 8); }
quint32 le32(const char* p) {
  return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 | quint32(quint8(p[3])) << 24;
}

// A new unique file "AV….TMP" in the spool folder; empty when none can be made.
QString newSpoolName() {
  QString dir = spoolDir();
  if (dir.isEmpty()) dir = privateTempDir();
  QTemporaryFile file(QDir(dir).filePath(QStringLiteral("AVXXXXXX.TMP")));
  // The file has to outlive this object, since SPOOLON opens it again by name.
  file.setAutoRemove(false);
  if (!file.open()) return {};
  return file.fileName();
}

// Five 16-bit values make 10 bytes, and 130 blanks fill the record up to the 140 that readPage
// expects. A new field must take its room from the blanks.
void writeBox(QFile& f, int type, rt::POINT origin, rt::DIMENSION size) {
  QByteArray b;
  putLe16(b, type);
  putLe16(b, origin.x);
  putLe16(b, origin.y);
  putLe16(b, size.width);
  putLe16(b, size.height);
  b.append(QByteArray(130, ' '));
  f.write(b);
}
}  // namespace

void AVREPORT::setSpoolDirectory(const QString& dir) { spoolDir() = dir; }

// Returns true on failure and false on success. Page 1 is entered in the index here at offset 0;
// SPOOLNEWPAGE adds the later ones.
bool AVREPORT::SPOOLON() {
  seitenIndex_ = {SpoolPage{1, 0}};
  spoolSeiten_ = 1;
  const QString name = newSpoolName();
  auto file = std::make_unique<QFile>(name);
  if (name.isEmpty() || !file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (!name.isEmpty()) QFile::remove(name);
    meldungen::FEHLERWIN(QStringLiteral("Fehler beim anlegen der Datei : ") + name + QChar(10) +
                         QStringLiteral("Ev. ist Ihre Harddisk voll"));
    return true;
  }
  spoolFile_ = std::move(file);
  if (pdfAusgabe_) {
    // The PDF road draws on a document; the spool file stays empty and goes
    // with the run.
    const rt::Value orientation(seitenBreite_ > seitenHoehe_ ? "l" : "p");
    // Width tables and pictures (a footer's) are looked up in the program's
    // directory.
    const rt::Value programDir(KVPDF::defaultFontPath());
    pdfDokument_ = pdfKlasse_ ? pdfKlasse_(orientation, programDir, programDir)
                              : std::make_unique<AVPDF>(orientation, programDir, programDir);
    // Needs the page size in printer units, so the page metrics must be set before this call.
    pdfDokument_->SETFAKTOR(seitenBreite_, seitenHoehe_);
    pdfDokument_->OPEN();
    pdfDokument_->ADDPAGE();
    pdfDokument_->SETFONT(QStringLiteral("Helvetica"), QString(), 10);
    // These three fields mirror the font set in the document. PDFPRINT compares against them, so
    // they must change together with it.
    pdfFamily_ = QStringLiteral("Helvetica");
    pdfStyle_.clear();
    pdfSize_ = 10;
  } else {
    spoolDatei_ = name;
  }
  return false;
}

namespace {
// The PDF face and size of a report font.
void pdfFontOf(const rt::PRINTFONT& font, QString& family, double& size) {
  static const struct {
    const char* family;
    int size;
  } standard[] = {{"Courier", 8},    {"Courier", 10},   {"Courier", 12},   {"Times", 8},      {"Times", 10},
                  {"Helvetica", 12}, {"Times", 14},     {"Times", 18},     {"Times", 24},     {"Helvetica", 8},
                  {"Helvetica", 10}, {"Helvetica", 12}, {"Helvetica", 14}, {"Helvetica", 18}, {"Helvetica", 24}};
  // The number is the row in the table, so 3 gives Times at 8 points. The upper bound 14 must
  // follow if rows are added or removed.
  const int n = font.standardNumber();
  if (n >= 0 && n <= 14) {
    family = QString::fromLatin1(standard[n].family);
    size = standard[n].size;
    return;
  }
  // The name the font was made with ("Arial"), which the PDF writer maps to
  // its own faces; the free face drawn on screen means nothing to it.
  family = font.FONTNAME();
  size = font.pointSize();
}
}  // namespace

void AVREPORT::PDFPRINT(int x, int y, const QString& text) {
  if (!pdfDokument_ || !FONT()) return;
  const rt::PRINTFONT& font = *FONT();
  // The PDF face of the font drawn last is known already.
  if (pdfFontOf_.font != FONT() || pdfFontOf_.bold != font.bold() || pdfFontOf_.italic != font.italic()) {
    // Bold and italic are compared along with the pointer, so the cached face is also worked out
    // again when the same font object reports another style.
    pdfFontOf_.font = FONT();
    pdfFontOf_.bold = font.bold();
    pdfFontOf_.italic = font.italic();
    pdfFontOf_.size = 10;
    pdfFontOf(font, pdfFontOf_.family, pdfFontOf_.size);
    pdfFontOf_.style = font.bold() ? QStringLiteral("B") : QString();
    if (font.italic()) pdfFontOf_.style += QLatin1Char('I');
    if (pdfFontOf_.family.isEmpty()) pdfFontOf_.family = QStringLiteral("Helvetica");
  }
  const QString& family = pdfFontOf_.family;
  const QString& style = pdfFontOf_.style;
  const double size = pdfFontOf_.size;
  // The document is told about a font only when something has changed: a new face or style sets
  // everything, a new size just the size.
  if (family != pdfFamily_ || style != pdfStyle_)
    pdfDokument_->SETFONT(family, style, size);
  else if (size != pdfSize_)
    pdfDokument_->SETFONTSIZE(size);
  pdfFamily_ = family;
  pdfStyle_ = style;
  pdfSize_ = size;
  pdfDokument_->AVDRAWTEXT(x, y, text);
  // The underline is drawn as a line of its own, 4 units below the text position and as long as
  // the string is wide in the document's current font, so it must follow SETFONT.
  if (font.underline()) pdfDokument_->DRAWLINE(x, y - 4, x + pdfDokument_->GETSTRINGWIDTHINPRINTUNITS(text), y - 4);
}

void AVREPORT::SPOOLPRINT(const QString& text, rt::POINT at) {
  if (!spoolFile_) return;
  // Text that is blank throughout is stored as a single blank.
  QByteArray bytes = rt::toAnsi(rt::RTrim(text).isEmpty() ? QStringLiteral(" ") : text);
  // Cutting and padding to TEXT_BYTES keeps the record length fixed; longer text loses its end.
  // The cut counts bytes, so it comes after the conversion to ANSI.
  bytes = bytes.left(spool::TEXT_BYTES);
  bytes.append(QByteArray(spool::TEXT_BYTES - bytes.size(), ' '));
  QByteArray b;
  putLe16(b, 1);
  // Only the handle goes into the file. Reading it back needs the font list of the same run, which
  // resolveFont searches.
  putLe32(b, FONT() ? FONT()->handle() : 0);
  putLe16(b, at.x);
  putLe16(b, at.y);
  b.append(bytes);
  spoolFile_->write(b);
}

void AVREPORT::SPOOLNEWPAGE() {
  if (!spoolFile_) return;
  QByteArray b;
  putLe16(b, 2);
  b.append(QByteArray(138, ' '));
  spoolFile_->write(b);
  ++spoolSeiten_;
  // The offset is taken after the break record is written, so it points at the new page's first
  // record. Three text records of 142 bytes and a break of 140 put page 2 at 566.
  seitenIndex_.push_back(SpoolPage{spoolSeiten_, spoolFile_->pos()});
}

void AVREPORT::SPOOLDRAWLINE(rt::POINT origin, rt::DIMENSION size) {
  if (pdfAusgabe_) {
    // The PDF line is level: the height in size is left out, and the line sits 4 units lower, like
    // the underline in PDFPRINT.
    if (pdfDokument_) pdfDokument_->DRAWLINE(origin.x, origin.y - 4, origin.x + size.width, origin.y - 4);
  } else if (spoolFile_) {
    writeBox(*spoolFile_, 4, origin, size);
  }
}

void AVREPORT::SPOOLDRAWRECT(rt::POINT origin, rt::DIMENSION size, int kind) {
  if (pdfAusgabe_) {
    if (!pdfDokument_) return;
    // Kind 5 is the zebra band, filled and without a border. Any other kind becomes an outlined
    // box, stored as type 3.
    const bool band = kind == 5;
    pdfDokument_->SETFILLCOLOR(band ? 200 : 0);
    pdfDokument_->BOX(origin.x, origin.y - size.height / 10, size.width, size.height, band ? "F" : "D");
  } else if (spoolFile_) {
    writeBox(*spoolFile_, kind == 5 ? 5 : 3, origin, size);
  }
}

namespace spool {

// Collects records up to the page break or the end of the file. A record cut short is dropped and
// ends the page, so the result may be empty.
std::vector<Record> readPage(QFile& file, qint64 offset) {
  std::vector<Record> out;
  if (!file.seek(offset)) return out;
  for (;;) {
    const QByteArray head = file.read(2);
    if (head.size() < 2) break;
    Record r;
    r.type = le16(head.constData());
    if (r.type == 2) break;
    if (r.type == 1) {
      const QByteArray rest = file.read(TEXT_RECORD - 2);
      if (rest.size() < TEXT_RECORD - 2) break;
      // The offsets count from behind the two type bytes: handle at 0, x at 4, y at 6, text from
      // 8. Removing the padding also removes blanks that ended the original text.
      r.font = le32(rest.constData());
      r.x = le16(rest.constData() + 4);
      r.y = le16(rest.constData() + 6);
      r.text = rt::RTrim(rt::fromAnsi(QByteArrayView(rest).sliced(8)));
    } else {
      const QByteArray rest = file.read(OTHER_RECORD - 2);
      if (rest.size() < OTHER_RECORD - 2) break;
      r.x = le16(rest.constData());
      r.y = le16(rest.constData() + 2);
      r.width = le16(rest.constData() + 4);
      r.height = le16(rest.constData() + 6);
    }
    out.push_back(r);
  }
  return out;
}

// An unknown handle falls back to the first font in the list, and an empty list to standard font
// 10, so the caller gets a font either way.
rt::FontPtr resolveFont(const std::vector<SpoolFont>& fonts, quint32 handle) {
  for (const SpoolFont& f : fonts)
    if (f.font && f.font->handle() == handle) return f.font;
  return fonts.empty() ? rt::PRINTFONT::standard(10) : fonts.front().font;
}

void drawPage(rt::PRINTER& printer, const std::vector<Record>& records, const std::vector<SpoolFont>& fonts) {
  // The records are drawn in the order they were written. The row loop writes a zebra band before
  // the cells on it, so the text ends up on top.
  for (const Record& r : records) {
    switch (r.type) {
      case 1:
        printer.FONT(resolveFont(fonts, r.font));
        printer.TEXTPRINT(r.text, rt::POINT{r.x, r.y});
        break;
      case 3:
        printer.DRAWRECT(rt::POINT{r.x, r.y}, rt::DIMENSION{r.width, r.height}, rt::PEN(rt::COLOR(), 1), rt::BRUSH::hollow());
        break;
      case 5:
        printer.DRAWRECT(rt::POINT{r.x, r.y}, rt::DIMENSION{r.width, r.height}, rt::PEN::null(), rt::BRUSH::predefined(rt::BRUSHLIGHT));
        break;
      case 4:
        printer.DRAWLINE(rt::POINT{r.x, r.y}, rt::POINT{r.x + r.width, r.y + r.height}, rt::PEN(rt::COLOR(), 1));
        break;
      default:
        break;
    }
  }
}

}  // namespace spool
