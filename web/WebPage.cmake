# The web page: the game as shoucheng.js and shoucheng.wasm, its assets packed in shoucheng.data (linked
# into page/), and the page around them, all in one folder (site/) that any static web server can serve:
# web/make_site.py gives the game's files hashed names and adds the icons, the manifest, the service
# worker and the compressed copies.
set(SC_WEB_BUILT_ASSETS "" CACHE PATH "The desktop build's generated assets (its assets/ folder)")
set(SC_WEB_LINKED ${CMAKE_BINARY_DIR}/page)
set(SC_WEB_SITE ${CMAKE_BINARY_DIR}/site)

set(web_packed "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
# Of the desktop build's generated assets, exactly what a build of it makes now: a clip for each sound
# recipe, and the game's font. Whatever else lies in that folder (clips of an older format, of a
# recipe since removed) stays out of the page.
if(NOT SC_WEB_BUILT_ASSETS OR NOT EXISTS "${SC_WEB_BUILT_ASSETS}")
  message(FATAL_ERROR "SC_WEB_BUILT_ASSETS must name the desktop build's assets folder "
                      "(it is '${SC_WEB_BUILT_ASSETS}'); `make web` passes it")
endif()
file(GLOB web_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/audio/*.txt)
set(web_built)
foreach(recipe IN LISTS web_recipes)
  get_filename_component(key ${recipe} NAME_WE)
  list(APPEND web_built audio/${key}.ogg)
endforeach()
list(APPEND web_built fonts/text.ttf)
foreach(file IN LISTS web_built)
  if(NOT EXISTS "${SC_WEB_BUILT_ASSETS}/${file}")
    message(FATAL_ERROR "${SC_WEB_BUILT_ASSETS}/${file} is missing: the desktop build makes it "
                        "(`make web` builds it first)")
  endif()
  list(APPEND web_packed "SHELL:--preload-file ${SC_WEB_BUILT_ASSETS}/${file}@/built-assets/${file}")
  list(APPEND web_asset_files ${SC_WEB_BUILT_ASSETS}/${file})
endforeach()

set_target_properties(shoucheng PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SC_WEB_LINKED})
target_link_options(shoucheng PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sMAX_WEBGL_VERSION=2
  # WebGL extensions are not all switched on when the context is made (SDL's renderer uses none of
  # them, and turning each on costs the start a few milliseconds).
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # SDL's own JavaScript calls these.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-js-functions.json
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
  ${web_packed})
set_property(TARGET shoucheng APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/page.js ${web_asset_files})
add_custom_target(site ALL
  COMMAND python3 ${CMAKE_SOURCE_DIR}/web/make_site.py --page ${SC_WEB_LINKED}
          --web ${CMAKE_SOURCE_DIR}/web --art ${CMAKE_SOURCE_DIR}/assets/atlases --out ${SC_WEB_SITE}
  DEPENDS shoucheng
  COMMENT "The page's folder: ${SC_WEB_SITE}"
  VERBATIM)
