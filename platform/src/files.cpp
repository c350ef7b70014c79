// File services: text items, bytes, memory images.
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include <sys/stat.h>

#include "platform/arith.h"
#include "platform/errors.h"

namespace pc {

namespace {

// Reads files whole into memory and hands them out as text items, as bytes or as memory images.
// The text path cuts one item at the cursor, takes the comma or line end behind it, and passes
// numbers through a prefix scan before the C library converts them. Each item read needs an open
// reader and moves the shared cursor, so the order of the calls decides which item each one gets.
// Failed opens and short images leave through the runtime's error stops, while a failed write is
// reported by the return value.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The numeric text at the start of `text` (after blanks) in the syntax the
// runtime accepts, normalised for strtold; `used` counts the characters read.
std::string NumericPrefix(std::string_view text, size_t& used) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::string out;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { out += text[i++]; ++digits; }
  if (i < text.size() && text[i] == '.') {
    out += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { out += text[i++]; ++digits; }
  }
  // A sign or a point alone is no number: "-." gives empty text and `used` 0, and the callers take
  // that as the value 0.
  if (digits == 0) {
    used = 0;
    return "";
  }
  // D exponents become "e", the form strtold knows: "1.5D+3" is passed on as "1.5e+3", which is
  // 1500.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    size_t expDigits = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) { exp += text[j++]; ++expDigits; }
    // An exponent letter without digits is left unread: "2E" gives "2" with `used` 1.
    if (expDigits > 0) {
      out += exp;
      i = j;
    }
  }
  used = i;
  return out;
}

}  // namespace

// strtold sees just the normalised prefix, so forms it would accept by itself, such as hex, "inf"
// or "nan", do not get through: "0x10" reads as 0 with one character used. `used` may be null.
long double ParseNumber(std::string_view text, size_t* used) {
  size_t n = 0;
  const std::string s = NumericPrefix(text, n);
  if (used) *used = n;
  if (s.empty()) return 0;
  return std::strtold(s.c_str(), nullptr);
}

namespace {

bool IsRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Opens a data file of the current directory for reading.  Anything but a
// regular file (a folder, a device) is as good as absent; a file that is
// there but may not be read stops with the runtime's "Permission denied".
std::FILE* OpenDataFile(std::string_view fileName) {
  const std::string name(fileName);
  // Cleared so that an old EACCES cannot pass for this file's. A folder passes stat without an
  // error and leaves errno 0, so it stops as not found.
  errno = 0;
  std::FILE* f = IsRegularFile(name) ? std::fopen(name.c_str(), "rb") : nullptr;
  if (f == nullptr) FileErrorStop(errno == EACCES ? kPermissionDenied : kFileNotFound, fileName);
  return f;
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(std::string_view fileName) {
  std::FILE* f = OpenDataFile(fileName);
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

bool WriteWholeFile(std::string_view fileName, std::span<const uint8_t> bytes) {
  const std::string name(fileName);
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) return false;
  // An empty span may hold a null pointer, so fwrite is skipped for it.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // too, because buffered bytes may reach the disk, or fail to, only then.
  return std::fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------- text items

TextItemReader::TextItemReader(std::string_view fileName) : fileName_(fileName) {
  const std::vector<uint8_t> b = ReadWholeFile(fileName);
  bytes_.assign(b.begin(), b.end());
  open_ = true;
}

TextItemReader TextItemReader::FromBytes(std::string bytes) {
  TextItemReader r;
  r.bytes_ = std::move(bytes);
  r.open_ = true;
  return r;
}

// Blanks left at the end still count as data: this can be false while the next item read, which
// skips them, stops with kInputPastEndOfFile.
bool TextItemReader::AtEnd() const { return pos_ >= bytes_.size(); }

void TextItemReader::Close() {
  bytes_.clear();
  pos_ = 0;
  open_ = false;
}

// After an item: one comma or one line end (CR LF, CR, LF) goes with it.
static void TakeSeparator(const std::string& b, size_t& pos) {
  if (pos >= b.size()) return;
  if (b[pos] == ',') {
    ++pos;
  } else if (b[pos] == '\r') {
    ++pos;
    if (pos < b.size() && b[pos] == '\n') ++pos;
  } else if (b[pos] == '\n') {
    ++pos;
  }
}

// Cuts the text up to a blank, comma or line end: "12 , 7" gives "12" and leaves the cursor on the
// blank before 7. With nothing before the comma, as in ",5", the item is empty and reads as 0.
std::string TextItemReader::NextNumberItem() {
  if (!open_) FileErrorStop(kBadFileMode, fileName_);
  while (pos_ < bytes_.size() && IsBlank(bytes_[pos_])) ++pos_;
  if (pos_ >= bytes_.size()) FileErrorStop(kInputPastEndOfFile, fileName_);
  const size_t start = pos_;
  while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_]) && !IsBlank(bytes_[pos_])) ++pos_;
  std::string item = bytes_.substr(start, pos_ - start);
  // A number ends at a blank too; the blanks after it and one comma or line
  // end belong to it.
  while (pos_ < bytes_.size() && IsBlank(bytes_[pos_])) ++pos_;
  TakeSeparator(bytes_, pos_);
  return item;
}

long double TextItemReader::NextNumber() { return ParseNumber(NextNumberItem()); }

int16_t TextItemReader::ReadInt16() { return ToInt16(NextNumber()); }
int32_t TextItemReader::ReadInt32() { return ToInt32(NextNumber()); }

float TextItemReader::ReadSingle() {
  size_t used = 0;
  const std::string item = NextNumberItem();
  const std::string s = NumericPrefix(item, used);
  if (s.empty()) return 0;
  // The wide value serves the range test, so 1e39 stops with kOverflow. The result is converted
  // from the text again, because narrowing the long double would round a second time.
  const long double wide = std::strtold(s.c_str(), nullptr);
  if (std::fabs(wide) > std::numeric_limits<float>::max()) ErrorStop(kOverflow);
  return std::strtof(s.c_str(), nullptr);
}

double TextItemReader::ReadDouble() {
  size_t used = 0;
  const std::string item = NextNumberItem();
  const std::string s = NumericPrefix(item, used);
  if (s.empty()) return 0;
  // The same two conversions at the limit of double: 1e309 stops, and strtod rounds the accepted
  // text once.
  const long double wide = std::strtold(s.c_str(), nullptr);
  if (std::fabs(wide) > std::numeric_limits<double>::max()) ErrorStop(kOverflow);
  return std::strtod(s.c_str(), nullptr);
}

std::string TextItemReader::ReadText() {
  if (!open_) FileErrorStop(kBadFileMode, fileName_);
  while (pos_ < bytes_.size() && IsBlank(bytes_[pos_])) ++pos_;
  if (pos_ >= bytes_.size()) FileErrorStop(kInputPastEndOfFile, fileName_);
  std::string item;
  // Quotes protect commas and outer blanks: the line "a, b" in quotes is one item, while without
  // them it is two, "a" and "b".
  if (bytes_[pos_] == '"') {
    const size_t start = ++pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != '"' && !IsLineEnd(bytes_[pos_])) ++pos_;
    item = bytes_.substr(start, pos_ - start);
    // The closing quote may be missing; the line end or the end of the data then ends the item.
    if (pos_ < bytes_.size() && bytes_[pos_] == '"') ++pos_;
    while (pos_ < bytes_.size() && IsBlank(bytes_[pos_])) ++pos_;
  } else {
    const size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !IsLineEnd(bytes_[pos_])) ++pos_;
    item = bytes_.substr(start, pos_ - start);
    while (!item.empty() && IsBlank(item.back())) item.pop_back();
  }
  // Text directly behind a closing quote is no separator, so it stays and becomes the next item.
  TakeSeparator(bytes_, pos_);
  return item;
}

// ---------------------------------------------------------------- bytes

bool ByteFile::Exists(std::string_view fileName) { return IsRegularFile(std::string(fileName)); }

ByteFile::ByteFile(std::string_view fileName) : bytes_(ReadWholeFile(fileName)) {}

// Past the end this gives 0 and leaves the cursor where it is, so reading on is allowed and has no
// error stop.
uint8_t ByteFile::ReadByte() {
  if (pos_ >= bytes_.size()) return 0;
  return bytes_[pos_++];
}

uint16_t ByteFile::ReadWord() {
  // Low byte first: 34h 12h gives 1234h. Two statements fix the order of the reads, which one
  // expression would leave open. With a single byte left, the high half is 0.
  const uint8_t lo = ReadByte();
  const uint8_t hi = ReadByte();
  return static_cast<uint16_t>(lo | (hi << 8));
}

// ---------------------------------------------------------------- memory images

void LoadMemoryImage(std::string_view fileName, std::span<uint8_t> destination, bool tagTest) {
  std::FILE* f = OpenDataFile(fileName);
  // Closed on every road out, error stops included.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(f, std::fclose);
  uint8_t header[kMemoryImageHeaderSize];
  if (std::fread(header, 1, sizeof header, f) != sizeof header) FileErrorStop(kBadFileMode, fileName);
  if (tagTest && header[0] != kMemoryImageTag) FileErrorStop(kBadFileMode, fileName);
  // The length is stored low byte first: 00h FAh means 64000 bytes. The segment and offset in
  // bytes 1 to 4 are not used; the caller's span decides where the data goes.
  const size_t length = header[5] | (header[6] << 8);
  // Never beyond the caller's room: the excess is read (to tell a short
  // file) and dropped; nothing past the announced length is read.
  const size_t room = std::min(length, destination.size());
  size_t got = room > 0 ? std::fread(destination.data(), 1, room, f) : 0;
  // A short first read already shows that the file has ended, so the excess is read only after a
  // full one.
  if (got == room) {
    uint8_t scratch[4096];
    while (got < length) {
      const size_t n = std::fread(scratch, 1, std::min(sizeof scratch, length - got), f);
      if (n == 0) break;
      got += n;
    }
  }
  // By this stop the bytes that were there are already in `destination`.
  if (got < length) FileErrorStop(kBadFileMode, fileName);
}

std::vector<uint8_t> MakeMemoryImage(std::span<const uint8_t> data, uint16_t segment, uint16_t offset) {
  std::vector<uint8_t> out;
  out.reserve(data.size() + kMemoryImageHeaderSize);
  // The length field has 16 bits, so the data is cut to fit: of 70000 bytes, 65535 are announced
  // and stored.
  const uint16_t length = static_cast<uint16_t>(std::min<size_t>(data.size(), 65535));
  out.push_back(kMemoryImageTag);
  out.push_back(static_cast<uint8_t>(segment & 0xFF));
  out.push_back(static_cast<uint8_t>(segment >> 8));
  out.push_back(static_cast<uint8_t>(offset & 0xFF));
  out.push_back(static_cast<uint8_t>(offset >> 8));
  out.push_back(static_cast<uint8_t>(length & 0xFF));
  out.push_back(static_cast<uint8_t>(length >> 8));
  out.insert(out.end(), data.begin(), data.begin() + length);
  return out;
}

}  // namespace pc
