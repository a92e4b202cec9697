/*
 * Every operator message goes through one process-wide service. show first appends the message to
 * the history and copies the presenter while holding the mutex, then calls that copy after the
 * lock is released, so a presenter that itself calls history or setPresenter does not block on the
 * non-recursive mutex. With no presenter installed, a modal QMessageBox answers, always shown on
 * the GUI thread.
 */
#include "platform/messages/message_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

namespace {

// MessageIcon::None and any value outside the switch fall through to NoIcon.
QMessageBox::Icon toQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

MessageAnswer showBox(const OperatorMessage& m) {
  // An empty caption is replaced by the program's title. The box is parented to the active window
  // when there is one.
  QMessageBox box(toQtIcon(m.icon),
                  QString::fromStdString(m.caption.empty() ? std::string("VANTIS Oidscope") : m.caption),
                  QString::fromStdString(m.text), QMessageBox::NoButton, QApplication::activeWindow());
  switch (m.buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MessageButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
  }
  // exec blocks until the box is dismissed. Ok, and any result not listed here, map to
  // MessageAnswer::Ok.
  switch (box.exec()) {
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    default: return MessageAnswer::Ok;
  }
}

}  // namespace

MessageService& MessageService::instance() {
  static MessageService service;
  return service;
}

MessageAnswer MessageService::show(const std::string& text, MessageIcon icon, MessageButtons buttons) {
  return show(OperatorMessage{text, {}, icon, buttons});
}

MessageAnswer MessageService::show(const OperatorMessage& message) {
  // The presenter is copied out under the lock so that it runs unlocked and a concurrent
  // setPresenter cannot change it mid-call.
  Presenter presenter;
  {
    std::lock_guard lock(mutex_);
    history_.push_back(message);
    presenter = presenter_;
  }
  if (presenter) return presenter(message);
  auto* app = QCoreApplication::instance();
  // The message is still recorded in the history even though it is never shown.
  if (!app) return MessageAnswer::Ok;  // no GUI: nothing to show the message on
  if (QThread::currentThread() == app->thread()) return showBox(message);
  // Widgets belong to the GUI thread: a worker's message is shown there and
  // the worker waits for the answer.
  MessageAnswer answer = MessageAnswer::Ok;
  // The blocking connection holds this worker until the lambda has run on the GUI thread, which
  // keeps the captured references to answer and message valid.
  QMetaObject::invokeMethod(app, [&] { answer = showBox(message); }, Qt::BlockingQueuedConnection);
  return answer;
}

void MessageService::setPresenter(Presenter presenter) {
  std::lock_guard lock(mutex_);
  presenter_ = std::move(presenter);
}

std::vector<OperatorMessage> MessageService::history() const {
  std::lock_guard lock(mutex_);
  return history_;
}

void MessageService::clearHistory() {
  std::lock_guard lock(mutex_);
  history_.clear();
}
