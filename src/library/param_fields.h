#ifndef PINCOMP_LIBRARY_PARAM_FIELDS_H_
#define PINCOMP_LIBRARY_PARAM_FIELDS_H_

#include "pincomp/pincomp.h"

namespace pincomp {

/// For a file built in code that lacks a declaration its TYPE requires:
/// command c's error for its description, which names each missing one.
/// Success for every other file.
Diagnostic IncompleteDiagnostic(const ParamFile& file);

}  // namespace pincomp

#endif  // PINCOMP_LIBRARY_PARAM_FIELDS_H_
