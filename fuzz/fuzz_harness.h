#ifndef PINCOMP_FUZZ_FUZZ_HARNESS_H_
#define PINCOMP_FUZZ_FUZZ_HARNESS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pincomp/pincomp.h"

// What every fuzz target shares. Each input makes its own values (a
// parameter file, streams over its bytes in memory, the owners that a
// property needs) and hands them to the library, so nothing is left over
// from one input to the next. An error that comes back as a diagnostic with
// one of the program's statuses is an ordinary outcome. A fault (a sanitizer
// report, an internal error, an exception that escapes, a broken property)
// aborts, so that libFuzzer keeps the input.

namespace pincomp::fuzz {

/// True when `result` is a success; false when it is an error that the
/// program reports to its user (statuses 1, 3, 100, 204 and 205). An
/// internal error, or a status the program does not have, is a fault and
/// aborts.
bool Succeeded(const Diagnostic& result);

/// Runs `step`, which works on owners inside the library and ends early by
/// throwing their `Failure`, and returns how it ended as the library would.
/// Any other exception escapes, and is a fault.
Diagnostic Run(const std::function<void()>& step);

/// What the program prints for `result`: each note and then the message on
/// a line of its own after "*** "; empty for a success.
std::string Report(const Diagnostic& result);

/// Aborts through `Broken(what, input, ...)` unless `result` is a success.
void Require(const Diagnostic& result, const char* what, std::string_view input = {});

/// Reports a broken property of the program (`what`, and the two results
/// that should have been equal) and aborts.
[[noreturn]] void Broken(const char* what, std::string_view expected = {},
                         std::string_view actual = {});

/// The input as text, for targets whose input is a text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace pincomp::fuzz

#endif  // PINCOMP_FUZZ_FUZZ_HARNESS_H_
