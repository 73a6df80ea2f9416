# A CPack post-build script: writes SHA256SUMS beside the packages just made,
# one line each in the form `sha256sum -c` reads ("<hash>  <file name>").
# CPack runs it on the packages in its working folder, before it copies them
# to the package folder; the sums go to the package folder.
if(NOT CPACK_PACKAGE_FILES)
    message(FATAL_ERROR "WriteSha256Sums: CPack made no package")
endif()
if(NOT CPACK_PACKAGE_DIRECTORY)
    message(FATAL_ERROR "WriteSha256Sums: CPack names no package folder")
endif()
set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${package} NAME)
    file(SHA256 ${package} hash)
    string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${sums}")
message(STATUS "Checksums written to ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS")
