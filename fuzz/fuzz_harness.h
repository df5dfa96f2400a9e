#ifndef PINCOMP_FUZZ_FUZZ_HARNESS_H_
#define PINCOMP_FUZZ_FUZZ_HARNESS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "driver/diagnostics.h"
#include "driver/stream.h"

// What every fuzz target shares: the program runs in process, once per
// input, so its process-wide state is put back before and after each input,
// and an input that ends the run through `Fatal` or `Usage` is an ordinary
// outcome. A fault (a sanitizer report, an internal error, an exception
// other than the program's exit, a broken property) aborts, so that libFuzzer
// keeps the input.

namespace pincomp::fuzz {

/// Puts every piece of process-wide state back as a fresh run finds it,
/// frees what the last input allocated, and selects `command` with
/// `oldFormat`. Targets call it before and after each input.
void ResetProgram(char command, bool oldFormat = false);

/// Makes `command` the current command without touching any other state,
/// for an input that goes through several commands in turn.
void UseCommand(char command);

/// The parameter-file images and the pool as they stand: the version read
/// last, both header images (the old one with its VF_PATH block) and the
/// pool's bytes.
struct Images {
  uint16_t version;
  std::string header;
  std::string oldHeader;
  std::string pool;
  bool operator==(const Images&) const = default;
};

/// The images and the pool as they stand now.
Images TakeImages();

/// Puts the images and the pool back as `images` holds them.
void RestoreImages(const Images& images);

/// Runs the step of `command` that opens `OutputName` itself (a writer of
/// parameter files or descriptions) with the scratch file as the output.
/// True with the bytes written in `written` when it completed.
bool WritesScratch(char command, const std::function<void()>& step, std::string* written,
                   ProgramExit* how = nullptr);

/// Makes `bytes` the input that `InFile` reads in `mode`.
void SetInput(std::string_view bytes, StreamMode mode);

/// Makes `OutFile` an in-memory stream written in `mode`, with the text
/// writer reset, for steps that write to an output opened by their caller.
void CaptureOutput(StreamMode mode);

/// Closes `OutFile` if it is still open and returns every byte written to
/// the in-memory stream since `CaptureOutput`.
std::string TakeOutput();

/// Runs one step of the program. True when it returned; false when it ended
/// the run through `Fatal` or `Usage` (`how`, if given, receives the status
/// and the text). An internal error is a fault and aborts.
bool Completes(const std::function<void()>& step, ProgramExit* how = nullptr);

/// A file name for outputs that the program opens itself (`OutputName`):
/// on a memory file system, one per process, removed at exit.
const std::string& ScratchName();

/// The bytes of the scratch file, or of `name`.
std::string ReadFile(const std::string& name);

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
