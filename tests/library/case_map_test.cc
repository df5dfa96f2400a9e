// The case map of ENV_NAME is an argument of Compile: the C locale unless
// the caller names another, whatever the process's locale, and calls on
// several threads with different maps do not see each other.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_harness.h"
#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

// "café" in UTF-8, and its upper case.
const std::string kCafe = "caf\xc3\xa9";
const std::string kCafeUpper = "CAF\xc3\x89";
const std::string kCafeAscii = "CAF\xc3\xa9";

// The ENV_NAME that dot24.txt with ENV_NAME=`name` compiles to under `map`,
// as command d writes it.
std::string StoredName(const std::string& name, const CaseMap& map) {
  std::string text = e2e::ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/dot24.txt");
  const size_t at = text.find("\nENV_NAME=");
  text.replace(at + 1, text.find('\n', at + 1) - at - 1, "ENV_NAME=" + name);
  ParamFile file;
  std::string written;
  Diagnostic result = Compile(text, file, {}, map);
  if (result.ok()) result = Decompile(file, &written);
  if (!result.ok()) return result.message;
  const size_t value = written.find("\nENV_NAME=") + 10;
  return written.substr(value, written.find("\r\n", value) - value);
}

TEST(LibraryTest, TheCaseMapOfEnvNameIsTheCallersAndNotTheProcesss) {
  EXPECT_EQ(StoredName(kCafe, {}), kCafeAscii);
  EXPECT_EQ(StoredName(kCafe, {"C"}), kCafeAscii);
  EXPECT_EQ(StoredName(kCafe, {"C.UTF-8"}), kCafeUpper);
  EXPECT_EQ(StoredName(kCafe, {"xx_XX.NONE"}), kCafeAscii);  // no such locale: as C
  // The process's locale leads none of them, and stays as it was.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(StoredName(kCafe, {}), kCafeAscii);
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(StoredName(kCafe, {"C.UTF-8"}), kCafeUpper);
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

TEST(LibraryTest, CaseMapsOnSeveralThreadsAtOnceDoNotSeeEachOther) {
  std::vector<std::thread> threads;
  std::vector<std::string> got(8);
  for (size_t i = 0; i < got.size(); ++i) {
    threads.emplace_back([&got, i] {
      const CaseMap map = i % 2 == 0 ? CaseMap{"C.UTF-8"} : CaseMap{};
      for (int round = 0; round < 20 && got[i].empty(); ++round) {
        const std::string name = StoredName(kCafe, map);
        if (name != (i % 2 == 0 ? kCafeUpper : kCafeAscii)) got[i] = name;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& wrong : got) EXPECT_EQ(wrong, "");
}

}  // namespace
}  // namespace pincomp
