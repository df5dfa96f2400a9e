#ifndef PINCOMP_DRIVER_FILE_NAMES_H_
#define PINCOMP_DRIVER_FILE_NAMES_H_

#include <string>
#include <string_view>

namespace pincomp {

/// The reserved device names, which get no default extension.
inline constexpr const char* DeviceNames[] = {
    "NUL", "CON", "PRN", "AUX", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4",
};

/// True if `name` denotes a reserved device (prn, Prn., c:\dir\lpt1); then
/// stores the device's name as `DeviceNames` spells it in `replacement`.
bool IsDevice(std::string_view name, std::string* replacement = nullptr);

/// True if `name` has a drive prefix (c:) or a directory (sub/prn,
/// sub\\prn): on this system such a name is a path, a device only when it
/// stands alone.
bool HasDirectoryPart(std::string_view name);

/// Appends "." and `extension` when the last component of `name` is not
/// empty and holds no dot.
void AddExtension(std::string& name, std::string_view extension);

/// A device name becomes the device's own name; any other name gets
/// `extension` as `AddExtension` gives it.
void AddDefaultExtension(std::string& name, std::string_view extension);

/// Removes the extension of the last component, unless the name ends in
/// its only dot.
void StripExtension(std::string& name);

/// `name` without its drive prefix and its directories.
std::string BaseName(std::string_view name);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_FILE_NAMES_H_
