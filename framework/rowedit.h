#pragma once
// The grid-row edit convention of the pages that edit the rows of their grid
// in place (vintages, stock, purchases, consumption, grape composition, the
// reference windows' region and synonym rows).
//
// Page side (ROWEDITPAGE): a row of unbound edit fields, shown only while
// editing; the buttons that start an edit ("Neu", "Ändern", "Löschen") are
// enabled only while browsing, those that end one ("OK", "Abbrechen", ...)
// only while editing; the grid is disabled while editing, so the row cannot
// change under the edit; LEDITMODUS tells whether the row is open and the
// new-row flag whether it holds a new row; Enter released in an edit field
// runs the page's OK, Escape released there while the row is open its cancel
// (a key pressed elsewhere, in a box or an open list, runs neither).
//
// Grid side (ROWEDITGRID): DBINMUTFELDER copies the current row into the
// fields, FILLERINMUTFELDER puts the fields' empty values in, MUTFELDERINDB
// writes the fields into the current row (the caller commits); a new row is
// appended through a second table object (appendThroughSecondObject), so the
// grid's own object keeps its record and buffer.
//
// Which checks, buttons, steps and transfers a page has is the page's own.
#include "framework/datawindow.h"

#include <QList>
#include <QPointer>

#include <functional>

class ROWEDITPAGE {
 public:
  virtual ~ROWEDITPAGE();

  bool LEDITMODUS() const { return editMode_; }
  bool newRow() const { return newRow_; }

 protected:
  struct RowEditLayout {
    QList<QWidget*> fields;         // shown only while editing
    QList<QWidget*> browseButtons;  // enabled only while browsing
    QList<QWidget*> editButtons;    // enabled only while editing
    QWidget* grid = nullptr;        // disabled while editing
  };
  void setRowEditLayout(const RowEditLayout& layout);
  // Opens the row (fields shown, buttons swapped, grid disabled, the focus
  // to `focus`) or closes it (fields hidden, buttons back, grid enabled and,
  // unless `focusGrid` is false, focused).
  void setRowEditMode(bool on, QWidget* focus = nullptr, bool focusGrid = true);
  void setNewRow(bool on) { newRow_ = on; }
  // Enter released in one of the page's smart edit fields gives the page
  // the focus and runs `ok`.
  static void enterRunsOk(ZIMODATAWINDOW& page, std::function<void()> ok);
  // Escape released in one of the page's smart edit fields while the row is
  // open runs `cancel` (the page's "Abbrechen"): nothing is written.
  void escapeRunsCancel(ZIMODATAWINDOW& page, std::function<void()> cancel);

 private:
  QList<QPointer<QWidget>> fields_, browseButtons_, editButtons_;
  QPointer<QWidget> grid_;
  bool editMode_ = false;
  bool newRow_ = false;
};

class ROWEDITGRID {
 public:
  virtual ~ROWEDITGRID();
  virtual void DBINMUTFELDER() = 0;
  virtual void FILLERINMUTFELDER() = 0;
  // The record number of the row written.
  virtual qint64 MUTFELDERINDB() = 0;
};

// Appends a row through `second`, a table object of its own on the grid's
// table: `append` appends and fills the row (and refuses before it appends
// when a value does not fit), then the object is closed, which stores the
// row. The new row's record number; 0 when anything was refused, with the
// table's status text in `error`.
qint64 appendThroughSecondObject(rt::DBSERVER& second, const std::function<bool(rt::DBSERVER&)>& append,
                                 QString* error = nullptr);
