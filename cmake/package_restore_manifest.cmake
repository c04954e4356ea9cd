# Run by cpack after staging: puts back the manifest of the last real install
# and drops the one the package-only component left.
get_filename_component(build_dir "${CPACK_PELMO_MANIFEST}" DIRECTORY)
file(REMOVE "${build_dir}/install_manifest_deb.txt")
set(saved "${CPACK_PELMO_MANIFEST}.before-package")
if(EXISTS "${saved}")
    file(RENAME "${saved}" "${CPACK_PELMO_MANIFEST}")
elseif(EXISTS "${saved}.none")
    file(REMOVE "${CPACK_PELMO_MANIFEST}" "${saved}.none")
endif()
