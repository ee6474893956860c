#pragma once
// Functions the library's own parts share; not exported.
#include "platform/globalmem/globalmem.h"

#include <QIODevice>
#include <QString>

namespace bildkit {

// The text of an error number, "Undefined Error!" outside 0..21.
QString dibErrorText(int number);
// Shows an error box with that text.
void ShowDibError(int number);
// Reads a packed DIB from an open bitmap file; null for anything unusable.
platform::HGLOBAL ReadDibFile(QIODevice& file);

}  // namespace bildkit
