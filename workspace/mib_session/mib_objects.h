// Questions about the objects of the loaded database that the tree and the
// pages ask alike: the identifier text of a node and which objects can be
// graphed.
#pragma once

#include <string>

struct MibNode;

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
