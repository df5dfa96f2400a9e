// A call that fails leaves the parameter file it was given as it was: a
// caller may keep using the file after a refused conversion, a description
// that does not compile or bytes that are no parameter file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

std::string Example(const std::string& name) {
  return e2e::ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name);
}

std::string BytesOf(const ParamFile& file) {
  std::string bytes;
  EXPECT_TRUE(WriteParamFile(file, &bytes).ok());
  return bytes;
}

TEST(ParamFileTest, AFailedCallLeavesTheFileAsItWas) {
  // dot9 holds a code sequence that the old layout cannot hold.
  ParamFile original;
  ASSERT_TRUE(Compile(Example("dot9.txt"), original).ok());
  const std::string before = BytesOf(original);
  struct {
    const char* label;
    std::function<Diagnostic(ParamFile&)> call;
    int status;
  } cases[] = {
      {"a refused conversion", [](ParamFile& file) { return Convert(file, 1); }, 205},
      {"an unknown version", [](ParamFile& file) { return Convert(file, 2); }, 1},
      {"a description that does not compile",
       [](ParamFile& file) { return Compile("ENV_NAME=X\nINIT1=ESC FOO\n", file); }, 3},
      {"bytes that are no parameter file",
       [](ParamFile& file) { return ReadParamFile(std::string(300, 'x'), file); }, 205},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ParamFile file = original;
    const Diagnostic result = c.call(file);
    EXPECT_EQ(result.status, c.status) << result.message;
    EXPECT_EQ(file.Version(), 3);
    EXPECT_EQ(BytesOf(file), before);
  }
}

}  // namespace
}  // namespace pincomp
