#include "runtime/core/messages.h"

#include <QStringList>

#include <cstdio>

namespace rt {
namespace {

class ConsoleMessageService : public MessageService {
 public:
  MsgResult show(const MessageRequest& r) override {
    std::fprintf(stderr, "[%s] %s\n", r.caption.toLocal8Bit().constData(), r.text.toLocal8Bit().constData());
    return defaultAnswer(r);
  }
};

ConsoleMessageService& console() {
  static ConsoleMessageService s;
  return s;
}

MessageService* g_service = nullptr;

std::vector<MsgResult> buttonsOf(MsgButtons b) {
  switch (b) {
    case MsgButtons::Ok: return {MsgResult::Ok};
    case MsgButtons::OkCancel: return {MsgResult::Ok, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
  }
  return {MsgResult::Ok};
}

}  // namespace

MessageService::~MessageService() = default;

MessageService& messages() { return g_service ? *g_service : console(); }

void setMessageService(MessageService* service) { g_service = service; }

MsgResult showMessage(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                      QObject* owner) {
  MessageRequest r;
  r.text = text;
  r.caption = caption;
  r.icon = icon;
  r.buttons = buttons;
  r.owner = owner;
  return messages().show(r);
}

MsgResult defaultAnswer(const MessageRequest& request) {
  auto b = buttonsOf(request.buttons);
  int i = request.defaultButton;
  if (i < 0 || i >= int(b.size())) i = 0;
  return b[size_t(i)];
}

MessageRequest requestFromWinStyle(const QString& text, const QString& caption, unsigned style) {
  MessageRequest r;
  r.text = text;
  r.caption = caption;
  unsigned b = style & 0x0F;
  r.buttons = b <= 5 ? static_cast<MsgButtons>(b) : MsgButtons::Ok;
  switch (style & 0xF0) {
    case 0x10: r.icon = MsgIcon::Error; break;
    case 0x20: r.icon = MsgIcon::Question; break;
    case 0x30: r.icon = MsgIcon::Warning; break;
    case 0x40: r.icon = MsgIcon::Information; break;
    default: r.icon = MsgIcon::None; break;
  }
  r.defaultButton = int((style & 0xF00) >> 8);
  return r;
}

unsigned winStyleOf(const MessageRequest& r) {
  unsigned icon = 0;
  switch (r.icon) {
    case MsgIcon::Error: icon = 0x10; break;
    case MsgIcon::Question: icon = 0x20; break;
    case MsgIcon::Warning: icon = 0x30; break;
    case MsgIcon::Information: icon = 0x40; break;
    case MsgIcon::None: break;
  }
  return unsigned(r.buttons) | icon | (unsigned(r.defaultButton) << 8);
}

MsgResult RecordingMessageService::show(const MessageRequest& request) {
  shown.push_back(request);
  if (!answers.empty()) {
    MsgResult a = answers.front();
    answers.pop_front();
    return a;
  }
  return fallback != MsgResult::None ? fallback : defaultAnswer(request);
}

QStringList RecordingMessageService::texts() const {
  QStringList l;
  for (const auto& r : shown) l << r.text;
  return l;
}

}  // namespace rt
