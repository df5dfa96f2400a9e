// The example descriptions shipped in examples/ must compile as they stand,
// since users start from them.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {
namespace {

constexpr std::size_t kHeaderSize = 220;

unsigned Word(const std::string& bytes, std::size_t offset) {
  return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1])
                                                         << 8;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

/// The parameter file compiled from `text` as <name>.txt by a clean run.
std::optional<std::string> Compile(const std::string& name, const std::string& text) {
  TempDir dir;
  dir.Write(name + ".txt", text);
  RunResult result = RunPincomp(dir, {"-q", "-c", name + ".txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "");
  return dir.Read(name + ".dot");
}

/// Checks that examples/<name>.txt compiles, with LF or CR LF line ends, to
/// a version-3 parameter file of the given TYPE.
void CheckExample(const std::string& name, unsigned type) {
  SCOPED_TRACE(name);
  std::string text = ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name + ".txt");
  ASSERT_FALSE(text.empty());

  std::optional<std::string> dot = Compile(name, text);
  ASSERT_TRUE(dot.has_value());
  ASSERT_GE(dot->size(), kHeaderSize);
  unsigned pool_size = Word(*dot, 10);
  EXPECT_EQ(dot->substr(0, 4), std::string("DOT\0", 4));
  EXPECT_EQ(Word(*dot, 4), 3u);  // version
  EXPECT_EQ(dot->size(), kHeaderSize + pool_size);
  EXPECT_EQ(Word(*dot, 12), type);

  // Continuation lines must not keep the CR of a CR LF line end.
  EXPECT_EQ(Compile(name, WithCrLf(text)), dot);
}

TEST(ExamplesE2eTest, EveryExampleCompiles) {
  struct {
    const char* name;
    unsigned type;  // the TYPE word of the compiled file
  } examples[] = {
      {.name = "dot9", .type = 0},  // DOT
      {.name = "dot24", .type = 0},
      {.name = "bitmap", .type = 1},  // BITMAP
      {.name = "page", .type = 2},    // DOT_HORZ
  };
  for (const auto& example : examples) CheckExample(example.name, example.type);
}

}  // namespace
}  // namespace pincomp::e2e
