# Run by cpack after it has staged the install and before it packs the .deb: gives the
# staged files the layout Debian asks of a package. The source install keeps its own
# (LICENSE and NOTICE, a plain manual page), which /usr/local expects.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/voxibar")
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# A package whose changelog does not name its version is an old changelog.
file(STRINGS "${CPACK_VOXIBAR_DEBIAN_DIR}/changelog" latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^voxibar \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog's latest entry is not version "
                      "${CPACK_PACKAGE_VERSION}: ${latest}")
endif()

function(gzip_in_place file)
  # -n: no name or time stamp inside, so the same sources give the same package.
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
  file(CHMOD "${file}.gz" PERMISSIONS ${readable})
endfunction()

gzip_in_place("${root}/share/man/man1/voxibar.1")

# The copyright file holds the licences and points to /usr/share/common-licenses.
file(REMOVE "${doc}/LICENSE")
file(COPY "${CPACK_VOXIBAR_DEBIAN_DIR}/copyright" DESTINATION "${doc}" FILE_PERMISSIONS ${readable})
file(COPY "${CPACK_VOXIBAR_DEBIAN_DIR}/changelog" DESTINATION "${doc}" FILE_PERMISSIONS ${readable})
gzip_in_place("${doc}/changelog")

set(overrides "${root}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(CHMOD "${root}/share/lintian" "${overrides}" PERMISSIONS ${readable} OWNER_EXECUTE
     GROUP_EXECUTE WORLD_EXECUTE)
file(COPY_FILE "${CPACK_VOXIBAR_DEBIAN_DIR}/lintian-overrides" "${overrides}/voxibar")
file(CHMOD "${overrides}/voxibar" PERMISSIONS ${readable})

# What the linker and the compilers leave in .comment serves no one at run time.
execute_process(COMMAND "${CPACK_VOXIBAR_OBJCOPY}" --remove-section=.comment
                        "${root}/bin/voxibar" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objcopy ${root}/bin/voxibar failed")
endif()
