// The workspace document: the agents of the Agents page and the monitored
// variables of the Graph page, saved to and opened from a ".mgt" file.
//
// The data lives in the process-wide lists (workspace_lists.h); the document
// orders the work around them. Storing: the Agents page rebuilds the agent
// list, the Graph page validates and rebuilds the monitor list (or declines,
// and nothing is written), then the monitor list, the pending agent and the
// agent list are written, in that order. Loading: both lists are emptied, the
// three parts are read, and the pages rebuild their grids; a damaged file
// stops the loading with the lists holding what was read up to that point,
// and the grids are not rebuilt.
//
// Saving writes a temporary file beside the target, flushes it and renames it
// over the target, so a declined or failed save leaves the old file as it was.
#pragma once

#include <string>

#include "workspace/doc_result.h"
#include "workspace/workspace_lists.h"
#include "workspace/workspace_pages.h"

class CArchive;

class CTesselDoc {
 public:
  // Document template texts.
  static constexpr const char* kWindowTitle = "VANTIS Oidscope";
  static constexpr const char* kNewFileName = "Oidscope";
  static constexpr const char* kFilterName = "Oidscope Files(*.mgt)";
  static constexpr const char* kDefaultExtension = ".mgt";
  static constexpr const char* kFileTypeId = "Tessel.Document";
  static constexpr const char* kFileTypeName = "VANTIS Oidscope Document";

  explicit CTesselDoc(CWorkspaceData& data = Workspace()) : data_(data) {}

  // The pages to ask; either may be null (not created yet, or gone).
  void SetPages(CWorkspaceAgentsPage* agents, CWorkspaceGraphPage* graph) {
    agentsPage_ = agents;
    graphPage_ = graph;
  }

  // Save and Save As.
  DocResult OnSaveDocument(const std::string& path);
  // Open and the recent-file entries.
  DocResult OnOpenDocument(const std::string& path);

  // The three parts of the file, in either direction. Loading appends to the
  // lists as records are read and throws CArchiveException on a damaged file.
  void Serialize(CArchive& ar);

 private:
  CWorkspaceData& data_;
  CWorkspaceAgentsPage* agentsPage_ = nullptr;
  CWorkspaceGraphPage* graphPage_ = nullptr;
};
