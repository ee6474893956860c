#pragma once
// GUIINDEX: the record list at a form's right edge. Column 1 shows the field
// that names a record; column 2 appears while the table's order sorts by
// another field and shows that field.
#include "framework/grid.h"

class GUIINDEX : public ZIMOBBROWSER {
  Q_OBJECT
 public:
  // `geometry`: the list's place on the form as the layout gives it.
  explicit GUIINDEX(QWidget* ownerForm, int controlId = -1, const QRect& geometry = {});
  ~GUIINDEX() override;

  // The form's own table (shared record pointer; never closed here).
  void SERVER(rt::DBSERVER* table);
  rt::DBSERVER* SERVER() const { return BBROWSER::SERVER(); }
  // The fixed field; builds the columns.
  void FELD(rt::Symbol field);
  void ADDSORTCOLUMN();
  // Stretches the list to 5 pixels short of the form's right edge, never
  // below its designed width.
  void AVRESIZE(int formWidth);
  rt::Symbol sortSymbol() const { return sortSymbol_; }
  int designWidth() const { return designWidth_; }

  rt::Value NOTIFY(int code, const rt::Value& description) override;

 private:
  rt::Symbol field_;
  rt::Symbol sortSymbol_;
  int designWidth_ = 0;
};
