// Process-wide values of the MIB tree that other pages read: the selected
// identifier, the database-switch flag, and the graphability questions.
#pragma once

#include <atomic>
#include <string>

struct MibNode;

// Dotted identifier text (".1.3.6.1.2.1.1") of the tree item selected last;
// empty until the first selection. Written on the GUI thread by the tree view,
// read by the Browser page's walk thread, hence the accessors.
std::string SelectedOid();
void SetSelectedOid(const std::string& oidText);

// The text of the tree's top item ("Root" or the descriptor of the node the
// tree is built on); the Browser page's concise names start at it.
std::string TreeTopItemText();
void SetTreeTopItemText(const std::string& text);

// Set by whoever switches or reloads the current MIB database, for the
// duration of the switch: node references held by the tree may be stale, so
// the tree view does no lookups while it is set.
extern std::atomic<bool> MibSwitchInProgress;

// Sets MibSwitchInProgress for the lifetime of the guard.
class MibSwitchGuard {
 public:
  MibSwitchGuard() { MibSwitchInProgress = true; }
  ~MibSwitchGuard() { MibSwitchInProgress = false; }
  MibSwitchGuard(const MibSwitchGuard&) = delete;
  MibSwitchGuard& operator=(const MibSwitchGuard&) = delete;
};

// The dotted identifier of a node of the loaded tree: the arcs from the node
// up to (not including) the database root, each as ".%d", so a top-level node
// gives ".1" and the root the empty text. Nodes with arc 0 below the root
// (ccitt, zeroDotZero, the 0 arc that SMIv1 traps hang under) are part of the
// identifier like any other. The caller holds mib_lock().
std::string NodeOidText(const MibNode* node);

// True when the object named by oidText has one of the syntaxes that can be
// graphed: INTEGER, Integer32, Counter, Counter32, Counter64, UInteger32.
// kind receives that syntax kind, or -1 otherwise. Takes mib_lock() itself.
bool IsGraphableObject(const std::string& oidText, int* kind = nullptr);

// True for the counter kinds (Counter, Counter32, Counter64), whose samples
// are turned into differences by the poller.
bool IsCounterKind(int kind);
