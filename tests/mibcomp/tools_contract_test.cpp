// The two programs as the Compiler page runs them: command lines, exit
// codes, "Error.out" in the working directory, and output files that are
// written whole or not at all.
#include <gtest/gtest.h>

#include <cstdio>

#include "compiler/smi/int_format.h"
#include "mibcomp/test_support.h"
#include "oidscope_version.h"

namespace {

using mibtest::exists;
using mibtest::readFile;
using mibtest::run;

// The fresh folder is also the working directory, so the Error.out read here can only come from
// this run.
TEST(MibcompContractTest, GoodSourceWritesIntAndExitsZero) {
  mibtest::TempFolder dir;
  std::string out = dir.path() + "FIXTURE-SMI1-MIB.int";
  auto r = run({MIBCOMP_PROGRAM, "-o", out, mibtest::fixture("good/FIXTURE-SMI1-MIB.my")}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists(out));
  // Warnings are reported too, in the same file, without failing the run.
  EXPECT_EQ(readFile(dir.path() + "Error.out"), r.err);
  EXPECT_NE(r.err.find(": warning: extra ',' before '}'"), std::string::npos) << r.err;
}

// The output file is pre-filled so that a failed compile which truncated or replaced it would
// show; exit code 1 marks a source with errors.
TEST(MibcompContractTest, BrokenSourceFailsAndKeepsThePreviousOutput) {
  mibtest::TempFolder dir;
  std::string out = dir.path() + "BAD-SYNTAX-MIB.int";
  mibtest::writeFile(out, "previous");
  std::string source = mibtest::fixture("broken/BAD-SYNTAX-MIB.my");
  auto r = run({MIBCOMP_PROGRAM, "-o", out, source}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(out), "previous");
  std::string errors = readFile(dir.path() + "Error.out");
  EXPECT_EQ(errors, r.err);
  // rfind(text, 0) == 0 is a prefix test; the message gives source path, line and column, here
  // 12:5.
  EXPECT_EQ(errors.rfind(source + ":12:5: error: expected the SYNTAX clause in OBJECT-TYPE 'badNoSyntax', found '::='\n", 0), 0u)
      << errors;
}

TEST(MibcompContractTest, CommandLineAndFileFaults) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errorStart;
  };
  mibtest::TempFolder dir;
  // The first four cases are usage faults: no arguments, -o without a source, -d without a source,
  // and -o together with -d. The last case checks only the start, because the system's reason
  // follows "cannot create".
  const Case cases[] = {
      {{}, 2, "usage: mibcomp -o OUTPUT.int SOURCE\n"},
      {{"-o", "x.int"}, 2, "usage: mibcomp -o OUTPUT.int SOURCE\n"},
      {{"-d", dir.path()}, 2, "usage: mibcomp -o OUTPUT.int SOURCE\n"},
      {{"-o", "x.int", "-d", dir.path(), "y.my"}, 2, "usage: mibcomp -o OUTPUT.int SOURCE\n"},
      {{"-o", "x.int", dir.path() + "absent.my"}, 2, dir.path() + "absent.my: error: cannot open '" + dir.path() + "absent.my': No such file or directory\n"},
      {{"-o", dir.path() + "no/such/folder/x.int", mibtest::fixture("good/FIXTURE-USER-MIB.my")}, 2,
       dir.path() + "no/such/folder/x.int: error: cannot create"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{MIBCOMP_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = run(argv, dir.path());
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.rfind(c.errorStart, 0), 0u) << r.err;
    // Unlike rivirir, mibcomp writes Error.out even for a usage fault, always equal to its
    // standard error.
    EXPECT_EQ(readFile(dir.path() + "Error.out"), r.err);
  }
}

// An RFC-style document with two modules among its prose and page breaks:
// -d writes each module that compiles and reports the other at its place in
// the document; -x writes each module's text without the page layout.
TEST(MibcompContractTest, DocumentModulesEachIntoTheFolder) {
  mibtest::TempFolder dir;
  std::string doc = mibtest::fixture("documents/rfc9999.txt");
  // Exit code 1 because one of the two modules fails; standard output lists each written module as
  // its name and path.
  auto r = run({MIBCOMP_PROGRAM, "-d", dir.path(), doc}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "SAMPLE-ONE-MIB " + dir.path() + "SAMPLE-ONE-MIB.int\n");
  // Line 69 of the document (the page break lines counted).
  EXPECT_EQ(r.err, doc + ":69:14: error: expected a name or number in the object identifier value, found '}'\n");
  EXPECT_EQ(readFile(dir.path() + "Error.out"), r.err);
  // The failing module gets no .int file at all.
  EXPECT_FALSE(exists(dir.path() + "SAMPLE-TWO-MIB.int"));
  std::vector<smi::Module> modules;
  std::string error;
  ASSERT_TRUE(smi::readIntFile(dir.path() + "SAMPLE-ONE-MIB.int", &modules, &error)) << error;
  ASSERT_EQ(modules.size(), 1u);
  // The LAST-UPDATED value is kept as the text of the source.
  EXPECT_EQ(modules[0].lastUpdated, "200103010000Z");
  ASSERT_EQ(modules[0].definitions.size(), 2u);
  // The object that runs over the page break is whole.
  EXPECT_EQ(modules[0].definitions[1].name, "sampleOneCount");
  EXPECT_EQ(modules[0].definitions[1].access, "read-only");
  // where.line counts lines of the whole document, page layout included, not of the extracted
  // module.
  EXPECT_EQ(modules[0].definitions[1].where.line, 31u);

  // -x only extracts, so it exits 0 and writes both modules, the one that does not compile
  // included.
  auto x = run({MIBCOMP_PROGRAM, "-x", dir.path(), doc}, dir.path());
  EXPECT_EQ(x.status, 0) << x.err;
  EXPECT_EQ(x.out, "SAMPLE-ONE-MIB " + dir.path() + "SAMPLE-ONE-MIB.my\nSAMPLE-TWO-MIB " + dir.path() +
                       "SAMPLE-TWO-MIB.my\n");
  EXPECT_EQ(readFile(dir.path() + "SAMPLE-TWO-MIB.my"), R"(SAMPLE-TWO-MIB DEFINITIONS ::= BEGIN

IMPORTS
    OBJECT-TYPE, Integer32, mib-2
        FROM SNMPv2-SMI;

sampleTwoValue OBJECT-TYPE
    SYNTAX      Integer32
    MAX-ACCESS  read-only
    STATUS      current
    DESCRIPTION
        "A value whose definition lacks its identifier."
    ::= { }

END
)");
  // The text written for a module compiles as the document's module did.
  auto o = run({MIBCOMP_PROGRAM, "-o", dir.path() + "one.int", dir.path() + "SAMPLE-ONE-MIB.my"}, dir.path());
  // Compiling the extracted text succeeds, so -x output is usable source on its own.
  EXPECT_EQ(o.status, 0) << o.err;
}

TEST(RivirirContractTest, BuildsFromCrLfListAndFailsWithoutTouchingOutput) {
  mibtest::TempFolder dir;
  // Two compiled files sit in the folder, but the list names only the user module; the loader
  // still reports three modules written, so the count includes modules it brings in beyond the
  // list.
  ASSERT_EQ(run({MIBCOMP_PROGRAM, "-o", dir.path() + "FIXTURE-USER-MIB.int", mibtest::fixture("good/FIXTURE-USER-MIB.my")},
                dir.path()).status, 0);
  ASSERT_EQ(run({MIBCOMP_PROGRAM, "-o", dir.path() + "vendor.int", mibtest::fixture("good/vendor-stuff.txt")},
                dir.path()).status, 0);
  // The list uses CR LF line ends, which the loader must accept.
  mibtest::writeFile(dir.path() + "mibbin.lst", dir.path() + "FIXTURE-USER-MIB.int\r\n");
  auto ok = run({RIVIRIR_PROGRAM, dir.path() + "mibbin.lst", "Temp.bin"}, dir.path());
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "3 modules written, 0 left out\n");
  // The length 8 is needed because the expected header holds a NUL byte, at which a plain literal
  // would end.
  EXPECT_EQ(readFile(dir.path() + "Temp.bin").substr(0, 8), std::string("Ymibzqk\0", 8));

  // A list that also names a module importing the unknown: that module is
  // left out with its errors in Error.out, the database is still written.
  ASSERT_EQ(run({MIBCOMP_PROGRAM, "-o", dir.path() + "UNKNOWN-IMPORT-MIB.int",
                 mibtest::fixture("broken/UNKNOWN-IMPORT-MIB.my")}, dir.path()).status, 0);
  // The earlier database is kept to show that a build with a left-out module writes the same
  // content.
  std::string before = readFile(dir.path() + "Temp.bin");
  mibtest::writeFile(dir.path() + "mibbin.lst", dir.path() + "FIXTURE-USER-MIB.int\r\n" + dir.path() + "UNKNOWN-IMPORT-MIB.int\r\n");
  auto partial = run({RIVIRIR_PROGRAM, dir.path() + "mibbin.lst", "Temp.bin"}, dir.path());
  // Exit codes: 0 when every module loads, 1 when the database is written with some left out, 2
  // when nothing is written.
  EXPECT_EQ(partial.status, 1);  // written, with a module left out
  EXPECT_EQ(partial.out, "3 modules written, 1 left out\n");
  EXPECT_EQ(readFile(dir.path() + "Error.out"), partial.err);
  EXPECT_NE(partial.err.find("error: cannot find module 'NO-SUCH-MIB'"), std::string::npos) << partial.err;
  EXPECT_NE(partial.err.find("error: module 'UNKNOWN-IMPORT-MIB' is left out of the database"), std::string::npos)
      << partial.err;
  EXPECT_EQ(readFile(dir.path() + "Temp.bin"), before);  // the same modules as before

  // Only the unloadable module: no database, Temp.bin as it was.
  mibtest::writeFile(dir.path() + "Temp.bin", "previous");
  mibtest::writeFile(dir.path() + "mibbin.lst", dir.path() + "UNKNOWN-IMPORT-MIB.int\r\n");
  auto bad = run({RIVIRIR_PROGRAM, dir.path() + "mibbin.lst", "Temp.bin"}, dir.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "0 modules written, 1 left out\n");
  EXPECT_EQ(readFile(dir.path() + "Temp.bin"), "previous");
  EXPECT_EQ(readFile(dir.path() + "Error.out"), bad.err);
  EXPECT_NE(bad.err.find("Temp.bin: error: no module of the list could be loaded; the database is not written"),
            std::string::npos) << bad.err;

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;
  };
  // empty.lst holds only blank CR LF lines. dangling.lst names a relative file, which the expected
  // message shows is looked for in the list's folder.
  mibtest::writeFile(dir.path() + "empty.lst", "\r\n\r\n");
  mibtest::writeFile(dir.path() + "dangling.lst", "nowhere.int\n");
  const Case cases[] = {
      {{}, 2, "usage: rivirir [-I FOLDER]... [--index INDEXFILE] LISTFILE OUTPUT\n"},
      {{dir.path() + "absent.lst", "x.bin"}, 2,
       dir.path() + "absent.lst: error: cannot open '" + dir.path() + "absent.lst': No such file or directory\n"},
      {{dir.path() + "empty.lst", "x.bin"}, 2, dir.path() + "empty.lst: error: the list names no compiled module\n"},
      {{dir.path() + "dangling.lst", "x.bin"}, 2,
       dir.path() + "dangling.lst:1:1: error: cannot open '" + dir.path() + "nowhere.int': No such file or directory\n"
       "x.bin: error: no module of the list could be loaded; the database is not written\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{RIVIRIR_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Error.out is removed before each case so that its presence below reflects only this run.
    std::remove((dir.path() + "Error.out").c_str());
    auto r = run(argv, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.error);
    // x.bin is relative, so it would land in the working directory; no failing case may create it.
    EXPECT_FALSE(exists(dir.path() + "x.bin"));
    // A usage error is no run: it leaves no report.
    EXPECT_EQ(exists(dir.path() + "Error.out"), !c.args.empty());
  }
}

// --help and --version answer on standard output with exit code 0 and leave
// no report in the working directory.
TEST(ToolsContractTest, HelpAndVersion) {
  struct Case {
    const char* program;
    const char* option;
    std::string outStart;
  } cases[] = {
      {MIBCOMP_PROGRAM, "--help", "usage: mibcomp -o OUTPUT.int SOURCE\n"},
      {MIBCOMP_PROGRAM, "--version", "mibcomp " OIDSCOPE_VERSION "\n"},
      {RIVIRIR_PROGRAM, "--help", "usage: rivirir [-I FOLDER]... [--index INDEXFILE] LISTFILE OUTPUT\n"},
      {RIVIRIR_PROGRAM, "--version", "rivirir " OIDSCOPE_VERSION "\n"},
  };
  mibtest::TempFolder dir;
  for (const Case& c : cases) {
    auto r = run({c.program, c.option}, dir.path());
    EXPECT_EQ(r.status, 0) << c.program << " " << c.option;
    EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(exists(dir.path() + "Error.out")) << c.program << " " << c.option;
    // The --help text is also checked for one fixed piece of text; --version has no such check.
    if (std::string(c.option) == "--help") {
      EXPECT_NE(r.out.find("(1).\n"), std::string::npos) << r.out;
    }
  }
}

}  // namespace

namespace {

// Imports found in further folders (-I, more than once, and MIBDIRS), after
// the list's own; --index writes the identifier index of the database.
TEST(RivirirContractTest, ImportFoldersAndIndex) {
  mibtest::TempFolder dir;
  auto c = run({MIBCOMP_PROGRAM, "-o", dir.path() + "user.int", mibtest::fixture("good/FIXTURE-USER-MIB.my")},
               dir.path());
  ASSERT_EQ(c.status, 0) << c.err;
  // The list names user.int relative to its own folder, the folder searched first for imports.
  mibtest::writeFile(dir.path() + "user.lst", "user.int\n");
  std::string vendorFolder = mibtest::fixture("good");
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> env;
    int status;
  };
  // FIXTURE-USER-MIB imports FIXTURE-VENDOR-MIB from the fixture folder, so only the list's folder
  // is not enough (exit 2). -I may repeat and MIBDIRS holds colon-separated folders; in both, a
  // folder that does not exist comes first and the search goes on to the next.
  const Case cases[] = {
      {"list folder only", {}, {}, 2},
      {"-I", {"-I", dir.path() + "nowhere", "-I", vendorFolder}, {}, 0},
      {"MIBDIRS", {}, {"MIBDIRS=" + dir.path() + "nowhere:" + vendorFolder}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::string> argv{RIVIRIR_PROGRAM};
    argv.insert(argv.end(), k.options.begin(), k.options.end());
    argv.insert(argv.end(), {dir.path() + "user.lst", dir.path() + "x.bin"});
    auto r = run(argv, dir.path(), k.env);
    EXPECT_EQ(r.status, k.status) << r.err;
    if (k.status != 0) {
      EXPECT_NE(r.err.find("error: cannot find module 'FIXTURE-VENDOR-MIB' imported by module 'FIXTURE-USER-MIB'"),
                std::string::npos) << r.err;
    }
    // The database exists exactly when the run succeeded; it is removed so the next case starts
    // without it.
    EXPECT_EQ(exists(dir.path() + "x.bin"), k.status == 0);
    std::remove((dir.path() + "x.bin").c_str());
  }
  // --index writes a text index next to the database: a header line, then one tab-separated line
  // per node with identifier, descriptor and module.
  auto r = run({RIVIRIR_PROGRAM, "-I", vendorFolder, "--index", dir.path() + "index.txt", dir.path() + "user.lst",
                dir.path() + "x.bin"},
               dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string index = readFile(dir.path() + "index.txt");
  EXPECT_EQ(index.rfind("# MIB index 1\n", 0), 0u) << index;
  // Only the end of the identifier is matched, since find searches anywhere in the index.
  EXPECT_NE(index.find(".99997.2\tfxUserLoad\tFIXTURE-USER-MIB\n"), std::string::npos) << index;
}

}  // namespace
