#ifndef PINCOMP_DRIVER_OPTION_SCANNER_H_
#define PINCOMP_DRIVER_OPTION_SCANNER_H_

namespace pincomp {

/// Walks an argument vector and hands out its option letters one at a
/// time, up to the first argument that is not an option. It knows nothing
/// of the commands: the caller decides what each letter means.
class OptionScanner {
 public:
  /// Result of `Next` when the options are over.
  static constexpr int OPTIONS_END = -1;

  /// Scans `argv` (of `argc` elements, the program's name first) for the
  /// letters of `letters`; elements begin with one of `switchChars`.
  OptionScanner(int argc, const char* const* argv, const char* letters,
                const char* switchChars = "-/")
      : argc_(argc), argv_(argv), letters_(letters), switchChars_(switchChars) {}

  /// The next option letter, "?" for a letter that the letters lack, or
  /// `OPTIONS_END`; from then on `Index` is the first file argument (the
  /// argument count when there is none), and every further call reports
  /// the end again.
  int Next();

  /// The element that the next call examines.
  int Index() const { return index_; }

 private:
  bool IsSwitchChar(char c) const;
  bool IsLetter(char c) const;
  bool IsPathLike(const char* element) const;

  const int argc_;
  const char* const* const argv_;
  const char* const letters_;
  const char* const switchChars_;
  int index_ = 1;                  // element 0 is the program's name
  bool done_ = false;              // the end of the options has been reported
  const char* cluster_ = nullptr;  // the next letter inside the current element
};

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_OPTION_SCANNER_H_
