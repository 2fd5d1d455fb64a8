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
