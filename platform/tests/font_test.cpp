// The 8 x 8 font: blank codes, inked glyphs, spacing and row order.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/machine.h"

namespace {

// Counts the set pixels of a glyph, from 0 for a blank one to 64 for a full cell.
int Ink(const std::array<uint8_t, 8>& glyph) {
  int count = 0;
  for (uint8_t row : glyph) count += __builtin_popcount(row);
  return count;
}

// Draws a glyph as eight lines of eight characters, bit 7 at the left, for comparing shapes and
// for readable failure messages.
std::string Picture(uint8_t ch) {
  std::string out;
  for (uint8_t row : pc::Glyph(ch)) {
    for (int bit = 7; bit >= 0; --bit) out += (row >> bit) & 1 ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(Font, SpaceAndControlCodesAreBlank) {
  EXPECT_EQ(Ink(pc::Glyph(' ')), 0);
  for (int code = 0; code < 32; ++code) EXPECT_EQ(Ink(pc::Glyph(code)), 0) << code;
  EXPECT_EQ(Ink(pc::Glyph(127)), 0);
}

TEST(Font, EveryPrintableCharacterHasItsOwnInkedGlyph) {
  std::map<std::array<uint8_t, 8>, char> seen;
  for (int code = 33; code <= 126; ++code) {
    const auto& glyph = pc::Glyph(code);
    EXPECT_GE(Ink(glyph), 4) << "'" << char(code) << "' is nearly empty";
    // The whole glyph is the key. When it is already there, emplace leaves the entry alone, so the
    // message names the earlier character with the same shape.
    auto [it, fresh] = seen.emplace(glyph, char(code));
    EXPECT_TRUE(fresh) << "'" << char(code) << "' looks like '" << it->second << "'";
  }
}

TEST(Font, RightmostColumnStaysBlankSoCharactersDoNotTouch) {
  // The range stops at 126 because the block characters must fill their cell: code 219 has all 64
  // pixels set.
  for (int code = 32; code <= 126; ++code) {
    for (uint8_t row : pc::Glyph(code)) EXPECT_EQ(row & 1, 0) << "'" << char(code) << "'\n" << Picture(code);
  }
}

TEST(Font, OnlyDescendersReachTheBottomRow) {
  const std::string descenders = ",;_gjpqy";
  for (int code = 32; code <= 126; ++code) {
    const bool descends = pc::Glyph(code)[7] != 0;
    // This holds both ways: a listed character that stays above row 7 fails, just like an unlisted
    // one that reaches it.
    EXPECT_EQ(descends, descenders.find(char(code)) != std::string::npos) << "'" << char(code) << "'";
  }
}

TEST(Font, RowsReadTopDownWithBitSevenLeftmost) {
  // 'L': an upright on the left running down, the foot along the bottom.
  const auto& l = pc::Glyph('L');
  // 0xC0 is the two leftmost columns and 0x3F the other six, so a glyph with its bits mirrored
  // fails here.
  EXPECT_EQ(l[0] & 0xC0, 0xC0);
  EXPECT_EQ(l[0] & 0x3F, 0);
  EXPECT_EQ(l[6], 0xFE);
  // '7': the bar on top, the stroke ending low on the left half.
  const auto& seven = pc::Glyph('7');
  EXPECT_EQ(seven[0], 0xFE);
  EXPECT_EQ(seven[6] & 0x0F, 0);
  EXPECT_NE(seven[6] & 0xF0, 0);
  EXPECT_NE(pc::Glyph('A'), pc::Glyph('B'));
  EXPECT_EQ(Picture('T'),
            "######..\n"
            "..##....\n"
            "..##....\n"
            "..##....\n"
            "..##....\n"
            "..##....\n"
            "..##....\n"
            "........\n");
}

TEST(Font, BlockCharactersFillTheirPart) {
  EXPECT_EQ(Ink(pc::Glyph(219)), 64);
  EXPECT_EQ(Ink(pc::Glyph(220)), 32);
  EXPECT_EQ(pc::Glyph(220)[7], 0xFF);
  EXPECT_EQ(pc::Glyph(223)[0], 0xFF);
  // 0xF0 is the left four columns and 0x0F the right four, so these two are halves side by side,
  // while 220 and 223 are checked by a full row at the bottom and top.
  EXPECT_EQ(pc::Glyph(221)[3], 0xF0);
  EXPECT_EQ(pc::Glyph(222)[3], 0x0F);
  EXPECT_LT(Ink(pc::Glyph(176)), Ink(pc::Glyph(177)));
  EXPECT_LT(Ink(pc::Glyph(177)), Ink(pc::Glyph(178)));
  EXPECT_EQ(Ink(pc::Glyph(200)), 0);
}

}  // namespace
