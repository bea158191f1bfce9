# Fails when a source file includes a folder of a higher layer. Run by the
# build before the layer libraries compile (see the top CMakeLists.txt), and
# by hand: cmake -DVARO_SOURCE_DIR=<repo> -P cmake/CheckLayers.cmake
#
# Layers, lowest first; folders on one line share a layer.
set(rank_service 0)
set(rank_platform 1)
set(rank_widgets 2)
set(rank_printing 3)
set(rank_stations 4)
set(rank_lists 4)
set(rank_picking 4)
set(rank_putaway 4)
set(rank_search 4)
set(rank_app 5)
set(folders service platform widgets printing stations lists picking putaway search app)

if(NOT VARO_SOURCE_DIR)
  message(FATAL_ERROR "VARO_SOURCE_DIR is not set")
endif()

set(faults)
foreach(folder ${folders})
  file(GLOB_RECURSE files ${VARO_SOURCE_DIR}/${folder}/*.cpp ${VARO_SOURCE_DIR}/${folder}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/.*" "\\1" target "${line}")
      if(DEFINED rank_${target} AND rank_${target} GREATER rank_${folder})
        file(RELATIVE_PATH shown ${VARO_SOURCE_DIR} ${file})
        list(APPEND faults "  ${shown} (${folder}) includes ${target}/: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  string(REPLACE ";" "\n" text "${faults}")
  message(FATAL_ERROR "A file includes a higher layer (service < platform < widgets < printing < "
                      "stations, lists, picking, putaway, search < app):\n${text}")
endif()
if(VARO_STAMP)
  file(TOUCH ${VARO_STAMP})
endif()
