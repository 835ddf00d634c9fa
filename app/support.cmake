# The host's support code that needs no module loaded: reading resources out of module files,
# and the one way every command reports errors.
add_library(contour_app_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/module_resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report.cpp
)
target_include_directories(contour_app_support PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
target_link_libraries(contour_app_support PUBLIC contour_framework)
