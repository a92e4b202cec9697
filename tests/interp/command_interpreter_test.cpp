// The command interpreter: splitting, command matching, settings, the
// database queries and the hand-over of request commands to the engine.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <regex.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <fstream>
#include <sstream>
#include <thread>

#include "interp/interp_fixture.h"
#include "mibdb/interp/command_interpreter.h"
#include "mibdb/interp/command_table.h"
#include "mibdb/interp/find_pattern.h"
#include "mibdb/interp/interp_settings.h"
#include "mibdb/interp/request_engine.h"

namespace {

using CommandTest = InterpTest;

// The expected selections show that typed words are matched case-sensitively against command
// prefixes. "g" picks get over getbulk and getnext, "re" picks retry and "rep" picks repeat. A
// word longer than any command it starts, such as "describer" or "repeats", selects nothing. So
// does a word shorter than a command's minimum, such as "t", "m" or "times" against timestamp.
TEST(CommandTableTest, FirstEntryWithMinimumPrefixWins) {
  struct Case {
    const char* typed;
    const char* selected;  // nullptr: no command
  } cases[] = {
      {"DE", nullptr},     {"de", nullptr},         {"desc", "describe"}, {"DESC", nullptr},
      {"g", "get"},        {"ge", "get"},           {"get", "get"},       {"getb", "getbulk"},
      {"getn", "getnext"}, {"getx", nullptr},       {"gets", nullptr},    {"q", "query"},
      {"qn", "qnext"},     {"mq", "mquery"},        {"m", nullptr},       {"rep", "repeat"},
      {"repeats", nullptr}, {"repeatsep", "repeatsep"}, {"re", "retry"}, {"describer", nullptr},
      {"t", nullptr},      {"ti", "timeout"},       {"times", nullptr},   {"timest", "timestamp"},
      {"tcd", "tcdescribe"}, {"tcl", "tclist"},     {"w", "walk"},        {"", nullptr},
  };
  for (const Case& c : cases) {
    // zuzavi_match_command returns nullptr when no entry fits. The else branch prints the picked
    // word only when e is non-null, so a wrong match names the command it chose.
    const ZuzaviCommandEntry* e = zuzavi_match_command(c.typed);
    if (c.selected) {
      ASSERT_NE(e, nullptr) << c.typed;
      EXPECT_STREQ(e->word, c.selected) << c.typed;
    } else {
      EXPECT_EQ(e, nullptr) << c.typed << " selected " << (e ? e->word : "");
    }
  }
  // Value-type names follow the same prefix rule. "in" is below INTeger's minimum, and "counte"
  // falls short because the help text shows COUNTER wholly in capitals, so the whole word is
  // needed.
  struct TypeCase {
    const char* typed;
    int type;
  } types[] = {{"int", ZUZAVI_TYPE_INTEGER}, {"in", -1}, {"str", ZUZAVI_TYPE_OCTET_STRING},
               {"counte", -1},               {"counter", ZUZAVI_TYPE_COUNTER}, {"obj", ZUZAVI_TYPE_OBJECT_IDENTIFIER},
               {"uint", ZUZAVI_TYPE_UINTEGER32}, {"uinteger", ZUZAVI_TYPE_UINTEGER32}, {"uinteger32", -1},
               {"ipadd", ZUZAVI_TYPE_IP_ADDRESS}, {"nsap", ZUZAVI_TYPE_NSAP_ADDRESS}, {"time", ZUZAVI_TYPE_TIME_TICKS},
               {"bit", ZUZAVI_TYPE_BIT_STRING}, {"gauge", ZUZAVI_TYPE_GAUGE}};
  // -1 stands for no match, so a null entry and an expected -1 compare equal.
  for (const TypeCase& t : types) {
    const ZuzaviValueTypeEntry* e = zuzavi_match_value_type(t.typed);
    EXPECT_EQ(e ? e->type : -1, t.type) << t.typed;
  }
}

// Each unknown word prints nothing and gives one code-10 warning. The lowercase hint is added for
// the capitalised "DE" and "DESCRIBE", even though "de" itself matches nothing, and is not added
// for "de". Leading spaces are skipped before the word is reported.
TEST_F(CommandTest, UnmatchedWordsWarnAndPrintNothing) {
  struct Case {
    const char* line;
    const char* warning;
  } cases[] = {
      {"DE sysDescr", "Unknown command 'DE'; commands must be entered in lowercase"},
      {"de sysDescr", "Unknown command 'de'"},
      {"DESCRIBE sysDescr", "Unknown command 'DESCRIBE'; commands must be entered in lowercase"},
      {"  frobnicate", "Unknown command 'frobnicate'"},
  };
  for (const Case& c : cases) {
    warnings_.clear();
    EXPECT_EQ(run(c.line), "") << c.line;
    EXPECT_EQ(warnings_, (std::vector<Warning>{{10, c.warning}})) << c.line;
  }
  EXPECT_EQ(lines(run("desc sysDescr")).at(2), "sysDescr OBJECT-TYPE");
}

// Both ';' and a newline separate commands. An empty command between separators ends the whole
// line, so nothing after ";  ;" runs. A line that starts with an empty command prints nothing at
// all.
TEST_F(CommandTest, SeparatorsSplitTheLineAndAnEmptyCommandEndsIt) {
  std::string two = run("describe system; describe interfaces");
  EXPECT_EQ(two, run("describe system") + run("describe interfaces"));
  EXPECT_EQ(run("describe system\ndescribe interfaces"), two);
  EXPECT_EQ(run("describe system;  ;describe interfaces"), run("describe system"));
  EXPECT_EQ(run("   ;describe system"), "");
  // Two identifiers in one describe give both texts in order.
  EXPECT_EQ(run("describe system interfaces"), two);
}

// When any variable fails to resolve, nothing is appended to the string, not even sysDescr.0's
// text. Each bad variable gets its own code-14 warning. A known parent with an unknown child, as
// in system.noSuchChild, is rejected too.
TEST_F(CommandTest, UnresolvableVariableLeavesOutputUntouched) {
  std::string out = "kept";
  std::string line = "describe sysDescr.0 noSuchThing system.noSuchChild";
  mib_run_command(line.data(), out);
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(warnings_, (std::vector<Warning>{{14, "Unknown or invalid variable 'noSuchThing'."},
                                             {14, "Unknown or invalid variable 'system.noSuchChild'."}}));

  // The char-buffer overload takes the buffer size, and a failed command leaves the buffer's old
  // contents in place.
  char buffer[16] = "untouched";
  std::string again = "describe noSuchThing";
  mib_run_command(again.data(), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "untouched");

  warnings_.clear();
  // describe with no argument is a code-6 syntax error whose text is the command's help line,
  // trailing tabs included.
  EXPECT_EQ(run("describe"), "");
  EXPECT_EQ(warnings_, (std::vector<Warning>{{6, "Syntax error, syntax is: DEScribe <variable> ...\t\t"}}));
}

// The sixteen lines are ordered by label. Exact spacing matters: "1 time " carries a trailing
// space where the plural would have an "s".
TEST_F(CommandTest, FreshStatusReport) {
  std::vector<std::string> expected = {
      "     Agent                   none",
      "     Check return types      off",
      "     Community name          (null)",
      "     Last SNMP query stats   0 messages received, total time 0.000000",
      "     Log file                (null)",
      "     Log status              off",
      "     MIB file                (none)",
      "     Packet dump style       off",
      "     Program version         zuzavi 3.01 -- 1994/02/28 14:12:48",
      "     Protocol conformance    strict",
      "     Repeat SNMP command     off",
      "     Retry count             1 time ",
      "     Shorten variable names  on",
      "     SNMP destination port   161",
      "     SNMP version            1",
      "     Timeout                 5 seconds",
  };
  // Nothing loaded: a load that failed leaves no MIB file.
  EXPECT_NE(mib_open_file((dir_ + "/missing.bin").c_str()), MIB_OK);
  // A failed mib_open_file leaves the MIB file line at "(none)"; a successful one puts the opened
  // path at index 6.
  EXPECT_EQ(lines(run("status")), expected);
  ASSERT_EQ(mib_open_file(dbPath_.c_str()), MIB_OK);
  expected[6] = "     MIB file                " + dbPath_;
  EXPECT_EQ(lines(run("status")), expected);
}

// Later settings override earlier ones on the same line, so "retry 1; retry 3" leaves 3. logfile
// only names the file, which is why Log status still reads off.
TEST_F(CommandTest, StatusAfterSettingCommands) {
  run("retry 1; retry 3; timeout 1; repeat 2; port 1161; community public; dump hex pretty; checktype on;"
      "strictsnmp off; shortnames off; logfile " + dir_ + "/zuzavi.log; agent 127.0.0.1");
  auto out = lines(run("status"));
  ASSERT_EQ(out.size(), 16u);
  // The agent line gives the host name, then the address in parentheses.
  EXPECT_EQ(out[0], "     Agent                   127.0.0.1 (127.0.0.1)");
  EXPECT_EQ(out[1], "     Check return types      on");
  EXPECT_EQ(out[2], "     Community name          public");
  EXPECT_EQ(out[4], "     Log file                " + dir_ + "/zuzavi.log");
  EXPECT_EQ(out[5], "     Log status              off");
  EXPECT_EQ(out[7], "     Packet dump style       hex pretty");
  EXPECT_EQ(out[9], "     Protocol conformance    loose");
  EXPECT_EQ(out[10], "     Repeat SNMP command     every 2 seconds");
  // The plural "3 times" and the padded singular "1 second " keep the column widths equal.
  EXPECT_EQ(out[11], "     Retry count             3 times");
  EXPECT_EQ(out[12], "     Shorten variable names  off");
  EXPECT_EQ(out[13], "     SNMP destination port   1161");
  EXPECT_EQ(out[15], "     Timeout                 1 second ");
  EXPECT_TRUE(warnings_.empty());

  // Setting each value again shows the singular forms. "dump pretty" alone drops the hex part of
  // the dump style.
  run("retry 1; repeat 1; dump pretty");
  out = lines(run("status"));
  EXPECT_EQ(out[7], "     Packet dump style       pretty");
  EXPECT_EQ(out[10], "     Repeat SNMP command     every 1 second ");
  EXPECT_EQ(out[11], "     Retry count             1 time ");
}

// Each rejected setting prints nothing and gives a code-6 warning. The limits are: timeout 1 to
// 86400, port 1 to 65535, retry at most 1000 and repeat at most 86400. Overflowing numbers such as
// 99999999999999 get the range message, not a syntax error. "auth src dst ctx" passes the syntax
// check and fails only on the party lookup. "auth noauth" and "timestamp decimal" are accepted
// silently.
TEST_F(CommandTest, SettingCommandsCheckTheirArguments) {
  // s refers to the live settings, so it reflects every command run later in this test.
  const ZuzaviSettings& s = zuzavi_settings();
  struct Case {
    const char* line;
    std::vector<Warning> warnings;
  } cases[] = {
      {"print hex type", {}},
      {"print decimal bogus", {{6, "Syntax error, syntax is: PRint [decimal | hex | type]...\t"}}},
      {"print", {{6, "Syntax error, syntax is: PRint [decimal | hex | type]...\t"}}},
      {"timeout 0", {{6, "Timeout must be greater than 0."}}},
      {"timeout x", {{6, "Syntax error, syntax is: TImeout <timeout value>\t\t"}}},
      {"timeout 99999999999999", {{6, "Timeout must be at most 86400 seconds."}}},
      {"timeout 86401", {{6, "Timeout must be at most 86400 seconds."}}},
      {"port 99999999999", {{6, "Port must be between 1 and 65535."}}},
      {"port 65536", {{6, "Port must be between 1 and 65535."}}},
      {"port 0", {{6, "Port must be between 1 and 65535."}}},
      {"retry 1001", {{6, "Retry count must be at most 1000."}}},
      {"repeat 99999999999", {{6, "Repeat time must be at most 86400 seconds."}}},
      {"retry 2 3", {{6, "Syntax error, syntax is: REtry <retry count>\t\t"}}},
      {"shortnames maybe", {{6, "Syntax error, syntax is: SHORTnames [off | on]\t\t"}}},
      {"timestamp decimal", {}},
      {"dump hex bogus", {{6, "Syntax error, syntax is: DUmp [off | hex | pretty] ...\t"}}},
      {"status now", {{6, "Syntax error, syntax is: STatus\t\t\t\t"}}},
      {"auth a b", {{6, "Syntax error, syntax is: AUth [noauth | <source party> <dest party> <context>] "}}},
      {"auth src dst ctx", {{6, "Unknown party name 'src'"}}},
      {"auth noauth", {}},
  };
  for (const Case& c : cases) {
    warnings_.clear();
    EXPECT_EQ(run(c.line), "") << c.line;
    EXPECT_EQ(warnings_, c.warnings) << c.line;
  }
  // print hex type set flags 2 and 4, and the rejected ones left them alone.
  EXPECT_EQ(s.printFormat, kZuzaviPrintHex | kZuzaviPrintType);
  // These are the defaults also shown by the fresh status report: each rejected timeout, retry,
  // port and repeat left its value unchanged.
  EXPECT_EQ(s.timeout, 5);
  EXPECT_EQ(s.retry, 1);
  EXPECT_EQ(s.port, 161);
  EXPECT_EQ(s.repeat, 0);
  EXPECT_EQ(s.timestamps, kZuzaviTimestampDecimal);
  EXPECT_EQ(s.dumpStyle, 0);  // restored to what it was before the command

  // After "dump hex" followed by a bare "dump", dumpStyle reads 0. Backquotes in a community name
  // are kept literally.
  run("dump hex; dump; repeatsep ----; community `a`b");
  EXPECT_EQ(s.dumpStyle, 0);
  EXPECT_EQ(s.repeatSeparator, "----");
  EXPECT_EQ(s.community, "`a`b");
  // repeatsep with no argument clears the separator to no value, not to an empty string.
  run("repeatsep");
  EXPECT_FALSE(s.repeatSeparator.has_value());
}

TEST_F(CommandTest, HelpListsEveryCommandThenTheValueTypes) {
  auto out = lines(run("help"));
  const size_t commands = zuzavi_commands().size();
  // The help layout is two header lines, a blank line, one line per table entry, a blank line, the
  // vartype heading and the type list. So N commands give N + 6 lines.
  ASSERT_EQ(out.size(), 2u + 1u + commands + 2u + 1u);
  EXPECT_EQ(out[0], "Commands must be entered in lowercase.");
  EXPECT_EQ(out[1], "Upper case in help is the minimum command length.");
  EXPECT_EQ(out[2], "");
  EXPECT_EQ(out[3], "AGent <agent IP address>\t  -- Set the agent to query");
  EXPECT_EQ(out[3 + 5], "CONText [<context name>]\t  -- Set the SNMPv3 context name");
  // A help string too long for tab alignment is still joined to its description by just two
  // spaces.
  EXPECT_EQ(out[3 + 25], "PROMetheus [-o <file>] [-A <pw> [-X <pw>]] <module> <variable> ...  -- Write a Prometheus SNMP exporter module for the agent");
  EXPECT_EQ(out[3 + commands - 3], "USM <user> [<auth> <auth password> [<priv> <priv password>]]   -- Set the SNMPv3 user");
  EXPECT_EQ(out[3 + commands - 2], "VERsion [1 | 2c | 3]\t\t  -- Set the SNMP version to use");
  EXPECT_EQ(out[3 + commands - 1], "Walk <variable> ...\t\t  -- Walk the tables specified using getnexts");
  EXPECT_EQ(out[3 + commands], "");
  EXPECT_EQ(out[4 + commands], "Valid vartypes (used in SET command) are:");
  EXPECT_EQ(out[5 + commands],
            "\tBITstring COUNTER GAUGE INTeger IPADDress NSAPaddress OBJect-identifier STRing TIME UINTeger32 ");
  // Every command line is exactly help + "  -- " + description, in table order.
  for (size_t i = 0; i < commands; ++i) {
    const ZuzaviCommandEntry& e = zuzavi_commands()[i];
    EXPECT_EQ(out[3 + i], std::string(e.help) + "  -- " + e.description);
  }
}

// lookup prints the numeric identifier and then the name, each line ending in \r\n. The output
// shows "_2.1.2.2.1.10.3" expanding to .1.3.6.1.2.1.2.2.1.10.3, so the leading underscore stands
// for the .1.3.6.1 prefix.
TEST_F(CommandTest, LookupPrintsNumericAndName) {
  EXPECT_EQ(run("lookup sysDescr.0 _2.1.2.2.1.10.3"),
            ".1.3.6.1.2.1.1.1.0 sysDescr.0\r\n.1.3.6.1.2.1.2.2.1.10.3 ifInOctets.3\r\n");
  // With shortnames off, the name is the full dotted path from iso.
  EXPECT_EQ(run("shortnames off; lookup ifInOctets.3"),
            ".1.3.6.1.2.1.2.2.1.10.3 .iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifInOctets.3\r\n");
  EXPECT_TRUE(warnings_.empty());

  // With names off (the tool's -n) lookup is refused; mibfile turns names on again.
  zuzavi_settings().useNames = false;
  // The refusal is a code-6 warning with no output.
  EXPECT_EQ(run("lookup 1.3.6.1.2.1.1.1.0"), "");
  EXPECT_EQ(warnings_, (std::vector<Warning>{{6, "Command not available when using -n option."}}));
  warnings_.clear();
  // ...while numeric identifiers still describe, and names do not resolve.
  EXPECT_EQ(lines(run("describe 1.3.6.1.2.1.1.1.0")).at(2), "sysDescr OBJECT-TYPE");
  // With names off, only numeric identifiers resolve, so sysDescr.0 is an unknown variable.
  EXPECT_EQ(run("describe sysDescr.0"), "");
  EXPECT_EQ(warnings_, (std::vector<Warning>{{14, "Unknown or invalid variable 'sysDescr.0'."}}));
  // Loading a MIB file with mibfile turns names back on.
  run("mibfile " + dbPath_);
  EXPECT_TRUE(zuzavi_settings().useNames);
}

TEST_F(CommandTest, LookupOfIdentifierWhoseTextDoesNotFitGivesNotFound) {
  // The numeric and name texts share one static area of 752 bytes.
  auto arcs = [](const std::string& head, int count) {
    std::string text = head;
    for (int i = 0; i < count; ++i) text += ".4294967295";
    return text;
  };
  struct Case {
    std::string variable;
    bool fits;
  } cases[] = {
      {arcs("1.3", 68), false},       // the numeric text alone is too long
      {arcs("sysDescr", 70), false},  // a long instance
      {arcs("sysDescr", 60), true},
  };
  for (const Case& c : cases) {
    warnings_.clear();
    std::string out = run("lookup " + c.variable + " sysName.0");
    if (c.fits) {
      EXPECT_TRUE(warnings_.empty()) << c.variable;
      // rfind with position 0 is a prefix check: the answer must begin with sysDescr's numeric
      // form and the first large arc.
      EXPECT_EQ(out.rfind(".1.3.6.1.2.1.1.1.4294967295", 0), 0u) << out;
    } else {
      EXPECT_EQ(warnings_, (std::vector<Warning>{{14, "Unknown or invalid variable '" + c.variable + "'."}}));
      // The other variables of the command still get their answer.
      EXPECT_EQ(out, ".1.3.6.1.2.1.1.5.0 sysName.0\r\n") << c.variable;
    }
  }
}

// find applies an extended regular expression to full dotted names without regard to case. Each
// hit ends in \r\n. A pattern that matches nothing prints nothing and gives no warning.
TEST_F(CommandTest, FindMatchesFullNamesCaseInsensitively) {
  EXPECT_EQ(run("find IFIN(OCTETS|ERRORS)$"),
            ".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifInOctets\r\n"
            ".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifInErrors\r\n");
  EXPECT_EQ(run("find sys(descr|name)"),
            ".iso.org.dod.internet.mgmt.mib-2.system.sysDescr\r\n"
            ".iso.org.dod.internet.mgmt.mib-2.system.sysName\r\n");
  EXPECT_EQ(run("find nothing-is-called-this"), "");
  EXPECT_TRUE(warnings_.empty());

  // A pattern that fails to compile gives a code-6 warning. Only the prefix is checked, since the
  // rest is the C library's error text.
  EXPECT_EQ(run("find sys[descr"), "");
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].code, 6);
  EXPECT_EQ(warnings_[0].text.rfind("Error in find regular expression: ", 0), 0u) << warnings_[0].text;
}

// This joins `times` copies of `part` with `separator` between them: repeated("a?", 3, "|") gives
// "a?|a?|a?".
std::string repeated(const std::string& part, int times, const std::string& separator) {
  std::string out;
  for (int i = 0; i < times; ++i) out += (i ? separator : "") + part;
  return out;
}

// A refused pattern prints nothing and gives exactly one "pattern too complex" warning. An
// accepted pattern gives no warning whether or not it matches. Per the cases, "a{1000}" and 50
// nested groups pass, but "(a{1000}){1000}" and 300 nested groups are refused. "x{0,1000}" passes
// while "x{0,5000}" is refused, and 500 alternatives of "a?" pass while 3000 are refused.
TEST_F(CommandTest, FindRefusesPatternsThatExplode) {
  // The C library copies a repeated part once per repetition operator; these
  // would take gigabytes to compile.
  struct Case {
    std::string pattern;
    bool refused;
  } cases[] = {
      {"^." + std::string(120, '+') + "*re", true},
      {std::string(300, '(') + "a" + std::string(300, ')'), true},
      {"(a{1000}){1000}", true},
      {"((x+)+)+" + std::string(20, '+'), true},
      {"a{1000}", false},
      {"[[:alpha:]]+(in|out)+octets", false},
      {std::string(50, '(') + "ifin" + std::string(50, ')'), false},
      // Optional parts and alternatives in a row: few nodes, but closures
      // that grow with the square of their number.
      {repeated("a?", 3000, "|"), true},
      {repeated("a?", 2500, ""), true},
      {"x{0,5000}", true},
      {"(a|b?){0,3000}", true},
      {repeated("a?", 500, "|"), false},
      {repeated("if(in|out)?", 100, "|"), false},
      {"x{0,1000}", false},
  };
  for (const Case& c : cases) {
    warnings_.clear();
    std::string out = run("find " + c.pattern);
    if (c.refused) {
      EXPECT_EQ(out, "") << c.pattern;
      EXPECT_EQ(warnings_, (std::vector<Warning>{{6, "Error in find regular expression: pattern too complex"}}))
          << c.pattern;
    } else {
      EXPECT_TRUE(warnings_.empty()) << c.pattern;
    }
  }
  // The 50 nested groups around "ifin" followed by "oct" still compile and match ifInOctets
  // without regard to case.
  EXPECT_EQ(run(std::string("find ") + std::string(50, '(') + "ifin" + std::string(50, ')') + "oct"),
            ".iso.org.dod.internet.mgmt.mib-2.interfaces.ifTable.ifEntry.ifInOctets\r\n");
}

// The matcher's states for "^.*[a-m].{20}" grow by tens of megabytes over a
// few thousand names; the find matcher drops them when the process grew by
// kFindMatcherMaxGrowth, and matches as a matcher compiled anew would. Run in
// a child process, whose peak memory is its own.
TEST(FindMatcherTest, FindMatcherMemoryStaysBounded) {
  // The pattern needs a letter from a to m with at least 20 characters after it, and each name is
  // tried against it.
  const char* pattern = "^.*[a-m].{20}";
  std::vector<std::string> names;
  unsigned seed = 1;
  // Names are 40 to 69 characters, since 40 + rand % 30, drawn from 28 symbols. The fixed seed
  // makes every run see the same names.
  for (int i = 0; i < 3000; ++i) {
    std::string name;
    const int length = 40 + static_cast<int>(rand_r(&seed) % 30);
    for (int j = 0; j < length; ++j) name += "abcdefghijklmnopqrstuvwxyz.-"[rand_r(&seed) % 28];
    names.push_back(name);
  }
  // VmHWM is the process's peak resident size in kB from Linux's /proc; -1 means the line was not
  // found.
  auto peakKiB = [] {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1L;
  };
  // The child reports five longs over the pipe, and its peak memory is unaffected by the parent.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    const long before = peakKiB();
    ZuzaviFindMatcher matcher;
    long matched = 0, agreed = 0;
    // compile returns an empty string on success; on failure the loop never runs and report[0] is
    // false.
    bool ok = matcher.compile(pattern).empty();
    for (size_t i = 0; ok && i < names.size(); ++i) {
      const bool found = matcher.matches(names[i].c_str(), names[i].size());
      matched += found;
      // For i from 0 to 2999, i % 500 == 0 holds at 0, 500, …, 2500. Those six checks are why
      // agreed must equal 6.
      if (i % 500 == 0) {  // a fresh compile of its own agrees
        regex_t fresh;
        regcomp(&fresh, pattern, REG_EXTENDED | REG_NOSUB);
        agreed += (regexec(&fresh, names[i].c_str(), 0, nullptr, 0) == 0) == found;
        regfree(&fresh);
      }
    }
    // The report holds, in order: compile success, growth in KiB since the start, the matcher's
    // recompilations, the names matched and the agreements with a fresh compile.
    const long report[] = {ok, peakKiB() - before, matcher.recompilations(), matched, agreed};
    // _exit ends the child without running the test framework's exit handlers; status 2 marks a
    // short write.
    if (write(fds[1], report, sizeof report) != sizeof report) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  long report[5] = {};
  const ssize_t got = read(fds[0], report, sizeof report);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A short read means the child ended before writing its report.
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof report));
  ASSERT_TRUE(report[0]);
#if !defined(__SANITIZE_ADDRESS__)
  // (The sanitizer's allocator holds freed memory back for a while.)
  EXPECT_LT(report[1], 2 * static_cast<long>(kFindMatcherMaxGrowth >> 10)) << "grew by " << report[1] << " KiB";
#endif
  // At least one recompilation shows the growth limit was reached, while the agreement count shows
  // matching stayed correct across it.
  EXPECT_GT(report[2], 0);
  EXPECT_GT(report[3], 0);
  EXPECT_EQ(report[4], 6);
}

// The two refused patterns each refer back to three groups of unbounded length and get the same
// warning as the oversized patterns.
TEST_F(CommandTest, FindBoundsBackReferenceMatching) {
  // Three groups of any length referred back to: every split of every name
  // would be tried, minutes over a large database.
  for (const char* pattern : {"(.*)(.*)(.*)\\3\\2\\1", "(a|b+)*(.+)(x*)\\3\\2\\1"}) {
    warnings_.clear();
    EXPECT_EQ(run(std::string("find ") + pattern), "") << pattern;
    EXPECT_EQ(warnings_, (std::vector<Warning>{{6, "Error in find regular expression: pattern too complex"}}))
        << pattern;
  }
  // Back-references over groups of fixed length, or one free group, still run.
  warnings_.clear();
  for (const char* pattern : {"(t)\\1$", "c(.*)\\1itt$"}) {
    // Only names ending in "tt" match "(t)\1$". "c(.*)\1itt$" matches the same names with an empty
    // group, as in "ccitt".
    EXPECT_EQ(run(std::string("find ") + pattern), ".ccitt\r\n.joint-iso-ccitt\r\n") << pattern;
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(CommandTest, StopRequestEndsFindEarly) {
  // A new command line clears an earlier request...
  zuzavi_request_stop();
  EXPECT_GT(lines(run("find .")).size(), 10u);
  // ...and one that arrives while find walks the tree (the tool's Ctrl-C) ends it.
  struct StopOnFirstText : ZuzaviOutput {
    std::string text;
    void write(std::string_view t) override {
      text.append(t);
      zuzavi_request_stop();
    }
  } output;
  std::string line = "find .";
  mib_run_command(line.data(), output);
  EXPECT_EQ(lines(output.text).size(), 1u) << output.text;
}

// Every name appears once. A parent comes before its children, and the last child of system comes
// before the next sibling, interfaces.
TEST_F(CommandTest, FindVisitsEveryNodeOnceInTreeOrder) {
  auto out = lines(run("find ."));
  std::set<std::string> distinct(out.begin(), out.end());
  EXPECT_EQ(distinct.size(), out.size());
  auto at = [&](const std::string& name) { return std::find(out.begin(), out.end(), name) - out.begin(); };
  const std::string system = ".iso.org.dod.internet.mgmt.mib-2.system";
  EXPECT_LT(at(system), at(system + ".sysDescr"));
  EXPECT_LT(at(system + ".sysServices"), at(".iso.org.dod.internet.mgmt.mib-2.interfaces"));
  EXPECT_LT(at(".iso.org.dod.internet.private.enterprises.oidscopeTest.testTexts.testTable"),
            at(".joint-iso-ccitt"));
  EXPECT_LT(at(".joint-iso-ccitt"), static_cast<long>(out.size()));
}

TEST_F(CommandTest, MibFileThatCannotBeLoadedFallsBackToTheEnvironment) {
  // When mibfile cannot open its file, it warns with code 12 and loads the file named by
  // SNMP_VARIABLES_FILE instead, so the lookup still answers.
  setenv("SNMP_VARIABLES_FILE", dbPath_.c_str(), 1);
  EXPECT_EQ(run("mibfile " + dir_ + "/missing.bin; lookup sysName.0"), ".1.3.6.1.2.1.1.5.0 sysName.0\r\n");
  EXPECT_EQ(warnings_, (std::vector<Warning>{{12, "Unable to open file '" + dir_ + "/missing.bin'"}}));
  // The variable is removed so that later tests do not load through it.
  unsetenv("SNMP_VARIABLES_FILE");
}

TEST_F(CommandTest, LogReceivesPrintedTextAndInformation) {
  std::string log = dir_ + "/session.log";
  std::remove(log.c_str());
  // log on with no log file named fails with code 12 and the system's error text.
  EXPECT_EQ(run("log on"), "");
  EXPECT_EQ(warnings_, (std::vector<Warning>{{12, "Could not open log file: No such file or directory"}}));
  warnings_.clear();
  std::string shown = run("logfile " + log + "; log on; describe system; lookup sysName.0; log off; list system");
  std::ifstream in(log, std::ios::binary);
  std::stringstream logged;
  logged << in.rdbuf();
  // The log holds exactly the text printed between log on and log off; the screen gets that text
  // and what follows.
  EXPECT_EQ(logged.str(), run("describe system; lookup sysName.0"));
  EXPECT_EQ(shown, logged.str() + run("list system"));
  EXPECT_TRUE(warnings_.empty());

  warnings_.clear();
  // A log path whose directory does not exist fails with the same message.
  run("logfile " + dir_ + "/no-such-dir/x.log; log on");
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].text, "Could not open log file: No such file or directory");
}

// agent accepts both dotted addresses and local host names. It stores the address in network byte
// order and keeps the text as typed for the status line.
TEST_F(CommandTest, AgentTakesAddressesAndLocalNames) {
  run("agent 127.0.0.1");
  const ZuzaviAgent& a = zuzavi_settings().agent;
  EXPECT_TRUE(a.set);
  EXPECT_EQ(a.address, htonl(0x7f000001));
  EXPECT_EQ(a.hostName, "127.0.0.1");
  run("agent localhost");
  EXPECT_EQ(a.address, htonl(0x7f000001));
  EXPECT_EQ(a.hostName, "localhost");
  EXPECT_TRUE(warnings_.empty());
}

// Records what the engine is handed.
struct RecordingEngine {
  // Each request handed to the runner is stored by value, in arrival order.
  std::vector<ZuzaviRequest> runs;
  void install() {
    zuzavi_set_request_runner([this](const ZuzaviRequest& r) {
      runs.push_back(r);
      return 0;
    });
  }
};

// The cases show the aliases: query runs as get, qn as getnext, mq as walk and bu as bulk. Each
// command hands over one request with both variables resolved to numeric identifiers, keeping the
// typed text.
TEST_F(CommandTest, RequestCommandsHandParsedVariablesToTheEngine) {
  RecordingEngine engine;
  engine.install();
  struct Case {
    const char* line;
    ZuzaviRequestKind kind;
  } cases[] = {
      {"get sysDescr.0 sysUpTime.0", ZuzaviRequestKind::Get},
      {"query sysDescr.0 sysUpTime.0", ZuzaviRequestKind::Get},
      {"getn sysDescr.0 sysUpTime.0", ZuzaviRequestKind::GetNext},
      {"qn sysDescr.0 sysUpTime.0", ZuzaviRequestKind::GetNext},
      {"getb sysDescr.0 sysUpTime.0", ZuzaviRequestKind::GetBulk},
      {"walk sysDescr.0 sysUpTime.0", ZuzaviRequestKind::Walk},
      {"mq sysDescr.0 sysUpTime.0", ZuzaviRequestKind::Walk},
      {"bu sysDescr.0 sysUpTime.0", ZuzaviRequestKind::Bulk},
  };
  for (const Case& c : cases) {
    engine.runs.clear();
    run(c.line);
    ASSERT_EQ(engine.runs.size(), 1u) << c.line;
    const ZuzaviRequest& r = engine.runs[0];
    EXPECT_EQ(r.kind, c.kind) << c.line;
    ASSERT_EQ(r.variables.size(), 2u);
    EXPECT_EQ(r.variables[0].oid, (std::vector<uint32_t>{1, 3, 6, 1, 2, 1, 1, 1, 0}));
    EXPECT_EQ(r.variables[1].oid, (std::vector<uint32_t>{1, 3, 6, 1, 2, 1, 1, 3, 0}));
    EXPECT_EQ(r.variables[1].text, "sysUpTime.0");
  }
  EXPECT_TRUE(warnings_.empty());

  // A bad variable runs nothing.
  engine.runs.clear();
  // One unresolvable variable cancels the whole request; the engine is never called.
  run("get sysDescr.0 bogus.0");
  EXPECT_TRUE(engine.runs.empty());
  EXPECT_EQ(warnings_, (std::vector<Warning>{{14, "Unknown or invalid variable 'bogus.0'."}}));
}

TEST_F(CommandTest, SetTakesTypesBeforeItsVariables) {
  RecordingEngine engine;
  engine.install();
  // Each type flag applies to the single variable after it, so sysContact.0 has none. A backquoted
  // instance becomes one arc per character, as 'a', ' ', 'b' shows.
  run("set -int ifAdminStatus.1 sysContact.0 -ipadd 1.3.6.1.2.1.4.20.1.1.`a b`");
  ASSERT_EQ(engine.runs.size(), 1u);
  const auto& v = engine.runs[0].variables;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].type, ZUZAVI_TYPE_INTEGER);
  EXPECT_EQ(v[1].type, ZUZAVI_TYPE_NONE);  // from the MIB, in the engine
  EXPECT_EQ(v[2].type, ZUZAVI_TYPE_IP_ADDRESS);
  EXPECT_EQ(v[2].oid, (std::vector<uint32_t>{1, 3, 6, 1, 2, 1, 4, 20, 1, 1, 'a', ' ', 'b'}));

  engine.runs.clear();
  // An unknown type prints the list of valid types as output and gives a code-6 warning.
  EXPECT_EQ(run("set -float sysContact.0"), "\t" "BITstring COUNTER GAUGE INTeger IPADDress NSAPaddress "
                                            "OBJect-identifier STRing TIME UINTeger32 \r\n");
  EXPECT_EQ(warnings_, (std::vector<Warning>{{6, "Bad type name specified, valid types are:"}}));

  warnings_.clear();
  // Without names the type cannot come from the MIB, so every variable needs its own flag. The
  // untyped second identifier blocks the request.
  zuzavi_settings().useNames = false;
  run("set -str 1.3.6.1.2.1.1.4.0 1.3.6.1.2.1.1.5.0");
  EXPECT_EQ(warnings_, (std::vector<Warning>{{6, "Must specify the type of the variable(s)."}}));
  warnings_.clear();
  run("set -str 1.3.6.1.2.1.1.4.0");
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(engine.runs.size(), 1u);
}

// With no runner installed, a request command gives one code-21 warning.
TEST_F(CommandTest, RequestsWithoutEngineWarn) {
  run("get sysDescr.0");
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0].code, 21);
}

// With repeat 1, get runs once a second until a stop is requested. A stop at 1.5 seconds allows
// two runs, and the separator line "==" is printed once per run.
TEST_F(CommandTest, RepeatRunsUntilStopped) {
  RecordingEngine engine;
  engine.install();
  run("repeat 1; repeatsep ==");
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    zuzavi_request_stop();
  });
  std::string out = run("get sysDescr.0");
  stopper.join();
  EXPECT_EQ(engine.runs.size(), 2u);
  EXPECT_EQ(out, "==\r\n==\r\n");

  // set is never repeated.
  engine.runs.clear();
  // set runs once even though repeat is still 1.
  run("set -int ifAdminStatus.1");
  EXPECT_EQ(engine.runs.size(), 1u);
}

TEST_F(CommandTest, TrapListenNeedsTheSuperuser) {
  RecordingEngine engine;
  engine.install();
  // With no port given, traplisten listens on 162. Unless the process runs as root, it refuses
  // with code 16 and runs nothing.
  run("traplisten");
  if (geteuid() == 0) {
    ASSERT_EQ(engine.runs.size(), 1u);
    EXPECT_EQ(engine.runs[0].kind, ZuzaviRequestKind::TrapListen);
    EXPECT_TRUE(warnings_.empty());
  } else {
    EXPECT_TRUE(engine.runs.empty());
    EXPECT_EQ(warnings_, (std::vector<Warning>{{16, "Must be root user to use this command. Port 162 is below 1024; a port above 1023 (such as traplisten 10162) works without privileges."}}));
  }
}

TEST_F(CommandTest, ShellEscapeOnlyWhenInstalled) {
  // Without a shell escape handler, "!" lines are unknown commands.
  run("!echo hi");
  EXPECT_EQ(warnings_, (std::vector<Warning>{{10, "Unknown command '!echo'"}}));
  std::string seen;
  zuzavi_set_shell_escape([&](const char* command) { seen = command; });
  run("!echo hi; describe system");
  // The handler gets the text after "!" up to the separator, so the describe after ';' still runs
  // as its own command.
  EXPECT_EQ(seen, "echo hi");
}

TEST_F(CommandTest, ExitAndQuitOnlySetTheFlag) {
  // exit only sets exitRequested; the rest of the line still runs and prints.
  EXPECT_EQ(run("exit; lookup sysName.0"), ".1.3.6.1.2.1.1.5.0 sysName.0\r\n");
  EXPECT_TRUE(zuzavi_settings().exitRequested);
}

}  // namespace
