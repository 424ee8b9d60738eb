# Installing: the four programs in one program folder (each finds its siblings beside its own
# file), links to them in bin/, desktop entries, icons, manual pages and AppStream metadata;
# CPack makes a Debian package of the same.

set(TEV_PROGRAM_DIR lib/tev-editor)
set(TEV_RELEASE_DATE 2026-12-14)
set(TEV_RELEASE_DATE_RFC2822 "Mon, 14 Dec 2026 00:00:00 +0000")
set(TEV_PACKAGE_MAINTAINER "TevEditor developers <tev-editor@example.org>"
    CACHE STRING "Name and mail address of the package's maintainer")
set(TEV_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)

# Folders made by the install have the usual modes whatever the umask of the one who installs
# or packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TEV_PROGRAMS TevEditor2 TevEditor TevGrep TevUnInstall)

# Debian's hardening, as dpkg-buildflags gives it with hardening=+all, for the programs and
# every layer built into them: stack protection, format checks, relocations read-only and
# bound at start, and checked string and memory functions where the build optimises (the
# checks need the optimiser; a sanitizer build checks those calls itself).
set(TEV_HARDENING_COMPILE -fstack-protector-strong -Wformat -Werror=format-security)
if(NOT TEV_SANITIZE)
  list(APPEND TEV_HARDENING_COMPILE $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
function(tev_harden target)
  get_property(done GLOBAL PROPERTY TEV_HARDENED_${target})
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY TEV_HARDENED_${target} TRUE)
  target_compile_options(${target} PRIVATE ${TEV_HARDENING_COMPILE})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL EXECUTABLE)
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(library MATCHES "^tev_" AND TARGET ${library})
      get_target_property(library_type ${library} TYPE)
      if(NOT library_type STREQUAL INTERFACE_LIBRARY)
        tev_harden(${library})
      endif()
    endif()
  endforeach()
endfunction()
foreach(program IN LISTS TEV_PROGRAMS)
  tev_harden(${program})
endforeach()

install(TARGETS ${TEV_PROGRAMS} RUNTIME DESTINATION ${TEV_PROGRAM_DIR})
# The compiler's notes are no part of a program, and Debian ships none (as dh_strip does).
foreach(program IN LISTS TEV_PROGRAMS)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TEV_PROGRAM_DIR}/${program}\"
                COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
# Each program is a command its manual page describes. The links are made in the build tree
# and installed as files, so that the install manifest names them and an uninstall from it
# removes them.
file(MAKE_DIRECTORY ${TEV_PACKAGING_DIR}/bin)
foreach(program IN LISTS TEV_PROGRAMS)
  file(CREATE_LINK ../${TEV_PROGRAM_DIR}/${program} ${TEV_PACKAGING_DIR}/bin/${program} SYMBOLIC)
  install(FILES ${TEV_PACKAGING_DIR}/bin/${program} DESTINATION bin)
endforeach()
# The default toolbars and shortcuts, which the editor reads from its program folder.
install(FILES data/TevDefault.ini DESTINATION ${TEV_PROGRAM_DIR} OPTIONAL)
install(DIRECTORY data/icons/ DESTINATION ${TEV_PROGRAM_DIR}/icons FILES_MATCHING PATTERN "*.svg")
install(FILES packaging/tev-editor.desktop packaging/tev-grep.desktop
        DESTINATION share/applications)
install(FILES packaging/tev-editor.svg packaging/tev-grep.svg
        DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  foreach(icon tev-editor tev-grep)
    install(FILES packaging/icons/${icon}-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
            RENAME ${icon}.png)
  endforeach()
endforeach()

configure_file(packaging/jp.kesto.TevEditor.metainfo.xml
               ${TEV_PACKAGING_DIR}/jp.kesto.TevEditor.metainfo.xml @ONLY)
install(FILES ${TEV_PACKAGING_DIR}/jp.kesto.TevEditor.metainfo.xml DESTINATION share/metainfo)

# Manual pages and the changelog are installed compressed, as Debian keeps them.
configure_file(packaging/changelog.in ${TEV_PACKAGING_DIR}/changelog @ONLY)
configure_file(packaging/copyright ${TEV_PACKAGING_DIR}/copyright @ONLY)
find_program(TEV_GZIP gzip REQUIRED)
set(compressed ${TEV_PACKAGING_DIR}/changelog.gz)
add_custom_command(OUTPUT ${TEV_PACKAGING_DIR}/changelog.gz
                   COMMAND ${TEV_GZIP} -9nc ${TEV_PACKAGING_DIR}/changelog > changelog.gz
                   DEPENDS ${TEV_PACKAGING_DIR}/changelog
                   WORKING_DIRECTORY ${TEV_PACKAGING_DIR} VERBATIM)
foreach(language "" ja)
  foreach(program IN LISTS TEV_PROGRAMS)
    set(page man/${language}/${program}.1)
    string(REPLACE "//" "/" page ${page})
    get_filename_component(folder ${TEV_PACKAGING_DIR}/${page} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${TEV_PACKAGING_DIR}/${page}.gz
                       COMMAND ${TEV_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/${page} > ${page}.gz
                       DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${page}
                       WORKING_DIRECTORY ${TEV_PACKAGING_DIR} VERBATIM)
    list(APPEND compressed ${TEV_PACKAGING_DIR}/${page}.gz)
    if(language STREQUAL "")
      install(FILES ${TEV_PACKAGING_DIR}/${page}.gz DESTINATION share/man/man1)
    else()
      install(FILES ${TEV_PACKAGING_DIR}/${page}.gz DESTINATION share/man/${language}/man1)
    endif()
  endforeach()
endforeach()
add_custom_target(tev_packaging_files ALL DEPENDS ${compressed})
# The run command's build installs and packages too.
add_dependencies(tev_programs tev_packaging_files)
install(FILES ${TEV_PACKAGING_DIR}/copyright ${TEV_PACKAGING_DIR}/changelog.gz
        DESTINATION share/doc/tev-editor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tev-editor)
set(CPACK_PACKAGE_VENDOR "Kesto")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese text editor with a grep tool")
set(CPACK_PACKAGE_DESCRIPTION
    "TevEditor edits Japanese text and program source in Shift-JIS, JIS, EUC-JP,
UTF-8, UTF-16 and UTF-7. It detects the encoding of a file, colours twenty
languages, searches with regular expressions, compares files, prints, records
keyboard macros and opens every file in one running process.

Its grep tool, TevGrep, searches and replaces text across the files of a folder
and converts their encoding, indentation and line ends, with backups.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TEV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link come from dpkg-shlibdeps; the X platform plugin and the SVG
# support of the command icons are loaded at run time, so no linked library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
# Noto CJK for the screen; the IPA fonts for printing, whose glyphs a PDF names rightly.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libonig5, fonts-noto-cjk, fonts-ipafont-gothic, fonts-ipafont-mincho, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pandoc, libreoffice-writer, unrtf")
include(CPack)
