#pragma once
// The message service of the running program: real message boxes with German
// button texts.
//
// A box with an owner is window-modal to the owner's top-level window, so it
// blocks that window and nothing else. A box without an owner blocks no
// window at all: it is shown non-modally and a local event loop waits for the
// answer, so the user can go on working in every other window while the
// caller still receives the answer when the box closes.
#include "runtime/core/messages.h"

class QMessageBox;

namespace meldungen {

class BoxMessageService : public rt::MessageService {
 public:
  rt::MsgResult show(const rt::MessageRequest& request) override;
};

// German text of a button ("OK", "Abbrechen", "Ja", "Nein", ...).
QString buttonText(rt::MsgResult button);

// The buttons of a request, left to right, as their results.
std::vector<rt::MsgResult> buttonsOf(rt::MsgButtons buttons);

// Installs a BoxMessageService as the program's message service for the
// lifetime of the object (the programs' main functions use it); the service
// before it is back afterwards.
class ScopedBoxMessages {
 public:
  ScopedBoxMessages() : previous_(&rt::messages()) { rt::setMessageService(&service_); }
  ~ScopedBoxMessages() { rt::setMessageService(previous_); }
  ScopedBoxMessages(const ScopedBoxMessages&) = delete;
  ScopedBoxMessages& operator=(const ScopedBoxMessages&) = delete;

 private:
  rt::MessageService* previous_;
  BoxMessageService service_;
};

}  // namespace meldungen
