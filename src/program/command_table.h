#ifndef PINCOMP_PROGRAM_COMMAND_TABLE_H_
#define PINCOMP_PROGRAM_COMMAND_TABLE_H_

#include "program/command_line.h"

namespace pincomp {

inline constexpr int COMMAND_COUNT = 6;

/// The program's commands, one row each: what runs them and how each names
/// and opens its files.
extern const CommandRow CommandTable[COMMAND_COUNT];

}  // namespace pincomp

#endif  // PINCOMP_PROGRAM_COMMAND_TABLE_H_
