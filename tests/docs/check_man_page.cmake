# Renders the manual page with every groff warning on; any warning fails, and
# so does a footer that does not name the program and VERSION.
#   cmake -DMAN_PAGE=... -DVERSION=... -P this
find_program(GROFF groff)
if(NOT GROFF)
  message("groff is not installed: the manual page is not checked")
  return()
endif()
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww ${MAN_PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -man -ww on ${MAN_PAGE} (status ${status}):\n${warnings}")
endif()
string(STRIP "${page}" page)
string(REGEX MATCH "[^\n]*$" footer "${page}")
string(FIND "${footer}" "pincomp ${VERSION} " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "The manual page's footer is not pincomp ${VERSION}:\n${footer}")
endif()
