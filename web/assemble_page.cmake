# Writes the page OUTPUT from TEMPLATE, putting in place of
#   /* PINCOMP_MODULE */      the module script MODULE, which holds the
#                             WebAssembly itself;
#   /* PINCOMP_API */         the script API, the module's functions for the page;
#   /* PINCOMP_TEXT */        the script TEXT, the description held as bytes;
#   <!-- PINCOMP_EXAMPLES --> each of the EXAMPLES (names apart by "|"), its
#                             bytes in hexadecimal;
#   @PINCOMP_REFERENCE@       the language reference REFERENCE as HTML text;
#   @PINCOMP_VERSION@         VERSION.
file(READ ${TEMPLATE} page)
file(READ ${MODULE} module)
file(READ ${API} api)
file(READ ${TEXT} text)
foreach(script module api text)
  if(${script} MATCHES "</script")
    message(FATAL_ERROR "The ${script} script holds </script and cannot be embedded")
  endif()
endforeach()
set(examples "")
string(REPLACE "|" ";" EXAMPLES "${EXAMPLES}")
foreach(example ${EXAMPLES})
  get_filename_component(name ${example} NAME)
  file(READ ${example} bytes HEX)
  string(APPEND examples
         "<script type=\"text/plain\" class=\"example\" data-name=\"${name}\">${bytes}</script>\n")
endforeach()
file(READ ${REFERENCE} reference)
string(REPLACE "&" "&amp;" reference "${reference}")
string(REPLACE "<" "&lt;" reference "${reference}")
string(REPLACE ">" "&gt;" reference "${reference}")
string(REPLACE "@PINCOMP_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@PINCOMP_REFERENCE@" "${reference}" page "${page}")
string(REPLACE "<!-- PINCOMP_EXAMPLES -->\n" "${examples}" page "${page}")
string(REPLACE "/* PINCOMP_API */" "${api}" page "${page}")
string(REPLACE "/* PINCOMP_TEXT */" "${text}" page "${page}")
string(REPLACE "/* PINCOMP_MODULE */" "${module}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
