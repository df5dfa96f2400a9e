# Installs the build into a scratch prefix, then configures, builds and runs
# a small program of someone else's against the installed library, through
# find_package(pincomp CONFIG), and again through pkg-config where it is
# there; and checks that every link between the installed documents leads
# to an installed file. Nothing is installed on the system.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DSCRATCH=... -DCXX=... -P this
file(REMOVE_RECURSE ${SCRATCH})
set(prefix ${SCRATCH}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (status ${status}):\n${log}")
endif()
foreach(path include/pincomp/pincomp.h include/pincomp/version.h share/doc/pincomp/copyright)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "The installed copy lacks ${path}")
  endif()
endforeach()

set(build ${SCRATCH}/build)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/consumer -B ${build}
                        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The consumer does not configure (status ${status}):\n${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The consumer does not build (status ${status}):\n${log}")
endif()
execute_process(COMMAND ${build}/consumer ${SOURCE_DIR}/examples/dot24.txt
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The consumer failed (status ${status}):\n${output}${errors}")
endif()
set(expected "Unknown command \\(FOO\\) in line 2\n$")
if(NOT output MATCHES "^version [0-9]+\\.[0-9]+[a-z], [0-9]+ bytes, %\r?\n" OR
   NOT output MATCHES "${expected}")
  message(FATAL_ERROR "The consumer printed something else:\n${output}")
endif()
message(STATUS "consumer: ${output}")

# The same program, built with what pkg-config gives for the installed
# pincomp.pc alone.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  file(GLOB_RECURSE pc_files ${prefix}/*/pincomp.pc)
  if(NOT pc_files)
    message(FATAL_ERROR "The installed copy lacks pincomp.pc")
  endif()
  get_filename_component(pc_dir ${pc_files} DIRECTORY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
                          ${PKG_CONFIG} --cflags --libs pincomp
                  RESULT_VARIABLE status OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config does not read pincomp.pc (status ${status})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  execute_process(COMMAND ${CXX} ${SOURCE_DIR}/tests/install/consumer/consumer.cc ${flags}
                          -o ${SCRATCH}/consumer-pc
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The consumer does not build with pkg-config's ${flags}:\n${log}")
  endif()
  execute_process(COMMAND ${SCRATCH}/consumer-pc ${SOURCE_DIR}/examples/dot24.txt
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The consumer built with pkg-config failed (status ${status})")
  endif()
endif()

# Every relative link of an installed document leads to an installed file.
file(GLOB_RECURSE documents ${prefix}/share/doc/pincomp/*.md)
if(NOT documents)
  message(FATAL_ERROR "No documents are installed")
endif()
foreach(document ${documents})
  file(READ ${document} text)
  get_filename_component(dir ${document} DIRECTORY)
  # A bracket in a list item would join items: the links lose theirs first.
  string(REPLACE "](" "<link>" text "${text}")
  string(REPLACE "[" "" text "${text}")
  string(REPLACE "]" "" text "${text}")
  string(REGEX MATCHALL "<link>[^)#: ]+" links "${text}")
  foreach(link ${links})
    string(REPLACE "<link>" "" target "${link}")
    if(NOT EXISTS ${dir}/${target})
      message(FATAL_ERROR "${document} links to ${target}, which is not installed beside it")
    endif()
  endforeach()
endforeach()
