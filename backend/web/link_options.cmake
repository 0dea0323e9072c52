# How em++ links the browser build: what the page and its video worker need
# of emscripten's runtime. The package is not linked in: the page fetches it
# in parts (page/files.js; scripts/web-package.py makes them), and the video
# worker fetches the same parts (page/video_worker.js).
set(WEB_PAGE ${CMAKE_CURRENT_LIST_DIR}/page)
target_link_options(lanehop PRIVATE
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
  # SDL's drawing uses no WebGL extension: enabling every one the browser
  # offers, as emscripten does by default, took a fifth of the start-up.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  --shell-file ${WEB_PAGE}/shell.html
  --pre-js ${WEB_PAGE}/files.js)
set_property(TARGET lanehop APPEND PROPERTY LINK_DEPENDS
  ${WEB_PAGE}/shell.html ${WEB_PAGE}/files.js ${WEB_PAGE}/library_funcs.json)

# The video worker's program: no page around it, its canvas an
# OffscreenCanvas (video_canvas.js stands in for what SDL would ask of a
# page), called frame by frame by page/video_worker.js.
target_link_options(lanehop-video PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=worker
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sFORCE_FILESYSTEM=1
  -sMODULARIZE=1
  -sEXPORT_NAME=LanehopVideo
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_lanehop_video_open,_lanehop_video_step,_lanehop_video_sounds_needed,_lanehop_video_give_sound,_lanehop_video_mix,_lanehop_video_sound,_lanehop_video_error
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,FS
  --js-library ${WEB_PAGE}/video_canvas.js)
set_property(TARGET lanehop-video APPEND PROPERTY LINK_DEPENDS ${WEB_PAGE}/video_canvas.js)
