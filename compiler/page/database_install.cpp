/*
 * Copies the MIB loader's output over an installed database, takes the definitions file derived
 * from each path along with it, and removes the loader's files afterwards.
 */
#include "compiler/page/database_install.h"

#include <cstdio>

#include "mibdb/defs/definition_file.h"
#include "workspace/file_io.h"

namespace {

void RemoveInstalledFile(const std::string& path) { std::remove(path.c_str()); }

void InstallDefinitionsFile(const std::string& built, const std::string& target) {
  const std::string builtDefs = DefinitionFilePath(built);
  const std::string targetDefs = DefinitionFilePath(target);
  std::string bytes, error;
  const bool read = ReadWholeFile(builtDefs, bytes, error) == FileReadStatus::kOk;
  // The built definitions file is removed even when it could not be read. When it is missing or
  // cannot be written, the target's is removed as well, so the new database never sits beside an
  // older definitions file.
  RemoveInstalledFile(builtDefs);
  if (!read || !ReplaceFile(targetDefs, bytes, error)) RemoveInstalledFile(targetDefs);
}

}  // namespace

bool InstallBuiltDatabase(const std::string& built, const std::string& target, std::string& error) {
  std::string bytes;
  const bool read = ReadWholeFile(built, bytes, error) == FileReadStatus::kOk;
  // The loader's output has served once it is read; it is not left behind.
  RemoveInstalledFile(built);
  // On a failed read or replace, built is already gone, while target and its definitions file are
  // left as they were.
  if (!read || !ReplaceFile(target, bytes, error)) return false;
  InstallDefinitionsFile(built, target);
  return true;
}
