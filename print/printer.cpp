#include "print/printer.h"

#include "runtime/gui/drawing.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/mainwindow.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <atomic>
#include <cmath>
#include <limits>

namespace rt {

namespace {
std::atomic<quint32> nextHandle{1};
SurfaceFactory defaultFactory = nullptr;
}  // namespace

PRINTFONT::PRINTFONT(const QString& face, int pointSize, bool bold, bool underline, int standard)
    : face_(face), pointSize_(pointSize), bold_(bold), underline_(underline), handle_(nextHandle++), standard_(standard) {}

FontPtr PRINTFONT::standard(int number, bool bold, bool underline) {
  static const int sizes[] = {8, 10, 12, 14, 18, 24};
  if (number < 0 || number > 14) number = 10;
  QString face;
  int size;
  if (number <= 2) {
    face = QStringLiteral("Liberation Mono");
    size = sizes[number];
  } else if (number <= 8) {
    face = QStringLiteral("Liberation Serif");
    size = sizes[number - 3];
  } else {
    face = QStringLiteral("Liberation Sans");
    size = sizes[number - 9];
  }
  return std::make_shared<PRINTFONT>(face, size, bold, underline, number);
}

FontPtr PRINTFONT::byName(const QString& windowsFace, int pointSize, bool bold) {
  return std::make_shared<PRINTFONT>(mapFontFace(windowsFace), pointSize, bold);
}

QFont PRINTFONT::qfont() const {
  QFont f(face_);
  f.setPointSize(pointSize_);
  f.setBold(bold_);
  f.setUnderline(underline_);
  return f;
}

PrintSurface::~PrintSurface() = default;

// --- QPrinter ---------------------------------------------------------------

QPrinterSurface::QPrinterSurface(QPrinter* printer) : printer_(printer) {
  printer_->setResolution(PRINTER_DPI);
}

QPrinterSurface::~QPrinterSurface() {
  if (painter_ && painter_->isActive()) painter_->end();
}

int QPrinterSurface::deviceCopies() const { return printer_->copyCount(); }

QSize QPrinterSurface::canvas() const {
  return printer_->pageLayout().paintRectPixels(PRINTER_DPI).size();
}

QSize QPrinterSurface::sizeText(const PRINTFONT& font, const QString& text) const {
  QFontMetrics fm(font.qfont(), printer_);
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
  return true;
}

void QPrinterSurface::newPage() {
  if (painter_) printer_->newPage();
}

void QPrinterSurface::endJob() {
  if (painter_) painter_->end();
  painter_.reset();
}

void QPrinterSurface::abortJob() {
  if (painter_) {
    printer_->abort();
    if (painter_->isActive()) painter_->end();
  }
  painter_.reset();
}

void QPrinterSurface::text(const PRINTFONT& font, const QString& text, POINT at) {
  if (!painter_) return;
  painter_->setFont(font.qfont());
  QFontMetrics fm(painter_->font(), printer_);
  const int h = canvas().height();
  // The box's lower left corner is (at.x, at.y); Qt draws on the baseline.
  painter_->setPen(Qt::black);
  painter_->drawText(QPoint(at.x, h - at.y - fm.descent()), text);
}

void QPrinterSurface::rect(POINT origin, DIMENSION size, PrintPen pen, int brush) {
  if (!painter_) return;
  if (pen.style == 5)
    painter_->setPen(Qt::NoPen);
  else
    painter_->setPen(QPen(Qt::black, pen.width));
  if (brush == BRUSH_HOLLOW)
    painter_->setBrush(Qt::NoBrush);
  else
    painter_->setBrush(QColor(230, 230, 230));
  painter_->drawRect(toQtRect(origin, size, canvas().height()));
}

void QPrinterSurface::line(POINT from, POINT to, PrintPen pen) {
  if (!painter_) return;
  painter_->setPen(QPen(Qt::black, pen.width));
  const int h = canvas().height();
  painter_->drawLine(QPoint(from.x, h - from.y), QPoint(to.x, h - to.y));
}

void QPrinterSurface::image(const QImage& picture, QRect target) {
  if (painter_) painter_->drawImage(target, picture);
}

// --- Recording ----------------------------------------------------------------

RecordingSurface::Op RecordingSurface::makeOp(Kind kind, int page) {
  Op op;
  op.kind = kind;
  op.page = page;
  return op;
}

QSize RecordingSurface::sizeText(const PRINTFONT& font, const QString& text) const {
  return QSize(int(text.size()) * font.pointSize() * 5, int(std::lround(font.pointSize() * 9.1)));
}

bool RecordingSurface::beginJob(const QString& name, int n) {
  jobName = name;
  copies = n;
  ++jobs;
  page_ = 1;
  ops.push_back(makeOp(Kind::Begin, page_));
  return true;
}

void RecordingSurface::newPage() {
  ++page_;
  ops.push_back(makeOp(Kind::NewPage, page_));
}

void RecordingSurface::endJob() { ops.push_back(makeOp(Kind::End, page_)); }
void RecordingSurface::abortJob() { ops.push_back(makeOp(Kind::Abort, page_)); }

void RecordingSurface::text(const PRINTFONT& font, const QString& text, POINT at) {
  Op op = makeOp(Kind::Text, page_);
  op.text = text;
  op.font = font.handle();
  op.pointSize = font.pointSize();
  op.bold = font.bold();
  op.at = at;
  ops.push_back(op);
}

void RecordingSurface::rect(POINT origin, DIMENSION size, PrintPen pen, int brush) {
  Op op = makeOp(Kind::Rect, page_);
  op.at = origin;
  op.size = size;
  op.pen = pen;
  op.brush = brush;
  ops.push_back(op);
}

void RecordingSurface::line(POINT from, POINT to, PrintPen pen) {
  Op op = makeOp(Kind::Line, page_);
  op.at = from;
  op.to = to;
  op.pen = pen;
  ops.push_back(op);
}

void RecordingSurface::image(const QImage& picture, QRect target) {
  Op op = makeOp(Kind::Image, page_);
  op.at = POINT{target.x(), target.y()};
  op.size = DIMENSION{target.width(), target.height()};
  op.text = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
  ops.push_back(op);
}

std::vector<RecordingSurface::Op> RecordingSurface::texts(int page) const {
  std::vector<Op> out;
  for (const Op& op : ops)
    if (op.kind == Kind::Text && (page == 0 || op.page == page)) out.push_back(op);
  return out;
}

const RecordingSurface::Op* RecordingSurface::findText(const QString& text) const {
  for (const Op& op : ops)
    if (op.kind == Kind::Text && op.text == text) return &op;
  return nullptr;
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
  if (!begun_)
    begun_ = surface_->beginJob(jobName_, copies_);
  else
    surface_->newPage();
}

bool PRINTER::START(int fromPage, int toPage) {
  if (!ISVALID() || running_) return false;
  from_ = fromPage;
  to_ = toPage;
  running_ = true;
  begun_ = false;
  page_ = 1;
  enterPage();
  while (PRINTEREXPOSE(page_) && !aborted_) NEWPAGE();
  if (begun_ && !aborted_) surface_->endJob();
  running_ = false;
  return true;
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

void PRINTER::TEXTPRINT(const QString& text, POINT at) {
  if (drawing() && font_) surface_->text(*font_, text, at);
}

void PRINTER::DRAWRECT(POINT origin, DIMENSION size, PrintPen pen, int brush) {
  if (drawing()) surface_->rect(origin, size, pen, brush);
}

void PRINTER::DRAWLINE(POINT from, POINT to, PrintPen pen) {
  if (drawing()) surface_->line(from, to, pen);
}

void PRINTER::DRAWIMAGE(const QImage& picture, QRect target) {
  if (drawing() && !picture.isNull()) surface_->image(picture, target);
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

std::shared_ptr<PrintSurface> surfaceFor(const PRINTINGDEVICE& device, const QString& pdfDirectory) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QString dir = pdfDirectory;
  if (dir.isEmpty())
    if (MainWindowAccess* main = mainWindow()) dir = main->EXPORTPFAD();
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (dir.isEmpty()) dir = QDir::homePath();
  // The virtual device prints into a PDF file; a real one ignores the name.
  device.setUp(*printer, QDir(dir).filePath(QStringLiteral("Druck.pdf")));
  return std::make_shared<OwnedPrinterSurface>(std::move(printer));
}

POINT ROUNDPOINT(double x, double y) { return POINT{int(std::lround(x)), int(std::lround(y))}; }
DIMENSION ROUNDDIMENSION(double w, double h) { return DIMENSION{int(std::lround(w)), int(std::lround(h))}; }

qint16 saturate16(int v) {
  if (v > std::numeric_limits<qint16>::max()) return std::numeric_limits<qint16>::max();
  if (v < std::numeric_limits<qint16>::min()) return std::numeric_limits<qint16>::min();
  return qint16(v);
}

}  // namespace rt
