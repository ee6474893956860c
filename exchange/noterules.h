#pragma once
// What the viewer and the printout make of a received note. A received
// exchange table comes from another user, so its texts are outside input:
// a picture name is used only when it is a bare file name, a homepage only
// as a checked web address handed on as one argument, a mail address only
// when it is one plain address; texts are always shown as plain text.
#include "runtime/data/dbserver.h"
#include "shell/services/helpers.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Whether a GRAFIK value (trailing blanks dropped) is a bare file name: not
// empty, no "/", "\", ":" or control character, not "." or "..".
bool isBarePictureName(const QString& grafik);
// The picture file of a note in `directory`: the bare name joined to the
// directory (a file of that name in another letter case when only that
// exists); "" when the name is not bare.
QString exchangePictureFile(const QString& directory, const QString& grafik);

// Homepages become web addresses through homepageUrl (shell/services/helpers.h).
// The trimmed text when it is one plain mail address (one "@" with text on
// both sides, no blank, control character or any of ? & , ; < > " %), else "".
QString plainMailAddress(const QString& text);

// The captions of the viewer's 32 fixed texts for the current record of
// `table`, by control name, in the order of the display table.
std::vector<std::pair<QString, QString>> deguexCaptions(const rt::DBSERVER& table);
// The share text of a grape: "  5%", "100%"; "" for 0.
QString shareText(double share);
// The price text: 8 characters with 2 decimals and the regional separator.
QString priceText(double price);

// Tests: while one lives, every picture file the viewer or the printout
// hands to a picture loader (the picture control, the picture dialog, the
// bitmap library) is recorded.
class ScopedPictureLoads {
 public:
  ScopedPictureLoads();
  ~ScopedPictureLoads();
  ScopedPictureLoads(const ScopedPictureLoads&) = delete;
  ScopedPictureLoads& operator=(const ScopedPictureLoads&) = delete;
  QStringList paths;

 private:
  ScopedPictureLoads* previous_ = nullptr;
};
// Notes a load (for ScopedPictureLoads).
void notePictureLoad(const QString& path);
