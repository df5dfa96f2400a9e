// Compiles a description that the old format holds, converts it to the old
// format and back, decompiles and inspects it, through the installed library; then
// shows that an error comes back with its message and line. Prints what it found; exits 1 on
// anything unexpected, a version of the headers (or of the CMake package)
// other than the library's among it. It is C++20 (std::string::starts_with),
// which the library's package asks for.
#include <pincomp/inspect.h>
#include <pincomp/pincomp.h>

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  const std::string version = pincomp::LibraryVersion();
  if (version != PINCOMP_VERSION_STRING ||
      version != std::to_string(PINCOMP_VERSION_MAJOR) + "." +
                     std::to_string(PINCOMP_VERSION_MINOR) +
                     static_cast<char>('a' + PINCOMP_VERSION_RELEASE - 1)) {
    return 1;
  }
#ifdef PACKAGE_VERSION_TEXT
  if (version != PACKAGE_VERSION_TEXT) return 1;
#endif
  std::ifstream file(argv[1], std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();

  pincomp::ParamFile dot;
  pincomp::Diagnostic result = pincomp::Compile(text.str(), dot, {argv[1], "out.dot"});
  if (!result.ok()) {
    std::cerr << result.message << "\n";
    return 1;
  }
  std::string bytes;
  if (!pincomp::WriteParamFile(dot, &bytes).ok() || !bytes.starts_with(std::string("DOT\0", 4))) {
    return 1;
  }
  if (!pincomp::Convert(dot, 1).ok() || dot.Version() != 1) return 1;
  if (!pincomp::Convert(dot, 3).ok() || dot.Version() != 3) return 1;
  std::string description;
  if (!pincomp::Decompile(dot, &description, {"in.dot", "back.txt"}).ok()) return 1;

  const pincomp::Inspection inspection = pincomp::Inspect(bytes);
  if (inspection.version != 3 || !inspection.verdict.ok() || inspection.fields.empty()) return 1;

  pincomp::ParamFile broken;
  result = pincomp::Compile("ENV_NAME=X\nINIT1=ESC FOO\n", broken);
  if (result.status != 3 || result.line != 2) return 1;
  std::cout << "version " << pincomp::LibraryVersion() << ", " << bytes.size() << " bytes, "
            << description.substr(0, description.find('\r', 4)) << "\n"
            << result.message << "\n";
  return 0;
}
