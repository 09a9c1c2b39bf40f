# Fails when a source includes a header of a layer above its own, or of another folder on its
# own layer. The layers, from the bottom: platform, settings, browser, app, then the pages in
# their own order: bookmarks; workspaces (which file bookmarks); the shelf, Home and the tools
# (which reach workspaces); About, the tour and the desktop integration (which show or serve
# the pages below); the welcome (which plays the tour). Folders on one layer never include each
# other, so no two folders can include each other. The program's start-up (app/main.cpp) puts
# everything together and may include any layer. quendo-share (share/) is a program of its own.
# The media library (media/) implements the tables the platform and the browser open at run
# time, so it sits above them, beside app. The picture metadata library (exif/) implements
# the table the platform opens, so it sits just above it.
set(layer_0 platform)
set(layer_1 settings exif)
set(layer_2 browser)
set(layer_3 app media)
set(layer_4 bookmarks)
set(layer_5 workspaces)
set(layer_6 shelf home tools)
set(layer_7 about tour integration)
set(layer_8 welcome)
set(layer_9 share)
set(top_layer 9)

function(layer_rank folder out)
  set(rank -1)
  foreach(index RANGE ${top_layer})
    list(FIND layer_${index} ${folder} found)
    if(NOT found EQUAL -1)
      set(rank ${index})
      break()
    endif()
  endforeach()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(FILTER sources EXCLUDE REGEX "^app/main\\.cpp$")
set(bad "")
set(checked 0)
foreach(source ${sources})
  string(REGEX REPLACE "/.*" "" folder "${source}")
  layer_rank(${folder} own)
  if(own EQUAL -1)
    list(APPEND bad "${source}: in no layer (add its folder to cmake/CheckLayersImportDownward.cmake)")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" target "${line}")
    layer_rank(${target} rank)
    math(EXPR checked "${checked} + 1")
    string(STRIP "${line}" line)
    if(rank GREATER own)
      list(APPEND bad "${source}: ${line} (a layer above)")
    elseif(rank EQUAL own AND NOT target STREQUAL folder)
      list(APPEND bad "${source}: ${line} (beside it on its layer)")
    endif()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(NOTICE "${bad}")
  message(FATAL_ERROR "includes run up or across the layers: move the shared type down, or pass the lower "
                      "layer an interface or a callback")
endif()
message(STATUS "${checked} includes run downward")
