// The MIB tree view: the left pane of the main window. It shows the object
// identifier tree of the current MIB database, always under one top item,
// and is where the operator picks the MIB object to work on.
#pragma once

#include <QIcon>
#include <QTreeView>
#include <array>

#include "browser/tree/mib_tree_model.h"
#include "browser/tree/tree_search.h"
#include "workspace/snmp_agent.h"

class CMibInfoPane;
class MibSession;
class QMenu;
class QAction;
struct MibNode;

class CMyTreeView : public QTreeView {
  Q_OBJECT
 public:
  // Image indexes of an item.
  enum Image { kNoImage = -1, kExpanded = 0, kCollapsed = 1, kLeaf = 2, kGraphableLeaf = 3 };

  // The view shows the session's database and keeps the session's selected
  // identifier and top item text; the pane (if any) follows its selection.
  explicit CMyTreeView(MibSession& session, CMibInfoPane* infoPane = nullptr, QWidget* parent = nullptr);
  ~CMyTreeView() override;

  // The first fill, once per view: the top item "Root" bound to the database
  // root's first child with the root's children below it, then the subtree
  // of module 1 when the database has one.
  void OnInitialUpdate();

  // Rebuilds the whole tree with node as the top item ("Root" for the
  // database root). The object selected before stays selected when the new
  // tree holds it (its branch opened); otherwise nothing is selected
  // afterwards (objectSelected with an empty text). The caller holds
  // mib_lock() while it takes node and calls.
  void RerootTree(const MibNode* node);
  // Index 0 rebuilds on the database root; otherwise on the first node, in
  // tree order from start, whose definition belongs to module index. Gives 0
  // when it rebuilt, 1 when no node matched (the tree stays as it was). The
  // caller holds mib_lock() while it takes start and calls.
  int RerootByModule(const MibNode* start, int moduleIndex);
  // Collapses the top item (before a rebuild from the "MIB Tree" box).
  void CollapseTopItem();

  // Selects the next item, in tree order, whose text contains text (letter
  // case ignored) and that is not the selected item, at or after the previous
  // hit of the same search. Without a hit nothing changes; gives whether it hit.
  bool FindNextInTree(const QString& text, TreeSearchState& state);

  void ExpandAll();
  void CollapseAll();
  void ExpandBranch();
  void CollapseBranch();
  // Graph MIB Variable: the selected object for the default agent
  // (graphVariableRequested).
  void GraphMibVariable();
  // Copy OID, Copy Name: the selected object's numeric identifier, or its
  // full name, to the clipboard.
  void CopyOid();
  void CopyName();
  // Export for Prometheus: an exporter module for the selected object and
  // the default agent, into a file the operator names.
  void ExportForPrometheus();

  // Go to: selects the object that text names (a descriptor, a dotted name
  // or a numeric identifier; an instance selects its object), expanding its
  // branch. An object outside the tree shown now brings back the whole tree.
  enum class GoToResult { kSelected, kSelectedAfterReroot, kNotInDatabase };
  GoToResult GoTo(const QString& text);
  // Every descriptor of the loaded database, sorted (the Go to completion).
  static QStringList DatabaseNames();
  // The full name (.iso.org.dod...) of an identifier text; empty when it
  // does not resolve.
  static QString FullNameOf(const std::string& oidText);

  // The image of an item, computed each time it is drawn.
  int ItemImage(const QModelIndex& index) const;
  const QIcon& ImageIcon(int image) const;

  MibTreeModel* treeModel() const { return model_; }
  QString TopItemText() const;
  // The item selected now (-1 for none).
  int SelectedItem() const;
  // Selects an item as the operator would.
  void SelectItem(int item);
  // The item of the context menu (menu 149, its "Tree" popup) for the command.
  QAction* ContextAction(int commandId) const;

  // When the database was reloaded behind the view's back (its load counter
  // moved), rebuilds the tree on the new root and gives true.
  bool RebuildIfReloaded();

 signals:
  // The tree was rebuilt on the root of a database that something else
  // reloaded; the owner refreshes what it shows of the old database.
  void treeRebuiltAfterReload();
  // The operator selected an object: its identifier text (SelectedOid);
  // empty when a rebuild left the selected object out of the tree.
  void objectSelected(const QString& oidText);
  // A prompt for the status bar (empty: back to the idle text).
  void promptChanged(const QString& text);
  // Graph MIB Variable with a default agent: the owner hands the selected
  // object and the agent to the Graph page.
  void graphVariableRequested(const CSNMPAgent& agent);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Dotted lines join each item to its parent and to its siblings, also at
  // the top level; the style draws the expand marks over them.
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

 private:
  void onSelectionChanged();
  bool isStale() const;
  void queueReloadCheck() const;
  void buildContextMenu();
  void fillTree(const MibNode* topNode, const MibNode* chainParent, const QString& topText);
  void setBranchExpanded(int item, bool expanded);
  int itemWithOidText(const std::string& oidText) const;
  // After a rebuild: selects the object selected before when the tree holds
  // it, else clears the selection.
  void keepSelection(const std::string& selected);
  void showPrompt(const QString& text);

  MibSession& session_;
  CMibInfoPane* infoPane_;
  MibTreeModel* model_;
  QMenu* contextMenu_ = nullptr;
  std::array<QIcon, 4> images_;
  bool initialised_ = false;
  mutable bool reloadCheckQueued_ = false;
};
