# Install layout: the program's folder is <prefix>/lib/pelmo, holding the
# executables and the manual; <prefix>/bin only carries links into it. The
# program names its data folder after its own folder, so that folder must stay
# "pelmo" (and must not be the multiarch lib directory of GNUInstallDirs).
include(GNUInstallDirs)

set(PELMO_INSTALL_PROGRAMDIR lib/pelmo)
set(PELMO_ASSETS_DIR ${PROJECT_SOURCE_DIR}/assets)

# Links <bindir>/<name> -> ../lib/pelmo/<name>. The link is relative so that the
# tree can be moved (DESTDIR staging, packaging) and made at install time
# because the prefix may be given only then (cmake --install --prefix).
function(pelmo_install_bin_link name)
    file(RELATIVE_PATH target /root/${CMAKE_INSTALL_BINDIR}
        /root/${PELMO_INSTALL_PROGRAMDIR}/${name})
    install(CODE "
        set(link \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\")
        message(STATUS \"Installing: \$ENV{DESTDIR}\${link} -> ${target}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK \"${target}\" \"\$ENV{DESTDIR}\${link}\" SYMBOLIC)
        # The manifest lists paths without DESTDIR, as CMake's own entries do.
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
    ")
endfunction()

foreach(program IN ITEMS pelmo pelmo-send)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${PELMO_INSTALL_PROGRAMDIR})
        pelmo_install_bin_link(${program})
    endif()
endforeach()

# Written separately from the program; a tree without it still installs.
install(FILES ${PELMO_ASSETS_DIR}/pelmo.htm ${PELMO_ASSETS_DIR}/pelmo-calibration.png
    ${PELMO_ASSETS_DIR}/pelmo-calibrate-panel.png ${PELMO_ASSETS_DIR}/pelmo-calibrate-photo.jpg
    ${PELMO_ASSETS_DIR}/pelmo-calibrate-result.png
    DESTINATION ${PELMO_INSTALL_PROGRAMDIR} OPTIONAL)

# Software centres match the AppStream component to the desktop entry by name,
# so both carry the component id.
set(PELMO_APP_ID io.github.pelmora.pelmora)
install(FILES ${PELMO_ASSETS_DIR}/${PELMO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PELMO_ASSETS_DIR}/${PELMO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    install(FILES ${PELMO_ASSETS_DIR}/app/pelmora-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME pelmora.png)
endforeach()
install(FILES ${PELMO_ASSETS_DIR}/app/pelmora.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

include(${CMAKE_CURRENT_LIST_DIR}/docs.cmake)

# Everything the rules above install, and nothing else: what "./run.sh install" and
# the package build, without the tests and benchmarks.
add_custom_target(pelmo_installed)
foreach(target IN ITEMS pelmo pelmo-send pelmo_docs)
    if(TARGET ${target})
        add_dependencies(pelmo_installed ${target})
    endif()
endforeach()

if(NOT TARGET uninstall)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in
        ${CMAKE_BINARY_DIR}/cmake_uninstall.cmake @ONLY)
    add_custom_target(uninstall
        COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/cmake_uninstall.cmake
        COMMENT "Removing the installed files listed in install_manifest.txt")
endif()
