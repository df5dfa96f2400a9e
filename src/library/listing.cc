/*
 * Renders the results of inspecting one parameter file or comparing two, each as text for people
 * and as JSON for programs. The functions read finished structures and build a string; they open
 * no file and decide no finding themselves. The text forms append section after section to one
 * string through helpers that share the padding and offset format. Both comparison forms take
 * their status from the same test, so text and JSON agree on whether the files differ.
 */
#include "pincomp/listing.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pincomp {
namespace {

// The columns of a header field's line.
constexpr int BYTES_COLUMN = 11;  // the four bytes of a reference or a long
// Inspection and comparison listings both pad field names to this width.
constexpr int NAME_COLUMN = 18;
constexpr int VALUE_COLUMN = 16;

// The result holds at most 63 characters, as `snprintf` cuts longer output; it suits single
// numbers, not names or values of free length.
std::string Printf(const char* format, auto... arguments) {
  char text[64];
  std::snprintf(text, sizeof text, format, arguments...);
  return text;
}

// At least four upper-case hex digits: 26 gives "0x001A", while 65536 gives the longer "0x10000".
std::string Offset(size_t offset) {
  return Printf("0x%04zX", offset);
}

// Text as wide as the column or wider comes back whole, pushing later columns right. The early
// return also keeps the unsigned subtraction from wrapping around.
std::string Padded(const std::string& text, int width) {
  if (text.size() >= static_cast<size_t>(width)) return text;
  return text + std::string(static_cast<size_t>(width) - text.size(), ' ');
}

// A negative offset stands for a finding about no single byte. Offset 26 gives "byte 0x001A (26)".
std::string FindingPlace(const InspectFinding& finding) {
  if (finding.offset < 0) return "the file";
  return "byte " + Offset(static_cast<size_t>(finding.offset)) + " (" +
         std::to_string(finding.offset) + ")";
}

// The header's fields, one a line.
void PutHeaderFields(const Inspection& inspection, std::string& out) {
  out += "\nheader\n";
  out += "  offset  width  " + Padded("bytes", BYTES_COLUMN) + "  " + Padded("field", NAME_COLUMN) +
         "  " + Padded("value", VALUE_COLUMN) + "  meaning\n";
  for (const InspectField& field : inspection.fields) {
    std::string value = field.value;
    // A field that the file ends before or within has no value to show, so the note takes its
    // place.
    if (!field.present) value = "(cut off)";
    std::string meaning = field.meaning;
    // Unused bytes are not read for any TYPE, so the note would say nothing about them.
    if (!field.read && field.name != "(unused)") meaning = "(not read for this TYPE) " + meaning;
    out += "  " + Offset(field.offset) + Printf("  %5zu", field.width) + "  " +
           Padded(field.bytes, BYTES_COLUMN) + "  " + Padded(field.name, NAME_COLUMN) + "  " +
           Padded(value, VALUE_COLUMN) + "  " + meaning + "\n";
  }
}

// The pool's entries, then the bytes that no entry or several cover.
void PutPoolEntries(const Inspection& inspection, std::string& out) {
  // Other versions get no pool section at all, not even an empty one.
  if (inspection.version == 3) {
    out += "\npool\n";
    out += "  offset  length  fields, value; then the bytes\n";
    for (const InspectEntry& entry : inspection.entries) {
      std::string fields;
      for (const std::string& field : entry.fields) fields += (fields.empty() ? "" : " ") + field;
      std::string value = entry.value;
      if (!entry.inPool) value = "(past the end of the pool)";
      // Tested last, so an entry that is both outside the pool and cut off shows as "(cut off)".
      if (entry.cut) value = "(cut off)";
      out += "  " + Offset(entry.offset) + Printf("  %6zu", entry.length) + "  " + fields + "  " +
             value + "\n";
      // The indent of 18 is 2 + 6 for a four-digit offset, 8 for the length and 2 more, which puts
      // the bytes under the fields.
      if (!entry.bytes.empty()) out += "                  " + entry.bytes + "\n";
    }
    for (const InspectRange& range : inspection.unreferenced) {
      out += "  " + Offset(range.offset) + Printf("  %6zu", range.length) +
             "  (no field refers to these bytes)\n";
    }
    for (const InspectRange& range : inspection.overlaps) {
      std::string fields;
      // Each name brings its own leading space, since the list follows "of" directly.
      for (const std::string& field : range.fields) fields += " " + field;
      out += "  " + Offset(range.offset) + Printf("  %6zu", range.length) +
             "  (shared by entries of" + fields + ")\n";
    }
  }
}

// The findings, numbered.
void PutFindings(const Inspection& inspection, std::string& out) {
  out += "\nfindings\n";
  if (inspection.findings.empty()) out += "  none\n";
  int number = 0;
  for (const InspectFinding& finding : inspection.findings) {
    out += "  " + std::to_string(++number) + ". " + FindingPlace(finding);
    if (!finding.field.empty()) out += ", field " + finding.field;
    // Status 0 marks a finding that does not stop command d, so the line says that in place of a
    // message and status.
    out += ": " +
           (finding.status != 0 ? finding.message + ", status " + std::to_string(finding.status)
                                : std::string("command d reads past it")) +
           "\n";
    out += "     rule: " + finding.rule + "\n";
    out += "     expected: " + finding.expected + "; found: " + finding.found + "\n";
  }
}

}  // namespace

// `name` is only printed, as the caller gives it. The summary comes first, with the verdict's
// message shown only when the verdict is a failure.
std::string InspectText(const Inspection& inspection, const std::string& name) {
  std::string out;
  out += "file      " + name + "\n";
  out += "layout    " + inspection.layout + "\n";
  out += "size      " + std::to_string(inspection.size) + " bytes";
  // A `needed` of 0 means there is no size to compare with, and the line then ends after the
  // file's own size.
  if (inspection.needed != 0) {
    out += ", the layout needs " + std::to_string(inspection.needed);
  }
  out += "\n";
  out += "status    " + std::to_string(inspection.verdict.status) +
         (inspection.verdict.ok() ? " (command d reads the file)"
                                  : " (command d: " + inspection.verdict.message + ")") +
         "\n";

  PutHeaderFields(inspection, out);
  PutPoolEntries(inspection, out);
  PutFindings(inspection, out);
  return out;
}

// `ordered_json` keeps members in the order they are added, so the order of statements here is the
// order in the output.
std::string InspectJson(const Inspection& inspection, const std::string& name) {
  using nlohmann::ordered_json;
  ordered_json document;
  document["format"] = INSPECT_FORMAT;
  document["file"] = name;
  document["version"] = inspection.version;
  document["layout"] = inspection.layout;
  document["size"] = inspection.size;
  document["needed"] = inspection.needed;
  document["status"] = inspection.verdict.status;
  document["message"] = inspection.verdict.message;
  ordered_json& fields = document["fields"] = ordered_json::array();
  for (const InspectField& field : inspection.fields) {
    ordered_json item;
    item["offset"] = field.offset;
    item["width"] = field.width;
    item["bytes"] = field.bytes;
    item["name"] = field.name;
    item["value"] = field.value;
    item["meaning"] = field.meaning;
    item["present"] = field.present;
    item["read"] = field.read;
    // The two pool members are left out for a field that refers to nothing; a program must test
    // for them before reading them.
    if (field.refers) {
      item["pool_offset"] = field.poolOffset;
      item["pool_length"] = field.poolLength;
    }
    fields.push_back(std::move(item));
  }
  // Adding a member to an ordered object can move those already there, so each array is filled
  // before the next key is added and its reference is not used afterwards.
  ordered_json& entries = document["entries"] = ordered_json::array();
  for (const InspectEntry& entry : inspection.entries) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, not
    // an array of arrays.
    entries.push_back({{"offset", entry.offset},
                       {"pool_offset", entry.poolOffset},
                       {"length", entry.length},
                       {"fields", entry.fields},
                       {"bytes", entry.bytes},
                       {"value", entry.value},
                       {"in_pool", entry.inPool},
                       {"cut", entry.cut}});
  }
  ordered_json& unreferenced = document["unreferenced"] = ordered_json::array();
  for (const InspectRange& range : inspection.unreferenced) {
    unreferenced.push_back({{"offset", range.offset}, {"length", range.length}});
  }
  ordered_json& overlaps = document["overlaps"] = ordered_json::array();
  for (const InspectRange& range : inspection.overlaps) {
    overlaps.push_back(
        {{"offset", range.offset}, {"length", range.length}, {"fields", range.fields}});
  }
  ordered_json& findings = document["findings"] = ordered_json::array();
  for (const InspectFinding& finding : inspection.findings) {
    ordered_json item;
    // A finding without a place gets null here, so a program never meets the negative number used
    // inside.
    item["offset"] = finding.offset < 0 ? ordered_json(nullptr) : ordered_json(finding.offset);
    item["field"] = finding.field;
    item["rule"] = finding.rule;
    item["expected"] = finding.expected;
    item["found"] = finding.found;
    item["status"] = finding.status;
    item["message"] = finding.message;
    // d's error by its name, for a program that reads the listing.
    item["code"] = finding.code == ErrorCode::NONE ? ordered_json(nullptr)
                                                   : ordered_json(FactsOf(finding.code).name);
    findings.push_back(std::move(item));
  }
  // A damaged text may hold bytes that are no UTF-8: they become U+FFFD,
  // and the "bytes" members keep them exactly.
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

namespace {

// A side without an offset shows "-". Padding to 8 leaves two spaces after a four-digit offset
// such as "0x001A".
std::string SideText(const DiffSide& side) {
  const std::string offset = side.offset < 0 ? "-" : Offset(static_cast<size_t>(side.offset));
  const std::string value = side.present ? side.value : "(no entry)";
  return Padded(offset, 8) + value;
}

// Each difference takes two lines; the second has blanks in place of the field name, so side b
// stands right under side a.
void DiffLines(std::string& out, const std::vector<Difference>& differences) {
  for (const Difference& difference : differences) {
    out += "  " + Padded(difference.field, NAME_COLUMN) + "  a  " + SideText(difference.a) + "\n";
    out += "  " + std::string(NAME_COLUMN, ' ') + "  b  " + SideText(difference.b) + "\n";
  }
}

// Unlike the text form, this keeps `value` as it is when the entry is absent and leaves `present`
// to tell the cases apart.
nlohmann::ordered_json SideJson(const DiffSide& side) {
  using nlohmann::ordered_json;
  return {{"offset", side.offset < 0 ? ordered_json(nullptr) : ordered_json(side.offset)},
          {"value", side.value},
          {"present", side.present}};
}

// Starts from an explicit array so that no differences give [] and not null.
nlohmann::ordered_json DifferencesJson(const std::vector<Difference>& differences) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Difference& difference : differences) {
    list.push_back({{"field", difference.field},
                    {"a", SideJson(difference.a)},
                    {"b", SideJson(difference.b)}});
  }
  return list;
}

}  // namespace

// Moved entries and empty-against-none entries do not count, so files with only those still get
// status 0.
bool Differs(const Comparison& comparison) {
  return !comparison.differences.empty();
}

// "none" is written only for real differences; the two sections of harmless ones appear only when
// they have lines.
std::string DiffText(const Comparison& comparison, const std::string& a, const std::string& b) {
  std::string out;
  out += "a  " + a + " (version " + std::to_string(comparison.versionA) + ")\n";
  out += "b  " + b + " (version " + std::to_string(comparison.versionB) + ")\n";
  out += Differs(comparison) ? "status 1: a driver reads different values from the two files\n"
                             : "status 0: a driver reads the same values from both files\n";
  out += "\ndifferences\n";
  if (comparison.differences.empty()) out += "  none\n";
  DiffLines(out, comparison.differences);
  if (!comparison.moved.empty()) {
    out += "\nthe same value, its entry placed otherwise in the pool (no difference)\n";
    DiffLines(out, comparison.moved);
  }
  if (!comparison.layoutOnly.empty()) {
    out += "\nthe same value, an empty entry against none (no difference)\n";
    DiffLines(out, comparison.layoutOnly);
  }
  return out;
}

// All three lists are present even when empty. As in the inspection, bytes that are no UTF-8 are
// replaced, because `dump` would otherwise throw on them.
std::string DiffJson(const Comparison& comparison, const std::string& a, const std::string& b) {
  using nlohmann::ordered_json;
  ordered_json document;
  document["format"] = DIFF_FORMAT;
  document["a"] = {{"file", a}, {"version", comparison.versionA}};
  document["b"] = {{"file", b}, {"version", comparison.versionB}};
  document["status"] = Differs(comparison) ? 1 : 0;
  document["differences"] = DifferencesJson(comparison.differences);
  document["moved"] = DifferencesJson(comparison.moved);
  document["layout_only"] = DifferencesJson(comparison.layoutOnly);
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace pincomp
