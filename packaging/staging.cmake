# Run by CPack on its staging folder before it builds a package: Debian wants the manual page
# compressed, without a timestamp (a plain install keeps it as it is), and the package carries
# its lintian overrides.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
execute_process(COMMAND gzip -9nf "${usr}/share/man/man1/depthweave.1" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot compress the manual page in ${usr}")
endif()
file(MAKE_DIRECTORY "${usr}/share/lintian/overrides")
file(COPY_FILE "${CPACK_DEPTHWEAVE_LINTIAN_OVERRIDES}" "${usr}/share/lintian/overrides/depthweave")
