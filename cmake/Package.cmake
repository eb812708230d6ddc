# What `cmake --install` puts under the prefix, and the Debian package CPack builds from it
# (`cpack -G DEB` in a build folder; tools/package makes a release build and runs it).
include(GNUInstallDirs)

set(QUILLET_MAINTAINER "The Quillet developers at Ashgrove <quillet@ashgrove.invalid>")
set(QUILLET_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillet)
set(QUILLET_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)

# Debian keeps a package's documents compressed, reproducibly (no name or time in the header).
find_program(GZIP_PROGRAM gzip REQUIRED)
function(quillet_gzip SOURCE OUTPUT)
    add_custom_command(OUTPUT ${OUTPUT}
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${SOURCE} > ${OUTPUT}
        DEPENDS ${SOURCE} VERBATIM)
endfunction()

# The licence in the machine-readable copyright form: each line indented, empty lines as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QUILLET_LICENSE_LINES)
set(QUILLET_LICENSE_TEXT "")
foreach(LINE IN LISTS QUILLET_LICENSE_LINES)
    if(LINE STREQUAL "")
        string(APPEND QUILLET_LICENSE_TEXT " .\n")
    else()
        string(APPEND QUILLET_LICENSE_TEXT " ${LINE}\n")
    endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/res/debian/copyright.in ${QUILLET_DEBIAN_DIR}/copyright @ONLY)
file(APPEND ${QUILLET_DEBIAN_DIR}/copyright "\nLicense: LicenseRef-Quillet\n${QUILLET_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/res/debian/changelog.in ${QUILLET_DEBIAN_DIR}/changelog @ONLY)

quillet_gzip(${PROJECT_SOURCE_DIR}/docs/quillet.1 ${QUILLET_DEBIAN_DIR}/quillet.1.gz)
quillet_gzip(${QUILLET_DEBIAN_DIR}/changelog ${QUILLET_DEBIAN_DIR}/changelog.gz)
add_custom_target(quillet_docs ALL
    DEPENDS ${QUILLET_DEBIAN_DIR}/quillet.1.gz ${QUILLET_DEBIAN_DIR}/changelog.gz)

install(FILES ${PROJECT_SOURCE_DIR}/res/quillet.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/quillet.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/res/io.github.ashgrove.Quillet.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUILLET_DEBIAN_DIR}/quillet.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/res/completion/quillet.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quillet)
install(FILES ${PROJECT_SOURCE_DIR}/res/completion/_quillet
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
# Register Shell Extension copies these from share/quillet/integration/ beside the program.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/integration/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quillet/integration
        PATTERN nautilus-script PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The about box opens share/doc/quillet/manual.html beside the program.
install(FILES ${PROJECT_SOURCE_DIR}/docs/manual.html DESTINATION ${QUILLET_DOC_DIR})
install(FILES ${QUILLET_DEBIAN_DIR}/copyright DESTINATION ${QUILLET_DOC_DIR})
# A native package (a version without a Debian revision) names it changelog.gz.
install(FILES ${QUILLET_DEBIAN_DIR}/changelog.gz DESTINATION ${QUILLET_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Ashgrove)
set(CPACK_PACKAGE_CONTACT ${QUILLET_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rename many files at once by editing their names as text")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILLET_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/ashgrove/quillet")
# Qt's SVG plugins are loaded at run time, so the library scan cannot see them; without them
# the toolbar and the program have no images. The scan's list is added to this one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# The Wayland plugin is loaded at run time too, but X11 desktops do without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Quillet shows the plain files of a folder as the lines of a text editor, with
a margin that keeps each file's name as it was read. Edit the lines by typing,
with case commands, line numbering, keystroke macros replayed on every line,
or Dided Edoved, a small BASIC-like script language run once per name; Apply
renames every changed file, and Undo Last Written Changes reverses the batch.
No rename ever replaces an existing file. A command-line mode runs scripts
over names or folders without a window.")
include(CPack)
