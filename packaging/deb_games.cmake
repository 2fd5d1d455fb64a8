# Run by CPack on the staged package. Debian keeps a game's command in /usr/games
# (policy 11.11), where `cmake --install` puts it in bin/, on every user's PATH.
set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(MAKE_DIRECTORY ${staged}/games)
file(RENAME ${staged}/bin/daxo ${staged}/games/daxo)
file(GLOB left ${staged}/bin/*)
if(left)
  message(FATAL_ERROR "more than the daxo command in bin/: ${left}")
endif()
file(REMOVE_RECURSE ${staged}/bin)
# CPack's strip leaves the compiler's name and version in .comment, which nothing reads.
execute_process(COMMAND ${CPACK_DAXO_STRIP} --remove-section=.comment ${staged}/${CPACK_DAXO_PROGRAM} COMMAND_ERROR_IS_FATAL ANY)
