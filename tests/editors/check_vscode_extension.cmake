# The VS Code extension's manifest names the generated grammar, for the
# language that its extension.js starts pincomp-lsp for, under the grammar's
# own scope name.
#   cmake -DSOURCE_DIR=... -P this
set(extension ${SOURCE_DIR}/editors/vscode)
file(READ ${extension}/package.json manifest)
string(JSON language GET "${manifest}" contributes languages 0 id)
string(JSON grammar_language GET "${manifest}" contributes grammars 0 language)
string(JSON scope GET "${manifest}" contributes grammars 0 scopeName)
string(JSON path GET "${manifest}" contributes grammars 0 path)
string(JSON main GET "${manifest}" main)
string(JSON server GET "${manifest}" contributes configuration properties pincomp.server default)
if(NOT EXISTS ${extension}/${path} OR NOT EXISTS ${extension}/${main})
  message(FATAL_ERROR "The manifest names ${path} and ${main}, which editors/vscode lacks")
endif()
file(READ ${extension}/${path} grammar)
string(JSON grammar_scope GET "${grammar}" scopeName)
file(READ ${extension}/${main} code)
string(FIND "${code}" "language: '${language}'" selects)
if(NOT grammar_language STREQUAL language OR NOT scope STREQUAL grammar_scope OR selects EQUAL -1
   OR NOT server STREQUAL "pincomp-lsp")
  message(FATAL_ERROR "The manifest does not tie the grammar (${scope}, for ${grammar_language}) "
                      "and pincomp-lsp (${server}) to the language ${language}")
endif()
