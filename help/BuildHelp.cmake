# Builds the compiled help file from the sources in this folder (run with cmake -P):
#   -DSOURCE_DIR=<help sources> -DWORK_DIR=<scratch folder> -DOUTPUT=<Help.chm to write>
#   -DCHMCMD=<chmcmd> -DICONV=<iconv> -DSOURCES=<the pages, project and styles, separated by commas>
#
# The sources are kept in UTF-8 so they read and diff well; help viewers take a page's bytes in
# the charset it declares and the compiler copies them unchanged, so each source is converted to
# Windows-1251 and its declared charset rewritten to match. iconv stops at a character that
# Windows-1251 lacks, which fails the build rather than shipping a garbled page.

foreach(var SOURCE_DIR WORK_DIR OUTPUT CHMCMD ICONV SOURCES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildHelp.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

string(REPLACE "," ";" sources "${SOURCES}")
foreach(source ${sources})
  get_filename_component(name "${source}" NAME)
  file(READ "${source}" text)
  string(REPLACE "charset=utf-8" "charset=windows-1251" text "${text}")
  file(WRITE "${WORK_DIR}/${name}.utf8" "${text}")
  execute_process(COMMAND "${ICONV}" -f UTF-8 -t WINDOWS-1251
                  INPUT_FILE "${WORK_DIR}/${name}.utf8" OUTPUT_FILE "${WORK_DIR}/${name}"
                  ERROR_VARIABLE iconv_error RESULT_VARIABLE iconv_result)
  if(NOT iconv_result EQUAL 0)
    message(FATAL_ERROR "${name}: cannot convert to Windows-1251: ${iconv_error}")
  endif()
  file(REMOVE "${WORK_DIR}/${name}.utf8")
endforeach()

# chmcmd reports a broken link or a missing file as a warning and still succeeds; treat any
# warning as a failed build, so a help file with dead links is never delivered.
execute_process(COMMAND "${CHMCMD}" Help.hhp WORKING_DIRECTORY "${WORK_DIR}"
                OUTPUT_VARIABLE chm_output ERROR_VARIABLE chm_output RESULT_VARIABLE chm_result)
if(NOT chm_result EQUAL 0 OR chm_output MATCHES "(Warning|Error|error)")
  message(FATAL_ERROR "chmcmd failed:\n${chm_output}")
endif()

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(COPY_FILE "${WORK_DIR}/Help.chm" "${OUTPUT}")
