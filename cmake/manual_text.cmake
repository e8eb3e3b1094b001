# A manual page as plain UTF-8 text with CR LF line ends, for Windows,
# where no man reads the page: groff's rendering without bold, underline
# or escape sequences, and without hyphenation.
#   cmake -DGROFF=groff -DPAGE=page.1 -DTEXT=page.txt -P manual_text.cmake
execute_process(COMMAND ${GROFF} -man -Tutf8 -rHY=0 -P-c -P-b -P-u -ww ${PAGE}
  OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR warnings)
  message(FATAL_ERROR "groff could not write ${PAGE} as text (status ${status}): ${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
