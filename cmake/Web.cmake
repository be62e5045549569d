# The web build's targets and flags (included by the top-level CMakeLists.txt under emscripten).
# Exceptions are on in every compile and link (emscripten ignores them by default), threads need
# -pthread everywhere and a pool of web workers made before main.
# EM_ASM blocks name their arguments $0, $1 ...
add_compile_options(-pthread -fexceptions -Wno-dollar-in-identifier-extension)
add_link_options(-pthread -fexceptions -sFETCH=1)

foreach(folder ${GEMWICK_GAME_FOLDERS})
  add_subdirectory(${folder})
endforeach()

# The simulator runs under node, on the machine's own files (the resources folder in place), with
# a worker for each thread it may start (--jobs), and ends when its main returns.
target_link_options(gemwick-sim PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                    -sPTHREAD_POOL_SIZE=8)

# The game is a page: the resources and the font packed beside it, the save in IndexedDB, a
# worker for each thread the services start.
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set_target_properties(gemwick PROPERTIES SUFFIX .html)
target_link_options(gemwick PRIVATE -sMINIFY_HTML=0 -sALLOW_MEMORY_GROWTH=1 -sPTHREAD_POOL_SIZE=24 -sFORCE_FILESYSTEM=1
                    -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency -lidbfs.js
                    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
                    "SHELL:--preload-file ${font}@${font}" "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html")
set_property(TARGET gemwick APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html)
