// Fuzzes the parameter-file reader on any bytes, and everything that
// follows it: command r in the same version (a copy) and across versions
// (both header conversions), and command d with and without -o (the
// decompilers of both versions). A copy keeps the file's bytes, and a file
// that has once been converted prints the same after going to the other
// version and back.
#include <cstdint>
#include <string>

#include "driver/command_line.h"
#include "driver/streams.h"
#include "fuzz_harness.h"
#include "model/dot_file.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "paramfile/old_header_converter.h"
#include "paramfile/param_decompiler.h"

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
  std::string bytes = Bytes(DotHeader, DOT_HEADER_BYTES);
  if (Pool != nullptr) bytes += Bytes(Pool, PoolUsed);
  const uint8_t fixed[] = {1, 0, DOT_HEADER_BYTES, 0};
  bytes.replace(FieldOffset(DotField::BLOCK_COUNT), sizeof fixed, Bytes(fixed, sizeof fixed));
  return bytes;
}

void CheckCopy(const fuzz::Images& read) {
  fuzz::RestoreImages(read);
  OldFormat = FileVersion == OLD_DOT_VERSION;
  const std::string expected = ExpectedCopy();
  std::string written;
  if (!fuzz::WritesScratch('r', WriteDotFile, &written)) {
    fuzz::Broken("a file that was read is not written");
  }
  if (written != expected) fuzz::Broken("command r changes the file it copies", expected, written);
}

// Command d in the file's own version, then in the other one; true when
// the file prints in its own version, that is, when it is sound enough to be
// printed at all.
bool Decompile(const fuzz::Images& read) {
  const bool old = read.version == OLD_DOT_VERSION;
  std::string text;
  fuzz::RestoreImages(read);
  OldFormat = old;
  const bool printable = fuzz::WritesScratch('d', old ? WriteOldParamText : WriteParamText, &text);

  fuzz::RestoreImages(read);
  OldFormat = !old;
  fuzz::UseCommand('d');
  if (fuzz::Completes(old ? OldToNewHeader : NewToOldHeader)) {
    fuzz::WritesScratch('d', old ? WriteParamText : WriteOldParamText, &text);
  }
  return printable;
}

// Converts the images to the other version in place; false when the
// conversion refused them.
bool Convert(bool toOld) {
  fuzz::UseCommand('r');
  OldFormat = toOld;
  return fuzz::Completes(toOld ? NewToOldHeader : OldToNewHeader);
}

// The description that command d prints for the converted images, in the
// version they were converted to; a converted image must print.
std::string Printed(bool old, const char* what) {
  std::string text;
  ProgramExit how;
  if (!fuzz::WritesScratch('d', old ? WriteOldParamText : WriteParamText, &text, &how)) {
    fuzz::Broken(what, "", how.text);
  }
  return text;
}

// Command r across versions, written; then, for a file that prints,
// there and back once more: the converted file must print, and print the
// same after the second way.
void ConvertBothWays(const fuzz::Images& read, bool printable) {
  const bool toOld = read.version != OLD_DOT_VERSION;
  fuzz::RestoreImages(read);
  if (!Convert(toOld)) return;
  std::string written;
  if (!fuzz::WritesScratch('r', WriteDotFile, &written)) {
    fuzz::Broken("a converted file is not written");
  }
  if (!printable) return;
  OldFormat = toOld;
  const std::string first = Printed(toOld, "a converted file does not decompile");
  if (!Convert(!toOld)) return;
  if (!Convert(toOld)) return;
  OldFormat = toOld;
  const std::string second = Printed(toOld, "a file converted twice does not decompile");
  if (second != first) {
    fuzz::Broken(toOld ? "a file prints otherwise after a second way through the old format"
                       : "a file prints otherwise after a second way through the current format",
                 first, second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetProgram('r');
  InputName = "fuzz.dot";
  fuzz::SetInput(fuzz::AsText(data, size), StreamMode::BINARY);
  if (fuzz::Completes(ReadDotFile)) {
    const fuzz::Images read = fuzz::TakeImages();
    CheckCopy(read);
    ConvertBothWays(read, Decompile(read));
  }
  fuzz::ResetProgram(0);
  return 0;
}
