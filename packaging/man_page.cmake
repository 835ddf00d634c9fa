# Writes the manual page of contour, which the program makes from its own commands
# ("contour help --man"), so that it always says what the built program says.
# Run as: cmake -DCONTOUR=program -DOUTPUT=file -P man_page.cmake
execute_process(COMMAND ${CONTOUR} help --man OUTPUT_VARIABLE page RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT page MATCHES "^\\.TH CONTOUR 1")
  message(FATAL_ERROR "contour help --man exited ${status} and wrote no manual page")
endif()
# Written whole or not at all, like every file that the build makes.
file(WRITE "${OUTPUT}.tmp" "${page}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
