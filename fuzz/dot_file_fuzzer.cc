// Fuzzes the parameter-file reader on any bytes, and command r on what it
// reads.
#include <cstdint>
#include <string>

#include "driver/command_line.h"
#include "driver/streams.h"
#include "fuzz_harness.h"
#include "model/dot_file.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"

using namespace pincomp;

namespace {

std::string Bytes(const void* data, size_t size) {
  return {static_cast<const char*>(data), size};
}

// What command r writes for the file just read when no conversion is
// needed: the file's own bytes, with the fields that identify the format
// set to their values.
std::string ExpectedCopy() {
  if (FileVersion == OLD_DOT_VERSION) {
    std::string bytes = Bytes(OldDotHeader, OLD_DOT_HEADER_BYTES);
    const bool withVfPath = VfPathBlock[0] != 0;
    bytes[6] = withVfPath ? 2 : 1;
    bytes[7] = 0;
    if (withVfPath) bytes += Bytes(VfPathBlock, VF_PATH_BLOCK_BYTES);
    return bytes;
  }
  std::string bytes = Bytes(DotHeader, DOT_HEADER_BYTES) + Bytes(Pool, PoolUsed);
  const uint8_t fixed[] = {1, 0, DOT_HEADER_BYTES, 0};
  bytes.replace(FieldOffset(DotField::BLOCK_COUNT), sizeof fixed, Bytes(fixed, sizeof fixed));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetProgram('r');
  InputName = "fuzz.dot";
  OutputName = fuzz::ScratchName();
  fuzz::SetInput(fuzz::AsText(data, size), StreamMode::BINARY);
  if (fuzz::Completes(ReadDotFile)) {
    // Command r without a change of version copies the file.
    OldFormat = FileVersion == OLD_DOT_VERSION;
    const std::string expected = ExpectedCopy();
    if (!fuzz::Completes(WriteDotFile)) fuzz::Broken("a file that was read is not written");
    const std::string written = fuzz::ReadFile(OutputName);
    if (written != expected)
      fuzz::Broken("command r changes the file it copies", expected, written);
  }
  fuzz::ResetProgram(0);
  return 0;
}
