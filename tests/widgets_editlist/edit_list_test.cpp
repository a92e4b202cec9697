// The edit list's rules as the operator meets them: typing into the new-item
// row, refused duplicates, deleting and moving rows with the keys, and
// inserting at the end of the list.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

#include "platform/messages/message_service.h"
#include "support/find_child.h"
#include "widgets/editlist/edit_list.h"

namespace {

// Shows a real list window with focus, so key and mouse events reach the view the way an
// operator's would.
class EditListTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Clearing the history means each test sees only the messages it caused.
    MessageService::instance().clearHistory();
    // Every message is answered Ok at once, so a refusal never waits for a button press.
    MessageService::instance().setPresenter([](const OperatorMessage&) { return MessageAnswer::Ok; });
    list_ = std::make_unique<CEditList>();
    // The tester checks each model change for consistent signals and indexes and fails the test at
    // once on a broken one.
    tester_ = std::make_unique<QAbstractItemModelTester>(FindChild<CEditListModel>(list_, "model"),
                                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Image 0 is an empty icon and image 1 a real one; new operator items get image 1, which the
    // rule checks rely on.
    list_->SetImageList({QIcon(), list_->style()->standardIcon(QStyle::SP_FileIcon)});
    list_->SetNewItemImage(1);
    list_->resize(240, 300);
    list_->show();
    // Key clicks only reach the view and its editors in the active window; waiting for it keeps
    // the first keys from being lost.
    QApplication::setActiveWindow(list_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list_.get()));
    view()->setFocus();
  }
  void TearDown() override {
    // The tester is dropped before the list because it watches the list's model, which goes away
    // with the list.
    tester_.reset();
    list_.reset();
    // Clears the presenter so no later test is answered by this fixture's lambda.
    MessageService::instance().setPresenter({});
  }

  QListView* view() const { return FindChild<QListView>(list_, "view"); }
  // A click at this point hits the given row; a row equal to the item count is the new-item row.
  QPoint rowCentre(int row) const {
    return view()->visualRect(FindChild<CEditListModel>(list_, "model")->index(row)).center();
  }
  void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, rowCentre(row));
  }
  // Types text into the open editor (replacing what it shows) and presses Enter.
  void typeIntoEditor(const QString& text) {
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no editor open";
    // Ctrl+A selects what the editor shows, so the typed text replaces it instead of adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter commits through a queued call, and a refusal message is queued
    // behind that until the editor has closed.
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents();
    // Enter ended the edit and started no other.
    EXPECT_EQ(QApplication::focusWidget(), view());
  }
  // Return on the view opens an editor, here on the new-item row.
  void enterNewItem(const QString& text) {
    QTest::keyClick(view(), Qt::Key_Return);
    typeIntoEditor(text);
  }
  void renameRow(int row, const QString& text) {
    clickRow(row);
    // F2 edits the current row, which the click just made this one.
    QTest::keyClick(view(), Qt::Key_F2);
    typeIntoEditor(text);
  }
  // Texts of every message shown since SetUp, oldest first.
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const OperatorMessage& m : MessageService::instance().history()) texts.push_back(m.text);
    return texts;
  }

  std::unique_ptr<CEditList> list_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
};

// One rule case: items added first, the operator's actions, the items expected afterwards, and
// whether the duplicate message had to appear.
struct EditCase {
  const char* name;
  QStringList initial;
  std::function<void(EditListTest&, CEditList&)> act;
  QStringList expected;
  bool refused;  // the duplicate message was shown
};

class EditListCases : public EditListTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditListCases, KeepsItsRules) {
  const EditCase& c = GetParam();
  // Items are added with image 1, the same image the new-item row gives.
  for (const QString& text : c.initial) list_->AddItem(text, 1);
  c.act(*this, *list_);
  EXPECT_EQ(list_->Items(), c.expected);
  // The new-item row is still there, last and empty.
  CEditListModel* model = FindChild<CEditListModel>(list_, "model");
  // One row more than the items: the new-item row always stays.
  ASSERT_EQ(model->rowCount(), c.expected.size() + 1);
  const QModelIndex last = model->index(model->rowCount() - 1);
  // The new-item row is marked by NewItemRole and shows neither text nor icon.
  EXPECT_TRUE(last.data(CEditListModel::NewItemRole).toBool());
  EXPECT_TRUE(last.data().toString().isEmpty());
  EXPECT_TRUE(last.data(Qt::DecorationRole).isNull());
  // Every item carries the image it was given (the operator's new items too).
  for (int row = 0; row < list_->ItemCount(); ++row)
    EXPECT_EQ(model->index(row).data(CEditListModel::ImageRole).toInt(), 1) << "row " << row;
  if (c.refused)
    EXPECT_EQ(messages(), std::vector<std::string>{"This item is already part of the list, please use another name"});
  else
    EXPECT_TRUE(messages().empty());
}

// Each name becomes the test name's suffix, so it must be a valid test name and unique.
const EditCase kEditCases[] = {
    {"EnterTypesANewItemBeforeTheNewItemRow",
     {"IF-MIB.int"},
     [](EditListTest& t, CEditList&) { t.enterNewItem("HOST-RESOURCES-MIB.int"); },
     {"IF-MIB.int", "HOST-RESOURCES-MIB.int"},
     false},
    {"EnterTwiceAddsTwoItemsInOrder",
     {},
     [](EditListTest& t, CEditList&) {
       t.enterNewItem("A.int");
       // The first Enter left focus on the view, so the second Return opens the new-item row again
       // and B follows A.
       t.enterNewItem("B.int");
     },
     {"A.int", "B.int"},
     false},
    {"NewItemThatDuplicatesARowIgnoringCaseIsRefused",
     {"IF-MIB.int"},
     [](EditListTest& t, CEditList&) { t.enterNewItem("if-mib.INT"); },
     {"IF-MIB.int"},
     true},
    {"EmptyNewItemAddsNothing", {"A.int"}, [](EditListTest& t, CEditList&) { t.enterNewItem(""); }, {"A.int"}, false},
    {"RenameToAnotherRowsTextIsRefused",
     {"A.int", "B.int"},
     [](EditListTest& t, CEditList&) { t.renameRow(1, "a.int"); },
     {"A.int", "B.int"},
     true},
    {"RenameChangingOnlyTheCaseOfItsOwnTextIsTaken",
     {"A.int", "B.int"},
     [](EditListTest& t, CEditList&) { t.renameRow(0, "a.INT"); },
     {"a.INT", "B.int"},
     false},
    {"RenameToEmptyKeepsTheText", {"A.int"}, [](EditListTest& t, CEditList&) { t.renameRow(0, ""); }, {"A.int"}, false},
    {"NewToolButtonStartsEditingTheNewItemRow",
     {"A.int"},
     [](EditListTest& t, CEditList& list) {
       // widgetForAction gives the widget the toolbar made for kNew; qobject_cast yields null if
       // it is not a tool button.
       auto* button = qobject_cast<QToolButton*>(
           FindChild<QToolBar>(&list, "toolBar")->widgetForAction(list.Action(CEditList::kNew)));
       ASSERT_NE(button, nullptr);
       QTest::mouseClick(button, Qt::LeftButton);
       t.typeIntoEditor("B.int");
     },
     {"A.int", "B.int"},
     false},
    {"DeleteKeyRemovesTheSelectedItemsButNotTheNewItemRow",
     {"A.int", "B.int", "C.int"},
     [](EditListTest& t, CEditList&) {
       t.clickRow(0);
       t.clickRow(2, Qt::ControlModifier);
       // The new-item row joins the selection; Delete removes A and C but the row stays.
       t.clickRow(3, Qt::ControlModifier);  // the new-item row
       QTest::keyClick(t.view(), Qt::Key_Delete);
     },
     {"B.int"},
     false},
    {"DeleteWithOnlyTheNewItemRowSelectedDoesNothing",
     {"A.int"},
     [](EditListTest& t, CEditList& list) {
       t.clickRow(1);
       // With only the new-item row selected the delete action is disabled, and the key then does
       // nothing.
       EXPECT_FALSE(list.Action(CEditList::kDelete)->isEnabled());
       QTest::keyClick(t.view(), Qt::Key_Delete);
     },
     {"A.int"},
     false},
    {"InsertingAtOrPastTheEndGoesBeforeTheNewItemRow",
     {"A.int"},
     [](EditListTest&, CEditList& list) {
       // Each call returns the row used: 1 is the end, 99 and -1 also land at the end before the
       // new-item row, 0 goes first.
       EXPECT_EQ(list.InsertItem(1, "B.int", 1), 1);
       EXPECT_EQ(list.InsertItem(99, "C.int", 1), 2);
       EXPECT_EQ(list.InsertItem(-1, "D.int", 1), 3);
       EXPECT_EQ(list.InsertItem(0, "Z.int", 1), 0);
     },
     {"Z.int", "A.int", "B.int", "C.int", "D.int"},
     false},
    {"AltUpMovesTheCurrentItemUpToTheTop",
     {"A.int", "B.int", "C.int"},
     [](EditListTest& t, CEditList&) {
       t.clickRow(2);
       // From row 2 two moves reach the top; the third has nothing above it and changes nothing.
       for (int i = 0; i < 3; ++i) QTest::keyClick(t.view(), Qt::Key_Up, Qt::AltModifier);
     },
     {"C.int", "A.int", "B.int"},
     false},
    {"AltDownStopsBeforeTheNewItemRow",
     {"A.int", "B.int", "C.int"},
     [](EditListTest& t, CEditList&) {
       t.clickRow(0);
       // From row 0 two moves reach row 2; the third would pass the new-item row and changes
       // nothing.
       for (int i = 0; i < 3; ++i) QTest::keyClick(t.view(), Qt::Key_Down, Qt::AltModifier);
     },
     {"B.int", "C.int", "A.int"},
     false},
    {"AltUpOnTheNewItemRowMovesNothing",
     {"A.int", "B.int"},
     [](EditListTest& t, CEditList&) {
       t.clickRow(2);
       QTest::keyClick(t.view(), Qt::Key_Up, Qt::AltModifier);
     },
     {"A.int", "B.int"},
     false},
};

// The test name takes the case's name so a failure points at its rule.
INSTANTIATE_TEST_SUITE_P(Rules, EditListCases, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(EditListTest, SelectedRowsLeaveOutTheNewItemRowAndFollowTheSelection) {
  for (const char* text : {"A.int", "B.int", "C.int"}) list_->AddItem(text, 1);
  clickRow(2);
  // Ctrl-click adds row 0 to the selection that row 2 started.
  clickRow(0, Qt::ControlModifier);
  clickRow(3, Qt::ControlModifier);
  // Rows come in ascending order, not click order, and the new-item row clicked at 3 is left out.
  EXPECT_EQ(list_->SelectedRows(), (QList<int>{0, 2}));
  EXPECT_EQ(list_->FirstSelectedRow(), 0);
  // A plain click replaces the whole selection.
  clickRow(1);
  EXPECT_EQ(list_->SelectedRows(), QList<int>{1});
  clickRow(3);
  // With only the new-item row selected there are no rows, and FirstSelectedRow gives -1.
  EXPECT_EQ(list_->SelectedRows(), QList<int>{});
  EXPECT_EQ(list_->FirstSelectedRow(), -1);
}

}  // namespace
