# Fails when the checked-in docs/language.md is not what the generator writes
# from the program's tables, or when the generator finds a gap (such as a
# declaration without its meaning text).
#   cmake -DGENERATOR=... -DTEMPLATE=... -DCHECKED_IN=... -DOUTPUT=... -P this
execute_process(COMMAND ${GENERATOR} ${TEMPLATE} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The reference generator failed (status ${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${CHECKED_IN} ${OUTPUT}
                RESULT_VARIABLE differs)
if(differs)
  find_program(DIFF diff)
  if(DIFF)
    execute_process(COMMAND ${DIFF} -u ${CHECKED_IN} ${OUTPUT})
  endif()
  message(FATAL_ERROR "${CHECKED_IN} differs from what the generator writes; "
                      "refresh it with: cmake --build <build> --target language_reference")
endif()
