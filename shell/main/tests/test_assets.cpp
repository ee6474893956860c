// The generated assets, read by independent readers (Python's wave module and PIL).
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

TEST(Assets, SoundsArePcmWavesAndPicturesAreBitmaps) {
  const QString dir = QString(KELL_BINARY_DIR) + "/shell/main/assets/";
  const QString script = R"(
import sys, wave
from PIL import Image
d = sys.argv[1]
for name in ("KLANG/PLOPP.WAV", "KLANG/KLING.WAV"):
    w = wave.open(d + name, "rb")
    assert w.getnchannels() == 1 and w.getsampwidth() == 2 and w.getframerate() == 22050, name
    assert w.getnframes() > 1000, name
    frames = w.readframes(w.getnframes())
    assert any(b != 0 for b in frames), name
pictures = [("BILDER/CH_GENF.BMP", (64, 64)), ("Labels/CRISTALLO.BMP", (120, 160)), ("BILDER/ABOUT.BMP", (346, 320))]
pictures += [("BILDER/HIN_%s.BMP" % n, (400, 300)) for n in ("TRAU", "TRAW", "FASS", "BLAT", "SOMM", "HERB", "LIND", "WORC", "VENT")]
for name, size in pictures:
    im = Image.open(d + name)
    assert im.format == "BMP" and im.size == size, (name, im.format, im.size)
    assert len(set(im.convert("RGB").getdata())) > 2, name
print("ok")
)";
  QProcess p;
  p.start("/usr/bin/python3", {"-c", script, dir});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "ok");
}

// The help pages: valid HTML, and an anchor for every topic number that a
// help context of the program names, and for the numbers windows pass.
TEST(Assets, HelpPagesHoldAnAnchorForEveryTopicOfTheProgram) {
  const QString help = QString(KELL_SOURCE_DIR) + "/shell/main/assets/HILFE/";
  const QString script = R"py(
import os, re, sys
from html.parser import HTMLParser
src, help = sys.argv[1], sys.argv[2]
used = {1, 22, 30, 34}
for root, dirs, files in os.walk(src):
    dirs[:] = [d for d in dirs if d not in ("build", ".git")]
    for f in files:
        if f.endswith((".cpp", ".h")):
            text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
            used |= {int(n) for n in re.findall(r"IDH_\w*?__(\d+)", text)}
class Ids(HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids = set()
    def handle_starttag(self, tag, attrs):
        self.ids |= {v for k, v in attrs if k == "id"}
pages = {}
for name in ("KELLARIS", "RAVARIZ", "RaZ"):
    assert os.path.isfile(help + name + ".CHM"), name
    p = Ids()
    p.feed(open(help + name + ".htm", encoding="utf-8").read())
    pages[name] = p.ids
    assert "1" in p.ids, name
missing = sorted(n for n in used if str(n) not in pages["KELLARIS"])
assert not missing, missing
print("ok")
)py";
  QProcess p;
  p.start("/usr/bin/python3", {"-c", script, QString(KELL_SOURCE_DIR), help});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "ok");
  for (const char* page : {"KELLARIS.htm", "RAVARIZ.htm", "RaZ.htm"}) {
    QProcess tidy;
    tidy.start("tidy", {"-q", "-e", help + page});
    ASSERT_TRUE(tidy.waitForFinished(30000));
    EXPECT_EQ(tidy.exitCode(), 0) << page << tidy.readAllStandardError().toStdString();
  }
}

// Import.XLS, the import's layout, read as bytes: Windows-1252 text with
// CR LF and TABs, the 23 captions from "WEIN-NAME", one example line of 23
// columns, the empty line that ends the data, and Hinweise with a row per
// column that names its caption, content, kind and width; the help's import
// topic says where the file lies and lists the same rows.
TEST(Assets, ImportLayoutAndTheHelpsImportTopicListTheSameColumns) {
  const QString script = R"py(
import sys
from html.parser import HTMLParser
data = open(sys.argv[1], "rb").read()
text = data.decode("cp1252")
assert "\r\n" in text and "\n" not in text.replace("\r\n", ""), "line ends"
lines = text.split("\r\n")
captions = lines[0].split("\t")
assert len(captions) == 23 and captions[0] == "WEIN-NAME", captions
assert len(lines[1].split("\t")) == 23 and lines[1].split("\t")[0], lines[1]
assert lines[2] == "", "the data end at line 3"
notes = lines[3:]
assert notes[0] == "Hinweise", notes[0]
rows = [l.split("\t") for l in notes if l.split("\t")[0].isdigit()]
assert [r[0] for r in rows] == [str(i) for i in range(1, 24)], [r[0] for r in rows]
assert [r[1] for r in rows] == captions, "captions"
kinds = {"Text", "ganze Zahl", "Dezimalzahl mit Punkt oder Komma", "deutsches Datum TT.MM.JJJJ oder TT.MM.JJ"}
for r in rows:
    assert r[2] and r[3] in kinds and r[4], r
assert any(l.startswith("Unbekannte Namen:") for l in notes)
class Topic(HTMLParser):
    def __init__(self):
        super().__init__()
        self.inside, self.depth, self.text, self.rows, self.cell = False, 0, "", [], None
    def handle_starttag(self, tag, attrs):
        if tag == "section" and ("id", "35") in attrs: self.inside = True
        if not self.inside: return
        if tag == "tr": self.rows.append([])
        if tag == "td": self.cell = ""
    def handle_endtag(self, tag):
        if tag == "section": self.inside = False
        if self.inside and tag == "td":
            self.rows[-1].append(self.cell)
            self.cell = None
    def handle_data(self, data):
        if not self.inside: return
        self.text += data
        if self.cell is not None: self.cell += data
topic = Topic()
topic.feed(open(sys.argv[2], encoding="utf-8").read())
assert "Import.XLS" in topic.text and "HILFE" in topic.text and "Export" in topic.text, topic.text
listed = [r for r in topic.rows if r]
assert listed == [r + [""] * (6 - len(r)) for r in rows], listed
print("ok")
)py";
  QProcess p;
  p.start("/usr/bin/python3", {"-c", script, QString(KELL_SOURCE_DIR) + "/importexport/assets/Import.XLS",
                               QString(KELL_SOURCE_DIR) + "/shell/main/assets/HILFE/KELLARIS.htm"});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "ok");
}
