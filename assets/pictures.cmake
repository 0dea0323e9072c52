# Pictures: the baker draws every picture of assets/pictures.txt into the
# package. The stamp makes the bake re-run only when the baker or the list
# changes. The contact sheet stays beside the package, for review only.
set(PICTURES_STAMP ${CMAKE_BINARY_DIR}/pictures.stamp)
set(PICTURES_LIST ${CMAKE_CURRENT_SOURCE_DIR}/pictures.txt)
file(GLOB BAKER_SOURCE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/baker/*.cpp ${PROJECT_SOURCE_DIR}/tools/baker/*.h)
add_custom_command(
  OUTPUT ${PICTURES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LANEHOP_PACKAGE_DIR}
  COMMAND baker ${LANEHOP_PACKAGE_DIR} ${PICTURES_LIST} ${CMAKE_BINARY_DIR}/contact_sheet.png
  COMMAND ${CMAKE_COMMAND} -E touch ${PICTURES_STAMP}
  DEPENDS baker ${BAKER_SOURCE_FILES} ${PICTURES_LIST} ${PROJECT_SOURCE_DIR}/game/ride/vehicle_catalogue.h
  COMMENT "Baking the pictures"
  VERBATIM)
add_custom_target(package_pictures DEPENDS ${PICTURES_STAMP})

