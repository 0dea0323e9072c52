# How em++ links the browser build: what the page needs of emscripten's
# runtime, and the package preloaded from a native build tree.
set(WEB_PAGE ${CMAKE_CURRENT_LIST_DIR}/page)
if(NOT IS_DIRECTORY "${LANEHOP_PACKAGE_DIR}")
  message(FATAL_ERROR "LANEHOP_WEB_PACKAGE must name the package folder of a native build")
endif()
target_link_options(backend_web INTERFACE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # SDL's audio calls these two from its own JavaScript; CMake would double
  # the dollar signs of the names, so they come from a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_PAGE}/library_funcs.json
  -sEXPORTED_FUNCTIONS=_main,_lanehop_status
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  -sMINIFY_HTML=0
  --shell-file ${WEB_PAGE}/shell.html
  --pre-js ${WEB_PAGE}/files.js
  --preload-file ${LANEHOP_PACKAGE_DIR}@/package)
set_property(TARGET backend_web APPEND PROPERTY INTERFACE_LINK_DEPENDS
  ${WEB_PAGE}/shell.html ${WEB_PAGE}/files.js ${WEB_PAGE}/library_funcs.json)
