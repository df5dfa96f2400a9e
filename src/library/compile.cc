// Compile: a description into a parameter file; and where each of its
// declarations stands, as the compiler splits its lines.
#include <string>
#include <utility>

#include "code/code_compiler.h"
#include "driver/case_map.h"
#include "driver/in_stream.h"
#include "driver/line_reader.h"
#include "library/library_edge.h"
#include "library/param_file_access.h"
#include "model/decl_table.h"
#include "paramfile/declaration_lines.h"
#include "paramfile/param_compiler.h"
#include "pincomp/pincomp.h"

namespace pincomp {

// Compiles a description into a parameter file, or only lists where its declarations stand. The
// string overload of Compile wraps its text in a StringReader and hands it to the Reader overload.
// DeclarationSites puts the same InStream and LineReader over the text but compiles nothing, so
// its line numbers come from the reader that Compile uses.
Diagnostic Compile(Reader& description, ParamFile& file, const Names& names,
                   const CaseMap& caseMap) {
  ParamImage image;
  Diagnostic result = Guarded([&] {
    ReaderSource source(description);
    InStream in(source, StreamMode::TEXT);
    LineReader lines(in, names.input);
    NationalCaseMap national(caseMap.locale);
    CompileParameterFile(lines, image, national);
  });
  // The image is built apart and moved in only on success, so a failed compile leaves the caller's
  // file as it was.
  if (result.ok()) ParamFileAccess::Of(file) = std::move(image);
  return result;
}

Diagnostic Compile(std::string_view description, ParamFile& file, const Names& names,
                   const CaseMap& caseMap) {
  StringReader reader(description);
  return Compile(reader, file, names, caseMap);
}

std::vector<DeclarationSite> DeclarationSites(std::string_view description) {
  std::vector<DeclarationSite> sites;
  Guarded([&] {
    StringReader reader(description);
    ReaderSource source(reader);
    InStream in(source, StreamMode::TEXT);
    LineReader lines(in, "-");
    while (const char* first = lines.NextContentLine()) {
      DeclarationHead head = SplitDeclarationHead(lines.Line().c_str(), first);
      DeclarationSite site;
      site.line = lines.LineNo();
      site.lastLine = site.line;
      site.nameBegin = head.nameBegin;
      site.nameEnd = head.nameEnd;
      site.valueBegin = head.valueBegin;
      site.name = std::move(head.name);
      // A line without a name is not looked up, yet still gets a site.
      const DeclEntry* row = site.name.empty() ? nullptr : FindDeclaration(site.name.c_str());
      if (row != nullptr && row->kind == DeclKind::CODE) {
        // The compiler reads the next line, blank or not, for as long as
        // the items end in a continuation.
        const char* from = lines.Line().c_str() + site.valueBegin;
        while (ItemsGoOn(from) && lines.ReadLine()) {
          site.lastLine = lines.LineNo();
          // Continuation lines hold items from their first character, so valueBegin applies to the
          // first line alone.
          from = lines.Line().c_str();
        }
      }
      sites.push_back(std::move(site));
    }
  });
  return sites;
}

}  // namespace pincomp
