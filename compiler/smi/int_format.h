// The compiled-module file (".int"): what mibcomp writes and rivirir reads.
// It holds the parsed modules of one source file exactly as written (names of
// parents, types and imports unresolved), so that all resolution happens in
// the loader, across modules. Nothing else reads these files.
//
// Layout, version 2 (version 1, still read, lacks lastUpdated). Integers are little-endian; every length and count is
// checked against the bytes that remain before anything is read.
//
//   magic      8 bytes  "SMIINT" 0x0D 0x0A
//   version    u32      1
//   count      u32      number of modules
//   names      count x str        the module names, so a folder scan reads only the head
//   modules    count x module
//
//   str     = u32 length, then that many bytes (no terminator)
//   optstr  = u8 present (0 or 1), then str when present
//   pos     = u32 line, u32 column (1-based; 0 when unknown)
//
//   module  = str name, str sourcePath, pos, u8 smiV2, str lastUpdated,
//             u32 n x import, u32 n x definition
//   import  = str module, pos, u32 n x (str symbol, pos)
//   definition = u8 kind (DefKind), str name, pos,
//             u32 n x (str name, u8 hasNumber, u32 number)    the identifier value
//             u32 trapNumber, u8 hasSyntax, [syntax],
//             str access, str status,
//             optstr description, optstr reference, optstr units, optstr displayHint,
//             str defval, u32 n x (str name, u8 implied)       INDEX
//             str augments, u32 n x str                        OBJECTS / VARIABLES / NOTIFICATIONS
//   syntax  = u8 form (Syntax::Form), str name, u32 n x (str name, i64 value),
//             str constraint, str tag, u32 n x (str member, syntax), pos
//
// A change of layout takes a new version number; a reader refuses versions
// it does not know, so an old file is recompiled instead of misread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/smi/module_ast.h"

namespace smi {

inline constexpr char kIntMagic[8] = {'S', 'M', 'I', 'I', 'N', 'T', '\r', '\n'};
inline constexpr uint32_t kIntVersion = 2;
// The oldest version a reader still accepts.
inline constexpr uint32_t kIntOldestVersion = 1;
// Deepest syntax nesting a reader accepts (the parser produces far less).
inline constexpr int kIntMaxSyntaxDepth = 32;

std::string encodeIntFile(const std::vector<Module>& modules);
bool decodeIntFile(std::string_view bytes, std::vector<Module>* modules, std::string* error);
// Only the module names of the head.
bool decodeIntModuleNames(std::string_view bytes, std::vector<std::string>* names, std::string* error);

bool writeIntFile(const std::string& path, const std::vector<Module>& modules, std::string* error);
bool readIntFile(const std::string& path, std::vector<Module>* modules, std::string* error);
bool readIntModuleNames(const std::string& path, std::vector<std::string>* names, std::string* error);

// Writes bytes to a temporary file beside path and renames it over path, so a
// failure leaves the previous file as it was.
bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* error);
// Reads a whole file of at most maxSize bytes.
bool readWholeFile(const std::string& path, size_t maxSize, std::string* bytes, std::string* error);

}  // namespace smi
