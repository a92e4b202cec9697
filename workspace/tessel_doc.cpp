/*
 * Moves the workspace between the shared lists and a file. Saving first asks the pages to rebuild
 * the lists from their grids, then serializes the monitors, the pending agent and the agents into
 * bytes and replaces the file. Opening reads the whole file and deserializes it into the lists.
 * Only when that succeeds are the pages asked to rebuild their grids.
 */
#include "workspace/tessel_doc.h"

#include "workspace/c_archive.h"
#include "workspace/file_io.h"

namespace {

// Reads the pending agent field by field; a fault inside it leaves the
// fields read so far in place, like the lists.
void LoadPendingAgent(CArchive& ar, CPendingAgent& pending) {
  // Starts from the current pending agent, so fields that a short file does not reach keep their
  // present values.
  CSNMPAgent agent = pending.Get();
  try {
    agent.Serialize(ar);
  } catch (...) {
    // The partly read agent is stored before rethrowing, so the fields read up to the fault stay
    // in place.
    pending.Set(agent);
    throw;
  }
  pending.Set(agent);
}

}  // namespace

void CTesselDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(data_.monitors.size());
    for (auto& record : data_.monitors) ar.WriteObject(*record);
    // A copy taken under the pending agent's lock, so a write from another thread cannot tear the
    // stored fields.
    CSNMPAgent pending = data_.pending.Get();
    pending.Serialize(ar);
    ar.WriteCount(data_.agents.size());
    for (auto& record : data_.agents) ar.WriteObject(*record);
    return;
  }
  data_.agents.clear();
  data_.monitors.clear();
  for (uint32_t n = ar.ReadCount(); n > 0; --n)
    data_.monitors.push_back(ar.ReadObject<CMonitorData>());
  LoadPendingAgent(ar, data_.pending);
  for (uint32_t n = ar.ReadCount(); n > 0; --n)
    data_.agents.push_back(ar.ReadObject<CSNMPAgent>());
}

DocResult CTesselDoc::OnSaveDocument(const std::string& path) {
  if (agentsPage_) agentsPage_->StoreAgentRows();
  if (graphPage_ && !graphPage_->StoreMonitorRows())
    return {DocResult::kDeclined, ""};  // the page has shown why

  std::string bytes;
  CArchive ar(bytes);
  Serialize(ar);
  std::string error;
  if (!ReplaceFile(path, bytes, error))
    return {DocResult::kFailed, "The workspace cannot be saved: " + error + "."};
  return DocResult::Ok();
}

DocResult CTesselDoc::OnOpenDocument(const std::string& path) {
  std::string bytes, error;
  switch (ReadWholeFile(path, bytes, error)) {
    case FileReadStatus::kOk:
      break;
    case FileReadStatus::kMissing:
      return {DocResult::kMissing, "The workspace cannot be opened: " + error + "."};
    case FileReadStatus::kCannotOpen:
    case FileReadStatus::kReadError:
    case FileReadStatus::kTooLarge:
      return {DocResult::kFailed, "The workspace cannot be opened: " + error + "."};
  }
  try {
    CArchive ar{std::string_view(bytes)};
    Serialize(ar);
  } catch (const CArchiveException& e) {
    return {DocResult::kDamaged,
            "The workspace " + path + " cannot be opened: " + e.what() + "."};
  }
  if (agentsPage_) agentsPage_->LoadAgentRows();
  if (graphPage_) graphPage_->LoadMonitorRows();
  return DocResult::Ok();
}
