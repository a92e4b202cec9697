/*
 * Bounds and renders the records the trap log keeps. Bound cuts every text with CutText and trims
 * the bindings to a shared total, ending with a line that counts what went. KeptBytes estimates
 * the memory a record holds, and BindingsLine and DetailText make the grid's line and the detail
 * box's text from the kept fields.
 */
#include "traps/trap_record.h"

#include <algorithm>

namespace {

// A shown value or line cut short ends so.
constexpr const char* kShownCut = "...";

// The text cut to at most limit characters, ending with "..." when cut.
std::string shown(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  const size_t mark = std::char_traits<char>::length(kShownCut);
  // With limit 10 and the three-character mark, seven characters are kept, then "...", giving ten.
  return text.substr(0, limit > mark ? limit - mark : 0) + kShownCut;
}

// Estimates a string's memory: texts within 15 characters are counted as living inside the string
// object, longer ones add their capacity and the terminator.
size_t bytesOf(const std::string& text) { return sizeof(std::string) + (text.capacity() > 15 ? text.capacity() + 1 : 0); }

}  // namespace

std::string CTrapRecord::CutText(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  // The mark names the characters dropped; its length is known before it is
  // written only within a digit, so room is left for the longest.
  const std::string longest = " ... [" + std::to_string(text.size()) + " more characters not kept]";
  const size_t keep = limit > longest.size() ? limit - longest.size() : 0;
  std::string cut = text.substr(0, keep);
  cut += " ... [" + std::to_string(text.size() - keep) + " more characters not kept]";
  // When the limit is smaller than the mark, keep is 0 and the mark itself is cut.
  if (cut.size() > limit) cut.resize(limit);  // a limit too small for the mark
  // Frees spare capacity so that KeptBytes, which counts capacity, matches what is kept.
  cut.shrink_to_fit();
  return cut;
}

void CTrapRecord::Bound(size_t notRendered) {
  for (std::string* text :
       {&time, &address, &hostName, &kind, &trapOid, &trapName, &enterprise, &community, &user, &upTime})
    *text = CutText(std::move(*text));
  size_t kept = 0;
  size_t keptCount = 0;
  for (auto& [name, value] : bindings) {
    name = CutText(std::move(name));
    value = CutText(std::move(value));
    // Only a prefix of the bindings is kept: the first one that would pass the total ends it, even
    // if later ones are smaller.
    if (kept + name.size() + value.size() > kMaxKeptBindings) break;
    kept += name.size() + value.size();
    ++keptCount;
  }
  for (std::string& number : valueNumbers) number = CutText(std::move(number));
  // The dropped count includes the bindings the caller never rendered.
  size_t dropped = bindings.size() - keptCount + notRendered;
  // valueNumbers stays index-aligned with the kept bindings.
  if (valueNumbers.size() > keptCount) valueNumbers.resize(keptCount);
  // Nothing dropped means no count line, so an already bounded record comes back unchanged.
  if (dropped == 0) return;
  bindings.resize(keptCount);
  // A last line counts what went, within the bound too, so that bounding
  // the record again keeps it as it is.
  const std::string name = "...";
  auto note = [&] { return std::to_string(dropped) + " more variable" + (dropped == 1 ? "" : "s") + " not kept"; };
  // The count line itself must fit within kMaxKeptBindings; kept bindings are removed from the end
  // until it does, each one raising the count and so the note's text.
  while (!bindings.empty() && kept + name.size() + note().size() > kMaxKeptBindings) {
    kept -= bindings.back().first.size() + bindings.back().second.size();
    bindings.pop_back();
    ++dropped;
  }
  if (valueNumbers.size() > bindings.size()) valueNumbers.resize(bindings.size());
  bindings.emplace_back(name, note());
  bindings.shrink_to_fit();
  valueNumbers.shrink_to_fit();
}

size_t CTrapRecord::KeptBytes() const {
  size_t bytes = sizeof(CTrapRecord);
  for (const std::string* text :
       {&time, &address, &hostName, &kind, &trapOid, &trapName, &enterprise, &community, &user, &upTime})
    bytes += bytesOf(*text) - sizeof(std::string);
  bytes += (bindings.capacity() - bindings.size()) * sizeof(bindings[0]);
  for (const auto& [name, value] : bindings) bytes += bytesOf(name) + bytesOf(value);
  bytes += (valueNumbers.capacity() - valueNumbers.size()) * sizeof(std::string);
  for (const std::string& number : valueNumbers) bytes += bytesOf(number);
  return bytes;
}

std::string CTrapRecord::BindingsLine() const {
  std::string line;
  for (const auto& [name, value] : bindings) {
    if (!line.empty()) line += "; ";
    line += name + " = " + shown(value, kMaxShownValue);
    // The loop stops once the line passes kMaxShownLine, and shown then cuts it to that length
    // with "...".
    if (line.size() > kMaxShownLine) break;
  }
  return shown(line, kMaxShownLine);
}

std::string CTrapRecord::DetailText() const {
  std::string text;
  text += "Time: " + time + "\n";
  text += "Source: " + address + ":" + std::to_string(port) + (hostName.empty() ? "" : " (" + hostName + ")") + "\n";
  text += "Type: " + kind + "\n";
  text += "Trap: " + trapName + (trapOid.empty() ? "" : " (" + trapOid + ")") + "\n";
  text += "Enterprise: " + enterprise + "\n";
  text += user.empty() ? "Community: " + community + "\n" : "User: " + user + "\n";
  text += "Up Time: " + upTime + "\n";
  text += "Variable Bindings:\n";
  for (size_t i = 0; i < bindings.size(); ++i) {
    const auto& [name, value] = bindings[i];
    // A binding without an entry, or with an empty one, shows its value alone.
    const bool numbered = i < valueNumbers.size() && !valueNumbers[i].empty();
    text += "  " + name + " = " + value + (numbered ? " (" + valueNumbers[i] + ")" : "") + "\n";
  }
  return text;
}
