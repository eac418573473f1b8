# The web page: the game as shoucheng.js and shoucheng.wasm, its assets packed in shoucheng.data, and
# the page around them, all in one folder (site/) that any static web server can serve.
set(SC_WEB_BUILT_ASSETS "" CACHE PATH "The desktop build's generated assets (its assets/ folder)")
set(SC_WEB_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH
    "The font packed into the page when the assets bring none")
set(SC_WEB_SITE ${CMAKE_BINARY_DIR}/site)

set(web_packed "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
if(SC_WEB_BUILT_ASSETS AND EXISTS "${SC_WEB_BUILT_ASSETS}")
  list(APPEND web_packed "SHELL:--preload-file ${SC_WEB_BUILT_ASSETS}@/built-assets")
  file(GLOB_RECURSE web_built_files CONFIGURE_DEPENDS ${SC_WEB_BUILT_ASSETS}/*)
  list(APPEND web_asset_files ${web_built_files})
else()
  message(WARNING "SC_WEB_BUILT_ASSETS is not set: the page has no generated assets (no sounds)")
endif()
# The page needs a CJK font of its own: the one among the assets, else SC_WEB_FONT.
set(web_fonts ${web_asset_files})
list(FILTER web_fonts INCLUDE REGEX "\\.(ttf|otf|ttc)$")
set(SC_WEB_FONT_SETTING "")
if(NOT web_fonts)
  if(NOT EXISTS "${SC_WEB_FONT}")
    message(FATAL_ERROR "the assets bring no font and SC_WEB_FONT (${SC_WEB_FONT}) does not exist")
  endif()
  get_filename_component(web_font_name "${SC_WEB_FONT}" NAME)
  list(APPEND web_packed "SHELL:--preload-file ${SC_WEB_FONT}@/fonts/${web_font_name}")
  list(APPEND web_asset_files "${SC_WEB_FONT}")
  set(SC_WEB_FONT_SETTING "/fonts/${web_font_name}")
endif()
configure_file(${CMAKE_SOURCE_DIR}/web/settings.js.in ${CMAKE_BINARY_DIR}/web-settings.js @ONLY)

set_target_properties(shoucheng PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SC_WEB_SITE})
target_link_options(shoucheng PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sMAX_WEBGL_VERSION=2
  # SDL's own JavaScript calls these.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-js-functions.json
  "SHELL:--pre-js ${CMAKE_BINARY_DIR}/web-settings.js" "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
  ${web_packed})
set_property(TARGET shoucheng APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_BINARY_DIR}/web-settings.js ${web_asset_files})
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${SC_WEB_SITE}/index.html COPYONLY)
