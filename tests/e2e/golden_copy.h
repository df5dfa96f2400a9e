#ifndef PINCOMP_TESTS_E2E_GOLDEN_COPY_H_
#define PINCOMP_TESTS_E2E_GOLDEN_COPY_H_

// Outputs held by golden copies in tests/e2e/golden. Run with
// PINCOMP_UPDATE_GOLDEN=1, a test writes its golden copies anew instead of
// comparing them (then look at them with git diff).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "e2e/e2e_harness.h"

namespace pincomp::e2e {

inline std::string GoldenPath(const std::string& name) {
  return std::string(PINCOMP_EXAMPLES_DIR) + "/../tests/e2e/golden/" + name;
}

/// Checks `actual` against the golden copy `name`, byte for byte.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  if (const char* update = std::getenv("PINCOMP_UPDATE_GOLDEN"); update != nullptr && *update) {
    std::ofstream(GoldenPath(name), std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, ReadFileBytes(GoldenPath(name))) << "the golden copy " << name;
}

}  // namespace pincomp::e2e

#endif  // PINCOMP_TESTS_E2E_GOLDEN_COPY_H_
