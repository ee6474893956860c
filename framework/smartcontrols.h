#pragma once
// The program's own edit controls. Each adds to a Qt control, in varying
// combination:
//
// - hot keys: SETKEY(virtual-key code, block) fills the control's own table;
//   when a key is released in the control, the first block of its own table
//   with that code runs with the control as argument, else the first block
//   of the owning window's table (a data window or tab page) with the window
//   as argument; at most one block per release. Held keys fire once.
// - the focus highlight: while the owning window's HIGHLIGHTFOCUS is on, the
//   control with the focus is painted with the window's BRUSHHIGHLIGHTFOCUS
//   and gets its normal background back when it loses the focus.
// - single-line edits: the text up to its last non-blank character is
//   selected when the field gets the focus and on a double click; a click
//   into an empty field puts the caret at its start; FORMATSTRING "9" lets
//   only digits be typed (and a decimal separator, where the field says
//   so), "!" only upper-case letters, anything else all;
//   a field with upper-case input (file names) turns typed letters into
//   capitals and keeps every other character; a text field takes at most
//   its field's width.
// - combo boxes: the Delete key empties the value (NIL; the year box reads 0).
// - the date picker: the standard date range, an empty date shown blank; a
//   date typed into a blank field is taken; its calendar is German and
//   opens on today while the field is blank.
// - the radio-button group: pressing a button by value, reading the value.
//
// Every class takes the window as owner and the control id, as the
// generated layouts create them.
#include "framework/datawindow.h"
#include "framework/dispatchingcontrol.h"
#include "framework/yearcombobox.h"
#include "runtime/core/date.h"
#include "runtime/core/value.h"
#include "runtime/data/fieldspec.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace smart {

using KeyBlock = ZIMODATAWINDOW::KeyBlock;

// The property of the controls that run hot keys on a key's release.
inline constexpr const char* kReleaseKeysProperty = "kellReleaseKeys";
using HotKey = ZIMODATAWINDOW::HotKey;

// The window that owns a control: the nearest data window or tab page
// above it; null on a dialog (which has neither hot keys nor a highlight).
ZIMODATAWINDOW* ownerWindowOf(const QWidget* control);

// Runs the hot key of a released key: the control's own table first, then
// its owner's. True when a block ran.
bool runHotKey(QWidget* control, const std::vector<HotKey>& own, int keyCode);

// The control's own hot-key table: SETKEY fills it, AVKEYUP runs a released
// key (the control's own block first, then its owner's).
template <class Self>
class HotKeyTable {
 public:
  void SETKEY(int keyCode, KeyBlock block) { keys_.push_back({keyCode, std::move(block)}); }
  const std::vector<HotKey>& hotKeys() const { return keys_; }
  void AVKEYUP(int keyCode) { runHotKey(static_cast<Self*>(this), keys_, keyCode); }

 private:
  std::vector<HotKey> keys_;
};

// The normal brush and the focus highlight of one control.
class Background {
 public:
  // Remembers the control's background right after construction.
  void init(QWidget* control);
  // The control's current background brush; none = the system's default.
  const std::optional<QBrush>& current() const { return current_; }
  void set(QWidget* control, std::optional<QBrush> brush);
  const std::optional<QBrush>& normal() const { return normal_; }
  // The focus highlight for one focus change.
  void focusChanged(QWidget* control, bool gotFocus);

 private:
  QPalette palette_;
  std::optional<QBrush> normal_;
  std::optional<QBrush> current_;
};

// A value as item data of a combo box (see itemDataOf) and the pairs of FILLUSING.
using ItemPairs = std::vector<std::pair<QString, rt::Value>>;

}  // namespace smart

// The edit field with the input filter, double-click and focus selection.
class ZIMOSSLEBASIS : public DispatchingControl<QLineEdit> {
  Q_OBJECT
 public:
  explicit ZIMOSSLEBASIS(QWidget* owner, int controlId = 0);

  // The format of the characters that may be typed: "9", "!" or anything.
  void FORMATSTRING(const QString& format);
  bool hasFormat() const { return formatSet_; }
  const QString& formatString() const { return format_; }

  // With the format "9", a comma or a point may be typed as well (the
  // decimal separator of a price).
  void setDecimalSeparatorTyped(bool on) { decimalSeparator_ = on; }

  // Typed letters become capitals; digits, points, "_", "-", blanks and
  // every other character stay as typed (names of picture files).
  void setUpperCaseInput(bool on) { upperCase_ = on; }
  bool upperCaseInput() const { return upperCase_; }

  // The field's type, width and decimals: the control's own (kept where
  // the data window's checks read it), else those of the owner's table
  // field of the control's name. A text field takes at most that width
  // (unless TEXTLIMIT set a limit of its own).
  void setFIELDSPEC(std::shared_ptr<rt::FIELDSPEC> spec);
  const rt::FIELDSPEC* FIELDSPEC() const;

  // The text without trailing blanks, as far as selections reach.
  int trimmedLength() const;

  // Limits what the user types or pastes to n characters (0: no limit of
  // its own). A longer value set by the window is shown and kept whole,
  // and a field specification's width no longer limits the field.
  void TEXTLIMIT(int n);
  int TEXTLIMIT() const { return textLimit_; }
  // The width of the text field the control edits: what the user types or
  // pastes stops there (a TEXTLIMIT of its own goes first); a value set by
  // the window is shown whole. 0: none.
  void setFieldWidth(int n) { fieldWidth_ = qMax(0, n); }
  int typingLimit() const { return textLimit_ > 0 ? textLimit_ : fieldWidth_; }

  qint64 DISPATCH(WinEvent& event) override;

 protected:
  bool event(QEvent* e) override;

 private:
  bool formatSet_ = false;
  QString format_;
  bool selectAfterFocus_ = false;
  bool upperCase_ = false;
  bool decimalSeparator_ = false;
  int textLimit_ = 0;
  int fieldWidth_ = 0;
};

class ZIMOSSLE : public ZIMOSSLEBASIS, public smart::HotKeyTable<ZIMOSSLE> {
  Q_OBJECT
 public:
  explicit ZIMOSSLE(QWidget* owner, int controlId = 0);
  virtual void FOCUSCHANGE(bool gotFocus);
  // True while FOCUSCHANGE runs (for subclasses that react to focus changes).
  bool focusChanging() const { return focusChanging_; }
  const std::optional<QBrush>& BACKGROUND() const { return background_.current(); }
  void BACKGROUND(std::optional<QBrush> brush) { background_.set(this, std::move(brush)); }
  qint64 DISPATCH(WinEvent& event) override;

 private:
  smart::Background background_;
  bool focusChanging_ = false;
};

class ZIMOSCOMBOBOX : public DispatchingControl<QComboBox>, public smart::HotKeyTable<ZIMOSCOMBOBOX> {
  Q_OBJECT
 public:
  explicit ZIMOSCOMBOBOX(QWidget* owner, int controlId = 0);
  virtual void FOCUSCHANGE(bool gotFocus) { background_.focusChanged(this, gotFocus); }
  const std::optional<QBrush>& BACKGROUND() const { return background_.current(); }
  void BACKGROUND(std::optional<QBrush> brush) { background_.set(this, std::move(brush)); }
  qint64 DISPATCH(WinEvent& event) override;

  // The value of the chosen item; NIL when none.
  rt::Value VALUE() const;
  // Chooses the item with that value; NIL (or a value no item has) chooses none.
  void VALUE(const rt::Value& value);
  // The number of the chosen item, from 1; 0 when none is chosen. The
  // assign chooses the n-th item (0 or a number past the last: none).
  int CURRENTITEMNO() const { return currentIndex() + 1; }
  void CURRENTITEMNO(int n);
  // Empties the choice (the items stay).
  void CLEAR() { VALUE(rt::Value()); }
  // Replaces the items by {text, value} pairs.
  void FILLUSING(const smart::ItemPairs& items);
  void ADDITEM(const QString& text, const rt::Value& value);
  std::vector<rt::Value> AITEMVALUES() const;
  QStringList AITEMTEXT() const;

  // The sorted style: the list stands in alphabetical order whatever order
  // the items come in (case ignored, umlauts beside their base letters, as
  // German sorts them). FILLUSING, ADDITEM and the data window's
  // UPDATECOMBOBOX keep it; the choice stays with its item.
  void setSorted(bool on);
  bool isSorted() const { return sorted_; }
  void sortItems();

  void hidePopup() override;

 signals:
  // The user chose an item in the open list (Return or a click there), not
  // with the keys of the closed box. Comes before the choice is announced
  // (activated).
  void chosenInList();

 private:
  smart::Background background_;
  bool sorted_ = false;
  bool listClosed_ = false;
};

class ZIMOSLISTBOX : public AVBASELISTBOX, public smart::HotKeyTable<ZIMOSLISTBOX> {
  Q_OBJECT
 public:
  explicit ZIMOSLISTBOX(QWidget* owner, int controlId = 0);
  ~ZIMOSLISTBOX() override;
  virtual void FOCUSCHANGE(bool gotFocus) { background_.focusChanged(this, gotFocus); }
  const std::optional<QBrush>& BACKGROUND() const { return background_.current(); }
  qint64 DISPATCH(WinEvent& event) override;

  // The values of the selected items in list order.
  std::vector<rt::Value> AGETITEMSVALUE() const;
  void SELECTALL();
  // One tab stop, in dialog units, for texts with a tab: the parts after the
  // tab form a column that starts there, or further right when a part
  // before the tab reaches the stop. Only a count of 1 is taken.
  void SETTABSTOPS(int count, int stop);
  int tabStopPixels() const { return tabStop_; }
  // Where the parts after the tab start, from the text's left edge.
  int tabColumnPixels() const;

 private:
  smart::Background background_;
  int tabStop_ = 0;
  mutable int tabColumn_ = -1;  // -1: to be measured again
};

class ZIMOSMLE : public DispatchingControl<QPlainTextEdit>, public smart::HotKeyTable<ZIMOSMLE> {
  Q_OBJECT
 public:
  explicit ZIMOSMLE(QWidget* owner, int controlId = 0);
  virtual void FOCUSCHANGE(bool gotFocus) { background_.focusChanged(this, gotFocus); }
  const std::optional<QBrush>& BACKGROUND() const { return background_.current(); }
  qint64 DISPATCH(WinEvent& event) override;

 private:
  smart::Background background_;
};

class ZIMOSCHECKBOX : public DispatchingControl<QCheckBox> {
  Q_OBJECT
 public:
  explicit ZIMOSCHECKBOX(QWidget* owner, int controlId = 0);
  virtual void FOCUSCHANGE(bool gotFocus) { background_.focusChanged(this, gotFocus); }
  const std::optional<QBrush>& BACKGROUND() const { return background_.current(); }
  qint64 DISPATCH(WinEvent& event) override;

 private:
  smart::Background background_;
};

// A date field that can be empty: an empty date shows as a blank field.
class ZIMODATETIMEPICKER : public DispatchingControl<QDateEdit>, public smart::HotKeyTable<ZIMODATETIMEPICKER> {
  Q_OBJECT
 public:
  explicit ZIMODATETIMEPICKER(QWidget* owner, int controlId = 0);
  virtual void FOCUSCHANGE(bool gotFocus) { background_.focusChanged(this, gotFocus); }
  const std::optional<QBrush>& BACKGROUND() const { return background_.current(); }
  void BACKGROUND(std::optional<QBrush> brush) { background_.set(this, std::move(brush)); }
  qint64 DISPATCH(WinEvent& event) override;

  // From 1 January 1900 to today plus 366 days.
  void NORMALDATARANGE();
  // The shown date; the empty date while the field is blank.
  rt::Date SELECTEDDATE() const;
  rt::Date SELECTEDDATE(rt::Date date);
  // Paints the background brush (when there is one) up to the drop-down
  // button; false when the default erasing applies.
  bool ERASEBKGND(QPainter& painter);

 signals:
  // The date changed by the user (not through SELECTEDDATE).
  void dateEdited();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  // A blank text while the date is empty.
  QString textFromDateTime(const QDateTime& dateTime) const override;

 private:
  void showText();
  // A blank field stands on today, where its calendar opens.
  void standOnToday();
  smart::Background background_;
  bool empty_ = false;
  bool settingDate_ = false;
  bool sectionFilled_ = false;  // the last digit filled a section up
};

// The editable year box: the user may also type a year that the list does
// not offer (at most four digits); VALUE reads the typed or chosen year, 0
// when the box is empty, and TEXTVALUE the text as shown.
class ZIMOSYEARCOMBOBOX : public AVYEARCOMBOBOX, public smart::HotKeyTable<ZIMOSYEARCOMBOBOX> {
  Q_OBJECT
 public:
  explicit ZIMOSYEARCOMBOBOX(QWidget* owner, int controlId = 0);
  QString TEXTVALUE() const { return currentText(); }
  virtual void FOCUSCHANGE(bool gotFocus) { background_.focusChanged(this, gotFocus); }
  const std::optional<QBrush>& BACKGROUND() const { return background_.current(); }
  qint64 DISPATCH(WinEvent& event) override;
  std::vector<rt::Value> AITEMVALUES() const;
  QStringList AITEMTEXT() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  smart::Background background_;
};

// A group of radio buttons, each with a value.
class ZIMOSRADIOBUTTONGROUP : public QGroupBox {
  Q_OBJECT
 public:
  explicit ZIMOSRADIOBUTTONGROUP(QWidget* owner, int controlId = 0);
  // The buttons with their values, in this order.
  void FILLUSING(const std::vector<std::pair<QRadioButton*, rt::Value>>& buttons);
  // Presses the button whose value equals `value` (numbers as their text,
  // 5 as "5"; trailing blanks aside) and releases all others; all released
  // when none matches (a blank value matches none).
  void SETBUTTONS(const rt::Value& value);
  // The value of the pressed button; "0" when none is pressed.
  rt::Value GETBUTTONS() const;
  bool anyPressed() const;

 signals:
  // One of the group's buttons was clicked.
  void pressedByUser();

 private:
  std::vector<QPointer<QRadioButton>> buttons_;
  std::vector<rt::Value> values_;
};
