// Reading data files of the current directory: text items, bytes, and
// memory-image files.  A file error's copy on standard error names the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Items from a text file.  An item starts after blanks and ends at a comma or
// a line end (CR LF, CR or LF); a number also ends at a blank, after which
// blanks and one comma or line end go with it.  An empty item and text that
// is no number read as 0.  Reading when the file is used up stops with
// "Input past end of file"; a missing file with "File not found", one that
// may not be read with "Permission denied".
class TextItemReader {
 public:
  explicit TextItemReader(std::string_view fileName);
  // From bytes already in memory (for tests and generators).
  static TextItemReader FromBytes(std::string bytes);

  int16_t ReadInt16();   // a fraction rounds, ties to even; "Overflow" outside
  int32_t ReadInt32();
  float ReadSingle();
  double ReadDouble();
  std::string ReadText();  // a quoted text keeps its blanks and commas
  bool AtEnd() const;
  void Close();

 private:
  TextItemReader() = default;
  std::string NextNumberItem();
  long double NextNumber();
  std::string fileName_;  // named by its errors on standard error
  std::string bytes_;
  size_t pos_ = 0;
  bool open_ = false;
};

// Parse a number as the runtime's VAL does: blanks skipped, an optional sign,
// digits with one point, an exponent (E or D); it stops at the first
// character that does not fit, and text without a number is 0.
long double ParseNumber(std::string_view text, size_t* used = nullptr);

// A file read byte by byte.
class ByteFile {
 public:
  static bool Exists(std::string_view fileName);  // a regular file, readable or not
  explicit ByteFile(std::string_view fileName);  // "File not found" if absent
  int64_t Length() const { return static_cast<int64_t>(bytes_.size()); }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  // Past the end a read gives 0 and leaves AtEnd() true.
  uint8_t ReadByte();
  uint16_t ReadWord();  // little-endian
  void Close() { bytes_.clear(); pos_ = 0; }

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

// The whole file, or "File not found" ("Permission denied" when it may not
// be read).
std::vector<uint8_t> ReadWholeFile(std::string_view fileName);

// MemoryImageFile: byte FDh, then the little-endian words segment, offset and
// length, then `length` data bytes.  LoadMemoryImage copies the data to
// `destination` (the caller's array from its named byte).
// "File not found" when absent ("Permission denied" when it may not be read);
// "Bad file mode" when the header is short, when the tag test is on and byte
// 0 is not FDh, or when the file ends before `length` bytes (the bytes that
// were there are stored).  Data beyond the room of `destination` is read but
// not stored.
inline constexpr uint8_t kMemoryImageTag = 0xFD;
inline constexpr int kMemoryImageHeaderSize = 7;
void LoadMemoryImage(std::string_view fileName, std::span<uint8_t> destination, bool tagTest);

// Build a memory-image file's bytes (for the data generators and tests).
std::vector<uint8_t> MakeMemoryImage(std::span<const uint8_t> data, uint16_t segment = 0xA000,
                                     uint16_t offset = 0);
// Write bytes to a file; false on failure.
bool WriteWholeFile(std::string_view fileName, std::span<const uint8_t> bytes);

}  // namespace pc
