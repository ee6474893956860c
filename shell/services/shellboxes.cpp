#include "shell/services/shellboxes.h"

#include "platform/outside/sound.h"
#include "runtime/core/messages.h"
#include "shell/services/globals.h"

void SOUND_WAV(const QString& file, bool wait) { platform::soundPlayer().play(file, wait); }

namespace {
void shellBox(const QString& text, const QString& caption, rt::MsgIcon icon, const QString& sound) {
  if (KLANGEIN) SOUND_WAV(KLANGVERZEICHNIS + sound, false);
  rt::MessageRequest r;
  r.text = text;
  r.caption = caption;
  r.icon = icon;
  r.buttons = rt::MsgButtons::Ok;
  r.owner = HAUPTFENSTERHANDLE.data();
  rt::messages().show(r);
}
}  // namespace

void ACHTUNGWIN(const QString& text) { shellBox(text, "Achtung", rt::MsgIcon::None, "PLOPP.WAV"); }

void FEHLERWIN(const QString& text) { shellBox(text, "Fehler", rt::MsgIcon::Error, "KLING.WAV"); }

bool FRAGEJNBOX(QObject* owner, const QString& caption, const QString& text) {
  rt::MessageRequest r;
  r.text = text;
  r.caption = caption;
  r.buttons = rt::MsgButtons::YesNo;
  r.owner = owner;
  return rt::messages().show(r) == rt::MsgResult::Yes;
}
