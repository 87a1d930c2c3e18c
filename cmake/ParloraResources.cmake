# The one resource tree the application and the tests read: build/resources holds links to the
# committed resources/ and everything generated from the sources (pictures from art/, prompt
# sounds, the default book from the demo content). StorageFolders::resourceRoot() finds it
# above build/bin, the tests through PARLORA_RESOURCES_DIR. build/demo is the local school
# server's data, written by democontent.
set(PARLORA_RESOURCE_TREE ${CMAKE_BINARY_DIR}/resources)
file(MAKE_DIRECTORY ${PARLORA_RESOURCE_TREE})
file(GLOB committed_resources RELATIVE ${PROJECT_SOURCE_DIR}/resources ${PROJECT_SOURCE_DIR}/resources/*)
foreach(entry ${committed_resources})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/resources/${entry} ${PARLORA_RESOURCE_TREE}/${entry} SYMBOLIC)
endforeach()

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
file(GLOB art_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/art/*.svg)
set(pictures_stamp ${PARLORA_RESOURCE_TREE}/Pictures/.rendered)
add_custom_command(
  OUTPUT ${pictures_stamp}
  COMMAND ${CMAKE_COMMAND} -DTABLE=${PROJECT_SOURCE_DIR}/art/pictures.json -DART=${PROJECT_SOURCE_DIR}/art
          -DOUT=${PARLORA_RESOURCE_TREE}/Pictures -DRSVG=${RSVG_CONVERT}
          -P ${PROJECT_SOURCE_DIR}/cmake/RenderPictures.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${pictures_stamp}
  DEPENDS ${PROJECT_SOURCE_DIR}/art/pictures.json ${art_sources} ${PROJECT_SOURCE_DIR}/cmake/RenderPictures.cmake
  COMMENT "Rendering the application pictures"
  VERBATIM)

set(prompts_stamp ${PARLORA_RESOURCE_TREE}/wavpath/.made)
add_custom_command(
  OUTPUT ${prompts_stamp}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-prompt-sounds.sh ${PARLORA_RESOURCE_TREE}/wavpath $<TARGET_FILE:packtool>
  COMMAND ${CMAKE_COMMAND} -E touch ${prompts_stamp}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-prompt-sounds.sh packtool
  COMMENT "Speaking the prompt sounds"
  VERBATIM)

set(demo_folder ${CMAKE_BINARY_DIR}/demo)
set(demo_stamp ${CMAKE_BINARY_DIR}/demo.made)
set(demo_description ${PROJECT_SOURCE_DIR}/tools/democontent/demo.json)
add_custom_command(
  OUTPUT ${demo_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${demo_folder}
  # The engines talk on standard output: keep it in a log beside the content.
  COMMAND sh -c "\"$1\" \"$2\" \"$3\" > \"$4\"" democontent $<TARGET_FILE:democontent> ${demo_description}
          ${demo_folder} ${CMAKE_BINARY_DIR}/demo.log
  COMMAND ${CMAKE_COMMAND} -DPICTURES=${PARLORA_RESOURCE_TREE}/Pictures -DDEMO=${demo_folder}
          -P ${PROJECT_SOURCE_DIR}/cmake/PlaceDemoPictures.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${demo_stamp}
  DEPENDS democontent ${demo_description} ${pictures_stamp} ${PROJECT_SOURCE_DIR}/cmake/PlaceDemoPictures.cmake
  COMMENT "Writing the demo lessons"
  VERBATIM)
# The application's share of the demo: the default book, its covers and its ready package.
foreach(entry yuzhuang.txt BookImage DemoPackages)
  file(CREATE_LINK ${demo_folder}/share/${entry} ${PARLORA_RESOURCE_TREE}/${entry} SYMBOLIC)
endforeach()

add_custom_target(parlora_resources ALL DEPENDS ${pictures_stamp} ${prompts_stamp} ${demo_stamp})
