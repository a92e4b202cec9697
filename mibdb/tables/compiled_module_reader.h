// The part of a compiled module file (".int", written by mibcomp) that the
// compiled database does not keep and a table's INDEX needs: per definition
// its name, the name and size constraint of its syntax, its INDEX items and
// AUGMENTS. Everything else in the file is read past.
//
// The layout is mibcomp's (compiler/smi/int_format.h, version 1). A file of
// another version is refused, so a changed layout gives no INDEX rather than
// a misread one. Every length and count is checked against the bytes that
// remain before anything is read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CompiledIndexItem {
  std::string name;
  bool implied = false;
};

struct CompiledDefinition {
  std::string name;
  bool hasSyntax = false;
  std::string syntaxName;        // the type as written ("OCTET STRING", "MacAddress", ...)
  std::string syntaxConstraint;  // "(SIZE (6))" as written, or empty
  std::vector<CompiledIndexItem> index;
  std::string augments;
};

struct CompiledModule {
  std::string name;
  std::vector<CompiledDefinition> definitions;
};

// The module names of the file's head; false when it is no compiled module
// file of the known version.
bool ReadCompiledModuleNames(const std::string& path, std::vector<std::string>* names);
// Every module of the file; false (and none) when it is no compiled module
// file of the known version or is damaged.
bool ReadCompiledModules(const std::string& path, std::vector<CompiledModule>* modules);
bool DecodeCompiledModules(std::string_view bytes, std::vector<CompiledModule>* modules);
