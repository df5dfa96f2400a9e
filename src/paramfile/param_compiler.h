#ifndef PINCOMP_PARAMFILE_PARAM_COMPILER_H_
#define PINCOMP_PARAMFILE_PARAM_COMPILER_H_

namespace pincomp {

/// Compiles the description on `InFile` into the DotHeader image and the
/// pool, checks it against its TYPE and ends the run on any error.
void CompileParameterFile();

}  // namespace pincomp

#endif  // PINCOMP_PARAMFILE_PARAM_COMPILER_H_
