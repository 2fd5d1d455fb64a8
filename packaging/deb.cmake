# `cmake --build <dir> --target package`: daxo_VERSION_ARCH.deb, holding what
# `cmake --install` puts under /usr, but for the command, which goes to /usr/games.
# Its library dependencies are read from the program by dpkg-shlibdeps (dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME daxo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not whatever the builder's umask says.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_games.cmake)
# For the script above.
set(CPACK_DAXO_STRIP ${CMAKE_STRIP})
set(CPACK_DAXO_PROGRAM ${DAXO_HOME}/daxo)
set(CPACK_PACKAGE_CONTACT "DAXO developers <daxo@users.noreply.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The music needs a General MIDI soundfont; the program only finds it at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | fluid-soundfont-gm")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player duel of jumping fighters and curving missiles")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Two players share one keyboard, or play with a game controller each. Each
controls a fighter at one side of the stage: it cannot walk, but it can jump
and fire missiles at the other, straight ones and ones that curve upward or
downward.

Three nested hit zones around a fighter decide the damage, and the outer
ones stop counting as it weakens, so late in a match only well-aimed shots
hurt. The music is General MIDI, played by FluidSynth.
]])
include(CPack)
