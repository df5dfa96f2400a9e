# Renders the manual page with every groff warning on; any warning fails, and
# so does a footer that does not name the program (PROGRAM, pincomp unless
# given) and VERSION, and a line wider than an 80-column terminal.
#   cmake -DMAN_PAGE=... -DVERSION=... [-DPROGRAM=...] -P this
if(NOT PROGRAM)
  set(PROGRAM pincomp)
endif()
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
string(FIND "${footer}" "${PROGRAM} ${VERSION} " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "The manual page's footer is not ${PROGRAM} ${VERSION}:\n${footer}")
endif()

# As man shows it on an 80-column terminal: no line runs past the edge.
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rLL=80n -rcR=1 ${MAN_PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE narrow ERROR_QUIET)
string(REPEAT "[^\n]" 81 too_wide)
string(REGEX MATCH "${too_wide}[^\n]*" line "${narrow}")
if(NOT status EQUAL 0 OR line)
  message(FATAL_ERROR "A line of the manual page is wider than 80 columns:\n${line}")
endif()
