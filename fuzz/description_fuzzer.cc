// Fuzzes the description compiler (command c) on any text.
#include <cstdint>
#include <cstring>
#include <string>

#include "driver/command_line.h"
#include "driver/streams.h"
#include "fuzz_harness.h"
#include "model/dot_file.h"
#include "model/dot_header.h"
#include "model/pool.h"
#include "paramfile/param_compiler.h"

using namespace pincomp;

namespace {

// The file that command c writes for the compiled image: the header and the
// pool as they stand in memory.
std::string ImageBytes() {
  std::string bytes(reinterpret_cast<const char*>(DotHeader), DOT_HEADER_BYTES);
  bytes.append(reinterpret_cast<const char*>(Pool), PoolUsed);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetProgram('c');
  InputName = "fuzz.txt";
  OutputName = fuzz::ScratchName();
  fuzz::SetInput(fuzz::AsText(data, size), StreamMode::TEXT);
  if (fuzz::Completes(CompileParameterFile)) {
    // A description that compiles is written whole.
    if (!fuzz::Completes(WriteDotFile)) fuzz::Broken("a compiled description is not written");
    const std::string expected = ImageBytes();
    const std::string written = fuzz::ReadFile(OutputName);
    if (written != expected)
      fuzz::Broken("the written file differs from the image", expected, written);
  }
  fuzz::ResetProgram(0);
  return 0;
}
