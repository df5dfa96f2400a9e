# Neovim as the client of pincomp-lsp: a headless Neovim runs
# neovim_session.lua, which starts the server with vim.lsp.start_client,
# attaches it to a description with an error, reads the diagnostic back
# with vim.diagnostic.get and asks for a hover; then it colours the text
# with the generated Vim syntax file. Without Neovim the test is
# skipped, except in CI (CI=true), which installs it and so must run it.
#   cmake -DLSP=... -DSCRATCH=... -DSOURCE_DIR=... -P this
find_program(NVIM nvim)
if(NOT NVIM)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "Neovim (nvim) is not installed, and CI must run this test")
  endif()
  message("Neovim is not installed: the Neovim test is skipped")
  return()
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(WRITE ${SCRATCH}/printer.txt "* a printer\nTYPE=DOT\nCOLUMNS=eighty\n")
set(ENV{PINCOMP_LSP} ${LSP})
set(ENV{DESCRIPTION} ${SCRATCH}/printer.txt)
set(ENV{RESULT} ${SCRATCH}/result)
set(ENV{VIM_SYNTAX} ${SOURCE_DIR}/editors/vim/syntax/pincomp.vim)
# No user configuration, no plugins, no shada: the same Neovim everywhere.
execute_process(COMMAND ${NVIM} --headless --clean -u NONE -i NONE -n
                        -c "luafile ${SOURCE_DIR}/tests/editors/neovim_session.lua"
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 60)
if(EXISTS ${SCRATCH}/result)
  file(READ ${SCRATCH}/result result)
endif()
set(expected "diagnostic 2:0-2:14 Invalid number in line 3\n")
string(APPEND expected "hover **TYPE**: The kind of device the file describes, DOT, DOT_HORZ or "
       "BITMAP, and with it which declarations the file must have, may have and must "
       "not have. `DOT` is a dot-matrix printer that takes its graphics a column of "
       "pins at a time, with the layout of its pins (PINS, METHOD, BLANK_WIDTH); "
       "`DOT_HORZ` is a printer that takes its graphics a raster row at a time: most "
       "declarations of DOT without the pin layout, and the raster layout of BITMAP "
       "(BITS, FIRST_BYTE, ROW_BEGIN, ROW_END); `BITMAP` is a bitmap file format that "
       "the driver writes instead of driving a printer (EXTENSION, HEADER, TRAILER, "
       "COMPRESS, ALIGN_WIDTH, CHECKSUM). TYPE may stand on any line, the last "
       "included. The old format has no TYPE: a file converted from it is DOT.\n")
string(APPEND expected "syntax 1:1 pincompComment\nsyntax 2:1 pincompDeclaration\n"
       "syntax 2:6 pincompType\nsyntax 3:1 pincompDeclaration\n")
if(NOT status EQUAL 0 OR NOT result STREQUAL expected)
  message(FATAL_ERROR "Neovim's session with pincomp-lsp (status ${status}) gave\n${result}\n"
                      "instead of\n${expected}\nNeovim said:\n${output}")
endif()
