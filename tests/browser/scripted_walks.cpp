/*
 * Builds a ScriptedAgent behaviour that serves an invented subtree below whatever name the first
 * request asks. The root and the count of answers live in one heap object that the returned lambda
 * captures by shared pointer and guards with a mutex, so every copy of the behaviour and
 * concurrent calls share them.
 */
#include "scripted_walks.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace browsertest {

ScriptedAgent::Behaviour RowsBelowRoot(int rows, std::chrono::milliseconds delay, int silentAfter) {
  struct Shared {
    std::mutex mutex;
    ber::Oid root;
    int answered = 0;
  };
  auto shared = std::make_shared<Shared>();
  return [shared, rows, delay, silentAfter](const ber::Message& request, int seen) {
    std::vector<ScriptedAgent::Reply> none;
    // Requests with other than one binding get no reply.
    if (request.bindings.size() != 1) return none;
    std::lock_guard lock(shared->mutex);
    // The root is fixed by the first request seen; later names are read relative to it.
    if (seen == 0) shared->root = request.bindings[0].oid;
    // Once silentAfter answers have gone out, every further request goes unanswered, leaving it
    // pending.
    if (silentAfter >= 0 && shared->answered >= silentAfter) return none;
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    // The row after the one asked: root.1.k for the k-th row.
    const ber::Oid& asked = request.bindings[0].oid;
    int next = 1;
    // Only a name two arcs longer than the root advances: asking root.1.2 gives row 3; any other
    // name, the root included, gives row 1.
    if (asked.size() == shared->root.size() + 2) next = static_cast<int>(asked.back()) + 1;
    ber::Oid name = shared->root;
    std::string text;
    if (rows >= 0 && next > rows) {
      // Raising the root's last arc gives a name just past the subtree, e.g. .1.3.6.1.4.1.99998
      // becomes .1.3.6.1.4.1.99999.
      name.back() += 1;  // after the subtree
      text = "after";
    } else {
      name.push_back(1);
      name.push_back(static_cast<uint32_t>(next));
      text = "row " + std::to_string(next);
    }
    ber::Message answer = ScriptedAgent::answerTo(request, ber::Value::makeOctets(ber::ValueType::OctetString, text));
    answer.bindings[0].oid = name;
    ++shared->answered;
    return std::vector<ScriptedAgent::Reply>{{ScriptedAgent::encode(answer)}};
  };
}

}  // namespace browsertest
