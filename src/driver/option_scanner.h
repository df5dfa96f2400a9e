#ifndef PINCOMP_DRIVER_OPTION_SCANNER_H_
#define PINCOMP_DRIVER_OPTION_SCANNER_H_

namespace pincomp {

/// Result of `getopt` when the options are over.
inline constexpr int OPTIONS_END = -1;

// The scanner's state between calls.
extern int OptionIndex;          // next element to examine; 0 restarts
extern bool OptionsDone;         // the end of the options has been reported
extern const char* ClusterPtr;   // next letter inside the current element
extern const char* SwitchChars;  // characters that introduce an option element
extern bool PrintOptionErrors;   // whether the scanner reports unknown letters

/// The next option letter of `argv`, "?" for a letter that `letters` lacks,
/// or `OPTIONS_END`; then `OptionIndex` is the first file argument.
int getopt(int argc, const char* const* argv, const char* letters);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_OPTION_SCANNER_H_
