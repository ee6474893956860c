// The explorer's window, its tree and the node vocabulary.
#include "explorer_fixture.h"

using namespace xtest;

namespace {

// One line per node, depth first: indentation, name, caption, image,
// selected image ("-" when none is set), "B" for bold.
void dump(const rt::TREEVIEW* tree, const QString& name, int depth, QStringList& out) {
  const rt::TREEVIEWITEM item = *tree->GETITEM(name);
  out << QString(depth * 2, ' ') + QString("%1 | %2 | %3 | %4%5")
                                        .arg(item.NAMESYM, item.CAPTION)
                                        .arg(item.IMAGEINDEX)
                                        .arg(item.SELECTEDIMAGEINDEX ? QString::number(*item.SELECTEDIMAGEINDEX) : "-")
                                        .arg(item.BOLD ? " | B" : "");
  for (const QString& child : tree->childNames(name)) dump(tree, child, depth + 1, out);
}

}  // namespace

TEST(ExplorerNodes, NodeTypesOfNodeNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"JAHR_000122003", "JAHRGANG"}, {"WEIN_12", "WEIN"},         {"TRAUSATZ_12", "TRAUBENSATZ"},
      {"DEGU_345", "DEGUDET"},        {"WEDE_345", "DEGUDET"},     {"WDEG_000122003", "DEGU"},
      {"TRAUBEN_1", "SYNONYME"},      {"LAND_1", "GEBIETE"},       {"DEGU", "DEGU"},
      {"LAND", "LAND"},               {"TRAUBEN", "TRAUBEN"},      {"WEINKELLER", "WEINKELLER"},
      {"MAIN", "MAIN"},               {"SPEISEN", "SPEISEN"},      {"wein_3", "WEIN"},
      {"", ""},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(CHANGESYMMESSAGE(name), QString(type)) << name;
}

TEST_F(ExplorerTest, TheTreeHoldsTheFixedAndTheDataNodesInOrder) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  QStringList out;
  dump(x->TREEVIEW(), "MAIN", 0, out);
  const QStringList expected = {
      "MAIN | Kellaris | 0 | 14 | B",
      "  WEINKELLER | Weinkeller | 1 | 15",
      "    WEIN_41 | Amarone | 0 | 14",
      "    WEIN_31 | A|3 Sterne | 0 | 14",
      "      JAHR_000312011 | 2011 | 5 | 19",
      "    WEIN_7 | Barolo | 0 | 14",
      "      JAHR_000071999 | 1999 | 5 | 19",
      "        WDEG_000071999 | Degustation | 6 | 20",
      "          WEDE_350 | Barolo/1999 | 6 | 20",
      "    WEIN_12 | Chianti | 0 | 14",
      "      TRAUSATZ_12 | Traubensatz | 4 | 18",
      "      JAHR_000122003 | 2003 | 5 | 19",
      "        WDEG_000122003 | Degustation | 6 | 20",
      "          WEDE_345 | Chianti/2003 | 6 | 20",
      "          WEDE_346 | Chianti/2003 | 6 | 20",
      "      JAHR_000122004 | 2004 | 5 | 19",
      "    WEIN_5 | Chianti Classico | 0 | 14",
      "    WEIN_42 | Dolcetto | 0 | 14",
      "    WEIN_50 | Merlot | 0 | 14",
      "    WEIN_51 | Merlot | 0 | 14",
      "    WEIN_30 | Rot|Weiss | 0 | 14",
      "      JAHR_000302010 | 2010 | 5 | 19",
      "    WEIN_40 | Zweigelt | 0 | 14",
      "  DEGU | Degustationsjournal | 3 | 17",
      "    DEGU_350 | Barolo/1999 | 6 | 20",
      "    DEGU_347 | Chianti/2001 | 6 | 20",
      "    DEGU_345 | Chianti/2003 | 6 | 20",
      "    DEGU_346 | Chianti/2003 | 6 | 20",
      "  TRAUBEN | Trauben | 4 | 18",
      "    TRAUBEN_2 | Chardonnay | 4 | -",
      "    TRAUBEN_3 | Merlot | 4 | -",
      "    TRAUBEN_1 | Sangiovese | 18 | -",
      "  LAND | Land | 14 | 28",
      "    LAND_2 | Frankreich | 14 | 28",
      "    LAND_1 | Italien | 14 | 28",
      "  FLASCHEN | Flaschen-Typen | 9 | 23",
      "  AUSZEICHNUNGEN | Auszeichnungen | 2 | 16",
      "  HERSTELLER | Hersteller | 7 | 21",
      "  VERKAEUFER | Verkäufer | 8 | 22",
      "  WEINTYP | Wein-Typen | 10 | 24",
      "  FARBE | Farbe/Aussehen | 12 | 26",
      "  BESCHREIBUNG | Beschreibungen | 13 | 27",
      "  SPEISEN | Speisen | 11 | 25",
  };
  EXPECT_EQ(out, expected);
  EXPECT_EQ(x->TREEVIEW()->childNames(""), QStringList{"MAIN"});
  EXPECT_TRUE(x->TREEVIEW()->rowOf("MAIN")->isExpanded());
  EXPECT_EQ(x->CAPTION(), "Kellaris Explorer");
  EXPECT_EQ(x->NAMESYM(), "_WEXPLORER");
  EXPECT_EQ(hyperLabelOf(x).CAPTION(), "Wein-Explorer");
  EXPECT_EQ(hyperLabelOf(x).DESCRIPTION(), "Navigiert durch Ihren Weinkeller");
  EXPECT_EQ(hyperLabelOf(x).HELPCONTEXT(), "IDH_Explorer__31");
  // The tree pane takes the focus and its first node with it: the root,
  // which lists nothing and has no columns.
  EXPECT_EQ(x->SYMMESSAGE(), "MAIN");
  EXPECT_EQ(x->LISTVIEW()->ITEMCOUNT(), 0);
  EXPECT_EQ(x->LISTVIEW()->COLUMNCOUNT(), 0);
  EXPECT_EQ(x->imageList().count(), 28);
  EXPECT_EQ(x->iconOffset(), 14);
}

// The tree fills a branch when it is opened: a wine's vintages and
// tastings are not read before, and come in their order when the user opens
// the wine with the keyboard; a wine without children stops offering to
// open. A node looked for by name is filled with what lies above it.
TEST_F(ExplorerTest, ABranchIsFilledWhenItIsOpened) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  rt::TREEVIEW* tree = x->TREEVIEW();
  EXPECT_TRUE(tree->childrenPending("WEINKELLER"));
  EXPECT_EQ(tree->itemCount(), 13 + 3 + 2);  // fixed nodes, grapes, countries
  tree->setFocus();
  select(x, "WEINKELLER");
  QTest::keyClick(tree, Qt::Key_Right);  // opens "Weinkeller"
  ASSERT_TRUE(tree->rowOf("WEINKELLER")->isExpanded());
  ASSERT_EQ(tree->rowOf("WEINKELLER")->childCount(), 10);
  QTreeWidgetItem* chianti = tree->rowOf("WEIN_12");
  EXPECT_TRUE(tree->childrenPending("WEIN_12"));
  EXPECT_EQ(chianti->childCount(), 0);
  EXPECT_EQ(chianti->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  select(x, "WEIN_12");
  QTest::keyClick(tree, Qt::Key_Right);
  QStringList below;
  for (int i = 0; i < chianti->childCount(); ++i) below << chianti->child(i)->text(0);
  EXPECT_EQ(below, (QStringList{"Traubensatz", "2003", "2004"}));
  EXPECT_EQ(tree->childNames("WDEG_000122003"), (QStringList{"WEDE_345", "WEDE_346"}));
  EXPECT_EQ(x->SYMMESSAGE(), "WEIN");  // the list follows the selection as before
  // A wine without children: opened, it shows no children and no more sign.
  select(x, "WEIN_42");
  QTest::keyClick(tree, Qt::Key_Right);
  EXPECT_EQ(tree->rowOf("WEIN_42")->childCount(), 0);
  EXPECT_EQ(tree->rowOf("WEIN_42")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  EXPECT_FALSE(tree->childrenPending("WEIN_42"));

  // Looked for by name: a tasting of a vintage and one of the journal.
  tree->DELETEALL();
  x->TVREFRESH();
  ASSERT_TRUE(tree->GETITEM("WEDE_350"));
  EXPECT_EQ(tree->parentName("WEDE_350"), "WDEG_000071999");
  EXPECT_EQ(tree->parentName("WDEG_000071999"), "JAHR_000071999");
  EXPECT_TRUE(tree->childrenPending("DEGU"));
  select(x, "DEGU_347");
  EXPECT_EQ(tree->currentItem()->text(0), "Chianti/2001");
  EXPECT_FALSE(tree->GETITEM("WEDE_999"));
  EXPECT_FALSE(tree->GETITEM("JAHR_000122099"));
}
