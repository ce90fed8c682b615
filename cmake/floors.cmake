# The floors of the program, top to bottom. A library may include its own
# headers and those of libraries on lower floors, and it links exactly the
# libraries whose headers it includes; libraries on the same floor (heat and
# mechanics, say) never include each other. Anything else fails the build,
# so that a wrong edge is caught where it is written, not when some host
# later fails to link.
set(LAB_FLOORS
  "lab_labkit"
  "lab_app_qt lab_app_web lab_app_win32 lab_authoring"
  "lab_qt_gui lab_scene_json"
  "lab_app"
  "lab_interaction"
  "lab_heat lab_mechanics lab_scene"
  "lab_render"
  "lab_document"
  "lab_platform"
)

# Writes what the check needs to know of every library on the floors (its
# folder, sources, direct links and floor) and adds a target that checks the
# includes before any of them is compiled. Call it once every library exists.
function(lab_check_floors)
  set(data "")
  list(LENGTH LAB_FLOORS count)
  set(rank ${count})
  set(checked "")
  foreach(floor IN LISTS LAB_FLOORS)
    math(EXPR rank "${rank} - 1")
    separate_arguments(targets UNIX_COMMAND "${floor}")
    foreach(target IN LISTS targets)
      if(NOT TARGET ${target})
        continue()
      endif()
      get_target_property(dir ${target} SOURCE_DIR)
      get_target_property(sources ${target} SOURCES)
      get_target_property(links ${target} LINK_LIBRARIES)
      set(labLinks "")
      foreach(link IN LISTS links)
        if(link MATCHES "^lab_")
          list(APPEND labLinks ${link})
        endif()
      endforeach()
      set(files "")
      foreach(source IN LISTS sources)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
        list(APPEND files ${path})
      endforeach()
      string(REPLACE ";" "," files "${files}")
      string(REPLACE ";" "," labLinks "${labLinks}")
      string(APPEND data "${target}|${rank}|${dir}|${files}|${labLinks}\n")
      list(APPEND checked ${target})
    endforeach()
  endforeach()
  set(dataFile ${CMAKE_BINARY_DIR}/floors.txt)
  file(WRITE ${dataFile} "${data}")
  add_custom_target(lab_floors ALL
    COMMAND ${CMAKE_COMMAND} -DFLOORS=${dataFile} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_floors.cmake
    COMMENT "Checking the floors' includes"
    VERBATIM)
  foreach(target IN LISTS checked)
    add_dependencies(${target} lab_floors)
  endforeach()
endfunction()
