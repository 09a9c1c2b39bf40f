# Sources that compile alone instead of in a unity batch. Every source now keeps the names of
# its anonymous namespace to itself, so the list is empty: a new clash shows as a "redefinition"
# or "ambiguous" error in a unity_*.cxx file and is mended by giving the local name a file's own.
set(quendo_unity_exclusions)
# The About window and About This Computer compile alone for now, so that adding them left
# the existing batches (and their cache entries) as they were.
file(GLOB_RECURSE quendo_about_sources RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/about/*.cpp ${CMAKE_SOURCE_DIR}/tests/about/*.cpp)
list(APPEND quendo_unity_exclusions ${quendo_about_sources}
  src/platform/MacDetails.cpp src/platform/MacBattery.cpp src/platform/MacDisplay.cpp
  src/browser/sidebar/AboutMacModel.cpp src/browser/sidebar/MacTexts.cpp src/app/WhatsNewState.cpp)
# Compiles alone so that adding it left the batches after it (and their cache entries) as they were.
list(APPEND quendo_unity_exclusions src/app/window/WindowFit.cpp)
# The C library's calls that tests stall are taken over in an object of their own, linked only
# into the test programs that stall paths.
list(APPEND quendo_unity_exclusions tests/support/StalledPaths.cpp)
list(TRANSFORM quendo_unity_exclusions PREPEND ${CMAKE_SOURCE_DIR}/)
if(quendo_unity_exclusions)
  set_source_files_properties(${quendo_unity_exclusions}
    DIRECTORY ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
