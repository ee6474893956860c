#pragma once
// The message-box seam. Every box the program shows goes through the current
// MessageService: the GUI installs one that shows real boxes, tests install a
// RecordingMessageService that records each box and answers as scripted, so
// that no test ever waits on a modal box.
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <vector>

namespace rt {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
// The numbers are the Windows button ids, which some callers compare with.
enum class MsgResult { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
  QString text;
  QString caption;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  // Owner window; null for the unowned boxes, which block no other window.
  QPointer<QObject> owner;
  // 0 = first button is the default, 1 = second, 2 = third.
  int defaultButton = 0;
};

// Splits a Windows MessageBox style (MB_* bits) into buttons, icon and default.
MessageRequest requestFromWinStyle(const QString& text, const QString& caption, unsigned style);
// Windows' value of a request's style bits (the inverse of requestFromWinStyle).
unsigned winStyleOf(const MessageRequest& request);

class MessageService {
 public:
  virtual ~MessageService();
  virtual MsgResult show(const MessageRequest& request) = 0;
};

// The service in use. Before any is installed, a console service writes each
// box to stderr and answers with its default button.
MessageService& messages();
// Installs a service (not owned); nullptr restores the console service.
void setMessageService(MessageService* service);

// Shorthand for the common case.
MsgResult showMessage(const QString& text, const QString& caption, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, QObject* owner = nullptr);

// Records every box; answers from the script in order, then with `fallback`
// (or, when that is None, with the box's default button).
class RecordingMessageService : public MessageService {
 public:
  std::vector<MessageRequest> shown;
  std::deque<MsgResult> answers;
  MsgResult fallback = MsgResult::None;

  MsgResult show(const MessageRequest& request) override;
  QStringList texts() const;
  void clear() { shown.clear(); }
};

// Installs a recording service for the lifetime of the object (tests).
class ScopedRecordingMessages : public RecordingMessageService {
 public:
  ScopedRecordingMessages() { setMessageService(this); }
  ~ScopedRecordingMessages() override { setMessageService(nullptr); }
  ScopedRecordingMessages(const ScopedRecordingMessages&) = delete;
  ScopedRecordingMessages& operator=(const ScopedRecordingMessages&) = delete;
};

// The answer a box gives when the user just presses Enter.
MsgResult defaultAnswer(const MessageRequest& request);

}  // namespace rt
