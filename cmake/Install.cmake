# Installing: the four programs in one program folder (each finds its siblings beside its own
# file), links to the two that users start in bin/, desktop entries and icons; CPack makes a
# Debian package of the same.

set(TEV_PROGRAM_DIR lib/tev-editor)

install(TARGETS TevEditor2 TevEditor TevGrep TevUnInstall RUNTIME DESTINATION ${TEV_PROGRAM_DIR})
foreach(program TevEditor TevGrep)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(REMOVE \"\${bin}/${program}\")
    file(CREATE_LINK \"../${TEV_PROGRAM_DIR}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
  ")
endforeach()
# The default toolbars and shortcuts, which the editor reads from its program folder.
install(FILES data/TevDefault.ini DESTINATION ${TEV_PROGRAM_DIR} OPTIONAL)
install(FILES packaging/tev-editor.desktop packaging/tev-grep.desktop
        DESTINATION share/applications)
install(FILES packaging/tev-editor.svg packaging/tev-grep.svg
        DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tev-editor)
set(CPACK_PACKAGE_VENDOR "Kesto")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese text editor with a grep tool")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TevEditor developers")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6, libqt6printsupport6, libqt6network6, qt6-qpa-plugins, libsqlite3-0, libfontconfig1, libx11-6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libonig5, fonts-noto-cjk, xdg-utils")
include(CPack)
