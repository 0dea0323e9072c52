# The sharp package, beside the package: the same pictures drawn at 1.69
# pixels a point (1920 / 1136), which the desktop's videos bigger than the
# design draw from (lanehop --video-size 1080x1920). Each keeps its size in
# points (pixels_per_point.txt); every other file of it (sounds, fonts) is a
# link to the package's own. The browser's package is made without it.
set(LANEHOP_SHARP_PACKAGE_DIR ${LANEHOP_PACKAGE_DIR}-sharp)
set(SHARP_PICTURES_STAMP ${CMAKE_BINARY_DIR}/pictures_sharp.stamp)
add_custom_command(
  OUTPUT ${SHARP_PICTURES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LANEHOP_SHARP_PACKAGE_DIR}
  COMMAND baker ${LANEHOP_SHARP_PACKAGE_DIR} ${PICTURES_LIST} - 1.69
  COMMAND ${CMAKE_COMMAND} -E touch ${SHARP_PICTURES_STAMP}
  DEPENDS baker ${BAKER_SOURCE_FILES} ${PICTURES_LIST} ${PROJECT_SOURCE_DIR}/game/ride/vehicle_catalogue.h
  COMMENT "Baking the sharp pictures"
  VERBATIM)
add_custom_target(package_sharp_pictures DEPENDS ${SHARP_PICTURES_STAMP})
add_custom_target(package_sharp ALL
  COMMAND ${CMAKE_COMMAND} -DPACKAGE=${LANEHOP_PACKAGE_DIR} -DSHARP=${LANEHOP_SHARP_PACKAGE_DIR}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/link_package.cmake
  VERBATIM)
add_dependencies(package_sharp package_sharp_pictures package_pictures)
add_dependencies(package_sharp package_audio_fonts)
install(DIRECTORY ${LANEHOP_SHARP_PACKAGE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lanehop/package-sharp)
add_dependencies(package package_sharp)
