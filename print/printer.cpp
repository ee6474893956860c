#include "print/printer.h"

#include "platform/imagekit/imagekit.h"
#include "runtime/gui/barcodefont.h"
#include "runtime/gui/drawing.h"
#include "runtime/gui/printingdevice.h"
#include "shell/meldungen/meldungen.h"
#include "shell/services/mainwindow.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <cmath>
#include <limits>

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

QSize QPrinterSurface::sizeText(const PRINTFONT& font, const QString& text) const {
  QFontMetrics fm(barcodeFontForDevice(font.qfont(), PRINTER_DPI), printer_);
  return QSize(fm.horizontalAdvance(text), fm.height());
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
  // The barcode face is measured and drawn with the same dot-aligned font.
  if (canvas_) canvas_->drawText(barcodeFontForDevice(font.qfont(), PRINTER_DPI), text, at, color);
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
  enterPage();
  while (PRINTEREXPOSE(page_) && !aborted_) NEWPAGE();
  if (begun_ && !aborted_) surface_->endJob();
  running_ = false;
  return !failed_;
}

void PRINTER::NEWPAGE() {
  if (!running_ || aborted_) return;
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
}  // namespace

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
  QString dir = pdfDirectory;
  if (dir.isEmpty())
    if (MainWindowAccess* main = mainWindow()) dir = main->EXPORTPFAD();
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (dir.isEmpty()) dir = QDir::homePath();
  // The virtual device prints into a PDF file; a real one ignores the name.
  device.setUp(*printer, QDir(dir).filePath(QStringLiteral("Druck.pdf")));
  auto surface = std::make_shared<OwnedPrinterSurface>(std::move(printer));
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
