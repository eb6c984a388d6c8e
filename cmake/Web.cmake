# The browser build (emscripten; scripts/web-build): the same sources as the desktop's, linked with the
# libraries scripts/web-build made from Debian's source packages into MOFU_WEB_DEPS, into
# mofu.js / mofu.wasm / mofu.data beside the page in web/.
if(NOT MOFU_WEB_DEPS)
  message(FATAL_ERROR "the browser build is made by scripts/web-build (MOFU_WEB_DEPS not set)")
endif()
set(D ${MOFU_WEB_DEPS})

file(GLOB_RECURSE MOFU_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER MOFU_SOURCES EXCLUDE REGEX "_android\\.cpp$")
# A file with a browser twin (NAME_web.cpp) is left out here; elsewhere the twin is.
foreach(f ${MOFU_SOURCES})
  if(f MATCHES "_web\\.cpp$")
    string(REGEX REPLACE "_web\\.cpp$" ".cpp" desktop ${f})
    list(REMOVE_ITEM MOFU_SOURCES ${desktop})
  endif()
endforeach()

set(MOFU_FONTS_DIR ${CMAKE_BINARY_DIR}/fonts)
set(MOFU_JAPANESE_FONT /usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf)
set(MOFU_EMOJI_FONT /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf)
file(GLOB_RECURSE MOFU_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h)
add_custom_command(OUTPUT ${MOFU_FONTS_DIR}/NotoColorEmoji.ttf
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/emoji-subset ${CMAKE_SOURCE_DIR}/src ${MOFU_JAPANESE_FONT} ${MOFU_EMOJI_FONT}
    ${MOFU_FONTS_DIR}/NotoColorEmoji.ttf
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/emoji-subset ${MOFU_SOURCES} ${MOFU_HEADERS}
  COMMENT "Cutting the emoji font down to the emoji the game draws")
add_custom_target(mofu_fonts DEPENDS ${MOFU_FONTS_DIR}/NotoColorEmoji.ttf)

# Threads (shared memory) and C++ exceptions, which the game throws and catches. emscripten's own
# (JavaScript) exceptions: with the browser's WebAssembly ones an exception carried to another thread
# and thrown again there (std::rethrow_exception, as the cloud's worker does) matched no handler.
set(MOFU_WEB_FLAGS -pthread -fexceptions)
# SQLite keeps its files in rollback-journal mode here, whatever the game asks: the page stores the
# data folder's files whole (web/page/mofu-page.js), and a database restored with its write-ahead
# log came back without the log's frames in this build's SQLite (measured), where a database with
# its journal comes back whole. The journal mode the game sets is then a no-op.
add_library(mofu_sqlite STATIC ${D}/src/sqlite3.c)
target_compile_options(mofu_sqlite PRIVATE -O2 -pthread)
target_compile_definitions(mofu_sqlite PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_WAL)
add_executable(mofu_web app/main.cpp ${MOFU_SOURCES} ${CMAKE_SOURCE_DIR}/web/compat.cpp)
set_target_properties(mofu_web PROPERTIES OUTPUT_NAME mofu SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(mofu_web mofu_fonts)
# Ours before emscripten's own SDL 1 headers, which it puts on every compiler's path.
target_include_directories(mofu_web BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/src ${D}/include/SDL2 ${D}/include
  ${D}/include/stb ${D}/include/utf8cpp)
target_compile_options(mofu_web PRIVATE ${MOFU_WEB_FLAGS} -Wall -Wextra -Wno-missing-field-initializers
  -include ${CMAKE_SOURCE_DIR}/web/compat.h)
# The fonts are in the page's data file: the emoji cut down under /fonts, the Japanese face where
# Debian puts it.
# A page loads no libraries at run time: SDL_image and SDL_mixer are linked (engine/LibraryLoader).
target_compile_definitions(mofu_web PRIVATE MOFU_FONTS_DIR="/fonts" MOFU_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  MOFU_LINK_OPTIONAL)
target_link_libraries(mofu_web PRIVATE
  ${D}/lib/libSDL2_ttf.a ${D}/lib/libfreetype.a ${D}/lib/libpng16.a ${D}/lib/libz.a
  ${D}/lib/libSDL2_image.a ${D}/lib/libSDL2_mixer.a ${D}/lib/libSDL2.a mofu_sqlite ${D}/lib/libfmt.a ${D}/lib/libnettle.a)
target_link_options(mofu_web PRIVATE ${MOFU_WEB_FLAGS} -sDISABLE_EXCEPTION_CATCHING=0
  # The painters, the store's and the cloud's threads, the sound loader and the script: started
  # before main, as a browser starts a worker only between frames.
  -sPTHREAD_POOL_SIZE=10
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=96MB -sMAXIMUM_MEMORY=1GB
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
  -sFETCH=1
  -sENVIRONMENT=web,worker
  -sEXIT_RUNTIME=0
  -sMODULARIZE=0
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall,cwrap,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency]
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  # SDL's Web Audio code calls these from its own JavaScript.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
  --js-library ${CMAKE_SOURCE_DIR}/web/mofu-lib.js
  "SHELL:--preload-file ${MOFU_JAPANESE_FONT}@${MOFU_JAPANESE_FONT}"
  "SHELL:--preload-file ${MOFU_FONTS_DIR}/NotoColorEmoji.ttf@/fonts/NotoColorEmoji.ttf")
set_property(TARGET mofu_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/mofu-lib.js)

# The page and its files, copied beside the program.
file(GLOB MOFU_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
add_custom_command(TARGET mofu_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${MOFU_PAGE_FILES} ${CMAKE_BINARY_DIR}/
  COMMENT "Copying the page")
