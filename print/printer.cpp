#include "print/printer.h"

#include "framework/busywindow.h"
#include "platform/imagekit/imagekit.h"
#include "runtime/core/date.h"
#include "runtime/core/messages.h"
#include "runtime/gui/barcodefont.h"
#include "runtime/gui/drawing.h"
#include "runtime/gui/printingdevice.h"
#include "runtime/gui/shellwindow.h"
#include "runtime/gui/statusbar.h"
#include "shell/meldungen/meldungen.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPointer>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace rt {

namespace {
SurfaceFactory defaultFactory = nullptr;
SurfaceHook surfaceHook;
}  // namespace

// --- QPrinter ---------------------------------------------------------------

QPrinterSurface::QPrinterSurface(QPrinter* printer) : printer_(printer) {
  printer_->setResolution(PRINTER_DPI);
  if (printer_->outputFormat() == QPrinter::PdfFormat)
    setIdentity(PrinterIdentity{PRINTINGDEVICE::virtualPdfName(), QStringLiteral("FILE:"), QStringLiteral("pdf")});
  else
    setIdentity(PrinterIdentity{printer_->printerName(), printer_->printerName() + QLatin1Char(':'),
                                QStringLiteral("cups")});
}

QPrinterSurface::~QPrinterSurface() {
  if (painter_ && painter_->isActive()) painter_->end();
}

int QPrinterSurface::deviceCopies() const { return printer_->copyCount(); }

PaperGeometry QPrinterSurface::geometry() const {
  const QPageLayout layout = printer_->pageLayout();
  const QRect paper = layout.fullRectPixels(PRINTER_DPI);
  const QRect printable = layout.paintRectPixels(PRINTER_DPI);
  return PaperGeometry{fromQSize(paper.size()), POINT{printable.x() - paper.x(), printable.y() - paper.y()},
                       fromQSize(printable.size()), PRINTER_DPI};
}

QPrinterSurface::MeasuredFont& QPrinterSurface::measured(const PRINTFONT& font) const {
  const QFont wanted = font.qfont();
  auto it = std::find_if(measured_.begin(), measured_.end(), [&](const auto& m) { return m.wanted == wanted; });
  if (it == measured_.end())
    it = measured_.insert(measured_.end(),
                          MeasuredFont{wanted, QFontMetrics(barcodeFontForDevice(wanted, PRINTER_DPI), printer_), {}});
  return *it;
}

QSize QPrinterSurface::sizeText(const PRINTFONT& font, const QString& text) const {
  // Every measure lays the text out anew: a text measured before is
  // looked up instead (a bounded number of them per font).
  MeasuredFont& m = measured(font);
  const auto known = m.sizes.constFind(text);
  if (known != m.sizes.constEnd()) return *known;
  const QSize size(m.metrics.horizontalAdvance(text), m.metrics.height());
  if (m.sizes.size() < 4096) m.sizes.insert(text, size);
  return size;
}

bool QPrinterSurface::beginJob(const QString& jobName, int copies) {
  printer_->setDocName(jobName);
  printer_->setCopyCount(copies);
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_)) {
    painter_.reset();
    return false;
  }
  canvas_ = std::make_unique<PainterCanvas>(painter_.get(), canvasSize());
  return true;
}

bool QPrinterSurface::newPage() { return painter_ && printer_->newPage(); }

void QPrinterSurface::endJob() {
  canvas_.reset();
  if (painter_) painter_->end();
  painter_.reset();
}

void QPrinterSurface::abortJob() {
  if (painter_) {
    printer_->abort();
    if (painter_->isActive()) painter_->end();
  }
  canvas_.reset();
  painter_.reset();
}

void QPrinterSurface::text(const PRINTFONT& font, const QString& text, POINT at, const COLOR& color) {
  if (!canvas_) return;
  // The barcode face is measured and drawn with the same dot-aligned font.
  QFont f = barcodeFontForDevice(font.qfont(), PRINTER_DPI);
  if (isBarcodeFace(f.family())) {
    // A code that would run past the printable area's right edge is clipped
    // there by the printer and no longer scans: it is drawn at the largest
    // whole-dot module that ends within the area instead.
    const int room = canvasSize().width - at.x;
    if (f.pixelSize() > kBarcodeModulesPerEm && sizeText(font, text).width() > room)
      do
        f.setPixelSize(f.pixelSize() - kBarcodeModulesPerEm);
      while (f.pixelSize() > kBarcodeModulesPerEm && QFontMetrics(f, printer_).horizontalAdvance(text) > room);
    if (drawBarcodeGlyphs(f, text, at, color)) return;
  }
  canvas_->drawText(f, text, at, color);
}

bool QPrinterSurface::drawBarcodeGlyphs(const QFont& font, const QString& text, POINT at, const COLOR& color) {
  if (font.underline() || font.overline() || font.strikeOut() || text.isEmpty()) return false;
  auto it = std::find_if(barcodeGlyphs_.begin(), barcodeGlyphs_.end(), [&](const auto& g) { return g.font == font; });
  if (it == barcodeGlyphs_.end()) {
    BarcodeGlyphs g;
    g.font = font;
    g.raw = QRawFont::fromFont(QFont(font, printer_));
    g.descent = QFontMetrics(font, printer_).descent();
    // (Without the face installed, another font stands in for it.)
    g.usable = g.raw.isValid() && isBarcodeFace(g.raw.familyName());
    it = barcodeGlyphs_.insert(barcodeGlyphs_.end(), std::move(g));
  }
  BarcodeGlyphs& g = *it;
  if (!g.usable) return false;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  qreal x = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Controls, the soft hyphen and characters the face lacks are the
    // layout's to handle: the whole text then takes the laid-out way.
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u > 0xFF) return false;
    if (!g.known[u]) {
      if (!g.raw.supportsCharacter(c)) return false;
      const QList<quint32> one = g.raw.glyphIndexesForString(QString(c));
      if (one.size() != 1 || one.first() == 0) return false;
      g.glyph[u] = one.first();
      g.advance[u] = g.raw.advancesForGlyphIndexes(one).value(0).x();
      g.known[u] = true;
    }
    glyphs.push_back(g.glyph[u]);
    positions.push_back(QPointF(x, 0));
    x += g.advance[u];
  }
  QGlyphRun run;
  run.setRawFont(g.raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter_->setFont(font);
  painter_->setPen(color.qcolor());
  // The box's lower left corner is `at`; glyphs stand on the baseline.
  painter_->drawGlyphRun(QPointF(at.x, canvasSize().height - at.y - g.descent), run);
  return true;
}

void QPrinterSurface::drawLine(POINT from, POINT to, const PEN& pen) {
  if (canvas_) canvas_->drawLine(from, to, pen);
}

void QPrinterSurface::drawRect(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) {
  if (canvas_) canvas_->drawRect(origin, size, pen, brush);
}

void QPrinterSurface::drawEllipse(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) {
  if (canvas_) canvas_->drawEllipse(origin, size, pen, brush);
}

void QPrinterSurface::drawPie(POINT origin, DIMENSION size, double startAngle, double endAngle, const PEN& pen,
                              const BRUSH& brush) {
  if (canvas_) canvas_->drawPie(origin, size, startAngle, endAngle, pen, brush);
}

void QPrinterSurface::drawPolygon(const std::vector<POINT>& points, const PEN& pen, const BRUSH& brush) {
  if (canvas_) canvas_->drawPolygon(points, pen, brush);
}

void QPrinterSurface::drawImage(const QImage& picture, QRect target) {
  if (canvas_) canvas_->drawImage(picture, target);
}

// --- The busy window of a long job ----------------------------------------------

namespace {
int busyDelayMs = 1000;
}

int setPrintBusyDelay(int milliseconds) { return std::exchange(busyDelayMs, milliseconds); }

// Counts the pages of a job; once the job has run longer than the delay,
// the busy window shows how many are done (of how many, when the job knows)
// and the screen is repainted after every page, so the dialog that started
// the job is gone and the program shows that it works. Clicks and keys wait
// until the job is over.
class PrintBusy {
 public:
  PrintBusy(QString jobName, int expected) : jobName_(std::move(jobName)), expected_(expected) { clock_.start(); }
  ~PrintBusy() { close(); }

  void pagesDone(int pages) {
    if (!window_) {
      if (clock_.elapsed() < busyDelayMs || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
      MainWindowAccess* main = mainWindow();
      window_ = new BESCHAEFTIGT(main ? main->widget() : nullptr,
                                 QStringLiteral("\u201E%1\u201C wird gedruckt \u2026").arg(jobName_));
      if (expected_ > 0) window_->AKTIVATEPROGRESSBAR(quint32(expected_));
    }
    if (expected_ > 0) {
      window_->showText(QStringLiteral("\u201E%1\u201C wird gedruckt \u2026\nSeite %2 von %3 fertig")
                            .arg(jobName_)
                            .arg(pages)
                            .arg(expected_));
      window_->MOVEPROGRESSBAR(quint32(pages));
    } else {
      window_->showText(QStringLiteral("\u201E%1\u201C wird gedruckt \u2026\nSeite %2 fertig").arg(jobName_).arg(pages));
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

  void close() {
    if (!window_) return;
    window_->ENDDIALOG(0);
    delete window_.data();
  }

 private:
  QString jobName_;
  int expected_;
  QElapsedTimer clock_;
  QPointer<BESCHAEFTIGT> window_;
};

// --- PRINTER --------------------------------------------------------------------

PRINTER::PRINTER(const QString& jobName, std::shared_ptr<PrintSurface> surface)
    : jobName_(jobName), surface_(std::move(surface)), font_(PRINTFONT::standard(10)) {
  if (surface_) COPIES(surface_->deviceCopies());
}

PRINTER::~PRINTER() = default;

bool PRINTER::PRINTEREXPOSE(int) { return false; }

bool PRINTER::drawing() const {
  return running_ && !aborted_ && begun_ && inRange();
}

bool PRINTER::inRange() const {
  return (from_ <= 0 || page_ >= from_) && (to_ <= 0 || page_ <= to_);
}

void PRINTER::enterPage() {
  if (aborted_ || !inRange()) return;
  if (!begun_) {
    surface_->setDocumentTitle(documentTitle());
    begun_ = surface_->beginJob(jobName_, copies_);
    if (!begun_) fail(QStringLiteral("Der Drucker hat den Druckauftrag \u201E%1\u201C nicht angenommen.").arg(jobName_));
  } else if (!surface_->newPage()) {
    fail(QStringLiteral("Der Drucker hat Seite %1 des Druckauftrags \u201E%2\u201C nicht angenommen.\n"
                        "Der Druck wurde abgebrochen.")
             .arg(page_)
             .arg(jobName_));
  }
}

void PRINTER::fail(const QString& message) {
  // The device cannot go on: what it has of the job is thrown away, the
  // rest is laid out without output, and the user is told once.
  failed_ = true;
  ABORT();
  meldungen::FEHLERWIN(message);
}

bool PRINTER::START(int fromPage, int toPage) {
  if (!ISVALID() || running_) return false;
  from_ = fromPage;
  to_ = toPage;
  running_ = true;
  begun_ = false;
  failed_ = false;
  page_ = 1;
  busy_ = std::make_unique<PrintBusy>(jobName_, expectedPages());
  enterPage();
  while (PRINTEREXPOSE(page_) && !aborted_) NEWPAGE();
  // The busy window goes before the device tells where the print went.
  busy_.reset();
  if (begun_ && !aborted_) surface_->endJob();
  running_ = false;
  return !failed_;
}

void PRINTER::NEWPAGE() {
  if (!running_ || aborted_) return;
  if (busy_) busy_->pagesDone(page_);
  ++page_;
  enterPage();
}

void PRINTER::ABORT() {
  if (aborted_) return;
  aborted_ = true;
  if (begun_) surface_->abortJob();
}

void PRINTER::DESTROY() {
  destroyed_ = true;
  font_.reset();
}

DIMENSION PRINTER::SIZETEXT(const QString& text) const {
  if (!surface_ || !font_) return {};
  const QSize s = surface_->sizeText(*font_, text);
  return DIMENSION{s.width(), s.height()};
}

DIMENSION PRINTER::CANVASAREA() const {
  if (!surface_) return {};
  const QSize s = surface_->canvas();
  return DIMENSION{s.width(), s.height()};
}

PaperGeometry PRINTER::paperGeometry() const { return surface_ ? surface_->geometry() : PaperGeometry{}; }

void PRINTER::TEXTPRINT(const QString& text, POINT at, const COLOR& color) {
  if (drawing() && font_) surface_->text(*font_, text, at, color);
}

void PRINTER::DRAWRECT(POINT origin, DIMENSION size, const PEN& pen, const BRUSH& brush) {
  if (drawing()) surface_->drawRect(origin, size, pen, brush);
}

void PRINTER::DRAWLINE(POINT from, POINT to, const PEN& pen) {
  if (drawing()) surface_->drawLine(from, to, pen);
}

void PRINTER::DRAW(const DRAWOBJECT& object) {
  if (drawing()) object.DRAW(*surface_);
}

void PRINTER::DRAW(const DrawList& objects) {
  if (drawing()) rt::DRAW(*surface_, objects);
}

void PRINTER::DRAWIMAGE(const QImage& picture, QRect target) {
  if (drawing() && !picture.isNull()) surface_->drawImage(picture, target);
}

// --- Default surface ----------------------------------------------------------

namespace {
// A QPrinter owned by its surface: the default printer, or, on a machine
// without any, the virtual A4 device writing a PDF file.
class OwnedPrinterSurface : public QPrinterSurface {
 public:
  explicit OwnedPrinterSurface(std::unique_ptr<QPrinter> p) : QPrinterSurface(p.get()), owned_(std::move(p)) {}

 private:
  std::unique_ptr<QPrinter> owned_;
};

// The virtual PDF device: every job becomes a file of its own in the
// directory, named after the job and the time it began. The job is written
// under a temporary name beside it and takes its name only when it is done,
// so no earlier print is replaced and no half-written file carries a
// print's name. The user is told where the file is.
class VirtualPdfSurface : public OwnedPrinterSurface {
 public:
  VirtualPdfSurface(std::unique_ptr<QPrinter> p, QString directory)
      : OwnedPrinterSurface(std::move(p)), directory_(std::move(directory)) {}
  ~VirtualPdfSurface() override { dropPartial(); }

  bool beginJob(const QString& jobName, int copies) override {
    dropPartial();
    QDir().mkpath(directory_);
    QTemporaryFile partial(QDir(directory_).filePath(QStringLiteral(".Druck-XXXXXX.pdf")));
    partial.setAutoRemove(false);
    if (!partial.open()) return false;
    partial_ = partial.fileName();
    partial.close();
    title_ = (documentTitle().trimmed().isEmpty() ? jobName : documentTitle()).trimmed();
    begun_ = rt::now();
    printer()->setOutputFileName(partial_);
    if (QPrinterSurface::beginJob(jobName, copies)) return true;
    dropPartial();
    return false;
  }

  void endJob() override {
    QPrinterSurface::endJob();
    if (partial_.isEmpty()) return;
    const QString file = virtualPdfFileName(directory_, title_, begun_);
    if (!QFile::rename(partial_, file)) {
      dropPartial();
      meldungen::FEHLERWIN(QStringLiteral("Der Ausdruck \u201E%1\u201C konnte nicht in die Datei\n%2\ngeschrieben werden.")
                               .arg(title_, file));
      return;
    }
    partial_.clear();
    announcePrintFile(title_, file);
  }

  void abortJob() override {
    QPrinterSurface::abortJob();
    dropPartial();
  }

 private:
  void dropPartial() {
    if (!partial_.isEmpty()) QFile::remove(partial_);
    partial_.clear();
  }
  QString directory_;
  QString partial_;
  QString title_;
  QDateTime begun_;
};
}  // namespace

QString virtualPdfFileName(const QString& directory, const QString& title, const QDateTime& at) {
  // Characters no file name may hold (here or on a Windows share) become
  // "_"; a title of blanks and dots only names the file "Druck".
  QString name = title;
  for (QChar& c : name)
    if (c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c)) c = u'_';
  name = name.trimmed();
  while (name.startsWith(u'.')) name.remove(0, 1);
  if (name.trimmed().isEmpty()) name = QStringLiteral("Druck");
  const QString stem = name.trimmed() + u' ' + at.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"));
  const QDir dir(directory);
  QString file = dir.filePath(stem + QStringLiteral(".pdf"));
  for (int n = 2; QFileInfo::exists(file); ++n) file = dir.filePath(stem + QStringLiteral(" (%1).pdf").arg(n));
  return file;
}

void announcePrintFile(const QString& title, const QString& file) {
  const QString where = QStringLiteral("Der Ausdruck \u201E%1\u201C liegt in der Datei\n%2").arg(title, file);
  MainWindowAccess* main = mainWindow();
  if (main)
    if (auto* shell = qobject_cast<SHELLWINDOW*>(main->widget()))
      if (STATUSBAR* bar = shell->STATUSBAR_()) bar->SETTEXT(QString(where).replace(u'\n', u' '));
  MessageRequest box;
  box.text = where + QStringLiteral("\n\nMöchten Sie die Datei jetzt anzeigen ?");
  box.caption = QStringLiteral("Druckausgabe");
  box.icon = MsgIcon::Question;
  box.buttons = MsgButtons::YesNo;
  box.owner = main ? main->widget() : nullptr;
  // Enter leaves the file where it is: several prints in a row need no
  // viewer each.
  box.defaultButton = 1;
  if (messages().show(box) == MsgResult::Yes) STARTPROGRAMM(QString(), file);
}

void setDefaultSurfaceFactory(SurfaceFactory factory) { defaultFactory = factory; }

std::shared_ptr<PrintSurface> makeDefaultSurface() {
  if (defaultFactory) return defaultFactory();
  return surfaceFor(PRINTINGDEVICE());
}

ScopedSurfaceHook::ScopedSurfaceHook(SurfaceHook hook) : previous_(std::move(surfaceHook)) {
  surfaceHook = std::move(hook);
}

ScopedSurfaceHook::ScopedSurfaceHook(std::shared_ptr<PrintSurface> surface)
    : ScopedSurfaceHook([surface](const PRINTINGDEVICE&) { return surface; }) {}

ScopedSurfaceHook::~ScopedSurfaceHook() { surfaceHook = std::move(previous_); }

std::shared_ptr<PrintSurface> surfaceFor(const PRINTINGDEVICE& device, const QString& pdfDirectory) {
  if (surfaceHook) return surfaceHook(device);
  if (device.recorder()) return device.recorder();
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  std::shared_ptr<QPrinterSurface> surface;
  if (device.isVirtualPdf()) {
    QString dir = pdfDirectory;
    if (dir.isEmpty())
      if (MainWindowAccess* main = mainWindow()) dir = main->EXPORTPFAD();
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) dir = QDir::homePath();
    // Each job names its own file when it begins.
    device.setUp(*printer);
    surface = std::make_shared<VirtualPdfSurface>(std::move(printer), dir);
  } else {
    device.setUp(*printer);
    surface = std::make_shared<OwnedPrinterSurface>(std::move(printer));
  }
  surface->setIdentity(device.identity());
  return surface;
}

std::shared_ptr<RecordingSurface> recordingSurfaceFor(const PRINTINGDEVICE& device, const PaperGeometry& upright) {
  PaperGeometry g = upright;
  if (device.ORIENTATION() == DeviceMode::LANDSCAPE) {
    g.paper = DIMENSION{upright.paper.height, upright.paper.width};
    g.offset = POINT{upright.offset.y, upright.offset.x};
    g.printable = DIMENSION{upright.printable.height, upright.printable.width};
  }
  return std::make_shared<RecordingSurface>(g);
}

POINT ROUNDPOINT(double x, double y) { return POINT{int(std::lround(x)), int(std::lround(y))}; }
DIMENSION ROUNDDIMENSION(double w, double h) { return DIMENSION{int(std::lround(w)), int(std::lround(h))}; }

qint16 saturate16(int v) {
  if (v > std::numeric_limits<qint16>::max()) return std::numeric_limits<qint16>::max();
  if (v < std::numeric_limits<qint16>::min()) return std::numeric_limits<qint16>::min();
  return qint16(v);
}

}  // namespace rt

void PRINTFABDIB(rt::PRINTER& printer, platform::HGLOBAL dib, int x, int y, int width, int height) {
  if (dib) printer.DRAWIMAGE(platform::fabImageFromDib(dib), QRect(x, y, width, height));
}
