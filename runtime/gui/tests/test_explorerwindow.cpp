// The split window with its tree and list panes and their image list.
#include "platform/outside/textmetrics.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/explorerwindow.h"
#include "runtime/gui/shellwindow.h"

#include "gui_app.h"

#include <QDate>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

QIcon colour(Qt::GlobalColor c) {
  QPixmap p(16, 16);
  p.fill(c);
  return QIcon(p);
}

}  // namespace

TEST(ListView, CharacterWidthsRoundTripAndAreBounded) {
  testApp();
  const QFont font = QApplication::font();
  // The average of the letters, as the dialog units take it.
  const double avg = platform::averageCharWidth(font);
  EXPECT_NEAR(avg, QFontMetricsF(font).horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52, 0.1);
  for (int chars : {0, 1, 7, 18, 30, 1000}) EXPECT_EQ(rt::pixelsToChars(rt::charsToPixels(chars, font), font), chars);
  EXPECT_EQ(rt::charsToPixels(10, font), std::lround(10 * avg));
  EXPECT_EQ(rt::charsToPixels(4000000000LL, font), std::lround(1000 * avg));  // no overflow
  EXPECT_EQ(rt::charsToPixels(-3, font), 0);
  // Reading back rounds to the nearest character.
  EXPECT_EQ(rt::pixelsToChars(int(std::ceil(10.5 * avg)) - 1, font), 10);
  EXPECT_EQ(rt::pixelsToChars(int(std::ceil(10.5 * avg)) + 1, font), 11);
}

TEST(ListView, ColumnsShowTheirCharactersAndWhatTheirTextsNeed) {
  testApp();
  rt::LISTVIEW list(nullptr);
  list.ADDCOLUMN({"BESTAND", "Bestand", 7, 1});
  list.ADDCOLUMN({"TREIFVON", "Trinkreif ab", 8, 0});
  list.ADDCOLUMN({"DATUM", "Datum", 8, 0});
  list.ADDCOLUMN({"NAME", "Name", 40, 0});
  const QFontMetrics fm(list.font());
  const int padding = platform::itemTextPadding(list);
  // Seven characters of a German word in seven characters' width.
  EXPECT_GE(list.columnWidth(0), fm.horizontalAdvance("Bestand") + padding);
  EXPECT_EQ(list.columnWidth(3), list.columnPixels(40));
  // A caption wider than the width in characters widens its column.
  const QStringList captions{"Bestand", "Trinkreif ab", "Datum", "Name"};
  for (int i = 0; i < 4; ++i)
    EXPECT_GE(list.columnWidth(i), platform::headerSectionNeed(*list.header(), captions[i])) << i;
  EXPECT_GT(list.columnWidth(1), list.columnPixels(8));
  // So do the texts of the rows: a date is ten characters.
  rt::LISTVIEWITEM item;
  item.SETVALUE("DATUM", QDate(2009, 12, 27));
  item.SETTEXT("NAME", "Kurz");
  QTreeWidgetItem* row = list.ADDITEM(item);
  // Measured as they are shown.
  list.show();
  QApplication::processEvents();
  QApplication::processEvents();
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.font = list.font();
  for (int i = 0; i < 4; ++i) {
    const QModelIndex index = list.indexFromItem(row, i);
    EXPECT_GE(list.columnWidth(i), list.itemDelegate()->sizeHint(option, index).width()) << i;
  }
  // The widths given read back as given; one the user changed as the user left it.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(list.GETCOLUMN(i).WIDTH, (std::array{7, 8, 8, 40})[i - 1]) << i;
  list.setColumnWidth(3, list.columnPixels(25));
  EXPECT_EQ(list.GETCOLUMN(4).WIDTH, 25);
  // Emptied, the columns go back to what their captions need.
  const int dateWidth = list.columnWidth(2);
  list.DELETEALL();
  EXPECT_LT(list.columnWidth(2), dateWidth);
  EXPECT_EQ(list.columnWidth(3), list.columnPixels(25));  // the user's width stays
}

TEST(ListView, ColumnsBySymbolRowsWithTextsValuesAndImages) {
  testApp();
  rt::IMAGELIST images(2);
  EXPECT_EQ(images.ADD(colour(Qt::red)), 1);
  EXPECT_EQ(images.ADD(colour(Qt::green)), 2);
  EXPECT_TRUE(images.IMAGE(0).isNull());
  EXPECT_TRUE(images.IMAGE(3).isNull());
  EXPECT_EQ(images.pixmap(2).size(), QSize(16, 16));

  rt::LISTVIEW list(nullptr);
  list.SETSMALLIMAGELIST(&images);
  list.ADDCOLUMN({"name", "Name", 18, 0});
  list.ADDCOLUMN({"BESTAND", "Bestand", 7, 1});
  list.ADDCOLUMN({"DATUM", "Datum", 8, 0});
  EXPECT_EQ(list.columnPosition("Bestand"), 2);
  EXPECT_EQ(list.columnPosition("X"), 0);
  EXPECT_EQ(list.GETCOLUMN(1), (rt::LISTVIEWCOLUMN{"NAME", "Name", 18, 0}));

  rt::LISTVIEWITEM item;
  item.SETTEXT("NAME", "Barolo");
  item.SETVALUE("NAME", QString("Barolo|1"));
  item.SETVALUE("Bestand", 12);  // only a value: shown as text
  item.SETVALUE("DATUM", QDate(2005, 1, 2));
  item.SETTEXT("UNBEKANNT", "x");  // no such column: dropped
  item.setIMAGEINDEX(2);
  QTreeWidgetItem* row = list.ADDITEM(item);
  EXPECT_EQ(row->text(0), "Barolo");
  EXPECT_EQ(row->text(1), "12");
  EXPECT_EQ(row->text(2), "02.01.2005");
  EXPECT_EQ(row->textAlignment(1) & Qt::AlignRight, int(Qt::AlignRight));
  EXPECT_FALSE(row->icon(0).isNull());
  EXPECT_EQ(list.value(row, 1), QVariant(QString("Barolo|1")));

  const auto back = list.GETITEM(1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->TEXT("NAME"), QString("Barolo"));
  EXPECT_FALSE(back->TEXT("BESTAND"));
  EXPECT_EQ(back->VALUE("BESTAND"), QVariant(12));
  EXPECT_EQ(back->IMAGEINDEX(), 2);
  EXPECT_FALSE(list.GETSELECTEDITEM());
  row->setSelected(true);
  EXPECT_EQ(list.GETSELECTEDITEM()->TEXT("NAME"), QString("Barolo"));

  // A deleted column takes its cells along; the others keep their widths.
  list.setColumnWidth(2, list.columnPixels(20));
  const quint64 serial = list.columnSerial(1);
  EXPECT_TRUE(list.DELETECOLUMN(2));
  EXPECT_EQ(list.COLUMNCOUNT(), 2);
  EXPECT_EQ(list.GETCOLUMN(2).NAMESYM, "DATUM");
  EXPECT_EQ(list.GETCOLUMN(2).WIDTH, 20);
  EXPECT_EQ(list.topLevelItem(0)->text(1), "02.01.2005");
  EXPECT_EQ(list.columnSerial(1), serial);
  list.DELETECOLUMN(1);
  list.ADDCOLUMN({"NAME", "Name", 18, 0});
  EXPECT_NE(list.columnSerial(2), serial);  // a new column object
  list.DELETEALL();
  EXPECT_EQ(list.ITEMCOUNT(), 0);
}

TEST(TreeView, UniqueNamesChildrenInOrderAndSelectedImages) {
  testApp();
  rt::IMAGELIST images(3);
  images.ADD(colour(Qt::red));
  images.ADD(colour(Qt::green));
  images.ADD(colour(Qt::blue));
  rt::TREEVIEW tree(nullptr);
  tree.SETIMAGELIST(&images);
  EXPECT_TRUE(tree.ADDITEM("", {"MAIN", "Kellaris", true, 0, 2}));
  EXPECT_TRUE(tree.ADDITEM("MAIN", {"B", "b", false, 1, 3}));
  EXPECT_TRUE(tree.ADDITEM("main", {"A", "a", false, 3, std::nullopt}));
  EXPECT_FALSE(tree.ADDITEM("MAIN", {"a", "again", false, 1, 1}));  // name taken
  EXPECT_FALSE(tree.ADDITEM("NONE", {"C", "c", false, 1, 1}));      // no parent
  EXPECT_EQ(tree.childNames("MAIN"), (QStringList{"B", "A"}));
  EXPECT_EQ(tree.parentName("A"), "MAIN");
  EXPECT_EQ(tree.GETITEM("MAIN"), (rt::TREEVIEWITEM{"MAIN", "Kellaris", true, 0, 2}));
  EXPECT_FALSE(tree.GETITEM("A")->SELECTEDIMAGEINDEX);

  auto colourOf = [&](const QString& name, QIcon::Mode mode) {
    const QIcon icon = tree.rowOf(name)->icon(0);
    return icon.pixmap(QSize(16, 16), mode).toImage().pixelColor(8, 8);
  };
  // Image 0 shows nothing; selected it shows its selected image.
  EXPECT_EQ(colourOf("MAIN", QIcon::Normal).alpha(), 0);
  EXPECT_EQ(colourOf("MAIN", QIcon::Selected), QColor(Qt::green));
  EXPECT_EQ(colourOf("B", QIcon::Selected), QColor(Qt::blue));
  // Without a selected image of its own an item shows its image.
  EXPECT_EQ(colourOf("A", QIcon::Selected), QColor(Qt::blue));

  tree.DELETEALL();
  EXPECT_EQ(tree.itemCount(), 0);
  EXPECT_TRUE(tree.ADDITEM("", {"MAIN", "Kellaris", true, 0, 2}));  // names are free again
}

namespace {

class TestExplorer : public rt::EXPLORERWINDOW {
 public:
  using EXPLORERWINDOW::EXPLORERWINDOW;
  void TREEVIEWSELECTIONCHANGED(const rt::TreeViewSelectionEvent& e) override {
    log << (e.newItem ? e.newItem->NAMESYM : "-") + "<" + (e.oldItem ? e.oldItem->NAMESYM : "-");
  }
  void LISTVIEWCOLUMNCLICK(const rt::ListViewColumnClickEvent& e) override {
    log << QString("click %1 %2").arg(e.position).arg(e.column.NAMESYM);
  }
  QStringList log;
};

class OwnTree : public rt::TREEVIEW {
  Q_OBJECT
 public:
  using TREEVIEW::TREEVIEW;
};

}  // namespace

TEST(ExplorerWindow, PanesByClassSymbolSizesSelectionAndColumnClicks) {
  testApp();
  rt::SHELLWINDOW frame;
  frame.resize(1000, 700);
  frame.show();
  rt::ScopedClassRegistration reg("OWNTREE", [](QWidget* owner) -> QObject* { return new OwnTree(owner); });
  auto* w = new TestExplorer(&frame, false, "OWNTREE", "NOSUCHLIST");
  EXPECT_TRUE(qobject_cast<OwnTree*>(w->TREEVIEW()));
  ASSERT_TRUE(w->LISTVIEW());
  w->setSIZE({600, 400});
  const int inner = w->subWindow()->contentsRect().width() - w->splitter()->handleWidth();
  // Before the first layout the tree pane takes half.
  EXPECT_EQ(w->GETPANESIZE(1).width, inner / 2);
  w->SETPANESIZE({150, 0}, 1);
  EXPECT_EQ(w->GETPANESIZE(1).width, 150);
  EXPECT_EQ(w->GETPANESIZE(2).width, inner - 150);
  w->SHOW();
  EXPECT_EQ(w->GETPANESIZE(1).width, 150);
  w->SETPANESIZE({200, 0}, 1);
  EXPECT_EQ(w->GETPANESIZE(1).width, 200);
  EXPECT_EQ(w->GETPANESIZE(3).width, 0);

  w->TREEVIEW()->ADDITEM("", {"MAIN", "Kellaris", true, 0, 0});
  w->TREEVIEW()->ADDITEM("MAIN", {"LAND", "Land", false, 0, 0});
  w->TREEVIEW()->SELECTITEM("MAIN");
  w->TREEVIEW()->SELECTITEM("LAND");
  w->TREEVIEW()->DELETEALL();  // reports nothing
  EXPECT_EQ(w->log, (QStringList{"MAIN<-", "LAND<MAIN"}));

  w->LISTVIEW()->ADDCOLUMN({"COL_1", "Bezeichnung", 20, 0});
  w->LISTVIEW()->ADDCOLUMN({"COL_2", "Inhalt", 10, 1});
  QHeaderView* head = w->LISTVIEW()->header();
  QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, QPoint(head->sectionViewportPosition(1) + 5, 5));
  EXPECT_EQ(w->log.last(), "click 2 COL_2");

  w->destroyTreeView();
  EXPECT_FALSE(w->TREEVIEW());
  delete w->subWindow();
}

#include "test_explorerwindow.moc"

// Many rows in one insertion are the rows ADDITEM adds one by one: texts,
// alignment, images, values, own texts and the order they were added in.
TEST(ListView, RowsAddedTogetherAreTheRowsAddedOneByOne) {
  testApp();
  rt::IMAGELIST images(1);
  images.ADD(colour(Qt::red));
  std::vector<rt::LISTVIEWITEM> items(3);
  items[0].SETTEXT("NAME", "Barolo");
  items[0].SETVALUE("NAME", QString("Barolo|1"));
  items[0].SETVALUE("BESTAND", 12);
  items[0].setIMAGEINDEX(1);
  items[1].SETVALUE("NAME", QString("Merlot"));
  items[2].SETTEXT("BESTAND", "  3");
  items[2].SETVALUE("BESTAND", 3.0);
  rt::LISTVIEW one(nullptr), together(nullptr);
  for (rt::LISTVIEW* list : {&one, &together}) {
    list->SETSMALLIMAGELIST(&images);
    list->ADDCOLUMN({"NAME", "Name", 18, 0});
    list->ADDCOLUMN({"BESTAND", "Bestand", 7, 1});
  }
  for (const rt::LISTVIEWITEM& item : items) one.ADDITEM(item);
  together.ADDITEMS(items);
  ASSERT_EQ(together.ITEMCOUNT(), 3);
  for (int r = 0; r < 3; ++r) {
    const QTreeWidgetItem* a = one.topLevelItem(r);
    const QTreeWidgetItem* b = together.topLevelItem(r);
    EXPECT_EQ(together.addedIndex(b), r);
    EXPECT_EQ(b->icon(0).isNull(), a->icon(0).isNull()) << r;
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(b->text(c), a->text(c)) << r << c;
      EXPECT_EQ(b->textAlignment(c), a->textAlignment(c)) << r << c;
      EXPECT_EQ(together.value(b, c + 1), one.value(a, c + 1)) << r << c;
    }
    const auto x = one.GETITEM(r + 1), y = together.GETITEM(r + 1);
    for (const char* c : {"NAME", "BESTAND"}) {
      EXPECT_EQ(y->TEXT(c), x->TEXT(c)) << r << c;
      EXPECT_EQ(y->VALUE(c), x->VALUE(c)) << r << c;
    }
    EXPECT_EQ(y->IMAGEINDEX(), x->IMAGEINDEX()) << r;
  }
  // The rows' own cells move with a deleted column; the view sees a change
  // made after the rows were shown.
  EXPECT_TRUE(together.DELETECOLUMN(1));
  EXPECT_EQ(together.GETITEM(3)->TEXT("BESTAND"), QString("  3"));
  EXPECT_EQ(together.GETITEM(1)->VALUE("BESTAND"), QVariant(12));
  EXPECT_FALSE(together.GETITEM(2)->TEXT("BESTAND"));
  together.topLevelItem(1)->setText(0, "7");
  EXPECT_EQ(together.model()->index(1, 0).data().toString(), "7");
  together.ADDITEMS({});
  EXPECT_EQ(together.ITEMCOUNT(), 3);
}
