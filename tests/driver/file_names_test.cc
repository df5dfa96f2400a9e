/*
 * Checks the helpers that sort device names from paths and that edit extensions. The larger tests
 * run tables of independent rows and name the input of a row that fails. Slash, backslash and
 * drive colon all count as separators here, on whatever platform the tests run.
 */
#include "driver/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace pincomp {
namespace {

TEST(FileNamesTest, IsDevice) {
  struct {
    const char* name;
    bool device;
    const char* replacement;
  } cases[] = {
      {"prn", true, "PRN"},
      {"prn:", true, "PRN"},
      {"Prn.", true, "PRN"},
      {"c:\\dir\\lpt1", true, "LPT1"},
      {"dir/nul", true, "NUL"},
      {"COM4", true, "COM4"},
      {"con.txt", false, ""},
      {"com5", false, ""},
      {"lpt12", false, ""},  // only the first matching entry is tried
      {"nul.dot", false, ""},
      {"", false, ""},
      {"x:", false, ""},
      {"aux/", false, ""},
      {"1234567890123456789012345678901", false, ""},  // base of 31
  };
  for (const auto& c : cases) {
    // Declared anew for each row, so a name that is no device, such as "con.txt", must leave it
    // empty and cannot pass on an earlier row's result.
    std::string replacement;
    EXPECT_EQ(IsDevice(c.name, &replacement), c.device) << c.name;
    EXPECT_EQ(replacement, c.replacement) << c.name;
  }
}

// A device name with a directory or a drive names a path here.
TEST(FileNamesTest, HasDirectoryPart) {
  struct {
    const char* name;
    bool part;
  } cases[] = {
      {"prn", false},     {"nul:", false}, {"Prn.", false}, {"", false},     {"sub/prn", true},
      {"sub\\prn", true}, {"c:nul", true}, {"/nul", true},  {"./con", true}, {"x:", true},
  };
  // A colon after a single letter is a drive even with nothing behind it ("x:"), while the one
  // that ends "nul:" belongs to the device name.
  for (const auto& c : cases) EXPECT_EQ(HasDirectoryPart(c.name), c.part) << c.name;
}

TEST(FileNamesTest, Extensions) {
  struct {
    const char* name;
    const char* added;     // AddDefaultExtension with "dot"
    const char* stripped;  // StripExtension
  } cases[] = {
      {"foo", "foo.dot", "foo"},
      {"foo.txt", "foo.txt", "foo"},
      {"foo.", "foo.", "foo."},
      {"a.b.c", "a.b.c", "a.b"},
      {"dir.d/foo", "dir.d/foo.dot", "dir.d/foo"},
      {"dir\\foo", "dir\\foo.dot", "dir\\foo"},
      {"dir/.txt", "dir/.txt", "dir/"},
      {".txt", ".txt", ""},
      {"dir/", "dir/", "dir/"},
      {"a:", "a:", "a:"},
      {"a:foo", "a:foo.dot", "a:foo"},
      {"", "", ""},
      {"-", "-.dot", "-"},
      {"prn:", "PRN", "prn:"},
      {"nul", "NUL", "nul"},
  };
  for (const auto& c : cases) {
    std::string added = c.name;
    // A device name is replaced rather than extended: "prn:" becomes "PRN". A final dot already
    // counts as an extension, so "foo." stays.
    AddDefaultExtension(added, "dot");
    EXPECT_EQ(added, c.added) << c.name;
    // Starts again from the row's name, since the call above edited its own copy in place.
    std::string stripped = c.name;
    StripExtension(stripped);
    EXPECT_EQ(stripped, c.stripped) << c.name;
  }
}

TEST(FileNamesTest, AddExtensionIgnoresDevices) {
  std::string name = "prn";
  AddExtension(name, "dot");
  EXPECT_EQ(name, "prn.dot");
}

TEST(FileNamesTest, BaseName) {
  EXPECT_EQ(BaseName("c:\\a\\b.dot"), "b.dot");
  EXPECT_EQ(BaseName("c:b.dot"), "b.dot");
  EXPECT_EQ(BaseName("a/b/"), "");
  EXPECT_EQ(BaseName("plain.dot"), "plain.dot");
}

}  // namespace
}  // namespace pincomp
