# The assets folder beside the program: everything under assets/launcher is copied, and the
# fonts come from the system's DejaVu fonts.
set(FL3_ASSETS_OUT "${CMAKE_BINARY_DIR}/assets/launcher")
set(FL3_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where the DejaVu fonts are")

file(GLOB_RECURSE FL3_ASSET_FILES CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/assets/launcher"
     "${CMAKE_SOURCE_DIR}/assets/launcher/*")
set(FL3_ASSET_OUTPUTS)
foreach(asset IN LISTS FL3_ASSET_FILES)
  add_custom_command(OUTPUT "${FL3_ASSETS_OUT}/${asset}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/assets/launcher/${asset}"
            "${FL3_ASSETS_OUT}/${asset}"
    DEPENDS "${CMAKE_SOURCE_DIR}/assets/launcher/${asset}" VERBATIM)
  list(APPEND FL3_ASSET_OUTPUTS "${FL3_ASSETS_OUT}/${asset}")
endforeach()

# The title font is the condensed bold face where the system has it (fonts-dejavu-extra): the
# screens' line budgets (the GAME FILES paragraph, the cards' buttons) are set for a condensed face.
set(FL3_TITLE_FONT "DejaVuSans-Bold.ttf")
if(EXISTS "${FL3_FONT_DIR}/DejaVuSansCondensed-Bold.ttf")
  set(FL3_TITLE_FONT "DejaVuSansCondensed-Bold.ttf")
endif()
foreach(pair "font.ttf=${FL3_TITLE_FONT}" "font_body.ttf=DejaVuSans.ttf")
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 target_name)
  list(GET parts 1 source_name)
  add_custom_command(OUTPUT "${FL3_ASSETS_OUT}/${target_name}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${FL3_FONT_DIR}/${source_name}"
            "${FL3_ASSETS_OUT}/${target_name}"
    DEPENDS "${FL3_FONT_DIR}/${source_name}" VERBATIM)
  list(APPEND FL3_ASSET_OUTPUTS "${FL3_ASSETS_OUT}/${target_name}")
endforeach()

add_custom_target(fl3assets ALL DEPENDS ${FL3_ASSET_OUTPUTS})
add_dependencies(fl3launcher fl3assets)
