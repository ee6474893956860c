#include "framework/smartcontrols.h"

#include "framework/windowbase.h"
#include "platform/outside/textmetrics.h"
#include "runtime/core/strings.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCollator>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace smart {

ZIMODATAWINDOW* ownerWindowOf(const QWidget* control) {
  for (QWidget* up = control ? control->parentWidget() : nullptr; up; up = up->parentWidget())
    if (dynamic_cast<FormControls*>(up)) return qobject_cast<ZIMODATAWINDOW*>(up);
  return nullptr;
}

namespace {
// The first block of the table bound to the key, copied: the block may
// close the window that holds the table.
KeyBlock firstBlock(const std::vector<HotKey>& table, int keyCode) {
  for (const HotKey& k : table)
    if (k.keyCode == keyCode) return k.block ? k.block : KeyBlock([](QObject*) {});
  return {};
}
}  // namespace

bool runHotKey(QWidget* control, const std::vector<HotKey>& own, int keyCode) {
  if (KeyBlock block = firstBlock(own, keyCode)) {
    block(control);
    return true;
  }
  ZIMODATAWINDOW* owner = ownerWindowOf(control);
  if (!owner) return false;
  if (KeyBlock block = firstBlock(owner->hotKeys(), keyCode)) {
    block(owner);
    return true;
  }
  return false;
}

void Background::init(QWidget* control) {
  palette_ = control->palette();
  normal_.reset();
  current_.reset();
}

void Background::set(QWidget* control, std::optional<QBrush> brush) {
  current_ = std::move(brush);
  if (current_) {
    QPalette p = palette_;
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) p.setBrush(role, *current_);
    control->setPalette(p);
    control->setAutoFillBackground(true);
  } else {
    control->setPalette(palette_);
    control->setAutoFillBackground(false);
  }
}

void Background::focusChanged(QWidget* control, bool gotFocus) {
  ZIMODATAWINDOW* owner = ownerWindowOf(control);
  if (!owner || !owner->HIGHLIGHTFOCUS()) return;
  if (gotFocus) {
    const QBrush* brush = owner->BRUSHHIGHLIGHTFOCUS();
    set(control, brush ? std::optional<QBrush>(*brush) : normal_);
  } else {
    set(control, normal_);
  }
}

}  // namespace smart

namespace {

void takeId(QWidget* control, int controlId) {
  if (controlId != 0) control->setProperty("kellControlId", controlId);
}

// The control runs the hot keys (its own, else its window's) when a key is
// released in it; the window leaves the press of such a key alone.
void markReleaseKeys(QWidget* control) { control->setProperty(smart::kReleaseKeysProperty, true); }

bool isFocusMessage(const WinEvent& e) { return e.message == wm::SETFOCUS || e.message == wm::KILLFOCUS; }

// Key presses whose character the field would insert (Windows' WM_CHAR).
// Enter, Escape and Tab keep their key's work (default button, closing,
// focus) and backspace always deletes, so they are not filtered.
bool isTypedCharacter(const QKeyEvent* k) {
  if (k->text().isEmpty()) return false;
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace: return false;
    default: return true;
  }
}

bool passesFormat(const QString& format, QChar c) {
  if (format == QLatin1String("9")) return c >= u'0' && c <= u'9';
  if (format == QLatin1String("!")) return c.isLetter() && c.isUpper();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// ZIMOSSLEBASIS

ZIMOSSLEBASIS::ZIMOSSLEBASIS(QWidget* owner, int controlId) : DispatchingControl<QLineEdit>(owner) {
  takeId(this, controlId);
}

void ZIMOSSLEBASIS::FORMATSTRING(const QString& format) {
  formatSet_ = true;
  format_ = format;
}

const rt::FIELDSPEC* ZIMOSSLEBASIS::FIELDSPEC() const {
  if (const std::shared_ptr<rt::FIELDSPEC> own = fieldSpecOf(this)) return own.get();
  ZIMODATAWINDOW* owner = smart::ownerWindowOf(this);
  rt::DBSERVER* server = owner ? owner->SERVER() : nullptr;
  const int pos = server && !objectName().isEmpty() ? server->FIELDPOS(objectName()) : 0;
  const rt::DATAFIELD* field = pos > 0 ? server->DATAFIELD(pos) : nullptr;
  return field ? field->fieldSpec() : nullptr;
}

int ZIMOSSLEBASIS::trimmedLength() const { return int(rt::RTrim(text()).size()); }

void ZIMOSSLEBASIS::setFIELDSPEC(std::shared_ptr<rt::FIELDSPEC> spec) {
  // What does not fit the field is never typed, so the save cuts nothing.
  if (spec && spec->TYPE() == QLatin1String("C")) setFieldWidth(spec->LENGTH());
  setFieldSpecOf(this, std::move(spec));
}

void ZIMOSSLEBASIS::TEXTLIMIT(int n) {
  textLimit_ = qMax(0, n);
  // The field itself never cuts a value the window puts in.
  if (textLimit_ > 0) setMaxLength(32767);
}

namespace {
// The characters that may still be typed into a field with a text limit
// (what is selected is replaced).
int roomLeft(const QLineEdit& e, int limit) {
  return limit - (int(e.text().size()) - int(e.selectedText().size()));
}
}  // namespace

bool ZIMOSSLEBASIS::event(QEvent* e) {
  // A pasted text is cut to the room the text limit leaves.
  const int limit = typingLimit();
  if (limit > 0 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste) &&
      !isReadOnly()) {
    const int room = roomLeft(*this, limit);
    if (room > 0) insert(QGuiApplication::clipboard()->text().section(u'\n', 0, 0).left(room));
    e->accept();
    return true;
  }
  // A typed character is asked about as WM_CHAR before the key press
  // reaches the field.
  if (e->type() == QEvent::KeyPress && isTypedCharacter(static_cast<QKeyEvent*>(e))) {
    WinEvent c = winEventOf(this, e);
    c.message = wm::CHAR;
    c.wParam = static_cast<QKeyEvent*>(e)->text().at(0).unicode();
    c.qtEvent = nullptr;
    if (DISPATCH(c) != 0) {
      e->accept();
      return true;
    }
    auto* k = static_cast<QKeyEvent*>(e);
    if (upperCase_ && k->text() != k->text().toUpper()) {
      QKeyEvent upper(k->type(), k->key(), k->modifiers(), k->text().toUpper(), k->isAutoRepeat(), k->count());
      const bool handled = DispatchingControl<QLineEdit>::event(&upper);
      e->setAccepted(upper.isAccepted());
      return handled;
    }
  }
  return DispatchingControl<QLineEdit>::event(e);
}

qint64 ZIMOSSLEBASIS::DISPATCH(WinEvent& event) {
  switch (event.message) {
    case wm::LBUTTONDBLCLK:
      // The whole text, never a word.
      setSelection(0, trimmedLength());
      return 1;
    case wm::SETFOCUS:
      // After Qt's own focus handling, which would select the blanks too.
      defaultHandling(event);
      setSelection(0, trimmedLength());
      break;
    case wm::LBUTTONUP:
      if (const rt::FIELDSPEC* spec = FIELDSPEC()) {
        const QString& type = spec->TYPE();
        if (type == QLatin1String("C") && rt::AllTrim(text()).isEmpty()) {
          setCursorPosition(0);
        } else if (type == QLatin1String("N") && rt::AllTrim(text()) == QLatin1String("0")) {
          setSelection(0, int(text().size()));
        } else if (type == QLatin1String("D") && rt::CToD(text()).isEmpty()) {
          setCursorPosition(0);
        }
      }
      break;
    case wm::CHAR:
      if (formatSet_ && event.wParam != 8 && !passesFormat(format_, QChar(char16_t(event.wParam))) &&
          !(decimalSeparator_ && format_ == QLatin1String("9") && (event.wParam == ',' || event.wParam == '.')))
        return 1;
      if (typingLimit() > 0 && event.wParam != 8 && roomLeft(*this, typingLimit()) <= 0) return 1;
      break;
    default: break;
  }
  return DispatchingControl<QLineEdit>::DISPATCH(event);
}

// ---------------------------------------------------------------------------
// ZIMOSSLE

ZIMOSSLE::ZIMOSSLE(QWidget* owner, int controlId) : ZIMOSSLEBASIS(owner, controlId) {
  background_.init(this);
  markReleaseKeys(this);
}

void ZIMOSSLE::FOCUSCHANGE(bool gotFocus) {
  focusChanging_ = true;
  background_.focusChanged(this, gotFocus);
  focusChanging_ = false;
}

qint64 ZIMOSSLE::DISPATCH(WinEvent& event) {
  const qint64 result = ZIMOSSLEBASIS::DISPATCH(event);
  if (result != 0) return result;
  if (event.message == wm::KEYUP) {
    defaultHandling(event);
    AVKEYUP(int(event.wParam));
  } else if (isFocusMessage(event)) {
    defaultHandling(event);
    FOCUSCHANGE(event.message == wm::SETFOCUS);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// ZIMOSCOMBOBOX

ZIMOSCOMBOBOX::ZIMOSCOMBOBOX(QWidget* owner, int controlId) : DispatchingControl<QComboBox>(owner) {
  markReleaseKeys(this);
  takeId(this, controlId);
  background_.init(this);
  connect(this, &QComboBox::activated, this, [this] {
    if (!std::exchange(listClosed_, false)) return;
    emit chosenInList();
  });
}

namespace {
// What the combo boxes add after their base: hot keys on release, the
// Delete key empties the value, the focus highlight.
template <class Box>
void afterComboBase(Box* box, const WinEvent& event, const std::function<void()>& empty) {
  if (event.message == wm::KEYUP) box->AVKEYUP(int(event.wParam));
  else if (event.message == wm::KEYDOWN && event.wParam == 46) empty();
  else if (isFocusMessage(event)) box->FOCUSCHANGE(event.message == wm::SETFOCUS);
}
}  // namespace

void ZIMOSCOMBOBOX::hidePopup() {
  // The list closes before the box announces the item chosen in it.
  listClosed_ = true;
  QComboBox::hidePopup();
}

qint64 ZIMOSCOMBOBOX::DISPATCH(WinEvent& event) {
  // A key or a click on the closed box is no choice in the list.
  if (event.message == wm::KEYDOWN || event.message == wm::LBUTTONDOWN) listClosed_ = false;
  const qint64 result = DispatchingControl<QComboBox>::DISPATCH(event);
  // The Delete key is the user's choice of no item, answered as any choice.
  afterComboBase(this, event, [this] {
    if (currentIndex() < 0) return;
    VALUE(rt::Value());
    emit activated(-1);
  });
  return result;
}

rt::Value ZIMOSCOMBOBOX::VALUE() const {
  return currentIndex() < 0 ? rt::Value() : valueOfItemData(currentData());
}

void ZIMOSCOMBOBOX::VALUE(const rt::Value& value) {
  const int at = value.isNil() ? -1 : findData(itemDataOf(value));
  setCurrentIndex(at);
  // An edited text goes with the choice.
  if (at < 0 && isEditable()) clearEditText();
}

void ZIMOSCOMBOBOX::CURRENTITEMNO(int n) { setCurrentIndex(n >= 1 && n <= count() ? n - 1 : -1); }

void ZIMOSCOMBOBOX::FILLUSING(const smart::ItemPairs& items) {
  clear();
  for (const auto& [text, value] : items) addItem(text, itemDataOf(value));
  // Qt chooses the first item of a filled box; the program's boxes start
  // without a choice.
  setCurrentIndex(-1);
  if (sorted_) sortItems();
}

void ZIMOSCOMBOBOX::ADDITEM(const QString& text, const rt::Value& value) {
  const int before = currentIndex();
  addItem(text, itemDataOf(value));
  if (before < 0) setCurrentIndex(-1);
  if (sorted_) sortItems();
}

void ZIMOSCOMBOBOX::setSorted(bool on) {
  sorted_ = on;
  if (on) sortItems();
}

void ZIMOSCOMBOBOX::sortItems() {
  struct Item {
    QString text;
    QVariant data;
    bool chosen;
  };
  std::vector<Item> items;
  items.reserve(size_t(count()));
  for (int i = 0; i < count(); ++i) items.push_back({itemText(i), itemData(i), i == currentIndex()});
  QCollator collator(QLocale(QLocale::German, QLocale::Germany));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(items.begin(), items.end(),
                   [&collator](const Item& a, const Item& b) { return collator.compare(a.text, b.text) < 0; });
  const QSignalBlocker block(this);
  const QString edited = isEditable() ? currentText() : QString();
  clear();
  int chosen = -1;
  for (const Item& item : items) {
    if (item.chosen) chosen = count();
    addItem(item.text, item.data);
  }
  setCurrentIndex(chosen);
  if (chosen < 0 && isEditable()) setEditText(edited);
}

namespace {
std::vector<rt::Value> valuesOf(const QComboBox* box) {
  std::vector<rt::Value> out;
  out.reserve(size_t(box->count()));
  for (int i = 0; i < box->count(); ++i) out.push_back(valueOfItemData(box->itemData(i)));
  return out;
}
QStringList textsOf(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out.append(box->itemText(i));
  return out;
}
}  // namespace

std::vector<rt::Value> ZIMOSCOMBOBOX::AITEMVALUES() const { return valuesOf(this); }
QStringList ZIMOSCOMBOBOX::AITEMTEXT() const { return textsOf(this); }

// ---------------------------------------------------------------------------
// ZIMOSYEARCOMBOBOX

ZIMOSYEARCOMBOBOX::ZIMOSYEARCOMBOBOX(QWidget* owner, int controlId) : AVYEARCOMBOBOX(owner, controlId) {
  markReleaseKeys(this);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), this));
  // A click into the edit part counts as a click on the box (default year).
  lineEdit()->installEventFilter(this);
  background_.init(this);
}

bool ZIMOSYEARCOMBOBOX::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
    WinEvent a;
    a.message = wm::MOUSEACTIVATE;
    a.target = this;
    DISPATCH(a);
  }
  return AVYEARCOMBOBOX::eventFilter(watched, event);
}

qint64 ZIMOSYEARCOMBOBOX::DISPATCH(WinEvent& event) {
  const qint64 result = AVYEARCOMBOBOX::DISPATCH(event);
  afterComboBase(this, event, [this] {
    setCurrentIndex(-1);
    if (isEditable()) clearEditText();
  });
  return result;
}

std::vector<rt::Value> ZIMOSYEARCOMBOBOX::AITEMVALUES() const { return valuesOf(this); }
QStringList ZIMOSYEARCOMBOBOX::AITEMTEXT() const { return textsOf(this); }

// ---------------------------------------------------------------------------
// ZIMOSLISTBOX

namespace {
// Draws "left\tright" with the right part in a column of its own, starting
// at the list's tab column.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(ZIMOSLISTBOX* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    const qsizetype tab = text.indexOf(u'\t');
    if (tab < 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : list_->style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text.left(tab));
    painter->drawText(r.adjusted(list_->tabColumnPixels(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text.mid(tab + 1));
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const qsizetype tab = text.indexOf(u'\t');
    if (tab < 0) return size;
    // Both columns, so that the list scrolls sideways to the second one.
    const int padding = platform::itemTextPadding(*list_);
    size.setWidth(list_->tabColumnPixels() + list_->fontMetrics().horizontalAdvance(text.mid(tab + 1)) + padding);
    return size;
  }

 private:
  ZIMOSLISTBOX* list_;
};
}  // namespace

ZIMOSLISTBOX::ZIMOSLISTBOX(QWidget* owner, int controlId) : AVBASELISTBOX(owner, controlId) {
  background_.init(this);
  markReleaseKeys(this);
}

qint64 ZIMOSLISTBOX::DISPATCH(WinEvent& event) {
  const qint64 result = AVBASELISTBOX::DISPATCH(event);
  if (event.message == wm::KEYUP) AVKEYUP(int(event.wParam));
  else if (isFocusMessage(event)) FOCUSCHANGE(event.message == wm::SETFOCUS);
  return result;
}

ZIMOSLISTBOX::~ZIMOSLISTBOX() {
  // The list clears its items after this part of it is gone: the model's
  // notes no longer reach the tab column.
  if (model()) disconnect(model(), nullptr, this, nullptr);
}

std::vector<rt::Value> ZIMOSLISTBOX::AGETITEMSVALUE() const {
  std::vector<rt::Value> out;
  for (int row = 0; row < count(); ++row)
    if (item(row)->isSelected()) out.push_back(GETITEMVALUE(row));
  return out;
}

void ZIMOSLISTBOX::SELECTALL() {
  for (int row = 0; row < count(); ++row) item(row)->setSelected(true);
}

void ZIMOSLISTBOX::SETTABSTOPS(int count, int stop) {
  if (count != 1) return;
  // Dialog units across, converted as the form's controls are.
  tabStop_ = dluToPixels(QRect(0, 0, stop, 0), font()).width();
  tabColumn_ = -1;
  if (!dynamic_cast<TabStopDelegate*>(itemDelegate())) {
    setItemDelegate(new TabStopDelegate(this));
    auto remeasure = [this] { tabColumn_ = -1; };
    connect(model(), &QAbstractItemModel::rowsInserted, this, remeasure);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, remeasure);
    connect(model(), &QAbstractItemModel::dataChanged, this, remeasure);
    connect(model(), &QAbstractItemModel::modelReset, this, remeasure);
  }
  viewport()->update();
}

int ZIMOSLISTBOX::tabColumnPixels() const {
  if (tabColumn_ >= 0) return tabColumn_;
  // The widest part before a tab and a gap of one average character.
  const QFontMetrics fm(font());
  int widest = 0;
  for (int row = 0; row < count(); ++row) {
    const QString text = item(row)->text();
    const qsizetype tab = text.indexOf(u'\t');
    if (tab >= 0) widest = std::max(widest, fm.horizontalAdvance(text.left(tab)));
  }
  const int gap = int(std::lround(platform::averageCharWidth(font())));
  tabColumn_ = widest > 0 ? std::max(tabStop_, widest + gap) : tabStop_;
  return tabColumn_;
}

// ---------------------------------------------------------------------------
// ZIMOSMLE, ZIMOSCHECKBOX

ZIMOSMLE::ZIMOSMLE(QWidget* owner, int controlId) : DispatchingControl<QPlainTextEdit>(owner) {
  markReleaseKeys(this);
  takeId(this, controlId);
  background_.init(this);
}

qint64 ZIMOSMLE::DISPATCH(WinEvent& event) {
  const qint64 result = DispatchingControl<QPlainTextEdit>::DISPATCH(event);
  if (event.message == wm::KEYUP) AVKEYUP(int(event.wParam));
  else if (isFocusMessage(event)) FOCUSCHANGE(event.message == wm::SETFOCUS);
  return result;
}

ZIMOSCHECKBOX::ZIMOSCHECKBOX(QWidget* owner, int controlId) : DispatchingControl<QCheckBox>(owner) {
  takeId(this, controlId);
  background_.init(this);
}

qint64 ZIMOSCHECKBOX::DISPATCH(WinEvent& event) {
  const qint64 result = DispatchingControl<QCheckBox>::DISPATCH(event);
  if (isFocusMessage(event)) FOCUSCHANGE(event.message == wm::SETFOCUS);
  return result;
}

// ---------------------------------------------------------------------------
// ZIMODATETIMEPICKER

namespace {
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
}

ZIMODATETIMEPICKER::ZIMODATETIMEPICKER(QWidget* owner, int controlId) : DispatchingControl<QDateEdit>(owner) {
  markReleaseKeys(this);
  takeId(this, controlId);
  setCalendarPopup(true);
  setDisplayFormat(kDateFormat);
  // The program speaks German, in the calendar's month and day names too.
  const QLocale german(QLocale::German, QLocale::Germany);
  setLocale(german);
  if (QCalendarWidget* calendar = calendarWidget()) {
    calendar->setLocale(german);
    // Today picked in the calendar of a blank field changes no date, but is
    // the user's date all the same.
    connect(calendar, &QCalendarWidget::clicked, this, [this] {
      if (!empty_ || settingDate_) return;
      empty_ = false;
      showText();
      emit dateEdited();
    });
  }
  background_.init(this);
  // A date the user picks in a blank field shows from then on.
  connect(this, &QDateEdit::dateChanged, this, [this] {
    if (settingDate_) return;
    emit dateEdited();
    if (!empty_) return;
    empty_ = false;
    showText();
  });
}

qint64 ZIMODATETIMEPICKER::DISPATCH(WinEvent& event) {
  if (event.message == wm::KEYUP) AVKEYUP(int(event.wParam));
  const qint64 result = DispatchingControl<QDateEdit>::DISPATCH(event);
  if (isFocusMessage(event)) FOCUSCHANGE(event.message == wm::SETFOCUS);
  return result;
}

void ZIMODATETIMEPICKER::NORMALDATARANGE() {
  setDateRange(QDate(1900, 1, 1), rt::today().addDays(366).toQDate());
}

rt::Date ZIMODATETIMEPICKER::SELECTEDDATE() const { return empty_ ? rt::Date() : rt::Date::fromQDate(date()); }

rt::Date ZIMODATETIMEPICKER::SELECTEDDATE(rt::Date value) {
  settingDate_ = true;
  empty_ = value.isEmpty();
  if (!empty_) setDate(value.toQDate());
  else standOnToday();
  showText();
  settingDate_ = false;
  return value;
}

void ZIMODATETIMEPICKER::standOnToday() {
  const QDate today = rt::today().toQDate();
  if (date() != today) setDate(today);
}

bool ZIMODATETIMEPICKER::event(QEvent* e) {
  if (e->type() != QEvent::KeyPress || isReadOnly()) return DispatchingControl<QDateEdit>::event(e);
  const QString typed = static_cast<QKeyEvent*>(e)->text();
  const bool digit = !typed.isEmpty() && typed.at(0).isDigit();
  // A digit typed into a blank field begins a date: the field shows its
  // date with the day selected, and the digits go over it section by
  // section, as in a field that holds a date.
  if (empty_ && digit) {
    settingDate_ = true;
    standOnToday();
    empty_ = false;
    showText();
    setSelectedSection(QDateTimeEdit::DaySection);
    settingDate_ = false;
    emit dateEdited();
  }
  // A section filled up moves on to the next one by itself; the point the
  // user types after it, as in "03.01.2027", belongs to the section just
  // left and must not skip the next one.
  if (typed == QLatin1String(".") && std::exchange(sectionFilled_, false)) {
    e->accept();
    return true;
  }
  const Section before = currentSection();
  const bool handled = DispatchingControl<QDateEdit>::event(e);
  sectionFilled_ = digit && currentSection() != before;
  return handled;
}

QString ZIMODATETIMEPICKER::textFromDateTime(const QDateTime& dateTime) const {
  return empty_ ? QStringLiteral(" ") : QDateEdit::textFromDateTime(dateTime);
}

void ZIMODATETIMEPICKER::showText() { lineEdit()->setText(textFromDateTime(dateTime())); }

bool ZIMODATETIMEPICKER::ERASEBKGND(QPainter& painter) {
  const std::optional<QBrush>& brush = background_.current();
  if (!brush) return false;
  QRect r = rect();
  // The drop-down button keeps its own look.
  r.setRight(r.right() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
  painter.fillRect(r, *brush);
  return true;
}

void ZIMODATETIMEPICKER::paintEvent(QPaintEvent* e) {
  {
    QPainter painter(this);
    ERASEBKGND(painter);
  }
  QDateEdit::paintEvent(e);
}

// ---------------------------------------------------------------------------
// ZIMOSRADIOBUTTONGROUP

ZIMOSRADIOBUTTONGROUP::ZIMOSRADIOBUTTONGROUP(QWidget* owner, int controlId) : QGroupBox(owner) {
  takeId(this, controlId);
}

void ZIMOSRADIOBUTTONGROUP::FILLUSING(const std::vector<std::pair<QRadioButton*, rt::Value>>& buttons) {
  buttons_.clear();
  values_.clear();
  for (const auto& [button, value] : buttons) {
    buttons_.push_back(button);
    values_.push_back(value);
    if (button) connect(button, &QRadioButton::clicked, this, &ZIMOSRADIOBUTTONGROUP::pressedByUser, Qt::UniqueConnection);
  }
}

void ZIMOSRADIOBUTTONGROUP::SETBUTTONS(const rt::Value& value) {
  // Texts compare whole, trailing blanks aside: a blank value presses none.
  const auto textOf = [](const rt::Value& v) {
    return v.isNumber() ? rt::AllTrim(rt::Str(v.toNumber())) : v.isString() ? rt::RTrim(v.toString()) : QString();
  };
  const QString wanted = textOf(value);
  size_t pressed = buttons_.size();
  for (size_t i = 0; i < values_.size() && !wanted.isEmpty(); ++i)
    if (textOf(values_[i]) == wanted) {
      pressed = i;
      break;
    }
  for (size_t i = 0; i < buttons_.size(); ++i) {
    QRadioButton* b = buttons_[i];
    if (!b) continue;
    // Exclusive buttons cannot be released one by one.
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(i == pressed);
    b->setAutoExclusive(exclusive);
  }
}

rt::Value ZIMOSRADIOBUTTONGROUP::GETBUTTONS() const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i] && buttons_[i]->isChecked()) return i < values_.size() ? values_[i] : rt::Value();
  return rt::Value(QStringLiteral("0"));
}

bool ZIMOSRADIOBUTTONGROUP::anyPressed() const {
  for (const QPointer<QRadioButton>& b : buttons_)
    if (b && b->isChecked()) return true;
  return false;
}
