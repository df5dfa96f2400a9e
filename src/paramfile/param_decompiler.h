#ifndef PINCOMP_PARAMFILE_PARAM_DECOMPILER_H_
#define PINCOMP_PARAMFILE_PARAM_DECOMPILER_H_

#include <string>
#include <string_view>

#include "driver/text_writer.h"
#include "model/decl_table.h"
#include "model/param_image.h"

namespace pincomp {

/// Writes the header and the pool of `image` through `out` as a description
/// that compiles back to them: three comment lines ("%", "% " and the base
/// name of `name`, "%"), then one line per declaration that the file's TYPE
/// does not forbid, in declaration-table order. A damaged file ends the
/// command with "Invalid DOT file (case N)", status 205; what was written
/// until then stays in the output.
void WriteParamText(const ParamImage& image, TextWriter& out, std::string_view name);

/// Writes the old header of `image` (and its VF_PATH block) the same way,
/// with "*" comment lines and one unbroken line per declaration that the
/// old layout holds.
void WriteOldParamText(const ParamImage& image, TextWriter& out, std::string_view name);

/// The value of `row` in `image` (of either layout) as the decompiler
/// writes it after `NAME=` or after the blank before it: a code sequence
/// unbroken, and a number also where the decompiler would leave it out. A
/// damaged value fails as the decompiler fails on it.
std::string DeclarationValueText(const ParamImage& image, const DeclEntry& row);

}  // namespace pincomp

#endif  // PINCOMP_PARAMFILE_PARAM_DECOMPILER_H_
