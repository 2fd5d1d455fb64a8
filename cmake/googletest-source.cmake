# GoogleTest for a cross build: Debian's googletest source, built with the target's
# compiler, offering the same targets the installed package does.
set(DAXO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source folder")
if(NOT EXISTS ${DAXO_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest source in ${DAXO_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)  # keeps it out of the package
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)  # it uses the system's threads on Windows
add_subdirectory(${DAXO_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main)
  # Not our code: its warnings are not our errors, in its files or in its macros
  # (as for the installed package, whose headers are system headers).
  target_compile_options(${t} PRIVATE -Wno-error)
  set_target_properties(${t} PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES $<TARGET_PROPERTY:${t},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
# Newer sources name them GTest::… themselves.
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
