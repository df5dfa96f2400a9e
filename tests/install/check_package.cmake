# Builds the Debian package into a scratch directory, checks that it holds
# the program, the manual page, the language reference and the examples, and
# runs the program from an extracted copy on a shipped example. The package's
# file name, its version, the manual page's footer and the packaged program's
# logo all show VERSION.
# Nothing is installed on the system.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DVERSION=... [-DLSP=ON] -P this
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message("dpkg-deb is not installed: the package is not checked")
  return()
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} --config ${BUILD_DIR}/CPackConfig.cmake
                        -G DEB -B ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB packages ${SCRATCH}/*.deb)
list(LENGTH packages count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB failed (status ${status}):\n${log}")
endif()

get_filename_component(file_name ${packages} NAME)
if(NOT file_name MATCHES "^pincomp_(.*)_[^_]+\\.deb$" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "The package is ${file_name}, not pincomp_${VERSION}_ARCH.deb")
endif()
execute_process(COMMAND ${DPKG_DEB} -f ${packages} Version OUTPUT_VARIABLE package_version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT package_version STREQUAL VERSION)
  message(FATAL_ERROR "The package's version is ${package_version}, not ${VERSION}")
endif()

execute_process(COMMAND ${DPKG_DEB} -c ${packages} OUTPUT_VARIABLE contents
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c cannot read ${packages}")
endif()
foreach(path usr/bin/pincomp usr/share/man/man1/pincomp.1 usr/share/doc/pincomp/docs/language.md
             usr/share/doc/pincomp/README.md usr/share/doc/pincomp/copyright
             usr/share/doc/pincomp/examples/dot9.txt usr/share/doc/pincomp/examples/bitmap.txt
             usr/include/pincomp/version.h)
  if(NOT contents MATCHES " \\./${path}\n")
    message(FATAL_ERROR "The package lacks /${path}:\n${contents}")
  endif()
endforeach()

set(tree ${SCRATCH}/tree)
execute_process(COMMAND ${DPKG_DEB} -x ${packages} ${tree} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x cannot extract ${packages}")
endif()
execute_process(COMMAND ${tree}/usr/bin/pincomp -q -c ${tree}/usr/share/doc/pincomp/examples/dot9.txt
                        ${SCRATCH}/dot9
                RESULT_VARIABLE status ERROR_VARIABLE messages)
if(NOT status EQUAL 0 OR NOT EXISTS ${SCRATCH}/dot9.dot)
  message(FATAL_ERROR "The packaged pincomp -c failed (status ${status}):\n${messages}")
endif()
file(READ ${SCRATCH}/dot9.dot magic LIMIT 4 HEX)
if(NOT magic STREQUAL "444f5400")
  message(FATAL_ERROR "The packaged pincomp wrote no parameter file")
endif()

# The pkg-config file, wherever it stands, names the package's own prefix.
file(GLOB_RECURSE pc_files ${tree}/usr/*/pincomp.pc)
if(NOT pc_files)
  message(FATAL_ERROR "The package lacks pincomp.pc:\n${contents}")
endif()
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  get_filename_component(pc_dir ${pc_files} DIRECTORY)
  foreach(query --cflags --modversion)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
                            PKG_CONFIG_LIBDIR=${pc_dir} ${PKG_CONFIG} ${query} pincomp
                    RESULT_VARIABLE status OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(APPEND flags " ${answer}")
  endforeach()
  string(REGEX MATCH "-I([^ ]+)" include "${flags}")
  get_filename_component(include "${CMAKE_MATCH_1}" REALPATH)
  get_filename_component(expected ${tree}/usr/include REALPATH)
  if(NOT include STREQUAL expected OR NOT flags MATCHES " ${VERSION}$")
    message(FATAL_ERROR "pkg-config gives for the packaged pincomp.pc:${flags}")
  endif()
endif()

# The usage text, -q or not, comes after the logo, which names the version.
execute_process(COMMAND ${tree}/usr/bin/pincomp -q ERROR_VARIABLE usage OUTPUT_QUIET)
string(FIND "${usage}" "pincomp -- Version ${VERSION} -- " logo)
if(logo EQUAL -1)
  message(FATAL_ERROR "The packaged pincomp does not show version ${VERSION}:\n${usage}")
endif()

file(STRINGS ${tree}/usr/share/man/man1/pincomp.1 title REGEX "^\\.TH ")
string(FIND "${title}" "\"pincomp ${VERSION}\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The packaged manual page's footer does not show ${VERSION}: ${title}")
endif()

# The language server, when it is built, is packaged too and ends a session
# that is initialized, shut down and exited with status 0, after its answer
# to shutdown.
if(LSP)
  foreach(path usr/bin/pincomp-lsp usr/share/man/man1/pincomp-lsp.1)
    if(NOT contents MATCHES " \\./${path}\n")
      message(FATAL_ERROR "The package lacks /${path}:\n${contents}")
    endif()
  endforeach()
  file(WRITE ${SCRATCH}/session "")
  foreach(message "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{}}"
                  "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"shutdown\"}"
                  "{\"jsonrpc\":\"2.0\",\"method\":\"exit\"}")
    string(LENGTH "${message}" length)
    file(APPEND ${SCRATCH}/session "Content-Length: ${length}\r\n\r\n${message}")
  endforeach()
  execute_process(COMMAND ${tree}/usr/bin/pincomp-lsp INPUT_FILE ${SCRATCH}/session
                  RESULT_VARIABLE status OUTPUT_VARIABLE answer)
  if(NOT status EQUAL 0 OR NOT answer MATCHES "\"id\":2,\"jsonrpc\":\"2.0\",\"result\":null")
    message(FATAL_ERROR "The packaged pincomp-lsp failed (status ${status}):\n${answer}")
  endif()
endif()
