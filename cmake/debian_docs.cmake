# Run by cpack -G DEB on the files it is about to package (see
# package.cmake.in): LICENSE becomes copyright, CHANGELOG.md becomes
# changelog.gz, and the package's own changelog.Debian.gz is added.
file(GLOB_RECURSE licences "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER licences INCLUDE REGEX "/doc/sitepatterns/LICENSE$")
if(NOT licences)
  message(FATAL_ERROR "no doc/sitepatterns/LICENSE under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(licence IN LISTS licences)
  get_filename_component(doc "${licence}" DIRECTORY)
  file(RENAME "${licence}" "${doc}/copyright")
  file(RENAME "${doc}/CHANGELOG.md" "${doc}/changelog")
  file(COPY "${SITEPATTERNS_DEBIAN_CHANGELOG}" DESTINATION "${doc}")  # as changelog.Debian
  execute_process(COMMAND gzip -9nf "${doc}/changelog" "${doc}/changelog.Debian" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
