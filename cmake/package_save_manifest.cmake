# Run by cpack before it stages the install: remembers the build's install
# manifest (or that there was none), which staging overwrites.
set(saved "${CPACK_PELMO_MANIFEST}.before-package")
file(REMOVE "${saved}" "${saved}.none")
if(EXISTS "${CPACK_PELMO_MANIFEST}")
    file(COPY_FILE "${CPACK_PELMO_MANIFEST}" "${saved}")
else()
    file(TOUCH "${saved}.none")
endif()
