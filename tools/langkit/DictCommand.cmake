# Runs "LANGKIT dict" on a small plain dictionary against DESCRIPTION and checks what it writes
# (the phone list of the language, a dictionary holding more words than the described ones); a
# wrong command line exits with 64.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${LANGKIT} write ${DESCRIPTION} ${WORK}/Lang RESULT_VARIABLE described_result OUTPUT_QUIET)
if(NOT described_result EQUAL 0)
  message(FATAL_ERROR "langkit write failed (${described_result})")
endif()
set(REF ${WORK}/Lang)
file(WRITE ${WORK}/plain.dict ";;; two pronunciations of a word the language lacks\n"
                              "zebra Z IY1 B R AH0\nzebra(2) Z EH1 B R AH0\nhello HH EH0 L OW1\n")
execute_process(COMMAND ${LANGKIT} dict ${WORK}/plain.dict ${WORK}/Dict --language ${DESCRIPTION}
                RESULT_VARIABLE result OUTPUT_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out MATCHES "2 pronunciations .*1 skipped")
  message(FATAL_ERROR "langkit dict failed (${result}): ${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/Dict/phone.lis ${REF}/Dict/phone.lis
                RESULT_VARIABLE diff)
file(SIZE ${WORK}/Dict/dict.bin converted)
file(SIZE ${REF}/Dict/dict.bin described)
if(NOT diff EQUAL 0 OR NOT converted GREATER described)
  message(FATAL_ERROR "langkit dict wrote another phone list or no further words")
endif()
execute_process(COMMAND ${LANGKIT} dict ${WORK}/plain.dict RESULT_VARIABLE usage ERROR_QUIET)
if(NOT usage EQUAL 64)
  message(FATAL_ERROR "a wrong command line gave ${usage}")
endif()
