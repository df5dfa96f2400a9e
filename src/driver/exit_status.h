#ifndef PINCOMP_DRIVER_EXIT_STATUS_H_
#define PINCOMP_DRIVER_EXIT_STATUS_H_

#include "pincomp/codes.h"

namespace pincomp {

/// The exit statuses of the program, as the numbers of `Status`; every way
/// out of a run ends with one.
enum ExitStatus : int {
  STATUS_SUCCESS = StatusNumber(Status::SUCCESS),
  STATUS_USAGE = StatusNumber(Status::USAGE),
  STATUS_INPUT_ERROR = StatusNumber(Status::INPUT_ERROR),
  STATUS_NO_MEMORY = StatusNumber(Status::NO_MEMORY),
  STATUS_IO_OR_LIMIT = StatusNumber(Status::IO_OR_LIMIT),
  STATUS_INVALID_FILE = StatusNumber(Status::INVALID_FILE),
  STATUS_INTERNAL = StatusNumber(Status::INTERNAL),
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_EXIT_STATUS_H_
