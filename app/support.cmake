# The host's support code that needs no module loaded: reading resources out of module files,
# the one way every command reports errors, and the wrapping of help texts.
add_library(contour_app_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/module_resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_format.cpp
)
target_include_directories(contour_app_support PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
target_link_libraries(contour_app_support PUBLIC contour_framework)
