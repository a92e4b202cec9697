// The MIB tree view and its model over a loaded fixture database, with the
// MIB information pane beside it.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QMenu>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <functional>
#include <thread>

#include "support/find_child.h"
#include "workspace/shell_api/command_ids.h"
#include "workspace/shell_api/default_agent.h"
#include "browser/info/mib_info_pane.h"
#include "browser/tree/mib_tree_model.h"
#include "browser/tree/my_tree_view.h"
#include "mibdb/db/mib.h"
#include "mibdb/interp/command_interpreter.h"
#include "program_dir.h"
#include "workspace/mib_session/mib_objects.h"
#include "workspace/mib_session/mib_session.h"

namespace {

// A trap-like node below an arc-0 node, as SMIv1 traps sit below their enterprise.
void addTrapNode(MibDatabaseWriter& w) {
  const auto enterprises = w.findChild(w.findChild(w.findChild(w.findChild(w.findChild(w.findChild(w.root(), 1), 3), 6), 1), 4), 1);
  const auto test = w.findChild(enterprises, 99998);
  const auto traps = w.addNode(test, 0, "testTraps");
  w.addNode(traps, 5, "testTrap");
}

class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TestProgramDir>(addTrapNode);
    dir_->loadDatabase();
    pane_ = std::make_unique<CMibInfoPane>();
    view_ = std::make_unique<CMyTreeView>(session_, pane_.get());
    view_->resize(300, 600);
    view_->show();
  }
  void TearDown() override {
    view_.reset();
    pane_.reset();
    dir_.reset();
  }

  MibTreeModel& model() { return *view_->treeModel(); }
  int itemNamed(const QString& name) {
    for (int i = 0; i < model().itemCount(); ++i)
      if (model().itemText(i) == name) return i;
    return -1;
  }
  void selectNamed(const QString& name) {
    const int item = itemNamed(name);
    ASSERT_GE(item, 0) << name.toStdString();
    view_->SelectItem(item);
  }
  static std::string describe(const std::string& oid) {
    std::string text = mib_run_command_text("describe " + oid);
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    return lf;
  }

  std::unique_ptr<TestProgramDir> dir_;
  MibSession session_;
  std::unique_ptr<CMibInfoPane> pane_;
  std::unique_ptr<CMyTreeView> view_;
};

// Every item shows its node: the descriptor, the node's identifier text as
// NodeOidText gives it from the library's nodes, and tree order.
TEST_F(TreeViewTest, ItemsMirrorTheLoadedNodesInTreeOrder) {
  QAbstractItemModelTester tester(&model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  for (int pass = 0; pass < 2; ++pass) {
    MibLockGuard lock(mib_lock());
    const MibNode* root = mib_root();
    if (pass == 0)
      view_->RerootTree(root);
    else
      view_->RerootTree(root->child->next);  // iso
    std::vector<const MibNode*> order{root};
    if (pass == 1) order = {root->child->next};
    // Expected tree order: the top node, then its children's chains depth first.
    std::function<void(const MibNode*)> chain = [&](const MibNode* n) {
      for (; n; n = n->next) {
        order.push_back(n);
        chain(n->child);
      }
    };
    chain(order.front()->child);
    ASSERT_EQ(model().itemCount(), static_cast<int>(order.size()));
    for (int i = 0; i < model().itemCount(); ++i) {
      EXPECT_EQ(model().boundNode(i), order[static_cast<size_t>(i)]);
      EXPECT_EQ(model().itemOidText(i), NodeOidText(order[static_cast<size_t>(i)])) << i;
      if (i > 0) { EXPECT_EQ(model().itemText(i).toStdString(), order[static_cast<size_t>(i)]->name); }
    }
    EXPECT_EQ(model().itemText(0), pass == 0 ? QStringLiteral("Root") : QStringLiteral("iso"));
  }
}

// Identifiers climb to the database root; nodes with arc 0 below it (ccitt,
// the 0 arc SMIv1 traps hang under) are part of them, so a trap selected in
// the tree names the trap and not some unrelated ".5".
TEST_F(TreeViewTest, IdentifierTextsClimbToTheDatabaseRoot) {
  MibLockGuard lock(mib_lock());
  view_->RerootTree(mib_root());
  const struct {
    const char* name;
    const char* oid;
  } cases[] = {
      {"Root", ""},                     // the database root itself
      {"ccitt", ".0"},                  // a top-level node whose own arc is 0
      {"iso", ".1"},
      {"sysDescr", ".1.3.6.1.2.1.1.1"},
      {"ifInOctets", ".1.3.6.1.2.1.2.2.1.10"},
      {"testTraps", ".1.3.6.1.4.1.99998.0"},
      {"testTrap", ".1.3.6.1.4.1.99998.0.5"},
  };
  for (const auto& c : cases) {
    const int item = itemNamed(QString::fromLatin1(c.name));
    ASSERT_GE(item, 0) << c.name;
    EXPECT_EQ(model().itemOidText(item), c.oid) << c.name;
  }
  const MibOid* trap = mib_name_to_oid(".1.3.6.1.4.1.99998.0.5");
  ASSERT_NE(trap, nullptr);
  EXPECT_STREQ(mib_oid_to_name(trap, 1), "testTrap");
}

TEST_F(TreeViewTest, FirstFillShowsTheSubtreeOfModuleOne) {
  view_->OnInitialUpdate();
  EXPECT_EQ(view_->TopItemText(), QStringLiteral("mib-2"));
  EXPECT_EQ(session_.TreeTopItemText(), "mib-2");
  EXPECT_EQ(model().itemOidText(0), ".1.3.6.1.2.1");

  // A second initial update changes nothing.
  view_->RerootByModule(nullptr, 0);
  view_->OnInitialUpdate();
  EXPECT_EQ(view_->TopItemText(), QStringLiteral("Root"));
}

TEST_F(TreeViewTest, FirstFillStaysOnRootWhenModuleOneDefinesNoNode) {
  writeDatabaseWithoutModule1Nodes(dir_->file("other.bin"));
  {
    MibLockGuard lock(mib_lock());
    ASSERT_EQ(mib_open_file(dir_->file("other.bin").c_str()), MIB_OK);
  }
  view_->OnInitialUpdate();
  EXPECT_EQ(view_->TopItemText(), QStringLiteral("Root"));
  // The first tree's top item is bound to the root's first child (iso here).
  EXPECT_EQ(model().itemOidText(0), ".1");
  EXPECT_EQ(model().itemText(1), QStringLiteral("iso"));
}

TEST_F(TreeViewTest, RerootByModuleFindsTheFirstNodeOfEachModule) {
  const struct {
    int module;
    int result;
    const char* top;
  } cases[] = {{2, 0, "oidscopeTest"}, {1, 0, "mib-2"}, {0, 0, "Root"}, {7, 1, "Root"}};
  for (const auto& c : cases) {
    MibLockGuard lock(mib_lock());
    EXPECT_EQ(view_->RerootByModule(mib_root(), c.module), c.result) << c.module;
    EXPECT_EQ(view_->TopItemText().toStdString(), c.top) << c.module;
  }
}

TEST_F(TreeViewTest, NoDatabaseGivesAnEmptyTreeThatEveryCommandLeavesAlone) {
  {
    MibLockGuard lock(mib_lock());
    mib_open_file(dir_->file("missing.bin").c_str());
  }
  view_->OnInitialUpdate();
  EXPECT_EQ(model().rowCount(), 0);
  TreeSearchState search;
  EXPECT_FALSE(view_->FindNextInTree(QStringLiteral("sys"), search));
  view_->ExpandAll();
  view_->ExpandBranch();
  view_->CollapseBranch();
  EXPECT_EQ(view_->SelectedItem(), -1);
}

TEST_F(TreeViewTest, SelectionSetsSelectedOidAndThePaneText) {
  view_->OnInitialUpdate();
  ASSERT_FALSE(pane_->isVisible());
  const struct {
    const char* name;
    const char* oid;
  } cases[] = {{"sysDescr", ".1.3.6.1.2.1.1.1"}, {"ifTable", ".1.3.6.1.2.1.2.2"}, {"mib-2", ".1.3.6.1.2.1"}};
  for (const auto& c : cases) {
    selectNamed(QString::fromLatin1(c.name));
    EXPECT_EQ(session_.SelectedOid(), c.oid);
    const std::string expected = describe(c.oid);
    EXPECT_NE(expected.find(c.name), std::string::npos);
    EXPECT_EQ(pane_->Description(), expected) << c.name;
    EXPECT_EQ(FindChild<QPlainTextEdit>(pane_, "description")->toPlainText().toStdString(), expected);
  }
  // Shown later, the pane holds the definition picked last.
  pane_->Show(true);
  EXPECT_TRUE(pane_->isVisible());
  EXPECT_EQ(pane_->Description(), describe(".1.3.6.1.2.1"));
  pane_->close();
  EXPECT_FALSE(pane_->isVisible());
  pane_->Show(true);
  EXPECT_EQ(pane_->Description(), describe(".1.3.6.1.2.1"));

  // The first tree's "Root" is bound to the root's first child, ccitt (arc 0),
  // which has a one-arc identifier and so no definition to show.
  view_->RerootTree(nullptr);
  {
    MibLockGuard lock(mib_lock());
    const MibNode* root = mib_root();
    view_->treeModel()->Fill(root->child, root, QStringLiteral("Root"));
  }
  view_->SelectItem(0);
  EXPECT_EQ(session_.SelectedOid(), ".0");
  EXPECT_EQ(pane_->Description(), "");
}

TEST_F(TreeViewTest, ThePaneShowsADescriptionOfAnyLength) {
  // Far beyond the 4000 bytes the pane's output area once had.
  std::string longText;
  for (int line = 0; line < 500; ++line) longText += "Line " + std::to_string(line) + " of a long description.\n";
  dir_->writeDatabase([&](MibDatabaseWriter& w) {
    addTrapNode(w);
    const auto system = w.findChild(w.findChild(w.findChild(w.findChild(w.findChild(w.findChild(w.findChild(w.root(), 1), 3), 6), 1), 2), 1), 1);
    MibWriterRecord r;
    r.kind = MIB_KIND_INTEGER;
    r.access = MIB_ACCESS_READ_ONLY;
    r.module = 1;
    r.description = longText;
    w.setRecord(w.addNode(system, 99, "sysLong"), r);
  });
  dir_->loadDatabase();
  pane_->ShowDescription(".1.3.6.1.2.1.1.99");
  EXPECT_GT(pane_->Description().size(), 15000u);
  EXPECT_NE(pane_->Description().find("Line 499 of a long description."), std::string::npos);
  EXPECT_EQ(pane_->Description(), describe(".1.3.6.1.2.1.1.99"));
}

TEST_F(TreeViewTest, SearchMovesThroughTheMatchesInTreeOrder) {
  view_->OnInitialUpdate();
  TreeSearchState search;
  search.Reset();
  const char* expected[] = {"system", "sysDescr", "sysObjectID"};
  for (const char* name : expected) {
    ASSERT_TRUE(view_->FindNextInTree(QStringLiteral("sys"), search));
    EXPECT_EQ(model().itemText(view_->SelectedItem()).toStdString(), name);
  }
  EXPECT_EQ(search.text, "sys");

  // Letter case is ignored, collapsed branches are searched.
  view_->CollapseAll();
  search.Reset();
  ASSERT_TRUE(view_->FindNextInTree(QStringLiteral("IFOPER"), search));
  EXPECT_EQ(model().itemText(view_->SelectedItem()), QStringLiteral("ifOperStatus"));
  EXPECT_TRUE(view_->isExpanded(view_->treeModel()->indexOfItem(itemNamed(QStringLiteral("ifEntry")))));

  // Text that only the selected item holds finds nothing and changes nothing;
  // there is no wrap-around.
  search.Reset();
  EXPECT_FALSE(view_->FindNextInTree(QStringLiteral("operstat"), search));
  EXPECT_EQ(model().itemText(view_->SelectedItem()), QStringLiteral("ifOperStatus"));
  search.Reset();
  ASSERT_TRUE(view_->FindNextInTree(QStringLiteral("ifspecific"), search));
  EXPECT_FALSE(view_->FindNextInTree(QStringLiteral("ifspecific"), search));
  EXPECT_EQ(model().itemText(view_->SelectedItem()), QStringLiteral("ifSpecific"));

  // After the operator moves the selection, the search goes on after its
  // previous hit, and that hit can be found again once it is not selected.
  search.Reset();
  ASSERT_TRUE(view_->FindNextInTree(QStringLiteral("sysname"), search));
  selectNamed(QStringLiteral("ifIndex"));
  ASSERT_TRUE(view_->FindNextInTree(QStringLiteral("sysname"), search));
  EXPECT_EQ(model().itemText(view_->SelectedItem()), QStringLiteral("sysName"));
}

TEST_F(TreeViewTest, ExpandAndCollapseBranchActOnTheSelectedSubtree) {
  view_->OnInitialUpdate();
  auto expandedItems = [&] {
    std::vector<int> open;
    for (int i = 0; i < model().itemCount(); ++i)
      if (view_->isExpanded(model().indexOfItem(i))) open.push_back(i);
    return open;
  };
  const std::vector<int> before = expandedItems();

  // Nothing selected: nothing happens.
  view_->ExpandBranch();
  EXPECT_EQ(expandedItems(), before);

  // A leaf: nothing else opens; the leaf is scrolled into view.
  selectNamed(QStringLiteral("ifSpecific"));
  const std::vector<int> withLeaf = expandedItems();
  view_->scrollToTop();
  view_->ExpandBranch();
  EXPECT_EQ(expandedItems(), withLeaf);
  EXPECT_TRUE(view_->viewport()->rect().intersects(view_->visualRect(model().indexOfItem(view_->SelectedItem()))));

  const int interfaces = itemNamed(QStringLiteral("interfaces"));
  view_->SelectItem(interfaces);
  view_->ExpandBranch();
  for (int id = interfaces; id < model().subtreeEnd(interfaces); ++id)
    if (model().itemHasChildren(id)) { EXPECT_TRUE(view_->isExpanded(model().indexOfItem(id))) << id; }
  EXPECT_FALSE(view_->isExpanded(model().indexOfItem(itemNamed(QStringLiteral("system")))));

  view_->CollapseBranch();
  for (int id = interfaces; id < model().subtreeEnd(interfaces); ++id)
    EXPECT_FALSE(view_->isExpanded(model().indexOfItem(id))) << id;

  view_->ExpandAll();
  for (int id = 0; id < model().itemCount(); ++id)
    if (model().itemHasChildren(id)) { EXPECT_TRUE(view_->isExpanded(model().indexOfItem(id))); }
  view_->CollapseAll();
  EXPECT_TRUE(expandedItems().empty());
}

TEST_F(TreeViewTest, ImagesFollowExpansionAndSyntax) {
  view_->OnInitialUpdate();
  const int system = itemNamed(QStringLiteral("system"));
  view_->collapse(model().indexOfItem(system));
  EXPECT_EQ(view_->ItemImage(model().indexOfItem(system)), CMyTreeView::kCollapsed);
  view_->expand(model().indexOfItem(system));
  EXPECT_EQ(view_->ItemImage(model().indexOfItem(system)), CMyTreeView::kExpanded);
  const struct {
    const char* name;
    int image;
  } leaves[] = {{"sysDescr", CMyTreeView::kLeaf},          // DisplayString
                {"sysServices", CMyTreeView::kGraphableLeaf},  // INTEGER
                {"ifInOctets", CMyTreeView::kGraphableLeaf},   // Counter
                {"ifSpeed", CMyTreeView::kLeaf},               // Gauge
                {"ifType", CMyTreeView::kLeaf}};               // enumeration
  for (const auto& leaf : leaves)
    EXPECT_EQ(view_->ItemImage(model().indexOfItem(itemNamed(QString::fromLatin1(leaf.name)))), leaf.image)
        << leaf.name;
  {
    MibSwitchGuard switching(session_);
    EXPECT_EQ(view_->ItemImage(model().indexOfItem(system)), CMyTreeView::kNoImage);
  }
  EXPECT_NE(view_->ItemImage(model().indexOfItem(system)), CMyTreeView::kNoImage);
}

TEST_F(TreeViewTest, GraphabilityByKind) {
  const struct {
    const char* oid;
    bool graphable;
    int kind;
  } cases[] = {
      {".1.3.6.1.2.1.1.7", true, MIB_KIND_INTEGER},      // sysServices
      {".1.3.6.1.2.1.2.2.1.10", true, MIB_KIND_COUNTER}, // ifInOctets
      {"ifOutErrors", true, MIB_KIND_COUNTER},
      {".1.3.6.1.2.1.1.1", false, -1},                   // DisplayString
      {".1.3.6.1.2.1.2.2.1.5", false, -1},               // Gauge
      {".1.3.6.1.2.1.1.3", false, -1},                   // TimeTicks
      {"", false, -1},
      {"noSuchObject", false, -1},
  };
  for (const auto& c : cases) {
    int kind = 99;
    EXPECT_EQ(IsGraphableObject(c.oid, &kind), c.graphable) << c.oid;
    EXPECT_EQ(kind, c.kind) << c.oid;
  }
  const std::pair<int, bool> counters[] = {{0, false}, {1, false}, {7, true}, {8, true}, {9, true}, {10, false}, {14, false}};
  for (const auto& [kind, counter] : counters) EXPECT_EQ(IsCounterKind(kind), counter) << kind;
}

TEST_F(TreeViewTest, GraphMibVariableNeedsTheDefaultAgent) {
  std::vector<std::string> requested;  // the agents the Graph page is asked to graph for
  QObject::connect(view_.get(), &CMyTreeView::graphVariableRequested,
                   [&requested](const CSNMPAgent& agent) { requested.push_back(agent.m_strIPAddress); });
  view_->OnInitialUpdate();
  selectNamed(QStringLiteral("ifInOctets"));
  view_->ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
  EXPECT_TRUE(requested.empty());
  ASSERT_EQ(dir_->messages().size(), 1u);
  EXPECT_EQ(dir_->messages()[0].text, "No SNMP Agent is selected!");
  EXPECT_EQ(dir_->messages()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(dir_->messages()[0].buttons, MessageButtons::Ok);

  CSNMPAgent agent;
  agent.m_strIPAddress = "127.0.0.1";
  SetDefaultAgent(agent);
  view_->ContextAction(ID_GRAPH_MIB_VARIABLE)->trigger();
  EXPECT_EQ(dir_->messages().size(), 1u);
  EXPECT_EQ(requested, std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(session_.SelectedOid(), ".1.3.6.1.2.1.2.2.1.10");
}

TEST_F(TreeViewTest, ContextMenuOffersTheTreeCommands) {
  const struct {
    int id;
    const char* text;
    const char* prompt;
  } entries[] = {
      {ID_GRAPH_MIB_VARIABLE, "&Graph MIB Variable", "Graph MIB Variable using the selected Agent from DropDown List"},
      {ID_CTX_EXPAND_BRANCH, "&Expand Branch", "Expand the Branch"},
      {ID_CTX_COLLAPSE_BRANCH, "&Collapse Branch", "Collapse the Branch"},
  };
  for (const auto& e : entries) {
    QAction* action = view_->ContextAction(e.id);
    ASSERT_NE(action, nullptr) << e.id;
    EXPECT_EQ(action->text().toStdString(), e.text);
    EXPECT_EQ(action->statusTip().toStdString(), e.prompt);
  }
  EXPECT_TRUE(FindChild<QMenu>(view_, "contextMenu")->actions().at(1)->isSeparator());
}

// Names are shown whole: a narrow pane gets a horizontal scroll bar instead
// of cut names. Dotted lines join every item to its parent and siblings.
TEST_F(TreeViewTest, WholeNamesAndTreeLines) {
  view_->resize(110, 400);
  view_->OnInitialUpdate();
  selectNamed(QStringLiteral("ifInOctets"));
  QCoreApplication::processEvents();
  view_->horizontalScrollBar()->setValue(0);
  const QModelIndex leaf = model().indexOfItem(itemNamed(QStringLiteral("ifInOctets")));
  const QRect row = view_->visualRect(leaf);
  EXPECT_GE(row.width(), view_->sizeHintForIndex(leaf).width());
  EXPECT_GT(view_->horizontalScrollBar()->maximum(), 0);

  // A leaf with siblings below it: a line comes down its column and one goes
  // across to it, where the style alone draws nothing.
  const QImage picture = view_->viewport()->grab().toImage();
  const QRgb background = view_->palette().color(QPalette::Base).rgb();
  const QModelIndex middle = model().indexOfItem(itemNamed(QStringLiteral("ifDescr")));
  const QRect mid = view_->visualRect(middle);
  ASSERT_TRUE(mid.isValid());
  const int indent = view_->indentation();
  const int lineX = mid.left() - indent + indent / 2;
  auto drawnBetween = [&](QPoint from, QPoint to) {
    for (QPoint p = from; p != to; p += QPoint(from.x() == to.x() ? 0 : 1, from.y() == to.y() ? 0 : 1))
      if (picture.pixel(p) != background) return true;
    return false;
  };
  const int midY = mid.top() + mid.height() / 2;
  EXPECT_TRUE(drawnBetween({lineX, mid.top()}, {lineX, mid.bottom()}));
  EXPECT_TRUE(drawnBetween({lineX + 2, midY}, {mid.left() - 2, midY}));
}

// A database file rewritten on disk is reloaded by the next lookup; the view
// then rebuilds its tree on the new root instead of following old nodes.
TEST_F(TreeViewTest, ADatabaseRewrittenOnDiskRebuildsTheTree) {
  view_->OnInitialUpdate();
  QSignalSpy rebuilt(view_.get(), &CMyTreeView::treeRebuiltAfterReload);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  dir_->writeDatabase([](MibDatabaseWriter& w) {
    addTrapNode(w);
    w.addNode(w.findChild(w.root(), 1), 99, "newArc");
  });
  selectNamed(QStringLiteral("sysContact"));  // its description reloads the file
  ASSERT_TRUE(rebuilt.wait(2000));
  EXPECT_EQ(view_->TopItemText(), QStringLiteral("Root"));
  EXPECT_GE(itemNamed(QStringLiteral("newArc")), 0);
  MibLockGuard lock(mib_lock());
  EXPECT_EQ(model().loadCount(), mib_load_count());
  EXPECT_EQ(model().boundNode(0), mib_root());
}

}  // namespace

namespace {

// The installed everyday database, built from the real MIB modules.
TEST(InstalledDatabase, TreePaneAndImagesOverRealModules) {
  const char* programDir = std::getenv("OIDSCOPE_PROGRAM_DIR");
  const std::string path = std::string(programDir ? programDir : "") + "/user.bin";
  if (!programDir || !QFile::exists(QString::fromStdString(path)))
    GTEST_SKIP() << "no installed user.bin (prepare the program directory)";
  TestProgramDir dir;
  {
    MibLockGuard lock(mib_lock());
    ASSERT_EQ(mib_open_file(path.c_str()), MIB_OK);
  }
  MibSession session;
  CMibInfoPane pane;
  CMyTreeView view(session, &pane);
  view.OnInitialUpdate();
  {
    MibLockGuard lock(mib_lock());
    ASSERT_STREQ(mib_module_name(1), "RFC1213-MIB");
  }
  // Module 1's subtree; the top item's definition comes from that module.
  EXPECT_NE(view.TopItemText(), QStringLiteral("Root"));
  view.SelectItem(0);
  EXPECT_NE(pane.Description().find("RFC1213-MIB"), std::string::npos) << pane.Description();

  TreeSearchState search;
  ASSERT_TRUE(view.FindNextInTree(QStringLiteral("ifInOctets"), search));
  EXPECT_EQ(session.SelectedOid(), ".1.3.6.1.2.1.2.2.1.10");
  EXPECT_NE(pane.Description().find("ifInOctets OBJECT-TYPE"), std::string::npos);
  EXPECT_EQ(view.ItemImage(view.treeModel()->indexOfItem(view.SelectedItem())), CMyTreeView::kGraphableLeaf);
  search.Reset();
  ASSERT_TRUE(view.FindNextInTree(QStringLiteral("ifDescr"), search));
  EXPECT_EQ(view.ItemImage(view.treeModel()->indexOfItem(view.SelectedItem())), CMyTreeView::kLeaf);
}

}  // namespace
