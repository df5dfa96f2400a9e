# The TextMate grammar on the annotated examples in grammar/, with
# vscode-tmgrammar-test, which test.sh installs from npm into the build
# tree. Without it the test is skipped, except in CI (CI=true), which must
# run it.
#   cmake -DTOOL=... -DSOURCE_DIR=... -P this
if(NOT EXISTS ${TOOL})
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "vscode-tmgrammar-test is not installed at ${TOOL}, and CI must run this test")
  endif()
  message("vscode-tmgrammar-test is not installed: the grammar test is skipped")
  return()
endif()
file(GLOB examples ${SOURCE_DIR}/tests/editors/grammar/*.txt)
execute_process(COMMAND ${TOOL} -g ${SOURCE_DIR}/editors/vscode/syntaxes/pincomp.tmLanguage.json
                        ${examples}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The grammar fails its examples (status ${status}):\n${output}")
endif()
