# The descriptions that the editor tests open, as a user names them: .txt
# files, told apart from other text by their content or by their folder.
# Writes them into ${SCRATCH} (emptied first) and sets
#   EDITOR_FILES        the files, relative to ${SCRATCH}
#   EDITOR_DIAGNOSTICS  what the server reports for them, one line each, as
#                       neovim_session.lua writes it; command c (${PINCOMP})
#                       is checked to report the same messages on the same
#                       lines.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/work ${SCRATCH}/descriptions)
file(READ ${SOURCE_DIR}/examples/dot9.txt dot9)
file(WRITE ${SCRATCH}/work/dot9.txt "${dot9}")
file(WRITE ${SCRATCH}/work/broken.txt "* a printer\nTYPE=DOT\nCOLUMNS=eighty\n")
string(REGEX REPLACE "\nENV_NAME=[^\n]*" "" missing "${dot9}")
file(WRITE ${SCRATCH}/work/missing.txt "${missing}")
file(WRITE ${SCRATCH}/work/notes.txt "Shopping: eggs, flour of TYPE=405\n")
# TYPE after the first 200 lines: no description by its content.
string(REPEAT "* a comment\n" 200 comments)
file(WRITE ${SCRATCH}/work/late.txt "${comments}TYPE=DOT\n")
# No TYPE, no ENV_NAME: a description by its folder.
file(WRITE ${SCRATCH}/descriptions/bare.txt "* a start\nFOO=1\n")
set(EDITOR_FILES "work/dot9.txt work/broken.txt work/missing.txt work/notes.txt work/late.txt "
                 "descriptions/bare.txt")
string(CONCAT EDITOR_FILES ${EDITOR_FILES})

set(EDITOR_DIAGNOSTICS
    "diagnostic descriptions/bare.txt line 2: Unknown declaration `FOO' in line 2\n"
    "diagnostic work/broken.txt line 3: Invalid number in line 3\n"
    "diagnostic work/missing.txt line 13: Missing declaration: ENV_NAME\n"
    "diagnostic work/missing.txt line 1: Some declarations are missing or not allowed\n")
string(CONCAT EDITOR_DIAGNOSTICS ${EDITOR_DIAGNOSTICS})
function(expect_c name says)
  execute_process(COMMAND ${PINCOMP} -q -c ${SCRATCH}/${name} ${SCRATCH}/compiled.dot
                  ERROR_VARIABLE got OUTPUT_QUIET)
  if(NOT got STREQUAL says)
    message(FATAL_ERROR "pincomp -c ${name} says\n${got}\ninstead of\n${says}")
  endif()
endfunction()
expect_c(descriptions/bare.txt "*** Unknown declaration `FOO' in line 2\n")
expect_c(work/broken.txt "*** Invalid number in line 3\n")
expect_c(work/missing.txt
         "*** Missing declaration: ENV_NAME\n*** Some declarations are missing or not allowed\n")
expect_c(work/dot9.txt "")
