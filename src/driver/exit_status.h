#ifndef PINCOMP_DRIVER_EXIT_STATUS_H_
#define PINCOMP_DRIVER_EXIT_STATUS_H_

namespace pincomp {

/// The exit statuses of the program; every way out of a run ends with one.
enum ExitStatus : int {
  STATUS_SUCCESS = 0,
  STATUS_USAGE = 1,           // the command line, or a file that cannot be opened
  STATUS_INPUT_ERROR = 3,     // a text input error, or a value the old format cannot hold
  STATUS_NO_MEMORY = 100,     // memory exhausted
  STATUS_IO_ERROR = 204,      // "Table overflow", a failed read or write
  STATUS_INVALID_FILE = 205,  // a damaged parameter file, or code the old format cannot express
  STATUS_INTERNAL = 254,      // an inconsistency inside the program
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_EXIT_STATUS_H_
