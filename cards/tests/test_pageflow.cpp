// The page flow of both cards on the recording surface: which section lands
// on which page and line, the end rules, moved sections, sections taller
// than a page, the label's room.
#include "cardfixture.h"

#include <QImage>

namespace {
using Kind = rt::RecordingSurface::Kind;

// The recording surface's A4 page: canvas 4800 x 6814; Arial 8 "E" is 73
// high, so L = 77 and M = 2 x 40.
constexpr int H = 6814, L = 77, M = 80;

struct Landmark {
  QString text;
  int page;
  int y;
};

QString lines(int n, const QString& stem) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << stem + QString::number(i);
  return out.join("\r\n");
}
}  // namespace

class PageFlow : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    add("FLASCHEN", {{{"FT_ID", 1}, {"BEZEICHNUN", "0.75 l"}}});
    add("HERSTELL", {{{"H_ID", 1}, {"NAME", "Weingut"}}});
    add("LAND", {{{"L_ID", 1}, {"BEZEICHNUN", "Schweiz"}}});
    add("TRAUBEN", {{{"T_ID", 1}, {"NAME", "Pinot Noir"}}});
  }
  // The wine with `stock` positions, `purchases` purchases, `tastings`
  // tastings and a remark of `remarkLines` lines.
  void cellar(int stock, int purchases, int tastings, int remarkLines, int descriptionLines = 0) {
    wine(1, "Dôle du Valais",
         {{"H_ID", 1}, {"L_ID", 1}, {"NOTIZEN", lines(remarkLines, "Notiz ")}, {"GRAFIKFILE", "DOLE.BMP"}});
    add("TRAUSATZ", {{{"W_ID", 1}, {"T_ID", 1}, {"ANTEIL", 100}}});
    std::vector<FieldValues> rows;
    for (int i = 0; i < stock; ++i) rows.push_back({{"W_ID", 1}, {"JAHR", 1700 + i}, {"FL_ID", 1}, {"MENGE", 1}});
    add("LAGER", rows);
    rows.clear();
    for (int i = 0; i < purchases; ++i)
      rows.push_back({{"W_ID", 1}, {"JAHR", 2000 + i}, {"FT_ID", 1}, {"MENGE", 1}, {"PREIS", 10}});
    add("KAUF", rows);
    rows.clear();
    for (int i = 0; i < tastings; ++i)
      rows.push_back({{"D_ID", i + 1}, {"W_ID", 1}, {"JAHR", 2010}, {"ANLASS", "Probe"},
                      {"BESCHREIBU", i == 0 ? lines(descriptionLines, "Eindruck ") : QString()}});
    add("DEGU", rows);
  }
  void wineCard(std::vector<bool> flags) {
    WEINKARTE card("Weinkarte", w.get(), w->PRINTINGDEVICE(), 1, flags);
    card.START();
  }
  void tastingCard(std::vector<bool> flags) {
    DEGUKARTE card("Degukarte", w.get(), w->PRINTINGDEVICE(), 1, 1, flags);
    card.START();
  }
  // Every drawing lies on the canvas: nothing below its lower edge.
  void expectNothingBelowTheCanvas() {
    for (const auto& op : rec->ops) {
      if (op.kind == Kind::Text || op.kind == Kind::Rect) {
        EXPECT_GE(op.at.y, 0) << op.text.toStdString();
      }
      if (op.kind == Kind::Line) {
        EXPECT_GE(std::min(op.at.y, op.to.y), 0);
      }
    }
  }
  void expectLandmarks(const char* name, const std::vector<Landmark>& marks) {
    for (const Landmark& m : marks) {
      const auto* op = text(m.text);
      ASSERT_NE(op, nullptr) << name << ": " << m.text.toStdString();
      EXPECT_EQ(op->page, m.page) << name << ": " << m.text.toStdString();
      EXPECT_EQ(op->at.y, m.y) << name << ": " << m.text.toStdString();
    }
  }
  // The header of every page: version and owner, date and page number.
  void expectHeaders() {
    for (int p = 1; p <= rec->pages(); ++p) {
      const auto texts = rec->texts(p);
      ASSERT_GE(texts.size(), 2u);
      EXPECT_EQ(texts[0].text, "Kellaris 5.30/Jürg Müller");
      EXPECT_EQ(texts[0].at, (rt::POINT{M, H - 2 * L}));
      EXPECT_EQ(texts[1].text, QString("15.05.2024 / Seite: %1").arg(p));
      EXPECT_EQ(texts[1].pointSize, 8);
    }
  }
};

// Flags of the wine card: style, origin, grapes, remarks, vintages,
// barcodes, purchases, tastings, label.
TEST_F(PageFlow, WineCardScenarios) {
  // Page 1 after the header (H - 2L) and the title (one row of 127 at
  // H - 4L): Y = H - 6L = 6352.
  const int afterTitle = H - 6 * L;
  struct Scenario {
    const char* name;
    int stock, purchases, tastings, remarks;
    std::vector<bool> flags;
    int pages;
    std::vector<Landmark> marks;
    int lastPageTexts = -1;  // texts on the last page, when it matters
  };
  const std::vector<Scenario> scenarios{
      {"defaults: descriptions, remarks, vintages on page 1",
       2, 0, 0, 2,
       {true, true, true, true, true},
       1,
       {{"Dôle du Valais", 1, H - 4 * L},
        {"Hersteller:", 1, afterTitle},
        {"Land:", 1, afterTitle - 3 * 91 - 2 * L},
        {"Traubensorten:", 1, afterTitle - 6 * 91 - 4 * L},
        {"Anmerkungen:", 1, afterTitle - 6 * 91 - 6 * L},
        // Remarks of two rows end 3L above the next block's title.
        {"Lagerdaten", 1, afterTitle - 7 * 91 - 9 * L},
        {"Trink", 1, afterTitle - 7 * 91 - 10 * L}}},
      {"no box ticked: header and title only", 5, 5, 5, 5, {}, 1, {}, 3},
      {"vintages end above 3L, purchases moved whole",
       81, 2, 0, 0,
       {false, false, false, false, true, false, true},
       2,
       {{"Lagerdaten", 1, afterTitle}, {"Einkaufsdaten", 2, H - 3 * L}, {"gekauft", 2, H - 4 * L}}},
      {"vintages end within 3L: purchases on a new page",
       83, 2, 0, 0,
       {false, false, false, false, true, false, true},
       2,
       {{"Lagerdaten", 1, afterTitle}, {"Einkaufsdaten", 2, H - 3 * L}, {"gekauft", 2, H - 4 * L}}},
      {"vintages end within 3L, nothing after: a last page with the header only",
       83, 0, 0, 0,
       {false, false, false, false, true},
       2,
       {{"Lagerdaten", 1, afterTitle}},
       2},
      {"remarks end within 4L: the purchases on a new page",
       0, 1, 0, 68,
       {false, false, false, true, false, false, true},
       2,
       {{"Anmerkungen:", 1, afterTitle}, {"Einkaufsdaten", 2, H - 3 * L}, {"gekauft", 2, H - 4 * L}}},
      {"remarks taller than the room left start on page 2 and end within 4L",
       0, 0, 0, 70,
       {false, false, false, true},
       3,
       {{"Anmerkungen:", 2, H - 4 * L}, {"Notiz 1", 2, H - 4 * L}, {"Notiz 70", 2, H - 4 * L - 69 * 91}}},
      {"tastings are the last block: nothing tested after them",
       0, 0, 3, 0,
       {false, false, false, false, false, false, false, true},
       1,
       {{"Degustationsdaten", 1, afterTitle}, {"Notizen (gekürzt)", 1, afterTitle - L}}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    for (const QString t : {"WEINSTAM", "LAGER", "KAUF", "DEGU", "TRAUSATZ"}) {
      for (const char* ext : {".DBF", ".FPT", ".CDX"}) QFile::remove(data + t + ext);
      const gen::TableDef def = t == "WEINSTAM" ? gen::WEINSTAM_DEF()
                                : t == "LAGER"  ? gen::LAGER_DEF()
                                : t == "KAUF"   ? gen::KAUF_DEF()
                                : t == "DEGU"   ? gen::DEGU_DEF()
                                                : gen::TRAUSATZ_DEF();
      QString error;
      ASSERT_TRUE(rt::dbf::Table::create(data + t + ".DBF", def.dbfFields(), catalogueEntryFor(t)->tags, &error));
    }
    cellar(s.stock, s.purchases, s.tastings, s.remarks);
    rec->ops.clear();
    rec->jobs = 0;
    wineCard(s.flags);
    EXPECT_EQ(rec->jobName, "Weinkarte");
    EXPECT_EQ(rec->pages(), s.pages);
    expectHeaders();
    expectLandmarks(s.name, s.marks);
    expectNothingBelowTheCanvas();
    if (s.lastPageTexts >= 0) {
      EXPECT_EQ(int(rec->texts(rec->pages()).size()), s.lastPageTexts);
    }
  }
  EXPECT_TRUE(boxes.shown.empty());
}

// Corrected: a section taller than a page was cut at the lower edge, its
// further rows lost without a word; it goes on over further pages now.
TEST_F(PageFlow, AMovedSectionTallerThanAPageGoesOnOverFurtherPages) {
  cellar(300, 2, 0, 0);
  wineCard({false, false, false, false, true, false, true});
  // From H - 4L = 6506 in rows of 73, 89 rows stand a row above the edge:
  // the two headings and 87 positions a page, on pages 2 to 4, and the last
  // 39 on page 5, where the purchases follow 2L below.
  ASSERT_EQ(rec->pages(), 5);
  expectNothingBelowTheCanvas();
  for (int p = 2; p <= 5; ++p) {
    SCOPED_TRACE(p);
    const std::pair<const char*, int> marks[] = {{"Lagerdaten", H - 3 * L}, {"Trink", H - 4 * L}, {"gang", H - 4 * L - 73}};
    for (const auto& [t, y] : marks) {
      ASSERT_NE(text(t, p), nullptr) << t;
      EXPECT_EQ(text(t, p)->at.y, y) << t;
    }
  }
  std::vector<int> years;
  for (int p = 1; p <= rec->pages(); ++p)
    for (const auto& t : rec->texts(p))
      if (t.at.x == M && (t.text.startsWith("17") || t.text.startsWith("18") || t.text.startsWith("19"))) {
        years.push_back(t.text.toInt());
        EXPECT_GE(t.at.y, 73) << t.text.toStdString();  // a row above the edge
      }
  ASSERT_EQ(years.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(years[size_t(i)], 1700 + i);
  EXPECT_EQ(text("1786")->page, 2);
  EXPECT_EQ(text("1787")->page, 3);
  EXPECT_EQ(text("1787")->at.y, H - 4 * L - 2 * 73);
  EXPECT_EQ(text("1999")->page, 5);
  const int end = H - 4 * L - 40 * 73;
  expectLandmarks("purchases", {{"Einkaufsdaten", 5, end - 2 * L}, {"gekauft", 5, end - 3 * L}});
  // Each page's part of the stock framed of its own; no frame cut open.
  EXPECT_EQ(rec->ofKind(Kind::Rect).size(), 1u + 4u + 1u);  // title, stock parts, purchases
  EXPECT_TRUE(rec->ofKind(Kind::Line).empty());
}

// Corrected: long remarks were moved once and cut; they go on with their
// caption on every page.
TEST_F(PageFlow, LongRemarksGoOnOverFurtherPages) {
  cellar(0, 0, 0, 200);
  wineCard({false, false, false, true});
  // 71 rows of 91 a page from H - 4L: pages 2 and 3 full, 58 on page 4.
  ASSERT_EQ(rec->pages(), 4);
  for (int p = 2; p <= 4; ++p) {
    SCOPED_TRACE(p);
    int captions = 0;
    for (const auto& t : rec->texts(p))
      if (t.text == "Anmerkungen:") {
        ++captions;
        EXPECT_EQ(t.at.y, H - 4 * L);
      }
    EXPECT_EQ(captions, 1);
  }
  for (int i = 1; i <= 200; ++i) {
    const auto* line = text(QString("Notiz %1").arg(i));
    ASSERT_NE(line, nullptr) << i;
    EXPECT_EQ(line->page, 2 + (i - 1) / 71) << i;
    EXPECT_EQ(line->at.y, H - 4 * L - ((i - 1) % 71) * 91) << i;
  }
  EXPECT_EQ(rec->texts(1).size(), 3u);  // header and title
  expectNothingBelowTheCanvas();
}

TEST_F(PageFlow, LabelPictureBesideTheDescriptions) {
  cellar(0, 0, 0, 0);
  QImage image(400, 600, QImage::Format_RGB32);
  image.fill(Qt::darkRed);
  ASSERT_TRUE(image.save(w->LABELPFAD() + "dole.bmp"));
  // With the label the descriptions are 0.3 x (W - M) = 1416 narrower.
  wineCard({true, true, true, false, false, false, false, false, true});
  const int afterTitle = H - 6 * L;
  const auto images = rec->ofKind(Kind::Image);
  ASSERT_EQ(images.size(), 1u);
  // The box: from the first description row down to 2L above the last
  // section's end line; the picture hangs from its top at the right.
  const int lastEnd = afterTitle - 6 * 91 - 4 * L;  // the grapes' one row
  const int boxHeight = afterTitle - (lastEnd - 2 * L) - 2 * L;
  EXPECT_EQ(images[0].at, (rt::POINT{4800 - 1416, H - afterTitle}));
  EXPECT_EQ(images[0].size, GETZOOMEDDIMENSION(400, 600, 1416, boxHeight));
  const auto texts = rec->texts();
  const auto producer =
      std::find_if(texts.begin(), texts.end(), [](const auto& op) { return op.text.startsWith("Weingut"); });
  ASSERT_NE(producer, texts.end());
  EXPECT_EQ(producer->at.x, M + shareOf(4720 - 1416, 300));
  EXPECT_TRUE(boxes.shown.empty());

  // No description section: no room, the warning and no picture.
  rec->ops.clear();
  wineCard({false, false, false, false, false, false, false, false, true});
  EXPECT_TRUE(rec->ofKind(Kind::Image).empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Es war nicht genügend Platz für das EtikettenBild vorhanden !");
  EXPECT_EQ(boxes.shown[0].caption, "Achtung");
}

TEST_F(PageFlow, AWineThatIsNotFound) {
  WEINKARTE card("Weinkarte", w.get(), w->PRINTINGDEVICE(), 77, {true, true, true, true, true, false, true, true});
  card.START();
  // Header, a flat frame where the title would be, the empty record blocks.
  const auto rects = rec->ofKind(Kind::Rect);
  ASSERT_GE(rects.size(), 1u);
  EXPECT_EQ(rects[0].at, (rt::POINT{M - 5, H - 4 * L - 5}));
  EXPECT_EQ(rects[0].size, (rt::DIMENSION{4725, 10}));
  EXPECT_NE(text("Lagerdaten"), nullptr);
  EXPECT_NE(text("Einkaufsdaten"), nullptr);
  EXPECT_EQ(text("Anmerkungen:"), nullptr);
  EXPECT_EQ(rec->pages(), 1);
}

// Flags of the tasting card: style, origin, grapes, remarks, label,
// overview, notes, appearance, bouquet, taste, finish, dishes.
TEST_F(PageFlow, TastingCardScenarios) {
  const int afterTitle = H - 6 * L;
  cellar(0, 0, 1, 0, 53);
  tastingCard({true, true, false, false, false, true, true, true, true, true, true, true});
  ASSERT_EQ(rec->pages(), 2);
  expectHeaders();
  // Overview: 6 rows; the description of 53 lines follows 2L below it and
  // ends within 3L of the edge, so the appearance starts on page 2, one
  // line below the header.
  const int overview = afterTitle - 3 * 91 - 2 * L - 3 * 91 - 2 * L;
  expectLandmarks("default",
                  {{"Hersteller:", 1, afterTitle},
                   {"Land:", 1, afterTitle - 3 * 91 - 2 * L},
                   {"Jahrgang:", 1, overview},
                   {"Beschreibung:", 1, overview - 5 * 91 - 2 * L},
                   {"Eindruck 53", 1, overview - 5 * 91 - 2 * L - 52 * 91},
                   {"Aussehen:", 2, H - 3 * L},
                   {"Bouquet:", 2, H - 3 * L - 91 - 2 * L},
                   {"Passende Speisen:", 2, H - 3 * L - 4 * (91 + 2 * L)}});
  EXPECT_EQ(text("Traubensorten:"), nullptr);
  EXPECT_EQ(text("Anmerkungen:"), nullptr);
  // Every tasting section is framed, the title too.
  EXPECT_EQ(rec->ofKind(Kind::Rect).size(), 8u);
  expectNothingBelowTheCanvas();

  // Everything that can be cleared cleared: title and overview.
  rec->ops.clear();
  tastingCard({false, false, false, false, false, true});
  EXPECT_EQ(rec->pages(), 1);
  EXPECT_EQ(rec->texts().size(), 2u + 1u + 12u);
  expectLandmarks("overview only", {{"Jahrgang:", 1, afterTitle}});

  // The description as the last section ends within 3L: a last page with the header.
  rec->ops.clear();
  tastingCard({true, true, false, false, false, true, true});
  EXPECT_EQ(rec->pages(), 2);
  EXPECT_EQ(rec->texts(2).size(), 2u);
}

// Corrected: a tasting section taller than a page goes on over further
// pages, framed on each, its caption repeated.
TEST_F(PageFlow, ATastingSectionTallerThanAPage) {
  cellar(0, 0, 1, 0, 150);
  tastingCard({false, false, false, false, false, true, true, true});
  // The description moves to page 2 and goes on over pages 3 and 4 (71 rows
  // a page); the appearance follows on page 4.
  ASSERT_EQ(rec->pages(), 4);
  for (int i = 1; i <= 150; ++i) {
    const auto* line = text(QString("Eindruck %1").arg(i));
    ASSERT_NE(line, nullptr) << i;
    EXPECT_EQ(line->page, 2 + (i - 1) / 71) << i;
  }
  for (int p = 2; p <= 4; ++p) {
    const auto texts = rec->texts(p);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.text == "Beschreibung:" && t.at.y == H - 4 * L; }))
        << p;
  }
  const int end = H - 4 * L - 7 * 91;
  expectLandmarks("long", {{"Eindruck 150", 4, end}, {"Aussehen:", 4, end - 2 * L}});
  // Title, overview, three parts of the description, appearance.
  EXPECT_EQ(rec->ofKind(Kind::Rect).size(), 6u);
  expectNothingBelowTheCanvas();
}

// Corrected: description sections that run past page 1 were cut there; they
// go on on page 2, and the label's box reaches the canvas' lower edge of
// page 1 beside them.
TEST_F(PageFlow, DescriptionsPastThePagesFootGoOnAndTheLabelsBoxEndsAtTheEdge) {
  cellar(0, 0, 0, 0);
  std::vector<FieldValues> grapes;
  for (int i = 0; i < 90; ++i) grapes.push_back({{"W_ID", 1}, {"T_ID", 1}, {"ANTEIL", 1}});
  add("TRAUSATZ", grapes);
  QImage tall(100, 1000, QImage::Format_RGB32);
  tall.fill(Qt::darkRed);
  ASSERT_TRUE(tall.save(w->LABELPFAD() + "dole.bmp"));
  wineCard({false, false, true, false, true, false, false, false, true});
  expectNothingBelowTheCanvas();
  const auto images = rec->ofKind(Kind::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].page, 1);
  EXPECT_EQ(images[0].at.y, H - (H - 6 * L));
  EXPECT_EQ(images[0].size, GETZOOMEDDIMENSION(100, 1000, 1416, H - 6 * L));
  // 69 of the 91 grapes in rows of 91 from H - 6L on page 1, the other 22
  // on page 2 below the caption again; the stock follows 2L below them.
  int onFirst = 0, onSecond = 0;
  for (const auto& t : rec->texts())
    if (t.text.startsWith("Pinot Noir")) ++(t.page == 1 ? onFirst : onSecond);
  EXPECT_EQ(onFirst, 69);
  EXPECT_EQ(onSecond, 22);
  const int end = H - 4 * L - 21 * 91;
  expectLandmarks("grapes", {{"Traubensorten:", 1, H - 6 * L}, {"Lagerdaten", 2, end - 2 * L}});
  int captions = 0;
  for (const auto& t : rec->texts(2))
    if (t.text == "Traubensorten:") {
      ++captions;
      EXPECT_EQ(t.at.y, H - 4 * L);
    }
  EXPECT_EQ(captions, 1);
  EXPECT_EQ(rec->pages(), 2);
}
