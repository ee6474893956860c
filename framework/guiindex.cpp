#include "framework/guiindex.h"

#include "framework/windowbase.h"
#include "shell/services/mainwindow.h"

#include <QFontMetrics>

GUIINDEX::GUIINDEX(QWidget* ownerForm, int controlId, const QRect& geometry) : ZIMOBBROWSER(ownerForm, controlId) {
  if (geometry.isValid()) setGeometry(geometry);
  // The form owns its table; the list never closes it.
  setAUTOCLOSE(false);
  setEDITABLE(false);
  setShowGrid(true);
  setBACKGROUND(QBrush(QColor(230, 230, 255)));
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSize(7);
  int rowHeight = 12;
  // The main window's shared index-list font when the form's owner offers it.
  MainWindowAccess* main = nullptr;
  if (auto* form = dynamic_cast<ZIMODATAWINDOWABSTRACT*>(ownerForm))
    main = dynamic_cast<MainWindowAccess*>(form->ownerWidget());
  if (main) {
    f = main->INDEXTREEFONTOBJECT().qfont();
    rowHeight = QFontMetrics(f).height() + 4;
  }
  setGRIDFONT(f);
  setROWHEIGHT(rowHeight);
  setSELECTEDBACKGROUND(QBrush(QColor(128, 128, 196)));
  setCAPTIONHEIGHT(0);
  setHORIZONTALSCROLLBAR(false);
  REFRESH();
  designWidth_ = width();
}

GUIINDEX::~GUIINDEX() = default;

void GUIINDEX::SERVER(rt::DBSERVER* table) { USE(table, false); }

void GUIINDEX::FELD(rt::Symbol field) {
  field_ = field;
  Column first;
  first.length = 32;
  first.field = field;
  ZIMOADDCOLUMNS(first);
  ADDSORTCOLUMN();
}

void GUIINDEX::ADDSORTCOLUMN() {
  rt::DBSERVER* table = SERVER();
  if (!table || field_.isNull()) return;
  const QString expression = table->ORDERINFO(rt::ORDERINFO_EXPRESSION).toString().trimmed();
  rt::Symbol sort = field_;
  if (table->FIELDPOS(expression) > 0) {
    sort = rt::Symbol(expression);
  } else if (const int plus = expression.indexOf(u'+'); plus > 0) {
    const QString head = expression.left(plus).trimmed();
    if (table->FIELDPOS(head) > 0) sort = rt::Symbol(head);
  }
  if (sort == sortSymbol_) return;
  if (COLUMNCOUNT() > 1) REMOVECOLUMN(2);
  const int total = viewport()->width() > 0 ? viewport()->width() : width();
  if (sort == field_) {
    setColumnPixelWidth(GETCOLUMN(1), total);
  } else {
    Column column;
    column.length = 15;
    column.field = sort;
    platform::BDATACOLUMN* second = ZIMOADDCOLUMNS(column);
    setColumnPixelWidth(GETCOLUMN(1), int(total * 0.65));
    setColumnPixelWidth(second, int(total * 0.35));
    const int pos = table->FIELDPOS(sort.name());
    if (table->FIELDINFO(rt::FIELDINFO_TYPE, pos).toString() == QLatin1String("N")) {
      const rt::DATAFIELD* df = table->DATAFIELD(pos);
      second->setPICTURE(QStringLiteral("@B") + (df && df->fieldSpec() ? df->fieldSpec()->PICTURE() : QString()));
    }
    second->setALIGNMENT(Qt::AlignLeft | Qt::AlignVCenter);
  }
  RECALCULATE();
  viewport()->update();
  sortSymbol_ = sort;
}

void GUIINDEX::AVRESIZE(int formWidth) {
  const int w = formWidth - x() - 5;
  if (w > designWidth_) resize(w, height());
}

rt::Value GUIINDEX::NOTIFY(int code, const rt::Value& description) {
  const rt::Value result = ZIMOBBROWSER::NOTIFY(code, description);
  if (code == rt::NOTIFY_FILECHANGE) ADDSORTCOLUMN();
  return result;
}
