# Installs the build into a scratch prefix, then builds a C program of
# someone else's against the installed C interface with what pkg-config
# gives for pincomp_c.pc, linked with the shared library and with the
# static one, and runs both; then runs the Python module's tests against
# the installed module, which finds the installed shared library beside it.
# Nothing is installed on the system.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DSCRATCH=... -DCC=... -P this
file(REMOVE_RECURSE ${SCRATCH})
set(prefix ${SCRATCH}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (status ${status}):\n${log}")
endif()

find_program(PKG_CONFIG pkg-config)
if(NOT PKG_CONFIG)
  message(STATUS "pkg-config is not installed: the C consumer was not built")
else()
  file(GLOB_RECURSE pc_files ${prefix}/*/pincomp_c.pc)
  if(NOT pc_files)
    message(FATAL_ERROR "The installed copy lacks pincomp_c.pc")
  endif()
  get_filename_component(pc_dir ${pc_files} DIRECTORY)
  get_filename_component(lib_dir ${pc_dir} DIRECTORY)
  set(expected "^version [0-9]+\\.[0-9]+[a-z], RESOLUTION\\[1\\] 180\nUNKNOWN_COMMAND 3 line 2: Unknown command \\(FOO\\) in line 2\n$")
  foreach(linking shared static)
    set(static_flag)
    if(linking STREQUAL "static")
      set(static_flag --static)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir}
                            ${PKG_CONFIG} ${static_flag} --cflags --libs pincomp_c
                    RESULT_VARIABLE status OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "pkg-config does not read pincomp_c.pc (status ${status})")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(program ${SCRATCH}/c-consumer-${linking})
    set(link_flags)
    if(linking STREQUAL "static")
      # The static libraries by name, beside a shared one of the same name.
      list(TRANSFORM flags REPLACE "^-lpincomp_c$" "${lib_dir}/libpincomp_c.a")
      list(TRANSFORM flags REPLACE "^-lpincomp$" "${lib_dir}/libpincomp.a")
    endif()
    execute_process(COMMAND ${CC} -std=c99 -Wall -Wextra -Werror -pedantic
                            ${SOURCE_DIR}/tests/install/c_consumer.c ${flags} -o ${program}
                    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "The C consumer does not build ${linking} with ${flags}:\n${log}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${lib_dir}
                            ${program} ${SOURCE_DIR}/examples/dot24.txt
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 0 OR NOT output MATCHES "${expected}")
      message(FATAL_ERROR "The ${linking} C consumer failed (status ${status}):\n${output}${errors}")
    endif()
    message(STATUS "C consumer (${linking}): ${output}")
  endforeach()
endif()

# The installed Python module, with nothing but its folder on the path.
if(PYTHON)
  file(GLOB_RECURSE modules ${prefix}/*.py)
  list(FILTER modules INCLUDE REGEX "/dist-packages/pincomp/__init__\\.py$")
  if(NOT modules)
    message(FATAL_ERROR "The installed copy lacks the Python module")
  endif()
  get_filename_component(package ${modules} DIRECTORY)
  get_filename_component(packages ${package} DIRECTORY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=PINCOMP_LIBRARY PYTHONPATH=${packages}
                          ${PYTHON} -m unittest discover -s ${SOURCE_DIR}/tests/python
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The installed Python module fails its tests:\n${log}")
  endif()
  message(STATUS "Python module: ${log}")
endif()
