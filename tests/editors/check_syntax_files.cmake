# The checked-in syntax files are what the generator writes from today's
# tables; after a change to the tables, `cmake --build build --target
# syntax_files` refreshes them.
#   cmake -DGENERATOR=... -DSOURCE_DIR=... -DSCRATCH=... -P this
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${GENERATOR} ${SCRATCH}/pincomp.tmLanguage.json ${SCRATCH}/pincomp.vim
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pincomp_syntax failed (status ${status}): ${errors}")
endif()
foreach(pair "pincomp.tmLanguage.json;editors/vscode/syntaxes/pincomp.tmLanguage.json"
             "pincomp.vim;editors/vim/syntax/pincomp.vim")
  list(GET pair 0 written)
  list(GET pair 1 checked_in)
  file(READ ${SCRATCH}/${written} new)
  file(READ ${SOURCE_DIR}/${checked_in} old)
  if(NOT new STREQUAL old)
    message(FATAL_ERROR "${checked_in} is behind the language's tables: run "
                        "`cmake --build build --target syntax_files` and check in the result")
  endif()
endforeach()
