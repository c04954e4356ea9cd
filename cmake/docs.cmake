# Manual pages and the files of <datadir>/doc/pelmora. Debian wants manual pages
# and changelogs gzipped at maximum compression; -n leaves out the name and time
# stamp so that two builds of one source give the same files.
find_program(PELMO_GZIP gzip REQUIRED)

set(PELMO_DOCS_DIR ${PROJECT_SOURCE_DIR}/docs)
set(PELMO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PELMO_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/pelmora)
set(PELMO_GZIPPED_DIR ${CMAKE_BINARY_DIR}/gzipped)

# pelmo_gzip(SOURCE OUTPUT_NAME): <build>/gzipped/OUTPUT_NAME is SOURCE gzipped.
set(pelmo_gzipped_files)
function(pelmo_gzip source output_name)
    set(output ${PELMO_GZIPPED_DIR}/${output_name})
    get_filename_component(dir ${output} DIRECTORY)
    get_filename_component(plain ${output} NAME_WLE)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/${plain}
        COMMAND ${PELMO_GZIP} -9nf ${dir}/${plain}
        DEPENDS ${source}
        VERBATIM)
    set(pelmo_gzipped_files ${pelmo_gzipped_files} ${output} PARENT_SCOPE)
endfunction()

# English pages in man1, Japanese ones in ja/man1, for each program that is built.
foreach(program IN ITEMS pelmo pelmo-send)
    if(NOT TARGET ${program})
        continue()
    endif()
    foreach(language IN ITEMS "" ja)
        set(dir man1)
        if(language)
            set(dir ${language}/man1)
        endif()
        pelmo_gzip(${PELMO_DOCS_DIR}/man/${language}/${program}.1 man/${dir}/${program}.1.gz)
        install(FILES ${PELMO_GZIPPED_DIR}/man/${dir}/${program}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/${dir})
    endforeach()
endforeach()

install(FILES ${PELMO_PACKAGING_DIR}/copyright DESTINATION ${PELMO_DOC_INSTALL_DIR})

# The Debian changelog and lintian's overrides describe the package, not the
# program: only the package carries them (component "deb", left out of a plain
# "cmake --install").
pelmo_gzip(${PELMO_PACKAGING_DIR}/changelog changelog.Debian.gz)
install(FILES ${PELMO_GZIPPED_DIR}/changelog.Debian.gz
    DESTINATION ${PELMO_DOC_INSTALL_DIR} COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${PELMO_PACKAGING_DIR}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pelmora
    COMPONENT deb EXCLUDE_FROM_ALL)

add_custom_target(pelmo_docs ALL DEPENDS ${pelmo_gzipped_files})
