#include "framework/windowbase.h"

#include "framework/helpdisplay.h"
#include "framework/libadditions.h"
#include "framework/smartcontrols.h"
#include "platform/grid/grid.h"
#include "platform/outside/desktop.h"
#include "platform/outside/textmetrics.h"
#include "runtime/core/strings.h"
#include "runtime/gui/shellwindow.h"
#include "shell/meldungen/meldungen.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/nxreg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QtEndian>

// ---------------------------------------------------------------------------
// Events as Windows messages

int virtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Plus: return 0x6B;
    case Qt::Key_Minus: return 0x6D;
    default: return 0;
  }
}

WinEvent winEventOf(QObject* target, QEvent* event) {
  WinEvent w;
  w.target = qobject_cast<QWidget*>(target);
  w.qtEvent = event;
  auto buttons = [](const QMouseEvent* m) {
    quint64 mk = 0;
    if (m->buttons() & Qt::LeftButton) mk |= 0x1;
    if (m->buttons() & Qt::RightButton) mk |= 0x2;
    if (m->modifiers() & Qt::ShiftModifier) mk |= 0x4;
    if (m->modifiers() & Qt::ControlModifier) mk |= 0x8;
    return mk;
  };
  auto point = [](const QMouseEvent* m) {
    const QPoint p = m->position().toPoint();
    return qint64((quint32(p.y() & 0xFFFF) << 16) | quint32(p.x() & 0xFFFF));
  };
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      w.message = k->key() == Qt::Key_F1 ? wm::HELP : wm::KEYDOWN;
      w.wParam = quint64(virtualKeyOf(k->key()));
      break;
    }
    case QEvent::KeyRelease:
      w.message = wm::KEYUP;
      w.wParam = quint64(virtualKeyOf(static_cast<QKeyEvent*>(event)->key()));
      break;
    case QEvent::FocusIn: w.message = wm::SETFOCUS; break;
    case QEvent::FocusOut: w.message = wm::KILLFOCUS; break;
    case QEvent::Paint: w.message = wm::PAINT; break;
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(event);
      w.message = wm::MOUSEMOVE;
      w.wParam = buttons(m);
      w.lParam = point(m);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(event);
      const bool right = m->button() == Qt::RightButton;
      if (event->type() == QEvent::MouseButtonPress) w.message = right ? wm::RBUTTONDOWN : wm::LBUTTONDOWN;
      else if (event->type() == QEvent::MouseButtonRelease) w.message = right ? wm::RBUTTONUP : wm::LBUTTONUP;
      else w.message = wm::LBUTTONDBLCLK;
      w.wParam = buttons(m);
      w.lParam = point(m);
      break;
    }
    default: break;
  }
  return w;
}

unsigned long helpTopicOf(const QString& context) {
  const int at = context.indexOf(QLatin1String("__"));
  const QStringView rest = at >= 0 ? QStringView(context).mid(at + 2) : QStringView(context).mid(1);
  const double n = rt::Val(rest);
  return n > 0 ? static_cast<unsigned long>(n) : 0;
}

void setHyperLabel(QObject* object, const rt::HYPERLABEL& label) {
  if (!object) return;
  object->setProperty("kellLabelName", label.NAME());
  object->setProperty("kellLabelCaption", label.CAPTION());
  object->setProperty("kellLabelDescription", label.DESCRIPTION());
  object->setProperty("kellLabelHelp", label.HELPCONTEXT());
}

bool hasHyperLabel(const QObject* object) { return object && object->property("kellLabelName").isValid(); }

rt::HYPERLABEL hyperLabelOf(const QObject* object) {
  if (!hasHyperLabel(object)) return {};
  return rt::HYPERLABEL(rt::Symbol(object->property("kellLabelName").toString()),
                        object->property("kellLabelCaption").toString(),
                        object->property("kellLabelDescription").toString(),
                        object->property("kellLabelHelp").toString());
}

int controlIdOf(const QObject* control) {
  const QVariant v = control ? control->property("kellControlId") : QVariant();
  return v.isValid() ? v.toInt() : -1;
}

void setFieldSpecOf(QWidget* control, std::shared_ptr<rt::FIELDSPEC> spec) {
  if (control) control->setProperty("kellFieldSpec", QVariant::fromValue(std::move(spec)));
}

std::shared_ptr<rt::FIELDSPEC> fieldSpecOf(const QObject* control) {
  return control ? control->property("kellFieldSpec").value<std::shared_ptr<rt::FIELDSPEC>>() : nullptr;
}

QRect dluToPixels(const QRect& dlu, const QFont& font) { return platform::dialogUnitsToPixels(dlu, font); }

QFont dialogFont(bool bold) {
  QFont f = QApplication::font();
  f.setPointSize(8);
  f.setBold(bold);
  return f;
}

// ---------------------------------------------------------------------------
// FormControls

FormControls::~FormControls() {
  // The hooks are virtual functions of an object being destroyed: controls
  // must not reach them any more while Qt deletes them.
  for (const QPointer<QWidget>& c : controls_)
    if (c) QObject::disconnect(c, nullptr, nullptr, nullptr);
}

void FormControls::takeControl(QWidget* control, int id, const QString& name, const rt::HYPERLABEL& label) {
  if (!control) return;
  QWidget* form = canvas();
  if (!control->parentWidget()) control->setParent(form);
  control->setObjectName(name);
  control->setProperty("kellControlId", id);
  setHyperLabel(control, label.NAMESYM().isNull() ? rt::HYPERLABEL(rt::Symbol(name)) : label);
  control->installEventFilter(form);
  controls_.append(control);

  if (auto* b = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(b, &QAbstractButton::clicked, b, [this, b] {
      if (b->isCheckable()) userChanged(b);
      if (!runControlCommand(b->objectName())) BUTTONCLICK(b);
    });
  } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
    QObject::connect(e, &QLineEdit::textChanged, e, [this, e] {
      if (!filling()) EDITCHANGE(e);
    });
    QObject::connect(e, &QLineEdit::textEdited, e, [this, e] { userChanged(e); });
  } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
    // A text set by code leaves the document unmodified; typing modifies it.
    QObject::connect(t, &QTextEdit::textChanged, t, [this, t] {
      if (t->document()->isModified()) userChanged(t);
      if (!filling()) EDITCHANGE(t);
    });
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
    QObject::connect(p, &QPlainTextEdit::textChanged, p, [this, p] {
      if (p->document()->isModified()) userChanged(p);
      if (!filling()) EDITCHANGE(p);
    });
  } else if (auto* cb = qobject_cast<QComboBox*>(control)) {
    // A choice of the user, never a change made by code (a record shown,
    // a refill, a value emptied).
    QObject::connect(cb, &QComboBox::activated, cb, [this, cb] {
      userChanged(cb);
      LISTBOXSELECT(cb);
    });
    if (QLineEdit* edit = cb->lineEdit())
      QObject::connect(edit, &QLineEdit::textEdited, cb, [this, cb] { userChanged(cb); });
  } else if (auto* lw = qobject_cast<QListWidget*>(control)) {
    QObject::connect(lw, &QListWidget::currentRowChanged, lw, [this, lw] {
      if (!filling()) LISTBOXSELECT(lw);
    });
  } else if (auto* picker = qobject_cast<ZIMODATETIMEPICKER*>(control)) {
    QObject::connect(picker, &ZIMODATETIMEPICKER::dateEdited, picker, [this, picker] { userChanged(picker); });
  } else if (auto* de = qobject_cast<QDateTimeEdit*>(control)) {
    QObject::connect(de, &QDateTimeEdit::dateTimeChanged, de, [this, de] { userChanged(de); });
  } else if (auto* group = qobject_cast<ZIMOSRADIOBUTTONGROUP*>(control)) {
    QObject::connect(group, &ZIMOSRADIOBUTTONGROUP::pressedByUser, group, [this, group] { userChanged(group); });
  } else if (auto* slider = qobject_cast<QSlider*>(control)) {
    // The user's moves only: a step at once, a drag at every position it
    // passes (the slider follows the pointer); setValue by code is no move.
    slider->setProperty("kellSlidePosition", slider->value());
    auto moved = [this, slider](int after) {
      const int before = slider->property("kellSlidePosition").toInt();
      slider->setProperty("kellSlidePosition", after);
      if (before != after) HORIZONTALSLIDE(slider, before, after);
    };
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider, moved](int action) {
      if (action == QAbstractSlider::SliderNoAction || action == QAbstractSlider::SliderMove) return;
      moved(slider->sliderPosition());
    });
    QObject::connect(slider, &QAbstractSlider::sliderMoved, slider, moved);
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider](int now) {
      if (!slider->isSliderDown()) slider->setProperty("kellSlidePosition", now);
    });
  } else if (auto* sb = qobject_cast<QScrollBar*>(control)) {
    // The user's moves only, each with the position before and after it:
    // arrows, page steps and the wheel at once; a drag of the thumb as one
    // move when the thumb is let go. A position set by code is no move.
    QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [this, sb](int action) {
      if (action == QAbstractSlider::SliderNoAction || sb->isSliderDown()) return;
      const int before = sb->value(), after = sb->sliderPosition();
      if (before != after) VERTICALSCROLL(sb, before, after);
    });
    QObject::connect(sb, &QAbstractSlider::sliderPressed, sb, [sb] { sb->setProperty("kellDragStart", sb->value()); });
    QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [this, sb] {
      const int before = sb->property("kellDragStart").toInt(), after = sb->sliderPosition();
      if (before != after) VERTICALSCROLL(sb, before, after);
    });
  } else if (auto* tw = qobject_cast<QTabWidget*>(control)) {
    lastTab_[tw] = tw->currentIndex();
    QObject::connect(tw, &QTabWidget::currentChanged, tw, [this, tw](int now) {
      const int leaving = lastTab_.value(tw, -1);
      if (leaving == now) return;
      if (leaving >= 0 && leaving < tw->count() && !TABSELECTIONCHANGING(tw, leaving)) {
        const QSignalBlocker block(tw);
        tw->setCurrentIndex(leaving);
        return;
      }
      lastTab_[tw] = now;
      TABSELECT(tw, now);
    });
  }
}

QWidget* FormControls::control(const QString& name) const {
  for (const QPointer<QWidget>& c : controls_)
    if (c && c->objectName().compare(name, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

QWidget* FormControls::controlById(int id) const {
  for (const QPointer<QWidget>& c : controls_)
    if (c && controlIdOf(c) == id) return c;
  return nullptr;
}

QList<QWidget*> FormControls::ACONTROLS() const {
  QList<QWidget*> out;
  for (const QPointer<QWidget>& c : controls_)
    if (c) out.append(c);
  return out;
}

void FormControls::setCanvasSize(rt::DIMENSION size) { canvas()->resize(rt::toQSize(size)); }

void FormControls::setDialogSize(int widthDlu, int heightDlu, const QFont& font) {
  const QSize client = dluToPixels(QRect(0, 0, widthDlu, heightDlu), font).size();
  QWidget* form = canvas();
  form->resize(client);
  auto* child = qobject_cast<rt::CHILDAPPWINDOW*>(form);
  if (QMdiSubWindow* sub = child ? child->subWindow() : nullptr) {
    // The sub-window's contents margins are its frame and title bar.
    const QMargins frame = sub->contentsMargins();
    sub->resize(client.grownBy(frame));
  }
}

void FormControls::placeAt(QWidget* control, rt::POINT origin, rt::DIMENSION size) {
  if (!control) return;
  control->setGeometry(rt::toQtRect(origin, size, canvas()->height()));
}

void FormControls::placeDlu(QWidget* control, const QRect& dlu) {
  if (control) control->setGeometry(dluToPixels(dlu, dialogFont()));
}

QString memoTextOf(const QString& editText) {
  QString text = editText;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\n', QLatin1String("\r\n"));
  return text;
}

QString editTextOf(const QString& memoText) {
  QString text = memoText;
  return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

bool sameMemoText(const QString& a, const QString& b) {
  return rt::RTrim(editTextOf(a)) == rt::RTrim(editTextOf(b));
}

QString FormControls::controlText(const QString& name) const {
  QWidget* c = control(name);
  if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
  if (auto* t = qobject_cast<QTextEdit*>(c)) return memoTextOf(t->toPlainText());
  if (auto* p = qobject_cast<QPlainTextEdit*>(c)) return memoTextOf(p->toPlainText());
  if (auto* cb = qobject_cast<QComboBox*>(c)) return cb->currentText();
  if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->text();
  return {};
}

void FormControls::setControlText(const QString& name, const QString& text) {
  QWidget* c = control(name);
  if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(text);
  else if (auto* t = qobject_cast<QTextEdit*>(c)) t->setPlainText(editTextOf(text));
  else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) p->setPlainText(editTextOf(text));
  else if (auto* cb = qobject_cast<QComboBox*>(c)) cb->setCurrentText(text);
  else if (auto* l = qobject_cast<QLabel*>(c)) l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setText(text);
}

qint64 FormControls::DISPATCH(WinEvent&) { return 0; }

bool FormControls::filterEvent(QObject* watched, QEvent* event) {
  WinEvent w = winEventOf(watched, event);
  if (w.message == 0) return false;
  // Windows asks before these: a click first activates (WM_MOUSEACTIVATE),
  // a paint first erases the background (WM_ERASEBKGND).
  if (w.message == wm::LBUTTONDOWN || w.message == wm::RBUTTONDOWN) {
    WinEvent a = w;
    a.message = wm::MOUSEACTIVATE;
    a.wParam = 0;
    a.lParam = 0;
    DISPATCH(a);
  } else if (w.message == wm::PAINT) {
    WinEvent e = w;
    e.message = wm::ERASEBKGND;
    if (DISPATCH(e) != 0) return true;
  }
  if ((w.message == wm::SETFOCUS || w.message == wm::KILLFOCUS) &&
      (qobject_cast<QLineEdit*>(watched) || qobject_cast<QTextEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched) ||
       (qobject_cast<QComboBox*>(watched) && static_cast<QComboBox*>(watched)->isEditable())))
    EDITFOCUSCHANGE(static_cast<QWidget*>(watched), w.message == wm::SETFOCUS);
  const qint64 result = DISPATCH(w);
  // F1 is answered once, by the control that has the focus; it must not
  // travel on to the form as an unhandled key.
  if (w.message == wm::HELP) return true;
  if (result != 0) return true;
  if (w.message == wm::KEYDOWN) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
      WinEvent c = w;
      c.message = wm::CHAR;
      c.wParam = text.at(0).unicode();
      return DISPATCH(c) != 0;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// ZIMODATAWINDOWABSTRACT

namespace {

rt::SHELLWINDOW* shellOf(QWidget* owner) { return qobject_cast<rt::SHELLWINDOW*>(owner); }

MainWindowAccess* mainAccessOf(QWidget* owner) { return dynamic_cast<MainWindowAccess*>(owner); }

// 44 bytes: length, flags, show command, min x/y, max x/y, normal rect.
QByteArray packPlacement(quint32 showCmd, const QRect& r) {
  QByteArray b(44, '\0');
  auto put = [&b](int offset, qint32 v) { qToLittleEndian<qint32>(v, b.data() + offset); };
  put(0, 44);
  put(4, 0);
  put(8, qint32(showCmd));
  put(12, -1);
  put(16, -1);
  put(20, -1);
  put(24, -1);
  put(28, r.left());
  put(32, r.top());
  put(36, r.left() + r.width());
  put(40, r.top() + r.height());
  return b;
}

qint32 placementField(const QByteArray& b, int offset) { return qFromLittleEndian<qint32>(b.constData() + offset); }

constexpr quint32 SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3;

}  // namespace

ZIMODATAWINDOWABSTRACT::ZIMODATAWINDOWABSTRACT(QWidget* owner)
    : rt::DATAWINDOW(shellOf(owner)), ownerWidget_(owner) {
  if (owner && !shellOf(owner)) setParent(owner);
  if (MainWindowAccess* main = mainAccessOf(owner)) helpFile_ = main->HELPFILENAME();
  else if (auto* form = qobject_cast<ZIMODATAWINDOWABSTRACT*>(owner)) helpFile_ = form->helpFile();
  installEventFilter(this);
  if (subWindow()) subWindow()->installEventFilter(this);
  setFont(dialogFont());
}

ZIMODATAWINDOWABSTRACT::~ZIMODATAWINDOWABSTRACT() = default;

const HELPDISPLAY* ZIMODATAWINDOWABSTRACT::helpDisplay() const {
  if (helpFile_.isEmpty()) return nullptr;
  if (!helpDisplay_ || helpDisplay_->HELPFILENAME() != helpFile_) helpDisplay_ = std::make_unique<HELPDISPLAY>(helpFile_);
  return helpDisplay_.get();
}

QString ZIMODATAWINDOWABSTRACT::className() const {
  return QString::fromLatin1(metaObject()->className()).toUpper();
}

QString ZIMODATAWINDOWABSTRACT::placementKey() const {
  MainWindowAccess* main = mainAccessOf(ownerWidget_);
  return main ? main->REGKEYWINDOWSBEHAVIOR() : QString();
}

QWidget* ZIMODATAWINDOWABSTRACT::frameWidget() { return subWindow() ? static_cast<QWidget*>(subWindow()) : this; }

QString ZIMODATAWINDOWABSTRACT::layoutClassSymbol() const {
  // The generated layout classes live in namespace gen.
  for (const QMetaObject* m = metaObject(); m; m = m->superClass()) {
    const QString name = QString::fromLatin1(m->className());
    if (name.startsWith(QLatin1String("gen::"))) return QLatin1Char('_') + name.mid(5).toUpper();
  }
  return {};
}

QString ZIMODATAWINDOWABSTRACT::NAMESYM() const {
  const QString own = rt::DATAWINDOW::NAMESYM();
  if (!own.isEmpty()) return own;
  const rt::Symbol label = hyperLabelOf(this).NAMESYM();
  if (!label.isNull()) return label.name();
  return layoutClassSymbol();
}

void ZIMODATAWINDOWABSTRACT::showEvent(QShowEvent* event) {
  if (!postInitDone_) POSTINIT();
  rt::DATAWINDOW::showEvent(event);
}

void ZIMODATAWINDOWABSTRACT::SHOW() {
  if (!postInitDone_) POSTINIT();
  if (!firstShown_) {
    placementFlag_ = !placementKey().isEmpty();
    if (placementFlag_) LOADPLACEMENT();
  }
  const Qt::WindowStates state = frameWidget()->windowState();
  rt::DATAWINDOW::SHOW();
  if (subWindow()) {
    if (state & Qt::WindowMaximized) subWindow()->showMaximized();
    else if (state & Qt::WindowMinimized) subWindow()->showMinimized();
  }
  shown_ = true;
  firstShown_ = true;
}

void ZIMODATAWINDOWABSTRACT::HIDE() {
  frameWidget()->hide();
  shown_ = false;
}

bool ZIMODATAWINDOWABSTRACT::ENDWINDOW() { return rt::DATAWINDOW::ENDWINDOW(); }

void ZIMODATAWINDOWABSTRACT::POSTINIT() {
  postInitDone_ = true;
  platform::BBROWSER* browser = BROWSER();
  if (!browser) return;
  const BrowserBufferSettings& app = applicationBrowserSettings();
  if (app.granularity) browser->AVENHANCED_BUFFERGRANULARITY(*app.granularity);
  if (app.maximum) browser->AVENHANCED_BUFFERMAXIMUM(*app.maximum);
}

bool ZIMODATAWINDOWABSTRACT::LOADPLACEMENT() {
  const QString key = placementKey();
  if (key.isEmpty()) return false;
  NXREGKEY regKey(key);
  NXREGVALUE value(&regKey, className(), rt::Value(), rt::Value(3));
  value.READ();
  bool applied = false;
  const QByteArray bytes = value.DATA().isBytes() ? value.DATA().toBytes() : QByteArray();
  if (value.ERRSTAT() == 0 && value.TYPE() == 3 && bytes.size() == 44) {
    const int left = placementField(bytes, 28), top = placementField(bytes, 32);
    const int right = placementField(bytes, 36);
    // The height is always the form's own.
    const int height = SIZE().height;
    const quint32 show = quint32(placementField(bytes, 8));
    if (right > left && height > 0) {
      QWidget* frame = frameWidget();
      frame->setGeometry(left, top, right - left, height);
      lastNormal_ = frame->geometry();
      if (show == SW_SHOWMAXIMIZED) frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
      else if (show == SW_SHOWMINIMIZED) frame->setWindowState(frame->windowState() | Qt::WindowMinimized);
      applied = true;
    }
  }
  value.DESTROY();
  regKey.CLOSE();
  return applied;
}

bool ZIMODATAWINDOWABSTRACT::SAVEPLACEMENT() {
  const QString key = placementKey();
  if (key.isEmpty()) return false;
  QWidget* frame = frameWidget();
  const Qt::WindowStates state = frame->windowState();
  quint32 show = SW_SHOWNORMAL;
  if (state & Qt::WindowMaximized) show = SW_SHOWMAXIMIZED;
  else if (state & Qt::WindowMinimized) show = SW_SHOWMINIMIZED;
  const QRect normal = (show == SW_SHOWNORMAL || !lastNormal_.isValid()) ? frame->geometry() : lastNormal_;
  NXREGKEY regKey(key);
  NXREGVALUE value(&regKey, className(), rt::Value(packPlacement(show, normal)), rt::Value(3));
  value.WRITE(rt::Value(44));
  regKey.CLOSE();
  return true;
}

void ZIMODATAWINDOWABSTRACT::FULLVISIBLE() {
  rt::SHELLWINDOW* shell = shellOf(ownerWidget_);
  if (!shell) return;
  const QSize canvasSize = shell->mdiArea()->viewport()->size();
  const rt::POINT o = ORIGIN();
  const rt::DIMENSION s = SIZE();
  if (o.x + s.width > canvasSize.width() || o.y + s.height > canvasSize.height()) setORIGIN(rt::POINT{0, 0});
}

void ZIMODATAWINDOWABSTRACT::HILFE(const QString& argument) {
  QString context = argument;
  if (context.isEmpty()) {
    context = hyperLabelOf(this).HELPCONTEXT();
    if (context.isEmpty() && ownerWidget_) {
      if (!hasHyperLabel(ownerWidget_)) {
        meldungen::ACHTUNGWIN(QStringLiteral("Keine spezifische Hilfe vorhanden !"));
        return;
      }
      context = hyperLabelOf(ownerWidget_).HELPCONTEXT();
    }
  }
  if (context.isEmpty()) return;
  AVHTMLHELP(this, helpFile_, HH_HELP_CONTEXT, helpTopicOf(context));
}

namespace {
QWidget* focusedEdit() {
  QWidget* w = QApplication::focusWidget();
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return w;
  return nullptr;
}
template <class Fn>
void onFocusedEdit(Fn fn) {
  QWidget* w = focusedEdit();
  if (auto* e = qobject_cast<QLineEdit*>(w)) fn(e);
  else if (auto* t = qobject_cast<QTextEdit*>(w)) fn(t);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) fn(p);
}
}  // namespace

void ZIMODATAWINDOWABSTRACT::COPY() {
  onFocusedEdit([](auto* e) { e->copy(); });
}
void ZIMODATAWINDOWABSTRACT::PASTE() {
  onFocusedEdit([](auto* e) { e->paste(); });
}
void ZIMODATAWINDOWABSTRACT::CUT() {
  onFocusedEdit([](auto* e) { e->cut(); });
}

void ZIMODATAWINDOWABSTRACT::CLOSEAPPLICATION() {
  if (MainWindowAccess* main = mainAccessOf(ownerWidget_)) main->callMethod(QStringLiteral("ENDWINDOW"));
}

qint64 ZIMODATAWINDOWABSTRACT::DISPATCH(WinEvent& event) {
  if (event.message != wm::HELP) return FormControls::DISPATCH(event);
  bool handled = false;
  QWidget* object = event.target;
  if (object && object != this) {
    const QString context = hyperLabelOf(object).HELPCONTEXT();
    // The control's owner, else the owner's owner.
    int hops = 0;
    for (QWidget* up = object->parentWidget(); up && hops < 2 && !handled; up = up->parentWidget()) {
      if (auto* target = dynamic_cast<HelpTarget*>(up)) {
        target->HILFE(context);
        handled = true;
      } else if (dynamic_cast<FormControls*>(up)) {
        ++hops;
      }
    }
  }
  if (!handled) HILFE();
  return FormControls::DISPATCH(event);
}

bool ZIMODATAWINDOWABSTRACT::eventFilter(QObject* watched, QEvent* event) {
  if (watched == subWindow()) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !(subWindow()->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
      lastNormal_ = subWindow()->geometry();
    return false;
  }
  return filterEvent(watched, event);
}

bool ZIMODATAWINDOWABSTRACT::runControlCommand(const QString& name) { return runCommand(name); }

void ZIMODATAWINDOWABSTRACT::CLOSE() {
  if (placementFlag_) SAVEPLACEMENT();
}

void ZIMODATAWINDOWABSTRACT::closeEvent(QCloseEvent* event) {
  if (!QUERYCLOSE()) {
    event->ignore();
    return;
  }
  if (!closed_) {
    if (!canClose()) {
      event->ignore();
      return;
    }
    closed_ = true;
    closing_ = true;
    CLOSE();
  }
  rt::DATAWINDOW::closeEvent(event);
}

// ---------------------------------------------------------------------------
// ZIMODLGWINDOW

ZIMODLGWINDOW::ZIMODLGWINDOW(QWidget* owner, bool modal) : QDialog(owner), ownerWidget_(owner), modal_(modal) {
  setModal(modal);
  setFont(dialogFont());
  if (MainWindowAccess* main = mainAccessOf(owner)) helpFile_ = main->HELPFILENAME();
  else if (auto* form = dynamic_cast<ZIMODATAWINDOWABSTRACT*>(owner)) helpFile_ = form->helpFile();
  installEventFilter(this);
}

ZIMODLGWINDOW::~ZIMODLGWINDOW() = default;

void ZIMODLGWINDOW::HILFE(const QString& argument) {
  QString context = argument;
  if (context.isEmpty()) context = hyperLabelOf(this).HELPCONTEXT();
  if (context.isEmpty() && hasHyperLabel(ownerWidget_)) context = hyperLabelOf(ownerWidget_).HELPCONTEXT();
  // Without a help file there is nothing to open.
  if (context.isEmpty() || helpFile_.isEmpty()) return;
  openHelpTopic(helpFile_, HELP_CONTEXT, helpTopicOf(context));
}

void ZIMODLGWINDOW::ENDDIALOG(int result) { done(result); }

QString ZIMODLGWINDOW::className() const { return QString::fromLatin1(metaObject()->className()).toUpper(); }

int ZIMODLGWINDOW::SHOWDIALOG() {
  if (modal_) {
    if (ScopedDialogScripts* scripts = ScopedDialogScripts::current()) return scripts->run(*this);
    return exec();
  }
  show();
  return 0;
}

namespace {
ScopedDialogScripts* dialogScripts = nullptr;
}

ScopedDialogScripts::ScopedDialogScripts() : previous_(dialogScripts) { dialogScripts = this; }
ScopedDialogScripts::~ScopedDialogScripts() { dialogScripts = previous_; }
ScopedDialogScripts* ScopedDialogScripts::current() { return dialogScripts; }

int ScopedDialogScripts::run(ZIMODLGWINDOW& dialog) {
  const QString name = dialog.className();
  shown_.append(name);
  dialog.setResult(0);
  dialog.show();
  // A copy: the script may script further dialogs.
  if (const Script script = scripts_.value(name)) script(dialog);
  dialog.hide();
  return dialog.result();
}

qint64 ZIMODLGWINDOW::DISPATCH(WinEvent& event) {
  if (event.message == wm::HELP) {
    const QString context = event.target && event.target != this ? hyperLabelOf(event.target).HELPCONTEXT() : QString();
    HILFE(context);
  }
  return FormControls::DISPATCH(event);
}

bool ZIMODLGWINDOW::eventFilter(QObject* watched, QEvent* event) { return filterEvent(watched, event); }

bool ZIMODLGWINDOW::runControlCommand(const QString& name) { return runCommand(name); }
