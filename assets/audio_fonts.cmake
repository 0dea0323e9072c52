# Sounds and fonts of the application package: the synth's effects and music,
# flite's voice lines (all MP3 via lame, 44.1 kHz stereo) and two free
# fonts from Debian's font packages, written into ${LANEHOP_PACKAGE_DIR}.
# Re-runs only when the synth, a recipe, the script or a table changes.
set(AUDIO_FONTS_STAMP ${CMAKE_CURRENT_BINARY_DIR}/audio_fonts.stamp)
set(AUDIO_FONTS_TABLES
  ${CMAKE_CURRENT_SOURCE_DIR}/sounds.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/voice_lines.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/loudness.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/fonts.txt)
set(AUDIO_FONTS_SCRIPT ${PROJECT_SOURCE_DIR}/tools/synth/bake_sounds.sh)
file(GLOB SYNTH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/synth/*.cpp ${PROJECT_SOURCE_DIR}/tools/synth/*.h)

add_custom_command(
  OUTPUT ${AUDIO_FONTS_STAMP}
  COMMAND ${AUDIO_FONTS_SCRIPT} $<TARGET_FILE:synth> ${CMAKE_CURRENT_SOURCE_DIR}
          ${LANEHOP_PACKAGE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/audio_work
  COMMAND ${CMAKE_COMMAND} -E touch ${AUDIO_FONTS_STAMP}
  DEPENDS synth ${SYNTH_SOURCES} ${AUDIO_FONTS_SCRIPT} ${AUDIO_FONTS_TABLES}
  COMMENT "Baking sounds and fonts into ${LANEHOP_PACKAGE_DIR}"
  VERBATIM)
add_custom_target(package_audio_fonts DEPENDS ${AUDIO_FONTS_STAMP})
