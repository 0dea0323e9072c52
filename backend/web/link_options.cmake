# How em++ links the browser build: what the page needs of emscripten's
# runtime. The package is not linked in: the page fetches it in parts
# (page/files.js; scripts/web-package.py makes them).
set(WEB_PAGE ${CMAKE_CURRENT_LIST_DIR}/page)
target_link_options(backend_web INTERFACE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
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
  --pre-js ${WEB_PAGE}/files.js)
set_property(TARGET backend_web APPEND PROPERTY INTERFACE_LINK_DEPENDS
  ${WEB_PAGE}/shell.html ${WEB_PAGE}/files.js ${WEB_PAGE}/library_funcs.json)
