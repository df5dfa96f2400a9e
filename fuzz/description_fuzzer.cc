// Fuzzes the description compiler (command c) on any text. What compiles
// must be written whole, must decompile (command d) to a text that compiles
// and decompiles to the same text again, and must survive the way through
// the old format (-c -o, then command r) with every declaration that the old
// format holds keeping its values (a position reference keeps its value, not
// its spelling).
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "fuzz_harness.h"
#include "library/param_file_access.h"
#include "model/decl_table.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/param_image.h"
#include "old_format_lines.h"
#include "pincomp/pincomp.h"

using namespace pincomp;

namespace {

// The names of the description and of the parameter file.
const Names TEXT_NAMES{"fuzz.txt", "fuzz.dot"};
const Names DOT_NAMES{"fuzz.dot", "fuzz.txt"};

// The file that command c writes for the compiled `file`: its header, with
// the fields that tell the layout and the sizes filled in, and its pool.
std::string ImageBytes(const ParamFile& file) {
  const ParamImage& image = ParamFileAccess::Of(file);
  DotHeader header = image.header;
  std::memcpy(header.bytes.data() + FieldOffset(DotField::MAGIC), DOT_MAGIC_BYTES,
              sizeof DOT_MAGIC_BYTES);
  header.SetWord(DotField::VERSION, CURRENT_DOT_VERSION);
  header.SetWord(DotField::BLOCK_COUNT, 1);
  header.SetWord(DotField::HEADER_SIZE, DOT_HEADER_BYTES);
  header.SetWord(DotField::POOL_SIZE, image.pool.Used());
  std::string bytes(reinterpret_cast<const char*>(header.bytes.data()), DOT_HEADER_BYTES);
  if (image.pool.Used() != 0) {
    bytes.append(reinterpret_cast<const char*>(image.pool.Data()), image.pool.Used());
  }
  return bytes;
}

// The description that command d prints for `file`.
std::string Decompiled(const ParamFile& file, const char* what) {
  std::string text;
  fuzz::Require(Decompile(file, &text, DOT_NAMES), what);
  return text;
}

// The declarations whose every value the old format holds.
const std::set<std::string>& OldDeclarations() {
  static const std::set<std::string> names = [] {
    std::set<std::string> held;
    for (const DeclEntry* row = DeclTable; row->name != nullptr;) {
      const DeclEntry* head = row;
      bool all = true;
      do {
        all = all && OldFieldOf(row->target) != nullptr;
        ++row;
      } while (row->name != nullptr && row->name[0] == '\0');
      if (all) held.insert(head->name);
    }
    return held;
  }();
  return names;
}

// The declaration lines of a decompiled text whose declarations the old
// format holds, continuation lines joined to their line, as the old format
// gives them back.
std::set<std::string> OldHeldLines(const std::string& text) {
  std::set<std::string> lines;
  for (const std::string& line : fuzz::DeclarationLines(text)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos && OldDeclarations().count(line.substr(0, equals)) != 0) {
      lines.insert(fuzz::OldFormatLine(line));
    }
  }
  return lines;
}

// True when every declaration that the old format holds is printed in
// `after`, the description back from the old format, as in `before`.
bool AgreeThroughOldFormat(const std::string& before, const std::string& after) {
  const std::set<std::string> held = OldHeldLines(before);
  const std::set<std::string> back = OldHeldLines(after);
  for (const std::string& line : held) {
    if (back.count(line) == 0) return false;
  }
  return true;
}

void CheckOldFormatWay(const ParamFile& compiled, const std::string& decompiled) {
  ParamFile old = compiled;
  if (!fuzz::Succeeded(Convert(old, OLD_DOT_VERSION))) return;  // beyond what the old format holds
  std::string written;
  fuzz::Require(WriteParamFile(old, &written),
                "a description converted to the old format is not written");
  std::string oldText;
  fuzz::Require(Decompile(old, &oldText, DOT_NAMES),
                "a description converted to the old format does not decompile");
  ParamFile read;
  fuzz::Require(ReadParamFile(written, read, DOT_NAMES),
                "an old-format file made from a description cannot be read");
  fuzz::Require(Convert(read, CURRENT_DOT_VERSION),
                "an old-format image made from a description does not convert back");
  const std::string back =
      Decompiled(read, "a description back from the old format does not decompile");
  if (!AgreeThroughOldFormat(decompiled, back)) {
    fuzz::Broken("a declaration changed on its way through the old format", decompiled, back);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParamFile compiled;
  if (!fuzz::Succeeded(Compile(fuzz::AsText(data, size), compiled, TEXT_NAMES, CaseMap::User())))
    return 0;
  std::string written;
  fuzz::Require(WriteParamFile(compiled, &written), "a compiled description is not written");
  const std::string expected = ImageBytes(compiled);
  if (written != expected)
    fuzz::Broken("the written file differs from the image", expected, written);

  const std::string first = Decompiled(compiled, "a compiled description does not decompile");
  ParamFile recompiled;
  const Diagnostic how = Compile(first, recompiled, TEXT_NAMES, CaseMap::User());
  if (!fuzz::Succeeded(how)) {
    fuzz::Broken("a decompiled description does not compile", first, fuzz::Report(how));
  }
  const std::string second = Decompiled(recompiled, "a recompiled description does not decompile");
  if (second != first) fuzz::Broken("decompiling is no fixed point", first, second);

  CheckOldFormatWay(compiled, first);
  return 0;
}
