/*
 * Writes and reads a little-endian binary layout of integers, length-prefixed texts, counts and
 * class-tagged records. A storing archive appends to a caller's string, and a loading archive
 * walks a string_view with a position that Need keeps inside the bytes. Both sides give classes
 * and records numbers from one counter, so ReadClassTag must spend indexes exactly as WriteObject
 * does. Exchange picks the direction, and every loading fault throws CArchiveException.
 */
#include "workspace/c_archive.h"

#include <cstring>
#include <limits>

CArchive::CArchive(std::string& out) : out_(&out) {}

CArchive::CArchive(std::string_view in) : in_(in) {}

// ---- storing ---------------------------------------------------------------

void CArchive::WriteWord(uint16_t value) {
  // The low byte goes first; WriteDWord writes the low word first, so 0x12345678 becomes 78 56 34
  // 12.
  out_->push_back(static_cast<char>(value & 0xFF));
  out_->push_back(static_cast<char>(value >> 8));
}

void CArchive::WriteDWord(uint32_t value) {
  WriteWord(static_cast<uint16_t>(value & 0xFFFF));
  WriteWord(static_cast<uint16_t>(value >> 16));
}

// The bits are kept as they are: -1 is written as FF FF FF FF, and ReadInt turns them back into
// -1.
void CArchive::WriteInt(int32_t value) { WriteDWord(static_cast<uint32_t>(value)); }

void CArchive::WriteString(std::string_view text) {
  // Texts longer than a 32-bit length cannot be represented; none of the
  // program's texts comes near that, so such a text is a programming error.
  if (text.size() > std::numeric_limits<uint32_t>::max())
    throw std::length_error("text too long for the archive");
  const size_t n = text.size();
  // A 10-byte text takes one prefix byte; 300 bytes take FF then the word 300; 65534 bytes or more
  // take FF, FFFF, then the 32-bit length.
  if (n < kShortTextLimit) {
    out_->push_back(static_cast<char>(n));
  } else if (n < kWordTextLimit) {
    out_->push_back(static_cast<char>(0xFF));
    WriteWord(static_cast<uint16_t>(n));
  } else {
    out_->push_back(static_cast<char>(0xFF));
    WriteWord(0xFFFF);
    WriteDWord(static_cast<uint32_t>(n));
  }
  out_->append(text);
}

void CArchive::WriteCount(size_t count) {
  if (count > std::numeric_limits<uint32_t>::max())
    throw std::length_error("count too large for the archive");
  // Counts below 0xFFFF take one word; larger ones take FFFF followed by the 32-bit count.
  if (count < kWordCountLimit) {
    WriteWord(static_cast<uint16_t>(count));
  } else {
    WriteWord(0xFFFF);
    WriteDWord(static_cast<uint32_t>(count));
  }
}

uint32_t CArchive::NextIndex() { return nextIndex_++; }

void CArchive::WriteObject(CObject& object) {
  const std::string name = object.GetClassName();
  auto found = storedClasses_.find(name);
  // A class met for the first time is written as the new-class tag, schema, name length and name,
  // and takes the next index.
  if (found == storedClasses_.end()) {
    WriteWord(kNewClassTag);
    WriteWord(kSchema);
    WriteWord(static_cast<uint16_t>(name.size()));
    out_->append(name);
    storedClasses_.emplace(name, NextIndex());
  } else if (found->second < kBigObjectTag) {
    WriteWord(static_cast<uint16_t>(kClassTag | found->second));
  } else {
    WriteWord(kBigObjectTag);
    WriteDWord(kBigClassTag | found->second);
  }
  // The record takes an index too, matching the loader's NextIndex calls.
  NextIndex();  // the record's own index
  object.Serialize(*this);
}

// ---- loading ---------------------------------------------------------------

void CArchive::Need(size_t bytes, const char* what) {
  if (bytes > BytesLeft())
    throw CArchiveException(CArchiveException::kEndOfFile,
                            std::string("the file ends inside ") + what);
}

uint16_t CArchive::ReadWord() {
  Need(2, "a value");
  const auto* p = reinterpret_cast<const unsigned char*>(in_.data() + pos_);
  pos_ += 2;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t CArchive::ReadDWord() {
  Need(4, "a value");
  const auto* p = reinterpret_cast<const unsigned char*>(in_.data() + pos_);
  pos_ += 4;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t CArchive::ReadInt() { return static_cast<int32_t>(ReadDWord()); }

std::string CArchive::ReadString() {
  Need(1, "a text");
  uint32_t length = static_cast<unsigned char>(in_[pos_++]);
  if (length == 0xFF) {
    length = ReadWord();
    // 0xFFFE is refused; 0xFFFF is followed by the 32-bit length.
    if (length == 0xFFFE)
      // The marker of a wide-character text; the program's texts are
      // single-byte and it never writes one.
      throw CArchiveException(CArchiveException::kBadLength, "a wide-character text");
    if (length == 0xFFFF) length = ReadDWord();
  }
  // The length is checked before the text is copied, so a damaged prefix cannot cause a huge
  // allocation.
  if (length > BytesLeft())
    throw CArchiveException(CArchiveException::kEndOfFile,
                            "a text is longer than the rest of the file");
  std::string text(in_.substr(pos_, length));
  pos_ += length;
  return text;
}

uint32_t CArchive::ReadCount() {
  uint32_t count = ReadWord();
  if (count == 0xFFFF) count = ReadDWord();
  // Each element takes at least one byte, so a count of 5 with 3 bytes left throws.
  if (count > BytesLeft())
    throw CArchiveException(CArchiveException::kEndOfFile,
                            "a count is larger than the rest of the file");
  return count;
}

void CArchive::ReadClassTag(const char* expected) {
  const uint16_t tag = ReadWord();
  if (tag == kNewClassTag) {
    const uint16_t schema = ReadWord();
    const uint16_t nameLength = ReadWord();
    Need(nameLength, "a class name");
    std::string name(in_.substr(pos_, nameLength));
    pos_ += nameLength;
    if (name != expected)
      throw CArchiveException(CArchiveException::kBadClass,
                              "unexpected class \"" + name + "\" where " + expected + " belongs");
    if (schema != kSchema)
      throw CArchiveException(CArchiveException::kBadSchema,
                              "class " + name + " has schema " + std::to_string(schema));
    loadedClassNames_.push_back(std::move(name));
    // The new class's index points at its name in loadedClassNames_.
    loadMap_.push_back(static_cast<int32_t>(loadedClassNames_.size() - 1));
    NextIndex();
  } else {
    uint32_t objectTag;
    if (tag == kBigObjectTag)
      objectTag = ReadDWord();
    else
      objectTag = (static_cast<uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    // A null reference or a reference to a record read before: the program
    // never writes either, and a list must not hold one record twice.
    if (!(objectTag & kBigClassTag))
      throw CArchiveException(CArchiveException::kBadIndex,
                              "a reference to record " + std::to_string(objectTag));
    const uint32_t index = objectTag & ~kBigClassTag;
    // The index must name a class entry: index 0, indexes past the map and record entries are
    // refused.
    if (index == 0 || index > loadMap_.size() || loadMap_[index - 1] == kRecordEntry)
      throw CArchiveException(CArchiveException::kBadIndex,
                              "class index " + std::to_string(index) + " is unknown");
    const std::string& name = loadedClassNames_[static_cast<size_t>(loadMap_[index - 1])];
    if (name != expected)
      throw CArchiveException(CArchiveException::kBadClass,
                              "unexpected class \"" + name + "\" where " + expected + " belongs");
  }
  // Every record, whether its class is new or known, takes one index marked as a record.
  loadMap_.push_back(kRecordEntry);
  NextIndex();
}

// ---- both ------------------------------------------------------------------

void CArchive::Exchange(int32_t& value) {
  if (IsStoring())
    WriteInt(value);
  else
    value = ReadInt();
}

void CArchive::Exchange(std::string& text) {
  if (IsStoring())
    WriteString(text);
  else
    text = ReadString();
}
