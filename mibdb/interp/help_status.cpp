// The help and status commands.
#include "mibdb/db/mib.h"
#include "mibdb/interp/host_resolver.h"
#include "mibdb/interp/interp_commands.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/zuzavi_output.h"

namespace {

// Status prints this text as its "Program version" line.
constexpr const char* kProgramVersion = "zuzavi 3.01 -- 1994/02/28 14:12:48";

// The C library prints a missing text as "(null)"; status shows unset texts
// the same way.
const char* orNull(const std::optional<std::string>& text) { return text ? text->c_str() : "(null)"; }

// Gives a blank only for exactly 1, so the "%c" after a unit reads "1 second " or "5 seconds"; 0
// and negative counts also get 's'.
char plural(int n) { return n == 1 ? ' ' : 's'; }

const char* onOff(bool on) { return on ? "on" : "off"; }

}  // namespace

// Prints two fixed lines, then each command's help and description in the order zuzavi_commands()
// gives them, then the value types that set accepts.
void zuzavi_cmd_help() {
  zuzavi_print("Commands must be entered in lowercase.\n");
  zuzavi_print("Upper case in help is the minimum command length.\n\n");
  for (const ZuzaviCommandEntry& c : zuzavi_commands()) zuzavi_print("%s  -- %s\n", c.help, c.description);
  zuzavi_print("\nValid vartypes (used in SET command) are:\n");
  zuzavi_print_value_types();
}

void zuzavi_print_version_line() {
  // Any value other than kZuzaviVersion3 or kZuzaviVersion2c, kZuzaviVersion1 included, prints as
  // "1".
  const int version = zuzavi_settings().snmpVersion;
  zuzavi_print("     SNMP version            %s\n",
               version == kZuzaviVersion3 ? "3" : version == kZuzaviVersion2c ? "2c" : "1");
}

void zuzavi_print_usm_lines() {
  const ZuzaviUsm& u = zuzavi_settings().usm;
  if (!u.set) {
    zuzavi_print("     SNMPv3 user             none\n");
  } else {
    const usm::UsmUser& user = u.user;
    std::string protocols;
    // Each protocol that is not None adds ", name" after the security level, so the parenthesis
    // reads "(level, auth, priv)", or just "(level)" when both are None.
    if (user.auth != usm::AuthProtocol::None) protocols += std::string(", ") + usm::authProtocolName(user.auth);
    if (user.priv != usm::PrivProtocol::None) protocols += std::string(", ") + usm::privProtocolName(user.priv);
    zuzavi_print("     SNMPv3 user             %s (%s%s)\n", user.name.c_str(), usm::securityLevelName(user.level()),
                 protocols.c_str());
  }
  // The context line is printed whether or not a user is set; an empty context shows as
  // "(default)".
  zuzavi_print("     SNMPv3 context          %s\n", u.context.empty() ? "(default)" : u.context.c_str());
}

void zuzavi_cmd_status() {
  const ZuzaviSettings& s = zuzavi_settings();
  // The aliases text already starts each alias with a blank, so it follows the host name directly
  // inside the parentheses.
  if (s.agent.set)
    zuzavi_print("     Agent                   %s (%s%s)\n", zuzavi_agent_address_text(s.agent).c_str(),
                 s.agent.hostName.c_str(), s.agent.aliases.c_str());
  else
    zuzavi_print("     Agent                   none\n");
  zuzavi_print("     Check return types      %s\n", onOff(s.checkTypes));
  zuzavi_print("     Community name          %s\n", orNull(s.community));
  // The microseconds are zero-padded to six digits, so 2 seconds and 30000 microseconds print as
  // "2.030000".
  zuzavi_print("     Last SNMP query stats   %d messages received, total time %d.%06d\n", s.lastQuery.messagesReceived,
               s.lastQuery.totalSeconds, s.lastQuery.totalMicroseconds);
  zuzavi_print("     Log file                %s\n", orNull(s.logFileName));
  zuzavi_print("     Log status              %s\n", onOff(zuzavi_log_is_open()));
  // A null path, when no MIB file is loaded, prints as "(none)".
  const char* mibPath = mib_loaded_path();
  zuzavi_print("     MIB file                %s\n", mibPath ? mibPath : "(none)");
  zuzavi_print("     Packet dump style       ");
  // dumpStyle holds bit flags: 0 prints "off", and both flags together print "hex pretty".
  if (s.dumpStyle == 0) {
    zuzavi_print("off\n");
  } else {
    if (s.dumpStyle & kZuzaviDumpHex) zuzavi_print("hex ");
    if (s.dumpStyle & kZuzaviDumpPretty) zuzavi_print("pretty");
    zuzavi_print("\n");
  }
  zuzavi_print("     Program version         %s\n", kProgramVersion);
  zuzavi_print("     Protocol conformance    %s\n", s.strictSnmp ? "strict" : "loose");
  if (s.repeat > 0)
    zuzavi_print("     Repeat SNMP command     every %d second%c\n", s.repeat, plural(s.repeat));
  else
    zuzavi_print("     Repeat SNMP command     off\n");
  zuzavi_print("     Retry count             %d time%c\n", s.retry, plural(s.retry));
  zuzavi_print("     Shorten variable names  %s\n", onOff(s.shortNames));
  zuzavi_print("     SNMP destination port   %d\n", s.port);
  zuzavi_print_version_line();
  // The user and context lines appear only when the version setting is SNMPv3.
  if (s.snmpVersion == kZuzaviVersion3) zuzavi_print_usm_lines();
  zuzavi_print("     Timeout                 %d second%c\n", s.timeout, plural(s.timeout));
}
