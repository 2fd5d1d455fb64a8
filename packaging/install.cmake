# Installing: the program and its five sound files in one folder of their own
# (the game finds its effects beside itself), a `daxo` command on the PATH, the
# desktop entry, the icon and the AppStream metadata.
include(GNUInstallDirs)
set(DAXO_HOME ${CMAKE_INSTALL_LIBDIR}/daxo)
install(TARGETS daxo RUNTIME DESTINATION ${DAXO_HOME})
list(TRANSFORM DAXO_SOUNDS PREPEND ${PROJECT_SOURCE_DIR}/assets/sounds/ OUTPUT_VARIABLE daxo_sound_paths)
install(FILES ${daxo_sound_paths} DESTINATION ${DAXO_HOME})
# A relative link, so the installed tree can be moved or staged with DESTDIR.
file(RELATIVE_PATH daxo_link_target /${CMAKE_INSTALL_BINDIR} /${DAXO_HOME}/daxo)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${daxo_link_target}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/daxo\" SYMBOLIC)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/daxo -> ${daxo_link_target}\")")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/daxo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/io.daxo.daxo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/assets/pictures/icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME daxo.png)

# The manual page, the copyright and the changelog, compressed as Debian wants
# them (they go into the package too).
set(daxo_man ${PROJECT_BINARY_DIR}/daxo.6.gz)
set(daxo_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${daxo_man}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:daxo> -DINPUT=${CMAKE_CURRENT_LIST_DIR}/daxo.6.in
          -DOUTPUT=${daxo_man} -P ${CMAKE_CURRENT_LIST_DIR}/gzip_doc.cmake
  DEPENDS daxo ${CMAKE_CURRENT_LIST_DIR}/daxo.6.in ${CMAKE_CURRENT_LIST_DIR}/gzip_doc.cmake
  VERBATIM)
add_custom_command(OUTPUT ${daxo_changelog}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_LIST_DIR}/changelog -DOUTPUT=${daxo_changelog}
          -P ${CMAKE_CURRENT_LIST_DIR}/gzip_doc.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_CURRENT_LIST_DIR}/gzip_doc.cmake
  VERBATIM)
add_custom_target(daxo_docs ALL DEPENDS ${daxo_man} ${daxo_changelog})
install(FILES ${daxo_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${daxo_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/deb.cmake)
