// A GIF picture decoded straight onto the 256-colour screen, its colour
// table into the DAC.
#include <array>
#include <vector>

#include "motefall/motefall.h"

namespace motefall {

namespace {

constexpr int LZW_TABLE_SIZE = 4096;
constexpr int16_t MAX_CODE_SIZE = 12;
// A minimum code size above this leaves no room for codes of at most 12 bits.
constexpr int MAX_MINIMUM_CODE_SIZE = 11;
constexpr uint8_t IMAGE_SEPARATOR = 0x2C;    // ","
constexpr uint8_t TRAILER = 0x3B;            // ";"
constexpr uint8_t EXTENSION_INTRODUCER = 0x21;  // "!"

enum class ImageEnd { kDone, kStopDecoding };

class GifDecoder {
 public:
  explicit GifDecoder(pc::ByteFile& file) : file_(file) {}

  int16_t Run();

 private:
  void ReadColourTable(int colourCount);
  ImageEnd DecodeImage();
  bool ReadCode(int16_t& code);
  bool ReadSubBlock();
  void DrawPixel(int16_t value);
  void NextInterlacedRow();
  void ResetCodeSize() {
    nextCode_ = static_cast<int16_t>(clearCode_ + 2);
    codeSize_ = static_cast<int16_t>(minimumCodeSize_ + 1);
    mask_ = static_cast<int16_t>((1 << codeSize_) - 1);
  }

  pc::ByteFile& file_;
  pc::DimArray<int16_t> prefixTable_{0, LZW_TABLE_SIZE - 1};
  pc::DimArray<int16_t> suffixTable_{0, LZW_TABLE_SIZE - 1};
  pc::DimArray<int16_t> decodeStack_{0, LZW_TABLE_SIZE - 1};

  // Bit reader.
  int unreadBits_ = 0;
  uint8_t lastByte_ = 0;
  std::array<uint8_t, 256> subBlock_{};  // bytes 1..length
  int subBlockLength_ = 0;
  int subBlockPosition_ = 1;

  // Decoder.
  int minimumCodeSize_ = 0;
  int16_t clearCode_ = 0, endCode_ = 0, nextCode_ = 0, codeSize_ = 0, mask_ = 0;
  int16_t previousCode_ = 0, firstValue_ = 0;

  // Placement.  Wider than 16 bits: left + width may pass 32767.
  int32_t x_ = 0, y_ = 0, left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  bool interlaced_ = false;
  int pass_ = 0;
  int32_t rowStep_ = 8;
  bool imageFull_ = false;

  std::span<uint8_t> screen_;

  std::vector<uint8_t> colourTable_;
  bool tableRead_ = false;
};

void GifDecoder::ReadColourTable(int colourCount) {
  colourTable_.resize(static_cast<size_t>(colourCount) * 3);
  for (uint8_t& b : colourTable_) b = file_.ReadByte();
  tableRead_ = true;
}

int16_t GifDecoder::Run() {
  std::array<uint8_t, 6> signature{};
  for (uint8_t& b : signature) b = file_.ReadByte();
  if (signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F') return 1;

  file_.ReadWord();  // logical screen width and height: the screen is the screen
  file_.ReadWord();
  const uint8_t packed = file_.ReadByte();
  file_.ReadByte();  // background colour
  file_.ReadByte();  // aspect
  if (packed & 0x80) ReadColourTable(1 << ((packed & 7) + 1));

  for (;;) {
    if (file_.AtEnd()) return 0;
    const uint8_t kind = file_.ReadByte();
    if (kind == 0) continue;
    if (kind == IMAGE_SEPARATOR) {
      if (DecodeImage() == ImageEnd::kStopDecoding) return 0;
    } else if (kind == TRAILER) {
      return 0;
    } else if (kind == EXTENSION_INTRODUCER) {
      file_.ReadByte();  // label
      for (;;) {
        const uint8_t n = file_.ReadByte();  // 0 at the end of the file too
        if (n == 0) break;
        for (int k = 0; k < n; ++k) file_.ReadByte();
      }
    } else {
      return 1;
    }
  }
}

ImageEnd GifDecoder::DecodeImage() {
  left_ = file_.ReadWord();
  top_ = file_.ReadWord();
  const int32_t width = file_.ReadWord();
  const int32_t height = file_.ReadWord();
  right_ = left_ + width;
  bottom_ = top_ + height;
  const uint8_t packed = file_.ReadByte();
  if (packed & 0x80) ReadColourTable(1 << ((packed & 7) + 1));
  interlaced_ = (packed & 0x40) != 0;

  minimumCodeSize_ = file_.ReadByte();
  const bool codeSizeFits = minimumCodeSize_ <= MAX_MINIMUM_CODE_SIZE;
  if (codeSizeFits) {
    clearCode_ = static_cast<int16_t>(1 << minimumCodeSize_);
    endCode_ = static_cast<int16_t>(clearCode_ + 1);
    ResetCodeSize();
  }
  x_ = left_;
  y_ = top_;
  rowStep_ = 8;
  pass_ = 0;
  // An image no pixel wide has no pixel: x would never meet its right end.
  imageFull_ = width == 0;
  unreadBits_ = 0;
  subBlockLength_ = 0;
  subBlockPosition_ = 1;
  screen_ = pc::VideoMemory();

  if (tableRead_) {
    pc::OutPort(pc::kDacWriteIndexPort, 0);
    for (uint8_t b : colourTable_) pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(b / 4));
  }
  // Codes wider than 12 bits would index past the string table: the stream
  // is damaged, and nothing after it can be found.
  if (!codeSizeFits) return ImageEnd::kStopDecoding;

  for (;;) {
    const std::string key = pc::InKey();
    if (key.size() == 1 && key[0] == ESC_CHARACTER) return ImageEnd::kStopDecoding;
    int16_t code = 0;
    // The data running out before the end code ends the image where it is.
    if (!ReadCode(code)) return ImageEnd::kDone;
    if (code == endCode_) return ImageEnd::kDone;
    if (code == clearCode_) {
      ResetCodeSize();
      do {
        if (!ReadCode(code)) return ImageEnd::kDone;
      } while (code == clearCode_);
      if (code == endCode_) return ImageEnd::kDone;
      DrawPixel(code);
      previousCode_ = code;
      firstValue_ = code;
      continue;
    }
    if (code > nextCode_) return ImageEnd::kStopDecoding;

    int depth = 0;
    int16_t current = code;
    if (code == nextCode_) {
      decodeStack_(depth++) = firstValue_;
      current = previousCode_;
    }
    while (current >= clearCode_ + 2) {
      // A chain longer than the table can only loop back on itself: a
      // damaged stream, which ends the decoding like a code beyond the table.
      if (depth == LZW_TABLE_SIZE) return ImageEnd::kStopDecoding;
      decodeStack_(depth++) = suffixTable_(current);
      current = prefixTable_(current);
    }
    firstValue_ = current;
    DrawPixel(firstValue_);
    while (depth > 0) DrawPixel(decodeStack_(--depth));

    if (nextCode_ < LZW_TABLE_SIZE) {
      prefixTable_(nextCode_) = previousCode_;
      suffixTable_(nextCode_) = firstValue_;
      nextCode_ = static_cast<int16_t>(nextCode_ + 1);
      if (nextCode_ > mask_ && codeSize_ < MAX_CODE_SIZE) {
        codeSize_ = static_cast<int16_t>(codeSize_ + 1);
        mask_ = static_cast<int16_t>(2 * mask_ + 1);
      }
    }
    previousCode_ = code;
  }
}

// The next sub-block's bytes; false when the image data is over (a zero
// length or the end of the file).
bool GifDecoder::ReadSubBlock() {
  if (file_.AtEnd()) return false;
  const int n = file_.ReadByte();
  int count = 0;
  while (count < n && !file_.AtEnd()) subBlock_[++count] = file_.ReadByte();
  subBlockLength_ = count;
  subBlockPosition_ = 1;
  return count > 0;
}

// Codes are packed least significant bit first across the sub-blocks.
bool GifDecoder::ReadCode(int16_t& code) {
  uint32_t held = static_cast<uint32_t>(lastByte_) >> (8 - unreadBits_);
  int heldBits = unreadBits_;
  while (heldBits < codeSize_) {
    if (subBlockPosition_ > subBlockLength_ && !ReadSubBlock()) return false;
    lastByte_ = subBlock_[subBlockPosition_++];
    held |= static_cast<uint32_t>(lastByte_) << heldBits;
    heldBits += 8;
  }
  code = static_cast<int16_t>(held & static_cast<uint32_t>(mask_));
  unreadBits_ = heldBits - codeSize_;
  return true;
}

void GifDecoder::NextInterlacedRow() {
  y_ += rowStep_;
  while (y_ >= bottom_) {
    ++pass_;
    if (pass_ == 1) {
      y_ = top_ + 4;
      rowStep_ = 8;
    } else if (pass_ == 2) {
      y_ = top_ + 2;
      rowStep_ = 4;
    } else if (pass_ == 3) {
      y_ = top_ + 1;
      rowStep_ = 2;
    } else {
      // After the fourth pass there is no row left for the image's data.
      imageFull_ = true;
      return;
    }
  }
}

void GifDecoder::DrawPixel(int16_t value) {
  if (imageFull_) return;
  if (x_ < pc::kScreenWidth && y_ < pc::kScreenHeight) {
    const size_t offset = static_cast<size_t>(pc::kScreenWidth * y_ + x_);
    if (offset < screen_.size()) screen_[offset] = static_cast<uint8_t>(value);
  }
  ++x_;
  if (x_ == right_) {
    x_ = left_;
    // A plain image's data beyond its last row goes on down the screen,
    // until the rows have left it and no later pixel can be seen.
    if (interlaced_) {
      NextInterlacedRow();
    } else if (++y_ >= pc::kScreenHeight) {
      imageFull_ = true;
    }
  }
}

}  // namespace

int16_t LoadGifToScreen(const std::string& fileName) {
  if (!pc::ByteFile::Exists(fileName)) return 1;
  pc::ByteFile file(fileName);
  int16_t result = 1;
  if (file.Length() > 0) {
    GifDecoder decoder(file);
    result = decoder.Run();
  }
  file.Close();
  return result;
}

}  // namespace motefall
