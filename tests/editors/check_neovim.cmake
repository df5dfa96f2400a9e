# Neovim as a user sets it up: a headless Neovim with the init.lua lines of
# docs/editors.md alone (editors/vim on the runtimepath, pincomp.lua
# sourced), no configuration or plugin of a user, and pincomp-lsp on the
# PATH. neovim_session.lua opens examples and broken descriptions named
# .txt, as a user opens them, and tells what came of each: the file type,
# the syntax, one client a folder, the diagnostics on c's lines, and what
# K, ]d, <C-x><C-o> and gra (a quick fix) do. Then syntax_groups.vim checks the colours of
# the annotated examples of tests/editors/grammar/; last, the detection
# through vim.filetype.add alone is checked. Without Neovim the
# test is skipped, except in CI (CI=true), which installs it and so must
# run it.
#   cmake -DLSP=... -DPINCOMP=... -DSCRATCH=... -DSOURCE_DIR=... -P this
find_program(NVIM nvim)
if(NOT NVIM)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "Neovim (nvim) is not installed, and CI must run this test")
  endif()
  message("Neovim is not installed: the Neovim test is skipped")
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/editor_files.cmake)

# The lines that docs/editors.md tells a user to add to init.lua.
file(WRITE ${SCRATCH}/config/nvim/init.lua
     "vim.opt.runtimepath:append(\"${SOURCE_DIR}/editors/vim\")\n"
     "dofile(\"${SOURCE_DIR}/editors/nvim/pincomp.lua\")\n")
get_filename_component(lsp_dir ${LSP} DIRECTORY)
set(ENV{PATH} "${lsp_dir}:$ENV{PATH}")
# The user's own folders, empty: no other configuration, plugin or state.
set(ENV{XDG_CONFIG_HOME} ${SCRATCH}/config)
set(ENV{XDG_DATA_HOME} ${SCRATCH}/data)
set(ENV{XDG_STATE_HOME} ${SCRATCH}/state)
set(ENV{XDG_CACHE_HOME} ${SCRATCH}/cache)
set(ENV{FILES} "${EDITOR_FILES}")
set(ENV{RESULT} ${SCRATCH}/result)
execute_process(COMMAND ${NVIM} --headless -i NONE -n
                        -c "luafile ${SOURCE_DIR}/tests/editors/neovim_session.lua"
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 120)
set(result "")
if(EXISTS ${SCRATCH}/result)
  file(READ ${SCRATCH}/result result)
endif()
set(pincomp_buffer "filetype pincomp, syntax pincomp, 1 client(s), omnifunc v:lua.vim.lsp.omnifunc, keys K ]d [d gra")
string(CONCAT expected
       "work/dot9.txt: ${pincomp_buffer}\n"
       "work/broken.txt: ${pincomp_buffer}\n"
       "work/missing.txt: ${pincomp_buffer}\n"
       "work/notes.txt: filetype text, syntax none, 0 client(s), omnifunc none, keys none\n"
       "work/late.txt: filetype text, syntax none, 0 client(s), omnifunc none, keys none\n"
       "descriptions/bare.txt: ${pincomp_buffer}\n"
       "after FileType twice: 1 client(s) of work/broken.txt, 2 server(s) for 2 folders\n"
       "${EDITOR_DIAGNOSTICS}"
       "]d from line 1: line 3\n"
       "K on TYPE: TYPE: The kind of device the file descri\n"
       "gra on TYPE (line 13) of work/missing.txt: Add ENV_NAME=TODO offered; line 14 is now "
       "ENV_NAME=TODO; no diagnostic\n"
       "<C-x><C-o> on a new line: 41 names, ENV_NAME= among them, ESC not\n")
if(NOT status EQUAL 0 OR NOT result STREQUAL expected)
  message(FATAL_ERROR "Neovim's session with pincomp-lsp (status ${status}) gave\n${result}\n"
                      "instead of\n${expected}\nNeovim said:\n${output}")
endif()

# The colours of every annotated example, in Neovim.
file(REMOVE ${SCRATCH}/result)
set(ENV{GRAMMAR_DIR} ${SOURCE_DIR}/tests/editors/grammar)
execute_process(COMMAND ${NVIM} --headless -i NONE -n
                        -c "source ${SOURCE_DIR}/tests/editors/syntax_groups.vim" -c "qall!"
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 60)
file(READ ${SCRATCH}/result result)
if(NOT status EQUAL 0 OR NOT result STREQUAL "syntax: every annotated place has its group\n")
  message(FATAL_ERROR "Neovim colours the annotated examples otherwise (status ${status}):\n"
                      "${result}\nNeovim said:\n${output}")
endif()

# The detection through vim.filetype.add alone, as Neovim 0.8 and later
# have it (Neovim 0.7 runs it where vim.g.do_filetype_lua is 1): no
# editors/vim on the runtimepath, so no ftdetect script.
file(WRITE ${SCRATCH}/config-lua/nvim/init.lua
     "vim.g.do_filetype_lua = 1\n"
     "vim.g.did_load_filetypes = 0\n"
     "dofile(\"${SOURCE_DIR}/editors/nvim/pincomp.lua\")\n")
set(ENV{XDG_CONFIG_HOME} ${SCRATCH}/config-lua)
execute_process(COMMAND ${NVIM} --headless -i NONE -n
                        -c "lua local types = {}; for file in os.getenv('FILES'):gmatch('%S+') do vim.cmd('edit ' .. file); table.insert(types, file .. ': ' .. vim.bo.filetype) end; vim.fn.writefile(types, os.getenv('RESULT'))"
                        -c "qall!"
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 60)
file(READ ${SCRATCH}/result result)
string(CONCAT expected "work/dot9.txt: pincomp\nwork/broken.txt: pincomp\nwork/missing.txt: pincomp\n"
       "work/notes.txt: text\nwork/late.txt: text\ndescriptions/bare.txt: pincomp\n")
if(NOT status EQUAL 0 OR NOT result STREQUAL expected)
  message(FATAL_ERROR "Neovim's detection through vim.filetype.add (status ${status}) gave\n"
                      "${result}\ninstead of\n${expected}\nNeovim said:\n${output}")
endif()
