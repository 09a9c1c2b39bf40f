# Sources that compile alone instead of in a unity batch: each has a name in its anonymous
# namespace (a helper, a row type, a table) that another source of its target defines too.
# A file leaves this list once its local names are its own; a new clash shows as a
# "redefinition" error in a unity_*.cxx file and is mended by renaming, or listed here.
set(quendo_unity_exclusions
  tests/platform/CopyDisastersTest.cpp
  tests/browser/fileops/PaneTransfersTest.cpp
  src/browser/views/FileListView.cpp
  src/browser/panes/views/TransferStrip.cpp
  src/browser/preview/views/PeekStage.cpp
  src/browser/panes/views/PathBar.cpp
  src/browser/panes/views/LayoutPicker.cpp
  src/browser/fileops/views/TidySheet.cpp
  src/browser/fileops/FileNames.cpp
  src/browser/menus/QuickBar.cpp
  src/browser/search/views/SwitcherCells.cpp
  src/browser/menus/QuickActions.cpp
  src/browser/fileops/TidyPlan.cpp
  src/browser/fileops/PaneTransfers.cpp
  src/browser/fileops/PaneItemActions.cpp
  src/browser/fileops/DriveEject.cpp
  src/app/FileCommandsNavigation.cpp
  src/app/ToolbarButtons.cpp
  src/app/WindowTitles.cpp
  src/browser/fileops/FileTransfer.cpp
  src/browser/fileops/NewFolder.cpp
  src/browser/model/DirectoryModelSymbols.cpp
  src/browser/model/DirectoryModelToasts.cpp
  src/browser/model/OperationUndo.cpp
  src/browser/panes/Panes.cpp
  src/browser/panes/SavedLayouts.cpp
  src/browser/views/PaneActions.cpp
  src/browser/views/StatusTexts.cpp
  src/platform/Defaults.cpp
  src/platform/FileCategory.cpp
  src/platform/Listing.cpp
  src/platform/Mover.cpp
  src/platform/Opener.cpp
  src/platform/SortKeys.cpp
  src/platform/SymbolTable.cpp
  src/platform/Symbols.cpp
  src/platform/Trash.cpp
  src/settings/AppTheme.cpp
  src/settings/AppearanceChoice.cpp
  src/settings/ClickSound.cpp
  src/settings/FolderStyle.cpp
  src/settings/IconSize.cpp
  src/settings/MotionStyle.cpp
  src/settings/PaneArrangement.cpp
  src/settings/PathQuoting.cpp
  src/settings/ShortcutAction.cpp
  src/settings/SidebarSize.cpp
  src/settings/SidebarTool.cpp
  src/settings/ThemePalette.cpp
  src/settings/views/ToastView.cpp
  src/browser/search/views/QuickSwitcherView.cpp
  src/app/window/DraftCard.cpp
  tests/app/DetailRoutingTest.cpp
  tests/app/WindowTitlesTest.cpp
  tests/browser/fileops/FileTrashTest.cpp
  tests/platform/MoverTest.cpp
  tests/platform/TrashTest.cpp
  tests/settings/StoredRecordsTest.cpp
)
# The saved-links feature's sources each keep their small helpers to themselves.
file(GLOB_RECURSE quendo_bookmarks_sources RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/src/bookmarks/*.cpp ${CMAKE_SOURCE_DIR}/tests/bookmarks/*.cpp)
list(APPEND quendo_unity_exclusions ${quendo_bookmarks_sources})
list(TRANSFORM quendo_unity_exclusions PREPEND ${CMAKE_SOURCE_DIR}/)
set_source_files_properties(${quendo_unity_exclusions}
  DIRECTORY ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
