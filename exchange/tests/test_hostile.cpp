// Received notes are outside input. A corpus made here: picture names that
// point elsewhere, homepages and mail addresses that are no plain address,
// markup in texts, tables of another layout, a damaged memo file and an
// index without the viewer's tags.
#include "exchange_fixture.h"

#include "exchange/noterules.h"
#include "exchange/wdeguex.h"
#include "framework/dlgbmp.h"
#include "framework/searchwindow.h"
#include "maintenance/indexrebuild.h"
#include "print/printer.h"
#include "shell/services/shellreg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using xt::V;

namespace {

class HostileTest : public ExchangeShell {
 protected:
  WDEGUEX* open() {
    main->dispatchCommand(16946, "WDEGUEX");
    return dynamic_cast<WDEGUEX*>(main->IFCHILDWINDOW("_WDEGUEX"));
  }
  int starts() const {
    int n = 0;
    for (const auto& c : desktop.calls) n += c.what == "start" || c.what == "url";
    return n;
  }
  static std::vector<rt::dbf::DbfField> layoutWith(const std::function<void(std::vector<rt::dbf::DbfField>&)>& change) {
    std::vector<rt::dbf::DbfField> fields = gen::DEGUEXCH_DEF().dbfFields();
    change(fields);
    return fields;
  }
  static void remove(std::vector<rt::dbf::DbfField>& fields, const char* name) {
    std::erase_if(fields, [&](const rt::dbf::DbfField& f) { return f.name == QLatin1String(name); });
  }
  // A received table of these fields with one note.
  void receive(const std::vector<rt::dbf::DbfField>& fields, const FieldValues& note) {
    for (const char* ext : {".DBF", ".CDX", ".FPT"}) QFile::remove(data + "DEGUEXCH" + ext);
    QString error;
    ASSERT_TRUE(rt::dbf::Table::create(data + "DEGUEXCH.DBF", fields, catalogueEntryFor("DEGUEXCH")->tags, &error)
                || rt::dbf::Table::create(data + "DEGUEXCH.DBF", fields, {}, &error))
        << error.toStdString();
    rt::DBSERVER t(data + "DEGUEXCH.DBF");
    ASSERT_TRUE(t.APPEND());
    for (const auto& [field, value] : note) t.FIELDPUT(rt::Symbol(field), value);
    ASSERT_TRUE(t.COMMIT());
  }
};

TEST(NoteRules, HomepagesAndMailAddresses) {
  const std::pair<const char*, const char*> pages[] = {
      {"http://weingut.example/", "http://weingut.example/"},
      {"  www.weingut.example ", "http://www.weingut.example"},
      {"HTTPS://weingut.example/a?b=1", "https://weingut.example/a?b=1"},
      {"file:", ""}, {"file:///etc/passwd", ""}, {"javascript:alert(1)", ""}, {"-new-window", ""},
      {"http://a b", ""}, {"http://", ""}, {"ftp://weingut.example", ""}, {"http://x\tb", ""}};
  for (const auto& [text, url] : pages) EXPECT_EQ(homepageUrl(text), url) << text;
  const std::pair<const char*, const char*> mails[] = {
      {" info@weingut.example ", "info@weingut.example"}, {"a@b.example?attach=/etc/passwd", ""},
      {"a@b.example%3Fattach=x", ""}, {"a@@b", ""}, {"@b", ""}, {"a@", ""}, {"a b@c", ""},
      {"a@b,c@d", ""}, {"<a@b>", ""}, {"a;b@c", ""}};
  for (const auto& [text, address] : mails) EXPECT_EQ(plainMailAddress(text), address) << text;
}

TEST_F(HostileTest, PictureNamesThatPointElsewhereAreNoPictures) {
  // Real pictures where each name would lead.
  const QString absolute = QStringLiteral("/tmp/kx%1.bmp").arg(QCoreApplication::applicationPid() % 100000);
  makePicture(absolute, QSize(20, 20));
  makePicture(exchangePictures + "../x.bmp", QSize(20, 20));
  makePicture(exchangePictures + "a\\b.bmp", QSize(20, 20));
  makePicture(exchangePictures + "ok.bmp", QSize(20, 20));
  makeNotes({{{"DE_ID", V(1)}, {"NAME", V("eins")}, {"GRAFIK", V("../x.bmp")}},
             {{"DE_ID", V(2)}, {"NAME", V("zwei")}, {"GRAFIK", V(absolute)}},
             {{"DE_ID", V(3)}, {"NAME", V("drei")}, {"GRAFIK", V("a\\b.bmp")}},
             {{"DE_ID", V(4)}, {"NAME", V("vier")}, {"GRAFIK", V("..")}},
             {{"DE_ID", V(5)}, {"NAME", V("<b>fett</b><img src=x>")}, {"OWNER", V("<i>Anna</i>")},
              {"GRAFIK", V("ok.bmp")}}});
  ScopedPictureLoads loads;
  WDEGUEX* w = open();
  ASSERT_NE(w, nullptr);
  for (qint64 recno = 1; recno <= 4; ++recno) {
    w->GOTO(recno);
    EXPECT_TRUE(w->pictureControl()->isHidden()) << recno;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->pictureControl()->geometry().center());
    w->ZIMOIMAGEWINDOWCONTROLCLICKED(169);
    auto surface = std::make_shared<rt::RecordingSurface>(QSize(4800, 7000));
    {
      rt::ScopedSurfaceHook hook(surface);
      main->dispatchCommand(16880, "PRINT");
    }
    EXPECT_TRUE(surface->ofKind(rt::RecordingSurface::Kind::Image).empty()) << recno;
  }
  EXPECT_TRUE(loads.paths.isEmpty()) << loads.paths.join(" ").toStdString();
  for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<DLGBMP*>(top), nullptr);

  // Markup stays text: the name, the labels and the picture dialog's title.
  w->GOTO(5);
  EXPECT_EQ(w->nameEdit()->text(), "<b>fett</b><img src=x>");
  EXPECT_EQ(w->fixedText("OWNER")->textFormat(), Qt::PlainText);
  EXPECT_EQ(rt::RTrim(w->fixedText("OWNER")->text()), "<i>Anna</i>");
  EXPECT_FALSE(w->pictureControl()->isHidden());
  EXPECT_EQ(loads.paths, QStringList{exchangePictures + "ok.bmp"});
  w->ZIMOIMAGEWINDOWCONTROLCLICKED(169);
  DLGBMP* dialog = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<DLGBMP*>(top)) dialog = d;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "<b>fett</b><img src=x>");
  dialog->close();
  QFile::remove(absolute);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(HostileTest, HomepagesAndMailGoOutOnlyAsPlainAddresses) {
  touchFile(W + "browser");
  QFile::setPermissions(W + "browser", QFile::ReadOwner | QFile::ExeOwner);
  desktop.executables["DUMMY.HTM"] = W + "browser";
  startMain();
  ASSERT_EQ(main->WWWBROWSER(), W + "browser");
  const char* pages[] = {"http://weingut.example/", "www.weingut.example", "file:", "javascript:alert(1)",
                         "-new-window", "http://a b"};
  const char* mails[] = {"info@weingut.example", "a@b.example?attach=/home/x/.ssh/id_rsa", "a@b.example%3Fattach=x"};
  std::vector<FieldValues> notes;
  for (int i = 0; i < 6; ++i)
    notes.push_back({{"DE_ID", V(i + 1)}, {"H_HOME", V(pages[i])}, {"V_HOME", V(pages[i])},
                     {"V_EMAIL", V(i < 3 ? mails[i] : "")}});
  makeNotes(notes);
  WDEGUEX* w = open();
  ASSERT_NE(w, nullptr);
  desktop.calls.clear();
  for (int i = 0; i < 6; ++i) {
    w->GOTO(i + 1);
    const int before = starts();
    w->PB_H_WWWBROWSER();
    w->PB_V_WWWBROWSER();
    if (i < 2) {
      ASSERT_EQ(starts(), before + 2) << pages[i];
      const auto& call = desktop.calls.back();
      EXPECT_EQ(call.what, "start");
      EXPECT_EQ(call.target, W + "browser");
      EXPECT_EQ(call.arguments, QStringList{i == 0 ? "http://weingut.example/" : "http://www.weingut.example"});
    } else {
      EXPECT_EQ(starts(), before) << pages[i];
      EXPECT_TRUE(journalText().contains(QString::fromLatin1(pages[i]))) << pages[i];
    }
  }
  EXPECT_TRUE(boxes.shown.empty());
  // Mail: one plain address or the error box.
  for (int i = 0; i < 3; ++i) {
    w->GOTO(i + 1);
    desktop.calls.clear();
    boxes.clear();
    w->PB_V_EMAIL();
    if (i == 0) {
      ASSERT_EQ(desktop.calls.size(), 1);
      EXPECT_EQ(desktop.calls[0].what, "url");
      EXPECT_EQ(desktop.calls[0].target, "mailto:info@weingut.example");
      EXPECT_TRUE(boxes.shown.empty());
    } else {
      EXPECT_TRUE(desktop.calls.isEmpty()) << mails[i];
      EXPECT_EQ(boxes.texts(), QStringList{"EMail kann nicht gesendet werden !"});
    }
  }
  // A mail program that cannot start gives the same box.
  w->GOTO(1);
  desktop.urlResult = false;
  boxes.clear();
  w->PB_V_EMAIL();
  EXPECT_EQ(boxes.texts(), QStringList{"EMail kann nicht gesendet werden !"});
}

TEST_F(HostileTest, ATableOfAnotherLayoutOpensNoViewer) {
  struct Case {
    const char* what;
    std::function<void(std::vector<rt::dbf::DbfField>&)> change;
    const char* field;
  };
  const Case cases[] = {
      {"no OWNER", [](auto& f) { remove(f, "OWNER"); }, "OWNER"},
      {"NAME numeric", [](auto& f) {
         for (auto& x : f)
           if (x.name == u"NAME") x = {QStringLiteral("NAME"), 'N', 10, 0};
       }, "NAME"},
  };
  for (const Case& c : cases) {
    receive(layoutWith(c.change), {{"DE_ID", V(1)}});
    boxes.clear();
    main->WDEGUEX();
    EXPECT_EQ(main->IFCHILDWINDOW("_WDEGUEX"), nullptr) << c.what;
    ASSERT_EQ(boxes.texts().size(), 1) << c.what;
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("Feld %1 ").arg(c.field))) << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.shown[0].caption, "Fehler");
  }
  // Extra fields are no reason to refuse.
  receive(layoutWith([](auto& f) { f.push_back({QStringLiteral("EXTRA"), 'C', 5, 0}); }),
          {{"DE_ID", V(1)}, {"NAME", V("mit Zusatz")}});
  boxes.clear();
  main->WDEGUEX();
  ASSERT_NE(main->IFCHILDWINDOW("_WDEGUEX"), nullptr);
  EXPECT_TRUE(boxes.shown.empty());
}

// The index rebuild of the received table alone, with its repair pass.
class ExchangeOnlyRebuild : public INDEX {
 public:
  using INDEX::INDEX;
  rt::Value GETDBUNDINDEX(int entry, QString& table, std::vector<rt::dbf::TagSpec>& tags) const override {
    tags.clear();
    if (entry == 0) return rt::Value(int(catalogueEntryFor("DEGUEXCH")->tags.size()));
    if (entry != 1) return rt::Value(false);
    table = "DEGUEXCH";
    tags = catalogueEntryFor("DEGUEXCH")->tags;
    return rt::Value(true);
  }
};

TEST_F(HostileTest, TheRepairPassWritesNoPictureOutOfATableOfAnotherLayout) {
  auto rebuild = [&] {
    ExchangeOnlyRebuild index(data);
    index.setRepairSettings({false, exchangePictures});
    index.run();
  };
  const FieldValues note{{"DE_ID", V(7)}, {"LGRAFIK", V(true)}, {"GRAFIK", V("")}};
  receive(layoutWith([](auto& f) { remove(f, "GRAFIKTYP"); }), note);
  {
    rt::DBSERVER t(data + "DEGUEXCH.DBF");
    ASSERT_TRUE(t.BLOBIMPORT(t.FIELDPOS("BLOB_MEMO"), W + "kell53"));
    ASSERT_TRUE(t.COMMIT());
  }
  rebuild();
  EXPECT_TRUE(QDir(exchangePictures).entryList(QDir::Files).isEmpty()) << QDir(exchangePictures).entryList().join(" ").toStdString();
  EXPECT_TRUE(journalText().contains("GRAFIKTYP"));
  // The same note in our layout is written out, named by its number alone.
  receive(gen::DEGUEXCH_DEF().dbfFields(), note);
  {
    rt::DBSERVER t(data + "DEGUEXCH.DBF");
    ASSERT_TRUE(t.BLOBIMPORT(t.FIELDPOS("BLOB_MEMO"), W + "kell53"));
    ASSERT_TRUE(t.FIELDPUT(rt::Symbol("GRAFIKTYP"), V("G")).isString());
    ASSERT_TRUE(t.COMMIT());
  }
  rebuild();
  EXPECT_EQ(QDir(exchangePictures).entryList(QDir::Files), QStringList{"DE7.GIF"});
  EXPECT_EQ(exchangePictureFileName(123456, "T"), "DE123456.TIF");
  EXPECT_EQ(exchangePictureFileName(7, ""), "DE7.BMP");
}

// A note sent without a picture gets no file: the viewer shows no picture
// for it, and a click where the picture would be opens nothing.
TEST_F(HostileTest, TheRepairPassWritesNoPictureForANoteSentWithoutOne) {
  receive(gen::DEGUEXCH_DEF().dbfFields(),
          {{"DE_ID", V(8)}, {"NAME", V("Ohne Bild")}, {"LGRAFIK", V(false)}, {"GRAFIK", V("")}, {"GRAFIKTYP", V("")}});
  ExchangeOnlyRebuild index(data);
  index.setRepairSettings({false, exchangePictures});
  ASSERT_TRUE(index.run());
  EXPECT_TRUE(QDir(exchangePictures).entryList(QDir::Files).isEmpty()) << QDir(exchangePictures).entryList().join(" ").toStdString();
  main->shellMenu()->itemAction(16946)->trigger();
  auto* w = dynamic_cast<WDEGUEX*>(main->IFCHILDWINDOW("_WDEGUEX"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->nameEdit()->text(), "Ohne Bild");
  EXPECT_TRUE(rt::RTrim(w->SERVER()->FIELDGET(rt::Symbol("GRAFIK")).asString()).isEmpty());
  EXPECT_TRUE(w->pictureControl()->isHidden());
  ScopedPictureLoads loads;
  QTest::mouseClick(w, Qt::LeftButton, {}, w->pictureControl()->geometry().center());
  EXPECT_TRUE(loads.paths.isEmpty()) << loads.paths.join(" ").toStdString();
  EXPECT_TRUE(w->findChildren<DLGBMP*>().isEmpty());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HostileTest, ADamagedMemoFileAndAnIndexWithoutTheTags) {
  const QString longText(3000, u'x');
  auto notes = [&] {
    makeNotes({{{"DE_ID", V(1)}, {"NAME", V("Barolo")}, {"EINDRUCK", V(longText)}, {"AUSSEHEN", V("Granat")}},
               {{"DE_ID", V(2)}, {"NAME", V("Amarone")}, {"EINDRUCK", V(longText)}}});
  };
  auto memoOf = [](WDEGUEX* w, const char* name) {
    return qobject_cast<QPlainTextEdit*>(w->control(QString::fromLatin1(name)))->toPlainText();
  };
  // A memo file cut short: the memos past its end read empty.
  notes();
  {
    QFile fpt(data + "DEGUEXCH.FPT");
    ASSERT_TRUE(fpt.open(QIODevice::ReadWrite));
    ASSERT_TRUE(fpt.resize(1000));
  }
  WDEGUEX* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->nameEdit()->text(), "Barolo");
  EXPECT_EQ(memoOf(w, "EINDRUCK"), "");
  w->SKIPNEXT();
  EXPECT_EQ(w->nameEdit()->text(), "Amarone");
  main->CLOSEALLCHILDREN();

  // A memo pointer far past the file's end.
  notes();
  {
    rt::dbf::Table t;
    ASSERT_TRUE(t.open(data + "DEGUEXCH.DBF", false));
    const rt::dbf::DbfField& f = t.field(t.fieldIndex("AUSSEHEN"));
    const int offset = f.offset, length = f.length;
    t.close();
    QFile dbf(data + "DEGUEXCH.DBF");
    ASSERT_TRUE(dbf.open(QIODevice::ReadWrite));
    const QByteArray head = dbf.read(12);
    const int headerLength = quint8(head[8]) | quint8(head[9]) << 8;
    dbf.seek(headerLength + offset);
    dbf.write(QByteArray("9999999999").right(length).rightJustified(length, ' '));
  }
  w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->nameEdit()->text(), "Barolo");
  EXPECT_EQ(memoOf(w, "AUSSEHEN"), "");
  EXPECT_EQ(memoOf(w, "EINDRUCK"), longText);
  main->CLOSEALLCHILDREN();

  // An index without the viewer's tags: the natural order everywhere.
  for (const char* ext : {".DBF", ".CDX", ".FPT"}) QFile::remove(data + "DEGUEXCH" + ext);
  rt::dbf::TagSpec other;
  other.name = "DE_ID";
  other.key = "DE_ID";
  QString error;
  ASSERT_TRUE(rt::dbf::Table::create(data + "DEGUEXCH.DBF", gen::DEGUEXCH_DEF().dbfFields(), {other}, &error));
  addRows("DEGUEXCH", {{{"DE_ID", V(1)}, {"NAME", V("Zinfandel")}, {"JAHR", V(2015)}},
                       {{"DE_ID", V(2)}, {"NAME", V("Amarone")}, {"JAHR", V(2010)}}});
  shellRegWriteDword(product(), "DEGUEXORDER", 4);
  boxes.clear();
  w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "");
  EXPECT_EQ(w->nameEdit()->text(), "Zinfandel");
  QTest::keyClicks(w->searchField(), "2010");
  w->orderBox()->setCurrentIndex(0);
  emit w->orderBox()->activated(0);
  QTest::keyClicks(w->searchField(), "Am");
  main->dispatchCommand(0, "FIND");
  auto* search = qobject_cast<WSEARCHCOMFORT*>(w->searchWindow());
  ASSERT_NE(search, nullptr);
  QTest::keyClicks(search->searchEdit(), "Am");
  search->PB_OK();
  EXPECT_EQ(w->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "");
  EXPECT_FALSE(w->nameEdit()->text().isEmpty());
}

}  // namespace
