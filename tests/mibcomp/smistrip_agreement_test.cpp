// Extraction of modules from the RFC documents and IANA modules that the
// set-up gathered (Debian's snmp-mibs-downloader), against Debian's smistrip
// on the same documents: the same modules, with the same definitions (lines
// compared without their indentation, trailing blanks and blank lines).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "compiler/smi/document_extract.h"
#include "mibcomp/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string normalized(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string l; std::getline(in, l);) {
    size_t b = l.find_first_not_of(" \t\r\f");
    if (b == std::string::npos) continue;
    size_t e = l.find_last_not_of(" \t\r\f");
    out += l.substr(b, e - b + 1) + "\n";
  }
  return out;
}

fs::path documentsFolder() {
  const char* cache = std::getenv("OIDSCOPE_MIB_CACHE");
  fs::path base = cache && *cache ? fs::path(cache) : fs::path(mibtest::programDir()).parent_path() / "mib-cache";
  return base / "mib-documents";
}

TEST(SmistripAgreementTest, EveryDocumentGivesTheSameModules) {
  std::vector<fs::path> documents;
  if (fs::is_directory(documentsFolder()))
    for (const auto& e : fs::directory_iterator(documentsFolder()))
      if (e.is_regular_file() && e.path().extension() == ".txt") documents.push_back(e.path());
  if (documents.empty()) GTEST_SKIP() << "no documents gathered in " << documentsFolder();
  ASSERT_TRUE(fs::exists("/usr/bin/smistrip")) << "smistrip (Debian package smistrip) is not installed";
  std::sort(documents.begin(), documents.end());

  // Ours, per document: module -> normalized text. Documents go into rounds
  // in which no module name comes twice, as smistrip writes one file per
  // module name.
  std::map<fs::path, std::map<std::string, std::string>> ours;
  std::vector<std::vector<fs::path>> rounds;
  std::vector<std::set<std::string>> namesOfRound;
  size_t moduleCount = 0;
  for (const auto& doc : documents) {
    smi::ExtractedDocument x = smi::extractModules(mibtest::readFile(doc.string()));
    auto& mine = ours[doc];
    for (const auto& m : x.modules) mine[m.name] = normalized(smi::moduleSourceText(x, m));
    moduleCount += mine.size();
    size_t r = 0;
    for (; r < rounds.size(); ++r) {
      bool clash = false;
      for (const auto& [name, text] : mine) clash = clash || namesOfRound[r].count(name);
      if (!clash) break;
    }
    if (r == rounds.size()) {
      rounds.emplace_back();
      namesOfRound.emplace_back();
    }
    rounds[r].push_back(doc);
    for (const auto& [name, text] : mine) namesOfRound[r].insert(name);
  }

  std::string table;  // document | module | difference
  for (size_t r = 0; r < rounds.size(); ++r) {
    mibtest::TempFolder out;
    std::vector<std::string> argv{"/usr/bin/smistrip", "-d", out.path()};
    for (const auto& doc : rounds[r]) argv.push_back(doc.string());
    auto run = mibtest::run(argv, out.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(out.path())) written.insert(e.path().filename().string());
    for (const auto& doc : rounds[r]) {
      for (const auto& [name, text] : ours[doc]) {
        std::string row = "| " + doc.filename().string() + " | " + name + " | ";
        if (!written.erase(name)) table += row + "not found by smistrip |\n";
        else if (normalized(mibtest::readFile(out.path() + name)) != text) table += row + "definitions differ |\n";
      }
    }
    for (const auto& name : written) table += "| (round " + std::to_string(r) + ") | " + name + " | found by smistrip only |\n";
  }
  std::printf("%zu documents, %zu modules compared with smistrip\n", documents.size(), moduleCount);
  EXPECT_EQ(table, "");
  EXPECT_GT(moduleCount, 300u);
}

}  // namespace
