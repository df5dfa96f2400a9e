#ifndef PINCOMP_PARAMFILE_PARAM_DECOMPILER_H_
#define PINCOMP_PARAMFILE_PARAM_DECOMPILER_H_

namespace pincomp {

/// Writes the DotHeader image and the pool to the output as a description
/// that compiles back to them: three comment lines ("%", "% " and the
/// output's base name, "%"), then one line per declaration that the file's
/// TYPE does not forbid, in declaration-table order. A damaged file ends
/// the program with "Invalid DOT file (case N)", status 205; what was
/// written until then stays in the output.
void WriteParamText();

/// Writes the OldDotHeader image (and its VF_PATH block) the same way, with
/// "*" comment lines and one unbroken line per declaration that the old
/// layout holds.
void WriteOldParamText();

}  // namespace pincomp

#endif  // PINCOMP_PARAMFILE_PARAM_DECOMPILER_H_
