#pragma once
// The list report engine: lists the rows of a table as columns on pages with
// a page header, suppression of repeated group values, totals per group and
// for the whole list, and optional zebra bands. One run has one output: the
// printer, a preview (the report spool file), or the tab-separated list
// export file. A report serves one run: START runs it and destroys it.
#include "print/avpdf.h"
#include "print/html/exportoutput.h"
#include "print/printer.h"
#include "runtime/core/value.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace rt {
class DBSERVER;
struct DbStructEntry;
}

// A formatted number in a column `width` characters wide: as it is when it
// fits (leading blanks dropped as far as needed); when its digits do not
// fit, rounded to fewer decimals until it does, else `width` asterisks.
// Cutting digits off would print another amount.
QString fitNumberToColumn(const QString& formatted, int width);

// One column of AFELDER.
struct ReportColumn {
  // The column's source: a field of `server` by name, or a block giving the
  // value (usable only with a sort, which stores it in a field).
  rt::Symbol field;
  std::function<rt::Value()> block;
  rt::DBSERVER* server = nullptr;
  int line = 0;   // line within the row (0 = first)
  int x = 0;      // position in characters from the left margin
  int width = 0;  // width in characters
  QString caption;
  rt::FontPtr font;  // own font of the column, or none
  int deviceX = 0;   // set by START: (x + MARGIN) x ZEICHENBREITE
};

// One entry of KUMMUL: a total of `column` for group level `level` (99 = the
// whole list).
struct ReportTotal {
  int level = 99;
  int column = 1;  // 1-based column index
  QString caption;
  int captionX = 0;
  int deviceX = 0;  // set by START
};

// One entry of the font list handed to the spool readers.
struct SpoolFont {
  rt::FontPtr font;
  rt::DIMENSION textSize;  // extent of "h" in that font on the printer
};

// The page index of a spool file: per page its number and first byte.
struct SpoolPage {
  int page;
  qint64 offset;
};

// What a finished preview run hands to its viewer.
struct SpoolResult {
  QString file;
  std::vector<SpoolPage> pages;
  std::vector<SpoolFont> fonts;
  QString jobName;
};

class AVREPORT : public rt::PRINTER {
 public:
  // The device: the given surface, or the default one when none is given.
  AVREPORT(const QString& jobName, QObject* owner, std::shared_ptr<rt::PrintSurface> device = {});
  ~AVREPORT() override;

  bool STATUS() const { return status_; }
  void STATUS(bool on) { status_ = on; }
  void MARGIN(int chars) { margin_ = chars < 0 ? 0 : chars; }
  void ABSTANDVOMRAND(int chars) { MARGIN(chars); }
  const rt::FontPtr& TITELFONT() const { return titelFont_; }
  void TITELFONT(rt::FontPtr f) { titelFont_ = std::move(f); }
  const rt::FontPtr& UEBERFONT() const { return ueberFont_; }
  void UEBERFONT(rt::FontPtr f) { ueberFont_ = std::move(f); }
  const rt::FontPtr& NORMALFONT() const { return normalFont_; }
  void NORMALFONT(rt::FontPtr f) { normalFont_ = std::move(f); }
  const rt::FontPtr& TOTALFONT() const { return totalFont_; }
  void TOTALFONT(rt::FontPtr f) { totalFont_ = std::move(f); }
  void TOTALSTRICH(bool on) { totalStrich_ = on; }
  void DB(rt::DBSERVER* db) { db_ = db; }
  void GROUPBY(std::vector<std::vector<int>> levels) { groupBy_ = std::move(levels); }
  void KUMMUL(std::vector<ReportTotal> totals) { kummul_ = std::move(totals); }
  // Sort keys {column, direction}: 0 ascending, anything else descending.
  void SORT(std::vector<std::pair<int, int>> keys) { sort_ = std::move(keys); }
  void PAGEBREAKS(std::vector<int> levels) { pageBreaks_ = std::move(levels); }
  void WHERE(std::function<bool()> filter) { where_ = std::move(filter); }
  void TITEL(const QString& t) { titel_ = t; }
  // The list's title names its file on the virtual PDF device.
  QString documentTitle() const override { return titel_.trimmed().isEmpty() ? jobName() : titel_; }
  void EIGENTUEMER(const QString& t) { eigentuemer_ = t; }
  void SOFTWAREVERSION(const QString& t) { softwareVersion_ = t; }
  void ZEBRA(bool on) { zebra_ = on; }
  // Preview instead of printing. On, it looks for the PDF viewer (unless one
  // is set) and makes the preview a PDF when there is one.
  void SPOOL(bool on);
  void ACROBATREADER(const QString& path) { acrobatReader_ = path; }
  void NOPDF(bool on) { pdfAusgabe_ = !on; }
  bool PDFAUSGABE() const { return pdfAusgabe_; }
  // The class of the PDF preview's document (AVPDF or derived from it),
  // made with the orientation and the font and picture directories.
  using PdfFactory = std::function<std::unique_ptr<AVPDF>(const rt::Value& orientation, const rt::Value& fontPath,
                                                          const rt::Value& imagePath)>;
  void SETPDFCLASS(PdfFactory factory) { pdfKlasse_ = std::move(factory); }
  // The PDF file the last PDF preview wrote (for tests and callers).
  const QString& pdfFile() const { return pdfFile_; }
  void FONT(const rt::FontPtr& font) override { PRINTER::FONT(font); }
  using PRINTER::FONT;

  std::vector<ReportColumn> AFELDER;
  double ZEILENABSTAND = 0.1;

  // The value of a column for the row the run handles: the DB's current
  // row while rows are read, the sorted row once the rows are sorted.
  // Filters (WHERE) read their columns through it.
  rt::Value columnValue(int column) const;
  // The sorted rows are in memory: the columns have no table any more.
  bool sortedInMemory() const { return sorted_ != nullptr; }

  // The sorted rows are kept in memory with the values a sort table would
  // give back (its field types, lengths and decimals applied); with this
  // off they go through a sort table on disk, the plain way, which checks
  // compare with.
  static void setSortInMemory(bool on);
  static bool sortInMemory();

  // Makes the font current and measures "h" with it.
  void REGISTERFELDFONT(const rt::FontPtr& font);
  bool WHEREBEDINGUNG() const;
  void FELDERTOOLD();
  // Creates the list export file at once; the run then writes it instead of
  // printing. When it cannot be created the run shows why and ends without
  // any output.
  void EXPORT2EXCEL(const QString& fileName);

  // Runs the report once and destroys it.
  void START(int fromPage = 0, int toPage = 0);
  void DESTROY() override;
  bool PRINTEREXPOSE(int page) override;

  // Where the run's spool file goes (tests); default the private temporary
  // folder of the run.
  static void setSpoolDirectory(const QString& dir);
  // Receives a finished preview run (the viewer takes over the file); when
  // none is set, the file is erased.
  using PreviewHandler = std::function<void(SpoolResult)>;
  static void setPreviewHandler(PreviewHandler handler);

  // Layout figures, for the viewers and tests.
  int ZEILENHOEHE() const { return zeilenHoehe_; }
  int ZEICHENBREITE() const { return zeichenBreite_; }
  int SEITENHOEHE() const { return seitenHoehe_; }
  int SEITENBREITE() const { return seitenBreite_; }
  int SEITE() const { return seite_; }
  bool EXPORT() const { return export_; }
  bool exportFailed() const { return exportFailed_; }
  const QString& SPOOLDATEI() const { return spoolDatei_; }

  // The parts of the run, in the order START uses them.
  void ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN(bool onlyCurrentFont = false);
  int GETLINEHEIGHT(bool onlyCurrentFont) const;
  void SETTITELFONT();
  void PRINTKOPF(const QString& title, bool newPage);
  void PAGEBREAK();
  void SKIPLINE(int height);
  void PRINTZEBRA(int x, int y, int width, int height);
  void DBTEXTPRINT(int x, int y, const QString& text);
  void DBTEXTPRINTRIGHT(int y, const QString& text);
  void DBTEXTPRINTCENTER(int y, const QString& text);
  void DBTEXTPRINTCENTERBOX(int y, const QString& text);
  QString FORMATFELD(int column) const;
  bool PRINTGROUPBY(int column) const;
  void KUMMULIEREN();
  void PRINTKUMMUL(bool endOfList);
  void KUMULLINE(int column);
  void DBMEMOPRINT(int y, int column, int memoNumber);
  int MAXMEMOFIELDPOS() const;
  bool SORTIEREN();

  // Spool file writer.
  bool SPOOLON();
  void SPOOLPRINT(const QString& text, rt::POINT at);
  void SPOOLNEWPAGE();
  void SPOOLDRAWLINE(rt::POINT origin, rt::DIMENSION size);
  void SPOOLDRAWRECT(rt::POINT origin, rt::DIMENSION size, int kind = 0);
  void PDFPRINT(int x, int y, const QString& text);
  void SPOOLSHOW();

 private:
  const ReportColumn& col(int i) const { return AFELDER[size_t(i - 1)]; }
  struct SortedRows;
  bool atEnd() const;
  void nextRow();
  void sortRows(std::vector<std::vector<rt::Value>>& rows) const;
  bool writeSortTable(const std::vector<rt::DbStructEntry>& structure, const std::vector<std::vector<rt::Value>>& rows);
  int decimalsOf(int i) const;
  QString typeOf(int i) const;
  rt::Value valueOf(int i) const;
  QString formattedOf(int i) const;
  void writeExport(const QByteArray& bytes);
  void WRITECAPTIONEXPORT2EXCEL(int column);
  void WRITEEXPORT2EXCEL(int column);
  void cleanUp();
  int textWidth(const QString& text) const { return SIZETEXT(text).width; }

  QPointer<QObject> owner_;
  bool status_ = true;
  int margin_ = 2;
  rt::FontPtr titelFont_, ueberFont_, normalFont_, totalFont_, basisFont_;
  bool totalStrich_ = true;
  rt::DBSERVER* db_ = nullptr;
  std::unique_ptr<rt::DBSERVER> sortDb_;
  QString sortFile_;
  std::unique_ptr<SortedRows> sorted_;
  std::vector<std::vector<int>> groupBy_;
  std::vector<ReportTotal> kummul_;
  std::vector<std::pair<int, int>> sort_;
  std::vector<int> pageBreaks_;
  std::function<bool()> where_;
  QString titel_, eigentuemer_ = " ", softwareVersion_ = " ";
  std::vector<int> memoSpalten_;
  std::vector<rt::Value> alteWerte_;
  std::vector<double> summen_;
  int anzGruppenSummen_ = 0;
  int zeilenProSatz_ = 0;
  int zeilenHoehe_ = 0, zeichenBreite_ = 0, seitenHoehe_ = 0, seitenBreite_ = 0;
  int ypos_ = 0, zeilenZaehler_ = 0, seite_ = 0, memoHoehe_ = 0;
  bool zebra_ = false, spool_ = false;
  // Spool file.
  std::unique_ptr<QFile> spoolFile_;
  QString spoolDatei_;
  int spoolSeiten_ = 0;
  std::vector<SpoolPage> seitenIndex_;
  // Export file.
  bool exportRequested_ = false, export_ = false, exportFailed_ = false;
  QString exportDatei_;
  // Written whole or not at all: the previous file stays until the list is
  // complete, and a failed write is reported instead of the file.
  std::unique_ptr<ExportOutput> exportFile_;
  QByteArray exportBuffer_;
  bool exportWriteFailed_ = false;
  void flushExport();
  // Puts the finished export file in place; false (and told) when it could
  // not be written.
  bool commitExport();
  bool spoolHandedOver_ = false;
  bool pdfAusgabe_ = false;
  QString acrobatReader_;
  PdfFactory pdfKlasse_;
  std::unique_ptr<AVPDF> pdfDokument_;
  QString pdfFamily_, pdfStyle_;
  double pdfSize_ = 10;
  struct PdfFace {
    rt::FontPtr font;
    bool bold = false, italic = false;
    QString family, style;
    double size = 10;
  } pdfFontOf_;
  QString pdfFile_;
  bool memoPending_ = false;
  bool destroyed_ = false;
  bool continuation_ = false;
};

// The report title as the name of its PDF file: path separators and control
// characters become "_".
QString pdfFileTitle(const QString& title);

// The spool file record writer and reader shared by the report, the preview
// and the re-print.
namespace spool {
inline constexpr int TEXT_RECORD = 142;
inline constexpr int OTHER_RECORD = 140;
inline constexpr int TEXT_BYTES = 132;

struct Record {
  int type = 0;  // 1 text, 2 page break, 3 box, 4 line, 5 filled box
  quint32 font = 0;
  int x = 0, y = 0, width = 0, height = 0;
  QString text;  // right-trimmed
};
// The records of one page, from its offset to its page break or the end.
std::vector<Record> readPage(QFile& file, qint64 offset);
// The font of a text record: the first entry with that handle, else the first.
rt::FontPtr resolveFont(const std::vector<SpoolFont>& fonts, quint32 handle);
// Draws the records of one page on a printer.
void drawPage(rt::PRINTER& printer, const std::vector<Record>& records, const std::vector<SpoolFont>& fonts);
}  // namespace spool
