#include "shell/meldungen/boxservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <map>

namespace meldungen {

std::vector<rt::MsgResult> buttonsOf(rt::MsgButtons b) {
  using R = rt::MsgResult;
  switch (b) {
    case rt::MsgButtons::Ok: return {R::Ok};
    case rt::MsgButtons::OkCancel: return {R::Ok, R::Cancel};
    case rt::MsgButtons::AbortRetryIgnore: return {R::Abort, R::Retry, R::Ignore};
    case rt::MsgButtons::YesNoCancel: return {R::Yes, R::No, R::Cancel};
    case rt::MsgButtons::YesNo: return {R::Yes, R::No};
    case rt::MsgButtons::RetryCancel: return {R::Retry, R::Cancel};
  }
  return {R::Ok};
}

QString buttonText(rt::MsgResult button) {
  switch (button) {
    case rt::MsgResult::Ok: return QStringLiteral("OK");
    case rt::MsgResult::Cancel: return QStringLiteral("Abbrechen");
    case rt::MsgResult::Abort: return QStringLiteral("Abbrechen");
    case rt::MsgResult::Retry: return QStringLiteral("Wiederholen");
    case rt::MsgResult::Ignore: return QStringLiteral("Ignorieren");
    case rt::MsgResult::Yes: return QStringLiteral("Ja");
    case rt::MsgResult::No: return QStringLiteral("Nein");
    case rt::MsgResult::None: break;
  }
  return {};
}

namespace {

QMessageBox::Icon qtIcon(rt::MsgIcon icon) {
  switch (icon) {
    case rt::MsgIcon::Information: return QMessageBox::Information;
    case rt::MsgIcon::Warning: return QMessageBox::Warning;
    case rt::MsgIcon::Error: return QMessageBox::Critical;
    case rt::MsgIcon::Question: return QMessageBox::Question;
    case rt::MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(rt::MsgResult button) {
  switch (button) {
    case rt::MsgResult::Ok: return QMessageBox::AcceptRole;
    case rt::MsgResult::Yes: return QMessageBox::YesRole;
    case rt::MsgResult::No: return QMessageBox::NoRole;
    case rt::MsgResult::Cancel: return QMessageBox::RejectRole;
    case rt::MsgResult::Abort: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
  }
}

// The widget a box belongs to: the owner's top-level window, or none.
QWidget* ownerWindow(const rt::MessageRequest& request) {
  auto* w = qobject_cast<QWidget*>(request.owner.data());
  return w ? w->window() : nullptr;
}

}  // namespace

rt::MsgResult BoxMessageService::show(const rt::MessageRequest& request) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return rt::defaultAnswer(request);

  QWidget* owner = ownerWindow(request);
  // The box is owned by the owner window (so it stays above it) but deleted
  // by us; a QPointer notices when the owner takes it along first.
  QPointer<QMessageBox> box = new QMessageBox(owner);
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  box->setWindowTitle(request.caption);
  box->setText(request.text);
  box->setIcon(qtIcon(request.icon));
  box->setWindowModality(owner ? Qt::WindowModal : Qt::NonModal);

  const auto results = buttonsOf(request.buttons);
  std::map<QAbstractButton*, rt::MsgResult> answerOf;
  QPushButton* cancelLike = nullptr;
  rt::MsgResult cancelAnswer = rt::MsgResult::None;
  for (rt::MsgResult r : results) {
    QPushButton* b = box->addButton(buttonText(r), roleOf(r));
    answerOf[b] = r;
    if (r == rt::MsgResult::Cancel || (r == rt::MsgResult::Ok && results.size() == 1)) {
      cancelLike = b;
      cancelAnswer = r;
    }
  }
  // Escape and the close box answer like the Windows boxes: with Cancel or a
  // lone OK; boxes without either (Yes/No, Abort/Retry/Ignore) cannot be
  // closed that way.
  if (cancelLike) box->setEscapeButton(cancelLike);
  int def = request.defaultButton;
  if (def < 0 || def >= int(results.size())) def = 0;
  for (auto& [button, r] : answerOf)
    if (r == results[size_t(def)]) box->setDefaultButton(qobject_cast<QPushButton*>(button));

  rt::MsgResult answer = rt::MsgResult::None;
  QEventLoop loop;
  QObject::connect(box, &QMessageBox::buttonClicked, &loop, [&](QAbstractButton* b) {
    auto it = answerOf.find(b);
    if (it != answerOf.end()) answer = it->second;
  });
  QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
  box->show();
  box->raise();
  box->activateWindow();
  if (box && box->isVisible()) loop.exec(QEventLoop::DialogExec);
  delete box.data();

  // A box closed without a button (the application quitting while it was
  // open) answers with what Escape would have given, else its default.
  if (answer == rt::MsgResult::None)
    answer = cancelAnswer != rt::MsgResult::None ? cancelAnswer : rt::defaultAnswer(request);
  return answer;
}

}  // namespace meldungen
