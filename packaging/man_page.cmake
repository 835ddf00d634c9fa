# Writes the manual page of contour from its own help: the program's help, then each command's.
# Run as: cmake -DCONTOUR=program -DOUTPUT=file -P man_page.cmake

# Runs the program with the arguments and returns what it printed; a failure stops the build.
function(contour_help result)
  execute_process(COMMAND ${CONTOUR} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "contour ${ARGN} exited ${status}")
  endif()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# Escapes text for roff: backslashes and hyphens, and lines that would read as requests.
function(contour_roff result text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

contour_help(version --version)
string(STRIP "${version}" version)
contour_help(overview --help)

# The first line of the help says what the program is; the commands are listed under
# "Commands:", one a line, up to the first empty line.
# Returns the commands that a help text lists under "Commands:", up to the first empty line.
function(contour_listed result help)
  set(names "")
  if(help MATCHES "\nCommands:\n(([^\n]+\n)*)")
    string(REGEX MATCHALL "(^|\n)  [a-z][a-z-]*" names "${CMAKE_MATCH_1}")
    list(TRANSFORM names STRIP)
  endif()
  set(${result} "${names}" PARENT_SCOPE)
endfunction()

string(REGEX MATCH "^[^\n]*" summary "${overview}")
string(REGEX REPLACE "^contour: " "" summary "${summary}")
contour_listed(commands "${overview}")
if(NOT commands)
  message(FATAL_ERROR "the help of contour lists no commands")
endif()

contour_roff(summary "${summary}")
contour_roff(body "${overview}")
set(page ".TH CONTOUR 1 \"\" \"${version}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ncontour \\- ${summary}\n")
string(APPEND page ".SH SYNOPSIS\n.B contour\n.I COMMAND\n[\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n")
string(APPEND page ".br\n.B contour help\n[\\fICOMMAND\\fR]\n.br\n.B contour \\-\\-version\n")
string(APPEND page ".SH DESCRIPTION\n.nf\n${body}.fi\n.SH COMMANDS\n")
# Each command, then the commands of a command that has its own ("setup show").
foreach(command IN LISTS commands)
  contour_help(text help ${command})
  contour_listed(inner "${text}")
  contour_roff(text "${text}")
  string(APPEND page ".SS ${command}\n.nf\n${text}.fi\n")
  foreach(name IN LISTS inner)
    contour_help(text help ${command} ${name})
    contour_roff(text "${text}")
    string(APPEND page ".SS ${command} ${name}\n.nf\n${text}.fi\n")
  endforeach()
endforeach()
string(APPEND page ".SH FILES\n")
string(APPEND page ".TP\n.I lib/contour/libcontouring.so\nthe contouring module, in the private \
library folder of the prefix the program is installed in; \\-\\-module loads another one\n")
string(APPEND page ".SH SEE ALSO\nThe documents installed with the program: README.md, setup.md, \
parameter\\-text.md, editor.md and editor\\-scripts.md.\n")

# Written whole or not at all, like every file that the build makes.
file(WRITE "${OUTPUT}.tmp" "${page}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
