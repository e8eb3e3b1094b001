# Run by cpack -G DEB and -G TGZ on the files it is about to package (see
# package.cmake.in), after CPACK_STRIP_FILES has stripped the programs'
# symbols: the sections that no one runs or debugs with go too, as
# Debian's own packages have them, the compilers' names (.comment) and the
# plain .note.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER programs INCLUDE REGEX "/bin/[^/]+$")
if(NOT programs)
  message(FATAL_ERROR "no bin/ under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND "${SITEPATTERNS_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
