// The file services: text items, bytes, memory images and the errors of each.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/program.h"
#include "platform/testing.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh folder of its own, since the readers open names
// in the current directory.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes that run at the same time out
    // of each other's folders.
    dir_ = fs::temp_directory_path() / ("platform_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the folder before deleting it. Otherwise the process would stand in a folder that no
    // longer exists, and the next SetUp could not read its current path.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void Write(const std::string& name, const std::string& bytes) {
    // The size is passed along with the pointer, so zero bytes inside the text, as in the headers
    // Image makes, reach the file.
    pc::WriteWholeFile(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  pc::HeadlessScope scope_;
  fs::path dir_, old_;
};

// Takes exactly n items. The caller passes the expected count, because asking for one item too
// many is an error stop and not a short list.
std::vector<int> ReadAllInt16(pc::TextItemReader& r, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(r.ReadInt16());
  return v;
}

TEST_F(InTempDir, TextItemsBlanksCommasAndLineEnds) {
  struct Case { const char* text; std::vector<int> items; };
  const Case cases[] = {
      {"1 2 3\r\n4,5,6\r\n", {1, 2, 3, 4, 5, 6}},
      {"1,2,3,4,5,6", {1, 2, 3, 4, 5, 6}},            // all on one line, no line end at the end
      {"1   ,  2\r\n3", {1, 2, 3}},                    // blanks then one comma go with a number
      {"1\r\n\r\n2", {1, 0, 2}},                       // an empty line is an item of 0
      {"1,\r\n2", {1, 0, 2}},                          // a line end right after a comma too
      {"teapot 3 4", {0, 3, 4}},                       // text that is no number reads as 0
      {"0x1F 7", {0, 7}},                              // hexadecimal with 0x reads as 0
      {"2.5 3.5 -2.5 1.4999", {2, 4, -2, 1}},          // fractions round, ties to even
      {"1\n2\r3", {1, 2, 3}},                          // LF or CR alone also end a line
      {"  -32768 32767", {-32768, 32767}},
  };
  for (const Case& c : cases) {
    Write("items.txt", c.text);
    pc::TextItemReader r("items.txt");
    EXPECT_EQ(ReadAllInt16(r, static_cast<int>(c.items.size())), c.items) << c.text;
  }
}

TEST_F(InTempDir, TextItemErrors) {
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::TextItemReader r("missing.plg"); }), "File not found");
  Write("short.txt", "1 2\r\n");
  // The two numbers use up the file: the line end after the 2 closes that item and does not start
  // an empty one, so the third read has nothing left.
  EXPECT_EQ(pc::ErrorStopMessage([] {
              pc::TextItemReader r("short.txt");
              r.ReadInt16();
              r.ReadInt16();
              r.ReadInt16();
            }),
            "Input past end of file");
  Write("big.txt", "32768");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::TextItemReader("big.txt").ReadInt16(); }), "Overflow");
  // The range is checked after rounding: 32767.5 is a tie, goes to the even 32768 and no longer
  // fits.
  Write("big2.txt", "32767.5");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::TextItemReader("big2.txt").ReadInt16(); }), "Overflow");
  // A file of no bytes has no items at all, unlike an empty line, which is an item of 0.
  Write("empty.txt", "");
  EXPECT_EQ(pc::ErrorStopMessage([] { pc::TextItemReader("empty.txt").ReadInt16(); }), "Input past end of file");
}

TEST_F(InTempDir, TextAndRealItems) {
  // Quotes keep the comma inside the title. Unquoted text runs on over its inner blank up to the
  // comma and loses the blanks before it. D marks an exponent as E does, so -3D2 is -300.
  Write("mesh.txt", "1.5,\"A title, quoted\"\r\nplain text , 1.5e1\r\n-3D2 .25");
  pc::TextItemReader r("mesh.txt");
  EXPECT_FLOAT_EQ(r.ReadSingle(), 1.5f);
  EXPECT_EQ(r.ReadText(), "A title, quoted");
  EXPECT_EQ(r.ReadText(), "plain text");
  EXPECT_FLOAT_EQ(r.ReadSingle(), 15.0f);
  EXPECT_FLOAT_EQ(r.ReadSingle(), -300.0f);
  EXPECT_FLOAT_EQ(r.ReadSingle(), 0.25f);
  EXPECT_TRUE(r.AtEnd());
}

TEST_F(InTempDir, BytesInSequence) {
  Write("b.bin", std::string("\x01\x02\x03", 3));
  EXPECT_TRUE(pc::ByteFile::Exists("b.bin"));
  EXPECT_FALSE(pc::ByteFile::Exists("nothing.bin"));
  pc::ByteFile f("b.bin");
  EXPECT_EQ(f.Length(), 3);
  // The low byte comes first: 01 then 02 make 0x0201.
  EXPECT_EQ(f.ReadWord(), 0x0201);
  EXPECT_FALSE(f.AtEnd());
  EXPECT_EQ(f.ReadByte(), 3);
  // The end is reported as soon as the last byte is taken, before any read has failed. A further
  // ReadByte gives 0 and raises no error stop, unlike the text items.
  EXPECT_TRUE(f.AtEnd());
  EXPECT_EQ(f.ReadByte(), 0);  // past the end
}

// Builds an image file: a header of 7 bytes (the tag, four fixed bytes, the length with its low
// byte first), then the data. The length is not derived from the data, so a test can announce more
// or less than it stores.
std::string Image(uint8_t tag, uint16_t length, const std::string& data) {
  std::string s;
  s += static_cast<char>(tag);
  // The count of 4 is needed: the literal starts with a zero byte and would otherwise give an
  // empty string.
  s += std::string("\x00\xA0\x00\x00", 4);
  s += static_cast<char>(length & 0xFF);
  s += static_cast<char>(length >> 8);
  return s + data;
}

// "message: file" of the error stop `body` raises.
std::string FileError(const std::function<void()>& body) {
  try {
    body();
  } catch (const pc::ErrorStopSignal& e) {
    return e.message + ": " + e.fileName;
  }
  // Matches no expected text, so a body that raises no stop fails its comparison.
  return "no error stop";
}

TEST_F(InTempDir, AFileThatMayNotBeReadStopsWithPermissionDenied) {
  Write("locked.bsv", Image(0xFD, 3, "abc"));
  // Mode 0 takes away every right, but root may read the file all the same, so the attempts below
  // run as an unprivileged user.
  ASSERT_EQ(::chmod("locked.bsv", 0), 0);
  fs::create_directory("folder.bsv");  // a folder is as good as absent
  const std::string seen = pc::testing::AsUnprivilegedUser([] {
    std::vector<uint8_t> dest(8);
    std::string lines;
    // Four lines for each name: three ways of opening it, then Exists. The locked file still
    // exists, so a true Exists does not promise that opening will work.
    for (const char* name : {"locked.bsv", "folder.bsv"}) {
      lines += FileError([&] { pc::TextItemReader r(name); }) + "\n";
      lines += FileError([&] { pc::ByteFile f(name); }) + "\n";
      lines += FileError([&] { pc::LoadMemoryImage(name, dest, true); }) + "\n";
      lines += pc::ByteFile::Exists(name) ? "exists\n" : "absent\n";
    }
    return lines;
  });
  if (seen.empty()) GTEST_SKIP() << "root could not take the rights of an unprivileged user here";
  EXPECT_EQ(seen,
            "Permission denied: locked.bsv\nPermission denied: locked.bsv\nPermission denied: locked.bsv\n"
            "exists\n"
            "File not found: folder.bsv\nFile not found: folder.bsv\nFile not found: folder.bsv\n"
            "absent\n");
}

TEST_F(InTempDir, EveryFileErrorCarriesTheFileName) {
  Write("short.txt", "1\r\n");
  // One byte of the 7 in a header. The load below fails on the short header even though the tag is
  // not checked.
  Write("header.bsv", "\xFD");
  std::vector<uint8_t> dest(4);
  EXPECT_EQ(FileError([] { pc::TextItemReader r("missing.plg"); }), "File not found: missing.plg");
  EXPECT_EQ(FileError([] {
              pc::TextItemReader r("short.txt");
              r.ReadInt16();
              r.ReadInt16();
            }),
            "Input past end of file: short.txt");
  EXPECT_EQ(FileError([] {
              pc::TextItemReader r("short.txt");
              r.Close();
              r.ReadText();
            }),
            "Bad file mode: short.txt");
  EXPECT_EQ(FileError([&] { pc::LoadMemoryImage("header.bsv", dest, false); }), "Bad file mode: header.bsv");
  EXPECT_EQ(FileError([] { pc::ReadWholeFile("gone.bin"); }), "File not found: gone.bin");
  // Items read from memory have no file to name.
  EXPECT_EQ(FileError([] { pc::TextItemReader::FromBytes("").ReadInt16(); }), "Input past end of file: ");
}

// The graphics mode is set first, so that the error stop has to show its message on a graphics
// screen.
void ReadsAMissingFile() {
  pc::SetScreenMode(pc::ScreenMode::kGraphics256);
  pc::ByteFile f("kro.pal");
}

TEST(FileErrorStop, TheScreenShowsTheMessageAloneAndStandardErrorNamesTheFile) {
  // The scripted Enter answers the wait for a key that follows the message; without it the run
  // would end as a headless failure and not with status 1.
  const pc::HeadlessResult r = pc::RunHeadless(ReadsAMissingFile, "before wait 1 key enter\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.transcript, "File not found\n\nHit any key to return to system\n");
  EXPECT_EQ(r.errorOutput, "File not found: kro.pal\n");
}

TEST_F(InTempDir, MemoryImageTagRules) {
  Write("tag00.bsv", Image(0x00, 3, "abc"));
  // The filler 0xEE shows where the load ended: after three bytes of data the fourth must be
  // untouched.
  std::vector<uint8_t> dest(8, 0xEE);
  pc::LoadMemoryImage("tag00.bsv", dest, false);  // the tag is not looked at
  EXPECT_EQ(std::string(dest.begin(), dest.begin() + 4), "abc\xEE");
  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::LoadMemoryImage("tag00.bsv", dest, true); }), "Bad file mode");
  Write("tagFD.bsv", Image(0xFD, 3, "xyz"));
  pc::LoadMemoryImage("tagFD.bsv", dest, true);
  EXPECT_EQ(std::string(dest.begin(), dest.begin() + 3), "xyz");
}

TEST_F(InTempDir, MemoryImageLengths) {
  std::vector<uint8_t> dest(4, 0xEE);
  Write("empty.bsv", Image(0xFD, 0, ""));  // exactly 7 bytes, length 0
  pc::LoadMemoryImage("empty.bsv", dest, true);
  EXPECT_EQ(dest, std::vector<uint8_t>(4, 0xEE));

  Write("longer.bsv", Image(0xFD, 2, "abcdef"));  // more in the file than announced
  pc::LoadMemoryImage("longer.bsv", dest, true);
  EXPECT_EQ(dest, (std::vector<uint8_t>{'a', 'b', 0xEE, 0xEE}));

  Write("header.bsv", std::string("\xFD\x00\xA0\x00", 4));
  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::LoadMemoryImage("header.bsv", dest, false); }), "Bad file mode");

  // Put the filler back, since the load of longer.bsv left 'a' and 'b' at the front.
  std::fill(dest.begin(), dest.end(), 0xEE);
  // Ten bytes are announced and two are there. Both are stored before the stop is raised, so a
  // caller that catches it cannot count on an unchanged destination.
  Write("short.bsv", Image(0xFD, 10, "pq"));  // data ends early: what was there is stored
  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::LoadMemoryImage("short.bsv", dest, true); }), "Bad file mode");
  EXPECT_EQ(dest, (std::vector<uint8_t>{'p', 'q', 0xEE, 0xEE}));

  EXPECT_EQ(pc::ErrorStopMessage([&] { pc::LoadMemoryImage("none.bsv", dest, true); }), "File not found");
}

TEST_F(InTempDir, MemoryImageNeverWritesBeyondItsDestination) {
  std::vector<uint8_t> room(10, 0);
  Write("big.bsv", Image(0xFD, 20, std::string(20, 'z')));
  // The destination is elements 2 to 5 of the ten. Of the 20 bytes only four fit, the rest are
  // dropped without an error stop, and the zeros on both sides show a write outside the span.
  pc::LoadMemoryImage("big.bsv", std::span<uint8_t>(room).subspan(2, 4), true);
  EXPECT_EQ(room, (std::vector<uint8_t>{0, 0, 'z', 'z', 'z', 'z', 0, 0, 0, 0}));
}

TEST_F(InTempDir, MadeImagesReadBack) {
  const std::vector<uint8_t> data = {1, 2, 3, 250};
  const std::vector<uint8_t> file = pc::MakeMemoryImage(data);
  // 7 bytes of header and 4 of data.
  ASSERT_EQ(file.size(), 11u);
  EXPECT_EQ(file[0], 0xFD);
  // The length stands in bytes 5 and 6, low byte first: 4 and 0 here.
  EXPECT_EQ(file[5] | (file[6] << 8), 4);
  pc::WriteWholeFile("made.bsv", file);
  std::vector<uint8_t> back(4);
  pc::LoadMemoryImage("made.bsv", back, true);
  EXPECT_EQ(back, data);
}

}  // namespace
