# The browser build's page, in <build>/web: index.html and its script, chainshot.js and chainshot.wasm
# (the game), chainshot-assets.zip (assets/ and the fonts, read by the zip asset source) and scenarios/
# (the scenario files, for ?scenario=NAME).
set(CHAINSHOT_WEB_DIR ${CMAKE_BINARY_DIR}/web)
file(GLOB CHAINSHOT_WEB_SOURCES CONFIGURE_DEPENDS app/web/*.cpp)
add_executable(chainshot_web ${CHAINSHOT_WEB_SOURCES})
target_link_libraries(chainshot_web PRIVATE chainshot_app)
set_target_properties(chainshot_web PROPERTIES OUTPUT_NAME chainshot SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CHAINSHOT_WEB_DIR})
target_link_options(chainshot_web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js -lopenal -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','FS','IDBFS','UTF8ToString']"
 )

# The assets as one zip, read in place by the zip asset source.
file(GLOB_RECURSE CHAINSHOT_WEB_ASSET_FILES CONFIGURE_DEPENDS ${CHAINSHOT_ASSET_DIR}/*)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${CHAINSHOT_WEB_DIR}/chainshot-assets.zip
  COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py ${CHAINSHOT_WEB_DIR}/chainshot-assets.zip
    ${CHAINSHOT_ASSET_DIR} ${CHAINSHOT_EXTRA_ASSET_DIR}
  DEPENDS ${CHAINSHOT_WEB_ASSET_FILES} ${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py
  COMMENT "Packing the assets for the page")
file(GLOB CHAINSHOT_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
  ${CMAKE_SOURCE_DIR}/web/*.css)
file(GLOB CHAINSHOT_WEB_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.json)
# The screenshot scenes of tools/render, as scenarios/render/NAME.
file(GLOB CHAINSHOT_WEB_RENDER_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/render/*.json)
add_custom_target(chainshot_web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CHAINSHOT_WEB_DIR}/scenarios
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CHAINSHOT_WEB_PAGE_FILES} ${CHAINSHOT_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CHAINSHOT_WEB_SCENARIOS} ${CHAINSHOT_WEB_DIR}/scenarios
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CHAINSHOT_WEB_DIR}/scenarios/render
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CHAINSHOT_WEB_RENDER_SCENARIOS} ${CHAINSHOT_WEB_DIR}/scenarios/render
  DEPENDS ${CHAINSHOT_WEB_DIR}/chainshot-assets.zip ${CHAINSHOT_WEB_PAGE_FILES}
  COMMENT "Copying the page")
add_dependencies(chainshot_web_page chainshot_web)

# The float conversions the browser build adds to libc++, checked against the desktop's texts (run with
# node by the web stage of CI).
add_executable(chainshot_web_libcxx_check tests/web/LibcxxGapsCheck.cpp)
# One file: this emscripten would fetch a separate .wasm with the fetch of Node 18 and later, which reads no
# file paths.
target_link_options(chainshot_web_libcxx_check PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)
