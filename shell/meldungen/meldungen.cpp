/*
 * Both boxes hand rt::showMessage a null owner and a lone OK button and drop its result, so
 * callers learn only that it has returned.
 */
#include "shell/meldungen/meldungen.h"

#include "runtime/core/messages.h"

namespace meldungen {

QString achtungCaption() { return QStringLiteral("Achtung"); }
QString fehlerCaption() { return QStringLiteral("Fehler"); }

void ACHTUNGWIN(const QString& text) {
  rt::showMessage(text, achtungCaption(), rt::MsgIcon::None, rt::MsgButtons::Ok, nullptr);
}

void FEHLERWIN(const QString& text) {
  rt::showMessage(text, fehlerCaption(), rt::MsgIcon::Error, rt::MsgButtons::Ok, nullptr);
}

}  // namespace meldungen
