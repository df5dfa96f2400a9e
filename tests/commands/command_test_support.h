#ifndef PINCOMP_TESTS_COMMANDS_COMMAND_TEST_SUPPORT_H_
#define PINCOMP_TESTS_COMMANDS_COMMAND_TEST_SUPPORT_H_

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "driver/byte_port.h"
#include "driver/failure.h"
#include "test_support.h"

namespace pincomp::testing {

/// Runs `body` to its end: nothing when it returns, else how it ended with
/// an error, as `ExpectExit` gives it. For a command whose output up to an
/// error is looked at as well as the error itself.
inline std::optional<ProgramExit> RunToEnd(const std::function<void()>& body) {
  try {
    body();
  } catch (const Failure& failure) {
    return ExpectExit([&failure] { throw failure; });
  }
  return std::nullopt;
}

/// A source that gives `bytes` in pieces of at most `piece` bytes, and then
/// fails to read.
class FailingReadSource : public ByteSource {
 public:
  explicit FailingReadSource(std::string bytes, size_t piece = std::string::npos)
      : bytes_(std::move(bytes)), piece_(piece) {}
  ptrdiff_t Read(void* buffer, size_t size) override {
    if (taken_ == bytes_.size()) return -1;
    const size_t count = std::min({size, piece_, bytes_.size() - taken_});
    bytes_.copy(static_cast<char*>(buffer), count, taken_);
    taken_ += count;
    return static_cast<ptrdiff_t>(count);
  }

 private:
  std::string bytes_;
  size_t piece_;
  size_t taken_ = 0;
};

}  // namespace pincomp::testing

#endif  // PINCOMP_TESTS_COMMANDS_COMMAND_TEST_SUPPORT_H_
