// Fuzzes the code-sequence compiler as command b runs it over a byte list.
#include <cstdint>
#include <string>

#include "code/code_compiler.h"
#include "driver/command_line.h"
#include "driver/line_reader.h"
#include "driver/streams.h"
#include "fuzz_harness.h"

using namespace pincomp;

namespace {

// Every content line of the byte list, compiled with its literal bytes going
// straight to the output.
void Undump() {
  for (const char* first; (first = NextContentLine()) != nullptr;) {
    ScanPtr = first;
    CompileCodeSequence(nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetProgram('b');
  InputName = "fuzz.txt";
  OutputName = "fuzz.bin";
  fuzz::SetInput(fuzz::AsText(data, size), StreamMode::TEXT);
  fuzz::CaptureOutput(StreamMode::BINARY);
  fuzz::Completes(Undump);
  fuzz::TakeOutput();
  fuzz::ResetProgram(0);
  return 0;
}
