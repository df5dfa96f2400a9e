#ifndef PINCOMP_LISTING_H_
#define PINCOMP_LISTING_H_

#include <string>

#include "pincomp/inspect.h"

namespace pincomp {

/// The name and version of the JSON document that `InspectJson` writes.
inline constexpr const char* INSPECT_FORMAT = "pincomp-inspect/1";

/// The listing of `inspection` of the file `name`, as pincomp --inspect
/// prints it: the layout, the header fields one a line, the pool's entries,
/// the bytes that no field or several refer to, and the findings.
std::string InspectText(const Inspection& inspection, const std::string& name);

/// The same content as one JSON document, with a line end after it.
std::string InspectJson(const Inspection& inspection, const std::string& name);

/// The name and version of the JSON document that `DiffJson` writes.
inline constexpr const char* DIFF_FORMAT = "pincomp-diff/1";

/// True when a driver reads a different value from the two files: --diff
/// then ends with status 1. Entries that only stand elsewhere in the pool,
/// and an empty value against a field without an entry, do not count.
bool Differs(const Comparison& comparison);

/// The differences of `comparison` between the files `a` and `b`, as
/// pincomp --diff prints them: each field that differs, with the value and
/// the offset on each side, then those that only the layout makes.
std::string DiffText(const Comparison& comparison, const std::string& a, const std::string& b);

/// The same content as one JSON document, with a line end after it.
std::string DiffJson(const Comparison& comparison, const std::string& a, const std::string& b);

}  // namespace pincomp

#endif  // PINCOMP_LISTING_H_
