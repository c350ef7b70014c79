// Building GIF files byte by byte for the loader's tests: the code stream is
// written code by code, so a test can say exactly which codes, how wide.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace motefall::testing {

// Packs codes least significant bit first.
class CodeWriter {
 public:
  void Put(int code, int width) {
    accumulator_ |= static_cast<uint64_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(accumulator_ & 0xFF));
      accumulator_ >>= 8;
      bits_ -= 8;
    }
  }
  std::vector<uint8_t> Finish() {
    if (bits_ > 0) bytes_.push_back(static_cast<uint8_t>(accumulator_ & 0xFF));
    accumulator_ = 0;
    bits_ = 0;
    return bytes_;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t accumulator_ = 0;
  int bits_ = 0;
};

// A code stream of literals only, with the code width following the table
// as a decoder builds it; a clear code whenever the table is full (or never,
// when deferClear is set, leaving the decoder at 12 bits with a full table).
inline std::vector<uint8_t> LiteralCodes(const std::vector<uint8_t>& pixels, int m,
                                         bool deferClear = false) {
  CodeWriter w;
  const int clear = 1 << m;
  int width = m + 1, next = clear + 2;
  bool first = true;
  w.Put(clear, width);
  for (uint8_t p : pixels) {
    if (!deferClear && next == 4096) {
      w.Put(clear, width);
      width = m + 1;
      next = clear + 2;
      first = true;
    }
    w.Put(p, width);
    if (!first && next < 4096) {
      ++next;
      if (next > (1 << width) - 1 && width < 12) ++width;
    }
    first = false;
  }
  w.Put(clear + 1, width);
  return w.Finish();
}

// Data bytes cut into sub-blocks of at most `size` bytes, with the zero
// length that ends them.
inline std::vector<uint8_t> SubBlocks(const std::vector<uint8_t>& data, size_t size = 255,
                                      bool terminate = true) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < data.size(); i += size) {
    const size_t n = std::min(size, data.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
  }
  if (terminate) out.push_back(0);
  return out;
}

class GifBuilder {
 public:
  // The header and logical screen; a global table when `table` is not empty
  // (its size a power of two from 2 to 256 colours, 3 bytes each).
  explicit GifBuilder(const std::vector<uint8_t>& table = {}, const std::string& signature = "GIF89a") {
    bytes.insert(bytes.end(), signature.begin(), signature.end());
    Word(320);
    Word(200);
    bytes.push_back(table.empty() ? 0 : static_cast<uint8_t>(0x80 | SizeField(table)));
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.insert(bytes.end(), table.begin(), table.end());
  }
  GifBuilder& Image(int left, int top, int width, int height, int m, const std::vector<uint8_t>& data,
                    bool interlaced = false, const std::vector<uint8_t>& localTable = {}) {
    bytes.push_back(0x2C);
    Word(left);
    Word(top);
    Word(width);
    Word(height);
    uint8_t packed = interlaced ? 0x40 : 0;
    if (!localTable.empty()) packed |= static_cast<uint8_t>(0x80 | SizeField(localTable));
    bytes.push_back(packed);
    bytes.insert(bytes.end(), localTable.begin(), localTable.end());
    bytes.push_back(static_cast<uint8_t>(m));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  GifBuilder& Raw(const std::vector<uint8_t>& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  GifBuilder& Trailer() {
    bytes.push_back(0x3B);
    return *this;
  }

  std::vector<uint8_t> bytes;

 private:
  void Word(int v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  static int SizeField(const std::vector<uint8_t>& table) {
    int k = 0;
    while ((3 << (k + 1)) < static_cast<int>(table.size())) ++k;
    return k;
  }
};

}  // namespace motefall::testing
