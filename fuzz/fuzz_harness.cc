#include "fuzz_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "driver/exit_status.h"
#include "driver/failure.h"

namespace pincomp::fuzz {
namespace {

// `bytes` as readable text: line ends kept, other control bytes and bytes
// beyond ASCII as \xHH.
std::string Readable(std::string_view bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c == '\n' || (c >= ' ' && c < 127 && c != '\\')) {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  return text;
}

}  // namespace

bool Succeeded(const Diagnostic& result) {
  switch (result.status) {
    case STATUS_SUCCESS:
      return true;
    case STATUS_USAGE:
    case STATUS_INPUT_ERROR:
    case STATUS_NO_MEMORY:
    case STATUS_IO_OR_LIMIT:
    case STATUS_INVALID_FILE:
      return false;
    case STATUS_INTERNAL:
      // An internal error is a fault of the program, with one exception that
      // its rules give: an old code field that refers to its position without
      // having a parameter to refer to is reported as internal error 7.
      if (result.code == ErrorCode::OLD_REFERENCE_WITHOUT_PARAMETER) return false;
      Broken("the program reached an internal error", "", Report(result));
    default:
      Broken("an error came back with a status that the program does not have", "",
             std::to_string(result.status) + ": " + Report(result));
  }
}

Diagnostic Run(const std::function<void()>& step) {
  try {
    step();
    return {};
  } catch (Failure& failure) {
    return DiagnosticOf(std::move(failure));
  }
}

std::string Report(const Diagnostic& result) {
  if (result.ok()) return {};
  std::string text;
  for (const std::string& note : result.notes) text += "*** " + note + "\n";
  return text + "*** " + result.message + "\n";
}

void Require(const Diagnostic& result, const char* what, std::string_view input) {
  if (!Succeeded(result)) Broken(what, input, Report(result));
}

void Broken(const char* what, std::string_view expected, std::string_view actual) {
  std::fprintf(stderr, "\n==== broken property: %s\n", what);
  // Long results are shown from a little before their first difference.
  constexpr size_t SHOWN = 400;
  if (expected.size() > SHOWN || actual.size() > SHOWN) {
    size_t first = 0;
    while (first < expected.size() && first < actual.size() && expected[first] == actual[first]) {
      ++first;
    }
    std::fprintf(stderr, "---- first difference at byte %zu\n", first);
    const size_t from = first > 40 ? first - 40 : 0;
    expected = expected.substr(std::min(from, expected.size()), SHOWN);
    actual = actual.substr(std::min(from, actual.size()), SHOWN);
  }
  std::fprintf(stderr, "---- expected (%zu bytes):\n%s\n", expected.size(),
               Readable(expected).c_str());
  std::fprintf(stderr, "---- actual (%zu bytes):\n%s\n", actual.size(), Readable(actual).c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace pincomp::fuzz
