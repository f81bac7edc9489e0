# The layers of the code, lowest first. Each layer is one object library (registrations made by
# static initialisers are never dropped by the linker) and compiles against an include root of its
# own that holds only itself and the layers below it, so an include that points up (content/
# reaching the state machine in core/flow, say) fails to compile: "No such file or directory".
# docs/architecture.md says what each layer holds and where a new subsystem goes.
#
# A layer is "name:folder". The core layer is core/ without the folders that are layers of their
# own (core/pause, core/flow); its include root links every other entry of core/ one by one.
set(VELMORA_LAYERS
  platform:platform
  core:core
  input:input
  camera:camera
  content:content
  timeline:timeline
  pause:core/pause
  tracks:tracks
  effects:effects
  interactivity:interactivity
  ui:ui
  audio:audio
  devtools:devtools
  flow:core/flow)

set(VELMORA_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
set(VELMORA_SYSTEM_LIBRARIES)

# Precompiled standard and third-party headers: the same few heavy headers are parsed by almost
# every translation unit otherwise.
function(velmora_precompile target)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <cstdint> <functional> <memory> <optional> <string> <string_view> <unordered_map>
    <utility> <vector> <fmt/format.h>)
endfunction()

# Links an entry of the source tree into a layer's include root.
function(velmora_layer_link root relative)
  get_filename_component(parent ${root}/${relative} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${relative})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${relative} ${root}/${relative} SYMBOLIC)
  endif()
endfunction()

set(visible)  # folders of the layers defined so far (what the next layer may include)
foreach(entry ${VELMORA_LAYERS})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 layer)
  list(GET parts 1 folder)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${folder})
    continue()
  endif()
  list(APPEND visible ${folder})

  # The include root: the layer itself and everything below it.
  set(root ${VELMORA_LAYER_ROOTS}/${layer})
  file(REMOVE_RECURSE ${root})
  foreach(f ${visible})
    if(f STREQUAL "core")
      file(GLOB core_entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/core
           ${CMAKE_SOURCE_DIR}/core/*)
      list(REMOVE_ITEM core_entries pause flow)
      foreach(e ${core_entries})
        velmora_layer_link(${root} core/${e})
      endforeach()
    else()
      velmora_layer_link(${root} ${f})
    endif()
  endforeach()

  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(layer STREQUAL "core")
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/core/(pause|flow)/")
  endif()
  # The desktop window links SDL and OpenGL: a library of its own (CMakeLists.txt), so nothing else
  # of the engine needs them.
  if(layer STREQUAL "platform")
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/platform/window/")
  endif()
  set(lib velmora_${layer})
  if(srcs)
    add_library(${lib} OBJECT ${srcs})
    target_link_libraries(${lib} PUBLIC velmora_options)
    target_include_directories(${lib} PRIVATE ${root})
    velmora_precompile(${lib})
  else()
    add_library(${lib} INTERFACE)
    target_link_libraries(${lib} INTERFACE velmora_options)
  endif()
  if(NOT layer STREQUAL "platform")
    list(APPEND VELMORA_SYSTEM_LIBRARIES ${lib})
  endif()
endforeach()
set(VELMORA_SYSTEM_LIBRARIES velmora_platform ${VELMORA_SYSTEM_LIBRARIES})
