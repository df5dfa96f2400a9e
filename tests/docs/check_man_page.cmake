# Renders the manual page with every groff warning on; any warning fails.
#   cmake -DMAN_PAGE=... -P this
find_program(GROFF groff)
if(NOT GROFF)
  message("groff is not installed: the manual page is not checked")
  return()
endif()
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${MAN_PAGE}
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -man -ww on ${MAN_PAGE} (status ${status}):\n${warnings}")
endif()
