/*
 * Shows a spooled report page by page in a modeless window, and prints page ranges from the same
 * spool file. A page's records are read from file_, scaled from printer units to pixels by
 * xFactor_ and yFactor_, and handed to the child view as text, rectangle and line objects, which
 * it paints through a movable box. Paper size, fonts, file and page index must be set before SHOW,
 * which draws the first page. A new zoom or window size needs new factors, an empty font cache and
 * a repaint, in that order. The preview owns the spool file and deletes it when it ends.
 */
#include "print/avspool.h"

#include "print/avspoolprint.h"
#include "print/printabortdialog.h"
#include "runtime/gui/drawing.h"
#include "shell/meldungen/meldungen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {
QFont dialogFont() {
  QFont font(rt::mapFontFace(QStringLiteral("MS Sans Serif")));
  font.setPointSize(8);
  return font;
}

// The bare new at the call sites is covered by Qt's ownership: the parent set here deletes the
// widget. Positions are dialog units, which depend on the font passed in.
template <class W>
W* place(QWidget* parent, const QFont& font, const char* name, int x, int y, int w, int h, W* widget) {
  widget->setParent(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(dialogUnitsToPixels(font, x, y, w, h));
  return widget;
}

// Rounds to the nearest whole number with halves going up, so 2.5 gives 3 and -2.5 gives -2.
int half(double v) { return int(std::floor(v + 0.5)); }

// Shared by all previews. When set, it is called with the print dialog instead of running the
// dialog modally.
AVSPOOL::PrintQuestion printQuestion;
}  // namespace

// --- Preview print dialog ---------------------------------------------------------

namespace gen {
AVWASPRINTEN::AVWASPRINTEN(QWidget* owner) : QDialog(owner) {
  const QFont f = dialogFont();
  setFont(f);
  setModal(true);
  setWindowTitle(QStringLiteral("Drucken"));
  setFixedSize(dialogUnitsToPixels(f, 0, 0, 253, 118).size());
  DRUCKER = place(this, f, "DRUCKER", 5, 0, 241, 43, new QGroupBox(QStringLiteral("Drucker")));
  FESTERTEXT1 = place(this, f, "FESTERTEXT1", 22, 10, 69, 9, new QLabel(QStringLiteral("Name:")));
  DRUCKERNAME = place(this, f, "DRUCKERNAME", 98, 10, 141, 11, new QLabel(QStringLiteral("PrinterName")));
  DRUCKERORT = place(this, f, "DRUCKERORT", 98, 20, 75, 12, new QLabel(QStringLiteral("DruckerOrt")));
  FESTERTEXT4 = place(this, f, "FESTERTEXT4", 22, 20, 68, 9, new QLabel(QStringLiteral("Ort:")));
  DRUCKERTYP = place(this, f, "DRUCKERTYP", 98, 30, 53, 12, new QLabel(QStringLiteral("Typ")));
  FESTERTEXT6 = place(this, f, "FESTERTEXT6", 22, 30, 53, 11, new QLabel(QStringLiteral("Typ:")));
  BEREICH_ = place(this, f, "BEREICH", 6, 43, 138, 51, new QGroupBox(QStringLiteral("Bereich")));
  ANZAHL = place(this, f, "ANZAHL", 148, 44, 98, 51, new QGroupBox(QStringLiteral("Anzahl")));
  ALLES = place(this, f, "ALLES", 11, 57, 110, 11, new QRadioButton(QStringLiteral("Alles")));
  VON = place(this, f, "VON", 76, 72, 18, 12, new QLineEdit);
  BIS = place(this, f, "BIS", 120, 72, 18, 12, new QLineEdit);
  KOPIEN_ = place(this, f, "KOPIEN", 202, 72, 19, 12, new QLineEdit);
  SEITEN = place(this, f, "SEITEN", 11, 72, 63, 11, new QRadioButton(QStringLiteral("Seiten von")));
  FESTERTEXT3 = place(this, f, "FESTERTEXT3", 152, 73, 48, 12, new QLabel(QStringLiteral("Kopien:")));
  FESTERTEXT2 = place(this, f, "FESTERTEXT2", 97, 73, 22, 11, new QLabel(QStringLiteral("bis")));
  PB_OK_ = place(this, f, "PB_OK", 60, 100, 53, 13, new QPushButton(QStringLiteral("OK")));
  PB_CANCEL_ = place(this, f, "PB_CANCEL", 128, 100, 53, 13, new QPushButton(QStringLiteral("Abbrechen")));
  VON->setToolTip(QStringLiteral("von welcher Seite her gedruckt werden soll"));
  BIS->setToolTip(QStringLiteral("Bis zu welcher Seite gedruckt werden soll"));
  KOPIEN_->setToolTip(QStringLiteral("Anzahl Kopien dir Sie gedruckt haben möchten"));
  for (QLineEdit* e : {VON, BIS, KOPIEN_}) {
    // The validator lets an empty field through as an unfinished entry, so PB_OK has to deal with
    // empty text itself.
    e->setMaxLength(4);
    e->setValidator(new QIntValidator(0, 9999, e));
  }
  auto* group = new QButtonGroup(this);
  group->addButton(ALLES);
  group->addButton(SEITEN);
  // The group boxes are siblings of the controls they surround, not their parents. Lowering them
  // keeps them from covering those controls.
  for (QWidget* w : {static_cast<QWidget*>(BEREICH_), static_cast<QWidget*>(ANZAHL), static_cast<QWidget*>(DRUCKER)}) w->lower();
}
}  // namespace gen

// bereich_ starts as the whole report and stays so unless PB_OK finds SEITEN checked, so "Alles"
// needs no handling of its own there.
AVWASPRINTEN::AVWASPRINTEN(QWidget* owner, int pageCount, const PrinterIdentity& device)
    : gen::AVWASPRINTEN(owner), bereich_{1, pageCount} {
  DRUCKERNAME->setText(device.name);
  DRUCKERORT->setText(device.port);
  DRUCKERTYP->setText(device.driver);
  KOPIEN_->setText(QStringLiteral("1"));
  ALLES->setChecked(true);
  // clicked and textEdited come from the user's actions, not from setChecked or setText.
  // BUTTONCLICK can therefore fill or clear the page fields without EDITCHANGE switching the
  // choice back to SEITEN.
  connect(ALLES, &QRadioButton::clicked, this, [this] { BUTTONCLICK(ALLES); });
  connect(SEITEN, &QRadioButton::clicked, this, [this] { BUTTONCLICK(SEITEN); });
  connect(VON, &QLineEdit::textEdited, this, [this] { EDITCHANGE(VON); });
  connect(BIS, &QLineEdit::textEdited, this, [this] { EDITCHANGE(BIS); });
  connect(PB_OK_, &QPushButton::clicked, this, [this] { PB_OK(); });
  connect(PB_CANCEL_, &QPushButton::clicked, this, [this] { PB_CANCEL(); });
  initFertig_ = true;
}

void AVWASPRINTEN::BUTTONCLICK(QRadioButton* control) {
  if (control == SEITEN) {
    VON->setText(QString::number(bereich_.first));
    BIS->setText(QString::number(bereich_.second));
    SEITEN->setChecked(true);
  } else if (control == ALLES) {
    VON->clear();
    BIS->clear();
    ALLES->setChecked(true);
  }
}

void AVWASPRINTEN::EDITCHANGE(QLineEdit* control) {
  // Typing a page number implies a page range, so the choice moves to SEITEN by itself.
  if (initFertig_ && (control == VON || control == BIS)) SEITEN->setChecked(true);
}

void AVWASPRINTEN::PB_OK() {
  if (SEITEN->isChecked()) {
    // A missing bound is taken from the whole range: in a report of 10 pages, "3" with an empty
    // end gives pages 3 to 10.
    if (BIS->text().trimmed().isEmpty()) BIS->setText(QString::number(bereich_.second));
    if (VON->text().trimmed().isEmpty()) VON->setText(QString::number(bereich_.first));
    bereich_ = {VON->text().toInt(), BIS->text().toInt()};
  }
  kopien_ = KOPIEN_->text().toInt();
  // An empty or unreadable copy count converts to 0 and is raised to one copy here.
  if (kopien_ <= 0) kopien_ = 1;
  // 0 stands for OK and 1 for cancel; PB_PRINT prints only on 0.
  result_ = 0;
  accept();
}

void AVWASPRINTEN::PB_CANCEL() {
  result_ = 1;
  reject();
}

// --- Page view ----------------------------------------------------------------------

AVSPOOLCHILD::AVSPOOLCHILD(QWidget* owner) : QAbstractScrollArea(owner) {
  setFrameShape(QFrame::Box);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fitToOwner();
  box_ = QRect(0, 0, width(), height());
}

void AVSPOOLCHILD::fitToOwner() {
  const QWidget* owner = parentWidget();
  if (!owner) return;
  const int c = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // The 14 pixels here and the title bar plus a tenth of the height below are what PAPERSIZE adds
  // around the page. Change both places together, or the view loses the proportions of the paper.
  const int w = std::max(1, owner->width() - 14);
  const int h = std::max(1, half(owner->height() - c - 0.1 * owner->height()));
  resize(w, h);
  // 5 pixels from the dialog's left and bottom edges.
  move(5, owner->height() - h - 5);
}

void AVSPOOLCHILD::INITNEWPAGE() {
  texts_.clear();
  rects_.clear();
  lines_.clear();
}

// Places the visible box at the top left of the enlarged page. y counts from the foot of the page,
// so the box is raised by the height that does not fit: a quarter of the view at 125 %, half at
// 150 %, all of it at 200 %. Other values change zoom_ but leave the box as it was.
void AVSPOOLCHILD::ZOOM(int z) {
  const int vw = width(), vh = height();
  const int bv = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  zoom_ = z;
  double y0;
  switch (z) {
    case 100:
      box_ = QRect(0, 0, vw, vh);
      return;
    case 125: y0 = vh / 4.0; break;
    case 150: y0 = vh / 2.0; break;
    case 200: y0 = vh; break;
    default: return;
  }
  box_ = QRect(0, int(y0), vw - bv, vh - bv);
}

// box_ is in page pixels with y upwards, so its y() is the lower edge here. Points on the edges
// count as inside.
bool AVSPOOLCHILD::inside(int x, int y) const {
  return x >= box_.x() && x <= box_.x() + box_.width() && y >= box_.y() && y <= box_.y() + box_.height();
}

void AVSPOOLCHILD::scrollBy(int verticalSteps, int horizontalSteps) {
  if (verticalSteps) {
    // Twenty steps cover the part of the page outside the box, matching the bar range 1 to 21 in
    // ZOOMSELECT. A box 400 high at 150 % moves 10 pixels a step, 200 in all. At 100 % the step is
    // 0.
    const double step = box_.height() * (zoom_ - 100) / 100.0 / 20.0;
    // Scrolling down lowers the box, because y grows upwards.
    box_.moveTop(box_.y() - int(std::lround(verticalSteps * step)));
  }
  if (horizontalSteps) {
    const double step = box_.width() * (zoom_ - 100) / 100.0 / 20.0;
    box_.moveLeft(box_.x() + int(std::lround(horizontalSteps * step)));
  }
  viewport()->update();
}

// Qt reports the bar's movement with the sign turned round, so negating gives steps. One unit of
// the bar is one step of scrollBy, not one pixel.
void AVSPOOLCHILD::scrollContentsBy(int dx, int dy) { scrollBy(-dy, -dx); }

void AVSPOOLCHILD::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), Qt::white);
  const int ch = viewport()->height();
  // Page position minus the box's origin, then y up to Qt's y down.
  auto toCanvas = [&](int x, int y) { return QPoint(x - box_.x(), ch - (y - box_.y())); };
  drawn_ = 0;
  for (const RectObject& r : rects_) {
    const int x = r.at.x, y = r.at.y, w = r.size.width, h = r.size.height;
    // The middle of the lower edge is tested along with the corners, because a band across the
    // whole page can have its corners outside a zoomed box and still be in view.
    if (!(inside(x, y) || inside(x + w, y + h) || inside(x + w, y) || inside(x + w / 2, y) || inside(x, y + h))) continue;
    p.setPen(r.filled ? QPen(Qt::NoPen) : QPen(Qt::black, 1));
    p.setBrush(r.filled ? QBrush(QColor(230, 230, 230)) : QBrush(Qt::NoBrush));
    // The stored point is the lower left corner, while Qt draws from the upper left, so the height
    // is added before y is turned over.
    const QPoint topLeft = toCanvas(x, y + h);
    p.drawRect(QRect(topLeft, QSize(w, h)));
    ++drawn_;
  }
  p.setPen(Qt::black);
  for (const TextObject& t : texts_) {
    p.setFont(t.font);
    const QFontMetrics fm(t.font);
    const int tw = fm.horizontalAdvance(t.text), th = fm.height();
    const int x = t.at.x, y = t.at.y;
    if (!(inside(x, y) || inside(x + tw, y + th) || inside(x, y + th) || inside(x + tw, y))) continue;
    const QPoint at = toCanvas(x, y);
    // The stored y is the bottom of the text, but drawText expects the baseline, which lies higher
    // by the descent.
    p.drawText(QPoint(at.x(), at.y() - fm.descent()), t.text);
    ++drawn_;
  }
  p.setPen(QPen(Qt::black, 1));
  for (const LineObject& l : lines_) {
    if (!(inside(l.from.x, l.from.y) || inside(l.to.x, l.to.y))) continue;
    p.drawLine(toCanvas(l.from.x, l.from.y), toCanvas(l.to.x, l.to.y));
    ++drawn_;
  }
}

// --- Preview ----------------------------------------------------------------------------

namespace gen {
AVSPOOL::AVSPOOL(QWidget* owner) : QDialog(owner) {
  const QFont f = dialogFont();
  setFont(f);
  setModal(false);
  setWindowTitle(QStringLiteral("Druck-Vorschau"));
  resize(dialogUnitsToPixels(f, 0, 0, 272, 307).size());
  PB_FIRST_ = place(this, f, "PB_FIRST", 83, 3, 14, 13, new QPushButton(QStringLiteral("<<")));
  PB_PREV_ = place(this, f, "PB_PREV", 97, 3, 14, 13, new QPushButton(QStringLiteral("<")));
  PB_NEXT_ = place(this, f, "PB_NEXT", 111, 3, 14, 13, new QPushButton(QStringLiteral(">")));
  PB_LAST_ = place(this, f, "PB_LAST", 125, 3, 14, 13, new QPushButton(QStringLiteral(">>")));
  PB_PRINT_ = place(this, f, "PB_PRINT", 141, 3, 35, 13, new QPushButton(QStringLiteral("Drucken")));
  PB_ENDE_ = place(this, f, "PB_ENDE", 178, 3, 27, 13, new QPushButton(QStringLiteral("Ende")));
  SEITE = place(this, f, "SEITE", 22, 4, 21, 11, new QLineEdit);
  ZOOM = place(this, f, "ZOOM", 208, 3, 48, 13, new QComboBox);
  TOTALSEITEN = place(this, f, "TOTALSEITEN", 60, 4, 21, 11, new QLineEdit);
  FESTERTEXT1 = place(this, f, "FESTERTEXT1", 1, 5, 20, 9, new QLabel(QStringLiteral("Seite:")));
  FESTERTEXT2 = place(this, f, "FESTERTEXT2", 44, 5, 15, 12, new QLabel(QStringLiteral("von")));
  SEITE->setReadOnly(true);
  TOTALSEITEN->setReadOnly(true);
}
}  // namespace gen

void AVSPOOL::setPrintQuestion(PrintQuestion question) { printQuestion = std::move(question); }

AVSPOOL::AVSPOOL(QWidget* owner) : gen::AVSPOOL(owner) {
  // The percentage is kept as item data, which FACTORBILDEN and ZOOMSELECT read, so the label can
  // change freely.
  for (int z : {100, 125, 150, 200}) ZOOM->addItem(QStringLiteral("%1 %").arg(z), z);
  ZOOM->setCurrentIndex(0);
  connect(PB_FIRST_, &QPushButton::clicked, this, [this] { PB_FIRST(); });
  connect(PB_PREV_, &QPushButton::clicked, this, [this] { PB_PREV(); });
  connect(PB_NEXT_, &QPushButton::clicked, this, [this] { PB_NEXT(); });
  connect(PB_LAST_, &QPushButton::clicked, this, [this] { PB_LAST(); });
  connect(PB_PRINT_, &QPushButton::clicked, this, [this] { PB_PRINT(); });
  connect(PB_ENDE_, &QPushButton::clicked, this, [this] { PB_ENDE(); });
  // activated fires for the user's choice only, so setCurrentIndex inside ZOOMSELECT does not call
  // it again.
  connect(ZOOM, &QComboBox::activated, this, [this](int index) { ZOOMSELECT(index); });
}

AVSPOOL::~AVSPOOL() { release(); }

void AVSPOOL::PAPERSIZE(rt::DIMENSION size) {
  // At least 1 in each direction, because the ratios below and the factors in FACTORBILDEN divide
  // by these values.
  paper_ = rt::DIMENSION{std::max(1, size.width), std::max(1, size.height)};
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double sw = screen ? screen->size().width() : 1024, sh = screen ? screen->size().height() : 768;
  const int c = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const double pw = paper_.width, ph = paper_.height;
  const int g = half(c + 0.1 * height());
  int w, h;
  // Upright paper takes 60 % of the screen height. For paper of 2100 by 2970 on a screen 1080
  // high, the page is 648 high and 648 / 1.414 = 458 wide, and the window 472 wide.
  if (pw < ph) {
    const double r = ph / pw;
    w = half(0.6 * sh / r) + 14;
    h = half(0.6 * sh) + g;
  } else {
    const double r = pw / ph;
    // Nearly square paper is still sized by the screen height. From a ratio of 1.2 on, the page
    // takes 70 % of the screen width and its height follows from that.
    if (r < 1.2) {
      w = half(0.6 * sh * r) + 14;
      h = half(0.6 * sh) + g;
    } else {
      w = half(0.7 * sw) + 14;
      h = half(0.7 * sw / r) + g;
    }
  }
  resize(w, h);
}

void AVSPOOL::PRINTINGDEVICE(std::shared_ptr<rt::PrintSurface> device) { device_ = std::move(device); }

void AVSPOOL::MAXPAGES(int n) { TOTALSEITEN->setText(QString::number(n)); }
// The read-only field is the store for the page count, so its text must stay a plain number.
int AVSPOOL::pageCount() const { return TOTALSEITEN->text().toInt(); }

qint64 AVSPOOL::GETPAGEPOSITION(int page) const {
  for (const SpoolPage& p : pages_)
    if (p.page == page) return p.offset;
  // A page missing from the index gives offset 0, the start of the file.
  return 0;
}

void AVSPOOL::FACTORBILDEN() {
  if (!child_) return;
  const int z = ZOOM->currentData().toInt();
  const double vw = child_->width(), vh = child_->height();
  if (z == 100) {
    xFactor_ = vw / paper_.width;
    yFactor_ = vh / paper_.height;
  } else {
    const int b = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll bars take their share of the view before the zoom is applied. With a paper width
    // of 2400, a view of 600 gives 0.25 at 100 %; at 200 % and a bar of 20 it is 580 * 2 / 2400,
    // about 0.48.
    xFactor_ = (vw - b) * z / 100.0 / paper_.width;
    yFactor_ = (vh - b) * z / 100.0 / paper_.height;
  }
}

void AVSPOOL::SHOW() {
  show();
  // The view is created after show(), so resize events up to then find no child_ and do nothing.
  // FACTORBILDEN needs the view's size and therefore follows.
  child_ = new AVSPOOLCHILD(this);
  child_->show();
  FACTORBILDEN();
  file_.setFileName(spoolFile_);
  if (!file_.open(QIODevice::ReadOnly)) {
    meldungen::FEHLERWIN(QStringLiteral("Datei :") + spoolFile_ + QStringLiteral(" konnte nicht geöffnet werden"));
    ENDDIALOG(0);
    return;
  }
  SHOWPAGE();
}

QFont AVSPOOL::GETFONT(quint32 handle) {
  // Fonts are cached by handle at the current scale, so the cache must be emptied whenever
  // yFactor_ changes.
  for (const auto& [h, font] : screenFonts_)
    if (h == handle) return font;
  // The first registered font stands in for an unknown handle, as resolveFont does for printing.
  const SpoolFont* reg = afont_.empty() ? nullptr : &afont_.front();
  for (const SpoolFont& f : afont_)
    if (f.font && f.font->handle() == handle) {
      reg = &f;
      break;
    }
  QFont font;
  if (reg && reg->font) {
    font = reg->font->qfont();
    // The size comes from the text height measured in printer units, so screen text shrinks with
    // the page: a height of 48 at a factor of 0.25 gives 12 pixels.
    font.setPixelSize(std::max(1, int(std::lround(reg->textSize.height * yFactor_))));
  }
  screenFonts_.emplace_back(handle, font);
  return font;
}

void AVSPOOL::SHOWPAGE() {
  if (!child_) return;
  child_->INITNEWPAGE();
  const std::vector<spool::Record> records = spool::readPage(file_, file_.pos());
  // readPage stops after the page break, which leaves the file at the next page.
  for (const spool::Record& r : records) {
    switch (r.type) {
      case 1:
        child_->ADDTEXTOBJECT({rt::ROUNDPOINT(r.x * xFactor_, r.y * yFactor_), r.text, GETFONT(r.font)});
        break;
      case 3:
      case 5:
        child_->ADDRECTOBJECT({rt::ROUNDPOINT(r.x * xFactor_, r.y * yFactor_),
                               rt::ROUNDDIMENSION(r.width * xFactor_, r.height * yFactor_), r.type == 5});
        break;
      case 4:
        child_->ADDLINEOBJECT({rt::ROUNDPOINT(r.x * xFactor_, r.y * yFactor_),
                               rt::ROUNDPOINT((r.x + r.width) * xFactor_, (r.y + r.height) * yFactor_)});
        break;
      default:
        break;
    }
  }
  // The page number is raised after drawing, so callers that jump set aktSeite_ to one less than
  // the page they want and seek to its offset first.
  ++aktSeite_;
  SEITE->setText(QString::number(aktSeite_));
  child_->viewport()->update();
}

void AVSPOOL::REPAINTSPOOLCHILD() {
  file_.seek(GETPAGEPOSITION(aktSeite_));
  --aktSeite_;
  SHOWPAGE();
}

void AVSPOOL::PB_NEXT() {
  if (aktSeite_ < pageCount()) SHOWPAGE();
}

void AVSPOOL::PB_PREV() {
  if (aktSeite_ > 1) {
    file_.seek(GETPAGEPOSITION(aktSeite_ - 1));
    // From page 5 this seeks to page 4 and sets 3, which SHOWPAGE raises to 4.
    aktSeite_ -= 2;
    SHOWPAGE();
  }
}

void AVSPOOL::PB_FIRST() {
  if (aktSeite_ > 1) {
    file_.seek(GETPAGEPOSITION(1));
    aktSeite_ = 0;
    SHOWPAGE();
  }
}

void AVSPOOL::PB_LAST() {
  const int n = pageCount();
  if (aktSeite_ < n) {
    file_.seek(GETPAGEPOSITION(n));
    aktSeite_ = n - 1;
    SHOWPAGE();
  }
}

void AVSPOOL::ZOOMSELECT(int index) {
  const int z = ZOOM->itemData(index).toInt();
  // An index without item data converts to 0 and is turned away here as well.
  if (!child_ || z < 100 || z > 200) return;
  // Must precede FACTORBILDEN, which reads the zoom from the current entry.
  ZOOM->setCurrentIndex(index);
  FACTORBILDEN();
  if (z == 100) {
    child_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    child_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  } else {
    for (QScrollBar* bar : {child_->verticalScrollBar(), child_->horizontalScrollBar()}) {
      // Without the blocker, setting range and value would reach scrollContentsBy and shift the
      // box before the new zoom has placed it.
      const QSignalBlocker block(bar);
      bar->setRange(1, 21);
      bar->setPageStep(10);
      bar->setValue(1);
    }
    child_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    child_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  child_->ZOOM(z);
  screenFonts_.clear();
  REPAINTSPOOLCHILD();
}

void AVSPOOL::PB_PRINT() {
  const qint64 position = file_.pos();
  // Without a device the dialog still opens, with an empty printer identity, but nothing is
  // printed afterwards.
  AVWASPRINTEN dialog(this, pageCount(), device_ ? device_->identity() : PrinterIdentity{});
  if (printQuestion)
    printQuestion(dialog);
  else
    dialog.exec();
  if (dialog.RESULT() == 0 && device_) {
    file_.seek(0);
    AVSPOOLPRINT print(jobName_, device_, &file_, pages_, afont_);
    print.COPIES(dialog.KOPIEN());
    // Created before START so that the abort dialog is there while the pages are printed.
    PRINTABORTDIALOG abort(this, &print);
    print.START(dialog.BEREICH().first, dialog.BEREICH().second);
    abort.ENDDIALOG();
  }
  file_.seek(position);
  REPAINTSPOOLCHILD();
  file_.seek(position);
}

void AVSPOOL::PB_ENDE() { ENDDIALOG(0); }

void AVSPOOL::ENDDIALOG(int result) {
  done(result);
  // Repeats harmlessly if the close event has already released everything, as released_ lets the
  // work run once.
  release();
}

void AVSPOOL::resizeEvent(QResizeEvent* event) {
  gen::AVSPOOL::resizeEvent(event);
  if (!child_ || released_) return;
  child_->fitToOwner();
  // The page is scaled from the view's new size: at 100 % it fills the
  // larger view, at a zoom the box and the scroll range follow it.
  FACTORBILDEN();
  // Setting the same zoom again recomputes the box from the view's new size.
  child_->ZOOM(child_->ZOOM());
  screenFonts_.clear();
  if (aktSeite_ > 0 && file_.isOpen()) REPAINTSPOOLCHILD();
}

void AVSPOOL::closeEvent(QCloseEvent* event) {
  release();
  QDialog::closeEvent(event);
}

void AVSPOOL::release() {
  if (released_) return;
  released_ = true;
  if (child_) child_->INITNEWPAGE();
  screenFonts_.clear();
  afont_.clear();
  // Closed before it is removed, since Windows does not delete a file that is still open.
  file_.close();
  if (!spoolFile_.isEmpty()) QFile::remove(spoolFile_);
}

void AVSPOOL::showSpoolResult(QWidget* owner, SpoolResult result, rt::DIMENSION paper,
                              std::shared_ptr<rt::PrintSurface> device) {
  auto* preview = new AVSPOOL(owner);
  // Nobody holds on to the preview after this function; Qt deletes it when the window closes.
  preview->setAttribute(Qt::WA_DeleteOnClose);
  preview->PAPERSIZE(paper);
  for (const SpoolFont& f : result.fonts) preview->ADDFONT(f);
  preview->JOBNAME(result.jobName);
  preview->PRINTINGDEVICE(std::move(device));
  preview->SPOOLFILE(result.file);
  preview->PAGEARRAY(result.pages);
  // The page count is taken from the index, so each page number up to the last can be looked up
  // there.
  preview->MAXPAGES(int(result.pages.size()));
  preview->SHOW();
  preview->raise();
}
