# Vim as a user sets it up: Vim, without a terminal (-es), started with the
# .vimrc lines of docs/editors.md alone. vim_session.vim opens the .txt
# files of editor_files.cmake and tells the file type and the syntax of
# each; syntax_groups.vim checks the colours of the annotated examples of
# tests/editors/grammar/. Vim has no language client of its own, and no
# client plugin is driven here. Without Vim the test is skipped, except in
# CI (CI=true), which must run it.
#   cmake -DPINCOMP=... -DSCRATCH=... -DSOURCE_DIR=... -P this
find_program(VIM NAMES vim.basic vim)
if(NOT VIM)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "Vim is not installed, and CI must run this test")
  endif()
  message("Vim is not installed: the Vim test is skipped")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/editor_files.cmake)

# The lines that docs/editors.md tells a user to add to .vimrc.
file(WRITE ${SCRATCH}/home/.vimrc
     "set runtimepath+=${SOURCE_DIR}/editors/vim\n"
     "filetype plugin indent on\n"
     "syntax on\n")
set(ENV{HOME} ${SCRATCH}/home)
set(ENV{FILES} "${EDITOR_FILES}")
set(ENV{RESULT} ${SCRATCH}/result)
set(ENV{GRAMMAR_DIR} ${SOURCE_DIR}/tests/editors/grammar)
execute_process(COMMAND ${VIM} -N -u ${SCRATCH}/home/.vimrc -i NONE -n -es
                        -c "source ${SOURCE_DIR}/tests/editors/vim_session.vim"
                        -c "source ${SOURCE_DIR}/tests/editors/syntax_groups.vim" -c "qall!"
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 60)
set(result "")
if(EXISTS ${SCRATCH}/result)
  file(READ ${SCRATCH}/result result)
endif()
string(CONCAT expected
       "work/dot9.txt: filetype pincomp, syntax pincomp\n"
       "work/broken.txt: filetype pincomp, syntax pincomp\n"
       "work/missing.txt: filetype pincomp, syntax pincomp\n"
       "work/notes.txt: filetype text, syntax none\n"
       "work/late.txt: filetype text, syntax none\n"
       "descriptions/bare.txt: filetype pincomp, syntax pincomp\n"
       "syntax: every annotated place has its group\n")
if(NOT status EQUAL 0 OR NOT result STREQUAL expected)
  message(FATAL_ERROR "Vim (status ${status}) gave\n${result}\ninstead of\n${expected}\n"
                      "Vim said:\n${output}")
endif()
