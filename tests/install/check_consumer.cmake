# Installs the build into a scratch prefix, then configures, builds and runs
# a small program of someone else's against the installed library, through
# find_package(pincomp CONFIG). Nothing is installed on the system.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DSCRATCH=... -DCXX=... -P this
file(REMOVE_RECURSE ${SCRATCH})
set(prefix ${SCRATCH}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (status ${status}):\n${log}")
endif()
foreach(path include/pincomp/pincomp.h)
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
