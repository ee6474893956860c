// The vintage assessments ship empty: on the shipped set the assessment
// window offers no region and shows no row, the assessment list says that
// there is no data, and the HTML page holds only its frame.
#include "tools/mkdataset/tests/shippedprogram.h"

#include "operations/wjahrbeur.h"
#include "print/avreport.h"
#include "print/dlgprintoption.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>

namespace {

class ShippedAssessments : public ShippedProgram {
 protected:
  void SetUp() override {
    ShippedProgram::SetUp();
    // A PDF viewer, so the preview is handed on and its file stays.
    desktop.executables[QStringLiteral("DUMMY.PDF")] = QStringLiteral("/bin/true");
    desktop.executables[QStringLiteral("DUMMY.HTM")] = QStringLiteral("/bin/true");
  }
  void TearDown() override {
    DLGPRINTOPTION::setRunner({});
    ShippedProgram::TearDown();
  }
  // The options dialog answers with this output (1 print, 2 preview, 3 export).
  void chooseOutput(int output) {
    DLGPRINTOPTION::setRunner([this, output](DLGPRINTOPTION& dlg) {
      ++optionDialogs;
      QRadioButton* outputs[] = {dlg.PRINT1, dlg.PRINT2, dlg.PRINT3};
      outputs[output - 1]->setChecked(true);
      dlg.PB_OK();
    });
  }
  QStringList exportFiles() const { return QDir(main->EXPORTPFAD()).entryList(QDir::Files); }
  static QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  }
  int optionDialogs = 0;
};

TEST_F(ShippedAssessments, TheWindowOffersNoRegionAndShowsNoRow) {
  startProgram();
  auto* form = open<WJAHRBEUR>(16943, "WJAHRBEUR");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Jahrgangsbewertung");
  auto* regions = child<ZIMOSCOMBOBOX>(form, "GID");
  auto* types = child<ZIMOSCOMBOBOX>(form, "WTID");
  ASSERT_NE(regions, nullptr);
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(regions->count(), 0);
  EXPECT_EQ(types->count(), 0);
  EXPECT_EQ(form->grid()->rowCount(), 0);
  auto* comment = child<QPlainTextEdit>(form, "KOMMENTAR");
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->toPlainText(), QString());
  // "Anzeigen" without a choice shows all assessments: still none, no box.
  click(form, "PB_SHOW");
  EXPECT_EQ(form->grid()->rowCount(), 0);
  EXPECT_EQ(comment->toPlainText(), QString());
  // The window's record moves find nothing to move to.
  for (const char* move : {"SKIPNEXT", "SKIPPREVIOUS", "GOBOTTOM", "GOTOP"}) main->dispatchCommand(0, move);
  EXPECT_EQ(form->grid()->rowCount(), 0);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('\n').toStdString();
  screenshot(form, "jahrgangsbewertung_leer");
  // The window's print command runs the list of all assessments.
  chooseOutput(2);
  main->dispatchCommand(16880, "PRINT");
  EXPECT_EQ(optionDialogs, 1);
  ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().join('\n').toStdString();
  EXPECT_EQ(boxes.shown[0].caption, "Jahrgangbeurteilungen drucken");
  EXPECT_TRUE(exportFiles().contains(QString::fromUtf8("Jahrgangs-Bewertungen.pdf"))) << exportFiles().join(", ").toStdString();
  form->ENDWINDOW();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->IFCHILDWINDOW("_WJAHRBEUR"), nullptr);
}

// The list from the menu, as preview and as export, after the question.
TEST_F(ShippedAssessments, TheListSaysThatThereIsNoData) {
  startProgram();
  chooseOutput(2);
  main->dispatchCommand(16905, "REP_BEURTEILUNG");
  ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().join('\n').toStdString();
  EXPECT_EQ(boxes.shown[0].caption, "Jahrgangbeurteilungen drucken");
  const QString pdf = main->EXPORTPFAD() + "Jahrgangs-Bewertungen.pdf";
  ASSERT_TRUE(QFileInfo::exists(pdf)) << exportFiles().join(", ").toStdString();
  int status = -1;
  const QString check = run("qpdf", {"--check", pdf}, &status);
  EXPECT_EQ(status, 0) << check.toStdString();
  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Jahrgangs-Bewertungen")) << text.toStdString();
  EXPECT_TRUE(text.contains("Keine Daten vorhanden")) << text.toStdString();
  EXPECT_FALSE(text.contains("Ende der Liste")) << text.toStdString();
  EXPECT_EQ(run("pdfinfo", {pdf}).section("Pages:", 1).trimmed().section('\n', 0, 0).trimmed(), "1");

  // The export: the caption line and not one row.
  boxes.clear();
  chooseOutput(3);
  main->dispatchCommand(16905, "REP_BEURTEILUNG");
  const QString sheet = main->EXPORTPFAD() + "INVLIST_DEGURANG.XLS";
  ASSERT_TRUE(QFileInfo::exists(sheet)) << exportFiles().join(", ").toStdString();
  QFile f(sheet);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines[0].startsWith("Land\tGebiet\tJahrgang\tWeintyp\tBewertung\t")) << lines[0].toStdString();
  QList<QByteArray> rows;
  for (const QByteArray& line : lines.mid(1))
    if (!line.trimmed().isEmpty()) rows << line;
  EXPECT_TRUE(rows.isEmpty()) << rows.join("\n").toStdString();
  for (const auto& box : boxes.shown) EXPECT_NE(box.icon, rt::MsgIcon::Error) << box.text.toStdString();
}

// Jahrbeur.htm of the empty table: the title block, a country table with its
// two header cells and no row, and the closing line in a centre of its own.
TEST_F(ShippedAssessments, ThePageHoldsTheTitleAnEmptyCountryTableAndTheClosingLine) {
  startProgram();
  main->dispatchCommand(16916, "JAHRBEURTOHTML");
  const QString page = main->EXPORTPFAD() + "Jahrbeur.htm";
  ASSERT_TRUE(QFileInfo::exists(page)) << exportFiles().join(", ").toStdString();
  // The frame's final message names the page, as after any export.
  ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().join('\n').toStdString();
  EXPECT_NE(boxes.shown[0].icon, rt::MsgIcon::Error);
  EXPECT_TRUE(boxes.shown[0].text.contains("Jahrbeur.htm")) << boxes.shown[0].text.toStdString();
  QFile f(page);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const QByteArray closing = "Erstellt von Kellaris 5.30 am " + rt::DToC(rt::today()).toLatin1();
  const QByteArray expected =
      "<HTML>\r\n <HEAD>\r\n  <TITLE>\r\n   Jahrgangsbeurteilungen\r\n  </TITLE>\r\n </HEAD>\r\n \r\n"
      "  \r\n  <CENTER>\r\n   \r\n   <A NAME=\"ID_TOP\">\r\n    \r\n   </A>\r\n   \r\n"
      "   <H1>\r\n    Jahrgangsbeurteilungen\r\n   </H1>\r\n  </CENTER>\r\n  \r\n"
      "  <HR align=center width=80% size=3>\r\n  \r\n  <CENTER>\r\n   \r\n   <TABLE BORDER=2>\r\n"
      "    <TH>L\xe4nder\r\n    <TH>L\xe4nder\r\n</TABLE>\r\n</CENTER>\r\n\r\n"
      "<HR align=center width=80% size=3>\r\n<P>\r\n\r\n<CENTER>\r\n " +
      closing + "\r\n</CENTER>\r\n\r\n</BODY>\r\n\r\n</HTML>\r\n";
  EXPECT_EQ(bytes.toStdString(), expected.toStdString());

  // Python's HTML parser as an independent reader: the structure.
  const QString script = QStringLiteral(R"(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags, self.th, self.text, self.open = [], [], [], None
    def handle_starttag(self, tag, attrs):
        self.tags.append(tag); self.open = tag
    def handle_endtag(self, tag):
        self.tags.append('/' + tag)
    def handle_data(self, data):
        if data.strip():
            (self.th if self.open == 'th' else self.text).append(data.strip())
p = P()
p.feed(open(sys.argv[1], encoding='cp1252').read())
print(' '.join(p.tags))
print('|'.join(p.th))
print('|'.join(p.text))
)");
  const QStringList out = run("/usr/bin/python3", {"-c", script, page}).split('\n');
  ASSERT_GE(out.size(), 3);
  EXPECT_EQ(out[0],
            "html head title /title /head center a /a h1 /h1 /center hr center table th th /table /center hr p center "
            "/center /body /html");
  EXPECT_EQ(out[1], QString::fromUtf8("Länder|Länder"));
  EXPECT_EQ(out[2], "Jahrgangsbeurteilungen|Jahrgangsbeurteilungen|" + QString::fromLatin1(closing));
  // tidy finds no error (its warnings are about the page's old-style markup).
  const QString tidy = run("tidy", {"-q", "-e", "-win1252", page});
  EXPECT_FALSE(tidy.contains("Error:")) << tidy.toStdString();
}

}  // namespace
