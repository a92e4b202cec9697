// The one path by which the program speaks to the operator.
//
// Every message box of the program goes through MessageService::instance().
// The default presenter shows a QMessageBox; tests install a presenter of
// their own that records the exact text and answers without a modal box.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

enum class MessageIcon { None, Stop, Exclamation, Question, Information };

// Buttons offered, as in the framework's message boxes.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

// The answer given.
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct OperatorMessage {
  std::string text;
  std::string caption;  // empty: the program's title
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
};

class MessageService {
 public:
  using Presenter = std::function<MessageAnswer(const OperatorMessage&)>;

  static MessageService& instance();

  // Shows the message and returns the operator's answer. Safe to call from
  // any thread: a call from a worker thread is carried to the GUI thread and
  // waits for the answer there.
  MessageAnswer show(const OperatorMessage& message);
  MessageAnswer show(const std::string& text, MessageIcon icon = MessageIcon::None,
                     MessageButtons buttons = MessageButtons::Ok);

  // Replaces the presenter (tests); an empty function restores the default.
  void setPresenter(Presenter presenter);

  // Every message shown so far, in order (tests read and clear it).
  std::vector<OperatorMessage> history() const;
  void clearHistory();

 private:
  MessageService() = default;
  mutable std::mutex mutex_;
  Presenter presenter_;
  std::vector<OperatorMessage> history_;
};
