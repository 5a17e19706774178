# wxWidgets as two INTERFACE targets, so that each library states which half it may use:
#   rv_wx_base  wxBase only (strings, log, config, threads, streams, translations); allowed in headless libraries
#   rv_wx_gui   the GUI libraries on top of wxBase; only for window libraries and the program
# find_package(wxWidgets) sets plain variables, so each half is found once and kept apart.
find_package(wxWidgets REQUIRED COMPONENTS base)
add_library(rv_wx_base INTERFACE)
target_include_directories(rv_wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(rv_wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(rv_wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(rv_wx_base INTERFACE ${wxWidgets_LIBRARIES})

find_package(wxWidgets REQUIRED COMPONENTS xrc html aui adv richtext xml core base)
add_library(rv_wx_gui INTERFACE)
target_include_directories(rv_wx_gui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(rv_wx_gui INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(rv_wx_gui INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(rv_wx_gui INTERFACE ${wxWidgets_LIBRARIES})
