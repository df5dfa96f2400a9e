#ifndef PINCOMP_LIBRARY_INSPECT_FIELDS_H_
#define PINCOMP_LIBRARY_INSPECT_FIELDS_H_

#include <string>

namespace pincomp {

/// True for the names of the fields that the current layout itself makes
/// (its magic, version, pool size and the like) and for "(unused)": the
/// fields of an inspection that hold no value of a declaration.
bool IsLayoutFieldName(const std::string& name);

}  // namespace pincomp

#endif  // PINCOMP_LIBRARY_INSPECT_FIELDS_H_
