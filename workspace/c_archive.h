// The object archive of the workspace, settings and list files.
//
// Little-endian 32-bit integers; texts and counts with their short and long
// length prefixes; object references with new-class tags and class indexes,
// one index numbering for classes and records over the whole archive; every
// class at schema 0. An archive either stores into a byte buffer or loads
// from one; Exchange() does whichever the archive does, so a record lists its
// fields once.
//
// Loading trusts nothing: every count and length is checked against the bytes
// left before anything is allocated, and every fault throws
// CArchiveException, which the documents turn into a damaged-file result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "workspace/c_object.h"

class CArchiveException : public std::runtime_error {
 public:
  enum Cause {
    kEndOfFile,   // the archive ends inside a value
    kBadClass,    // a class name other than the one expected there
    kBadSchema,   // a schema number other than 0
    kBadIndex,    // an object tag that is no known class index
    kBadLength,   // a length or count larger than the bytes left
  };
  CArchiveException(Cause cause, const std::string& what)
      : std::runtime_error(what), cause_(cause) {}
  Cause cause() const { return cause_; }

 private:
  Cause cause_;
};

class CArchive {
 public:
  // Prefix and tag values of the layout.
  static constexpr uint8_t kShortTextLimit = 0xFF;     // 1-byte length below this
  static constexpr uint16_t kWordTextLimit = 0xFFFE;   // 2-byte length below this
  static constexpr uint16_t kWordCountLimit = 0xFFFF;  // 2-byte count below this
  static constexpr uint16_t kNewClassTag = 0xFFFF;
  static constexpr uint16_t kClassTag = 0x8000;
  static constexpr uint16_t kBigObjectTag = 0x7FFF;
  static constexpr uint32_t kBigClassTag = 0x80000000u;
  static constexpr uint16_t kSchema = 0;

  // A storing archive appending to `out`.
  explicit CArchive(std::string& out);
  // A loading archive over `in`, which must outlive the archive.
  explicit CArchive(std::string_view in);

  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsStoring() const { return out_ != nullptr; }
  bool IsLoading() const { return out_ == nullptr; }

  // Storing.
  void WriteInt(int32_t value);
  void WriteWord(uint16_t value);
  void WriteDWord(uint32_t value);
  void WriteString(std::string_view text);
  void WriteCount(size_t count);
  // Writes `object` as a reference written for the first time: the class
  // (new-class tag and name, or its index) and then the record's fields.
  void WriteObject(CObject& object);

  // Loading.
  int32_t ReadInt();
  uint16_t ReadWord();
  uint32_t ReadDWord();
  std::string ReadString();
  // A count, already checked to be no larger than the bytes left (every
  // element takes at least one byte).
  uint32_t ReadCount();
  // Reads one object reference that must be a new record of class T, and the
  // record's fields.
  template <typename T>
  std::unique_ptr<T> ReadObject() {
    ReadClassTag(T::kClassName);
    auto record = std::make_unique<T>();
    record->Serialize(*this);
    return record;
  }

  // Both directions.
  void Exchange(int32_t& value);
  void Exchange(std::string& text);

  size_t BytesLeft() const { return in_.size() - pos_; }

 private:
  void Need(size_t bytes, const char* what);
  // Reads a class tag (new class or class index) for a record of class
  // `expected` and gives the record its index.
  void ReadClassTag(const char* expected);
  uint32_t NextIndex();

  std::string* out_ = nullptr;
  std::string_view in_;
  size_t pos_ = 0;

  // Index numbering shared by classes and records.
  uint32_t nextIndex_ = 1;
  std::unordered_map<std::string, uint32_t> storedClasses_;  // storing: name -> index
  std::vector<std::string> loadedClassNames_;  // loading: the classes met so far
  // Loading: for each index from 1, the position of its class in
  // loadedClassNames_, or kRecordEntry for a record.
  static constexpr int32_t kRecordEntry = -1;
  std::vector<int32_t> loadMap_;
};
