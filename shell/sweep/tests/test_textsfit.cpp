// Every text a window shows stands whole in its control: the German words
// are wider than the characters the layouts count, so each place is measured
// with the font it is shown in (QFontMetrics) against the control's or the
// column's room. The windows are the real ones on the shipped data set with
// a filled cellar; pictures of them go to the build tree's screenshots/texts/
// to be looked at.
#include "sweep_fixture.h"

#include "barcodes/wbarcodezuordnen.h"
#include "barcodes/wbareti.h"
#include "cellarbook/fwjahrgang.h"
#include "cellarbook/wwein.h"
#include "explorer/wexplorer.h"
#include "framework/smartcontrols.h"
#include "pictures/hotspotpicture.h"
#include "reports/registration.h"
#include "runtime/core/strings.h"
#include "runtime/gui/treeview.h"
#include "shell/services/nxreg.h"
#include "shell/services/globals.h"
#include "tasting/deguactivebmp.h"
#include "tasting/wdegu.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTableView>

#include <cmath>
#include <optional>

namespace {

using rt::Value;

const QString kWine = QString::fromUtf8("Dorsheimer Goldloch Riesling Alte Reben 00");
const QString kProducer = QString::fromUtf8("Weingut Schlossgut Diel");
const QString kSeller = QString::fromUtf8("Weinhandlung Rebstock & Söhne");

int widthOf(const QFont& font, const QString& text) {
  return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// Why `text` is not shown whole in the item view (a header caption or a
// cell), or nothing when it is; "not found" when the view does not show it.
std::optional<QString> cutInView(QAbstractItemView* view, const QString& text) {
  QHeaderView* header = nullptr;
  if (auto* table = qobject_cast<QTableView*>(view)) header = table->horizontalHeader();
  if (auto* tree = qobject_cast<QTreeView*>(view)) header = tree->header();
  QAbstractItemModel* model = view->model();
  for (int c = 0; c < model->columnCount(); ++c) {
    if (!header || header->isSectionHidden(c) || header->isHidden()) continue;
    if (model->headerData(c, Qt::Horizontal).toString() != text) continue;
    // The header elides its caption to the label's room of the section.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = QRect(0, 0, header->sectionSize(c), header->height());
    option.text = text;
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
      option.sortIndicator = QStyleOptionHeader::SortDown;
    const int room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
    for (const QString& line : text.split(u'\n'))
      if (QFontMetrics(header->font()).horizontalAdvance(line) > room)
        return QString("Kopf \"%1\": %2 > %3").arg(text).arg(QFontMetrics(header->font()).horizontalAdvance(line)).arg(room);
    return std::nullopt;
  }
  // Cells: the text with the style's margins (and the image beside it)
  // against the cell's rectangle.
  std::vector<QModelIndex> pending{QModelIndex()};
  while (!pending.empty()) {
    const QModelIndex parent = pending.back();
    pending.pop_back();
    for (int r = 0; r < model->rowCount(parent); ++r)
      for (int c = 0; c < model->columnCount(parent); ++c) {
        const QModelIndex index = model->index(r, c, parent);
        if (c == 0 && model->hasChildren(index)) pending.push_back(index);
        if (index.data().toString().trimmed() != text.trimmed()) continue;
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.decorationSize = view->iconSize();
        const int need = view->itemDelegate()->sizeHint(option, index).width();
        const int room = view->visualRect(index).width();
        if (need > room) return QString("Zelle \"%1\": %2 > %3").arg(text).arg(need).arg(room);
        return std::nullopt;
      }
  }
  return QString("\"%1\" nicht gefunden").arg(text);
}

// The same for a plain control: a drop-down list's every item, a label's
// or a button's text.
std::optional<QString> cutInControl(QWidget* control, const QString& text) {
  const QFontMetrics fm(control->font());
  int room = 0;
  if (auto* view = qobject_cast<QAbstractItemView*>(control)) return cutInView(view, text);
  if (auto* box = qobject_cast<QComboBox*>(control)) {
    if (box->findText(text) < 0) return QString("\"%1\" nicht in der Liste").arg(text);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    if (label->text() != text) return QString("zeigt \"%1\"").arg(label->text());
    room = label->contentsRect().width();
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    if (button->text() != text) return QString("zeigt \"%1\"").arg(button->text());
    // The room beside the check mark.
    const int mark = button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                     button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    room = button->width() - mark;
  }
  if (fm.horizontalAdvance(text) > room) return QString("\"%1\": %2 > %3").arg(text).arg(fm.horizontalAdvance(text)).arg(room);
  return std::nullopt;
}

// One place: a control and the texts it must show whole.
struct Place {
  QWidget* control;
  QStringList texts;
};

QWidget* named(QWidget* window, const char* name) {
  QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(name));
  EXPECT_TRUE(control) << name;
  return control;
}

class TextsFit : public SweepRoad {
 protected:
  void SetUp() override {
    SweepRoad::SetUp();
    start();
    fillCellar();
  }

  // Five wines of one estate whose names differ only at their end; two
  // purchases in bottles with long names, a consumption, a tasting and a
  // barcode of the first wine's vintage.
  void fillCellar() {
    addRows("VERKAEUF", {{{"V_ID", Value(1)}, {"NAME", Value(kSeller)}}});
    addRows("HERSTELL", {{{"H_ID", Value(1)}, {"NAME", Value(kProducer)}, {"L_ID", Value(20)}}});
    std::vector<Row> wines;
    for (int i = 1; i <= 5; ++i)
      wines.push_back({{"W_ID", Value(i)}, {"NAME", Value(kWine + QString::number(i))}, {"MINMENGE", Value(6)},
                       {"WT_ID", Value(2)}, {"H_ID", Value(1)}, {"L_ID", Value(20)}, {"A_ID", Value(115)}});
    addRows("WEINSTAM", wines);
    addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2009)}, {"TREIF_VON", Value(2012)}, {"TREIF_BIS", Value(2030)},
                          {"ALKOHOL", Value(12.5)}, {"STERNE", Value("****")}, {"LAGERPLATZ", Value("Regal A")}}});
    addRows("LAGER", {{{"W_ID", Value(1)}, {"JAHR", Value(2009)}, {"FL_ID", Value(12)}, {"MENGE", Value(5)}, {"AKTPREIS", Value(29.5)}},
                      {{"W_ID", Value(1)}, {"JAHR", Value(2009)}, {"FL_ID", Value(25)}, {"MENGE", Value(1)}, {"AKTPREIS", Value(290)}}});
    addRows("KAUF", {{{"W_ID", Value(1)}, {"JAHR", Value(2009)}, {"FT_ID", Value(12)}, {"V_ID", Value(1)}, {"MENGE", Value(6)},
                      {"PREIS", Value(29.5)}, {"GEKAUFT", Value(rt::Date::fromYmd(2009, 12, 27))}},
                     {{"W_ID", Value(1)}, {"JAHR", Value(2009)}, {"FT_ID", Value(25)}, {"V_ID", Value(1)}, {"MENGE", Value(1)},
                      {"PREIS", Value(290)}, {"GEKAUFT", Value(rt::Date::fromYmd(2010, 1, 1))}}});
    addRows("KONSUMAT", {{{"W_ID", Value(1)}, {"JAHR", Value(2009)}, {"FT_ID", Value(12)}, {"MENGE", Value(1)},
                          {"AUSGANG", Value(rt::Date::fromYmd(2011, 1, 1))}}});
    addRows("DEGU", {{{"D_ID", Value(1)}, {"W_ID", Value(1)}, {"JAHR", Value(2009)}, {"DATUM", Value(rt::Date::fromYmd(2011, 1, 1))},
                      {"ANLASS", Value("Geburtstag")}, {"I_WEIN", Value(kWine + "1")}}});
    addRows("EAN", {{{"W_ID", Value(1)}, {"JAHR", Value(2009)}, {"FT_ID", Value(12)}, {"BARCODE", Value("2000000000015")}}});
  }

  static void picture(QWidget* window, const QString& name) {
    settle();
    const QString dir = QString(KELL_BINARY_DIR) + "/screenshots/texts/";
    QDir().mkpath(dir);
    EXPECT_TRUE(window->grab().save(dir + name + ".png")) << name.toStdString();
  }

  // Every place shows its texts whole.
  static void expectWhole(const std::vector<Place>& places) {
    for (const Place& p : places) {
      ASSERT_TRUE(p.control);
      for (const QString& text : p.texts) {
        const std::optional<QString> cut = cutInControl(p.control, text);
        EXPECT_FALSE(cut) << p.control->objectName().toStdString() << ": " << cut.value_or(QString()).toStdString();
      }
    }
  }

  template <class W>
  W* open(int id, const char* command, const char* symbol) {
    w->dispatchCommand(id, command);
    settle();
    auto* window = qobject_cast<W*>(w->IFCHILDWINDOW(symbol));
    EXPECT_TRUE(window) << openWindows();
    if (auto* child = qobject_cast<rt::CHILDAPPWINDOW*>(window); child && child->subWindow())
      child->subWindow()->showNormal();
    settle();
    return window;
  }
};

TEST_F(TextsFit, TheWineWindowItsPurchasesAndTastings) {
  WWEIN* wine = open<WWEIN>(16873, "WWEIN", "_WWEIN");
  ASSERT_TRUE(wine);
  // The sort box in the main window's toolbar: every order's caption.
  QComboBox* orders = wine->orderBox();
  ASSERT_TRUE(orders);
  for (int i = 0; i < orders->count(); ++i) {
    const std::optional<QString> cut = cutInControl(orders, orders->itemText(i));
    EXPECT_FALSE(cut) << cut.value_or(QString()).toStdString();
  }
  expectWhole({{named(wine, "WJAHRGANG"),
                 {"Jahrgang", "Trinkreif ab", "Trinkreif bis", "% Alkohol", "Bewertung", "Bestand", "2009"}}});
  picture(w.get(), "weinfenster");

  wine->vintagesPage()->SELECTTAB("FWKAEUFE");
  settle();
  expectWhole({{named(wine, "WKAEUFE"),
                {"Datum", "27.12.2009", "01.01.2010", kSeller, "Flasche 0,75 l", "Jeroboam (Champagne) 3,0 l", "Bemerkung"}}});
  picture(wine->subWindow(), "weinfenster-kaeufe");
  wine->vintagesPage()->SELECTTAB("FWVERBRAUCH");
  settle();
  expectWhole({{named(wine, "WVERBRAUCH"), {"01.01.2011", "Flasche 0,75 l"}}});

  wine->SELECTTAB("FWWEINDEGU");
  settle();
  expectWhole({{named(wine, "WWEINDEGU"), {"Datum", "01.01.2011", "Jahrgang", "Geburtstag"}}});
  picture(wine->subWindow(), "weinfenster-degustationen");
}

TEST_F(TextsFit, TheExplorersHeadersAndNamesKeepingTheStoredWidths) {
  WEXPLORER* explorer = open<WEXPLORER>(16941, "WEXPLORER", "_WEXPLORER");
  ASSERT_TRUE(explorer);
  rt::TREEVIEW* tree = explorer->TREEVIEW();
  ASSERT_TRUE(tree->SELECTITEM("WEIN_1"));
  tree->expandAll();
  settle();
  QStringList names;
  for (int i = 1; i <= 5; ++i) names << kWine + QString::number(i);
  expectWhole({{explorer->LISTVIEW(), {"Jahrgang", "Bestand", "Trinkreif ab", "Trinkreif bis", QString::fromUtf8("Qualität"),
                                       "Alkohol %", "Lagerort", "2009", "12.5"}},
               {tree, names + QStringList{kWine + "1/2009"}}});  // the tasting under the vintage
  picture(explorer->subWindow(), "explorer");

  ASSERT_TRUE(tree->SELECTITEM("JAHR_000012009"));
  settle();
  expectWhole({{explorer->LISTVIEW(), {"Datum", "27.12.2009", "01.01.2011", "Jeroboam (Champagne) 3,0 l"}}});
  ASSERT_TRUE(tree->SELECTITEM("WEINKELLER"));
  settle();
  expectWhole({{explorer->LISTVIEW(), {"Weinname", "Produzent", "Bestand", kWine + "1", kProducer}}});

  // Shown wider for their texts, the columns keep the widths of their sets:
  // the vintage list's, copied back when the cellar list came, are stored
  // as they were.
  explorer->close();
  settle();
  NXREGKEY key(REGKEYROOT + PRODUKTNAME + "\\Explorer\\WEIN");
  key.OPEN();
  for (const auto& [name, width] : {std::pair{"JAHRGANG", 8}, {"TREIFVON", 8}, {"STERNE", 7}, {"ALKOHOL", 8}}) {
    NXREGVALUE v(&key, Value(QString::fromLatin1(name)), Value(0), Value(4));
    v.READ();
    EXPECT_EQ(v.DATA().toNumber(), width) << name;
  }
  key.CLOSE();
}

TEST_F(TextsFit, TheBarcodeAssignmentAndTheLabelList) {
  WBARCODEZUORDNEN assignment(w.get(), "4000000000006");
  assignment.setWindowModality(Qt::NonModal);  // looked at, not waited for
  assignment.show();
  settle();
  expectWhole({{named(&assignment, "WEINBROWSER"),
                {"Jg.", "2009", "Auszeichnung", QString::fromUtf8("VDP.Grosses Gewächs"), kWine + "1", "Flasche 0,75 l"}}});
  picture(&assignment, "barcode-zuordnen");
  assignment.close();

  QWidget* sheet = open<QWidget>(16897, "WBARETI", "_WBARETI");
  ASSERT_TRUE(sheet);
  auto* list = sheet->findChild<ZIMOSLISTBOX*>("W_ID");
  ASSERT_TRUE(list);
  ASSERT_GT(list->count(), 0);
  // The copy count in a column of its own, right of each position's text.
  const QFontMetrics fm(list->font());
  for (int i = 0; i < list->count(); ++i) {
    const QString text = list->item(i)->text();
    ASSERT_TRUE(text.contains('\t')) << text.toStdString();
    EXPECT_LT(fm.horizontalAdvance(text.section('\t', 0, 0)), list->tabColumnPixels()) << text.toStdString();
    EXPECT_GE(list->tabColumnPixels(), list->tabStopPixels());
  }
  picture(sheet, "etiketten");
}

TEST_F(TextsFit, TheBookingOutShowsTheStartOfTheWinesName) {
  QWidget* out = open<QWidget>(16875, "WLAGAUS", "_WLAGAUS");
  ASSERT_TRUE(out);
  choose(out, "W_ID", kWine + "1");
  choose(out, "JAHR", "2009");
  choose(out, "FT_ID", "Flasche 0,75 l");
  auto* name = out->findChild<QLineEdit*>("WEIN");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), kWine + "1");
  // Longer than the field: the start shows.
  EXPECT_GT(name->fontMetrics().horizontalAdvance(name->text()), name->width());
  EXPECT_EQ(name->cursorPosition(), 0);
  picture(out, "ausbuchen");
}

TEST_F(TextsFit, ThePrintOptionsOfEveryList) {
  int shown = 0;
  QString current;
  DLGPRINTOPTION::setRunner([&](DLGPRINTOPTION& dialog) {
    ++shown;
    dialog.setWindowModality(Qt::NonModal);  // looked at, not waited for
    dialog.show();
    settle();
    // The captions of the filter rows, the switches and the choices.
    std::vector<Place> places;
    for (QWidget* c : dialog.findChildren<QWidget*>()) {
      if (!c->isVisibleTo(&dialog)) continue;
      if (auto* label = qobject_cast<QLabel*>(c); label && label->text() != "--") places.push_back({c, {label->text()}});
      if (auto* button = qobject_cast<QAbstractButton*>(c); button && button->isCheckable())
        places.push_back({c, {button->text()}});
    }
    EXPECT_GT(places.size(), 3u);
    expectWhole(places);
    if (current == "REP_VERBRAUCH") picture(&dialog, "druckoptionen");  // "... Bemerkung beginnt mit:"
    dialog.PB_CANCEL();
  });
  for (const ListReportDef& list : listReportDefinitions()) {
    current = list.symbol;
    w->createClass(list.symbol);
    settle();
  }
  EXPECT_EQ(shown, int(listReportDefinitions().size()));
}

TEST_F(TextsFit, TheHoverBubbleFitsItsTextAndGoesWithThePointer) {
  auto* journal = open<WDEGU>(16874, "WDEGU", "_WDEGU");
  ASSERT_TRUE(journal);
  click(journal, "SHOWAROM");
  DEGUACTIVEBMP* aromas = journal->ACTBMP();
  ASSERT_TRUE(aromas);
  // A hot spot whose text wraps into three lines and more.
  int spot = 0;
  for (int i = 1; i <= aromas->hotSpots().count() && !spot; ++i) {
    const HotSpot& s = aromas->hotSpots().at(i);
    if (rt::MLCount(aromas->GETMESSAGE(s.notiz, s.reaktion), 30, 2, true) >= 3) spot = i;
  }
  ASSERT_GT(spot, 0);
  const HotSpot& s = aromas->hotSpots().at(spot);
  const QPoint at = rt::toQt(rt::POINT{s.x + s.width / 2, s.y - s.height / 2}, aromas->height());
  // The pointer comes to rest over the spot (the move as the window
  // system delivers it to the picture) and the hover timer runs twice.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), aromas->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(aromas, &move);
  ASSERT_TRUE(aromas->handShown());
  aromas->timerTick();
  aromas->timerTick();
  ASSERT_TRUE(aromas->bubbleShown());
  BUBBLETIP* bubble = aromas->bubble();
  ASSERT_GE(bubble->lineCount(), 3);
  const QFontMetrics fm(bubble->font());
  for (int i = 1; i <= bubble->lineCount(); ++i)
    EXPECT_LE(fm.horizontalAdvance(rt::RTrim(bubble->line(i))), bubble->width() - 2 * BUBBLETIP::kMargin) << i;
  // The last line's descenders inside the bubble.
  EXPECT_GE(bubble->height(), bubble->lineCount() * fm.height() + 2 * BUBBLETIP::kMargin);
  picture(aromas, "bubble");
  // The pointer leaves the picture: the bubble goes, and no rest brings it back.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(aromas, &leave);
  EXPECT_FALSE(aromas->bubbleShown());
  EXPECT_FALSE(bubble->isVisible());
  aromas->timerTick();
  aromas->timerTick();
  EXPECT_FALSE(aromas->bubbleShown());
  aromas->close();
  settle();
}

}  // namespace
