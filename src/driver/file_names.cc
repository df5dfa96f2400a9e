/*
 * Treats file names purely as text, without asking the file system, to recognise devices and to
 * add or remove extensions. Both kinds of slash separate directories, and a colon in second place
 * marks a drive. `AddDefaultExtension` tests for a device first, so such a name is replaced by its
 * table spelling and gets no extension.
 */
#include "driver/file_names.h"

#include "driver/case_map.h"

namespace pincomp {
namespace {

// A base longer than this is never a device.
constexpr size_t MAX_DEVICE_BASE = 30;

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

std::string_view WithoutDrive(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  return name;
}

std::string_view LastComponent(std::string_view name) {
  size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

bool IsDevice(std::string_view name, std::string* replacement) {
  std::string_view base = LastComponent(WithoutDrive(name));
  if (base.size() > MAX_DEVICE_BASE) return false;
  std::string upper(base);
  StrUpperNational(upper.data());
  upper.resize(std::char_traits<char>::length(upper.c_str()));
  for (const char* device : DeviceNames) {
    std::string_view entry(device);
    if (upper.compare(0, entry.size(), entry) != 0) continue;
    size_t rest = entry.size();
    // The entry matched as a prefix, and one ':' or '.' may follow it: "PRN." is a device,
    // "CONSOLE" leaves "SOLE" and is not. No entry is a prefix of another, so stopping at the
    // first match loses nothing.
    if (rest < upper.size() && (upper[rest] == ':' || upper[rest] == '.')) ++rest;
    if (rest != upper.size()) return false;  // only the first match is tried
    if (replacement != nullptr) *replacement = device;
    return true;
  }
  return false;
}

bool HasDirectoryPart(std::string_view name) {
  return WithoutDrive(name).size() != name.size() || LastComponent(name).size() != name.size();
}

void AddExtension(std::string& name, std::string_view extension) {
  // Both flags restart at each separator, so "a.b/prog" with "dot" becomes "a.b/prog.dot", while
  // "prog." and "dir/" stay unchanged.
  bool dot = false;
  bool empty = true;
  for (char c : name) {
    if (IsSeparator(c) || c == ':') {
      empty = true;
      dot = false;
    } else if (c == '.') {
      dot = true;
      empty = false;
    } else {
      empty = false;
    }
  }
  if (!dot && !empty) {
    name += '.';
    name += extension;
  }
}

void AddDefaultExtension(std::string& name, std::string_view extension) {
  std::string device;
  if (IsDevice(name, &device)) {
    name = device;
  } else {
    AddExtension(name, extension);
  }
}

void StripExtension(std::string& name) {
  size_t start = name.find_last_of("/\\");
  start = start == std::string::npos ? 0 : start + 1;
  size_t dot = name.rfind('.');
  // In "a.b/prog" the dot at 1 lies before `start` at 4 and belongs to a directory, so the name is
  // kept.
  if (dot == std::string::npos || dot < start || dot + 1 == name.size()) return;
  name.resize(dot);
}

std::string BaseName(std::string_view name) {
  return std::string(LastComponent(WithoutDrive(name)));
}

}  // namespace pincomp
