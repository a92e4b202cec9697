// The main window with an agent that has SNMPv3 users, and the operator's
// gestures that give the agent's row a user: the fixture of the tests that
// follow a version-3 agent through the pages. The agent list's gestures live
// in the .cpp, so that a test file may include the Graph page's headers,
// whose column names the agent list's share.
#pragma once

#include <string>

#include "main_window_fixture.h"

class QDialog;
#include "support/snmpd_fixture.h"

namespace agent_v3 {

// A user (SHA-256, AES) that sees only sysDescr, so that a walk of the
// system group tells a version-3 walk (one row) from one with the community
// (the whole group).
inline constexpr const char* kUser = "gui-v3-user";
inline constexpr const char* kAuthPassword = "gui-auth-secret";
inline constexpr const char* kPrivPassword = "gui-priv-secret";
// A second user, SHA and AES (the dialog's first choices), that sees mib-2.
inline constexpr const char* kGraphUser = "gui-v3-graph";
inline constexpr const char* kGraphAuthPassword = "graph-auth-secret";
inline constexpr const char* kGraphPrivPassword = "graph-priv-secret";

// The agent of these tests, started on first use: communities as usual and
// the two users.
testsupport::SnmpdFixture& Agent();

class AgentV3UserTest : public main_window_fixture::MainWindowTest {
 protected:
  // The agent's port is the sessions' default; the database gains
  // snmpInPkts, a counter every request moves, for the Graph page.
  void PrepareProgramDir() override;
  void TearDown() override;

  // Opens the first agent row's "SNMP Version: 3..." dialog from its menu.
  QDialog* openUserDialog();
  // Gives the first agent row the user through "SNMP Version: 3..." of its
  // menu, at authPriv with AES; authDowns moves the authentication protocol
  // down from SHA. Fails the test when a step does not go as the operator
  // would see it.
  void setUserFromRowMenu(const char* user, const char* authPassword, const char* privPassword, int authDowns = 0);
  // Brings the tab host's page to the front with a click on its tab.
  void showTab(int tab);
  // Selects the object with the Go to box, as the operator does.
  void goTo(const char* name);
};

}  // namespace agent_v3
