#ifndef PINCOMP_PROGRAM_INSPECT_LISTING_H_
#define PINCOMP_PROGRAM_INSPECT_LISTING_H_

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

}  // namespace pincomp

#endif  // PINCOMP_PROGRAM_INSPECT_LISTING_H_
