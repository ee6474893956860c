#pragma once
// ZIMODATAWINDOW: the data window every form derives from.
//
// A form attaches a table with USE(server); controls whose name is a field
// of the table are bound to it. The record flow:
//   - the window fills the bound controls from the record after every move
//     (notifications 3 to 10 and 20) and refreshes one control when code
//     changed its field (-1); while it fills them nothing counts as the
//     user's change and EDITCHANGE / LISTBOXSELECT stay silent;
//   - before the record is left (notification 2) the edited values are
//     checked through their field specifications and written into the
//     record; a refused value keeps the record where it is, with its
//     message, and the edits stay in the controls;
//   - COMMIT checks the edited values (on a new record every bound value,
//     so an empty required field is refused) and writes them all or none;
//     a refused value stops the commit, its broadcast and the close;
//   - at the end of the file the bound controls take no typing (read-only
//     or disabled) until a record is shown or appended: nothing typed there
//     could be stored;
//   - a number is typed with a comma or a point before its decimals; a text
//     that is no number for its field is refused by the field's check.
// Bound text fields take no more than their field's width.
// A radio group (ZIMOSRADIOBUTTONGROUP) bound by name presses the button of
// the field's value (none for a value no button has) and writes only while
// one of its buttons is pressed.
// A control's specification is its own (setFieldSpecOf, a smart control's
// setFIELDSPEC, setFieldSpec here), else its table field's. Controls of
// other names are read and written by name with FIELDGET / FIELDPUT.
//
// Record commands of the menu: GOTOP, SKIPPREVIOUS, SKIPNEXT, GOBOTTOM,
// APPEND, DELETE (a form's own DELETE asks with CONFIRMDELETE), and GOTO.
// After its DELETE the window stands on the next visible record, the
// previous one at the end, a blank form when none is left; nothing is ever
// written into a deleted record.
//
// After every commit, and after a deletion the table reports, the window
// tells the main window (ChildWindowHost::BROADCASTMESSAGE) the table's name
// symbol; RECEIVEBROADCASTMESSAGE refreshes the table when it is the same,
// and what the user typed into the record and has not stored yet stays in
// its controls while the window stays on that record; a record deleted by
// the other window is left for the next visible one.
// A plain data window (Kind::Plain) does neither.
//
// Hot keys: SETKEY(virtual-key code, block); the first block with the code
// runs when the window itself gets the key. Return that reaches the window
// presses the focused push button, else its "OK" (PB_OK), unless a hot key
// 13 is set or a multi-line edit has the focus.
//
// Toolbar (INDEX / SUCHE): the sort-order box "Sort:" (id 202) and the quick
// search "Suche:" (id 201) on the window's menu toolbar (or, without one, on
// the window itself). The quick search is a stop of the form's Tab chain and
// Ctrl+F goes to it.
#include "framework/windowbase.h"
#include "runtime/data/dbserver.h"

#include <QBrush>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class BBROWSER;
}
class QComboBox;
class QLabel;
class QLineEdit;

// The symbol a table's changes are broadcast with: its class's name
// ("WEINSTAM"), the name of its label without the label's leading "_"
// ("_WEINSTAM"), else its file's base name.
QString tableSymbolOf(const rt::DBSERVER& table);

class ZIMODATAWINDOW : public ZIMODATAWINDOWABSTRACT, public rt::DataClient, public rt::BroadcastReceiver,
                       public rt::FocusHighlightable {
  Q_OBJECT
 public:
  using KeyBlock = std::function<void(QObject* window)>;
  struct HotKey {
    int keyCode = 0;
    KeyBlock block;
  };
  // One order of the toolbar's box: caption, tag name, input format "9" / "X".
  struct OrderEntry {
    QString caption;
    QString tag;
    QString format;
  };

  // A form is entered in the main window's list of child windows, tells
  // the others of its commits and hears theirs. A plain data window (a
  // maintenance tool and its sub-windows) does neither: it is not listed,
  // sends no broadcast and ignores the ones it is handed.
  enum class Kind { Form, Plain };

  explicit ZIMODATAWINDOW(QWidget* owner, Kind kind = Kind::Form);
  ~ZIMODATAWINDOW() override;
  Kind kind() const { return kind_; }

  // --- Table --------------------------------------------------------------------
  // Attaches a table (not owned unless `owned`); null detaches.
  void USE(rt::DBSERVER* server, bool owned = false);
  void USE(std::unique_ptr<rt::DBSERVER> server);
  rt::DBSERVER* SERVER() const { return server_; }
  // Shows the current record in the bound controls.
  void UPDATE();
  rt::Value NOTIFY(int code, const rt::Value& description) override;
  // Writes the bound controls through their specifications into the record
  // (edited values; on a new record all are checked); false when a value
  // was refused (its message shown, nothing written).
  bool writeControls();
  // False when a value was refused: nothing committed, nothing broadcast.
  virtual bool COMMIT();
  void SAVE() { COMMIT(); }
  // The data window's record commands.
  void GOTOP();
  void GOBOTTOM();
  void SKIPNEXT();
  void SKIPPREVIOUS();
  bool GOTO(qint64 recno);
  // Deletes the current record without asking (forms override it to ask
  // with CONFIRMDELETE) and moves on to the next visible record.
  virtual bool DELETE();
  virtual bool APPEND();
  // The record was appended and has not been committed since.
  bool isNewRecord() const { return newRecord_; }
  bool SEEK(const rt::Value& key) { return server_ && server_->SEEK(key); }
  void RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) override;
  void CONFIRMDELETE();
  bool CREATEKEYAPPEND(const QString& keyField, const QString& order);
  void FIND();
  void PRINT();
  void FILECLOSE() { ENDWINDOW(); }
  // The toolbar's quick search and order box reach the window through
  // these three; a form that keeps a page of its own overrides them.
  virtual void SERVERGOTOP();
  virtual void SERVERSEEK(const rt::Value& value);
  virtual void SERVERSETORDER(const QString& order);
  // Seeks the value in that order, keeps the previous order, goes to the
  // top when nothing was found (a window opened at a record by another).
  virtual void SEEKPERORDER(const rt::Value& value, const QString& order);
  // Fills a combo box from a reference table (opened by the caller, closed
  // here): display field shown, value field as value; the selection kept.
  void UPDATECOMBOBOX(std::unique_ptr<rt::DBSERVER> table, const QString& order, QComboBox* combo,
                      rt::Symbol display, rt::Symbol value);

  // A control's value by name (bound or not): the field's type when bound.
  rt::Value FIELDGET(const QString& name) const;
  void FIELDPUT(const QString& name, const rt::Value& value);
  // A control's own field rule (setFieldSpecOf of the named control).
  void setFieldSpec(const QString& name, std::shared_ptr<rt::FIELDSPEC> spec);
  // The field rule a control is checked with: its own, else its field's.
  rt::FIELDSPEC* fieldSpecFor(const QWidget* control) const;
  // The last refused value's message (empty after a passed commit).
  const QString& STATUS() const { return status_; }

  // Browse view: the table as a grid with one column per bound control
  // (caption from the control's label), the form view hidden; VIEWFORM
  // switches back.
  void VIEWTABLE();
  void VIEWFORM();
  bool isTableView() const { return tableView_; }
  platform::BBROWSER* browseView() const { return browseView_; }

  // --- Keys, highlight, modality ---------------------------------------------------
  virtual void SETKEY(int keyCode, KeyBlock block);
  virtual const std::vector<HotKey>& hotKeys() const { return hotKeys_; }
  void KEYDOWN(int keyCode);
  virtual bool HIGHLIGHTFOCUS() const { return highlight_; }
  void HIGHLIGHTFOCUS(bool on) override;
  virtual const QBrush* BRUSHHIGHLIGHTFOCUS() const { return brush_ ? &*brush_ : nullptr; }
  void SETMODAL(bool modal);
  bool isModal() const { return modal_; }
  void AKTIVATETOOLTIPS();
  // The data window's post-initialisation: tool tips (the window base's
  // buffer settings are not copied here).
  void POSTINIT() override {
    notePostInit();
    AKTIVATETOOLTIPS();
  }
  // The mouse pointer of the window and its sub-windows.
  virtual void POINTER(const QCursor& cursor);
  QList<ZIMODATAWINDOW*> subWindows() const;

  // --- Toolbar --------------------------------------------------------------------------
  void INDEX(bool show, const std::vector<OrderEntry>& orders = {});
  void SUCHE(bool show);
  void SETTOOLBARSLEFORMAT();
  QString GETTOLLBARSLEFORMATSTRING() const;
  QComboBox* orderBox() const { return orderBox_; }
  QLineEdit* searchField() const { return searchField_; }
  int toolbarPosition() const { return toolbarPos_; }
  // The menu's toolbar (for the toolbar controls), null without one.
  QWidget* toolbarHost() const;

  void EDITCHANGE(QWidget* control) override;
  void LISTBOXSELECT(QWidget* control) override;
  qint64 DISPATCH(WinEvent& event) override;

  // The record list at the form's right edge, when it has one.
  virtual QWidget* GUIINDEXWIDGET() const { return nullptr; }

  // The quick search takes the focus (Ctrl+F), its text selected.
  void focusSearch();

 protected:
  bool focusNextPrevChild(bool next) override;
  void CLOSE() override;
  // The close waits while an edited value is refused.
  bool canClose() override;
  // Switches the highlight brush of this window alone.
  void setOwnHighlight(bool on);
  void broadcast();
  void resizeEvent(QResizeEvent* event) override;
  bool isBound(const QString& name) const;

 private:
  struct Pending {
    rt::Symbol field;
    rt::Value value;
  };
  // The edited values (every bound value when `wholeRecord`) checked
  // through their specifications; nullopt after a refusal (shown).
  std::optional<std::vector<Pending>> checkedEdits(bool wholeRecord);
  bool writeEdits(bool wholeRecord);
  void refreshControl(const QString& field);
  // What the user typed that the record does not hold yet, and putting it
  // back after the record was read again.
  struct Typed {
    QWidget* control;
    QString text;  // edit fields: the text exactly as typed
    rt::Value value;
  };
  std::vector<Typed> typedEdits() const;
  void restoreTyped(const std::vector<Typed>& typed);
  // The value each bound control showed when the record filled it: a
  // control that still shows it holds no edit.
  void noteFilled(QWidget* c);
  bool showsAsFilled(QWidget* c, const rt::Value& value) const;
  QHash<const QWidget*, rt::Value> filled_;
  void detach();
  void limitTextWidths();
  // Return that reached the window: the focused push button, else an "OK"
  // (PB_OK) of the window, is pressed; false when Return is another's.
  bool returnPressesOk();
  void lockAtEnd(bool atEnd);
  QList<QPointer<QWidget>> locked_;  // bound controls locked at the end of the file
  QString controlValueText(QWidget* c) const;
  rt::Value valueOfText(const QString& text, const QString& type, const rt::FIELDSPEC* spec) const;
  void showValue(QWidget* c, const rt::Value& v, const rt::FIELDSPEC* spec);

  Kind kind_ = Kind::Form;
  rt::DBSERVER* server_ = nullptr;
  std::unique_ptr<rt::DBSERVER> ownedServer_;
  std::vector<HotKey> hotKeys_;
  bool highlight_ = false;
  std::optional<QBrush> brush_;
  bool modal_ = false;
  bool searchShown_ = false;
  bool orderShown_ = false;
  QLineEdit* searchField_ = nullptr;
  QLabel* searchLabel_ = nullptr;
  QComboBox* orderBox_ = nullptr;
  QLabel* orderLabel_ = nullptr;
  std::vector<OrderEntry> orders_;
  int toolbarPos_ = 0;
  QString status_;
  bool newRecord_ = false;
  bool tableView_ = false;
  platform::BBROWSER* browseView_ = nullptr;
};
