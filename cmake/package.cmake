# The Debian package of what "cmake --install --prefix /usr" installs:
#   cmake --build build --target package  ->  build/pelmora_<version>_<arch>.deb
# It builds only what the package holds (target pelmo_installed), not the tests.
# The Debian version is the newest entry of packaging/changelog.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog pelmo_changelog_top LIMIT_COUNT 1)
if(NOT pelmo_changelog_top MATCHES "^pelmora \\(([^-)]+)-([^)]+)\\)")
    message(FATAL_ERROR "packaging/changelog does not start with a 'pelmora (VERSION-REVISION)' entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(WARNING "packaging/changelog's newest entry is ${CMAKE_MATCH_1}, the project is "
        "${PROJECT_VERSION}: add a changelog entry before packaging")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillon soft")
set(CPACK_PACKAGE_CONTACT "Quillon soft <pelmora@quillonsoft.example.jp>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://quillonsoft.example.jp/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "place a picture on paper or an envelope and print it exactly there")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Shared-library scanning finds Qt's libraries but not what is loaded at run
# time: the image-format and platform plug-ins, libheif (opened when a HEIC or
# AVIF picture comes), and the fonts the Japanese texts are drawn with. The
# README's table of dependencies says why each is there; the package test holds
# the two to the same names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(pelmo_depends qt6-image-formats-plugins qt6-qpa-plugins fonts-noto-cjk)
if(TARGET PkgConfig::LIBHEIF)
    list(APPEND pelmo_depends libheif1)
endif()
list(JOIN pelmo_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The program runs without these, but a Wayland session, Qt's own dialogs in
# Japanese, the manual and home-page buttons (xdg-open), a look at the print
# queue from a terminal and reading the test sheet from a scanner need them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, qt6-translations-l10n, xdg-utils, cups-client, libsane1")

# Everything "cmake --install" installs, and then the package-only component.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")

# Staging the package rewrites the build's install_manifest.txt, which the
# "uninstall" target reads: keep a real install removable across packaging.
set(CPACK_PELMO_MANIFEST ${CMAKE_BINARY_DIR}/install_manifest.txt)
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_save_manifest.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_restore_manifest.cmake)

# CPack's own "package" target would build everything first, tests and
# benchmarks included: its configuration gets another name, so that the target
# below, which builds only what the package holds, can take its place.
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackPelmora.cmake)
include(CPack)
# A build tree configured before still holds CPack's file, which reserves the name.
file(REMOVE ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
add_custom_target(package
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CPACK_OUTPUT_CONFIG_FILE}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Making the Debian package"
    USES_TERMINAL VERBATIM)
add_dependencies(package pelmo_installed)
