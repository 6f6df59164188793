# The browser build (emscripten; the `web` preset): the libraries come from
# scripts/build-web-deps as static WebAssembly archives, linked by their full
# paths (-lSDL2 and the -sUSE_* flags would ask emscripten's ports, which
# download and cannot in Debian's frozen cache).
#
# What the toolchain needs from us:
# - libc++ 13 ships coroutines only as <experimental/coroutine>; web/include
#   holds a <coroutine> that names them in std.
# - The tasks resume each other by symmetric transfer (await_suspend returning
#   a handle), which needs WebAssembly tail calls (-mtail-call: Chrome 112,
#   Firefox 121, Safari 18.2).
# - Exceptions must be on: the data readers report bad files by throwing.
set(VORLIX_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Where scripts/build-web-deps put the WebAssembly libraries")
if(NOT EXISTS "${VORLIX_WEB_PREFIX}/.stamp")
  message(FATAL_ERROR "No WebAssembly libraries in ${VORLIX_WEB_PREFIX}: run scripts/build-web-deps first (make web does)")
endif()

# CMake knows no whole-archive link for this platform; wasm-ld has the flag.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

function(vorlix_web_library target file)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${VORLIX_WEB_PREFIX}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${VORLIX_WEB_PREFIX}/include;${VORLIX_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
vorlix_web_library(SDL2::SDL2 libSDL2.a)
vorlix_web_library(web_freetype libfreetype.a)
vorlix_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 web_freetype)
vorlix_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
vorlix_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
vorlix_web_library(box2d::box2d libbox2d.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VORLIX_WEB_PREFIX}/include")

include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_compile_options(-fexceptions -mtail-call -Wno-unknown-warning-option -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

# The page: web/shell.html around the program, the assets and the font (cut
# to the characters in use) preloaded into the virtual file system, the preference folder on IndexedDB
# (web/prefs.js), the canvas's pixel ratio (web/display.js), and
# web/library.js.
function(vorlix_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  set(pre ${CMAKE_SOURCE_DIR}/web/prefs.js ${CMAKE_SOURCE_DIR}/web/display.js)

  # The font travels with the program: the page gets only the characters the
  # game shows (scripts/web-font checks the assets and the sources' strings
  # against them), a tenth of the whole font. fontTools is Debian's, so
  # Debian's python runs it.
  set(font ${CMAKE_BINARY_DIR}/page-font/DejaVuSans-Bold.ttf)
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json
       ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h)
  add_custom_command(OUTPUT ${font}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/web-font ${VORLIX_WEB_FONT} ${font} ${CMAKE_SOURCE_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web-font ${VORLIX_WEB_FONT} ${texts}
    COMMENT "The page's font: the characters the game shows"
    VERBATIM)
  add_custom_target(${target}_web_font DEPENDS ${font})
  add_dependencies(${target} ${target}_web_font)
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/prefs.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/display.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${font}@/fonts/DejaVuSans-Bold.ttf"
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sMINIFY_HTML=0
    "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','FS']")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/web/shell.html ${pre} ${CMAKE_SOURCE_DIR}/web/library.js ${font})

  # The installable app around the page (scripts/web-finish): icons, the
  # manifest, the service worker named after the build, and the gzip and
  # brotli copies web-serve sends. The icons come from the desktop icon tool
  # (the release preset's vorlix_make_icon; make web builds it first).
  set(VORLIX_ICON_TOOL "${CMAKE_SOURCE_DIR}/build/release/vorlix_make_icon" CACHE FILEPATH
    "The desktop build's vorlix_make_icon, which draws the page's icons")
  set(finished ${CMAKE_BINARY_DIR}/sizes.json)
  add_custom_command(OUTPUT ${finished}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-finish ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${VORLIX_ICON_TOOL}
    DEPENDS ${target} ${CMAKE_SOURCE_DIR}/scripts/web-finish ${CMAKE_SOURCE_DIR}/web/sw.js
            ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/tools/icon.json
    COMMENT "Icons, manifest, service worker and compressed copies of the page"
    VERBATIM)
  add_custom_target(${target}_web_app ALL DEPENDS ${finished})
endfunction()
