# The libraries of the web version, from the folder scripts/build-web-deps builds (SC_WEB_PREFIX),
# under the names the desktop build finds them by.
set(SC_WEB_PREFIX "" CACHE PATH "The libraries built by scripts/build-web-deps")
if(NOT SC_WEB_PREFIX OR NOT EXISTS "${SC_WEB_PREFIX}/built")
  message(FATAL_ERROR "SC_WEB_PREFIX must name the folder scripts/build-web-deps printed "
                      "(it is '${SC_WEB_PREFIX}'); `make web` passes it")
endif()

# Exceptions are caught as on the desktop (Emscripten ignores them by default).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(sc_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib IN LISTS ARGN)
    if(NOT EXISTS "${SC_WEB_PREFIX}/lib/lib${lib}.a")
      message(FATAL_ERROR "${SC_WEB_PREFIX}/lib/lib${lib}.a is missing: run scripts/build-web-deps again")
    endif()
    list(APPEND libs "${SC_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${SC_WEB_PREFIX}/include")
endfunction()

# The order is the link order: each library before those it uses.
sc_web_library(PkgConfig::SDL2 SDL2_image SDL2_ttf freetype SDL2_mixer SDL2)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${SC_WEB_PREFIX}/include/SDL2")
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_LINK_OPTIONS -lGL)
sc_web_library(PkgConfig::SQLITE3 sqlite3)
sc_web_library(nlohmann_json::nlohmann_json)
sc_web_library(fmt::fmt)
set_property(TARGET fmt::fmt PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
sc_web_library(spdlog::spdlog)
set_property(TARGET spdlog::spdlog PROPERTY INTERFACE_COMPILE_DEFINITIONS SPDLOG_HEADER_ONLY=1 FMT_HEADER_ONLY=1)
