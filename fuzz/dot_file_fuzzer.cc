// Fuzzes the parameter-file reader on any bytes, and everything that
// follows it: command r in the same version (a copy) and across versions
// (both header conversions), and command d with and without -o (the
// decompilers of both versions). A copy keeps the file's bytes, and a file
// that has once been converted prints the same after going to the other
// version and back. The inspector of the same bytes gives d's status, and
// where d refuses them its first finding is d's error, found at a byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_harness.h"
#include "library/param_file_access.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/param_image.h"
#include "old_format_lines.h"
#include "pincomp/inspect.h"
#include "pincomp/pincomp.h"

using namespace pincomp;

namespace {

// The names of the parameter file and of the description.
const Names DOT_NAMES{"fuzz.dot", "fuzz.txt"};

std::string Bytes(const void* data, size_t size) {
  return size != 0 ? std::string(static_cast<const char*>(data), size) : std::string();
}

// The version that `file` goes to across versions.
int OtherVersion(const ParamFile& file) {
  return file.Version() == OLD_DOT_VERSION ? CURRENT_DOT_VERSION : OLD_DOT_VERSION;
}

// What command r writes for the file just read when no conversion is
// needed: the file's own bytes, with the fields that identify the format
// set to their values.
std::string ExpectedCopy(const ParamFile& file) {
  const ParamImage& image = ParamFileAccess::Of(file);
  if (image.version == OLD_DOT_VERSION) {
    std::string bytes = Bytes(image.old.header.data(), OLD_DOT_HEADER_BYTES);
    const bool withVfPath = image.old.vfPath[0] != 0;
    bytes[6] = withVfPath ? 2 : 1;
    bytes[7] = 0;
    if (withVfPath) bytes += Bytes(image.old.vfPath.data(), VF_PATH_BLOCK_BYTES);
    return bytes;
  }
  std::string bytes = Bytes(image.header.bytes.data(), DOT_HEADER_BYTES);
  bytes += Bytes(image.pool.Data(), image.pool.Used());
  const uint8_t fixed[] = {1, 0, DOT_HEADER_BYTES, 0};
  bytes.replace(FieldOffset(DotField::BLOCK_COUNT), sizeof fixed, Bytes(fixed, sizeof fixed));
  return bytes;
}

void CheckCopy(const ParamFile& read) {
  const std::string expected = ExpectedCopy(read);
  std::string written;
  fuzz::Require(WriteParamFile(read, &written), "a file that was read is not written");
  if (written != expected) fuzz::Broken("command r changes the file it copies", expected, written);
}

// Command d in the file's own version, then in the other one; true when
// the file prints in its own version, that is, when it is sound enough to be
// printed at all.
bool Decompiles(const ParamFile& read) {
  std::string text;
  const bool printable = fuzz::Succeeded(Decompile(read, &text, DOT_NAMES));

  ParamFile other = read;
  if (fuzz::Succeeded(Convert(other, OtherVersion(read)))) {
    fuzz::Succeeded(Decompile(other, &text, DOT_NAMES));
  }
  return printable;
}

// The description that command d prints for the converted `file`, in the
// version it was converted to; a converted file must print.
std::string Printed(const ParamFile& file, const char* what) {
  std::string text;
  fuzz::Require(Decompile(file, &text, DOT_NAMES), what);
  return text;
}

// True when the decompiled texts `first` and `second` hold the same values:
// the same lines, but for position references, which a way through the old
// format keeps by their value and writes in one way (`(pos_x*1)` comes back
// as `pos_x`).
bool SameValues(const std::string& first, const std::string& second) {
  if (first == second) return true;
  const std::vector<std::string> before = fuzz::DeclarationLines(first);
  const std::vector<std::string> after = fuzz::DeclarationLines(second);
  if (before.size() != after.size()) return false;
  for (size_t i = 0; i < before.size(); ++i) {
    if (fuzz::OldFormatLine(before[i]) != fuzz::OldFormatLine(after[i])) return false;
  }
  return true;
}

// Command r across versions, written; then, for a file that prints,
// there and back once more: the converted file must print, and print the
// same values after the second way.
void ConvertBothWays(const ParamFile& read, bool printable) {
  const int there = OtherVersion(read);
  const bool toOld = there == OLD_DOT_VERSION;
  ParamFile file = read;
  if (!fuzz::Succeeded(Convert(file, there))) return;
  std::string written;
  fuzz::Require(WriteParamFile(file, &written), "a converted file is not written");
  if (!printable) return;
  const std::string first = Printed(file, "a converted file does not decompile");
  if (!fuzz::Succeeded(Convert(file, read.Version()))) return;
  if (!fuzz::Succeeded(Convert(file, there))) return;
  const std::string second = Printed(file, "a file converted twice does not decompile");
  if (!SameValues(first, second)) {
    fuzz::Broken(toOld ? "a file prints otherwise after a second way through the old format"
                       : "a file prints otherwise after a second way through the current format",
                 first, second);
  }
}

// The inspection of `bytes` against command d: read, converted into the
// current layout and decompiled.
void CheckInspection(std::string_view bytes) {
  const Inspection inspection = Inspect(bytes, DOT_NAMES);
  ParamFile file;
  Diagnostic d = ReadParamFile(bytes, file, DOT_NAMES);
  if (d.ok()) d = Convert(file, CURRENT_DOT_VERSION);
  std::string text;
  if (d.ok()) d = Decompile(file, &text, DOT_NAMES);
  const std::string verdict = std::to_string(d.status) + " " + d.message;
  if (inspection.verdict.status != d.status) {
    fuzz::Broken("the inspector's status is not command d's", verdict,
                 std::to_string(inspection.verdict.status));
  }
  if (d.ok()) return;
  if (inspection.findings.empty()) fuzz::Broken("the inspector finds nothing", verdict, "");
  const InspectFinding& first = inspection.findings.front();
  const std::string found = std::to_string(first.status) + " " + first.message;
  if (found != verdict) fuzz::Broken("the inspector's first finding is not d's", verdict, found);
  if (first.offset < 0) fuzz::Broken("the inspector's first finding names no byte", verdict, "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckInspection(fuzz::AsText(data, size));
  ParamFile read;
  if (fuzz::Succeeded(ReadParamFile(fuzz::AsText(data, size), read, DOT_NAMES))) {
    CheckCopy(read);
    ConvertBothWays(read, Decompiles(read));
  }
  return 0;
}
